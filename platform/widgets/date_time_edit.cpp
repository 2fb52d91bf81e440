/*
 * Keeps the edit's empty state as its minimum date, which the blank special text hides, and tracks
 * whether the user changed the value. The data link's OnDataChange shows the field's value with
 * showing_ set, so the change signal does not count it as an edit. A user change sets modified_
 * and calls OnChange, and losing focus writes the value back through the link.
 */
#include "platform/widgets/date_time_edit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The empty value is the edit's minimum, shown as a blank.
const QDateTime EmptyDateTime(QDate(1753, 1, 1), QTime(0, 0));

} // namespace

TDateTimeEdit::TDateTimeEdit(QWidget* owner) : QDateTimeEdit(owner), link_(this) {
    setMinimumDateTime(EmptyDateTime);
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    SetShowTime(false);
    Clear();
    // Connected after Clear() so the initial empty value is not counted as a user edit.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!showing_) {
            modified_ = true;
            Edited();
        }
    });
    link_.OnDataChange = [this] {
        showing_ = true;
        SetValue(link_.Value());
        setReadOnly(link_.DataSource() != nullptr && !link_.CanModify());
        showing_ = false;
        modified_ = false;
    };
}

bool TDateTimeEdit::IsEmpty() const {
    return dateTime() == minimumDateTime();
}

QVariant TDateTimeEdit::Value() const {
    return IsEmpty() ? QVariant() : QVariant(dateTime());
}

void TDateTimeEdit::SetValue(const QVariant& value) {
    const QDateTime moment = value.toDateTime();
    // NULL, or anything that does not convert to a valid date (an empty QVariant, for example),
    // shows as the empty minimum.
    setDateTime(value.isNull() || !moment.isValid() ? minimumDateTime() : moment);
}

void TDateTimeEdit::Clear() {
    setDateTime(minimumDateTime());
}

void TDateTimeEdit::SetShowTime(bool show) {
    setDisplayFormat(show ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
}

void TDateTimeEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        (IsEmpty() || lineEdit()->selectedText() == lineEdit()->text())) {
        Clear();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TDateTimeEdit::focusOutEvent(QFocusEvent* event) {
    if (modified_ && link_.Field() != nullptr) {
        modified_ = false;
        link_.UpdateRecord(Value());
    }
    QDateTimeEdit::focusOutEvent(event);
}

void TDateTimeEdit::Edited() {
    if (OnChange) {
        OnChange();
    }
}
