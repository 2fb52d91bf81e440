// Filter on a number column: a range from "Больше или равно:" to "Меньше или
// равно:", both ends optional. Numbers go into SQL with a point and four
// decimals whatever the locale.
#pragma once

#include "filters/fr_ValueFilterEditor.h"

class QLabel;
class TNumberEdit;

class TFrameNumericFilterEditor : public TFrameValueFilterEditor {
    Q_OBJECT
public:
    explicit TFrameNumericFilterEditor(QWidget* owner = nullptr);

    QLabel* lbBeginValue;
    TNumberEdit* edBeginValue;
    QLabel* lbEndValue;
    TNumberEdit* edEndValue;

    bool IsSet() const override;
    QString GetData() const override;
    void SetData(const QString& text) override;
    QString GetCondition() const override;
    void Clear() override;
    void SetValue(const QVariant& value) override;
};
