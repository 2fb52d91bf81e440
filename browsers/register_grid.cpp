/*
 * Helpers the journal windows run on their grid control. They cover building and syncing columns
 * against the data set's fields, the load mode, footer and group totals, fixed-left bands, check
 * marks kept by row key, a rectangular cell block with its sum and clipboard text, text search,
 * the substring filter and the status bar. Journal-only features (grouping, bands, load-all) reach
 * the control through a cast to TJournalGrid and do nothing, or return a default, on other
 * controls. The caller owns the checked-id set and the TCellBlock, and passes them in or keeps
 * them alive.
 */
#include "browsers/register_grid.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/format/number_format.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/data_grid_base.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/record_values.h"
#include "platform/widgets/status_bar.h"
#include "sql/SQLGenerator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QStringList>

#include <algorithm>

namespace {

// The number format of every sum here: footers, group footers and the status bar's block sum.
const QString kTotalFormat = QStringLiteral(",0.00");
const QString kDelField = QStringLiteral("Del");
// Tag of hidden service columns such as Del. RemoveStaleColumns keeps them while their field
// exists, even though they are invisible, and SyncColumns moves them to the last place.
constexpr int kHiddenTag = -1;

// Null when the control is not a journal grid; every journal-only feature below tests this before
// touching grouping, bands or the load mode.
TJournalGrid* JournalGridOf(TDataGridBase& grid) {
    return qobject_cast<TJournalGrid*>(&grid);
}

const TJournalGrid* JournalGridOf(const TDataGridBase& grid) {
    return qobject_cast<const TJournalGrid*>(&grid);
}

// The column's field as the data set has it now: the controls resolve their
// fields only when they rebuild, and a reopened set may have new ones.
TField* FieldOf(const TDataGridBase& grid, int column) {
    const TDataSet* set = grid.DataSet();
    const QString& name = grid.Column(column).FieldName;
    return set && !name.isEmpty() ? set->FindField(name) : nullptr;
}

TGridSummary SumSummary(const QString& fieldName) {
    return {skSum, fieldName, kTotalFormat};
}

// Starts from the field's default column, then copies the field's visibility and tag, makes the
// column read-only and puts it in band 0, the unfixed band. Numeric fields get a footer sum.
TGridColumn ColumnForField(const TField& field, TColumnKind kind, int width) {
    TGridColumn column = DefaultColumnOf(field);
    column.Kind = kind;
    column.Visible = field.Visible();
    column.Tag = field.Tag();
    column.Width = width;
    column.Editable = false;
    column.Band = 0;
    if (IsNumericField(field)) {
        column.Footer = SumSummary(field.FieldName());
    }
    return column;
}

// A column counts as having a group total once it names a field or has a kind other than skNone,
// so GiveGroupTotals leaves a user's choice alone.
bool HasGroupTotal(const TGridColumn& column) {
    return !column.GroupFooter.FieldName.isEmpty() || column.GroupFooter.Kind != skNone;
}

// Check marks and the cell block are painted in both the main view and the fixed-column view, so
// both viewports are refreshed.
void Repaint(const TDataGridBase& grid) {
    grid.View()->viewport()->update();
    if (QAbstractItemView* fixed = grid.FixedView()) {
        fixed->viewport()->update();
    }
}

// The column's index among the visible ones, or -1 when it is hidden. For example, with visible
// {2, 5, 7}, column 5 gives 1.
int VisiblePosition(const std::vector<int>& visible, int column) {
    const auto at = std::find(visible.begin(), visible.end(), column);
    return at == visible.end() ? -1 : static_cast<int>(at - visible.begin());
}

// Every row in display order, collapsed ones included.
std::vector<QModelIndex> AllRows(const TDataGridBase& grid) {
    std::vector<QModelIndex> rows;
    grid.WalkRows([&](const QModelIndex& index, const TGridRow&) { rows.push_back(index); });
    return rows;
}

// Group headers and group footers carry no record of their own.
bool IsDataRow(const TGridRow& row) {
    return !row.IsGroup && !row.IsGroupFooter;
}

void SetChecked(TResultIDs& checked, int key, bool on) {
    if (on) {
        checked.Add(key);
    } else {
        checked.Remove(key);
    }
}

// Walks depth-first through the node's children at column 0. Each child with a key is set to on;
// keyless children are skipped, but their own children are still visited.
void CheckDescendants(const TDataGridBase& grid, TResultIDs& checked, const QModelIndex& node,
                      bool on) {
    const QAbstractItemModel* model = node.model();
    for (int child = 0; child < model->rowCount(node); ++child) {
        const QModelIndex index = model->index(child, 0, node);
        const QVariant key = grid.KeyOf(grid.RowInfo(index));
        if (!key.isNull()) {
            SetChecked(checked, key.toInt(), on);
        }
        CheckDescendants(grid, checked, index, on);
    }
}

// The name as the filter parser reads it; names with other characters than
// letters, digits and "_*@.$" go in brackets. Empty when no form can hold it.
QString FilterFieldName(const QString& name) {
    // A name holding ']' cannot be bracketed, so it gives an empty result, and LikeCondition then
    // writes no condition for that field.
    if (name.contains(u']') || name.isEmpty()) {
        return {};
    }
    // For example, "Sum 1" (a space) and "1st" (a leading digit) come out as "[Sum 1]" and
    // "[1st]", while "a.b" stays as it is.
    const bool plain =
        !name.front().isDigit() && std::all_of(name.begin(), name.end(), [](QChar c) {
            return c.isLetterOrNumber() || c == u'_' || c == u'*' || c == u'@' || c == u'.' ||
                   c == u'$';
        });
    return plain ? name : u'[' + name + u']';
}

// A text literal of the filter syntax: quotes inside are doubled, so the
// text can never end the literal early.
QString FilterLiteral(const QString& text) {
    // For example, O'Brien becomes 'O''Brien'.
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// For example, field Name and text ab give Name like '*ab*'. The result is empty when the name has
// no filter form.
QString LikeCondition(const TField& field, const QString& text) {
    const QString name = FilterFieldName(field.FieldName());
    return name.isEmpty() ? QString()
                          : name + QStringLiteral(" like ") + FilterLiteral(u'*' + text + u'*');
}

} // namespace

// Memo fields do not count, so the substring filter never searches them.
bool IsStringField(const TField& field) {
    return field.DataType() == ftString || field.DataType() == ftWideString;
}

// ------------------------------------------------------------------ columns

void BuildGrid(TDataGridBase& grid) {
    // Rebuilds every column from the data set's visible fields inside one update. Grouping is
    // cleared first, so that no group refers to a removed column. Boolean fields become check
    // columns and memo fields memo columns, all 150 wide, and the rows end up fully collapsed.
    grid.BeginUpdate();
    if (TJournalGrid* journal = JournalGridOf(grid)) {
        journal->ClearGrouping();
    }
    grid.ClearColumns();
    if (const TDataSet* set = grid.DataSet()) {
        for (const TField* field : set->Fields()) {
            if (!field->Visible()) {
                continue;
            }
            const TColumnKind kind = field->DataType() == ftBoolean ? TColumnKind::Check
                                     : field->DataType() == ftMemo  ? TColumnKind::Memo
                                                                    : TColumnKind::Plain;
            grid.AddColumn(ColumnForField(*field, kind, 150));
        }
    }
    grid.EndUpdate();
    grid.FullCollapse();
}

namespace {

// Columns added here are 100 wide, and only booleans get a special kind; memo fields come in as
// plain columns.
void AddMissingColumns(TDataGridBase& grid, const TDataSet& set) {
    for (const TField* field : set.Fields()) {
        if (field->Visible() && grid.ColumnByField(field->FieldName()) < 0) {
            const TColumnKind kind =
                field->DataType() == ftBoolean ? TColumnKind::Check : TColumnKind::Plain;
            grid.AddColumn(ColumnForField(*field, kind, 100));
        }
    }
}

// Hidden service columns (tag -1) stay while their field exists; the others
// go with their field or its visibility.
void RemoveStaleColumns(TDataGridBase& grid) {
    // Goes from the last column down, because RemoveColumn shifts the indexes of the columns after
    // it.
    for (int column = grid.ColumnCount() - 1; column >= 0; --column) {
        TGridColumn& gridColumn = grid.Column(column);
        // Columns that name no field are never removed here.
        if (gridColumn.FieldName.isEmpty()) {
            continue;
        }
        const TField* field = FieldOf(grid, column);
        // A hidden service column is forced invisible again on each sync, whatever the user did
        // with it.
        if (gridColumn.Tag == kHiddenTag) {
            gridColumn.Visible = false;
        }
        if (field == nullptr || (!field->Visible() && gridColumn.Tag != kHiddenTag)) {
            grid.RemoveColumn(column);
        }
    }
}

// Gives every field column without a group total one: a sum for numeric fields, skNone for the
// others. Because the skNone entry still names the field, HasGroupTotal is true afterwards and
// later syncs leave it alone.
void GiveGroupTotals(TDataGridBase& grid) {
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        TGridColumn& gridColumn = grid.Column(column);
        const TField* field = FieldOf(grid, column);
        if (field == nullptr || HasGroupTotal(gridColumn)) {
            continue;
        }
        gridColumn.GroupFooter = IsNumericField(*field)
                                     ? SumSummary(field->FieldName())
                                     : TGridSummary{skNone, field->FieldName(), QString()};
    }
}

} // namespace

// Adds columns for new visible fields, then drops those whose field went away or became invisible,
// then, on journal grids only, fills in group totals. After the update each hidden service column
// is moved to the last position. Going from the end downwards means a moved column is not visited
// again.
void SyncColumns(TDataGridBase& grid) {
    const TDataSet* set = grid.DataSet();
    if (set == nullptr) {
        return;
    }
    grid.BeginUpdate();
    AddMissingColumns(grid, *set);
    RemoveStaleColumns(grid);
    if (JournalGridOf(grid)) {
        GiveGroupTotals(grid);
    }
    grid.EndUpdate();
    for (int column = grid.ColumnCount() - 1; column >= 0; --column) {
        if (grid.Column(column).Tag == kHiddenTag) {
            grid.MoveColumn(column, grid.ColumnCount() - 1);
        }
    }
}

// Adds the Del check column as a hidden service column while deleted rows are shown, and removes
// it otherwise. Nothing changes when the column is already in the state asked for.
void SyncDelColumn(TDataGridBase& grid, bool showDeleted) {
    const int existing = grid.ColumnByField(kDelField);
    if (showDeleted && existing < 0) {
        TGridColumn column;
        column.Name = QStringLiteral("col") + kDelField;
        column.FieldName = kDelField;
        column.Caption = kDelField;
        column.Kind = TColumnKind::Check;
        column.Width = 150;
        column.Visible = false;
        column.Tag = kHiddenTag;
        grid.AddColumn(column);
    } else if (!showDeleted && existing >= 0) {
        grid.RemoveColumn(existing);
    }
}

// With an empty key name the column is "id". An existing column is reused, not duplicated. The
// column is made visible, taken out of any fixed band and moved to the first place; the move
// happens after EndUpdate.
void ShowIdColumn(TDataGridBase& grid, const QString& keyFieldName) {
    const QString key = keyFieldName.isEmpty() ? QStringLiteral("id") : keyFieldName;
    grid.BeginUpdate();
    int column = grid.ColumnByField(key);
    if (column < 0) {
        TGridColumn idColumn;
        idColumn.Name = QStringLiteral("col") + key;
        idColumn.FieldName = key;
        idColumn.Caption = key;
        idColumn.Width = 100;
        column = grid.AddColumn(idColumn);
    }
    grid.Column(column).Visible = true;
    grid.Column(column).Band = 0;
    grid.EndUpdate();
    grid.MoveColumn(column, 0);
}

// ---------------------------------------------------------------- load mode

bool AllRowsLoaded(const TDataGridBase& grid) {
    // Controls other than the journal grid always hold all their rows.
    const TJournalGrid* journal = JournalGridOf(grid);
    return journal == nullptr || journal->LoadAll();
}

void SetLoadMode(TDataGridBase& grid, bool loadAll) {
    // The mode is switched only when it differs from the current one, and under a wait cursor.
    if (TJournalGrid* journal = JournalGridOf(grid); journal && journal->LoadAll() != loadAll) {
        TCursorGuard hourglass;
        journal->SetLoadAll(loadAll);
    }
}

// ------------------------------------------------------------ footer totals

std::optional<TFooterTarget> FooterTargetAt(const TDataGridBase& grid, const THitInfo& hit) {
    // A footer cell always gives a target. A group footer cell gives one only on a journal grid
    // and only when the column has a group total. Any other area, or a column out of range, gives
    // none.
    if (hit.Column < 0 || hit.Column >= grid.ColumnCount()) {
        return std::nullopt;
    }
    if (hit.Area == THitArea::Footer) {
        return TFooterTarget{hit.Column, false};
    }
    if (hit.Area == THitArea::GroupFooterCell && JournalGridOf(grid) &&
        HasGroupTotal(grid.Column(hit.Column))) {
        return TFooterTarget{hit.Column, true};
    }
    return std::nullopt;
}

// Sum, average, min and max are enabled only when the column's field is numeric; Checked is the
// current kind of the footer aimed at. A column out of range gives the default state.
TFooterMenuState FooterMenuState(const TDataGridBase& grid, const TFooterTarget& target) {
    TFooterMenuState state;
    if (target.Column < 0 || target.Column >= grid.ColumnCount()) {
        return state;
    }
    const TField* field = FieldOf(grid, target.Column);
    const bool numeric = field && IsNumericField(*field);
    for (TSummaryKind kind : {skSum, skAverage, skMin, skMax}) {
        state.Enabled[kind] = numeric;
    }
    const TGridColumn& column = grid.Column(target.Column);
    state.Checked = target.GroupFooter ? column.GroupFooter.Kind : column.Footer.Kind;
    return state;
}

// Switches the grid to load every row before changing the summary. The main footer always follows
// the column's field. A group footer keeps a field name it already has and takes the column's only
// when it has none. Summaries are recomputed at the end.
void SetFooterKind(TDataGridBase& grid, const TFooterTarget& target, TSummaryKind kind) {
    if (target.Column < 0 || target.Column >= grid.ColumnCount()) {
        return;
    }
    TCursorGuard hourglass;
    SetLoadMode(grid, true);
    TGridColumn& column = grid.Column(target.Column);
    TGridSummary& summary = target.GroupFooter ? column.GroupFooter : column.Footer;
    summary.Kind = kind;
    summary.Format = kTotalFormat;
    if (!target.GroupFooter || summary.FieldName.isEmpty()) {
        summary.FieldName = column.FieldName;
    }
    grid.RecomputeSummaries();
}

// ------------------------------------------------------------ fixed columns

namespace {

// Band 0 holds the unfixed columns. The first later band that is hidden or already fixed-left is
// reused and made visible and fixed. Only when none qualifies is a new fixed-left band added.
int FixedBandOf(TJournalGrid& grid) {
    for (int band = 1; band < grid.BandCount(); ++band) {
        TGridBand& candidate = grid.Band(band);
        if (!candidate.Visible || candidate.FixedLeft) {
            candidate.Visible = true;
            candidate.FixedLeft = true;
            return band;
        }
    }
    TGridBand fixed;
    fixed.FixedLeft = true;
    return grid.AddBand(fixed);
}

bool BandShowsColumn(const TJournalGrid& grid, int band) {
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        if (grid.Column(column).Band == band && grid.Column(column).Visible) {
            return true;
        }
    }
    return false;
}

} // namespace

// Toggles the column: a fixed column goes back to band 0, any other goes into the fixed band.
// Afterwards the fixed bands are shown or hidden to match. Returns false for non-journal grids and
// for columns out of range.
bool FixColumn(TDataGridBase& grid, int column) {
    TJournalGrid* journal = JournalGridOf(grid);
    if (journal == nullptr || column < 0 || column >= grid.ColumnCount()) {
        return false;
    }
    grid.BeginUpdate();
    grid.Column(column).Band = IsColumnFixed(grid, column) ? 0 : FixedBandOf(*journal);
    grid.EndUpdate();
    UpdateFixedBands(grid);
    return true;
}

// Any band other than 0 counts as fixed.
bool IsColumnFixed(const TDataGridBase& grid, int column) {
    return JournalGridOf(grid) && column >= 0 && column < grid.ColumnCount() &&
           grid.Column(column).Band != 0;
}

// Each fixed-left band ends up visible exactly when it holds a visible column.
void UpdateFixedBands(TDataGridBase& grid) {
    TJournalGrid* journal = JournalGridOf(grid);
    if (journal == nullptr) {
        return;
    }
    bool changed = false;
    for (int band = 1; band < journal->BandCount(); ++band) {
        TGridBand& fixed = journal->Band(band);
        if (fixed.FixedLeft && fixed.Visible != BandShowsColumn(*journal, band)) {
            fixed.Visible = !fixed.Visible;
            changed = true;
        }
    }
    // Laying the bands out again rebuilds the rows, which a mouse-up must
    // not do for nothing.
    if (changed) {
        journal->BandsChanged();
    }
}

// When no column sits in an existing fixed-left band, the first visible column is fixed. A grid
// with no visible columns is left as it is.
void FixFirstColumnIfNone(TDataGridBase& grid) {
    TJournalGrid* journal = JournalGridOf(grid);
    if (journal == nullptr) {
        return;
    }
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        const int band = grid.Column(column).Band;
        if (band > 0 && band < journal->BandCount() && journal->Band(band).FixedLeft) {
            return;
        }
    }
    const std::vector<int> visible = grid.VisibleColumns();
    if (!visible.empty()) {
        FixColumn(grid, visible.front());
    }
}

// -------------------------------------------------------------- check marks

// The control's rows keep their stored record in both load modes, so the
// key comes from the row's own record without moving the data set.
QVariant RowKey(const TDataGridBase& grid, const QModelIndex& node) {
    // An invalid index gives a null key.
    return node.isValid() ? grid.KeyOf(grid.RowInfo(node)) : QVariant();
}

// Rows without a key, such as group rows, get no check box.
TStateImage CheckImageOf(const TDataGridBase& grid, const TResultIDs& checked,
                         const TGridRow& row) {
    const QVariant key = grid.KeyOf(row);
    if (key.isNull()) {
        return TStateImage::None;
    }
    return checked.IndexOf(key.toInt()) >= 0 ? TStateImage::Checked : TStateImage::Unchecked;
}

// Flips the row's mark. Its descendants follow only on a tree list with all rows loaded. Returns
// false, changing nothing, when the row has no key.
bool ToggleRow(TDataGridBase& grid, TResultIDs& checked, const QModelIndex& node,
               bool withChildren) {
    const QVariant key = RowKey(grid, node);
    if (key.isNull()) {
        return false;
    }
    const bool on = checked.IndexOf(key.toInt()) < 0;
    SetChecked(checked, key.toInt(), on);
    if (withChildren && AllRowsLoaded(grid) && qobject_cast<TDBTreeList*>(&grid)) {
        // Tree children hang under the column-0 index of their parent, so the walk starts there,
        // whichever cell was clicked.
        CheckDescendants(grid, checked, node.siblingAtColumn(0), on);
    }
    Repaint(grid);
    return true;
}

// Marks every row between the clicked row and the previously focused one, both included, in
// display order. When there is no previous focus, or it is not among the rows, only the clicked
// row changes. For example, clicked at position 7 and previous focus at 4 gives step -1 over
// positions 7, 6, 5 and 4. With remove set the rows are unmarked instead.
void CheckRange(TDataGridBase& grid, TResultIDs& checked, const QModelIndex& clicked,
                const QModelIndex& previousFocus, bool remove) {
    const std::vector<QModelIndex> rows = AllRows(grid);
    const auto find = [&](const QModelIndex& index) {
        // Gives rows.size() when the row is not found, which the callers test.
        return std::find(rows.begin(), rows.end(), index.siblingAtColumn(0)) - rows.begin();
    };
    const auto from = find(clicked);
    if (from == static_cast<qsizetype>(rows.size())) {
        return;
    }
    auto to = previousFocus.isValid() ? find(previousFocus) : from;
    if (to == static_cast<qsizetype>(rows.size())) {
        to = from;
    }
    const int step = from <= to ? 1 : -1;
    for (auto at = from;; at += step) {
        const QVariant key = RowKey(grid, rows[at]);
        if (!key.isNull()) {
            SetChecked(checked, key.toInt(), !remove);
        }
        if (at == to) {
            break;
        }
    }
    Repaint(grid);
}

// Only adds ids and never removes one. Keyless rows and null key values are skipped in both modes.
void SelectAllRows(TDataGridBase& grid, TResultIDs& checked) {
    TCursorGuard hourglass;
    if (AllRowsLoaded(grid)) {
        grid.WalkRows([&](const QModelIndex&, const TGridRow& row) {
            if (const QVariant key = grid.KeyOf(row); !key.isNull()) {
                checked.Add(key.toInt());
            }
        });
    } else if (const TDataSet* set = grid.DataSet(); set && set->Active()) {
        // Every row of the set is stored even while the control shows only
        // some, so the set is read without moving its cursor.
        if (const TField* key = set->FindField(grid.KeyFieldName())) {
            for (quint32 record : set->VisibleRows()) {
                if (const QVariant value = RecordValue(*key, record); !value.isNull()) {
                    checked.Add(value.toInt());
                }
            }
        }
    }
    Repaint(grid);
}

// --------------------------------------------------------------- cell block

TCellBlock::TCellBlock(TDataGridBase& grid) : grid_(grid) {}

// A single cell, with anchor equal to corner, is not a block.
bool TCellBlock::IsBlock() const {
    return HasAnchor() && HasCorner() &&
           (anchorRow_ != cornerRow_ || anchorColumn_ != cornerColumn_);
}

// Row numbers depend on the load mode. With all rows loaded it is the 0-based row under the
// parent. On demand it is the 1-based position of the row's record in the set's visible rows,
// trying the same index first and searching only when that fails. For example, index row 3 whose
// record equals rows[3] gives 4. RecordAt reads both numberings back. Nested rows and group rows
// on demand give -1.
int TCellBlock::RowOf(const QModelIndex& index) const {
    if (AllRowsLoaded(grid_)) {
        return index.row();
    }
    // On demand the flat rows are the data set's rows in its order.
    const TGridRow row = grid_.RowInfo(index);
    if (!index.parent().isValid() && !row.IsGroup && !row.IsGroupFooter) {
        const TDataSet* set = grid_.DataSet();
        const auto& rows = set->VisibleRows();
        if (index.row() < static_cast<int>(rows.size()) && rows[index.row()] == row.Record) {
            return index.row() + 1;
        }
        const auto at = std::find(rows.begin(), rows.end(), row.Record);
        return at == rows.end() ? -1 : static_cast<int>(at - rows.begin()) + 1;
    }
    return -1;
}

// The cell as a row number, a position among the visible columns and a parent. None when the
// column is hidden or the row has no number.
std::optional<TCellBlock::TCellPos> TCellBlock::CellOf(const QModelIndex& index, int column) const {
    const int position = VisiblePosition(grid_.VisibleColumns(), column);
    const int row = index.isValid() ? RowOf(index) : -1;
    if (position < 0 || row < 0) {
        return std::nullopt;
    }
    return TCellPos{row, position, index.parent()};
}

std::optional<TCellBlock::TCellPos> TCellBlock::FocusedCell() const {
    return CellOf(grid_.FocusedIndex(), grid_.FocusedColumn());
}

void TCellBlock::Changed() {
    Repaint(grid_);
    if (OnChanged) {
        OnChanged();
    }
}

// A press outside a data cell clears the anchor and ends any drag. A shift-press with an anchor
// already set keeps that anchor, so the block extends. The corner is always cleared here and set
// again by Track.
void TCellBlock::MouseDown(const THitInfo& hit, Qt::KeyboardModifiers modifiers) {
    const std::optional<TCellPos> cell =
        hit.Area == THitArea::Cell ? CellOf(hit.Index, hit.Column) : std::nullopt;
    if (!cell) {
        anchorRow_ = anchorColumn_ = -1;
        parent_ = QModelIndex();
        dragging_ = false;
    } else {
        if (!modifiers.testFlag(Qt::ShiftModifier) || !HasAnchor()) {
            anchorRow_ = cell->Row;
            anchorColumn_ = cell->Column;
            parent_ = cell->Parent;
        }
        dragging_ = true;
    }
    cornerRow_ = cornerColumn_ = -1;
    Recompute();
    Changed();
}

// Moves the corner to the focused cell while dragging, but only within the anchor's parent.
// Returns false when nothing moved. The sum is recomputed at once only with all rows loaded; on
// demand it waits for MouseUp.
bool TCellBlock::Track() {
    if (!dragging_ || !HasAnchor()) {
        return false;
    }
    const std::optional<TCellPos> cell = FocusedCell();
    if (!cell || cell->Parent != QModelIndex(parent_)) {
        return false;
    }
    if (cell->Row == cornerRow_ && cell->Column == cornerColumn_) {
        return false;
    }
    cornerRow_ = cell->Row;
    cornerColumn_ = cell->Column;
    if (AllRowsLoaded(grid_)) {
        Recompute();
    }
    Changed();
    return true;
}

// Bands are updated first. The last Track picks up the final focus, and the sum is then recomputed
// whatever the load mode.
void TCellBlock::MouseUp() {
    UpdateFixedBands(grid_);
    Track();
    Recompute();
    dragging_ = false;
    Changed();
}

// While there is no block and no drag, the single-cell anchor and corner follow the focus, so a
// later shift-click extends from the focused cell.
void TCellBlock::FollowFocus() {
    if (dragging_ || IsBlock()) {
        return;
    }
    const std::optional<TCellPos> cell = FocusedCell();
    if (!cell) {
        return;
    }
    anchorRow_ = cornerRow_ = cell->Row;
    anchorColumn_ = cornerColumn_ = cell->Column;
    parent_ = cell->Parent;
}

void TCellBlock::Reset() {
    anchorRow_ = anchorColumn_ = cornerRow_ = cornerColumn_ = -1;
    parent_ = QModelIndex();
    dragging_ = false;
    sum_ = 0;
    Changed();
}

// With all rows loaded, the row is looked up under the block's parent, and only data rows give a
// record. On demand, row n is the set's n-th visible row, counting from 1. Out-of-range rows give
// none.
std::optional<quint32> TCellBlock::RecordAt(int row) const {
    if (AllRowsLoaded(grid_)) {
        const QAbstractItemModel* model = grid_.View()->model();
        const QModelIndex index = model->index(row, 0, parent_);
        if (!index.isValid()) {
            return std::nullopt;
        }
        const TGridRow info = grid_.RowInfo(index);
        return IsDataRow(info) ? std::optional<quint32>(info.Record) : std::nullopt;
    }
    const TDataSet* set = grid_.DataSet();
    if (set == nullptr || row < 1 || row > static_cast<int>(set->VisibleRows().size())) {
        return std::nullopt;
    }
    return set->VisibleRows()[row - 1];
}

// Adds up each field of the block's visible columns over its rows. Values with no number count as
// 0. The last column is clamped because columns may have been hidden since the block was drawn.
// For example, rows 2 to 3 and two columns holding 10, 5 and 1, 2 give 18.
double TCellBlock::Recompute() {
    sum_ = 0;
    const TDataSet* set = grid_.DataSet();
    if (!IsBlock() || set == nullptr || !set->Active()) {
        return sum_;
    }
    const std::vector<int> visible = grid_.VisibleColumns();
    const int lastColumn =
        std::min(std::max(anchorColumn_, cornerColumn_), static_cast<int>(visible.size()) - 1);
    std::vector<const TField*> fields;
    for (int position = std::min(anchorColumn_, cornerColumn_); position <= lastColumn;
         ++position) {
        if (const TField* field = FieldOf(grid_, visible[position])) {
            fields.push_back(field);
        }
    }
    for (int row = std::min(anchorRow_, cornerRow_); row <= std::max(anchorRow_, cornerRow_);
         ++row) {
        if (const std::optional<quint32> record = RecordAt(row)) {
            for (const TField* field : fields) {
                sum_ += RecordNumber(*field, *record).value_or(0);
            }
        }
    }
    return sum_;
}

// A row under another parent is never in the block, even when its number falls in range.
bool TCellBlock::Contains(const QModelIndex& row, int column) const {
    if (!HasAnchor() || !HasCorner() || !row.isValid() || row.parent() != QModelIndex(parent_)) {
        return false;
    }
    const std::optional<TCellPos> cell = CellOf(row, column);
    return cell && cell->Row >= std::min(anchorRow_, cornerRow_) &&
           cell->Row <= std::max(anchorRow_, cornerRow_) &&
           cell->Column >= std::min(anchorColumn_, cornerColumn_) &&
           cell->Column <= std::max(anchorColumn_, cornerColumn_);
}

// Selected rows keep their selection colour, and group rows and a single focused cell get no block
// colour.
void TCellBlock::PaintCell(const TGridRow& row, int column, TCellStyle& style) const {
    if (row.Selected || !IsDataRow(row) || !IsBlock()) {
        return;
    }
    if (Contains(grid_.IndexOfRecord(row.Record), column)) {
        style.Background = kCellBlockColor;
    }
}

// Empty on demand. Without a block it is the focused cell's text. Otherwise the first line holds
// the captions and each later line one row, every cell followed by a tab and lines joined with
// CRLF. For example, a 2x2 block gives "A\tB\t\r\nx\ty\t\r\n..." Rows are read by model row, which
// matches the load-all numbering of RowOf.
QString TCellBlock::ClipboardText() const {
    if (!AllRowsLoaded(grid_)) {
        return {};
    }
    if (!IsBlock()) {
        const QModelIndex focused = grid_.FocusedIndex();
        return focused.isValid() ? grid_.DisplayText(focused, grid_.FocusedColumn()) : QString();
    }
    const std::vector<int> visible = grid_.VisibleColumns();
    std::vector<int> columns;
    for (int position = std::min(anchorColumn_, cornerColumn_);
         position <= std::max(anchorColumn_, cornerColumn_) &&
         position < static_cast<int>(visible.size());
         ++position) {
        columns.push_back(visible[position]);
    }
    QStringList lines;
    QString captions;
    for (int column : columns) {
        captions += grid_.Column(column).Caption + u'\t';
    }
    lines << captions;
    const QAbstractItemModel* model = grid_.View()->model();
    for (int row = std::min(anchorRow_, cornerRow_); row <= std::max(anchorRow_, cornerRow_);
         ++row) {
        const QModelIndex index = model->index(row, 0, parent_);
        if (!index.isValid()) {
            continue;
        }
        QString line;
        for (int column : columns) {
            line += grid_.DisplayText(index, column) + u'\t';
        }
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Empty text leaves the clipboard unchanged.
void TCellBlock::CopyToClipboard() const {
    if (const QString text = ClipboardText(); !text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

// ------------------------------------------------------------------- search

bool FindInGrid(TDataGridBase& grid, const QString& text, const TGridSearch& search) {
    // Case-insensitive search over the data rows in display order, across the visible columns or
    // only the focused one. Cells are numbered row * width + position, and the search does not
    // wrap. Boolean columns are skipped. For example, width 3 with focus at row 2, position 1,
    // searching downwards, starts at 2*3+1+1 = 8, the next cell to the right.
    if (text.isEmpty()) {
        return false;
    }
    const QString wanted = text.toUpper();
    std::vector<QModelIndex> rows;
    std::vector<quint32> records;
    grid.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        if (IsDataRow(row)) {
            rows.push_back(index);
            records.push_back(row.Record);
        }
    });
    std::vector<int> columns = grid.VisibleColumns();
    if (search.ByColumn && grid.FocusedColumn() >= 0) {
        columns = {grid.FocusedColumn()};
    }
    const qint64 width = static_cast<qint64>(columns.size());
    const qint64 cells = width * static_cast<qint64>(rows.size());
    if (cells == 0) {
        return false;
    }
    const qint64 step = search.Upwards ? -1 : 1;
    // From the start: the first cell, or the last one when searching upwards.
    qint64 start = search.Upwards ? cells - 1 : 0;
    if (!search.FromStart) {
        const std::optional<quint32> focused = grid.FocusedRecord();
        const auto row = focused
                             ? std::find(records.begin(), records.end(), *focused) - records.begin()
                             : static_cast<qint64>(records.size());
        // A focused record that is not among the data rows leaves the start as with FromStart.
        if (row < static_cast<qint64>(records.size())) {
            const int position = VisiblePosition(columns, grid.FocusedColumn());
            // A focused column outside the searched columns counts as position 0.
            start = row * width + std::max(position, 0) + step;
        }
    }
    for (qint64 cell = start; cell >= 0 && cell < cells; cell += step) {
        const QModelIndex& row = rows[cell / width];
        const int column = columns[cell % width];
        const TField* field = FieldOf(grid, column);
        if (field && field->DataType() == ftBoolean) {
            continue;
        }
        if (grid.DisplayText(row, column).toUpper().contains(wanted)) {
            grid.FocusRecord(records[cell / width]);
            grid.SetFocusedColumn(column);
            return true;
        }
    }
    return false;
}

// Whitespace-only text gives no condition, but other text is used untrimmed. By column, only a
// focused string column gives a condition; otherwise the like conditions of all visible string
// columns are joined with " or ".
QString SubstringFilterText(const TDataGridBase& grid, const QString& text, bool byColumn) {
    if (text.trimmed().isEmpty()) {
        return {};
    }
    if (byColumn) {
        const int column = grid.FocusedColumn();
        const TField* field = column >= 0 ? FieldOf(grid, column) : nullptr;
        return field && IsStringField(*field) ? LikeCondition(*field, text) : QString();
    }
    QStringList conditions;
    for (int column : grid.VisibleColumns()) {
        if (const TField* field = FieldOf(grid, column); field && IsStringField(*field)) {
            if (const QString condition = LikeCondition(*field, text); !condition.isEmpty()) {
                conditions << condition;
            }
        }
    }
    return conditions.join(QStringLiteral(" or "));
}

// An empty condition switches the set's filter off, which also clears a substring filter set
// earlier.
void ApplySubstringFilter(TDataGridBase& grid, const QString& text, bool byColumn) {
    TDataSet* set = grid.DataSet();
    if (set == nullptr) {
        return;
    }
    TCursorGuard hourglass;
    const QString condition = SubstringFilterText(grid, text, byColumn);
    if (condition.isEmpty()) {
        set->SetFiltered(false);
        return;
    }
    // The rows are read again; the user stays in the column searched.
    const int column = grid.FocusedColumn();
    set->SetFilter(condition);
    set->SetFiltered(true);
    grid.SetFocusedColumn(column);
}

// --------------------------------------------------------------- status bar

void UpdateRegisterStatusBar(TStatusBar& bar, const QString& userName, const TDataSet* dataSet,
                             double blockSum) {
    // Ensures at least five panels. Panel 2 shows the block sum only when it is non-zero, panel 3
    // the row count only when the set has rows, and panel 4 the user.
    constexpr int kPanels = 5;
    while (bar.PanelCount() < kPanels) {
        bar.AddPanel(50);
    }
    const bool hasRows = dataSet && dataSet->Active() && !dataSet->IsEmpty();
    const QString texts[kPanels] = {
        QString(),
        QString(),
        blockSum != 0 ? QStringLiteral("Сумма: ") + FormatFloat(kTotalFormat, blockSum) : QString(),
        hasRows ? QStringLiteral("Строк: ") + QString::number(dataSet->RecordCount()) : QString(),
        QStringLiteral("Пользователь: ") + userName,
    };
    bar.SetPanelWidth(0, -1);
    bar.SetPanelColor(2, Qt::blue);
    for (int panel = 0; panel < kPanels; ++panel) {
        bar.SetPanelText(panel, texts[panel]);
        if (panel > 0) {
            const int width = bar.fontMetrics().horizontalAdvance(texts[panel]);
            // Panels 1 to 4 get their text width plus 10 when that width is at least 40, otherwise
            // 50. For example, 120 px becomes 130, and 30 px or empty text becomes 50.
            bar.SetPanelWidth(panel, width >= 40 ? width + 10 : 50);
        }
    }
}
