// How a journal window drives its grid (a TJournalGrid or a TDBTreeList over
// the journal's data set): columns made from the fields, footer and group
// totals with the footer menu, left-fixed columns, check marks of the
// choosing modes, the block of cells the user drags over (its sum and its
// copy), search and the substring filter, and the status bar texts.
//
// Everything works on the grid and its data set alone, so the windows that
// own a grid (the journal browsers, the dictionary browser) share it:
//
//   BuildGrid(*grid);                       // after the first open
//   SyncColumns(*grid);                     // after the SQL or the filter changed
//   TCellBlock block(*grid);                // wire mouse and focus events to it
//   grid->OnGetCellStyle = [&](auto& row, int column, auto& style) {
//       block.PaintCell(row, column, style);
//   };
//   UpdateRegisterStatusBar(*sbRegister, userName, grid->DataSet(), block.Sum());
#pragma once

#include "platform/widgets/grid_types.h"

#include <QColor>
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TDataGridBase;
class TDataSet;
class TField;
class TResultIDs;
class TStatusBar;
struct THitInfo;

// ------------------------------------------------------------------ columns

// Numeric fields (integer, float, currency, BCD) are IsNumericField of
// platform/widgets/record_values.h.
// String or wide string: the fields the substring filter looks into.
bool IsStringField(const TField& field);

// Rebuilds the columns from scratch: a column per visible field (check
// columns for Boolean, memo columns for memo fields, plain ones otherwise),
// visible like the field, tagged like it, 150 pixels wide, not editable, in
// the main band; numeric fields get the footer sum ",0.00". Grouping is
// cleared and the rows are collapsed.
void BuildGrid(TDataGridBase& grid);

// Brings the columns in line with the data set's fields after its SQL text
// changed, keeping what the user arranged: a new visible field gets a column
// (check column for Boolean, plain otherwise, 100 pixels wide; numeric: the
// footer sum ",0.00"), a column whose field is gone or invisible is removed,
// columns tagged -1 are hidden and moved last. In the flat grid every column
// without a group total gets one (sum ",0.00" for numeric fields, none
// otherwise). Columns not bound to a field are left alone.
void SyncColumns(TDataGridBase& grid);

// The hidden check column of "Del" that lets painting test a row's deleted
// mark: added (hidden, 150 pixels, not editable) when deleted rows are
// shown, removed otherwise. Call before every open.
void SyncDelColumn(TDataGridBase& grid, bool showDeleted);

// Shows a column of the key field (100 pixels, first position, main band);
// an existing hidden one is shown and moved first.
void ShowIdColumn(TDataGridBase& grid, const QString& keyFieldName);

// ---------------------------------------------------------------- load mode

// Whether the control holds every row (a tree list always does), so nodes
// can be walked; on demand the data set is walked instead.
bool AllRowsLoaded(const TDataGridBase& grid);
// Switches the flat grid between loading all rows (sorting and grouping in
// the grid) and on demand (the data set's order), under the hourglass.
// A tree list always loads all rows.
void SetLoadMode(TDataGridBase& grid, bool loadAll);

// ------------------------------------------------------------ footer totals

// The total the footer menu works on: a column's footer cell, or the
// column's total in the group footers of the flat grid.
struct TFooterTarget {
    int Column = -1;
    bool GroupFooter = false;
};

// The footer menu's state: which kinds may be chosen (Count and None always;
// Sum, Average, Minimum and Maximum only on numeric columns) and the kind
// now set (the one action checked).
struct TFooterMenuState {
    bool Enabled[6] = {true, false, false, false, true, false}; // indexed by TSummaryKind
    TSummaryKind Checked = skNone;
    bool IsEnabled(TSummaryKind kind) const { return Enabled[kind]; }
};

// Where a right click opens the footer menu: on a column's footer cell, or
// on a group footer cell of a column that has a group total. Nothing for any
// other place (the journal's own menu opens there).
std::optional<TFooterTarget> FooterTargetAt(const TDataGridBase& grid, const THitInfo& hit);
TFooterMenuState FooterMenuState(const TDataGridBase& grid, const TFooterTarget& target);
// Sets the kind with the format ",0.00" (a column footer also totals the
// column's own field) and recomputes the totals under the hourglass. The
// flat grid switches to loading all rows first, so totals cover every row.
void SetFooterKind(TDataGridBase& grid, const TFooterTarget& target, TSummaryKind kind);

// ------------------------------------------------------------ fixed columns

// Only the flat grid has bands; on a tree list these do nothing.
// Moves a column of the main band (band 0) to the left-fixed band (the first
// hidden or left-fixed band, made visible and fixed; a new one when there is
// none), and a column of any other band back to the main band. The fixed
// band is then visible only while it holds a column. Returns false when the
// grid has no bands.
bool FixColumn(TDataGridBase& grid, int column);
// Whether the column sits outside the main band (the fix action's check).
bool IsColumnFixed(const TDataGridBase& grid, int column);
// Shows the left-fixed bands only while one of their columns is visible
// (after the user hid or showed columns).
void UpdateFixedBands(TDataGridBase& grid);
// The choosing modes keep their check marks in sight: fixes the first
// visible column when no column is fixed yet.
void FixFirstColumnIfNone(TDataGridBase& grid);

// -------------------------------------------------------------- check marks

// The key of a row: from the node when all rows are loaded, else from the
// data set's current row (the control keeps the set on the focused row).
// Null for group rows and group footers.
QVariant RowKey(const TDataGridBase& grid, const QModelIndex& node);
// The state image of a row in the choosing modes (none for group rows).
TStateImage CheckImageOf(const TDataGridBase& grid, const TResultIDs& checked, const TGridRow& row);
// Adds the row's key to the checked ids, or removes it when it is there;
// with withChildren (a tree with all rows loaded) every node below takes the
// same state. Group rows are ignored. Returns whether anything changed.
bool ToggleRow(TDataGridBase& grid, TResultIDs& checked, const QModelIndex& node,
               bool withChildren);
// Shift+click on a state image: walks from the clicked node towards the node
// focused before (down when the clicked one lies above it, up otherwise),
// both included, adding every key (removing them with remove = Alt held).
void CheckRange(TDataGridBase& grid, TResultIDs& checked, const QModelIndex& clicked,
                const QModelIndex& previousFocus, bool remove);
// Checks every data row (never a group row): the nodes when all rows are
// loaded, else the whole data set walked with its position kept. Under the
// hourglass; the rows are repainted.
void SelectAllRows(TDataGridBase& grid, TResultIDs& checked);

// --------------------------------------------------------------- cell block

// The block painting's background.
inline const QColor kCellBlockColor{217, 217, 242};

// The rectangle of cells between an anchor (where the mouse went down) and
// a corner (where it is now), inside one parent node (a block started in one
// group never reaches into another). Rows are indexes among the parent's
// children when all rows are loaded, else record numbers of the data set;
// columns are visible positions.
class TCellBlock {
public:
    explicit TCellBlock(TDataGridBase& grid);

    bool HasAnchor() const { return anchorRow_ >= 0; }
    bool HasCorner() const { return cornerRow_ >= 0; }
    // A block of more than one cell: anchor and corner set and different.
    bool IsBlock() const;
    bool Dragging() const { return dragging_; }
    int AnchorRow() const { return anchorRow_; }
    int AnchorColumn() const { return anchorColumn_; }
    int CornerRow() const { return cornerRow_; }
    int CornerColumn() const { return cornerColumn_; }
    // The sum as last computed.
    double Sum() const { return sum_; }

    // A mouse press: on a data cell it sets the anchor (kept with Shift when
    // one exists) and starts dragging; elsewhere it clears the block. The
    // corner is cleared and the sum recomputed.
    void MouseDown(const THitInfo& hit, Qt::KeyboardModifiers modifiers);
    // A mouse move while dragging: the corner follows the focused cell while
    // it stays under the block's parent. Returns whether the corner moved.
    bool Track();
    // The press ends: the fixed bands' visibility, a last tracking step, the
    // sum; dragging stops.
    void MouseUp();
    // Keyboard moves (focused row or column changed) while not dragging and
    // while the block is a single cell: anchor and corner follow the focus.
    void FollowFocus();
    void Reset();

    // Adds the numeric and Boolean (true 1, false 0) values of the block's
    // cells: through the parent's nodes when all rows are loaded, through the
    // data set's rows otherwise (its cursor stays). 0 for no block.
    double Recompute();

    // Whether a row's cell lies inside the block.
    bool Contains(const QModelIndex& row, int column) const;
    // Colours a block cell that is not selected (OnGetCellStyle).
    void PaintCell(const TGridRow& row, int column, TCellStyle& style) const;

    // The clipboard text: for no block the focused cell's display text; for a
    // block a line of the block's column captions, then a line per row with
    // the cells' display texts, every cell followed by a TAB, lines ended by
    // CRLF. Empty unless all rows are loaded.
    QString ClipboardText() const;
    // Puts ClipboardText on the clipboard (nothing when it is empty).
    void CopyToClipboard() const;

    // Called when the block or its sum changed (repaint, status bar).
    std::function<void()> OnChanged;

private:
    struct TCellPos {
        int Row = -1;
        int Column = -1;
        QModelIndex Parent;
    };
    std::optional<TCellPos> FocusedCell() const;
    std::optional<TCellPos> CellOf(const QModelIndex& index, int column) const;
    int RowOf(const QModelIndex& index) const;
    std::optional<quint32> RecordAt(int row) const;
    void Changed();

    TDataGridBase& grid_;
    int anchorRow_ = -1;
    int anchorColumn_ = -1;
    int cornerRow_ = -1;
    int cornerColumn_ = -1;
    QPersistentModelIndex parent_;
    bool dragging_ = false;
    double sum_ = 0;
};

// ------------------------------------------------------------------- search

struct TGridSearch {
    // From the first cell (the last with upwards), else from the cell after
    // the focused one.
    bool FromStart = true;
    // Only the focused column, row by row.
    bool ByColumn = false;
    bool Upwards = false;
};

// Looks for the text in the visible cells in reading order (letter case
// ignored; check cells count as empty) and focuses the first cell that
// contains it: its row and its column. False when none does or the text is
// empty.
bool FindInGrid(TDataGridBase& grid, const QString& text, const TGridSearch& search);

// The data set's filter text for the typed text: "field like '*text*'" for
// the focused column (by column, and only when it shows a string field),
// else the same for every visible string column joined with " or "; empty
// for blank text. The text is quoted so that nothing typed can change the
// condition's structure.
QString SubstringFilterText(const TDataGridBase& grid, const QString& text, bool byColumn);
// Applies SubstringFilterText to the grid's data set: a non-empty condition
// replaces its filter and switches filtering on; an empty one switches
// filtering off.
void ApplySubstringFilter(TDataGridBase& grid, const QString& text, bool byColumn);

// --------------------------------------------------------------- status bar

// The journal's status bar (at least five panels are made): panel 4
// "Пользователь: " + user, panel 3 "Строк: " + count (empty with no open
// rows), panel 2 "Сумма: " + the block sum ",0.00" in blue (empty for 0),
// panel 1 empty, panel 0 stretches. Panels 1 to 4 take their text's width
// + 10 when that is at least 40 pixels, else 50.
void UpdateRegisterStatusBar(TStatusBar& bar, const QString& userName, const TDataSet* dataSet,
                             double blockSum);
