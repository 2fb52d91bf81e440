/*
 * Implements the budget article tree window, whose Up and Down commands swap the Ord values of
 * neighbouring siblings through the open data set. After each scroll or menu opening, the commands
 * are enabled or disabled from the focused row: Add, Edit and Delete only on rows with a parent,
 * and Up and Down only where a sibling exists. Deletion first walks the article's subtree with
 * SubtreeIds and refuses it while movements use any of it. ArrangeColumns runs after each grid
 * build or sync and shows Name sorted by the hidden Ord.
 */
#include "budget/f_GroupBudget.h"

#include "browsers/browser_class.h"
#include "browsers/browser_hooks.h"
#include "budget/f_GroupBudgetEdit.h"
#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "meta/DictionaryQuery.h"
#include "meta/meta_query.h"
#include "platform/db/ado_data_set.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/message_boxes.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace {

const QString kEditFormClass = QStringLiteral("TFormGroupBudgetEdit");

} // namespace

// Up and Down go on the toolbar after a separator and at the head of the context menu, above
// whatever its first item was. Both are also added to the window, so their shortcuts work without
// the menu.
TFormGroupBudget::TFormGroupBudget(QWidget* parent) : TFormBrowser(parent) {
    setObjectName(QStringLiteral("FormGroupBudget"));
    actUp = new QAction(QStringLiteral("Вверх"), this);
    actUp->setObjectName(QStringLiteral("actUp"));
    actUp->setShortcut(QKeySequence(QStringLiteral("Ctrl+Up")));
    actUp->setToolTip(QStringLiteral("Вверх"));
    actUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    actDown = new QAction(QStringLiteral("Вниз"), this);
    actDown->setObjectName(QStringLiteral("actDown"));
    actDown->setShortcut(QKeySequence(QStringLiteral("Ctrl+Down")));
    actDown->setToolTip(QStringLiteral("Вниз"));
    actDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    addActions({actUp, actDown});
    connect(actUp, &QAction::triggered, this, &TFormGroupBudget::actUpExecute);
    connect(actDown, &QAction::triggered, this, &TFormGroupBudget::actDownExecute);

    tbxTool->addSeparator();
    tbxTool->addActions({actUp, actDown});
    tbxTool->widgetForAction(actUp)->setObjectName(QStringLiteral("tbi_up"));
    tbxTool->widgetForAction(actDown)->setObjectName(QStringLiteral("tbi_down"));
    tbxTool->widgetForAction(actUp)->setAccessibleName(actUp->text());
    tbxTool->widgetForAction(actDown)->setAccessibleName(actDown->text());
    QAction* first = pmMain->actions().value(0);
    pmMain->insertActions(first, {actUp, actDown});
    pmMain->insertSeparator(first);
    connect(pmMain, &QMenu::aboutToShow, this, &TFormGroupBudget::pmMainPopup);
    // The base constructor ran its own version only.
    InitBrowser();
}

// ------------------------------------------------------------- operations

void TFormGroupBudget::UpdateCustomActions() {
    TFormBrowser::UpdateCustomActions();
    // Paste to the root stays hidden and disabled whatever the base decided, and the row-dependent
    // states are set again.
    actPasteToRoot->setVisible(false);
    actPasteToRoot->setEnabled(false);
    DelayedAfterScroll();
}

void TFormGroupBudget::ApplyWhere() {
    TFormBrowser::ApplyWhere();
    // The subtree condition is added only when it is non-blank, a base query exists and the window
    // shows the dictionary query itself; since it is appended after a space, the fragment must
    // bring its own connective.
    if (ExtraCondition.trimmed().isEmpty() || BaseSQL().isEmpty() ||
        DataSet() != static_cast<TCustomADODataSet*>(DictionaryQuery))
        return;
    DictionaryQuery->SQL().SetText(DictionaryQuery->SQL().Text() + u' ' + ExtraCondition);
}

void TFormGroupBudget::InitBrowser() {
    TFormBrowser::InitBrowser();
    SetDefaultEditFormClassName(kEditFormClass);
    // Toolbar items of commands this window does not offer are hidden, first by action and then by
    // object name; any that are absent are skipped.
    for (QAction* action : {actSaveToReg, actDesign, actFitInTree, actBestFit})
        if (QWidget* item = tbxTool->widgetForAction(action))
            item->setVisible(false);
    for (const char* name : {"tbiSaveToReg_Main", "tbiDesign_Main", "tbiFitInTree_Main",
                             "tbiBestFit_Main", "tbiInfo_Main"})
        if (QWidget* item = findChild<QWidget*>(QLatin1String(name)))
            item->setVisible(false);
    actPasteToRoot->setVisible(false);
    actPasteToRoot->setEnabled(false);
}

void TFormGroupBudget::BuildGrid() {
    TFormBrowser::BuildGrid();
    ArrangeColumns();
}

void TFormGroupBudget::SyncColumns() {
    TFormBrowser::SyncColumns();
    ArrangeColumns();
}

// Only the name shows; the order sorts the siblings.
void TFormGroupBudget::ArrangeColumns() {
    if (!DataSet() || !DataSet()->Active())
        return;
    tlMain->BeginUpdate();
    // Name and Ord get columns if the grid lacks them and the data set has the field. After that,
    // every column but Name is hidden and the grid sorts ascending by Ord, so siblings keep their
    // stored order while Ord stays invisible.
    for (const QString& name : {QStringLiteral("Name"), QStringLiteral("Ord")}) {
        if (tlMain->ColumnByField(name) >= 0 || !DataSet()->FindField(name))
            continue;
        TGridColumn column;
        column.Name = QStringLiteral("col") + name;
        column.FieldName = name;
        column.Width = 150;
        tlMain->AddColumn(column);
    }
    for (int index = 0; index < tlMain->ColumnCount(); ++index) {
        TGridColumn& column = tlMain->Column(index);
        const bool name =
            column.FieldName.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0;
        column.Visible = name;
        if (name)
            column.Caption = QStringLiteral("Наименование");
        else if (column.FieldName.compare(QStringLiteral("Ord"), Qt::CaseInsensitive) == 0)
            column.Caption = QStringLiteral("Сортировка");
    }
    tlMain->EndUpdate();
    const int ord = tlMain->ColumnByField(QStringLiteral("Ord"));
    tlMain->Column(ord).Sort = TSortDirection::Ascending;
    tlMain->SetSortedColumns({ord});
}

// True only for a focused row whose Parent_ID is neither null nor 0; root rows, an empty data set
// and a closed one give false.
bool TFormGroupBudget::FocusedHasParent() const {
    const TCustomADODataSet* data = DataSet();
    if (!data || !data->Active() || data->IsEmpty())
        return false;
    const TField* parent = data->FindField(QStringLiteral("Parent_ID"));
    return parent && !parent->IsNull() && parent->AsInteger() != 0;
}

void TFormGroupBudget::DelayedAfterScroll() {
    TFormBrowser::DelayedAfterScroll();
    // In a read-only window the base decides alone. Otherwise Add, Edit and Delete follow
    // FocusedHasParent, so they are disabled on a root row, and Up and Down depend on a sibling
    // above or below.
    if (ReadOnly())
        return;
    const bool child = FocusedHasParent();
    actAdd->setEnabled(child);
    actEdit->setEnabled(child);
    actDel->setEnabled(child);
    actUp->setEnabled(FocusedSibling(-1).isValid());
    actDown->setEnabled(FocusedSibling(+1).isValid());
}

// Walks the tree one level per query, each round selecting the children of the previous round's
// ids. For 7 with children 8 and 9, where 9 has child 10, the rounds find 8 and 9, then 10, then
// nothing, giving "7, 8, 9, 10".
QString TFormGroupBudget::SubtreeIds(int id) {
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(ConnectInfo().Connection);
    QStringList all{QString::number(id)};
    QStringList level = all;
    while (!level.isEmpty()) {
        OpenQueryText(query, QStringLiteral("SELECT Id FROM GroupBudget WHERE Parent_ID IN (%1) ")
                                 .arg(level.join(QStringLiteral(", "))));
        level.clear();
        for (query.First(); !query.Eof(); query.Next()) {
            const QString child = query.Fields().front()->AsString();
            // A loop of parents stored by older versions must not run forever.
            if (!all.contains(child))
                level << child;
        }
        all << level;
    }
    return all.join(QStringLiteral(", "));
}

void TFormGroupBudget::DeleteRecord() {
    const TCustomADODataSet* data = DataSet();
    // Roots are never deleted here. An article is refused while any movement with Del = 0 points
    // at it or at any article below it; only then does the base delete run.
    if (!data || !data->Active() || data->IsEmpty() || !FocusedHasParent())
        return;
    const int id = int(data->FieldByName(QStringLiteral("id"))->AsInteger());
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(ConnectInfo().Connection);
    OpenQueryText(query, QStringLiteral("SELECT 1 FROM DvizhenieDeneg AS DD WHERE DD.Del = 0 AND "
                                        "DD.GroupBudget_ID in (%1)")
                             .arg(SubtreeIds(id)));
    if (!query.IsEmpty()) {
        ShowInfo(QStringLiteral("Данная группа не может быть удалена,") + LineBreak +
                 QStringLiteral("т.к. по ней существуют операции!"));
        return;
    }
    TFormBrowser::DeleteRecord();
}

// ------------------------------------------------------------------ moves

int TFormGroupBudget::KeyOf(const QModelIndex& node) const {
    return tlMain->KeyOf(tlMain->RowInfo(node)).toInt();
}

// The sibling step rows away under the same parent, in column 0. Callers treat an invalid index,
// as for the first row with step -1, as having no neighbour.
QModelIndex TFormGroupBudget::FocusedSibling(int step) const {
    const QModelIndex node = FocusedNode();
    if (!node.isValid())
        return {};
    return node.sibling(node.row() + step, 0);
}

void TFormGroupBudget::actUpExecute() {
    MoveFocused(-1);
}

void TFormGroupBudget::actDownExecute() {
    MoveFocused(+1);
}

// Two siblings of the same order get distinct ones, so the order is strict
// after the move.
void TFormGroupBudget::MoveFocused(int step) {
    const QModelIndex neighbour = FocusedSibling(step);
    if (!neighbour.isValid() || ReadOnly())
        return;
    TCustomADODataSet* data = DataSet();
    const int id = KeyOf(FocusedNode());
    const int neighbourId = KeyOf(neighbour);
    // Both orders are read by locating each id in the data set, because the tree nodes give only
    // keys. If either row cannot be found, nothing changes.
    if (!data->Locate(QStringLiteral("id"), id))
        return;
    const qint64 order = data->FieldByName(QStringLiteral("Ord"))->AsInteger();
    if (!data->Locate(QStringLiteral("id"), neighbourId))
        return;
    const qint64 neighbourOrder = data->FieldByName(QStringLiteral("Ord"))->AsInteger();
    // The neighbour takes the focused order first, then the focused row takes the neighbour's.
    // With focused Ord 5, neighbour above Ord 3 and step -1, the neighbour becomes 5 and the
    // focused row 3; with both at 4, the focused row becomes 4 + (-1) = 3.
    data->Edit();
    data->FieldByName(QStringLiteral("Ord"))->SetAsInteger(order);
    data->Post();
    data->Locate(QStringLiteral("id"), id);
    data->Edit();
    data->FieldByName(QStringLiteral("Ord"))
        ->SetAsInteger(neighbourOrder == order ? order + step : neighbourOrder);
    data->Post();
    tlMain->FocusKey(id);
    DelayedAfterScroll();
}

void TFormGroupBudget::pmMainPopup() {
    actUp->setEnabled(!ReadOnly() && FocusedSibling(-1).isValid());
    actDown->setEnabled(!ReadOnly() && FocusedSibling(+1).isValid());
}

// ---------------------------------------------------------------- registry

const TBrowserClass& FormGroupBudgetClass() {
    // Built once, on first use. The title is set both before and after CreateByName, so it ends as
    // "Группы бюджета" whatever CreateByName assigns.
    static const TBrowserClass formGroupBudget{
        QStringLiteral("TFormGroupBudget"),
        false,
        [](const QString& localName, std::unique_ptr<TBrowserInfo> info) -> TFormBrowser* {
            auto* browser = new TFormGroupBudget;
            browser->setWindowTitle(QStringLiteral("Группы бюджета"));
            browser->CreateByName(localName, std::move(info));
            browser->setWindowTitle(QStringLiteral("Группы бюджета"));
            return browser;
        },
        {}};
    return formGroupBudget;
}

void RegisterGroupBudget() {
    // Browsing GroupBudget opens this window, and the edit form class name that InitBrowser sets
    // is bound to a factory of TFormGroupBudgetEdit.
    ClassBrowser().Register(QStringLiteral("GroupBudget"), &FormGroupBudgetClass());
    RegisterEditFormClass(kEditFormClass, [] { return std::make_unique<TFormGroupBudgetEdit>(); });
}
