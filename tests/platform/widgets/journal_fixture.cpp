/*
 * Builds the journal shared by the widget tests. CreateMoneyJournal defines six fields and appends
 * six rows through AddJournalRow. It then leaves the cursor on the first row, which the tests read
 * as the current row. ColumnTexts and FindRow read a grid through WalkRows in display order, so
 * they see its sorting and grouping as the user does.
 */
#include "journal_fixture.h"

#include "platform/widgets/data_grid_base.h"

std::unique_ptr<TClientDataSet> CreateMoneyJournal() {
    auto set = std::make_unique<TClientDataSet>();
    set->FieldDefs().Add("id", ftInteger);
    set->FieldDefs().Add("CurrencyName", ftWideString, 20);
    set->FieldDefs().Add("AccountFromName", ftWideString, 50);
    set->FieldDefs().Add("Summa", ftCurrency);
    set->FieldDefs().Add("Checked", ftBoolean);
    set->FieldDefs().Add("Comment", ftMemo);
    set->CreateDataSet();
    // Summa totals 6170.5; ids 2 and 5 are USD and the rest руб; ids 1 and 5 are checked.
    const TJournalRow rows[] = {
        {1, "руб", "Кошелёк", 1500, true, "продукты"}, {2, "USD", "Карта", 20, false, "книга"},
        {3, "руб", "Карта", 300, false, "проезд"},     {4, "руб", "Кошелёк", 250.5, false, "кофе"},
        {5, "USD", "Сейф", 100, true, "подарок"},      {6, "руб", "Карта", 4000, false, "аренда"},
    };
    for (const TJournalRow& row : rows) {
        AddJournalRow(*set, row);
    }
    // The cursor is put on id 1, the row the tests expect to be current.
    set->First();
    return set;
}

void AddJournalRow(TClientDataSet& set, const TJournalRow& row) {
    set.Append();
    set.FieldByName("id")->SetAsInteger(row.Id);
    // The literals are UTF-8, so fromUtf8 keeps the Cyrillic text intact.
    set.FieldByName("CurrencyName")->SetAsString(QString::fromUtf8(row.Currency));
    set.FieldByName("AccountFromName")->SetAsString(QString::fromUtf8(row.Account));
    // Summa is a currency field set as a float, so values such as 250.5 are passed through
    // unchanged.
    set.FieldByName("Summa")->SetAsFloat(row.Summa);
    set.FieldByName("Checked")->SetAsBoolean(row.Checked);
    set.FieldByName("Comment")->SetAsString(QString::fromUtf8(row.Comment));
    set.Post();
}

QStringList ColumnTexts(const TDataGridBase& grid, int column) {
    QStringList texts;
    grid.WalkRows([&](const QModelIndex& index, const TGridRow&) {
        texts << grid.DisplayText(index, column);
    });
    return texts;
}

QModelIndex FindRow(const TDataGridBase& grid, int column, const QString& text) {
    QModelIndex found;
    grid.WalkRows([&](const QModelIndex& index, const TGridRow&) {
        // WalkRows visits every row, so the check on found keeps the first match rather than the
        // last.
        if (!found.isValid() && grid.DisplayText(index, column) == text) {
            found = index;
        }
    });
    return found;
}
