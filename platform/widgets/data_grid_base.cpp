/*
 * Implements a data-bound grid that shows a TDataModelBase through a table view or, when
 * NeedsTreeView asks for one, a tree view. Below the view sits a footer bar of summaries, and an
 * optional overlay view can hold fixed columns. Column definitions live in the model: ApplyColumns
 * pushes widths and visibility to the header, and sort state is kept in sortColumns_ and in each
 * column's Sort. The data source's signals drive DataSetChanged, DataSetScrolled and
 * RecordChanged, while the view's current-row changes move the data set's cursor; syncing_ stops
 * each direction from echoing into the other. Column edits are batched between BeginUpdate and
 * EndUpdate.
 */
#include "platform/widgets/data_grid_base.h"

#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/widgets/data_model_base.h"
#include "platform/widgets/fixed_columns.h"
#include "platform/widgets/footer_bar.h"
#include "platform/widgets/grid_header.h"
#include "platform/widgets/grid_view.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/record_values.h"
#include "platform/widgets/summary.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

TDataGridBase::TDataGridBase(TDataModelBase* model, QWidget* owner)
    : QWidget(owner), model_(model), layout_(new QVBoxLayout(this)),
      delegate_(new TGridDelegate(*this)), footer_(new TFooterBar(this)) {
    // The model becomes a QObject child of the grid and is deleted with it.
    model_->setParent(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // Footer cells and state images are asked for on demand, so the footer and model call back
    // into the grid whenever they paint.
    footer_->CellOf = [this](int column) { return FooterCell(column); };
    model_->StateImageOf = [this](const QModelIndex& index) { return StateImageOf(index); };
    footer_->hide();
    // The first view is always a table; UpdateViewKind swaps it for a tree later when one is
    // needed. The view must exist before the layout takes it below.
    ShowNewView(false);
    layout_->addWidget(view_, 1);
    layout_->addWidget(footer_);
}

// The header is the view's own; its sorting and moving are the control's.
TGridHeader* TDataGridBase::CreateHeader(QWidget* owner) {
    auto* header = new TGridHeader(owner);
    header->setObjectName(QStringLiteral("Header"));
    // Both callbacks look up the model's column by the header's logical section number.
    header->SortOf = [this](int column) { return model_->Columns()[column].Sort; };
    header->FieldOf = [this](int column) { return model_->Columns()[column].FieldName; };
    header->OnHeaderDropped = [this](const QString& field, int position) {
        HeaderDropped(field, position);
    };
    connect(header, &QHeaderView::sectionClicked, this,
            [this, header](int column) { ClickHeader(column, header->PressModifiers()); });
    // The footer's left offset follows the viewport whenever the header's geometry changes.
    connect(header, &QHeaderView::geometriesChanged, this, [this] { UpdateFooterOffset(); });
    return header;
}

QAbstractItemView* TDataGridBase::CreateView(bool tree) {
    QAbstractItemView* view = nullptr;
    TGridHeader* header = nullptr;
    if (tree) {
        auto* treeView = new TGridTreeView(*this);
        // Each view gets its own header from CreateHeader, so the fixed-column view made in
        // UpdateFixedColumns also has sorting and dropping wired.
        header = CreateHeader(treeView);
        treeView->setHeader(header);
        treeView->setRootIsDecorated(false);
        view = treeView;
    } else {
        auto* table = new TGridTableView(*this);
        header = CreateHeader(table);
        table->setHorizontalHeader(header);
        view = table;
    }
    // All views share the one model and one delegate, so the main and fixed views show the same
    // rows.
    view->setModel(model_);
    view->setItemDelegate(delegate_);
    // The tree view makes its header unclickable while it does not sort
    // itself; the sorting here is the control's own.
    header->setSectionsClickable(true);
    return view;
}

void TDataGridBase::ShowNewView(bool tree) {
    view_ = CreateView(tree);
    header_ = GridHeaderOf(*view_);
    // Horizontal scrolling repaints the footer, so its cells stay under their columns.
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
            [this] { footer_->update(); });
    footer_->SetHeader(header_);
    ApplyRowHeights();
}

QTreeView* TDataGridBase::TreeView() const {
    return qobject_cast<QTreeView*>(view_);
}

// The old view leaves without its model, so it lays out nothing more before
// it is deleted.
void TDataGridBase::UpdateViewKind() {
    // Nothing happens when the current view already is the kind NeedsTreeView wants.
    if (NeedsTreeView() == (TreeView() != nullptr)) {
        return;
    }
    QAbstractItemView* old = view_;
    const TGridHeader* oldHeader = header_;
    // The current index and focus are taken before the swap, so the user stays on the same cell.
    const QModelIndex current = old->currentIndex();
    const bool focused = old->hasFocus();
    // The fixed-column overlay is built on the old view and is rebuilt for the new one by
    // UpdateFixedColumns below.
    delete fixed_;
    fixed_ = nullptr;
    ShowNewView(NeedsTreeView());
    // The new header takes the old one's section order, sizes, hidden sections and bands; the old
    // header is still alive because its view is deleted only later.
    header_->restoreState(oldHeader->saveState());
    header_->SetBands(oldHeader->Bands());
    UpdateFixedColumns();
    layout_->replaceWidget(old, view_);
    old->hide();
    old->setModel(nullptr);
    old->deleteLater();
    // The index taken from the old view still applies, since both views share the model.
    view_->setCurrentIndex(current);
    view_->show();
    if (focused) {
        view_->setFocus();
    }
    UpdateFooterOffset();
}

TDataGridBase::~TDataGridBase() {
    // Clearing the source drops its connections, so no data-set signal reaches the grid while it
    // is destroyed.
    SetDataSource(nullptr);
}

void TDataGridBase::SetDataSource(TDataSource* source) {
    if (source_ != nullptr) {
        // Every connection from the old source to this grid is dropped, the destroyed handler
        // included.
        disconnect(source_, nullptr, this, nullptr);
    }
    source_ = source;
    if (source_ != nullptr) {
        connect(source_, &TDataSource::OnDataSetChange, this, [this] { DataSetChanged(); });
        connect(source_, &TDataSource::OnScroll, this, [this] { DataSetScrolled(); });
        connect(source_, &TDataSource::OnDataChange, this, [this] { RecordChanged(); });
        // When the source object is deleted the grid forgets it, and DataSet then returns nullptr.
        connect(source_, &QObject::destroyed, this, [this] { source_ = nullptr; });
    }
    // The model, the header's column settings and the focused row are then brought in line with
    // the new data set.
    model_->SetDataSet(DataSet());
    ApplyColumns();
    DataSetScrolled();
}

TDataSet* TDataGridBase::DataSet() const {
    return source_ != nullptr ? source_->DataSet() : nullptr;
}

// Columns

int TDataGridBase::ColumnCount() const {
    return static_cast<int>(model_->Columns().size());
}

TGridColumn& TDataGridBase::Column(int column) {
    return model_->Columns().at(column);
}

const TGridColumn& TDataGridBase::Column(int column) const {
    return model_->Columns().at(column);
}

int TDataGridBase::AddColumn(const TGridColumn& column) {
    BeginUpdate();
    model_->Columns().push_back(column);
    EndUpdate();
    // The new column is always appended, so its index is the count less one.
    return ColumnCount() - 1;
}

void TDataGridBase::RemoveColumn(int column) {
    BeginUpdate();
    model_->Columns().erase(model_->Columns().begin() + column);
    // Sort entries name columns by index, so the removed column leaves the sort and every later
    // index moves down one. Example: sorting by [4, 2, 6] and removing 2 gives [3, 5].
    sortColumns_.erase(std::remove(sortColumns_.begin(), sortColumns_.end(), column),
                       sortColumns_.end());
    for (int& sorted : sortColumns_) {
        sorted -= sorted > column ? 1 : 0;
    }
    EndUpdate();
}

void TDataGridBase::ClearColumns() {
    BeginUpdate();
    model_->Columns().clear();
    sortColumns_.clear();
    EndUpdate();
}

// Boolean fields become check columns and memo fields memo columns; every column starts 150 wide
// and is named "col" plus the field name.
TGridColumn DefaultColumnOf(const TField& field) {
    TGridColumn column;
    column.Name = QStringLiteral("col") + field.FieldName();
    column.FieldName = field.FieldName();
    column.Caption = field.DisplayLabel();
    column.Tag = field.Tag();
    column.Width = 150;
    column.Kind = field.DataType() == ftBoolean ? TColumnKind::Check
                  : field.DataType() == ftMemo  ? TColumnKind::Memo
                                                : TColumnKind::Plain;
    return column;
}

void TDataGridBase::BuildColumns() {
    BeginUpdate();
    // The nested BeginUpdate keeps ClearColumns and each AddColumn from rebuilding; only the outer
    // EndUpdate below applies the result, once.
    ClearColumns();
    if (const TDataSet* set = DataSet(); set != nullptr && set->Active()) {
        for (const TField* field : set->Fields()) {
            // Fields marked invisible get no column.
            if (!field->Visible()) {
                continue;
            }
            TGridColumn column = DefaultColumnOf(*field);
            if (IsNumericField(*field)) {
                column.Alignment = Qt::AlignRight;
                // Numeric columns are right-aligned and get a footer summing their own field.
                column.Footer = {skSum, field->FieldName(), QStringLiteral(",0.00")};
            }
            AddColumn(column);
        }
    }
    EndUpdate();
}

int TDataGridBase::ColumnByName(const QString& name) const {
    for (int i = 0; i < ColumnCount(); ++i) {
        // Names match regardless of letter case; -1 means no such column.
        if (Column(i).Name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int TDataGridBase::ColumnByField(const QString& fieldName) const {
    for (int i = 0; i < ColumnCount(); ++i) {
        if (Column(i).FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

TField* TDataGridBase::ColumnField(int column) const {
    return model_->ColumnField(column);
}

void TDataGridBase::BeginUpdate() {
    ++updateCount_;
}

void TDataGridBase::EndUpdate() {
    // Only the outermost EndUpdate acts. A changed number of columns goes through
    // RebuildKeepingFocus, so the header gets its new sections and focus stays on the record;
    // otherwise ColumnsChanged is enough.
    if (--updateCount_ == 0) {
        const bool countChanged = header_->count() != ColumnCount();
        if (countChanged) {
            RebuildKeepingFocus();
        } else {
            model_->ColumnsChanged();
        }
        ApplyColumns();
    }
}

// Widths, visibility and the order of bands go to the header; the header keeps
// the visual order the user made.
void TDataGridBase::ApplyColumns() {
    // Only sections the header already has are touched. With auto width the header sizes the
    // sections itself, so stored widths are not applied.
    for (int i = 0; i < ColumnCount() && i < header_->count(); ++i) {
        const TGridColumn& column = Column(i);
        header_->setSectionHidden(i, !column.Visible);
        if (!autoWidth_) {
            header_->resizeSection(i, column.Width);
        }
    }
    ColumnsApplied();
    footer_->update();
    RepaintRows();
}

std::vector<int> TDataGridBase::VisibleColumns() const {
    std::vector<int> result;
    // Walking visual positions gives the columns in the order the user sees them, not in model
    // order.
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int column = header_->logicalIndex(visual);
        if (!header_->isSectionHidden(column)) {
            result.push_back(column);
        }
    }
    return result;
}

int TDataGridBase::ColumnPosition(int column) const {
    return header_->visualIndex(column);
}

void TDataGridBase::MoveColumn(int column, int position) {
    const int from = header_->visualIndex(column);
    // The target is clamped into the header's range; a column with no visual index (-1) is left
    // alone.
    position = std::clamp(position, 0, header_->count() - 1);
    if (from >= 0 && from != position) {
        header_->moveSection(from, position);
    }
}

void TDataGridBase::HeaderDropped(const QString& fieldName, int position) {
    const int column = ColumnByField(fieldName);
    if (column < 0) {
        return;
    }
    // Dropping to the right of itself lands one place further than the
    // position the column will take once it left its own.
    const int from = header_->visualIndex(column);
    MoveColumn(column, position > from ? position - 1 : position);
    // The handler receives the column's actual new position, which after clamping can differ from
    // where it was dropped.
    ColumnsApplied();
    if (OnColumnHeaderDropped) {
        OnColumnHeaderDropped(column, header_->visualIndex(column));
    }
}

// Sorting

void TDataGridBase::SetSortedColumns(const std::vector<int>& columns) {
    // Listed columns keep their direction, or become ascending if they had none; all other columns
    // lose theirs.
    sortColumns_ = columns;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (std::find(columns.begin(), columns.end(), i) == columns.end()) {
            Column(i).Sort = TSortDirection::None;
        } else if (Column(i).Sort == TSortDirection::None) {
            Column(i).Sort = TSortDirection::Ascending;
        }
    }
    ApplySort();
    // The sort arrows are drawn by the headers, so both the main header and any fixed header are
    // repainted.
    header_->viewport()->update();
    if (fixed_ != nullptr) {
        fixed_->Header()->viewport()->update();
    }
}

// Ctrl takes the column out of the sort; Shift flips it and keeps the other
// sorted columns; a plain click sorts by that column alone.
void TDataGridBase::ClickHeader(int column, Qt::KeyboardModifiers modifiers) {
    if (column < 0 || column >= ColumnCount()) {
        return;
    }
    TGridColumn& clicked = Column(column);
    // An ascending column turns descending; a descending or unsorted one turns ascending. Example:
    // with columns 1 and 3 sorted, a Shift click on 3 keeps [1, 3] and flips 3, a plain click on 3
    // gives [3] and clears 1, and a Ctrl click on 3 gives [1].
    const TSortDirection flipped = clicked.Sort == TSortDirection::Ascending
                                       ? TSortDirection::Descending
                                       : TSortDirection::Ascending;
    std::vector<int> sorted = sortColumns_;
    const auto position = std::find(sorted.begin(), sorted.end(), column);
    if (modifiers & Qt::ControlModifier) {
        if (position != sorted.end()) {
            sorted.erase(position);
        }
        clicked.Sort = TSortDirection::None;
    } else {
        if (!(modifiers & Qt::ShiftModifier)) {
            for (int other : sorted) {
                Column(other).Sort = TSortDirection::None;
            }
            sorted.clear();
        }
        if (std::find(sorted.begin(), sorted.end(), column) == sorted.end()) {
            sorted.push_back(column);
        }
        clicked.Sort = flipped;
    }
    SetSortedColumns(sorted);
    if (OnHeaderClick) {
        OnHeaderClick(column, modifiers);
    }
}

void TDataGridBase::ApplySort() {
    // Sorting has no step of its own here: the rows are rebuilt, with the focused record kept.
    RebuildKeepingFocus();
}

// Footer

bool TDataGridBase::ShowFooter() const {
    // isVisibleTo judges the footer relative to the grid, so the answer holds even while the grid
    // itself is hidden.
    return footer_->isVisibleTo(const_cast<TDataGridBase*>(this));
}

void TDataGridBase::SetShowFooter(bool show) {
    footer_->setVisible(show);
    UpdateFooterOffset();
}

void TDataGridBase::UpdateFooterOffset() {
    // The offset is the distance from the footer's left edge to the viewport's, so the footer
    // cells line up with the columns above them.
    footer_->SetLeftOffset(view_->geometry().left() + view_->viewport()->geometry().left() -
                           footer_->geometry().left());
}

TFooterCell TDataGridBase::FooterCell(int column) const {
    TFooterCell cell;
    cell.Column = column;
    const TGridSummary& summary = Column(column).Footer;
    cell.Kind = summary.Kind;
    const std::optional<double> value = model_->FooterValue(column);
    // A column with no value gets 0 as its number, while SummaryText receives the empty optional
    // and chooses its own text.
    cell.Value = value.value_or(0);
    cell.Text = SummaryText(summary, value);
    if (OnCustomDrawFooter) {
        OnCustomDrawFooter(cell);
    }
    return cell;
}

void TDataGridBase::RecomputeSummaries() {
    model_->ColumnsChanged();
    footer_->update();
    RepaintRows();
}

// State images

void TDataGridBase::SetStateImagesVisible(bool visible) {
    stateImages_ = visible;
    RepaintRows();
}

int TDataGridBase::FirstVisibleColumn() const {
    const std::vector<int> columns = VisibleColumns();
    return columns.empty() ? -1 : columns.front();
}

TStateImage TDataGridBase::StateImageOf(const QModelIndex& index) const {
    // Only data rows get an image, and only in the leftmost visible column; without a handler
    // every data row shows Unchecked.
    if (!stateImages_ || index.column() != FirstVisibleColumn() || !model_->IsDataRow(index)) {
        return TStateImage::None;
    }
    return OnGetStateImage ? OnGetStateImage(model_->RowInfo(index)) : TStateImage::Unchecked;
}

QRect TDataGridBase::StateImageRect(const QModelIndex& index) const {
    const QModelIndex first = index.siblingAtColumn(FirstVisibleColumn());
    QRect rect = ViewOfColumn(first.column())->visualRect(first);
    // The image takes StateImageWidth at the left of the first visible cell, measured in whichever
    // view holds that column.
    rect.setWidth(StateImageWidth);
    return rect;
}

// Focus and the data set's cursor

QModelIndex TDataGridBase::FocusedIndex() const {
    return view_->currentIndex();
}

std::optional<quint32> TDataGridBase::FocusedRecord() const {
    const QModelIndex index = view_->currentIndex();
    if (!model_->IsDataRow(index)) {
        return std::nullopt;
    }
    return model_->RowInfo(index).Record;
}

int TDataGridBase::FocusedColumn() const {
    const QModelIndex index = view_->currentIndex();
    // With no current cell the first visible column stands in; that is -1 when every column is
    // hidden, which callers clamp to 0.
    return index.isValid() ? index.column() : FirstVisibleColumn();
}

void TDataGridBase::SetFocusedColumn(int column) {
    const QModelIndex index = view_->currentIndex();
    if (index.isValid()) {
        view_->setCurrentIndex(index.siblingAtColumn(column));
    }
}

bool TDataGridBase::FocusRecord(quint32 record) {
    // The record is looked up in the focused column, so focus changes rows without jumping
    // columns.
    const QModelIndex index = model_->IndexOfRecord(record, std::max(0, FocusedColumn()));
    if (!index.isValid()) {
        return false;
    }
    if (QTreeView* tree = TreeView()) {
        // Every group above the row is expanded, so the focused row can be seen.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
            tree->expand(parent);
        }
    }
    view_->setCurrentIndex(index);
    // A hidden view is laid out (a million rows at a time) only once it is
    // shown, so it scrolls to the row then.
    if (view_->isVisible()) {
        view_->scrollTo(index);
    } else {
        scrollPending_ = true;
    }
    return true;
}

void TDataGridBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The pending scroll is dropped even when there is no current row, so a later show does not
    // scroll.
    if (scrollPending_ && view_->currentIndex().isValid()) {
        view_->scrollTo(view_->currentIndex());
    }
    scrollPending_ = false;
}

QVariant TDataGridBase::RecordValue(quint32 record, const QString& fieldName) const {
    const TDataSet* set = DataSet();
    const TField* field = set && set->Active() ? set->FindField(fieldName) : nullptr;
    return field ? ::RecordValue(*field, record) : QVariant();
}

QVariant TDataGridBase::KeyOf(const TGridRow& row) const {
    // Group rows and group footers have no record and so no key.
    return row.IsGroup || row.IsGroupFooter ? QVariant() : RecordValue(row.Record, keyFieldName_);
}

QVariant TDataGridBase::FocusedKey() const {
    const std::optional<quint32> record = FocusedRecord();
    return record ? RecordValue(*record, keyFieldName_) : QVariant();
}

bool TDataGridBase::FocusKey(const QVariant& key) {
    const TDataSet* set = DataSet();
    const TField* field = set && set->Active() ? set->FindField(keyFieldName_) : nullptr;
    // A null key never matches; without an active data set or a key field no search is made.
    if (field == nullptr || key.isNull()) {
        return false;
    }
    // The search is linear over the data set's visible rows and stops at the first record whose
    // key equals the one given.
    for (quint32 record : set->VisibleRows()) {
        if (::RecordValue(*field, record) == key) {
            return FocusRecord(record);
        }
    }
    return false;
}

bool TDataGridBase::FocusNextRow(bool forward) {
    const std::optional<quint32> focused = FocusedRecord();
    std::vector<quint32> shown;
    // Rows are gathered in display order across groups, with group and footer rows skipped, so
    // neighbours are the ones the user sees.
    WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        if (model_->IsDataRow(index))
            shown.push_back(row.Record);
    });
    // False when nothing is focused, the focused record is not shown, or it is already the last
    // row (forward) or the first (backward).
    const auto at = focused ? std::find(shown.begin(), shown.end(), *focused) : shown.end();
    if (at == shown.end())
        return false;
    if (forward ? std::next(at) == shown.end() : at == shown.begin())
        return false;
    return FocusRecord(forward ? *std::next(at) : *std::prev(at));
}

void TDataGridBase::ViewCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    TDataSet* set = DataSet();
    // syncing_ marks changes the grid makes itself; those must not move the data set's cursor
    // back.
    if (syncing_ || set == nullptr || !set->Active() || !model_->IsDataRow(current)) {
        return;
    }
    const int recNo = model_->RecNoOfRecord(model_->RowInfo(current).Record);
    // A record number of 0 is skipped, and a cursor already on the row needs no move.
    if (recNo == 0 || recNo == set->RecNo()) {
        return;
    }
    // Moving the cursor posts the row the user leaves; the rows are re-read
    // once the view has finished changing its current row.
    syncing_ = true;
    try {
        set->SetRecNo(recNo);
    } catch (const EDatabaseError& error) {
        // The cursor did not move, so once the view has finished its own change, focus goes back
        // to the cursor's row; the error is shown meanwhile.
        syncing_ = false;
        ShowError(error.Message());
        QTimer::singleShot(0, this, [this] { DataSetScrolled(); });
        return;
    }
    syncing_ = false;
    if (rebuildPending_) {
        // A data-set change that arrived during the move was only noted by DataSetChanged; it is
        // replayed here, after the view's current-row handling.
        QTimer::singleShot(0, this, [this] { DataSetChanged(); });
    }
}

void TDataGridBase::DataSetChanged() {
    if (syncing_) {
        // Rebuilding while the grid is moving the cursor would reset the rows under that move, so
        // the rebuild is noted and done afterwards.
        rebuildPending_ = true;
        return;
    }
    rebuildPending_ = false;
    RebuildKeepingFocus();
    DataSetScrolled();
}

void TDataGridBase::DataSetScrolled() {
    if (syncing_) {
        return;
    }
    const std::optional<quint32> record = model_->CurrentRecord();
    // Nothing happens when the data set has no current record or the grid already shows it.
    // syncing_ keeps the resulting focus change from being written back to the data set.
    if (!record || record == FocusedRecord()) {
        return;
    }
    syncing_ = true;
    FocusRecord(*record);
    syncing_ = false;
}

void TDataGridBase::RecordChanged() {
    const std::optional<quint32> record = model_->CurrentRecord();
    if (!record) {
        return;
    }
    const QModelIndex index = model_->IndexOfRecord(*record);
    if (index.isValid()) {
        // The whole row of the current record is repainted, from the first column to the last.
        emit model_->dataChanged(index, index.siblingAtColumn(model_->columnCount() - 1));
    }
}

void TDataGridBase::RebuildKeepingFocus() {
    // Focus is remembered by record, not by row index, because the rebuild may regroup or resort
    // the rows.
    const std::optional<quint32> record = FocusedRecord();
    const int column = FocusedColumn();
    SaveExpansion();
    // syncing_ keeps the view's current-row changes during the rebuild from moving the data set's
    // cursor.
    syncing_ = true;
    model_->Rebuild();
    // The view may be swapped only after the model rebuilt; expansion and focus are then restored
    // into whichever view results.
    UpdateViewKind();
    RestoreExpansion();
    if (record) {
        const QModelIndex index = model_->IndexOfRecord(*record, std::max(0, column));
        if (index.isValid()) {
            view_->setCurrentIndex(index);
        }
    }
    syncing_ = false;
    footer_->update();
}

// Rows

void TDataGridBase::WalkRows(
    const std::function<void(const QModelIndex&, const TGridRow&)>& visit) const {
    // Depth-first in display order: each row is visited before its children. Holding the lambda in
    // a std::function lets it call itself.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = model_->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model_->index(row, 0, parent);
            visit(index, model_->RowInfo(index));
            if (model_->hasChildren(index)) {
                walk(index);
            }
        }
    };
    walk(QModelIndex());
}

TGridRow TDataGridBase::RowInfo(const QModelIndex& index) const {
    return model_->RowInfo(index);
}

QModelIndex TDataGridBase::IndexOfRecord(quint32 record) const {
    return model_->IndexOfRecord(record);
}

QString TDataGridBase::DisplayText(const QModelIndex& row, int column) const {
    // When FullRowText gives a text, it answers for every column of the row. Otherwise data rows
    // use the model's cell text and other rows their display role.
    if (const std::optional<QString> text = FullRowText(row)) {
        return *text;
    }
    const QModelIndex cell = row.siblingAtColumn(column);
    if (model_->IsDataRow(cell)) {
        return model_->CellText(model_->RowInfo(cell).Record, column);
    }
    return cell.data(Qt::DisplayRole).toString();
}

TCellStyle TDataGridBase::RowStyle(const TGridRow& row) const {
    TCellStyle style;
    if (OnGetRowStyle) {
        OnGetRowStyle(row, style);
    }
    return style;
}

TCellStyle TDataGridBase::CellStyle(const TGridRow& row, int column) const {
    // The row style comes first and the cell handler then adjusts it, so cell settings win over
    // row settings.
    TCellStyle style = RowStyle(row);
    if (OnGetCellStyle) {
        OnGetCellStyle(row, column, style);
    }
    return style;
}

int TDataGridBase::RowCount() const {
    return model_->rowCount();
}

void TDataGridBase::FullExpand() {
    if (QTreeView* tree = TreeView()) {
        tree->expandAll();
    }
}

// Collapsing all tells the view's neighbours nothing, so the fixed columns'
// tree is collapsed too.
void TDataGridBase::FullCollapse() {
    if (QTreeView* tree = TreeView()) {
        tree->collapseAll();
    }
    if (auto* fixedTree = fixed_ ? qobject_cast<QTreeView*>(fixed_->View()) : nullptr) {
        fixedTree->collapseAll();
    }
}

std::optional<QString> TDataGridBase::FullRowText(const QModelIndex&) const {
    return std::nullopt;
}

// Hit tests

THitInfo TDataGridBase::HitTest(const QPoint& pos) const {
    // The view under the point is chosen first, so a point over the fixed columns is tested
    // against their own header and viewport.
    THitInfo hit;
    const QAbstractItemView* view = ViewAt(pos);
    const TGridHeader* header = GridHeaderOf(*view);
    const QPoint inHeader = header->mapFrom(this, pos);
    if (header->isVisible() && header->rect().contains(inHeader)) {
        hit.Band = header->BandAt(inHeader);
        // A band wins over the column beneath it, and a band hit reports column -1.
        hit.Area = hit.Band >= 0 ? THitArea::Band : THitArea::Header;
        hit.Column = hit.Band >= 0 ? -1 : header->logicalIndexAt(inHeader);
        return hit;
    }
    const QPoint inFooter = footer_->mapFrom(this, pos);
    if (footer_->isVisible() && footer_->rect().contains(inFooter)) {
        hit.Area = THitArea::Footer;
        hit.Column = footer_->ColumnAt(inFooter.x());
        return hit;
    }
    const QPoint inViewport = view->viewport()->mapFrom(this, pos);
    if (!view->viewport()->rect().contains(inViewport)) {
        // A point outside the header, the footer and the viewport comes back as the hit was
        // constructed.
        return hit;
    }
    hit.Index = view->indexAt(inViewport);
    if (!hit.Index.isValid()) {
        return hit;
    }
    hit.Column = hit.Index.column();
    const TGridRow row = model_->RowInfo(hit.Index);
    if (row.IsGroup) {
        hit.Area = THitArea::GroupRow;
    } else if (row.IsGroupFooter) {
        hit.Area = THitArea::GroupFooterCell;
    } else if (StateImageOf(hit.Index) != TStateImage::None &&
               StateImageRect(hit.Index).contains(inViewport)) {
        hit.Area = THitArea::StateImage;
    } else {
        hit.Area = THitArea::Cell;
    }
    return hit;
}

// Input

bool TDataGridBase::ViewKeyPress(QKeyEvent* event) {
    // A handler that returns true consumes the key before the grid's own Enter handling.
    if (OnKeyPress && OnKeyPress(event)) {
        return true;
    }
    const QModelIndex current = view_->currentIndex();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter opens the editor on an editable current cell, in the view that holds its column.
    if (enter && (model_->flags(current) & Qt::ItemIsEditable)) {
        ViewOfColumn(current.column())->edit(current);
        return true;
    }
    return false;
}

bool TDataGridBase::ViewMousePress(QAbstractItemView& view, QMouseEvent* event) {
    // The position is mapped from the view's viewport into grid coordinates, where HitTest works.
    const THitInfo hit = HitTest(view.viewport()->mapTo(this, event->position().toPoint()));
    if (hit.Area == THitArea::StateImage && event->button() == Qt::LeftButton &&
        OnStateImageClick) {
        OnStateImageClick(model_->RowInfo(hit.Index), event->modifiers());
        RepaintRows();
    }
    // The press is never consumed, so the view still moves its current row as usual.
    return false;
}

bool TDataGridBase::ViewDoubleClick(QAbstractItemView& view, QMouseEvent* event) {
    if (!OnDblClick || event->button() != Qt::LeftButton) {
        return false;
    }
    return OnDblClick(HitTest(view.viewport()->mapTo(this, event->position().toPoint())));
}

// Fixed columns

void TDataGridBase::SetFixedColumns(const std::vector<int>& columns) {
    fixedColumns_ = columns;
    UpdateFixedColumns();
}

void TDataGridBase::UpdateFixedColumns() {
    if (fixedColumns_.empty()) {
        delete fixed_;
        fixed_ = nullptr;
        // Without fixed columns the overlay is removed and the footer draws no fixed header.
        footer_->SetFixedHeader(nullptr);
        return;
    }
    if (fixed_ == nullptr) {
        // The overlay gets a second view of the main view's kind, sharing its model and delegate,
        // and is given the row heights as soon as it exists.
        fixed_ = new TFixedColumns(*view_, CreateView(TreeView() != nullptr));
        ApplyRowHeights();
    }
    footer_->SetFixedHeader(fixed_->Header());
    fixed_->SetColumns(fixedColumns_);
}

QAbstractItemView* TDataGridBase::FixedView() const {
    return fixed_ != nullptr ? fixed_->View() : nullptr;
}

QAbstractItemView* TDataGridBase::ViewOfColumn(int column) const {
    // Columns held by the overlay are drawn there, so editing and geometry for them go through the
    // fixed view.
    return fixed_ != nullptr && fixed_->Holds(column) ? fixed_->View() : view_;
}

// The fixed columns' view lies over the main one.
QAbstractItemView* TDataGridBase::ViewAt(const QPoint& pos) const {
    QAbstractItemView* fixed = FixedView();
    if (fixed != nullptr && fixed->isVisible() &&
        fixed->rect().contains(fixed->mapFrom(this, pos))) {
        return fixed;
    }
    return view_;
}

void TDataGridBase::RepaintRows() {
    view_->viewport()->update();
    if (QAbstractItemView* fixed = FixedView()) {
        fixed->viewport()->update();
    }
}

// Sizes

void TDataGridBase::BestFit() {
    for (int column : VisibleColumns()) {
        BestFitColumn(column);
    }
}

void TDataGridBase::BestFitColumn(int column) {
    header_->resizeSection(
        column, std::max(view_->sizeHintForColumn(column), header_->sectionSizeHint(column)));
    Column(column).Width = header_->sectionSize(column);
}

void TDataGridBase::SetAutoWidth(bool autoWidth) {
    autoWidth_ = autoWidth;
    // Stretch mode sizes the sections to the viewport; turning it off puts the stored widths back.
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(autoWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!autoWidth) {
        ApplyColumns();
    }
}

void TDataGridBase::SetRowAutoHeight(bool autoHeight) {
    rowAutoHeight_ = autoHeight;
    // The view may be swapped first, so the heights below go to the view that ends up shown;
    // doItemsLayout then lays the rows out again.
    UpdateViewKind();
    ApplyRowHeights();
    view_->doItemsLayout();
}

void TDataGridBase::ApplyRowHeights() {
    for (QAbstractItemView* view : {view_, FixedView()}) {
        if (auto* tree = qobject_cast<QTreeView*>(view)) {
            // Only tree views have these switches: rows of varying height need uniform heights off
            // and word wrap on. A null fixed view fails the cast and is skipped.
            tree->setUniformRowHeights(!rowAutoHeight_);
            tree->setWordWrap(rowAutoHeight_);
        }
    }
}
