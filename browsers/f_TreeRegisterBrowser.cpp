/*
 * The tree form of the register journal: a TDBTreeList takes the place of the grid, with actions
 * to add a sub-level row, cut rows and paste them under another row or at the root, toggle the
 * footer, and expand or collapse all. Cutting stores ids in cutIds_, and PaintRow greys those
 * rows. Pasting first checks for a loop, then rewrites the parent column of each cut row in one
 * transaction, clears cut and check state and returns to the row that was current.
 * RollUpTreeTotals sums numeric fields up a key/parent tree and writes each row's subtree totals
 * back into the data set.
 */
#include "browsers/f_TreeRegisterBrowser.h"

#include "browsers/browser_common.h"
#include "meta/BaseClasses.h"
#include "platform/db/data_set.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/message_boxes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHash>
#include <QMenu>
#include <QSet>
#include <QToolBar>

#include <functional>
#include <map>

namespace {

// Light grey text marking rows that are cut and waiting to be pasted.
const QColor kCutText(192, 192, 192);

} // namespace

TFormTreeRegisterBrowser::TFormTreeRegisterBrowser(QWidget* parent)
    : TFormRegisterBrowserBase(parent) {
    setObjectName(QStringLiteral("FormTreeRegisterBrowser"));
    setWindowTitle(QStringLiteral("Журнал (дерево)"));
    tlRegister = new TDBTreeList(panGrid);
    tlRegister->setObjectName(QStringLiteral("tlRegister"));
    tlRegister->setAccessibleName(QStringLiteral("Строки журнала"));
    tlRegister->SetShowFooter(true);
    PlaceGrid(tlRegister);

    actAddChild = AddBrowserAction(this, QStringLiteral("actAddChild"),
                                   QStringLiteral("Подуровень"), {}, true);
    actCutNodes =
        AddBrowserAction(this, QStringLiteral("actCutNodes"), QStringLiteral("Вырезать строки"),
                         QStringLiteral("Ctrl+X"), true);
    actPasteNodes =
        AddBrowserAction(this, QStringLiteral("actPasteNodes"), QStringLiteral("Вставить строки"),
                         QStringLiteral("Ctrl+V"), true);
    actPasteToRoot = AddBrowserAction(this, QStringLiteral("actPasteToRoot"),
                                      QStringLiteral("Вставить строки в корень"),
                                      QStringLiteral("Ctrl+Alt+V"), true);
    actFooter =
        AddBrowserAction(this, QStringLiteral("actFooter"), QStringLiteral("Строка итогов"), {});
    actFullExpand =
        AddBrowserAction(this, QStringLiteral("actFullExpand"), QStringLiteral("Развернуть"), {});
    actFullColapse =
        AddBrowserAction(this, QStringLiteral("actFullColapse"), QStringLiteral("Свернуть"), {});
    // The paste actions stay disabled until RefreshActions finds cut rows; cut waits for
    // RefreshActions too.
    actFooter->setCheckable(true);
    for (QAction* action : {actCutNodes, actPasteNodes, actPasteToRoot})
        action->setEnabled(false);

    // insertAction places "Подуровень" just before the edit button and menu item.
    tbxTool->insertAction(actEdit, actAddChild);
    tbxTool->addSeparator();
    tbxTool->addActions({actCutNodes, actPasteNodes, actPasteToRoot});
    // widgetForAction gives null for an action with no toolbar button, so those actions are
    // skipped.
    for (QAction* action : {actAddChild, actCutNodes, actPasteNodes, actPasteToRoot})
        if (QWidget* button = tbxTool->widgetForAction(action))
            button->setAccessibleName(action->text());
    pmRegister->insertAction(actEdit, actAddChild);
    pmRegister->addSeparator();
    pmRegister->addActions({actCutNodes, actPasteNodes, actPasteToRoot});
    pmView->addSeparator();
    pmView->addActions({actFooter, actFullExpand, actFullColapse});

    connect(actAddChild, &QAction::triggered, this, Reported([this] { AddChildRecord(); }));
    connect(actCutNodes, &QAction::triggered, this, [this] { CutNodes(); });
    connect(actPasteNodes, &QAction::triggered, this, Reported([this] { PasteNodes(); }));
    connect(actPasteToRoot, &QAction::triggered, this, Reported([this] { PasteNodesToRoot(); }));
    // RefreshActions runs after the toggle and re-reads ShowFooter into the check mark.
    connect(actFooter, &QAction::triggered, this, [this](bool checked) {
        tlRegister->SetShowFooter(checked);
        RefreshActions();
    });
    connect(actFullExpand, &QAction::triggered, tlRegister, &TDBTreeList::FullExpand);
    connect(actFullColapse, &QAction::triggered, tlRegister, &TDBTreeList::FullCollapse);
}

void TFormTreeRegisterBrowser::AssignGridControl() {
    grid_ = tlRegister;
}

// False when no data set is assigned or the result query has no parent column.
bool TFormTreeRegisterBrowser::HasParentField() const {
    return DataSet() && DataSet()->FindField(ParentFieldName()) != nullptr;
}

// Without a parent column the tree is a flat list without root lines.
void TFormTreeRegisterBrowser::ConfigureGridKeys() {
    tlRegister->SetKeyFieldName(KeyFieldName());
    tlRegister->SetParentFieldName(HasParentField() ? ParentFieldName() : QString());
}

// Cut needs a main table marked as a tree and a parent column; both pastes need at least one cut
// id. The base class runs last and may change these states further.
void TFormTreeRegisterBrowser::RefreshActions() {
    const bool open = DataSet() && DataSet()->Active();
    actAddChild->setEnabled(open);
    actCutNodes->setEnabled(MainTable() && MainTable()->IsTree && HasParentField());
    actPasteNodes->setEnabled(cutIds_.Count() > 0);
    actPasteToRoot->setEnabled(cutIds_.Count() > 0);
    actFooter->setChecked(tlRegister->ShowFooter());
    TFormRegisterBrowserBase::RefreshActions();
}

// A paste action stays enabled only if the base left it enabled and there are cut rows.
void TFormTreeRegisterBrowser::ApplyReadOnly() {
    TFormRegisterBrowserBase::ApplyReadOnly();
    actPasteNodes->setEnabled(actPasteNodes->isEnabled() && cutIds_.Count() > 0);
    actPasteToRoot->setEnabled(actPasteToRoot->isEnabled() && cutIds_.Count() > 0);
}

void TFormTreeRegisterBrowser::PaintRow(const TGridRow& row, TCellStyle& style) const {
    // Base colours (deleted silver, checked green) are applied first; the cut colour then replaces
    // the text colour.
    TFormRegisterBrowserBase::PaintRow(row, style);
    const QVariant key = tlRegister->KeyOf(row);
    if (!key.isNull() && cutIds_.IndexOf(key.toInt()) >= 0)
        style.TextColor = kCutText;
}

void TFormTreeRegisterBrowser::CutNodes() {
    // Each cut replaces the previous set. In marking modes with checked rows it takes those ids,
    // otherwise the current row if there is one. An empty result disables pasting, and the
    // viewport repaint shows the new grey rows.
    cutIds_.Clear();
    if (IsMarking() && checkedIds_.Count() > 0) {
        for (int index = 0; index < checkedIds_.Count(); ++index)
            cutIds_.Add(checkedIds_.Item(index));
    } else if (DataSet() && DataSet()->Active() && !DataSet()->IsEmpty() && GetCurrentId() != -1) {
        cutIds_.Add(GetCurrentId());
    }
    RefreshActions();
    tlRegister->View()->viewport()->update();
}

// Whether the target is a cut row or lies under one: giving a row its own
// descendant as parent would make a loop that drops the rows from the tree.
bool TFormTreeRegisterBrowser::PasteWouldMakeLoop(const QVariant& target) const {
    // Key-to-parent map of the visible rows. A parent that is not visible ends the walk up as if
    // it were a root.
    QHash<qint64, QVariant> parents;
    for (quint32 record : DataSet()->VisibleRows())
        parents.insert(tlRegister->RecordValue(record, KeyFieldName()).toLongLong(),
                       tlRegister->RecordValue(record, ParentFieldName()));
    QSet<qint64> seen;
    // Walks from the target up through its parents; seen stops the walk if the parent data loops.
    // Example: 7→3→1, cut {3}, target 7: node 7 is the target, node 3 is cut, so the result is
    // true.
    for (QVariant node = target; !node.isNull() && !seen.contains(node.toLongLong());
         node = parents.value(node.toLongLong())) {
        // The target itself being cut does not count, since MoveCutNodes skips the current row.
        if (cutIds_.IndexOf(node.toInt()) >= 0 && node != target)
            return true;
        seen.insert(node.toLongLong());
    }
    return false;
}

void TFormTreeRegisterBrowser::MoveCutNodes(const QVariant& parent, bool skipCurrent) {
    TDataSet& data = *DataSet();
    const QVariant current = GetCurrentId();
    // Controls are disabled while rows are located and posted; finish re-enables them, forgets the
    // cut and check state and relocates the row that was current.
    TCursorGuard cursor;
    data.DisableControls();
    auto finish = [&] {
        cutIds_.Clear();
        ClearChecks();
        data.EnableControls();
        LocateKey(current);
        tlRegister->View()->viewport()->update();
        RefreshActions();
    };
    try {
        InTransaction(ConnectionOfSet(data), [&] {
            for (int index = 0; index < cutIds_.Count(); ++index) {
                const int id = cutIds_.Item(index);
                // Ids whose rows can no longer be located are skipped. With skipCurrent, the paste
                // target is not made its own parent.
                if ((skipCurrent && QVariant(id) == current) || !data.Locate(KeyFieldName(), id))
                    continue;
                data.Edit();
                data.FieldByName(ParentFieldName())->SetValue(parent);
                data.Post();
            }
        });
    } catch (...) {
        // On failure, a pending edit is cancelled, the state is restored and the data is reloaded
        // before the error is rethrown to the caller.
        if (data.State() != dsBrowse)
            data.Cancel();
        finish();
        RefreshData();
        throw;
    }
    finish();
}

void TFormTreeRegisterBrowser::PasteNodes() {
    if (cutIds_.Count() == 0 || !DataSet() || !DataSet()->Active() || DataSet()->IsEmpty() ||
        !HasParentField())
        return;
    // The focused row becomes the new parent of every cut row.
    const QVariant target = GetCurrentId();
    if (PasteWouldMakeLoop(target)) {
        ShowWarning(QStringLiteral("Запись нельзя вставить в саму себя или в подчинённую ей "
                                   "запись. Выберите другое место."));
        return;
    }
    MoveCutNodes(target, true);
}

void TFormTreeRegisterBrowser::PasteNodesToRoot() {
    if (cutIds_.Count() == 0 || !DataSet() || !DataSet()->Active() || DataSet()->IsEmpty() ||
        !HasParentField())
        return;
    // A null parent cannot form a loop, so no row is skipped.
    MoveCutNodes(QVariant(), false);
}

// ------------------------------------------------------------- roll-up

std::vector<double> RollUpTreeTotals(TDataSet& dataSet, const QStringList& fields,
                                     const QString& keyFieldName, const QString& parentFieldName) {
    // One total per field, summed over all roots; an inactive or empty set gives zeros.
    std::vector<double> result(fields.size(), 0.0);
    if (!dataSet.Active() || dataSet.IsEmpty())
        return result;
    const TField* key = dataSet.FieldByName(keyFieldName);
    const TField* parent = dataSet.FieldByName(parentFieldName);
    std::multimap<QString, QVariant> children; // parent key -> child keys, in set order
    std::vector<QVariant> roots;
    // Walks the whole set and splits rows into roots (null parent) and children keyed by their
    // parent's key as a string. A row whose parent key matches no row is never reached below: it
    // keeps its values and adds nothing to the result.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        if (parent->IsNull())
            roots.push_back(key->Value());
        else
            children.emplace(parent->Value().toString(), key->Value());
    }
    // Each row is summed once, after its children; the visited set guards
    // against a row reached twice through damaged data.
    QSet<QString> visited;
    // Returns the row's own values plus its children's totals and writes that sum back into the
    // row. Example: root 1 (10) with children 2 (5) and 3 (2), and 4 (1) under 3: 3 becomes 3, 1
    // becomes 18, and the result is 18.
    std::function<std::vector<double>(const QVariant&)> subtree = [&](const QVariant& id) {
        std::vector<double> values(fields.size(), 0.0);
        visited.insert(id.toString());
        // A key that cannot be located adds zeros and is not written.
        const bool found = dataSet.Locate(keyFieldName, id);
        for (qsizetype field = 0; field < fields.size(); ++field)
            values[field] = found ? dataSet.FieldByName(fields[field])->AsFloat() : 0.0;
        const auto [begin, end] = children.equal_range(id.toString());
        for (auto child = begin; child != end; ++child) {
            if (visited.contains(child->second.toString()))
                continue;
            const std::vector<double> below = subtree(child->second);
            for (std::size_t field = 0; field < values.size(); ++field)
                values[field] += below[field];
        }
        // Located again because the recursion has moved the cursor.
        if (dataSet.Locate(keyFieldName, id)) {
            dataSet.Edit();
            for (qsizetype field = 0; field < fields.size(); ++field)
                dataSet.FieldByName(fields[field])->SetAsFloat(values[field]);
            dataSet.Post();
        }
        return values;
    };
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        const std::vector<double> values = subtree(*root);
        for (std::size_t field = 0; field < values.size(); ++field)
            result[field] += values[field];
    }
    return result;
}
