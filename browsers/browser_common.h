// What the dictionary browser and the journal windows do alike: actions
// named as their components, changes that land in one transaction with
// database errors shown to the user, soft delete and restore of a row, the
// creator / editor stamp, legend colours, and the shortcuts of a window
// docked inside another one.
#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>

#include <exception>

class QAction;
class QWidget;
class TADOConnection;
class TDataSet;
class TMetaTable;

// An action of the window with its component name, caption (also the hint)
// and shortcut; data actions carry the category "Data" that read-only
// switches off. The shortcut works while the focus is inside the window.
QAction* AddBrowserAction(QWidget* window, const QString& name, const QString& caption,
                          const QString& shortcut, bool data = false);

// Runs the step inside a transaction of the connection unless one is open
// already: everything lands or nothing does.
template <typename TStep> void InTransaction(TADOConnection* connection, TStep step);

// The step as a slot whose database errors reach the user as a message.
template <typename TStep> auto Reported(TStep step);

// A colour as the desktop stores it: red in the low byte.
QColor ColorOfNumber(qint64 number);
// The legend colours of a table (lower-case name -> colour).
QHash<QString, QColor> LoadLegendColors(const TMetaTable& table, TADOConnection* connection);
// The legend rows of a table, in their order: (colour, description).
QList<QPair<QColor, QString>> LegendRows(const TMetaTable& table, TADOConnection* connection);

// The connection of a set that reads a database; nullptr for others.
TADOConnection* ConnectionOfSet(const TDataSet& dataSet);

// Flips the Del mark of the row with the key (found with the client filter
// off), stamping Editor and DateEdit; the set's filter stays as it was.
void InvertDel(TDataSet& dataSet, const QString& keyField, int id);
// Stamps Editor and DateEdit on the table's row of the key, for sets that
// change the row without reading those columns.
void StampRowEdit(TADOConnection* connection, const TMetaTable& table, const QString& keyField,
                  int id);
// Marks every live descendant of the row deleted, level by level; true when
// there was one. The row itself is never among them, even where older data
// holds a loop of parents.
bool DeleteChildRows(TADOConnection* connection, const TMetaTable& table, const QString& keyField,
                     const QString& parentField, int id);

// Sets the link column of every row of the keys to the value (stamping
// Editor and DateEdit), in one transaction.
void SetLinkOfRows(TDataSet& dataSet, const QString& keyField, const QString& linkField,
                   const QVariant& value, const QList<int>& rows);

// "Создал: ..." / "Изменил: ..." of the current row of the set, read from
// the users table of the database with that index.
void ShowRowUsers(const TDataSet& dataSet, int databaseIndex);

// Shows the window application-modal and returns once it is hidden or the
// flag (the window's "shown modally") goes false; the modality is undone.
void RunModal(QWidget& window, const bool& modal);

// Gives a form docked inside the window the keys first: while the focus is
// in it, the window's actions lose the shortcuts the inner form has itself.
void RouteShortcuts(QWidget* window, QWidget* focused);

// ------------------------------------------------------------------------

#include "platform/db/ado_connection.h"
#include "platform/widgets/message_boxes.h"

template <typename TStep> void InTransaction(TADOConnection* connection, TStep step) {
    const bool own = connection && !connection->InTransaction();
    if (own)
        connection->BeginTrans();
    try {
        step();
    } catch (...) {
        if (own)
            connection->RollbackTrans();
        throw;
    }
    if (own)
        connection->CommitTrans();
}

template <typename TStep> auto Reported(TStep step) {
    return [step] {
        try {
            step();
        } catch (const std::exception& error) {
            ShowError(QString::fromUtf8(error.what()));
        }
    };
}
