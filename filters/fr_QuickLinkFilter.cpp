/*
 * Turns the link filter frame into a one-choice quick filter. The condition is the focused row, or
 * the first row when none is focused, plus every row below it while the sub-level option is on.
 * Focus moves restart a single-shot timer, and only its timeout copies those ids into Checked and
 * raises the change. SetValue and the option toggle raise the change at once.
 */
#include "filters/fr_QuickLinkFilter.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTimer>

namespace {

// In milliseconds, as the interval of tmChange.
constexpr int SettleTime = 100;

} // namespace

TFrameQuickLinkFilter::TFrameQuickLinkFilter(QWidget* owner) : TFrameLinkFilterEditor(owner) {
    vstEditor->SetMarks(TLinkList::mkNone);
    cbInvert->hide();
    cbNull->hide();
    actWithChildren = new QAction(QStringLiteral("Показывать подуровни"), this);
    actWithChildren->setObjectName(QStringLiteral("actWithChildren"));
    actWithChildren->setCheckable(true);
    actWithChildren->setChecked(true);
    // The option goes in front of the menu's current first action. If the menu has no actions,
    // value(0) is null and the option is appended.
    pmLinkFilter->insertAction(pmLinkFilter->actions().value(0), actWithChildren);
    tmChange = new QTimer(this);
    tmChange->setObjectName(QStringLiteral("tmChange"));
    tmChange->setSingleShot(true);
    tmChange->setInterval(SettleTime);

    ConnectWithChildren();
    // The highlight follows at once, but each move restarts the timer. As a result, only the row
    // where the focus stays for 100 ms becomes the condition.
    connect(vstEditor, &QTreeWidget::currentItemChanged, this, [this] {
        FocusMoved();
        tmChange->start();
    });
    connect(tmChange, &QTimer::timeout, this, [this] {
        Checked.Assign(FocusedIds());
        Changed();
    });
}

void TFrameQuickLinkFilter::ConnectWithChildren() {
    // Toggling changes the set of rows taken in, so the highlight is redrawn and the change is
    // raised without waiting.
    connect(actWithChildren, &QAction::toggled, this, [this] {
        FocusMoved();
        Changed();
    });
}

void TFrameQuickLinkFilter::UseWithChildrenAction(QAction* action) {
    if (!action || action == actWithChildren)
        return;
    // The new action takes the old one's place in the menu. The frame deletes the old action only
    // if it owns it; an action from elsewhere is just disconnected from this frame. The new
    // action's own checked state becomes the option.
    pmLinkFilter->insertAction(actWithChildren, action);
    pmLinkFilter->removeAction(actWithChildren);
    if (actWithChildren->parent() == this)
        delete actWithChildren;
    else
        disconnect(actWithChildren, nullptr, this, nullptr);
    actWithChildren = action;
    action->setCheckable(true);
    ConnectWithChildren();
    FocusMoved();
}

bool TFrameQuickLinkFilter::WithChildren() const {
    return actWithChildren->isChecked();
}

void TFrameQuickLinkFilter::SetWithChildren(bool withChildren) {
    actWithChildren->setChecked(withChildren);
}

bool TFrameQuickLinkFilter::IsSet() const {
    // The condition always falls back to the first row, so any loaded row is enough to count as
    // set.
    return vstEditor->topLevelItemCount() > 0;
}

TResultIDs TFrameQuickLinkFilter::FocusedIds() const {
    TResultIDs ids;
    QTreeWidgetItem* chosen = vstEditor->currentItem();
    if (!chosen)
        chosen = vstEditor->topLevelItem(0);
    if (!chosen)
        return ids;
    ids.Add(TLinkList::IdOf(chosen));
    if (WithChildren()) {
        std::vector<QTreeWidgetItem*> below;
        TLinkList::Descendants(chosen, below);
        for (QTreeWidgetItem* row : below)
            ids.Add(TLinkList::IdOf(row));
    }
    return ids;
}

QString TFrameQuickLinkFilter::GetCondition() const {
    const TResultIDs ids = FocusedIds();
    if (ids.Count() == 0)
        return {};
    // Taking off the first and last character of AsText leaves the ids joined by ",". That is the
    // text OnQuickCondition receives, and the text the default condition puts in its brackets.
    QString text = ids.AsText().mid(1).chopped(1);
    // The hook takes a non-const editor, which is why the const is cast away here.
    if (OnQuickCondition && OnQuickCondition(text, const_cast<TFrameQuickLinkFilter*>(this)))
        return text;
    // For example, Name "dep_id" with ids 4 and 7 gives "dep_id in (4,7)".
    return Name + QStringLiteral(" in (") + text + u')';
}

void TFrameQuickLinkFilter::SetValue(const QVariant& value) {
    if (value.isNull()) {
        SetData(QStringLiteral("/*e*/"));
        return;
    }
    // A value that is not an id, or an id with no row in the list, is ignored.
    QTreeWidgetItem* item = IsIdValue(value) ? vstEditor->ItemOfId(value.toInt()) : nullptr;
    if (!item)
        return;
    vstEditor->FocusRow(item);
    // Checked is set here directly. Without stopping the timer started by the focus change, it
    // would raise the same change a second time.
    tmChange->stop();
    Checked.Assign(FocusedIds());
    Changed();
}

// The rows that the condition takes in besides the focused one are teal.
void TFrameQuickLinkFilter::FocusMoved() {
    vstEditor->SetHighlightedBelow(WithChildren() ? vstEditor->currentItem() : nullptr);
}
