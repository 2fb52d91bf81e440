/*
 * Builds the journal grid on TDataGridBase and a TJournalGridModel, adding column bands, row
 * grouping with its panel, and sorting that depends on the load mode. Band or column changes end
 * in PlaceBandColumns, which reorders and hides header sections, hands band spans to the header
 * and sets the fixed columns. Grouping goes through SetGrouping, which updates the model, rebuilds
 * the rows, hides the grouped columns and refreshes the panel buttons. Expanded groups are
 * remembered as value paths by SaveExpansion and reopened by RestoreExpansion across a model
 * change, but only while the grouping stays the same.
 */
#include "platform/widgets/journal_grid.h"

#include "platform/db/data_set.h"
#include "platform/widgets/grid_header.h"
#include "platform/widgets/group_panel.h"
#include "platform/widgets/journal_grid_model.h"

#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

TJournalGrid::TJournalGrid(QWidget* owner)
    : TDataGridBase(new TJournalGridModel, owner),
      groupPanel_(new TGroupPanel(this)), bands_{TGridBand{}} {
    setObjectName(QStringLiteral("grdRegister"));
    // Placed at the top of the base layout, and hidden until SetShowGroupPanel shows it.
    Layout()->insertWidget(0, groupPanel_);
    groupPanel_->hide();
    groupPanel_->OnColumnDropped = [this](const QString& field, int position) {
        // Fields that match no column are ignored; OnGroupingChanged fires only for drops that
        // grouped.
        const int column = ColumnByField(field);
        if (column >= 0) {
            GroupByColumn(column, position);
            if (OnGroupingChanged) {
                OnGroupingChanged();
            }
        }
    };
    groupPanel_->OnGroupClicked = [this](const QString& field) {
        const int column = ColumnByField(field);
        // Toggles between descending and ascending, and an unsorted column becomes descending.
        // Re-applying the same, non-empty grouping skips the collapse and re-reads the rows in the
        // new order.
        Column(column).Sort = Column(column).Sort == TSortDirection::Descending
                                  ? TSortDirection::Ascending
                                  : TSortDirection::Descending;
        SetGrouping(GroupColumns());
    };
}

TJournalGridModel* TJournalGrid::GridModel() const {
    return static_cast<TJournalGridModel*>(Model());
}

void TJournalGrid::BuildColumns() {
    // The grouping holds column indexes, so it is cleared before the columns are rebuilt and
    // renumbered.
    ClearGrouping();
    TDataGridBase::BuildColumns();
}

bool TJournalGrid::LoadAll() const {
    return GridModel()->LoadAll();
}

// On demand the rows come in the data set's order, so the grid's own sort
// marks are dropped with the switch.
void TJournalGrid::SetLoadAll(bool loadAll) {
    if (loadAll == LoadAll()) {
        return;
    }
    GridModel()->SetLoadAll(loadAll);
    // The model is switched first, so ApplySort reads the new mode.
    ApplySort();
}

void TJournalGrid::ApplySort() {
    // On demand no sort columns are given to the model.
    GridModel()->SetSortColumns(LoadAll() ? SortedColumns() : std::vector<int>());
    RebuildKeepingFocus();
}

// Bands

int TJournalGrid::AddBand(const TGridBand& band) {
    bands_.push_back(band);
    BandsChanged();
    // The index of the band just added.
    return BandCount() - 1;
}

void TJournalGrid::SetShowBands(bool show) {
    showBands_ = show;
    BandsChanged();
}

void TJournalGrid::BandsChanged() {
    ApplyColumns();
}

// Columns of a band sit side by side: the left-fixed bands first, then the
// others in band order, each keeping the order its columns had.
void TJournalGrid::PlaceBandColumns() {
    // Two passes put the left-fixed bands first. For example, bands A, B (fixed) and C are placed
    // B, A, C.
    std::vector<int> bandOrder;
    for (int band = 0; band < BandCount(); ++band) {
        if (bands_[band].FixedLeft) {
            bandOrder.push_back(band);
        }
    }
    for (int band = 0; band < BandCount(); ++band) {
        if (!bands_[band].FixedLeft) {
            bandOrder.push_back(band);
        }
    }
    QHeaderView* header = Header();
    // A snapshot of the visual order taken before any move, so each band keeps its columns'
    // previous order while MoveColumn shifts sections.
    std::vector<int> byVisual;
    for (int visual = 0; visual < header->count(); ++visual) {
        byVisual.push_back(header->logicalIndex(visual));
    }
    int position = 0;
    std::vector<TGridHeader::TBandSpan> spans;
    std::vector<int> fixed;
    for (int band : bandOrder) {
        const int first = position;
        for (int column : byVisual) {
            // An out-of-range Band is clamped: with 3 bands, Band 5 goes to band 2 and -1 goes to
            // band 0.
            const int columnBand = std::clamp(Column(column).Band, 0, BandCount() - 1);
            if (columnBand == band) {
                MoveColumn(column, position++);
                header->setSectionHidden(column, !Column(column).Visible || !bands_[band].Visible);
                if (bands_[band].FixedLeft) {
                    fixed.push_back(column);
                }
            }
        }
        // Only visible bands with at least one column get a caption span, covering visual
        // positions first to position - 1.
        if (position > first && bands_[band].Visible) {
            spans.push_back({bands_[band].Caption, first, position - 1});
        }
    }
    Header()->SetBands(showBands_ ? spans : std::vector<TGridHeader::TBandSpan>());
    SetFixedColumns(fixed);
}

void TJournalGrid::ColumnsApplied() {
    PlaceBandColumns();
    UpdateGroupPanel();
}

// Grouping

std::vector<int> TJournalGrid::GroupColumns() const {
    return GridModel()->GroupColumns();
}

void TJournalGrid::GroupByColumn(int column, int position) {
    if (column < 0 || column >= ColumnCount()) {
        return;
    }
    // The column is removed before it is inserted, so a regrouped column moves rather than
    // repeats. For example, [3, 5] with column 5 at position 0 gives [5, 3]. A negative or
    // too-large position appends.
    std::vector<int> groups = GroupColumns();
    groups.erase(std::remove(groups.begin(), groups.end(), column), groups.end());
    position = position < 0 ? static_cast<int>(groups.size())
                            : std::min(position, static_cast<int>(groups.size()));
    groups.insert(groups.begin() + position, column);
    SetGrouping(groups);
}

void TJournalGrid::UngroupColumn(int column) {
    std::vector<int> groups = GroupColumns();
    groups.erase(std::remove(groups.begin(), groups.end(), column), groups.end());
    SetGrouping(groups);
}

void TJournalGrid::ClearGrouping() {
    SetGrouping({});
}

void TJournalGrid::SetGrouping(const std::vector<int>& columns) {
    // Clearing an empty grouping does nothing. Re-applying a non-empty one still re-reads the
    // rows.
    if (columns == GroupColumns() && columns.empty()) {
        return;
    }
    // A grouping column leaves the view while it groups, as in the classic grid.
    for (int column : GroupColumns()) {
        // The old grouping's columns are shown again, as far as they are visible, before the new
        // grouping hides its own.
        if (column < ColumnCount()) {
            Header()->setSectionHidden(column, !Column(column).Visible);
        }
    }
    // A new grouping starts collapsed; the open groups of the old one are
    // closed first, as their paths name the old grouping's columns.
    if (columns != GroupColumns()) {
        FullCollapse();
    }
    GridModel()->SetGroupColumns(columns);
    RebuildKeepingFocus();
    if (QTreeView* tree = TreeView()) {
        // The expand marks appear only while rows are grouped.
        tree->setRootIsDecorated(!columns.empty());
    }
    for (int column : columns) {
        Header()->setSectionHidden(column, true);
    }
    UpdateGroupPanel();
}

void TJournalGrid::UpdateGroupPanel() {
    QStringList captions;
    QStringList fields;
    for (int column : GroupColumns()) {
        captions << Column(column).Caption;
        fields << Column(column).FieldName;
    }
    groupPanel_->SetGroups(captions, fields);
}

bool TJournalGrid::ShowGroupPanel() const {
    // Reports the panel's own setting even while the grid itself is hidden.
    return groupPanel_->isVisibleTo(this);
}

void TJournalGrid::SetShowGroupPanel(bool show) {
    groupPanel_->setVisible(show);
}

bool TJournalGrid::ShowGroupFooters() const {
    return GridModel()->ShowGroupFooters();
}

void TJournalGrid::SetShowGroupFooters(bool show) {
    // Footer rows change the group rows' children, so the open groups are saved and reopened
    // around the switch.
    SaveExpansion();
    GridModel()->SetShowGroupFooters(show);
    RestoreExpansion();
}

std::optional<double> TJournalGrid::GroupFooterValue(const QModelIndex& footerRow,
                                                     int column) const {
    return GridModel()->GroupFooterValue(footerRow, column);
}

std::optional<QString> TJournalGrid::FullRowText(const QModelIndex& index) const {
    if (!GridModel()->IsGroupRow(index)) {
        return std::nullopt;
    }
    // Only group rows get full-row text, and the tree view paints those as one strip.
    return GridModel()->GroupText(index);
}

// The expanded groups are remembered by their values, so a re-read of the
// rows (a posted edit, a new sort) keeps them open; a new grouping starts
// collapsed.
QString TJournalGrid::GroupPath(const QModelIndex& group) const {
    QString path;
    for (QModelIndex index = group; index.isValid(); index = index.parent()) {
        const TGridRow row = RowInfo(index);
        // A row's level picks its grouping column.
        const int column = GroupColumns()[row.Level];
        // Built from the innermost group outwards. Prepending puts the outermost value first, and
        // each value is followed by a 0x1f separator, so groups "A" then "B" give "A␟B␟".
        path.prepend(Model()->CellText(row.Record, column) + QChar(0x1f));
    }
    return path;
}

bool TJournalGrid::NeedsTreeView() const {
    return !GroupColumns().empty() || TDataGridBase::NeedsTreeView();
}

void TJournalGrid::SaveExpansion() {
    expanded_.clear();
    expandedGrouping_ = GroupColumns();
    const QTreeView* tree = TreeView();
    if (tree == nullptr) {
        return;
    }
    std::function<void(const QModelIndex&)> save = [&](const QModelIndex& parent) {
        for (int row = 0; row < Model()->rowCount(parent); ++row) {
            const QModelIndex index = Model()->index(row, 0, parent);
            if (!GridModel()->IsGroupRow(index)) {
                // At the first non-group row the rest of that level is skipped.
                return;
            }
            if (tree->isExpanded(index)) {
                expanded_ << GroupPath(index);
                // Only open groups are descended, so a collapsed group's open children are not
                // saved.
                save(index);
            }
        }
    };
    save(QModelIndex());
}

void TJournalGrid::RestoreExpansion() {
    QTreeView* tree = TreeView();
    // Paths are only meaningful for the grouping they were saved under.
    if (tree == nullptr || expanded_.isEmpty() || expandedGrouping_ != GroupColumns()) {
        return;
    }
    const QSet<QString> paths(expanded_.begin(), expanded_.end());
    std::function<void(const QModelIndex&)> restore = [&](const QModelIndex& parent) {
        for (int row = 0; row < Model()->rowCount(parent); ++row) {
            const QModelIndex index = Model()->index(row, 0, parent);
            if (GridModel()->IsGroupRow(index) && paths.contains(GroupPath(index))) {
                tree->expand(index);
                restore(index);
            }
        }
    };
    restore(QModelIndex());
}

THitInfo TJournalGrid::HitTest(const QPoint& pos) const {
    // The group panel is hit-tested first, since it sits inside the grid's own area; everywhere
    // else the base hit test decides.
    if (groupPanel_->isVisible() && groupPanel_->geometry().contains(pos)) {
        THitInfo hit;
        hit.Area = THitArea::GroupPanel;
        return hit;
    }
    return TDataGridBase::HitTest(pos);
}
