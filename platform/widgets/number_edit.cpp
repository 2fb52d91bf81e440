/*
 * Keeps the number in value_ and shows it in the line edit: plain while the editor has focus,
 * formatted with displayFormat_ otherwise, switched by the event filter. Return and focus-out call
 * Commit, which parses the typed text, stores it, writes it to the linked field and calls
 * OnChange. A change on the data link reloads value_ from the field and sets the editor read-only.
 */
#include "platform/widgets/number_edit.h"

#include "platform/format/number_format.h"
#include "platform/widgets/message_boxes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TNumberEdit::TNumberEdit(QWidget* owner)
    : QWidget(owner), editor_(new QLineEdit(this)), button_(new QToolButton(this)), link_(this) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor_, 1);
    layout->addWidget(button_);
    editor_->setAlignment(Qt::AlignRight);
    editor_->installEventFilter(this);
    button_->setText(QStringLiteral("…"));
    setFocusProxy(editor_);
    connect(button_, &QToolButton::clicked, this, [this] {
        if (OnButtonClick) {
            OnButtonClick();
        }
    });
    connect(editor_, &QLineEdit::returnPressed, this, [this] { Commit(); });
    link_.OnDataChange = [this] {
        const QVariant value = link_.Value();
        // A null field value becomes an empty box; the edit is read-only only when bound to a data
        // source that refuses changes.
        value_ = value.isNull() ? std::nullopt : std::optional(value.toDouble());
        editor_->setReadOnly(link_.DataSource() != nullptr && !link_.CanModify());
        ShowValue(editor_->hasFocus());
    };
}

void TNumberEdit::SetValue(std::optional<double> value) {
    value_ = value;
    ShowValue(editor_->hasFocus());
}

void TNumberEdit::SetDisplayFormat(const QString& format) {
    displayFormat_ = format;
    ShowValue(editor_->hasFocus());
}

QString TNumberEdit::Text() const {
    return editor_->text();
}

void TNumberEdit::ShowValue(bool editing) {
    if (!value_) {
        editor_->clear();
    } else if (editing || displayFormat_.isEmpty()) {
        editor_->setText(FloatToStr(*value_));
    } else {
        editor_->setText(FormatFloat(displayFormat_, *value_));
    }
    // Marks a shown value as not typed, so the next Commit returns at once without writing it back
    // to the field.
    editor_->setModified(false);
}

// Empty text commits no value. While the error box for refused text is open, any further Commit
// returns false at once.
bool TNumberEdit::Commit() {
    if (!editor_->isModified()) {
        return true;
    }
    if (refusing_) {
        return false;
    }
    const QString text = editor_->text().trimmed();
    std::optional<double> value;
    if (!text.isEmpty()) {
        value = TryStrToFloat(text);
        if (!value) {
            // The message takes the focus from the edit; that focus change
            // must not refuse the same text a second time.
            refusing_ = true;
            ShowError(QStringLiteral("\"%1\" не является числом").arg(text));
            refusing_ = false;
            return false;
        }
    }
    value_ = value;
    editor_->setModified(false);
    if (link_.Field() != nullptr) {
        link_.UpdateRecord(value ? QVariant(*value) : QVariant());
    }
    if (OnChange) {
        OnChange();
    }
    return true;
}

bool TNumberEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::FocusIn) {
        ShowValue(true);
    } else if (watched == editor_ && event->type() == QEvent::FocusOut && Commit()) {
        ShowValue(false);
    }
    return QWidget::eventFilter(watched, event);
}
