#include "filters/fr_SelectLink.h"

#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/cursor_guard.h"
#include "sql/SQLGenerator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* AddButton(QWidget* parent, const QString& name, const QString& hint,
                       QStyle::StandardPixmap image) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(parent->style()->standardIcon(image));
    button->setAutoRaise(true);
    return button;
}

} // namespace

TFrameSelectLink::TFrameSelectLink(QWidget* owner) : QFrame(owner) {
    vstList = new TLinkList(this);
    vstList->setObjectName(QStringLiteral("vstList"));
    vstList->setAccessibleName(QStringLiteral("Список значений"));
    panSearch = new QWidget(this);
    panSearch->setObjectName(QStringLiteral("panSearch"));
    edSearch = new QLineEdit(panSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setAccessibleName(QStringLiteral("Поиск"));
    edSearch->setPlaceholderText(QStringLiteral("Поиск"));
    edSearch->setClearButtonEnabled(true);
    sbFind = AddButton(panSearch, QStringLiteral("sbFind"), QStringLiteral("Найти"),
                       QStyle::SP_FileDialogContentsView);
    sbFindNext = AddButton(panSearch, QStringLiteral("sbFindNext"), QStringLiteral("Найти далее"),
                           QStyle::SP_ArrowDown);
    auto* searchRow = new QHBoxLayout(panSearch);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(edSearch, 1);
    searchRow->addWidget(sbFind);
    searchRow->addWidget(sbFindNext);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vstList, 1);
    layout->addWidget(panSearch);

    pmSelectLink = new QMenu(this);
    pmSelectLink->setObjectName(QStringLiteral("pmSelectLink"));
    actShowDel = pmSelectLink->addAction(QStringLiteral("Показывать удалённые"));
    actShowDel->setObjectName(QStringLiteral("actShowDel"));
    actShowDel->setCheckable(true);
    actClear = pmSelectLink->addAction(QStringLiteral("Очистить"));
    actClear->setObjectName(QStringLiteral("actClear"));
    vstList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vstList, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        pmSelectLink->popup(vstList->viewport()->mapToGlobal(point));
    });

    search_ = new TLinkListSearch(edSearch, vstList);
    connect(sbFind, &QToolButton::clicked, this, [this] { search_->Find(); });
    connect(sbFindNext, &QToolButton::clicked, this, [this] { search_->FindNext(true); });
    connect(actShowDel, &QAction::toggled, vstList, &TLinkList::SetShowDeleted);
    // "Очистить" empties the search and goes back to the first row.
    connect(actClear, &QAction::triggered, this, [this] {
        edSearch->clear();
        vstList->FocusRow(vstList->FindRow({}, nullptr, true, true));
    });
    connect(vstList, &QTreeWidget::currentItemChanged, this, [this] {
        if (OnFocusChanged)
            OnFocusChanged(FocusedId());
    });
}

// All rows, the deleted ones too: the list hides those itself.
void TFrameSelectLink::SetTable(const TMetaTable& table) {
    selectSQL_ = table.GetSelectSQL(true, false);
    if (const TSQLGenerator* generator = ConnectInfo().CurrentSQLGenerator())
        selectSQL_ = generator->CleanSQL(selectSQL_);
    fields_.KeyField = table.IdFieldName.isEmpty() ? QStringLiteral("id") : table.IdFieldName;
    fields_.ParentField = table.ParentIdFieldName;
    fields_.HasDel = table.UseDel;
}

void TFrameSelectLink::Load() {
    TCursorGuard cursor;
    TADOQuery query;
    query.SetConnection(ConnectInfo().Connection);
    query.SetParamCheck(false);
    query.SQL().SetText(selectSQL_);
    query.Open();
    vstList->Load(query, fields_);
    vstList->FocusRow(vstList->FindRow({}, nullptr, true, true));
}

int TFrameSelectLink::FocusedId() const {
    return TLinkList::IdOf(vstList->currentItem());
}
