/*
 * Registers this module's implementations with the browsers' hooks. The id-selection hook gets
 * SelectIdLinkOf, and the quick filter factory makes a TJournalQuickFilter. That adapter owns a
 * quick link filter frame, forwards its changes to OnChange, and maps the journal's calls onto the
 * frame's list, focus and condition.
 */
#include "filters/link_filters.h"

#include "browsers/browser_hooks.h"
#include "browsers/filter_hooks.h"
#include "filters/f_SelectIdLink.h"
#include "filters/fr_QuickLinkFilter.h"

#include <QAction>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The quick link filter frame as a journal uses it.
class TJournalQuickFilter : public IQuickLinkFilter {
public:
    explicit TJournalQuickFilter(QWidget* owner) : frame_(new TFrameQuickLinkFilter(owner)) {
        frame_->setObjectName(QStringLiteral("FrameQuickLinkFilter"));
        // The frame's change is forwarded only while the journal has set OnChange.
        frame_->OnChange = [this](TFrameFilterEditor*) {
            if (OnChange)
                OnChange();
        };
    }

    // The QPointer is null if the owner widget has already destroyed the frame, and deleting null
    // does nothing.
    ~TJournalQuickFilter() override { delete frame_.data(); }

    QWidget* Window() override { return frame_; }
    TFrameFilterEditor* Editor() override { return frame_; }

    bool CopyListOf(TFrameFilterEditor* editor) override {
        // Only a link editor whose list is prepared can share its list; any other editor gets
        // false and leaves this filter unchanged.
        const auto* source = dynamic_cast<TFrameLinkFilterEditor*>(editor);
        if (!source || !source->Prepared)
            return false;
        TLinkListSource list;
        list.Query = source->ListQuery();
        list.ListSQL = source->ListSQL();
        list.KeyField = source->KeyField();
        list.ParentField = source->ParentField();
        list.DatabaseId = source->DatabaseId();
        list.HasDel = source->HasDel();
        SetListSource(list);
        frame_->Name = source->Name;
        return true;
    }

    void SetListSource(const TLinkListSource& source) override {
        // Clearing Prepared marks the frame's list as needing to be read again. The blocker keeps
        // the "only existing" action from running its handlers while it is set from
        // ExistsCondition.
        frame_->Prepared = false;
        frame_->SetListSource(source);
        QSignalBlocker quiet(frame_->actOnlyExists);
        frame_->actOnlyExists->setChecked(!source.ExistsCondition.isEmpty());
    }

    void SetTargetColumn(const QString& column) override { frame_->Name = column; }

    // Focusing the first row is the frame's starting point, not a choice of
    // the user's: no change is raised for it.
    void Reload() override {
        // Checked is cleared before Prepare and again after the focus lands on the first row. The
        // timer started by that focus change is stopped, so no change follows.
        frame_->Checked.Clear();
        frame_->Prepare();
        frame_->vstEditor->setCurrentItem(frame_->vstEditor->topLevelItem(0));
        frame_->tmChange->stop();
        frame_->Checked.Clear();
    }

    QString Condition() const override { return frame_->GetCondition(); }

    int ChosenId() const override {
        // This uses the same fallback to the first row as the condition, and gives -1 for an empty
        // list.
        QTreeWidgetItem* row = frame_->vstEditor->currentItem();
        if (!row)
            row = frame_->vstEditor->topLevelItem(0);
        return row ? TLinkList::IdOf(row) : -1;
    }

    // The id reaches SetValue as an int value, so the matching row is focused and the change is
    // raised without the timer.
    void ChooseId(int id) override { frame_->SetValue(id); }

    void UseWithChildrenAction(QAction* action) override { frame_->UseWithChildrenAction(action); }

private:
    QPointer<TFrameQuickLinkFilter> frame_;
};

} // namespace

void RegisterLinkFilters() {
    SetSelectIdLink(SelectIdLinkOf);
    SetQuickLinkFilterFactory([](QWidget* owner) -> std::unique_ptr<IQuickLinkFilter> {
        return std::make_unique<TJournalQuickFilter>(owner);
    });
}
