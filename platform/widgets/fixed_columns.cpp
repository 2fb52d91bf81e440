#include "platform/widgets/fixed_columns.h"

#include "platform/widgets/grid_view.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>

TFixedColumns::TFixedColumns(QAbstractItemView& main, QAbstractItemView* overlay)
    : QObject(&main), main_(main), overlay_(overlay) {
    overlay_->setParent(&main_);
    overlay_->setObjectName(QStringLiteral("FixedView"));
    overlay_->setModel(main_.model());
    overlay_->setSelectionModel(main_.selectionModel());
    overlay_->setItemDelegate(main_.itemDelegate());
    overlay_->setFrameShape(QFrame::NoFrame);
    overlay_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keys and editing by keys stay with the main view.
    overlay_->setFocusProxy(&main_);
    Header()->setSectionsClickable(true);
    Follow();
    // The main view resizes its viewport before it places its header.
    main_.viewport()->installEventFilter(this);
    MainHeader()->installEventFilter(this);
    overlay_->show();
}

TFixedColumns::~TFixedColumns() {
    delete overlay_.data();
}

TGridHeader* TFixedColumns::Header() const {
    return GridHeaderOf(*overlay_);
}

TGridHeader* TFixedColumns::MainHeader() const {
    return GridHeaderOf(main_);
}

bool TFixedColumns::Holds(int column) const {
    return std::find(columns_.begin(), columns_.end(), column) != columns_.end();
}

// Scrolling either view scrolls the other; widths dragged in the fixed header
// go to the main one; trees open and close their rows together.
void TFixedColumns::Follow() {
    QScrollBar* mainBar = main_.verticalScrollBar();
    QScrollBar* overlayBar = overlay_->verticalScrollBar();
    connect(mainBar, &QScrollBar::valueChanged, overlayBar, &QScrollBar::setValue);
    connect(overlayBar, &QScrollBar::valueChanged, mainBar, &QScrollBar::setValue);
    connect(MainHeader(), &QHeaderView::sectionResized, this, [this] { Sync(); });
    connect(MainHeader(), &QHeaderView::sectionMoved, this, [this] { Sync(); });
    connect(Header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!syncing_) {
            MainHeader()->resizeSection(column, size);
        }
    });
    connect(main_.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { Uncover(current); });
    auto* mainTree = qobject_cast<QTreeView*>(&main_);
    auto* overlayTree = qobject_cast<QTreeView*>(overlay_.data());
    if (mainTree != nullptr && overlayTree != nullptr) {
        connect(mainTree, &QTreeView::expanded, overlayTree, &QTreeView::expand);
        connect(mainTree, &QTreeView::collapsed, overlayTree, &QTreeView::collapse);
        connect(overlayTree, &QTreeView::expanded, mainTree, &QTreeView::expand);
        connect(overlayTree, &QTreeView::collapsed, mainTree, &QTreeView::collapse);
    }
}

void TFixedColumns::SetColumns(const std::vector<int>& columns) {
    columns_ = columns;
    Sync();
}

void TFixedColumns::Sync() {
    if (syncing_) {
        return;
    }
    syncing_ = true;
    TGridHeader* header = Header();
    header->restoreState(MainHeader()->saveState());
    header->setStretchLastSection(false);
    for (int column = 0; column < header->count(); ++column) {
        if (!Holds(column)) {
            header->setSectionHidden(column, true);
        }
    }
    std::vector<TGridHeader::TBandSpan> bands;
    for (const TGridHeader::TBandSpan& band : MainHeader()->Bands()) {
        if (Holds(header->logicalIndex(band.FirstVisual))) {
            bands.push_back(band);
        }
    }
    header->SetBands(bands);
    auto* mainTree = qobject_cast<QTreeView*>(&main_);
    if (auto* overlayTree = qobject_cast<QTreeView*>(overlay_.data())) {
        overlayTree->setRootIsDecorated(mainTree->rootIsDecorated());
    }
    syncing_ = false;
    Place();
}

// The overlay covers the main header's and viewport's left part exactly, so
// points in its viewport are the same points in the main viewport.
void TFixedColumns::Place() {
    const TGridHeader* header = MainHeader();
    int width = 0;
    for (int column : columns_) {
        width += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
    }
    if (Header()->height() != header->height()) {
        // The view places its header only when it lays itself out.
        Header()->setFixedHeight(header->height());
        overlay_->doItemsLayout();
    }
    const QRect viewport = main_.viewport()->geometry();
    overlay_->setGeometry(viewport.left(), header->geometry().top(), width,
                          viewport.bottom() + 1 - header->geometry().top());
    overlay_->setVisible(width > 0);
}

// The main view scrolls a new current cell into its own viewport, which may
// leave it under the fixed columns; it goes on to their right.
void TFixedColumns::Uncover(const QModelIndex& current) {
    if (!current.isValid() || Holds(current.column()) || !overlay_->isVisible()) {
        return;
    }
    const int covered = overlay_->width() - main_.visualRect(current).left();
    if (covered > 0) {
        QScrollBar* bar = main_.horizontalScrollBar();
        bar->setValue(bar->value() - covered);
    }
}

bool TFixedColumns::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == main_.viewport() || watched == MainHeader()) &&
        event->type() == QEvent::Resize) {
        Place();
    }
    return QObject::eventFilter(watched, event);
}
