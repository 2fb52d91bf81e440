// A date (or date and time) edit that can also be empty: Delete or
// Backspace on a whole selection empties it, and an empty edit shows nothing
// and gives a NULL value. Bound to a field through DataLink(), or used alone.
#pragma once

#include "platform/widgets/field_data_link.h"

#include <QDateTimeEdit>

#include <functional>

class TDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDateTimeEdit(QWidget* owner = nullptr);

    bool IsEmpty() const;
    // A QDateTime, or an invalid QVariant when empty.
    QVariant Value() const;
    void SetValue(const QVariant& value);
    void Clear();
    // Shows the time of day too ("dd.MM.yyyy HH:mm") or the date alone.
    void SetShowTime(bool show);
    TFieldDataLink& DataLink() { return link_; }

    std::function<void()> OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Edited();

    TFieldDataLink link_;
    bool showing_ = false;
    bool modified_ = false;
};
