/*
 * Turns the data set's visible rows into a tree model. OrderRecords sorts the record numbers into
 * order_, and BuildGroups cuts order_ into nested runs of equal group rank, each node covering a
 * half-open range of positions in order_. Every index carries the node it lies in as its internal
 * pointer, and its row picks a child group, a data row of a leaf's range, or the closing footer
 * row. Rebuild applies the settings; group totals are computed lazily per node and dropped on
 * Rebuild or SummariesChanged.
 */
#include "platform/widgets/journal_grid_model.h"

#include "platform/db/data_set.h"
#include "platform/widgets/record_values.h"
#include "platform/widgets/summary.h"

#include <algorithm>

// Covers the positions Begin up to End (exclusive) of order_. The children split that range into
// consecutive runs, and only leaf nodes hold data rows. Row is the node's place among its parent's
// children, which parent() needs to rebuild the group row's index.
struct TJournalGridModel::TGroupNode {
    int Level = -1; // -1 for the root
    quint32 Begin = 0;
    quint32 End = 0;
    TGroupNode* Parent = nullptr;
    int Row = 0;
    std::vector<std::unique_ptr<TGroupNode>> Children;
};

// The root starts empty, so index and rowCount answer with no rows before the first Rebuild.
TJournalGridModel::TJournalGridModel(QObject* owner)
    : TDataModelBase(owner), root_(std::make_unique<TGroupNode>()) {}

TJournalGridModel::~TJournalGridModel() = default;

void TJournalGridModel::SetLoadAll(bool loadAll) {
    loadAll_ = loadAll;
}

void TJournalGridModel::SetGroupColumns(const std::vector<int>& columns) {
    groupColumns_ = columns;
}

void TJournalGridModel::SetSortColumns(const std::vector<int>& columns) {
    sortColumns_ = columns;
}

// Takes effect at once, unlike the other settings: a footer changes the item count of every group
// node without touching the tree, so a model reset is enough.
void TJournalGridModel::SetShowGroupFooters(bool show) {
    if (showGroupFooters_ != show) {
        beginResetModel();
        showGroupFooters_ = show;
        endResetModel();
    }
}

// The cached totals are dropped first so the next GroupFooterValue call recomputes them with the
// new kinds.
void TJournalGridModel::SummariesChanged() {
    groupTotals_.clear();
    ColumnsChanged();
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

// ResolveFields runs before OrderRecords because the sorting reads ColumnField. The totals are
// keyed by node pointers of the old tree, which OrderRecords frees, so they are cleared rather
// than left to match new nodes at reused addresses. All of it sits inside the reset so no view
// keeps indices pointing into freed nodes.
void TJournalGridModel::Rebuild() {
    beginResetModel();
    ResolveFields();
    groupTotals_.clear();
    OrderRecords();
    endResetModel();
}

// Sort keys are applied from the least significant to the most with a stable
// sort: first the grid's sort columns (load-all mode only), then the grouping
// columns, innermost first.
void TJournalGridModel::OrderRecords() {
    TDataSet* set = DataSet();
    // With no set, or an inactive one, order_ is empty and the tree is just the empty root.
    order_ = set != nullptr && set->Active() ? set->VisibleRows() : std::vector<quint32>();
    // A column with no resolved field is skipped and adds no sort key.
    const auto sortBy = [this](int column, bool descending) {
        if (const TField* field = ColumnField(column)) {
            StableSortByRanks(order_, RankRecords(*field, order_), descending);
        }
    };
    if (loadAll_) {
        for (auto it = sortColumns_.rbegin(); it != sortColumns_.rend(); ++it) {
            // A sort column that is also grouped is skipped: the grouping pass below orders by the
            // same key anyway. For example, sort columns {3, 5} with grouping {5} sort here only
            // by 3, and the grouping then puts 5 first.
            if (std::find(groupColumns_.begin(), groupColumns_.end(), *it) == groupColumns_.end()) {
                sortBy(*it, Columns()[*it].Sort == TSortDirection::Descending);
            }
        }
    }
    std::vector<std::vector<quint32>> groupRanks;
    for (int column : groupColumns_) {
        const TField* field = ColumnField(column);
        // Ranks are indexed by record number, not position, so they stay valid while order_ is
        // permuted below. A column with no field gets an empty vector, which BuildGroups treats as
        // one group over the whole parent range.
        groupRanks.push_back(field ? RankRecords(*field, order_).Rank : std::vector<quint32>());
    }
    // Innermost level first, so the outermost grouping ends up most significant; the
    // post-decrement test also handles zero grouping columns.
    for (std::size_t level = groupColumns_.size(); level-- > 0;) {
        if (!groupRanks[level].empty()) {
            TRecordRanks ranks{groupRanks[level], 0};
            // Count is the highest rank plus one, e.g. ranks {0, 2, 1} give 3; with no records
            // there is no maximum, so 0.
            ranks.Count =
                order_.empty() ? 0 : *std::max_element(ranks.Rank.begin(), ranks.Rank.end()) + 1;
            StableSortByRanks(order_, ranks,
                              Columns()[groupColumns_[level]].Sort == TSortDirection::Descending);
        }
    }
    // positionOf_ maps records to positions in the old order, so it is emptied here and refilled
    // by PositionOf on first need.
    positionOf_.clear();
    root_ = std::make_unique<TGroupNode>();
    root_->End = static_cast<quint32>(order_.size());
    BuildGroups(*root_, groupRanks);
}

// Within the parent's range, a new child starts wherever the rank differs from the current child's
// first record; the sort puts equal ranks next to each other. For example, ranks A A B B B over
// positions 0 to 4 give children covering 0 to 2 and 2 to 5, with Row 0 and 1. Parent pointers
// stay valid when Children grows because only the unique_ptrs move.
void TJournalGridModel::BuildGroups(TGroupNode& node,
                                    const std::vector<std::vector<quint32>>& ranks) {
    const int level = node.Level + 1;
    // Past the innermost grouping level no children are made, so this node becomes a leaf that
    // holds data rows.
    if (level >= static_cast<int>(ranks.size())) {
        return;
    }
    const std::vector<quint32>& rank = ranks[level];
    quint32 begin = node.Begin;
    while (begin < node.End) {
        quint32 end = begin + 1;
        while (end < node.End && (rank.empty() || rank[order_[end]] == rank[order_[begin]])) {
            ++end;
        }
        auto group = std::make_unique<TGroupNode>();
        group->Level = level;
        group->Begin = begin;
        group->End = end;
        group->Parent = &node;
        group->Row = static_cast<int>(node.Children.size());
        BuildGroups(*group, ranks);
        node.Children.push_back(std::move(group));
        begin = end;
    }
}

// The node an item lies in, i.e. the group whose rows include it.
TJournalGridModel::TGroupNode* TJournalGridModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TGroupNode*>(index.internalPointer()) : nullptr;
}

// An invalid index stands for the root. For a data row or a footer row the row is past the
// children, so the result is nullptr and such rows have no rows of their own.
TJournalGridModel::TGroupNode* TJournalGridModel::GroupAt(const QModelIndex& index) const {
    if (!index.isValid()) {
        return root_.get();
    }
    TGroupNode* parent = NodeOf(index);
    return index.row() < static_cast<int>(parent->Children.size())
               ? parent->Children[index.row()].get()
               : nullptr;
}

// Group rows come first in a node, one per child, and the footer row follows them.
bool TJournalGridModel::IsGroupRow(const QModelIndex& index) const {
    return index.isValid() && index.row() < static_cast<int>(NodeOf(index)->Children.size());
}

// In a leaf covering positions 4 to 7, rows 0 to 2 are data rows and row 3 is the footer when
// footers are shown.
bool TJournalGridModel::IsDataRow(const QModelIndex& index) const {
    if (!index.isValid()) {
        return false;
    }
    const TGroupNode* node = NodeOf(index);
    return node->Children.empty() && index.row() < static_cast<int>(node->End - node->Begin);
}

bool TJournalGridModel::IsGroupFooterRow(const QModelIndex& index) const {
    return index.isValid() && !IsGroupRow(index) && !IsDataRow(index);
}

// The root never gets a footer row: its Level is -1. A group with 3 children and footers shown has
// 4 rows.
int TJournalGridModel::ItemCount(const TGroupNode& node) const {
    const int items = node.Children.empty() ? static_cast<int>(node.End - node.Begin)
                                            : static_cast<int>(node.Children.size());
    return items + (showGroupFooters_ && node.Level >= 0 ? 1 : 0);
}

// The index stores the node of the parent item; the range check keeps any index made here inside
// ItemCount.
QModelIndex TJournalGridModel::index(int row, int column, const QModelIndex& parent) const {
    const TGroupNode* node = GroupAt(parent);
    if (node == nullptr || row < 0 || row >= ItemCount(*node) || column < 0 ||
        column >= columnCount()) {
        return {};
    }
    return createIndex(row, column, const_cast<TGroupNode*>(node));
}

// The child's node is itself a group row of its own parent node, found at position Row; top-level
// items, whose node is the root, have no parent.
QModelIndex TJournalGridModel::parent(const QModelIndex& child) const {
    const TGroupNode* node = NodeOf(child);
    if (node == nullptr || node->Parent == nullptr) {
        return {};
    }
    return createIndex(node->Row, 0, node->Parent);
}

int TJournalGridModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as Qt's tree views expect.
    if (parent.column() > 0) {
        return 0;
    }
    const TGroupNode* node = GroupAt(parent);
    return node ? ItemCount(*node) : 0;
}

// Asked once per row when the view lays out: only group rows have children.
bool TJournalGridModel::hasChildren(const QModelIndex& parent) const {
    return parent.isValid() ? parent.column() == 0 && IsGroupRow(parent) : !order_.empty();
}

TGridRow TJournalGridModel::RowInfo(const QModelIndex& index) const {
    TGridRow row;
    const TGroupNode* node = NodeOf(index);
    if (node == nullptr) {
        return row;
    }
    // Depth counted from the top: items in the root get 0, items inside a first-level group get 1.
    row.Level = node->Level + 1;
    if (IsGroupRow(index)) {
        row.IsGroup = true;
        row.Level = node->Level + 1;
        // A group row reports the first record of its group, from which the grouping value can be
        // read; footer rows leave Record at its default.
        row.Record = order_[node->Children[index.row()]->Begin];
    } else if (IsDataRow(index)) {
        row.Record = order_[node->Begin + index.row()];
    } else {
        row.IsGroupFooter = true;
    }
    return row;
}

// Rows mostly stand in the order they were stored, so that guess is tried
// before the map from rows to positions, which is built on first need.
std::optional<quint32> TJournalGridModel::PositionOf(quint32 record) const {
    if (record < order_.size() && order_[record] == record) {
        return record;
    }
    if (positionOf_.empty() && !order_.empty()) {
        // The map is indexed by record number up to the highest one in order_. Records not in
        // order_ keep position 0, so the check below rejects them: with order_ {2, 0}, record 1
        // maps to 0, but order_[0] is 2, so nullopt.
        positionOf_.assign(*std::max_element(order_.begin(), order_.end()) + 1, 0);
        for (std::size_t i = 0; i < order_.size(); ++i) {
            positionOf_[order_[i]] = static_cast<quint32>(i);
        }
    }
    if (record >= positionOf_.size() || order_[positionOf_[record]] != record) {
        return std::nullopt;
    }
    return positionOf_[record];
}

QModelIndex TJournalGridModel::IndexOfRecord(quint32 record, int column) const {
    const std::optional<quint32> found = PositionOf(record);
    if (!found) {
        return {};
    }
    const quint32 position = *found;
    const TGroupNode* node = root_.get();
    // The children cover the parent's range without gaps from its Begin, so the child before the
    // first one beginning past the position always exists and holds it. With child Begins 0, 2 and
    // 5, position 3 lands in the child at 2.
    while (!node->Children.empty()) {
        const auto next =
            std::upper_bound(node->Children.begin(), node->Children.end(), position,
                             [](quint32 value, const std::unique_ptr<TGroupNode>& group) {
                                 return value < group->Begin;
                             });
        node = std::prev(next)->get();
    }
    // The row is the record's offset within the leaf's range.
    return createIndex(static_cast<int>(position - node->Begin), column,
                       const_cast<TGroupNode*>(node));
}

QString TJournalGridModel::GroupText(const QModelIndex& index) const {
    const TGroupNode* group = GroupAt(index);
    // An invalid index would give the root, whose Level of -1 has no grouping column. The count is
    // End minus Begin, the records of the group including those of nested groups.
    if (group == nullptr || !index.isValid()) {
        return {};
    }
    return QStringLiteral("%1 (строк: %2)")
        .arg(CellText(order_[group->Begin], groupColumns_[group->Level]))
        .arg(group->End - group->Begin);
}

std::optional<double> TJournalGridModel::GroupFooterValue(const QModelIndex& footerRow,
                                                          int column) const {
    // The footer row's node is the group it closes, so its range is the set being totalled.
    const TGroupNode* group = NodeOf(footerRow);
    if (group == nullptr || !IsGroupFooterRow(footerRow)) {
        return std::nullopt;
    }
    std::vector<std::optional<double>>& totals = groupTotals_[group];
    // An empty vector means not yet computed; the first request fills every column at once over
    // the group's slice of order_.
    if (totals.empty()) {
        totals.resize(columnCount());
        for (int i = 0; i < columnCount(); ++i) {
            const TGridSummary& summary = Columns()[i].GroupFooter;
            totals[i] = ComputeSummary(summary.Kind, SummaryField(i, summary),
                                       order_.data() + group->Begin, order_.data() + group->End);
        }
    }
    return totals[column];
}

QVariant TJournalGridModel::data(const QModelIndex& index, int role) const {
    // Group rows show their text in column 0 only; footer rows show the summary text with the
    // column's alignment; the rest goes to the base model.
    if (IsGroupRow(index)) {
        return role == Qt::DisplayRole && index.column() == 0 ? GroupText(index) : QVariant();
    }
    if (IsGroupFooterRow(index)) {
        if (role == Qt::DisplayRole) {
            return SummaryText(Columns()[index.column()].GroupFooter,
                               GroupFooterValue(index, index.column()));
        }
        return role == Qt::TextAlignmentRole
                   ? QVariant::fromValue(Columns()[index.column()].Alignment | Qt::AlignVCenter)
                   : QVariant();
    }
    return TDataModelBase::data(index, role);
}
