// What the journal grid and the tree list share: columns bound to fields of
// the data source's set, the header with sorting by click (Shift adds a
// column, Ctrl removes one), moving columns by dragging their header, the
// summary footer, state (check) images, row and cell colouring callbacks,
// in-place editing posted when the user leaves the row, auto-search by
// typing, best fit and auto-width, row auto-height, hit tests, and walking
// the rows in display order (what export and grid printing read).
//
// The control keeps the data set's cursor on the focused row and follows the
// cursor when code moves it.
//
// The rows are shown in a table view while they are flat and of one height,
// and in a tree view while they nest or size themselves (grid_view.h); columns
// fixed on the left get a second view of the same kind laid over the main
// one's left edge (fixed_columns.h).
#pragma once

#include "platform/widgets/grid_types.h"

#include <QModelIndex>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractItemView;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QStyleOptionViewItem;
class QTreeView;
class QVBoxLayout;
class TDataModelBase;
class TDataSet;
class TDataSource;
class TField;
class TFixedColumns;
class TFooterBar;
class TGridDelegate;
class TGridHeader;

enum class THitArea {
    Nowhere,
    Cell,
    StateImage,
    GroupRow,
    GroupFooterCell,
    Header,
    Band,
    Footer,
    GroupPanel,
};

struct THitInfo {
    THitArea Area = THitArea::Nowhere;
    QModelIndex Index; // the row (and column) hit, for cells and rows
    int Column = -1;   // the column hit, where there is one
    int Band = -1;
};

// The column a grid shows for a field by default: named "col" + the field's
// name, captioned with its label, 150 pixels wide, a check box for booleans.
TGridColumn DefaultColumnOf(const TField& field);

class TDataGridBase : public QWidget {
    Q_OBJECT
public:
    ~TDataGridBase() override;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;

    // Columns. Change them between BeginUpdate and EndUpdate, which applies
    // the changes to the view.
    int ColumnCount() const;
    TGridColumn& Column(int column);
    const TGridColumn& Column(int column) const;
    int AddColumn(const TGridColumn& column);
    void RemoveColumn(int column);
    void ClearColumns();
    // A column per visible field: check columns for Boolean fields, memo
    // columns for memo fields; numeric fields get a footer sum ",0.00".
    virtual void BuildColumns();
    int ColumnByName(const QString& name) const;       // -1 when missing
    int ColumnByField(const QString& fieldName) const; // -1 when missing
    TField* ColumnField(int column) const;
    void BeginUpdate();
    void EndUpdate();
    // Visible columns in display order.
    std::vector<int> VisibleColumns() const;
    int ColumnPosition(int column) const; // visual position
    void MoveColumn(int column, int position);

    // Sorting by columns (most significant first).
    std::vector<int> SortedColumns() const { return sortColumns_; }
    void SetSortedColumns(const std::vector<int>& columns);
    // A header click as the user makes it.
    void ClickHeader(int column, Qt::KeyboardModifiers modifiers);

    bool ShowFooter() const;
    void SetShowFooter(bool show);
    // The footer cell of a column as shown (OnCustomDrawFooter applied).
    TFooterCell FooterCell(int column) const;
    // Recomputes every total after their kinds, fields or formats changed.
    void RecomputeSummaries();

    bool StateImagesVisible() const { return stateImages_; }
    void SetStateImagesVisible(bool visible);
    TStateImage StateImageOf(const QModelIndex& index) const;

    // Focus.
    QModelIndex FocusedIndex() const;
    std::optional<quint32> FocusedRecord() const;
    int FocusedColumn() const;
    void SetFocusedColumn(int column);
    // Focuses the data row of a record (expanding what hides it).
    bool FocusRecord(quint32 record);
    // The value of a field in a stored record.
    QVariant RecordValue(quint32 record, const QString& fieldName) const;
    // The key field names rows for the owner (checked ids, locate by key).
    QString KeyFieldName() const { return keyFieldName_; }
    void SetKeyFieldName(const QString& name) { keyFieldName_ = name; }
    QVariant KeyOf(const TGridRow& row) const;
    QVariant FocusedKey() const;
    // Focuses the row whose key field holds the value; false when none does.
    bool FocusKey(const QVariant& key);
    // Focuses the data row shown after (or before) the focused one, in the
    // order on screen, which a sorted or grouped grid keeps apart from the
    // data set's; false when there is none.
    bool FocusNextRow(bool forward);

    // Rows in display order, collapsed ones included.
    void WalkRows(const std::function<void(const QModelIndex&, const TGridRow&)>& visit) const;
    TGridRow RowInfo(const QModelIndex& index) const;
    // The data row of a stored record; invalid when it is not shown.
    QModelIndex IndexOfRecord(quint32 record) const;
    // The text a cell shows; group rows show their group text in every column.
    virtual QString DisplayText(const QModelIndex& row, int column) const;
    TCellStyle RowStyle(const TGridRow& row) const;
    TCellStyle CellStyle(const TGridRow& row, int column) const;
    int RowCount() const; // rows shown at the top level
    void FullExpand();
    void FullCollapse();

    // Hit test at a point in the control's coordinates.
    virtual THitInfo HitTest(const QPoint& pos) const;
    // Where the state image of a row is drawn (view's viewport coordinates).
    QRect StateImageRect(const QModelIndex& index) const;

    void BestFit();
    void BestFitColumn(int column);
    bool AutoWidth() const { return autoWidth_; }
    void SetAutoWidth(bool autoWidth);
    bool RowAutoHeight() const { return rowAutoHeight_; }
    void SetRowAutoHeight(bool autoHeight);

    // The view the rows are shown in; it is replaced when the rows change
    // between flat and nested (see grid_view.h).
    QAbstractItemView* View() const { return view_; }
    // The view while it is a tree, nullptr while the rows are flat.
    QTreeView* TreeView() const;
    TGridHeader* Header() const { return header_; }
    // The view of the left-fixed columns laid over the main view's left
    // edge, nullptr when no column is fixed.
    QAbstractItemView* FixedView() const;
    TFooterBar* Footer() const { return footer_; }

    // Events. Unassigned ones are skipped.
    std::function<void(const TGridRow& row, TCellStyle& style)> OnGetRowStyle;
    std::function<void(const TGridRow& row, int column, TCellStyle& style)> OnGetCellStyle;
    std::function<void(TFooterCell& cell)> OnCustomDrawFooter;
    std::function<TStateImage(const TGridRow& row)> OnGetStateImage;
    std::function<void(const TGridRow& row, Qt::KeyboardModifiers modifiers)> OnStateImageClick;
    // Returns true when the key was handled and must not reach the control.
    std::function<bool(QKeyEvent* event)> OnKeyPress;
    // A double click; returns true when the owner handled it.
    std::function<bool(const THitInfo& hit)> OnDblClick;
    // A header click, after the control handled it (in on-demand mode the
    // owner sorts the data set).
    std::function<void(int column, Qt::KeyboardModifiers modifiers)> OnHeaderClick;
    // A column header was dropped at a visual position of the header.
    std::function<void(int column, int position)> OnColumnHeaderDropped;
    // A cell of the column was edited in place (its value is in the data
    // set's edit buffer).
    std::function<void(int column)> OnEdited;

    // For the view and its delegate.
    // The text of a row drawn across all columns (group rows); nothing for
    // rows drawn cell by cell.
    virtual std::optional<QString> FullRowText(const QModelIndex& index) const;
    bool ViewKeyPress(QKeyEvent* event);
    bool ViewMousePress(QAbstractItemView& view, QMouseEvent* event);
    bool ViewDoubleClick(QAbstractItemView& view, QMouseEvent* event);
    void ViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous);

protected:
    TDataGridBase(TDataModelBase* model, QWidget* owner);

    TDataModelBase* Model() const { return model_; }
    QVBoxLayout* Layout() const { return layout_; }
    // Re-reads the rows keeping the focused row and column.
    void RebuildKeepingFocus();
    virtual void ApplySort();
    virtual void SaveExpansion() {}
    virtual void RestoreExpansion() {}
    virtual void ColumnsApplied() {}
    void ApplyColumns();
    // Whether the rows need the tree view: nested rows or rows sized each by
    // its own text.
    virtual bool NeedsTreeView() const { return rowAutoHeight_; }
    // Shows the rows in the view they need, carrying the columns, the
    // focused row and the keyboard focus over.
    void UpdateViewKind();
    // Keeps these columns in place while the others scroll sideways.
    void SetFixedColumns(const std::vector<int>& columns);
    void showEvent(QShowEvent* event) override;

private:
    void DataSetChanged();
    void DataSetScrolled();
    void RecordChanged();
    void HeaderDropped(const QString& fieldName, int position);
    void UpdateFooterOffset();
    int FirstVisibleColumn() const;
    QAbstractItemView* CreateView(bool tree);
    void ShowNewView(bool tree);
    void UpdateFixedColumns();
    QAbstractItemView* ViewOfColumn(int column) const;
    QAbstractItemView* ViewAt(const QPoint& pos) const;
    void RepaintRows();
    TGridHeader* CreateHeader(QWidget* owner);
    void ApplyRowHeights();

    TDataModelBase* model_;
    TDataSource* source_ = nullptr;
    QVBoxLayout* layout_;
    TGridDelegate* delegate_;
    QAbstractItemView* view_ = nullptr;
    TGridHeader* header_ = nullptr;
    TFooterBar* footer_;
    TFixedColumns* fixed_ = nullptr; // a child of the view
    std::vector<int> fixedColumns_;
    std::vector<int> sortColumns_;
    QString keyFieldName_;
    int updateCount_ = 0;
    bool stateImages_ = false;
    bool autoWidth_ = false;
    bool rowAutoHeight_ = false;
    bool syncing_ = false;
    bool rebuildPending_ = false;
    bool scrollPending_ = false;
};
