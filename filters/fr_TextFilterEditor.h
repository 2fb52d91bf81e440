// Filter on a text column: the rows whose text contains the typed substring
// (or starts with it). The typed text goes into SQL as one quoted literal,
// so nothing typed can change the statement; "%" and "_" stay the LIKE
// wildcards they are.
#pragma once

#include "filters/fr_ValueFilterEditor.h"

class QLabel;
class QLineEdit;

class TFrameTextFilterEditor : public TFrameValueFilterEditor {
    Q_OBJECT
public:
    explicit TFrameTextFilterEditor(QWidget* owner = nullptr);

    QLabel* lbSubString;
    QLineEdit* edSubString;
    QCheckBox* cbFromBegin;

    bool IsSet() const override;
    QString GetData() const override;
    void SetData(const QString& text) override;
    QString GetCondition() const override;
    // Empties the text and both options; "С начала строки" stays as it is.
    void Clear() override;
    void SetValue(const QVariant& value) override;
};
