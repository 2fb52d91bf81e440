/*
 * Shows the current record as caption and value rows, each row keyed by its field name under
 * FieldRole. AttachGrid mirrors a grid's visible columns; AttachDataSource lists the data set's
 * visible fields through Rebuild. The source's data-set, scroll and data signals refresh the
 * values. Rows can be dragged to a new place with the grid header's column mime data, and a move
 * also moves the matching grid column and calls OnRowMoved.
 */
#include "platform/widgets/record_card.h"

#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/widgets/data_grid_base.h"
#include "platform/widgets/grid_header.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

namespace {

// Above Qt::UserRole so the field name never collides with Qt's own roles.
constexpr int FieldRole = Qt::UserRole + 1;

} // namespace

TRecordCard::TRecordCard(QWidget* owner) : QTreeWidget(owner) {
    setObjectName(QStringLiteral("insQuickInfo"));
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    header()->resizeSection(0, 121);
    header()->setStretchLastSection(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Base, QColor(255, 251, 240));
    // The card keeps its light paper under a dark theme too.
    cream.setColor(QPalette::Text, Qt::black);
    setPalette(cream);
}

TDataSet* TRecordCard::DataSet() const {
    return source_ != nullptr ? source_->DataSet() : nullptr;
}

// The old source's connections to the card are cut so it no longer refreshes it; on destruction
// the pointer is cleared and DataSet() returns nullptr.
void TRecordCard::ConnectSource(TDataSource* source) {
    if (source_ != nullptr) {
        disconnect(source_, nullptr, this, nullptr);
    }
    source_ = source;
    if (source_ != nullptr) {
        connect(source_, &TDataSource::OnDataSetChange, this, [this] { RefreshValues(); });
        connect(source_, &TDataSource::OnScroll, this, [this] { RefreshValues(); });
        connect(source_, &TDataSource::OnDataChange, this, [this] { RefreshValues(); });
        connect(source_, &QObject::destroyed, this, [this] { source_ = nullptr; });
    }
}

QTreeWidgetItem* TRecordCard::AddRow(const QString& fieldName, const QString& caption,
                                     Qt::Alignment alignment) {
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, caption);
    item->setData(0, FieldRole, fieldName);
    item->setTextAlignment(1, alignment | Qt::AlignVCenter);
    // No drop flag on items: every drop is handled as a whole in dropEvent.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return item;
}

void TRecordCard::AttachGrid(TDataGridBase* grid) {
    clear();
    grid_ = grid;
    ConnectSource(grid->DataSource());
    // Rows follow the grid's visible order, keeping only columns with a Tag other than -1 that
    // have a field.
    for (int column : grid->VisibleColumns()) {
        const TGridColumn& info = grid->Column(column);
        if (info.Tag != -1 && grid->ColumnField(column) != nullptr) {
            AddRow(info.FieldName, info.Caption, info.Alignment);
        }
    }
    RefreshValues();
}

void TRecordCard::AttachDataSource(TDataSource* source) {
    clear();
    grid_ = nullptr;
    ConnectSource(source);
    // With no active set, Rebuild adds nothing and the card stays empty until called again.
    Rebuild();
}

void TRecordCard::Rebuild() {
    const TDataSet* set = DataSet();
    if (set == nullptr || !set->Active()) {
        return;
    }
    // Existing rows keep their order; those whose field is missing or hidden are hidden rather
    // than removed.
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        const TField* field = set->FindField(item->data(0, FieldRole).toString());
        item->setHidden(field == nullptr || !field->Visible());
    }
    for (const TField* field : set->Fields()) {
        if (!field->Visible()) {
            continue;
        }
        bool shown = false;
        // A field already present, matched by name without case, is not added twice; new fields go
        // at the end.
        for (int row = 0; row < topLevelItemCount() && !shown; ++row) {
            shown = topLevelItem(row)
                        ->data(0, FieldRole)
                        .toString()
                        .compare(field->FieldName(), Qt::CaseInsensitive) == 0;
        }
        if (!shown) {
            AddRow(field->FieldName(), field->DisplayLabel(), Qt::AlignLeft);
        }
    }
    RefreshValues();
}

// Check rows show a box and "True" / "False"; the others the field's text.
void TRecordCard::RefreshValues() {
    const TDataSet* set = DataSet();
    const bool hasRow = set != nullptr && set->Active() && !set->IsEmpty();
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        const TField* field =
            hasRow ? set->FindField(item->data(0, FieldRole).toString()) : nullptr;
        // Rows with no field, or with no current record, are cleared, check box included, so no
        // stale value stays shown.
        if (field == nullptr) {
            item->setText(1, QString());
            item->setData(1, Qt::CheckStateRole, QVariant());
            continue;
        }
        if (field->DataType() == ftBoolean) {
            const bool checked = field->AsBoolean();
            item->setData(1, Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
            item->setText(1, checked ? QStringLiteral("True") : QStringLiteral("False"));
        } else {
            item->setText(1, field->DisplayText());
        }
    }
}

// Word wrap lets long values take several lines, which needs uniform row heights off.
void TRecordCard::SetAutoHeight(bool autoHeight) {
    autoHeight_ = autoHeight;
    setWordWrap(autoHeight);
    setUniformRowHeights(!autoHeight);
    doItemsLayout();
}

QStringList TRecordCard::Captions() const {
    QStringList captions;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (!topLevelItem(row)->isHidden()) {
            captions << topLevelItem(row)->text(0);
        }
    }
    return captions;
}

QString TRecordCard::ValueText(int row) const {
    // The row counts hidden rows too, unlike Captions.
    return topLevelItem(row)->text(1);
}

QStringList TRecordCard::mimeTypes() const {
    return {QString::fromLatin1(ColumnMimeType)};
}

QMimeData* TRecordCard::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Only the first selected item is dragged, carried as its field name.
    return items.isEmpty() ? nullptr
                           : CreateColumnMimeData(items.first()->data(0, FieldRole).toString());
}

void TRecordCard::dropEvent(QDropEvent* event) {
    const QString field = ColumnFieldFromMime(event->mimeData());
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    int from = -1;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        // The dragged row is found by field name; a drop from elsewhere with an unknown name, or
        // onto empty space, moves nothing.
        if (topLevelItem(row)->data(0, FieldRole).toString() == field) {
            from = row;
        }
    }
    // Ignored so the view does not remove the dragged item as it would after a move; MoveRow alone
    // reorders.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (from >= 0 && target != nullptr) {
        MoveRow(from, indexOfTopLevelItem(target));
    }
}

void TRecordCard::MoveRow(int from, int onto) {
    if (from == onto || from < 0 || onto < 0) {
        return;
    }
    // The target index counts after removal: moving row 1 onto row 3 of A B C D gives A C D B.
    QTreeWidgetItem* item = takeTopLevelItem(from);
    insertTopLevelItem(onto, item);
    const QString field = item->data(0, FieldRole).toString();
    SyncGridColumn(field, onto);
    if (OnRowMoved) {
        OnRowMoved(field, onto);
    }
}

// The grid column takes the same place among the columns the card shows.
void TRecordCard::SyncGridColumn(const QString& fieldName, int position) {
    // The card row's position is matched against the grid's visible tagged columns: with those
    // being columns {0, 2, 5}, position 1 moves the field's column to where column 2 stands; a
    // position past the end moves nothing.
    if (grid_ == nullptr) {
        return;
    }
    std::vector<int> shown;
    for (int column : grid_->VisibleColumns()) {
        if (grid_->Column(column).Tag != -1) {
            shown.push_back(column);
        }
    }
    const int column = grid_->ColumnByField(fieldName);
    if (column >= 0 && position < static_cast<int>(shown.size())) {
        grid_->MoveColumn(column, grid_->ColumnPosition(shown[position]));
    }
}
