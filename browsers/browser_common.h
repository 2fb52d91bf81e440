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
#include <functional>
#include <optional>
#include <utility>

class ILegendWindow;
class QAction;
class QKeyEvent;
class QMenu;
class QPushButton;
class QToolBar;
class QWidget;
class TADOConnection;
class TDataSet;
class TMetaLink;
class TMetaTable;
class TResultIDs;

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

// Replaces the window's legend with a new one filled by fill, shown when it
// holds a colour.
void ShowLegendWindow(QWidget& window, const std::function<void(ILegendWindow&)>& fill);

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
// The set's controls are disabled meanwhile.
void SetLinkOfRows(TDataSet& dataSet, const QString& keyField, const QString& linkField,
                   const QVariant& value, const QList<int>& rows);
// An item per link of the table that many rows may be moved along (a link
// to a table, not computed, changes allowed), named "tbiSubChangeLink" and
// the link's index and carrying the index.
QList<QAction*> AddChangeLinkItems(QMenu& menu, const TMetaTable& table);
// The link of the index (none out of range or without an id-selection
// window) and the value the user picks for it there; nothing when cancelled.
std::optional<std::pair<const TMetaLink*, QVariant>>
ChooseLinkValue(QWidget* window, const TMetaTable* table, int linkIndex);
// The rows a link change applies to: the checked ones, else the focused one.
QList<int> RowsToChange(const TResultIDs& checked, int focusedId);

// "Создал: ..." / "Изменил: ..." of the current row of the set, read from
// the users table of the database with that index.
void ShowRowUsers(const TDataSet& dataSet, int databaseIndex);

// A window's modal run: Show returns once the window is hidden, closed or
// given a result with Close; a window closed without one is cancelled. The
// window calls Closing from its closeEvent.
class TModalRun {
public:
    // Shows the window application-modal; the modality is undone on return.
    int Show(QWidget& window);
    // Sets the result and closes the window while it is shown modally.
    void Close(QWidget& window, int result);
    void Closing();
    // Esc cancels a modal run unless the choice buttons are shown; true when
    // the key was used.
    bool CancelByEscape(QWidget& window, const QKeyEvent& event, bool choosing);
    bool Active() const { return active_; }
    int Result() const { return result_; }

private:
    bool active_ = false;
    int result_ = 0;
};

// The bottom panel of the choosing modes: OK (the default button) and Cancel
// with the actions' captions, on the right; hidden until a choosing mode.
QWidget* MakeChoicePanel(QWidget* parent, const QAction& ok, const QAction& cancel,
                         QPushButton*& btnOK, QPushButton*& btnCancel);

// The delete action's caption follows the current row: "Восстановить" for a
// row marked deleted, "Удалить" otherwise (also the toolbar button's name).
void UpdateDelCaption(QAction& actDel, QToolBar& toolbar, const TDataSet* filledSet);

// The key and parent columns of a table, "id" and "Parent_ID" where it names none.
QString KeyFieldOf(const TMetaTable* table);
QString ParentFieldOf(const TMetaTable* table);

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
