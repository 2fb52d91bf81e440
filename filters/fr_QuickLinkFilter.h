// The journal's quick filter on one linked table: no ticks, the focused row
// (with the rows below it when "Показывать подуровни" is on) is the
// condition. Moving through the list raises one change a moment after the
// focus comes to rest, so the journal is not reread for every row passed.
#pragma once

#include "filters/fr_LinkFilterEditor.h"

class QTimer;

class TFrameQuickLinkFilter : public TFrameLinkFilterEditor {
    Q_OBJECT
public:
    explicit TFrameQuickLinkFilter(QWidget* owner = nullptr);

    QAction* actWithChildren;
    // One-shot, restarted by every move of the focus.
    QTimer* tmChange;

    bool WithChildren() const;
    void SetWithChildren(bool withChildren);
    // The option follows the owner's action from now on, which takes the
    // frame's place in the popup menu.
    void UseWithChildrenAction(QAction* action);

    // May write the condition's id text its own way: gets the ids joined by
    // "," and returns true when it has replaced them by the whole condition.
    std::function<bool(QString& text, TFrameQuickLinkFilter* editor)> OnQuickCondition;

    bool IsSet() const override;
    QString GetCondition() const override;
    void SetValue(const QVariant& value) override;

private:
    // The focused row (or the first one) and, with sub-levels, every row
    // below it.
    TResultIDs FocusedIds() const;
    void FocusMoved();
    void ConnectWithChildren();
};
