/*
 * Carries out the helpers that the dictionary browser and the journal windows share: window
 * actions, legend colour reads, soft delete and restore, editor stamps, marking descendant rows
 * deleted, moving rows along a link, the creator/editor message, a modal run and shortcut routing
 * for docked forms. Most database helpers open their own TADOQuery on the given connection with
 * parameter checking off and run SQL built from table metadata and integer keys. Helpers that
 * change a caller's data set restore its filter or control state on both normal and failing exits.
 * TModalRun's active_ and result_ are shared by Show, Close, Closing and CancelByEscape.
 */
#include "browsers/browser_common.h"

#include "browsers/browser_hooks.h"
#include "browsers/f_Browser.h"
#include "browsers/f_Legend.h"
#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "meta/meta_query.h"
#include "platform/db/ado_data_set.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/window_utils.h"
#include "sql/SQLGenerator.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

namespace {

// Joins the login and the stamp date as "dd.MM.yyyy hh:mm"; an invalid date, or the zero date it
// checks for, leaves only the login and a trailing space.
QString StampText(const QString& login, const QVariant& date) {
    const QDateTime when = date.toDateTime();
    const bool zero = !when.isValid() || when.date() == QDate(1899, 12, 30);
    return login + u' ' + (zero ? QString() : when.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
}

// Opens the SQL on the connection with parameter checking off; ShowRowUsers and the legend reads
// go through here.
void OpenOn(TADOQuery& query, TADOConnection* connection, const QString& sql) {
    query.SetParamCheck(false);
    query.SetConnection(connection);
    OpenQueryText(query, sql);
}

} // namespace

// The object name lets other code find the action by its component name, and an empty shortcut
// string leaves the action without a key.
QAction* AddBrowserAction(QWidget* window, const QString& name, const QString& caption,
                          const QString& shortcut, bool data) {
    auto* action = new QAction(caption, window);
    action->setObjectName(name);
    action->setToolTip(caption);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (data)
        action->setProperty("category", QStringLiteral("Data"));
    window->addAction(action);
    return action;
}

// Low byte red, next byte green, third byte blue, higher bits ignored; for example 0x0000FF gives
// pure red and 0x00FF00 pure green.
QColor ColorOfNumber(qint64 number) {
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

// Reads only rows not marked deleted for the table's Id. Names are lower-cased, so lookups must
// lower-case too, and a repeated name keeps the colour of the last row read.
QHash<QString, QColor> LoadLegendColors(const TMetaTable& table, TADOConnection* connection) {
    QHash<QString, QColor> colors;
    TADOQuery query;
    OpenOn(query, connection,
           QStringLiteral("select name, color from _LegendColors where del=0 and object_id=") +
               QString::number(table.Id));
    for (query.First(); !query.Eof(); query.Next())
        colors.insert(query.FieldByName(QStringLiteral("name"))->AsString().toLower(),
                      ColorOfNumber(query.FieldByName(QStringLiteral("color"))->AsInteger()));
    return colors;
}

// The same live rows as LoadLegendColors, ordered by the [order] column, with each description
// kept as written and duplicates kept.
QList<QPair<QColor, QString>> LegendRows(const TMetaTable& table, TADOConnection* connection) {
    QList<QPair<QColor, QString>> rows;
    TADOQuery query;
    OpenOn(query, connection,
           QStringLiteral("select color, description from _LegendColors where del=0 and "
                          "object_id=") +
               QString::number(table.Id) + QStringLiteral(" order by [order] "));
    for (query.First(); !query.Eof(); query.Next())
        rows.append({ColorOfNumber(query.FieldByName(QStringLiteral("color"))->AsInteger()),
                     query.FieldByName(QStringLiteral("description"))->AsString()});
    return rows;
}

// Only sets derived from TCustomADODataSet have a connection; for any other set the nullptr result
// makes InTransaction run its step without a transaction.
TADOConnection* ConnectionOfSet(const TDataSet& dataSet) {
    const auto* ado = dynamic_cast<const TCustomADODataSet*>(&dataSet);
    return ado ? ado->Connection() : nullptr;
}

// The filter is switched off so that Locate can reach a row the filter hides, such as a deleted
// row in a view of live rows. A key that is not found changes nothing and raises nothing.
void InvertDel(TDataSet& dataSet, const QString& keyField, int id) {
    const bool filtered = dataSet.Filtered();
    dataSet.SetFiltered(false);
    try {
        if (dataSet.Locate(keyField, id)) {
            dataSet.Edit();
            TField* del = dataSet.FieldByName(QStringLiteral("Del"));
            // Del must exist, since FieldByName is used for it; Editor and DateEdit are stamped
            // only where the set has those fields.
            del->SetAsBoolean(!del->AsBoolean());
            if (TField* editor = dataSet.FindField(QStringLiteral("Editor")))
                editor->SetAsInteger(ConnectInfo().UserId);
            if (TField* dateEdit = dataSet.FindField(QStringLiteral("DateEdit")))
                dateEdit->SetAsDateTime(QDateTime::currentDateTime());
            dataSet.Post();
        }
    } catch (...) {
        if (dataSet.State() != dsBrowse)
            dataSet.Cancel();
        dataSet.SetFiltered(filtered);
        throw;
    }
    dataSet.SetFiltered(filtered);
}

// Reads and posts only the key and stamp columns of that one row through a separate query, so the
// caller's data set is left untouched. A key that matches no row does nothing.
void StampRowEdit(TADOConnection* connection, const TMetaTable& table, const QString& keyField,
                  int id) {
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(connection);
    OpenQueryText(query, QStringLiteral("select ") + keyField +
                             QStringLiteral(", Editor, DateEdit from ") +
                             QualifiedTableName(table.Name) + QStringLiteral(" where ") + keyField +
                             QStringLiteral(" = ") + QString::number(id));
    if (query.IsEmpty())
        return;
    query.Edit();
    query.FieldByName(QStringLiteral("Editor"))->SetAsInteger(ConnectInfo().UserId);
    query.FieldByName(QStringLiteral("DateEdit"))->SetAsDateTime(QDateTime::currentDateTime());
    query.Post();
}

// Walks the tree breadth-first: each pass selects live rows whose parent is among the last level's
// ids, marks them Del and collects their keys as the next level. The marked set starts with the
// row itself, so a parent loop can neither mark it nor repeat forever. Example: row 5 with
// children 7 and 8, and 9 under 7, runs "in (5)", then "in (7,8)", then "in (9)", which finds
// nothing and stops.
bool DeleteChildRows(TADOConnection* connection, const TMetaTable& table, const QString& keyField,
                     const QString& parentField, int id) {
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(connection);
    const QString head = QStringLiteral("select ") + keyField + QStringLiteral(", Del from ") +
                         QualifiedTableName(table.Name) + QStringLiteral(" where Del = 0 and ") +
                         parentField + QStringLiteral(" in (");
    QSet<int> marked{id};
    QString ids = QString::number(id);
    bool any = false;
    while (true) {
        OpenQueryText(query, head + ids + u')');
        QStringList level;
        for (query.First(); !query.Eof(); query.Next()) {
            // The key is read as the first column because the select lists it first.
            const int child = int(query.Fields().front()->AsInteger());
            if (marked.contains(child))
                continue;
            any = true;
            query.Edit();
            query.FieldByName(QStringLiteral("Del"))->SetAsBoolean(true);
            query.Post();
            marked.insert(child);
            level << QString::number(child);
        }
        if (level.isEmpty())
            break;
        ids = level.join(u',');
    }
    return any;
}

// Controls are disabled while Locate moves the set's current row to each key in turn, and keys
// that are not found are skipped. All posts run through InTransaction on the set's connection, so
// when this call opened the transaction a failing row rolls back the earlier ones. Afterwards the
// set stays on the last row located.
void SetLinkOfRows(TDataSet& dataSet, const QString& keyField, const QString& linkField,
                   const QVariant& value, const QList<int>& rows) {
    dataSet.DisableControls();
    try {
        InTransaction(ConnectionOfSet(dataSet), [&] {
            for (int id : rows) {
                if (!dataSet.Locate(keyField, id))
                    continue;
                dataSet.Edit();
                if (TField* dateEdit = dataSet.FindField(QStringLiteral("DateEdit")))
                    dateEdit->SetAsDateTime(QDateTime::currentDateTime());
                if (TField* editor = dataSet.FindField(QStringLiteral("Editor")))
                    editor->SetAsInteger(ConnectInfo().UserId);
                dataSet.FieldByName(linkField)->SetValue(value);
                dataSet.Post();
            }
        });
    } catch (...) {
        if (dataSet.State() != dsBrowse)
            dataSet.Cancel();
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
}

// Each item carries the link's index in table.Links rather than its place in the menu, so skipped
// links leave gaps in the numbering; ChooseLinkValue takes that index back.
QList<QAction*> AddChangeLinkItems(QMenu& menu, const TMetaTable& table) {
    QList<QAction*> items;
    for (std::size_t index = 0; index < table.Links.size(); ++index) {
        const TMetaLink& link = *table.Links[index];
        if (!link.LinkTable || !link.CalcSQL.isEmpty() || !link.AllowChange)
            continue;
        QAction* item = menu.addAction(link.LocalName);
        item->setObjectName(QStringLiteral("tbiSubChangeLink") + QString::number(index));
        item->setData(int(index));
        items << item;
    }
    return items;
}

// The link's LocalName titles the selection window. A null value, the user's empty choice, is
// passed back as the chosen value.
std::optional<std::pair<const TMetaLink*, QVariant>>
ChooseLinkValue(QWidget* window, const TMetaTable* table, int linkIndex) {
    if (!table || !SelectIdLink() || linkIndex >= int(table->Links.size()))
        return std::nullopt;
    const TMetaLink* link = table->Links[linkIndex].get();
    QVariant chosen;
    if (!SelectIdLink()(window, *link->LinkTable, link->LocalName, chosen))
        return std::nullopt;
    return std::pair{link, chosen};
}

// Checked ids keep their order. Only when none is checked does the focused id count, and a focus
// of -1 gives an empty list.
QList<int> RowsToChange(const TResultIDs& checked, int focusedId) {
    QList<int> rows;
    for (int index = 0; index < checked.Count(); ++index)
        rows << checked.Item(index);
    if (rows.isEmpty() && focusedId != -1)
        rows << focusedId;
    return rows;
}

// Missing Creator or Editor fields read as null and become 0 through toInt. The database's SQL
// generator builds the query when there is one; otherwise the built-in query returns both logins
// in one row, using Max over case per id. An empty result leaves both logins empty, and each line
// still shows its date.
void ShowRowUsers(const TDataSet& dataSet, int databaseIndex) {
    auto value = [&dataSet](const char* name) {
        const TField* field = dataSet.FindField(QLatin1String(name));
        return field ? field->Value() : QVariant();
    };
    const int creator = value("Creator").toInt();
    const int editor = value("Editor").toInt();
    QString sql;
    if (const TSQLGeneratorMD* dialect = ConnectInfo().MetaSQLGeneratorOf(databaseIndex))
        sql = dialect->CreatorEditorSQL(creator, editor);
    else
        sql = QStringLiteral("select\r\nMax(case when id = ") + QString::number(creator) +
              QStringLiteral(" then Login else NULL end) Creator,\r\nMax(case when id = ") +
              QString::number(editor) +
              QStringLiteral(" then Login else NULL end) Editor\r\nfrom _users\r\nwhere id in (") +
              QString::number(creator) + u',' + QString::number(editor) + u')';
    TADOQuery query;
    OpenOn(query, ConnectInfo().ConnectionOf(databaseIndex), sql);
    const QString creatorLogin =
        query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("Creator"))->AsString();
    const QString editorLogin =
        query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("Editor"))->AsString();
    ShowInfo(QStringLiteral("Создал: ") + StampText(creatorLogin, value("DateCreate")) + LineBreak +
             QStringLiteral("Изменил: ") + StampText(editorLogin, value("DateEdit")) + LineBreak);
}

// The loop keeps overwriting inner as it climbs, so it ends on the outermost browser, dialog or
// register browser below the window; one found outside the window is dropped. Each action's own
// key is saved once in "ownShortcut", so a key cleared on one call comes back on a later call.
// Example: while focus is in an inner form with a Ctrl+F action, the window's Ctrl+F action has no
// shortcut.
void RouteShortcuts(QWidget* window, QWidget* focused) {
    const QWidget* inner = nullptr;
    for (QWidget* widget = focused; widget && widget != window; widget = widget->parentWidget()) {
        if (qobject_cast<TCustomFormBrowser*>(widget) || qobject_cast<QDialog*>(widget) ||
            dynamic_cast<IRegisterBrowser*>(widget))
            inner = widget;
    }
    if (inner && !IsChildOf(inner, window))
        inner = nullptr;
    QSet<QKeySequence> taken;
    if (inner) {
        for (const QAction* action : inner->findChildren<QAction*>())
            if (!action->shortcut().isEmpty())
                taken.insert(action->shortcut());
    }
    for (QAction* action : window->actions()) {
        const QVariant own = action->property("ownShortcut");
        const QKeySequence shortcut =
            own.isValid() ? own.value<QKeySequence>() : action->shortcut();
        if (!own.isValid())
            action->setProperty("ownShortcut", QVariant::fromValue(shortcut));
        action->setShortcut(taken.contains(shortcut) ? QKeySequence() : shortcut);
    }
}

// A local event loop runs until a 20 ms timer sees that Close or Closing has cleared active_, or
// that the window is no longer visible. The result starts as mrNone and is whatever Close or
// Closing leaves in it.
int TModalRun::Show(QWidget& window) {
    result_ = mrNone;
    active_ = true;
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [this, &window, &loop] {
        if (!active_ || !window.isVisible())
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    window.setWindowModality(Qt::NonModal);
    active_ = false;
    return result_;
}

// The result is stored even outside a modal run, but the window is closed only during one;
// Closing, called from the closeEvent, then keeps this result.
void TModalRun::Close(QWidget& window, int result) {
    result_ = result;
    if (active_)
        window.close();
}

// A run that ends without a result, for example through the window's close button, becomes
// mrCancel; a result already set by Close is kept.
void TModalRun::Closing() {
    if (active_ && result_ == mrNone)
        result_ = mrCancel;
    active_ = false;
}

// Esc is not taken outside a modal run or while choosing, and returning false lets the caller
// handle the key itself.
bool TModalRun::CancelByEscape(QWidget& window, const QKeyEvent& event, bool choosing) {
    if (event.key() != Qt::Key_Escape || !active_ || choosing)
        return false;
    Close(window, mrCancel);
    return true;
}

// The buttons take only the actions' captions and are not connected here; the caller gets them
// back through the reference parameters.
QWidget* MakeChoicePanel(QWidget* parent, const QAction& ok, const QAction& cancel,
                         QPushButton*& btnOK, QPushButton*& btnCancel) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("panBottom"));
    auto* layout = new QHBoxLayout(panel);
    layout->addStretch();
    btnOK = new QPushButton(ok.text(), panel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(cancel.text(), panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(btnOK);
    layout->addWidget(btnCancel);
    panel->hide();
    return panel;
}

// With no filled set, or a set without a Del field, the caption is "Удалить".
void UpdateDelCaption(QAction& actDel, QToolBar& toolbar, const TDataSet* filledSet) {
    const TField* del = filledSet ? filledSet->FindField(QStringLiteral("Del")) : nullptr;
    const QString caption =
        del && del->AsBoolean() ? QStringLiteral("Восстановить") : QStringLiteral("Удалить");
    actDel.setText(caption);
    actDel.setToolTip(caption);
    if (QWidget* button = toolbar.widgetForAction(&actDel))
        button->setAccessibleName(caption);
}

// Any previous legend, looked up as a direct child named FormLegend, is deleted first. A legend
// with no rows stays hidden but remains the window's child until the next call replaces it.
void ShowLegendWindow(QWidget& window, const std::function<void(ILegendWindow&)>& fill) {
    delete window.findChild<TFormLegend*>(QStringLiteral("FormLegend"), Qt::FindDirectChildrenOnly);
    auto* legend = new TFormLegend(&window);
    fill(*legend);
    if (legend->Count() > 0)
        legend->show();
}

// A null table gives the default as well.
QString KeyFieldOf(const TMetaTable* table) {
    return table && !table->IdFieldName.isEmpty() ? table->IdFieldName : QStringLiteral("id");
}

QString ParentFieldOf(const TMetaTable* table) {
    return table && !table->ParentIdFieldName.isEmpty() ? table->ParentIdFieldName
                                                        : QStringLiteral("Parent_ID");
}
