// A small money journal in memory, with the columns of the budget's money
// movement journal that the grid tests group, total, sort and colour by.
#pragma once

#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "tests/support/rows.h"

#include <QModelIndex>
#include <QStringList>

#include <memory>

class TDataGridBase;

struct TJournalRow {
    int Id;
    const char* Currency;
    const char* Account;
    double Summa;
    bool Checked;
    const char* Comment;
};

// Rows: id 1..6 over two currencies and three accounts.
std::unique_ptr<TClientDataSet> CreateMoneyJournal();
void AddJournalRow(TClientDataSet& set, const TJournalRow& row);

// The texts of one column in display order, group rows as their group text.
QStringList ColumnTexts(const TDataGridBase& grid, int column);
// The first row (in display order) whose text in the column is the given one.
QModelIndex FindRow(const TDataGridBase& grid, int column, const QString& text);
