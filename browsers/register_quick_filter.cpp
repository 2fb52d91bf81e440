/*
 * Lets one of the journal's linked tables restrict the journal's rows through a list docked beside
 * the grid. The frame is made on first use from the quick link filter factory; SetupFor fills its
 * list and calls Show. Show enables the dock panel and hides the table's node in the filter window
 * while the list is visible. When the list hides, the node gets the chosen id back. WhereFragment
 * adds the frame's condition to the journal's select only while Active. The free functions build
 * SQL text for used rows and for confirmation filters.
 */
#include "browsers/register_quick_filter.h"

#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "meta/meta_query.h"
#include "sql/SQLGenerator.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>

TRegisterQuickFilter::TRegisterQuickFilter(QDockWidget& panel, QAction& withChildren,
                                           std::function<IFilterWindow*()> filterWindow)
    : QObject(&panel), panel_(panel), withChildren_(withChildren),
      filterWindow_(std::move(filterWindow)) {
    // The sublevels action starts on, and the toggle action stays disabled until a table is set
    // up, since Show(false) alone never enables it.
    withChildren_.setCheckable(true);
    withChildren_.setChecked(true);
    panel_.toggleViewAction()->setEnabled(false);
    connect(panel_.toggleViewAction(), &QAction::triggered, this,
            [this](bool checked) { Show(checked); });
    // The panel's own close button hides it past the toggle action.
    panel_.installEventFilter(this);
}

TRegisterQuickFilter::~TRegisterQuickFilter() = default;

bool TRegisterQuickFilter::eventFilter(QObject* watched, QEvent* event) {
    // Closing the panel with its own button goes through Show(false), so the filter window's node
    // reappears with the chosen id. The close itself still proceeds.
    if (watched == &panel_ && event->type() == QEvent::Close && table_)
        Show(false);
    return QObject::eventFilter(watched, event);
}

bool TRegisterQuickFilter::EnsureFrame() {
    if (frame_)
        return true;
    // Without a registered factory there is no frame, and SetupFor returns false.
    if (!QuickLinkFilterFactory())
        return false;
    frame_ = QuickLinkFilterFactory()(nullptr);
    frame_->UseWithChildrenAction(&withChildren_);
    // Changes are forwarded only while Active, so a hidden or disabled list never makes the
    // journal read its rows again.
    frame_->OnChange = [this] {
        if (Active() && OnChange)
            OnChange();
    };
    panel_.setWidget(frame_->Window());
    return true;
}

void TRegisterQuickFilter::Forget() {
    table_ = nullptr;
    Show(false);
}

bool TRegisterQuickFilter::SetupFor(TMetaTable& table, TFrameFilterEditor* editor,
                                    const TRegister& journal) {
    // Hiding the previous table first hands its chosen id back to its node in the filter window.
    if (table_)
        Show(false);
    if (!EnsureFrame())
        return false;
    ConnectInfo().SetCurrentDatabase(journal.DatabaseId);
    IFilterWindow* window = filterWindow_();
    // The editor's list is reused when CopyListOf succeeds. Otherwise the frame lists the table's
    // own select, keyed by IdFieldName or "id", with the target column like "t.id" for alias "t".
    if (!editor || !frame_->CopyListOf(editor)) {
        TLinkListSource source;
        source.Query = window ? window->ListQuery() : nullptr;
        source.ListSQL = table.GetSelectSQL(false, false);
        source.KeyField = table.IdFieldName.isEmpty() ? QStringLiteral("id") : table.IdFieldName;
        source.ParentField = table.ParentIdFieldName;
        source.DatabaseId = journal.DatabaseId;
        source.HasDel = table.UseDel;
        source.ExistsCondition = UsedRowsRestriction(table, journal);
        frame_->SetListSource(source);
        frame_->SetTargetColumn(table.Alias + u'.' + source.KeyField);
    }
    // Set before Reload and Show, because Show treats a null table_ as nothing to show.
    table_ = &table;
    frame_->Reload();
    Show(true);
    return true;
}

void TRegisterQuickFilter::Show(bool visible) {
    if (!table_ || !frame_) {
        panel_.hide();
        panel_.setEnabled(false);
        panel_.toggleViewAction()->setEnabled(false);
        return;
    }
    panel_.setEnabled(true);
    panel_.toggleViewAction()->setEnabled(true);
    panel_.setVisible(visible);
    IFilterWindow* window = filterWindow_();
    if (!window)
        return;
    window->SetTableNodeShown(*table_, !visible);
    const int chosen = ChosenId();
    // The chosen id goes back to the node only when hiding and a row is chosen (not -1).
    if (visible || chosen == -1)
        return;
    if (ILinkFilterAccess* node = window->LinkEditor(window->EditorOfTable(*table_)))
        node->ChooseId(chosen);
}

bool TRegisterQuickFilter::Active() const {
    // A panel hidden by its close button or by Show(false) is inactive even though a table is
    // kept.
    return table_ && frame_ && panel_.isEnabled() && !panel_.isHidden();
}

QString TRegisterQuickFilter::WhereFragment() const {
    if (!Active())
        return {};
    QString condition = frame_->Condition();
    IFilterWindow* window = filterWindow_();
    if (window && window->OnCustomCondition)
        window->OnCustomCondition(frame_->Editor(), condition);
    if (condition.isEmpty())
        return {};
    // Condition "t.id = 5" gives LineBreak + " and t.id = 5".
    return LineBreak + QStringLiteral(" and ") + condition;
}

int TRegisterQuickFilter::ChosenId() const {
    return frame_ && table_ ? frame_->ChosenId() : -1;
}

void TRegisterQuickFilter::ChooseId(int id) {
    if (frame_ && table_)
        frame_->ChooseId(id);
}

QString UsedRowsRestriction(const TMetaTable& table, const TRegister& journal) {
    // Only a register table whose link is a plain column (empty CalcSQL) of the journal's root
    // table gets a restriction.
    const auto* joined = dynamic_cast<const TMetaRegisterTable*>(&table);
    if (!joined || !joined->Link || !joined->Link->CalcSQL.isEmpty() || !journal.Root ||
        joined->Link->Table != journal.Root)
        return {};
    const QString key = table.Alias + u'.' +
                        (table.IdFieldName.isEmpty() ? QStringLiteral("id") : table.IdFieldName);
    // Alias "t", link "Client_id", root "Orders" give "t.id in (select Client_id from Orders where
    // Del = 0 )".
    QString restriction = key + QStringLiteral(" in (select ") + joined->Link->Name +
                          QStringLiteral(" from ") + journal.Root->Name +
                          QStringLiteral(" where Del = 0 )");
    // In a tree, rows that are some row's Parent_ID are kept too.
    if (table.IsTree)
        restriction = u'(' + restriction + QStringLiteral(" or exists(select 1 from ") +
                      table.Name + QStringLiteral(" where Parent_ID = ") + key +
                      QStringLiteral("))");
    return restriction;
}

// Both markers count: the server select's comment and the Access select's
// "'Filter'<>''" term.
QString ConfirmLevelsListSQL(const QString& listSQL, int tableObjectId, int databaseId) {
    const QString condition = QStringLiteral("table_id = ") + QString::number(tableObjectId);
    // When the list select already carries a filter marker, its where clause exists, so the
    // condition is joined with " and ". Otherwise a where clause is started with the database's
    // marker, and a space is added when the marker lacks one.
    if (listSQL.contains(QStringLiteral("/*Filter*/")) ||
        listSQL.contains(QStringLiteral("'Filter'<>''")))
        return listSQL + QStringLiteral(" and ") + condition;
    const QString marker = SQLOf(databaseId).FilterMarker();
    return listSQL + QStringLiteral(" where ") + marker +
           (marker.endsWith(u' ') ? QString() : QStringLiteral(" ")) + condition;
}

QString ConfirmCondition(const QString& mainAlias, int mainTableId, const QList<int>& userIds,
                         bool withoutConfirmation, bool negated) {
    QString where;
    if (!userIds.isEmpty()) {
        QStringList ids;
        for (int id : userIds)
            ids << QString::number(id);
        where = mainAlias +
                QStringLiteral(".id in (select Line_id from _Confirms where (Table_id = ") +
                QString::number(mainTableId) + QStringLiteral(") and user_id in (") +
                ids.join(u',') + QStringLiteral(") )");
    }
    // Alone this gives "m.LastConfirmStatus is null"; after a user condition it is joined with "
    // or ".
    if (withoutConfirmation) {
        const QString empty = mainAlias + QStringLiteral(".LastConfirmStatus is null");
        where = where.isEmpty() ? empty
                                : where + QStringLiteral(" or (") + empty + QStringLiteral(") ");
    }
    // With no users and no unconfirmed rows wanted there is no restriction, even when negated.
    if (where.isEmpty())
        return {};
    return negated ? QStringLiteral(" not (") + where + u')'
                   : QStringLiteral(" (") + where + QStringLiteral(") ");
}
