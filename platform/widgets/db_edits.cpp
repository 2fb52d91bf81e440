/*
 * Each control shows its field again in the link's OnDataChange and hands user input to
 * UpdateRecord. A refused write makes the link call OnDataChange, so the control then shows the
 * stored value.
 */
#include "platform/widgets/db_edits.h"

TDBEdit::TDBEdit(QWidget* owner) : QLineEdit(owner), link_(this) {
    link_.OnDataChange = [this] {
        setText(link_.Value().toString());
        setReadOnly(!link_.CanModify());
    };
    connect(this, &QLineEdit::returnPressed, this, [this] {
        // Only text the user typed counts, because setText in OnDataChange clears the modified
        // flag.
        if (isModified()) {
            link_.UpdateRecord(text());
            setModified(false);
        }
    });
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
    if (isModified()) {
        link_.UpdateRecord(text());
        setModified(false);
    }
    QLineEdit::focusOutEvent(event);
}

TDBMemo::TDBMemo(QWidget* owner) : QPlainTextEdit(owner), link_(this) {
    link_.OnDataChange = [this] {
        setPlainText(link_.Value().toString());
        setReadOnly(!link_.CanModify());
        // Loading the field's text must not count as a user change the next time focus is lost.
        document()->setModified(false);
    };
}

void TDBMemo::focusOutEvent(QFocusEvent* event) {
    if (document()->isModified()) {
        link_.UpdateRecord(toPlainText());
        document()->setModified(false);
    }
    QPlainTextEdit::focusOutEvent(event);
}

TDBCheckBox::TDBCheckBox(QWidget* owner) : QCheckBox(owner), link_(this) {
    link_.OnDataChange = [this] {
        showing_ = true;
        setChecked(link_.Value().toBool());
        setEnabled(link_.CanModify());
        showing_ = false;
    };
    connect(this, &QCheckBox::toggled, this, [this](bool checked) {
        // setChecked in OnDataChange also emits toggled; showing_ keeps that from being written
        // back.
        if (!showing_) {
            link_.UpdateRecord(checked);
        }
    });
}
