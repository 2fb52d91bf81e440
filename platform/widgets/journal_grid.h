// The flat journal grid: data-set rows with bands (one of them may be fixed
// on the left), a group panel that groups the rows by the columns dropped on
// it (several levels, group rows "value (строк: N)"), group footers, and the
// two load modes: load-all sorts and groups in the grid, on demand a header
// click is only reported to the owner, which sorts the data set.
//
//   TJournalGrid grid;
//   grid.SetDataSource(&dsRegister);
//   grid.BuildColumns();                 // a column per visible field
//   grid.SetShowGroupPanel(true);
//   grid.GroupByColumn(grid.ColumnByField("CurrencyName"));
//   grid.FullExpand();
#pragma once

#include "platform/widgets/data_grid_base.h"

class TGroupPanel;
class TJournalGridModel;

class TJournalGrid : public TDataGridBase {
    Q_OBJECT
public:
    explicit TJournalGrid(QWidget* owner = nullptr);

    // Grouping is cleared with the old columns.
    void BuildColumns() override;

    bool LoadAll() const;
    void SetLoadAll(bool loadAll);

    // Bands. Band 0 exists from the start and has no caption.
    int BandCount() const { return static_cast<int>(bands_.size()); }
    TGridBand& Band(int band) { return bands_.at(band); }
    int AddBand(const TGridBand& band);
    bool ShowBands() const { return showBands_; }
    void SetShowBands(bool show);
    // Applies band changes (visibility, fixing) to the layout.
    void BandsChanged();

    // Grouping.
    std::vector<int> GroupColumns() const;
    void GroupByColumn(int column, int position = -1);
    void UngroupColumn(int column);
    void ClearGrouping();
    bool ShowGroupPanel() const;
    void SetShowGroupPanel(bool show);
    TGroupPanel* GroupPanel() const { return groupPanel_; }
    bool ShowGroupFooters() const;
    void SetShowGroupFooters(bool show);
    // The group total of a group footer row's column.
    std::optional<double> GroupFooterValue(const QModelIndex& footerRow, int column) const;
    // Called after the user grouped or ungrouped by a column.
    std::function<void()> OnGroupingChanged;

    std::optional<QString> FullRowText(const QModelIndex& index) const override;
    THitInfo HitTest(const QPoint& pos) const override;

protected:
    void ApplySort() override;
    bool NeedsTreeView() const override;
    void SaveExpansion() override;
    void RestoreExpansion() override;
    void ColumnsApplied() override;

private:
    TJournalGridModel* GridModel() const;
    void SetGrouping(const std::vector<int>& columns);
    void UpdateGroupPanel();
    QString GroupPath(const QModelIndex& group) const;
    void PlaceBandColumns();

    TGroupPanel* groupPanel_;
    std::vector<TGridBand> bands_;
    bool showBands_ = false;
    QStringList expanded_;
    std::vector<int> expandedGrouping_;
};
