// The data-aware text controls of the record editors: a one-line text edit,
// a multi-line memo and a check box, each bound to a field by a data link.
// What the user enters goes into the row when the control loses focus (the
// check box at once).
#pragma once

#include "platform/widgets/field_data_link.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* owner = nullptr);
    TFieldDataLink& DataLink() { return link_; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    TFieldDataLink link_;
};

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* owner = nullptr);
    TFieldDataLink& DataLink() { return link_; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    TFieldDataLink link_;
};

class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* owner = nullptr);
    TFieldDataLink& DataLink() { return link_; }

private:
    TFieldDataLink link_;
    bool showing_ = false;
};
