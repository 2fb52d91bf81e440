// A number edit with a button beside it (a calculator or a pick list hangs
// on it) and a display format: the value shows formatted (",0.00") while the
// control is not being edited and as a plain number while it is. Text that
// is no number is refused with a message and left in the box to be put right.
// Bound to a field through DataLink(), or used on its own.
#pragma once

#include "platform/widgets/field_data_link.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

class TNumberEdit : public QWidget {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* owner = nullptr);

    std::optional<double> Value() const { return value_; }
    void SetValue(std::optional<double> value);
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format);
    QString Text() const;
    QLineEdit* Editor() const { return editor_; }
    QToolButton* Button() const { return button_; }
    TFieldDataLink& DataLink() { return link_; }
    // Reads the typed text; false (with a message) when it is no number.
    bool Commit();

    std::function<void()> OnButtonClick;
    std::function<void()> OnChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowValue(bool editing);

    QLineEdit* editor_;
    QToolButton* button_;
    TFieldDataLink link_;
    std::optional<double> value_;
    QString displayFormat_;
    bool refusing_ = false;
};
