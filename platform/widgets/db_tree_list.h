// The data-aware tree list: the rows of the data source's set as a tree over
// a key field and a parent field (no parent field: a flat list without root
// lines), with the columns, sorting, footer, colouring and state images of
// the grid, expand / collapse, node levels, and rows dragged onto another
// row (or onto the empty area, the root) taking it as their parent.
//
//   TDBTreeList tlRegister;
//   tlRegister.SetKeyFieldName("id");
//   tlRegister.SetParentFieldName("Parent_ID");
//   tlRegister.SetDataSource(&dsRegister);
//   tlRegister.BuildColumns();
#pragma once

#include "platform/widgets/data_grid_base.h"

class TTreeListModel;

class TDBTreeList : public TDataGridBase {
    Q_OBJECT
public:
    explicit TDBTreeList(QWidget* owner = nullptr);

    QString ParentFieldName() const { return parentFieldName_; }
    void SetParentFieldName(const QString& name);
    void SetKeyFieldName(const QString& name);
    bool IsHierarchical() const;

    // Gives the rows of the keys the parent key (a null key: the root), as
    // dragging them there does. A row is never put under itself or under one
    // of its own descendants; those rows are skipped. Returns how many moved.
    int MoveNodes(const QVariantList& keys, const QVariant& parentKey);
    // Called before dragged rows move; returning true means the owner moved them.
    std::function<bool(const QVariantList& keys, const QVariant& parentKey)> OnDragDropNodes;

protected:
    void ApplySort() override;
    bool NeedsTreeView() const override { return true; }

private:
    TTreeListModel* TreeModel() const;
    void DropRecords(const std::vector<quint32>& records, std::optional<quint32> target);
    void ConfigureKeys();

    QString parentFieldName_;
};
