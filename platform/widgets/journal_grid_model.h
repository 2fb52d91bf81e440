// The model of the journal grid: the data set's rows, sorted by the grid's
// own sort columns in load-all mode (in the set's order otherwise), grouped
// by the grouping columns into nested group rows, each group closed by a
// group-footer row when group footers are shown.
#pragma once

#include "platform/widgets/data_model_base.h"

#include <memory>
#include <unordered_map>

class TJournalGridModel : public TDataModelBase {
    Q_OBJECT
public:
    explicit TJournalGridModel(QObject* owner = nullptr);
    ~TJournalGridModel() override;

    // The settings below take effect at the next Rebuild.
    // Load-all mode sorts in the grid; on demand the data set's order stands.
    bool LoadAll() const { return loadAll_; }
    void SetLoadAll(bool loadAll);
    // Columns grouped by, outermost first.
    const std::vector<int>& GroupColumns() const { return groupColumns_; }
    void SetGroupColumns(const std::vector<int>& columns);
    // Columns sorted by, most significant first (their direction is the
    // column's Sort).
    const std::vector<int>& SortColumns() const { return sortColumns_; }
    void SetSortColumns(const std::vector<int>& columns);
    bool ShowGroupFooters() const { return showGroupFooters_; }
    void SetShowGroupFooters(bool show);

    void Rebuild() override;
    // Recomputes the totals after their kinds or formats changed.
    void SummariesChanged();

    TGridRow RowInfo(const QModelIndex& index) const override;
    QModelIndex IndexOfRecord(quint32 record, int column = 0) const override;
    bool IsDataRow(const QModelIndex& index) const override;
    bool IsGroupRow(const QModelIndex& index) const;
    bool IsGroupFooterRow(const QModelIndex& index) const;
    // "value (строк: N)" of a group row.
    QString GroupText(const QModelIndex& index) const;
    // The total of a column in a group's footer row.
    std::optional<double> GroupFooterValue(const QModelIndex& footerRow, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct TGroupNode;

    TGroupNode* NodeOf(const QModelIndex& index) const;  // the parent node of an item
    TGroupNode* GroupAt(const QModelIndex& index) const; // the node a group row stands for
    int ItemCount(const TGroupNode& node) const;
    void OrderRecords();
    std::optional<quint32> PositionOf(quint32 record) const;
    void BuildGroups(TGroupNode& node, const std::vector<std::vector<quint32>>& ranks);

    bool loadAll_ = true;
    bool showGroupFooters_ = false;
    std::vector<int> groupColumns_;
    std::vector<int> sortColumns_;
    std::vector<quint32> order_;
    mutable std::vector<quint32> positionOf_; // by physical row, built on first need
    std::unique_ptr<TGroupNode> root_;
    mutable std::unordered_map<const TGroupNode*, std::vector<std::optional<double>>> groupTotals_;
};
