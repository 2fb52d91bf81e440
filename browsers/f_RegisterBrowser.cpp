/*
 * Builds the flat journal window on top of the register browser base. The constructor places a
 * grouping grid, adds view toggles and three print menus, and joins grid changes and menu actions
 * in RefreshActions. Once the register is loaded, the print menus are filled from a query of its
 * reports, and each menu decides which items are enabled as it opens. Grid layout and grouping are
 * saved with the base settings, and RegisterBrowserClass gives the registry a factory that opens a
 * register by name here.
 */
#include "browsers/f_RegisterBrowser.h"

#include "browsers/browser_class.h"
#include "browsers/browser_common.h"
#include "connect/Connect.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "meta/meta_query.h"
#include "meta/right_constraints.h"
#include "platform/db/ado_query.h"
#include "platform/settings/reg_values.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/group_panel.h"
#include "platform/widgets/journal_grid.h"
#include "sql/SQLGenerator.h"

#include <QAction>
#include <QMenu>
#include <QPrinterInfo>
#include <QToolBar>
#include <QToolButton>

namespace {

// The print menu of a register as the server dialect writes it; a database
// with a metadata generator of its own asks that one.
QString ReportsMenuText(int registerId) {
    if (const TSQLGeneratorMD* dialect = ConnectInfo().CurrentMetaSQLGenerator())
        return dialect->ReportsMenuSQL(registerId);
    // Rows come in three kinds by type: 1 the register's report groups, 2 one separator row with
    // id -1, and 3 the reports whose parent is the register. Ordering by type then name puts the
    // groups first, then the separator, then the reports. Column 1 holds the id in every kind, and
    // BuildPrintMenu reads it by position.
    const QString id = QString::number(registerId);
    return QStringLiteral("SELECT 1 type, id, Name LocalName, 'GroupReport' Name, "
                          "'tbiGroup'+CAST(id AS VARCHAR(20)) AS tbiName FROM _ReportGroups ") +
           LineBreak + QStringLiteral("WHERE Del = 0 AND Object_ID = ") + id + LineBreak +
           QStringLiteral("UNION ") + LineBreak +
           QStringLiteral("SELECT 2 type, -1, '', '', 'tbiSep9559' ") + LineBreak +
           QStringLiteral("UNION ") + LineBreak +
           QStringLiteral("SELECT 3 type, o.id, o.LocalName, Name, "
                          "'tbiReport'+CAST(id AS VARCHAR(20)) AS tbiName FROM _Reports r ") +
           LineBreak + QStringLiteral("JOIN _Objects o ON r.object_id = o.id ") + LineBreak +
           QStringLiteral("WHERE o.Del = 0 AND Parent_ID = ") + id + LineBreak +
           QStringLiteral("ORDER BY Type, LocalName");
}

bool HasPrinter() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

} // namespace

TFormRegisterBrowser::TFormRegisterBrowser(QWidget* parent) : TFormRegisterBrowserBase(parent) {
    setObjectName(QStringLiteral("FormRegisterBrowser"));
    grdRegister = new TJournalGrid(panGrid);
    grdRegister->setObjectName(QStringLiteral("grdRegister"));
    grdRegister->setAccessibleName(QStringLiteral("Строки журнала"));
    grdRegister->SetShowGroupPanel(true);
    grdRegister->SetShowFooter(true);
    grdRegister->SetShowGroupFooters(true);
    PlaceGrid(grdRegister);

    actGroup =
        AddBrowserAction(this, QStringLiteral("actGroup"), QStringLiteral("Группировка"), {});
    actFooter =
        AddBrowserAction(this, QStringLiteral("actFooter"), QStringLiteral("Строка итогов"), {});
    actRowFooter = AddBrowserAction(this, QStringLiteral("actRowFooter"),
                                    QStringLiteral("Строка итогов в группировке"), {});
    actFullExpand =
        AddBrowserAction(this, QStringLiteral("actFullExpand"), QStringLiteral("Развернуть"), {});
    actFullColapse =
        AddBrowserAction(this, QStringLiteral("actFullColapse"), QStringLiteral("Свернуть"), {});
    ActPrint = AddBrowserAction(this, QStringLiteral("ActPrint"), QStringLiteral("Печать таблицы"),
                                QStringLiteral("Ctrl+P"));
    for (QAction* toggle : {actGroup, actFooter, actRowFooter})
        toggle->setCheckable(true);
    actWithChildren->setChecked(true);

    // Three menus list the same report items: the toolbar button's drop-down, a submenu put first
    // in the File menu, and one in the register menu. Only the toolbar menu also holds grid
    // printing, and BuildPrintMenu keeps that action and its separator at the top.
    tbiPrintAll_Main = new QMenu(QStringLiteral("Печать"), this);
    tbiPrintAll_Main->setObjectName(QStringLiteral("tbiPrintAll_Main"));
    tbiPrintGrid_Main = ActPrint;
    tbiPrintAll_Main->addAction(ActPrint);
    tbiPrintAll_Main->addSeparator();
    tbiSubPrint = new QMenu(QStringLiteral("Печать таблицы"), this);
    tbiSubPrint->setObjectName(QStringLiteral("tbiSubPrint"));
    tbiPrint = new QMenu(QStringLiteral("Печать"), this);
    tbiPrint->setObjectName(QStringLiteral("tbiPrint"));
    QAction* printButton = tbxTool->addAction(QStringLiteral("Печать"));
    printButton->setObjectName(QStringLiteral("tbiPrintAll_MainButton"));
    printButton->setMenu(tbiPrintAll_Main);
    // InstantPopup opens the menu on a click, since the toolbar action itself is connected to
    // nothing.
    if (auto* button = qobject_cast<QToolButton*>(tbxTool->widgetForAction(printButton))) {
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAccessibleName(QStringLiteral("Печать"));
    }
    pmFile->insertMenu(pmFile->actions().value(0), tbiSubPrint);
    pmRegister->addMenu(tbiPrint);
    pmView->addSeparator();
    pmView->addActions({actGroup, actFooter, actRowFooter, actFullExpand, actFullColapse});
    // Enabling is decided as each menu opens, so it follows the data set and the printers at that
    // moment, not at build time.
    for (QMenu* menu : {tbiPrintAll_Main, tbiSubPrint, tbiPrint})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { EnablePrintItems(menu); });

    connect(actGroup, &QAction::triggered, this, [this](bool checked) {
        grdRegister->SetShowGroupPanel(checked);
        RefreshActions();
    });
    connect(actFooter, &QAction::triggered, this, [this](bool checked) {
        grdRegister->SetShowFooter(checked);
        RefreshActions();
    });
    connect(actRowFooter, &QAction::triggered, this, [this](bool checked) {
        grdRegister->SetShowGroupFooters(checked);
        RefreshActions();
    });
    connect(actFullExpand, &QAction::triggered, grdRegister, &TJournalGrid::FullExpand);
    connect(actFullColapse, &QAction::triggered, grdRegister, &TJournalGrid::FullCollapse);
    connect(ActPrint, &QAction::triggered, this, [this] {
        // Without a print hook, grid printing does nothing; RefreshActions also hides the action
        // then.
        if (!GridTools().Print)
            return;
        SetLoadMode(true);
        GridTools().Print(*grdRegister, windowTitle());
    });
    grdRegister->OnGroupingChanged = [this] { RefreshActions(); };
    // While rows are still read on demand, a header click passes the sort to the data set; once
    // all rows are loaded, nothing more is done here.
    grdRegister->OnHeaderClick = [this](int, Qt::KeyboardModifiers) {
        if (!AllLoaded())
            ApplySortToQuery();
    };
}

void TFormRegisterBrowser::AssignGridControl() {
    grid_ = grdRegister;
    grdRegister->GroupPanel()->SetHint(QStringLiteral("Перетащите колонку для группировки"));
}

bool TFormRegisterBrowser::IsGroupRow(const TGridRow& row) const {
    // Group headers and group footers both count as group rows; every other row is a data row.
    return row.IsGroup || row.IsGroupFooter;
}

void TFormRegisterBrowser::RefreshData() {
    // The base refresh comes first, and then the grid's sort is passed to the data set again while
    // not all rows are loaded.
    TFormRegisterBrowserBase::RefreshData();
    if (!AllLoaded())
        ApplySortToQuery();
}

void TFormRegisterBrowser::ApplySortToQuery() {
    QString sort;
    // Columns are taken in the grid's sort order and unsorted ones are skipped. With Date
    // ascending and Sum descending, the loop builds ",Date ASC ,Sum DESC ", and cutting the
    // leading comma gives "Date ASC ,Sum DESC ".
    for (int column : grdRegister->SortedColumns()) {
        const TGridColumn& each = grdRegister->Column(column);
        if (each.Sort == TSortDirection::None)
            continue;
        sort += u',' + each.FieldName +
                (each.Sort == TSortDirection::Ascending ? QStringLiteral(" ASC ")
                                                        : QStringLiteral(" DESC "));
    }
    sort.remove(0, 1);
    // When no column is sorted, or there is no data set, the data set's current sort stays as it
    // is.
    if (!sort.isEmpty() && DataSet())
        DataSet()->SetSort(sort);
}

void TFormRegisterBrowser::RefreshActions() {
    // Check marks are read back from the grid, because group panel drags and LoadSettings change
    // the grid without going through the actions.
    actGroup->setChecked(grdRegister->ShowGroupPanel());
    actFooter->setChecked(grdRegister->ShowFooter());
    actRowFooter->setChecked(grdRegister->ShowGroupFooters());
    ActPrint->setEnabled(HasPrinter());
    ActPrint->setVisible(bool(GridTools().Print));
    TFormRegisterBrowserBase::RefreshActions();
}

// ------------------------------------------------------------- printing

void TFormRegisterBrowser::AfterRegisterLoaded() {
    BuildPrintMenu();
}

void TFormRegisterBrowser::BuildPrintMenu() {
    // Report items from an earlier build are owned by this window and deleted here. ActPrint is
    // kept, and clear() removes the separators the menu owns.
    for (QAction* item : tbiPrintAll_Main->actions()) {
        if (item != ActPrint && item->parent() == this)
            delete item;
    }
    tbiPrintAll_Main->clear();
    tbiPrintAll_Main->addAction(ActPrint);
    tbiPrintAll_Main->addSeparator();
    tbiSubPrint->clear();
    tbiPrint->clear();
    if (!Register().Root)
        return;
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(ConnectInfo().ConnectionOf(Register().DatabaseId));
    OpenQueryText(query, ReportsMenuText(Register().Id));
    for (query.First(); !query.Eof(); query.Next()) {
        const int type = int(query.FieldByName(QStringLiteral("type"))->AsInteger());
        const QString name = query.FieldByName(QStringLiteral("tbiName"))->AsString();
        QAction* item = nullptr;
        // A type 2 row becomes a separator. Every other row becomes an item captioned by LocalName
        // that carries the id from column 1.
        if (type == 2) {
            item = new QAction(this);
            item->setSeparator(true);
        } else {
            item = new QAction(query.FieldByName(QStringLiteral("LocalName"))->AsString(), this);
            const int id = int(query.Fields().at(1)->AsInteger());
            item->setData(id);
            const bool group = type == 1;
            item->setProperty("reportGroup", group);
            // A report is permitted when the user's right on its Name is at least read, and report
            // groups are always permitted. EnablePrintItems reads this flag later.
            if (!group) {
                TRightConstraints right;
                right.LoadByName(query.FieldByName(QStringLiteral("Name"))->AsString());
                item->setProperty("permitted", right.RightLevel >= rlRead);
            } else {
                item->setProperty("permitted", true);
            }
            connect(item, &QAction::triggered, this,
                    Reported([this, id, group] { RunReport(id, group); }));
        }
        // The same action goes into all three menus, so each menu triggers the same report.
        item->setObjectName(name);
        tbiPrintAll_Main->addAction(item);
        tbiSubPrint->addAction(item);
        tbiPrint->addAction(item);
    }
}

void TFormRegisterBrowser::EnablePrintItems(QMenu* menu) {
    for (QAction* item : menu->actions()) {
        if (item == ActPrint || item->isSeparator())
            continue;
        // An item is enabled only when it is permitted, a report hook is installed and
        // CanPrintReport agrees.
        item->setEnabled(item->property("permitted").toBool() && bool(ReportHooks().RunReport) &&
                         CanPrintReport(item->text()));
    }
}

bool TFormRegisterBrowser::CanPrintReport(const QString&) const {
    // The caption is ignored here.
    return DataSet() && DataSet()->Active() && !DataSet()->IsEmpty() && HasPrinter();
}

void TFormRegisterBrowser::RunReport(int id, bool group) {
    if (!ReportHooks().RunReport)
        return;
    // Checked rows are passed in their stored order. With none checked, the current row is used,
    // and with no current row (-1) the hook gets an empty list.
    QList<int> rows;
    for (int index = 0; index < CheckedIds().Count(); ++index)
        rows << CheckedIds().Item(index);
    if (rows.isEmpty() && GetCurrentId() != -1)
        rows << GetCurrentId();
    ReportHooks().RunReport(*this, id, group, rows);
}

// ------------------------------------------------------------- settings

void TFormRegisterBrowser::SaveSettings() {
    TFormRegisterBrowserBase::SaveSettings();
    if (!Register().Root)
        return;
    const QString key = SettingsKey() + QStringLiteral("\\Controls\\grdRegister");
    WriteRegBool(HKEY_CURRENT_USER, key, QStringLiteral("ShowGroupPanel"),
                 grdRegister->ShowGroupPanel());
    WriteRegBool(HKEY_CURRENT_USER, key, QStringLiteral("ShowSummaryFooter"),
                 grdRegister->ShowFooter());
    WriteRegBool(HKEY_CURRENT_USER, key, QStringLiteral("ShowRowFooter"),
                 grdRegister->ShowGroupFooters());
    // The grouping, outermost first, by column captions as the columns are kept.
    const std::vector<int> grouping = grdRegister->GroupColumns();
    // If the grouping is by the columns captioned Date and then Account, GroupCount is 2, and the
    // subkeys Date and Account get GroupIndex 0 and 1.
    WriteRegInt(HKEY_CURRENT_USER, key, QStringLiteral("GroupCount"), int(grouping.size()));
    for (std::size_t level = 0; level < grouping.size(); ++level) {
        const QString columnKey = key + u'\\' + grdRegister->Column(grouping[level]).Caption;
        WriteRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("GroupIndex"), int(level));
    }
}

void TFormRegisterBrowser::LoadSettings() {
    TFormRegisterBrowserBase::LoadSettings();
    if (!Register().Root)
        return;
    const QString key = SettingsKey() + QStringLiteral("\\Controls\\grdRegister");
    // Each flag falls back to the grid's current value when it was never saved.
    grdRegister->SetShowGroupPanel(ReadRegBool(
        HKEY_CURRENT_USER, key, QStringLiteral("ShowGroupPanel"), grdRegister->ShowGroupPanel()));
    grdRegister->SetShowFooter(ReadRegBool(
        HKEY_CURRENT_USER, key, QStringLiteral("ShowSummaryFooter"), grdRegister->ShowFooter()));
    grdRegister->SetShowGroupFooters(ReadRegBool(
        HKEY_CURRENT_USER, key, QStringLiteral("ShowRowFooter"), grdRegister->ShowGroupFooters()));
    // A map keyed by level restores the saved order whatever the column order is, so for the
    // example above Date (0) is grouped before Account (1). If a level repeats, the first column
    // found keeps it.
    std::map<int, int> grouping;
    for (int column = 0; column < grdRegister->ColumnCount(); ++column) {
        const QString columnKey = key + u'\\' + grdRegister->Column(column).Caption;
        const int level =
            ReadRegInt(HKEY_CURRENT_USER, columnKey, QStringLiteral("GroupIndex"), -1);
        if (level >= 0)
            grouping.emplace(level, column);
    }
    // When no column has a saved level, the grid's present grouping is left as it is.
    if (!grouping.empty()) {
        grdRegister->ClearGrouping();
        for (const auto& [level, column] : grouping)
            grdRegister->GroupByColumn(column);
    }
    RefreshActions();
}

// ------------------------------------------------------------- registry

const TBrowserClass& RegisterBrowserClass() {
    static const TBrowserClass journal{
        QStringLiteral("TFormRegisterBrowser"), true, {}, [](const QString& localName) -> QWidget* {
            auto* browser = new TFormRegisterBrowser;
            // If opening the register throws, the half-built window is deleted and the exception
            // is passed on, so the caller gets no window.
            try {
                browser->CreateByName(localName);
            } catch (...) {
                delete browser;
                throw;
            }
            return browser;
        }};
    return journal;
}

void RegisterJournalWindows() {
    SetFormRegisterBrowserClass(&RegisterBrowserClass());
}
