// Filter on a yes/no column: "Да", "Нет" or both, written with the current
// database's true and false literals (Access: -1 and 0).
#pragma once

#include "filters/fr_ValueFilterEditor.h"

class TFrameBitFilterEditor : public TFrameValueFilterEditor {
    Q_OBJECT
public:
    explicit TFrameBitFilterEditor(QWidget* owner = nullptr);

    QCheckBox* cbYes;
    QCheckBox* cbNo;

    bool IsSet() const override;
    QString GetData() const override;
    void SetData(const QString& text) override;
    QString GetCondition() const override;
    void Clear() override;
    void SetValue(const QVariant& value) override;
};
