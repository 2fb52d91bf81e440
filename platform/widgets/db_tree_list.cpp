/*
 * Drives a tree view over TTreeListModel, which this class configures with the key, parent and
 * sort settings and rebuilds after each change. Rows dropped in the view come back from the model
 * as records. They are turned into key values and offered to OnDragDropNodes before MoveNodes
 * rewrites their parent field in the data set, one located and posted row at a time.
 */
#include "platform/widgets/db_tree_list.h"

#include "platform/db/data_set.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/record_values.h"
#include "platform/widgets/tree_list_model.h"

#include <QTreeView>

TDBTreeList::TDBTreeList(QWidget* owner) : TDataGridBase(new TTreeListModel, owner) {
    setObjectName(QStringLiteral("tlRegister"));
    UpdateViewKind();
    QTreeView* view = TreeView();
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    // The model reports a drop as record numbers plus the target row, with none for the empty
    // area.
    TreeModel()->OnDropRecords = [this](const std::vector<quint32>& records,
                                        std::optional<quint32> target) {
        DropRecords(records, target);
    };
    // Root lines only when the rows nest.
    connect(Model(), &QAbstractItemModel::modelReset, this,
            [this] { TreeView()->setRootIsDecorated(TreeModel()->IsHierarchical()); });
    ConfigureKeys();
}

TTreeListModel* TDBTreeList::TreeModel() const {
    return static_cast<TTreeListModel*>(Model());
}

void TDBTreeList::SetParentFieldName(const QString& name) {
    parentFieldName_ = name;
    ConfigureKeys();
}

void TDBTreeList::SetKeyFieldName(const QString& name) {
    // Besides the base setter, passes the new key field on to the model and rebuilds.
    TDataGridBase::SetKeyFieldName(name);
    ConfigureKeys();
}

void TDBTreeList::ConfigureKeys() {
    TreeModel()->SetKeyFieldName(KeyFieldName());
    TreeModel()->SetParentFieldName(parentFieldName_);
    RebuildKeepingFocus();
}

bool TDBTreeList::IsHierarchical() const {
    return TreeModel()->IsHierarchical();
}

void TDBTreeList::ApplySort() {
    TreeModel()->SetSortColumns(SortedColumns());
    RebuildKeepingFocus();
}

void TDBTreeList::DropRecords(const std::vector<quint32>& records, std::optional<quint32> target) {
    QVariantList keys;
    for (quint32 record : records) {
        keys << RecordValue(record, KeyFieldName());
    }
    // No target gives a null parent key, which MoveNodes treats as the root.
    const QVariant parentKey = target ? RecordValue(*target, KeyFieldName()) : QVariant();
    if (OnDragDropNodes && OnDragDropNodes(keys, parentKey)) {
        return;
    }
    MoveNodes(keys, parentKey);
}

int TDBTreeList::MoveNodes(const QVariantList& keys, const QVariant& parentKey) {
    TDataSet* set = DataSet();
    if (set == nullptr || !set->Active() || !IsHierarchical()) {
        return 0;
    }
    // The row that becomes the parent; none for the root.
    std::vector<quint32> targets;
    // Filled only for a non-null parent key; for the root it stays empty and no descendant test is
    // made.
    for (quint32 record : set->VisibleRows()) {
        if (!parentKey.isNull() && RecordValue(record, KeyFieldName()) == parentKey) {
            targets.push_back(record);
        }
    }
    // Rows are gathered before any write because Locate moves the set's cursor.
    std::vector<quint32> moving;
    for (quint32 record : set->VisibleRows()) {
        const bool underItself =
            !targets.empty() && TreeModel()->IsDescendant(targets.front(), record);
        if (keys.contains(RecordValue(record, KeyFieldName())) && !underItself) {
            moving.push_back(record);
        }
    }
    const QVariant current = FocusedKey();
    // The focused key is read first and focused again afterwards, since each Locate moves the
    // cursor off it.
    set->DisableControls();
    int moved = 0;
    try {
        for (quint32 record : moving) {
            if (set->Locate(KeyFieldName(), RecordValue(record, KeyFieldName()))) {
                set->Edit();
                set->FieldByName(parentFieldName_)->SetValue(parentKey);
                set->Post();
                ++moved;
            }
        }
    } catch (const EDatabaseError& error) {
        set->Cancel();
        ShowError(error.Message());
    }
    set->EnableControls();
    FocusKey(current);
    return moved;
}
