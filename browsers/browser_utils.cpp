/*
 * Stores browser window layouts in the registry and fills list models from queries.
 * BrowserSettingsKey builds a window's key from the key of the enclosing journal (found by
 * JournalKeyOf) or from the caller's own key. SaveBrowserLayout writes the placement, recreates an
 * empty Controls subkey, and then lets SaveGridLayouts and SaveToolbars fill it. SaveGridLayouts
 * and LoadGridLayouts both use CollectControls, which stops at grids, record cards and nested
 * browsers. Each control found is handed to SaveGridLayout or LoadGridLayout, or to the nested
 * browser's own SaveSettings or LoadSettings. Grid columns are keyed by caption, so two columns
 * with the same caption share one registry entry.
 */
#include "browsers/browser_utils.h"

#include "browsers/browser_hooks.h"
#include "browsers/f_Browser.h"
#include "platform/db/data_set.h"
#include "platform/settings/reg_values.h"
#include "platform/settings/registry.h"
#include "platform/widgets/data_grid_base.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/record_card.h"

#include <QAbstractItemModel>
#include <QMainWindow>

#include <algorithm>
#include <map>

namespace {

// Right alignment is stored as 1, horizontal centre as 2 and anything else as 0. Right wins when
// both flags are set, so AlignRight|AlignHCenter is stored as 1.
int AlignmentNumber(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight)
        return 1;
    return alignment & Qt::AlignHCenter ? 2 : 0;
}

// The inverse of AlignmentNumber. Any other number read from the registry, 0 or for example 7,
// comes back as left.
Qt::Alignment AlignmentOfNumber(int number) {
    return number == 1 ? Qt::AlignRight : number == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The controls a layout walk stops at, in creation order, without walking
// into nested browsers (they keep their own settings).
void CollectControls(const QObject* parent, QList<QObject*>& controls) {
    // Only direct children are visited here and deeper levels come from the recursion, so the
    // result is depth-first in children() order.
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        // Grids and record cards are leaves as well, so their own child widgets are never
        // examined. IRegisterBrowser is an interface rather than a QObject type, so it needs
        // dynamic_cast.
        const bool stop =
            qobject_cast<TDataGridBase*>(child) || qobject_cast<TRecordCard*>(child) ||
            qobject_cast<TCustomFormBrowser*>(child) || dynamic_cast<IRegisterBrowser*>(child);
        if (stop)
            controls << child;
        else
            CollectControls(child, controls);
    }
}

} // namespace

QString JournalKeyOf(const QObject* window) {
    // The walk starts at the parent, so a journal asking for its own key gets the key of an outer
    // journal instead. A null window gives an empty key.
    for (const QObject* parent = window ? window->parent() : nullptr; parent;
         parent = parent->parent()) {
        // The nearest enclosing journal wins and outer ones are not consulted.
        if (const auto* journal = dynamic_cast<const IRegisterBrowser*>(parent))
            return journal->SettingsKey() + u'\\';
    }
    return {};
}

QString BrowserSettingsKey(const QWidget& window, const QString& ownKey, const QString& name) {
    const QString journalKey = JournalKeyOf(&window);
    // Example: ownKey Root\, name Tbl, class TFormBrowser and a parent named page1 give
    // Root\Tbl_TFormBrowser_page1. An unnamed QTabWidget parent gives
    // Root\Tbl_TFormBrowser__QTabWidget, and a window with no parent ends in a bare "_".
    QString key = (journalKey.isEmpty() ? ownKey : journalKey) + name + u'_' +
                  QString::fromLatin1(window.metaObject()->className()) + u'_';
    if (const QWidget* parent = window.parentWidget())
        key += parent->objectName().isEmpty()
                   ? u'_' + QString::fromLatin1(parent->metaObject()->className())
                   : parent->objectName();
    return key;
}

void SaveBrowserLayout(const QMainWindow& window, const QString& key, bool toolbarsVisible) {
    // The placement lives under its own Form subkey, so deleting Controls below leaves it intact.
    SaveFormPlacement(&window, key + QStringLiteral("\\Form"));
    const QString controls = key + QStringLiteral("\\Controls");
    // Deleting Controls drops the entries of controls that no longer exist. OpenKey with create
    // set makes the key exist again even when no grid writes anything under it.
    TRegistry().DeleteKey(controls);
    TRegistry registry;
    registry.OpenKey(controls, true);
    registry.CloseKey();
    SaveGridLayouts(&window, controls);
    SaveToolbars(&window, controls, toolbarsVisible);
}

void SaveGridLayout(const TDataGridBase& grid, const QString& name, const QString& key) {
    const QString gridKey = key + u'\\' + name;
    // Clearing the grid key first removes the entries of columns that have been removed or renamed
    // since the last save.
    TRegistry().DeleteKey(gridKey);
    WriteRegBool(HKEY_CURRENT_USER, gridKey, QStringLiteral("AutoWidth"), grid.AutoWidth());
    WriteRegBool(HKEY_CURRENT_USER, gridKey, QStringLiteral("AutoHeight"), grid.RowAutoHeight());
    WriteRegBool(HKEY_CURRENT_USER, gridKey, QStringLiteral("ShowFooter"), grid.ShowFooter());
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        const TGridColumn& each = grid.Column(column);
        // Columns tagged -1 are never stored. SyncColumns in the browser hides them on every load.
        if (each.Tag == -1)
            continue;
        const QString columnKey = gridKey + u'\\' + each.Caption;
        WriteRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("Alignment"),
                    AlignmentNumber(each.Alignment));
        WriteRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("Width"), each.Width);
        // Index is the column's display position, not its place in the column list, and
        // LoadGridLayout uses it to move the column back.
        WriteRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("Index"),
                    grid.ColumnPosition(column));
        WriteRegBool(HKEY_CURRENT_USER, columnKey, QStringLiteral("Visible"), each.Visible);
        WriteRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("Summary"), each.Footer.Kind);
    }
}

void LoadGridLayout(TDataGridBase& grid, const QString& name, const QString& key) {
    const QString gridKey = key + u'\\' + name;
    // When the grid key is missing, the grid stays as it was built, including its three flags.
    if (!TRegistry().KeyExists(gridKey))
        return;
    grid.SetAutoWidth(
        ReadRegBool(HKEY_CURRENT_USER, gridKey, QStringLiteral("AutoWidth"), grid.AutoWidth()));
    grid.SetRowAutoHeight(ReadRegBool(HKEY_CURRENT_USER, gridKey, QStringLiteral("AutoHeight"),
                                      grid.RowAutoHeight()));
    grid.SetShowFooter(
        ReadRegBool(HKEY_CURRENT_USER, gridKey, QStringLiteral("ShowFooter"), grid.ShowFooter()));
    // The map is keyed by saved position, so the moves after EndUpdate run from the leftmost
    // target upward. A multimap keeps both entries when two columns saved the same position.
    std::multimap<int, int> positions;
    grid.BeginUpdate();
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        TGridColumn& each = grid.Column(column);
        const QString columnKey = gridKey + u'\\' + each.Caption;
        if (each.Tag == -1 || !TRegistry().KeyExists(columnKey))
            continue;
        each.Alignment =
            AlignmentOfNumber(ReadRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("Alignment"),
                                         AlignmentNumber(each.Alignment)));
        each.Width = ReadRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("Width"), each.Width);
        each.Visible =
            ReadRegBool(HKEY_CURRENT_USER, columnKey, QStringLiteral("Visible"), each.Visible);
        const int summary = ReadRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("Summary"), 0);
        // A footer is restored only for a summary kind above skNone and up to skAverage, with a
        // two-decimal format. Otherwise the existing footer is left untouched. A missing value
        // reads as 0.
        if (summary > skNone && summary <= skAverage)
            each.Footer = {TSummaryKind(summary), each.FieldName, QStringLiteral(",0.00")};
        const int index = ReadRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("Index"), -1);
        // A missing Index reads as -1, and the column keeps its place.
        if (index >= 0)
            positions.emplace(index, column);
    }
    grid.EndUpdate();
    for (const auto& [position, column] : positions)
        grid.MoveColumn(column, position);
}

void SaveGridLayouts(const QWidget* container, const QString& key) {
    QList<QObject*> controls;
    // Controls are saved in collection order, that is depth-first in creation order.
    CollectControls(container, controls);
    for (QObject* control : controls) {
        if (auto* grid = qobject_cast<TDataGridBase*>(control))
            SaveGridLayout(*grid, grid->objectName(), key);
        else if (auto* card = qobject_cast<TRecordCard*>(control))
            WriteRegBool(HKEY_CURRENT_USER, key + u'\\' + card->objectName(),
                         QStringLiteral("AutoHeight"), card->AutoHeight());
        else if (auto* browser = qobject_cast<TFormBrowser*>(control))
            browser->SaveSettings();
        else if (auto* journal = dynamic_cast<IRegisterBrowser*>(control))
            journal->SaveSettings();
    }
}

void LoadGridLayouts(QWidget* container, const QString& key) {
    QList<QObject*> controls;
    CollectControls(container, controls);
    std::reverse(controls.begin(), controls.end());
    for (QObject* control : controls) {
        if (auto* grid = qobject_cast<TDataGridBase*>(control))
            LoadGridLayout(*grid, grid->objectName(), key);
        else if (auto* card = qobject_cast<TRecordCard*>(control))
            card->SetAutoHeight(ReadRegBool(HKEY_CURRENT_USER, key + u'\\' + card->objectName(),
                                            QStringLiteral("AutoHeight"), card->AutoHeight()));
        else if (auto* browser = qobject_cast<TFormBrowser*>(control))
            browser->LoadSettings();
        else if (auto* journal = dynamic_cast<IRegisterBrowser*>(control))
            journal->LoadSettings();
    }
}

void FillListFromQuery(QAbstractItemModel* list, TDataSet& query) {
    // The query's open state is remembered so that it can be restored at the end.
    const bool wasOpen = query.Active();
    if (!wasOpen)
        query.Open();
    // RecNo is read before First and Next move the cursor, so the caller's row can be found again.
    const int current = query.RecNo();
    // The model is emptied first, so rows from an earlier fill never stay behind.
    list->removeRows(0, list->rowCount());
    // If the name field is missing, the display text is empty. If the id field is missing,
    // UserRole stays unset and IndexOfId never matches that row.
    const TField* name = query.FindField(QStringLiteral("name"));
    const TField* id = query.FindField(QStringLiteral("id"));
    int row = 0;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        list->insertRows(row, 1);
        const QModelIndex index = list->index(row, 0);
        list->setData(index, name ? name->AsString() : QString(), Qt::DisplayRole);
        // The id is narrowed to int to match the int comparison in IndexOfId.
        if (id)
            list->setData(index, int(id->AsInteger()), Qt::UserRole);
    }
    if (wasOpen) {
        // A RecNo of 0 or less means there was no current record, so none is restored.
        if (current > 0)
            query.SetRecNo(current);
    } else {
        query.Close();
    }
}

int IndexOfId(const QAbstractItemModel* list, int id) {
    // A null model is treated as containing no match.
    if (!list)
        return -1;
    for (int row = 0; row < list->rowCount(); ++row) {
        bool isId = false;
        // The ok flag means rows whose UserRole is missing or not numeric are skipped. Without it,
        // toInt would give 0 and such a row would match id 0.
        const int rowId = list->index(row, 0).data(Qt::UserRole).toInt(&isId);
        if (isId && rowId == id)
            return row;
    }
    return -1;
}
