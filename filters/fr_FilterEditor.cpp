/*
 * Default behaviour of a filter frame: never set, no condition and no saved data, plus the change
 * notice every frame raises. Changed raises OnChange at once, or, while a TUpdate lives, only
 * marks a pending change that the outermost TUpdate's destructor then raises once.
 */
#include "filters/fr_FilterEditor.h"

TFrameFilterEditor::TFrameFilterEditor(QWidget* owner) : QFrame(owner) {}

bool TFrameFilterEditor::IsSet() const {
    return false;
}

bool TFrameFilterEditor::IsInverted() const {
    return false;
}

QString TFrameFilterEditor::GetData() const {
    return {};
}

void TFrameFilterEditor::SetData(const QString&) {}

QString TFrameFilterEditor::GetCondition() const {
    return {};
}

QString TFrameFilterEditor::GetConditionFor(const QString& name) {
    // Name is swapped in for one call and put back, so GetCondition overrides need no field
    // parameter.
    const QString own = Name;
    Name = name;
    const QString condition = GetCondition();
    Name = own;
    return condition;
}

void TFrameFilterEditor::Prepare() {
    Prepared = true;
}

void TFrameFilterEditor::Clear() {}

void TFrameFilterEditor::SetValue(const QVariant&) {}

void TFrameFilterEditor::Changed() {
    if (updating_ > 0) {
        changed_ = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

TFrameFilterEditor::TUpdate::TUpdate(TFrameFilterEditor& editor) : editor_(editor) {
    ++editor_.updating_;
}

TFrameFilterEditor::TUpdate::~TUpdate() {
    if (--editor_.updating_ > 0 || !editor_.changed_)
        return;
    editor_.changed_ = false;
    editor_.Changed();
}
