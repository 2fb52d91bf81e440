/*
 * Builds a tree of nodes from the data set's visible rows for Qt item views, each model index
 * carrying its node number as internal id. Rebuild sorts the rows, then LinkNodes matches each
 * row's parent value to another row's key, cuts loops, files nodes under their parent or among the
 * roots in sorted order, and sets levels; nodeOfRecord_ maps physical rows back to nodes. Drags
 * carry record numbers, and drops go to OnDropRecords instead of moving rows in the model.
 */
#include "platform/widgets/tree_list_model.h"

#include "platform/db/data_set.h"
#include "platform/widgets/record_values.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <unordered_map>

namespace {

const QString NodesMimeType = QStringLiteral("application/x-kavrel-tree-records");

} // namespace

TTreeListModel::TTreeListModel(QObject* owner) : TDataModelBase(owner) {}

void TTreeListModel::Rebuild() {
    // The reset around the rebuild tells views to drop every index, since all node numbers change.
    beginResetModel();
    ResolveFields();
    nodes_.clear();
    roots_.clear();
    nodeOfRecord_.clear();
    TDataSet* set = DataSet();
    if (set != nullptr && set->Active()) {
        std::vector<quint32> records = set->VisibleRows();
        // Columns are applied last to first with a stable sort, so the first decides and later
        // ones break ties. Example: {A, B} sorts by B, then by A, leaving rows equal in A in B
        // order.
        for (auto it = sortColumns_.rbegin(); it != sortColumns_.rend(); ++it) {
            if (const TField* field = ColumnField(*it)) {
                StableSortByRanks(records, RankRecords(*field, records),
                                  Columns()[*it].Sort == TSortDirection::Descending);
            }
        }
        // Store rows that are not visible keep -1 and have no node.
        nodeOfRecord_.assign(set->Store().RowCount(), -1);
        LinkNodes(records);
    }
    endResetModel();
}

void TTreeListModel::LinkNodes(const std::vector<quint32>& records) {
    const TDataSet* set = DataSet();
    const TField* key = set->FindField(keyFieldName_);
    const TField* parent = parentFieldName_.isEmpty() ? nullptr : set->FindField(parentFieldName_);
    // Nesting needs both fields and two different fields; otherwise every node stays a root.
    hierarchical_ = key != nullptr && parent != nullptr && key != parent;
    nodes_.resize(records.size());
    std::unordered_map<qint64, int> nodeOfKey;
    for (std::size_t i = 0; i < records.size(); ++i) {
        nodes_[i].Record = records[i];
        nodeOfRecord_[records[i]] = static_cast<int>(i);
        if (hierarchical_) {
            const QVariant value = RecordValue(*key, records[i]);
            if (!value.isNull()) {
                // Keys match as 64-bit integers; with a duplicate key emplace keeps the first
                // node, so children hang under it.
                nodeOfKey.emplace(value.toLongLong(), static_cast<int>(i));
            }
        }
    }
    for (std::size_t i = 0; i < nodes_.size() && hierarchical_; ++i) {
        const QVariant value = RecordValue(*parent, nodes_[i].Record);
        const auto found = value.isNull() ? nodeOfKey.end() : nodeOfKey.find(value.toLongLong());
        // A row whose parent value is its own key stays a root.
        if (found != nodeOfKey.end() && found->second != static_cast<int>(i)) {
            nodes_[i].Parent = found->second;
        }
    }
    // A loop of parents has no way up to a root; its first row becomes one.
    std::vector<char> reachable(nodes_.size(), 0);
    // Walks up until a root or a node known to reach one, then marks the path so later walks stop
    // early; if the walk returns to a node on the path, the last node added loses its parent.
    // Example: 0 under 1, 1 under 2, 2 under 0: from 0 the path is 0, 1, 2, so 2 becomes a root
    // with 1 below it and 0 below 1.
    const auto reaches = [&](int node) {
        std::vector<int> path;
        while (node >= 0 && !reachable[node]) {
            path.push_back(node);
            node = nodes_[node].Parent;
            if (std::find(path.begin(), path.end(), node) != path.end()) {
                nodes_[path.back()].Parent = -1;
                node = -1;
            }
        }
        for (int visited : path) {
            reachable[visited] = 1;
        }
    };
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        reaches(static_cast<int>(i));
    }
    // Nodes are filed in sorted order, so sibling lists keep the sort and Row is the node's place
    // in its list, which index() and parent() rely on.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        std::vector<int>& siblings =
            nodes_[i].Parent < 0 ? roots_ : nodes_[nodes_[i].Parent].Children;
        nodes_[i].Row = static_cast<int>(siblings.size());
        siblings.push_back(static_cast<int>(i));
    }
    for (int root : roots_) {
        AssignLevels(root, 0);
    }
}

void TTreeListModel::AssignLevels(int node, int level) {
    nodes_[node].Level = level;
    for (int child : nodes_[node].Children) {
        AssignLevels(child, level + 1);
    }
}

const std::vector<int>& TTreeListModel::ChildrenOf(const QModelIndex& parent) const {
    // A valid index's internal id is a node number, so it leads straight to that node's children.
    return parent.isValid() ? nodes_[parent.internalId()].Children : roots_;
}

QModelIndex TTreeListModel::index(int row, int column, const QModelIndex& parent) const {
    const std::vector<int>& children = ChildrenOf(parent);
    if (row < 0 || row >= static_cast<int>(children.size()) || column < 0 ||
        column >= columnCount()) {
        return {};
    }
    return createIndex(row, column, static_cast<quintptr>(children[row]));
}

QModelIndex TTreeListModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    const int parent = nodes_[child.internalId()].Parent;
    return parent < 0 ? QModelIndex()
                      : createIndex(nodes_[parent].Row, 0, static_cast<quintptr>(parent));
}

int TTreeListModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as Qt views expect.
    return parent.column() > 0 ? 0 : static_cast<int>(ChildrenOf(parent).size());
}

bool TTreeListModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

TGridRow TTreeListModel::RowInfo(const QModelIndex& index) const {
    TGridRow row;
    if (index.isValid()) {
        const TNode& node = nodes_[index.internalId()];
        row.Record = node.Record;
        row.Level = node.Level;
    }
    return row;
}

QModelIndex TTreeListModel::IndexOfRecord(quint32 record, int column) const {
    if (record >= nodeOfRecord_.size() || nodeOfRecord_[record] < 0) {
        return {};
    }
    const int node = nodeOfRecord_[record];
    return createIndex(nodes_[node].Row, column, static_cast<quintptr>(node));
}

std::optional<quint32> TTreeListModel::ParentRecord(quint32 record) const {
    if (record >= nodeOfRecord_.size() || nodeOfRecord_[record] < 0) {
        return std::nullopt;
    }
    const int parent = nodes_[nodeOfRecord_[record]].Parent;
    return parent < 0 ? std::nullopt : std::optional(nodes_[parent].Record);
}

bool TTreeListModel::IsDescendant(quint32 record, quint32 ancestor) const {
    // A record counts as its own descendant; loops were cut in LinkNodes, so the walk ends.
    for (std::optional<quint32> up = record; up; up = ParentRecord(*up)) {
        if (*up == ancestor) {
            return true;
        }
    }
    return false;
}

Qt::ItemFlags TTreeListModel::flags(const QModelIndex& index) const {
    // Drops are accepted anywhere, the empty area included; drags only on nodes of a nested tree.
    const Qt::ItemFlags base = TDataModelBase::flags(index) | Qt::ItemIsDropEnabled;
    return hierarchical_ && index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

QStringList TTreeListModel::mimeTypes() const {
    return {NodesMimeType};
}

QMimeData* TTreeListModel::mimeData(const QModelIndexList& indexes) const {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    std::vector<quint32> records;
    // A selected row gives one index per column, so each record is written once.
    for (const QModelIndex& index : indexes) {
        const quint32 record = RowInfo(index).Record;
        if (std::find(records.begin(), records.end(), record) == records.end()) {
            records.push_back(record);
            stream << record;
        }
    }
    auto* mime = new QMimeData;
    mime->setData(NodesMimeType, bytes);
    return mime;
}

bool TTreeListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                  const QModelIndex& parent) {
    if (data == nullptr || !data->hasFormat(NodesMimeType) || !OnDropRecords) {
        return false;
    }
    QDataStream stream(data->data(NodesMimeType));
    std::vector<quint32> records;
    while (!stream.atEnd()) {
        quint32 record = 0;
        stream >> record;
        records.push_back(record);
    }
    OnDropRecords(records, parent.isValid() ? std::optional(RowInfo(parent).Record) : std::nullopt);
    // The rows move by their new parent values; the view must not remove them.
    return false;
}

Qt::DropActions TTreeListModel::supportedDropActions() const {
    return Qt::MoveAction;
}
