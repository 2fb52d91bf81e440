// What the value editors (numbers, texts, yes/no, dates) share: the bottom
// panel with "Инверсия" and "Пустые" and the way both options wrap the
// comparison the editor wrote.
#pragma once

#include "filters/fr_FilterEditor.h"

class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;

class TFrameValueFilterEditor : public TFrameFilterEditor {
    Q_OBJECT
public:
    QWidget* panBottom;
    QCheckBox* cbInvert;
    QCheckBox* cbNull;

    bool IsInverted() const override;

protected:
    explicit TFrameValueFilterEditor(QWidget* owner);

    // The editor's own controls go here, above the bottom panel.
    QVBoxLayout* Body() const { return body_; }
    QHBoxLayout* BottomRow() const { return bottomRow_; }
    // A check box whose every click raises OnChange.
    QCheckBox* AddCheckBox(QWidget* parent, const QString& name, const QString& caption);

    // "Пустые" adds the field with `nullTerm` after it, "Инверсия" puts
    // `notText` in front of the whole; otherwise the result is parenthesised.
    QString Wrapped(const QString& field, const QString& comparison, const QString& nullTerm,
                    const QString& notText) const;
    // Both options from the markers of a saved condition.
    void ReadOptions(const QString& text);
    void ClearOptions();

private:
    QVBoxLayout* body_;
    QHBoxLayout* bottomRow_;
};
