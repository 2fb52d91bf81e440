// The model of the tree list: one node per data-set row, hung under the row
// whose key its parent field holds. Rows whose parent is empty, missing from
// the set, or part of a loop of parents are roots; without a parent field the
// rows form a flat list. Siblings follow the sort columns, then the set's order.
#pragma once

#include "platform/widgets/data_model_base.h"

#include <functional>

class TTreeListModel : public TDataModelBase {
    Q_OBJECT
public:
    explicit TTreeListModel(QObject* owner = nullptr);

    // Take effect at the next Rebuild.
    void SetKeyFieldName(const QString& name) { keyFieldName_ = name; }
    void SetParentFieldName(const QString& name) { parentFieldName_ = name; }
    void SetSortColumns(const std::vector<int>& columns) { sortColumns_ = columns; }
    // True when the set has the parent field, so rows nest.
    bool IsHierarchical() const { return hierarchical_; }

    void Rebuild() override;
    TGridRow RowInfo(const QModelIndex& index) const override;
    QModelIndex IndexOfRecord(quint32 record, int column = 0) const override;
    bool IsDataRow(const QModelIndex& index) const override { return index.isValid(); }
    // The record of the node's parent, if it has one.
    std::optional<quint32> ParentRecord(quint32 record) const;
    bool IsDescendant(quint32 record, quint32 ancestor) const;

    // Rows dragged onto a node (or onto the empty area: no target).
    std::function<void(const std::vector<quint32>& records, std::optional<quint32> target)>
        OnDropRecords;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

private:
    struct TNode {
        quint32 Record = 0;
        int Parent = -1;
        int Row = 0;
        int Level = 0;
        std::vector<int> Children;
    };
    void LinkNodes(const std::vector<quint32>& records);
    void AssignLevels(int node, int level);
    const std::vector<int>& ChildrenOf(const QModelIndex& parent) const;

    QString keyFieldName_;
    QString parentFieldName_;
    std::vector<int> sortColumns_;
    bool hierarchical_ = false;
    std::vector<TNode> nodes_;
    std::vector<int> roots_;
    std::vector<int> nodeOfRecord_; // by physical row, -1 when not shown
};
