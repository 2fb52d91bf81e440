/*
 * Shows a linked table's rows for picking one. SetTable stores the select statement and key
 * fields, and Load must then run that statement and fill the list. The list's focus changes reach
 * the owner through OnFocusChanged. The search box and the context menu, with its deleted-rows
 * option and "Очистить", act on the same list.
 */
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

TFrameSelectLink::TFrameSelectLink(QWidget* owner) : QFrame(owner) {
    vstList = new TLinkList(this);
    vstList->setObjectName(QStringLiteral("vstList"));
    vstList->setAccessibleName(QStringLiteral("Список значений"));
    panSearch = new QWidget(this);
    panSearch->setObjectName(QStringLiteral("panSearch"));
    // The search row's box and buttons are kept as members. Its layout gets no margins, so it
    // lines up with the list above it.
    const TLinkSearchRow searchRow = AddLinkSearchRow(panSearch);
    edSearch = searchRow.Box;
    sbFind = searchRow.Find;
    sbFindNext = searchRow.FindNext;
    panSearch->setLayout(searchRow.Layout);
    searchRow.Layout->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives all spare height to the list.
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
    // The request point is in viewport coordinates, so it is mapped to global before the menu pops
    // up.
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
        // This is the same starting row that Load focuses.
        vstList->FocusRow(vstList->FindRow({}, nullptr, true, true));
    });
    connect(vstList, &QTreeWidget::currentItemChanged, this, [this] {
        // The callback is optional and receives FocusedId for whatever row is now current.
        if (OnFocusChanged)
            OnFocusChanged(FocusedId());
    });
}

// All rows, the deleted ones too: the list hides those itself.
void TFrameSelectLink::SetTable(const TMetaTable& table) {
    selectSQL_ = table.GetSelectSQL(true, false);
    // The statement is cleaned only when a current generator exists; otherwise it runs as the
    // table returned it.
    if (const TSQLGenerator* generator = ConnectInfo().CurrentSQLGenerator())
        selectSQL_ = generator->CleanSQL(selectSQL_);
    // An empty id field name falls back to "id".
    fields_.KeyField = table.IdFieldName.isEmpty() ? QStringLiteral("id") : table.IdFieldName;
    fields_.ParentField = table.ParentIdFieldName;
    fields_.HasDel = table.UseDel;
}

void TFrameSelectLink::Load() {
    TCursorGuard cursor;
    TADOQuery query;
    query.SetConnection(ConnectInfo().Connection);
    // Parameter checking is off, so the statement text is run as it stands.
    query.SetParamCheck(false);
    query.SQL().SetText(selectSQL_);
    query.Open();
    vstList->Load(query, fields_);
    // A focus change here also reaches OnFocusChanged through the currentItemChanged connection.
    vstList->FocusRow(vstList->FindRow({}, nullptr, true, true));
}

int TFrameSelectLink::FocusedId() const {
    return TLinkList::IdOf(vstList->currentItem());
}
