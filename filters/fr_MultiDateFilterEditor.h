// Filter on a date column for several periods at once: the periods chosen in
// the single-period controls are collected in a list ("Интервалы"), and the
// condition admits a row in any of them. The begin and end of an interval
// can be taken from presets ("Начало месяца", "Сегодня" ...). The grouping
// browser reads the list as a query of periods (RangesQuery).
#pragma once

#include "filters/fr_DateFilterEditor.h"

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class TFrameMultiDateFilterEditor : public TFrameDateFilterEditor {
    Q_OBJECT
public:
    explicit TFrameMultiDateFilterEditor(QWidget* owner = nullptr);

    QCheckBox* cbRanges;
    QLabel* lbBeginSel;
    QComboBox* cbBeginSel;
    QLabel* lbEndSel;
    QComboBox* cbEndSel;
    QWidget* panRanges;
    QListWidget* vstRanges;
    QPushButton* btnAddRange;
    QPushButton* btnTakeRange;
    QAction* actAdd;
    QAction* actDelete;
    QAction* actReplace;

    // One row per range: its text ("2024.03.01 - 2024.03.31"), DateFrom and
    // the exclusive DateTo; empty without ranges.
    QString RangesQuery() const;

    // Also the presets: from "Начало месяца" to "Сегодня".
    void InitPeriods() override;
    bool IsSet() const override;
    bool IsInverted() const override;
    void SetData(const QString& text) override;
    QString GetCondition() const override;
    // Also forgets the ranges.
    void Clear() override;

protected:
    void IntervalEdited(TDateTimeEdit* edit) override;

private:
    // A period with an exclusive end and its condition on "$$$".
    struct TDateRange {
        QDate Start;
        QDate End;
        QString Template;
    };

    void AddRange();
    void ReplaceRange();
    void DeleteRange();
    void RangeFocused(int row);
    void ShowRanges(bool show);
    void BeginPresetChosen(int index);
    void EndPresetChosen(int index);
    // Another range than `except` with these bounds.
    bool HasRange(const QDate& start, const QDate& end, int except) const;
    TDateRange CurrentRange() const;
    QString RangeText(const TDateRange& range) const;
    void UpdateActions();

    std::vector<TDateRange> ranges_;
    bool loadingRange_ = false;
};
