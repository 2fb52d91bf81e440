// Filter on a date column for one period: a quarter, a month, a day or an
// interval of days, each end of the period exclusive in SQL ("< next day").
// A "Текущий" box keeps its mode on the current period: such a filter, saved
// and loaded later, means the period current at loading time.
#pragma once

#include "filters/fr_ValueFilterEditor.h"

#include <QDate>

#include <functional>

class QDateEdit;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class TDateTimeEdit;
class TUpDown;

class TFrameDateFilterEditor : public TFrameValueFilterEditor {
    Q_OBJECT
public:
    enum TPeriodMode { pmQuarter, pmMonth, pmDay, pmInterval };

    explicit TFrameDateFilterEditor(QWidget* owner = nullptr);

    QRadioButton* rbQuarter;
    QLineEdit* edQuarter;
    TUpDown* udQuarter;
    QCheckBox* cbCurrentQuarter;
    QRadioButton* rbMonth;
    QLineEdit* edMonth;
    TUpDown* udMonth;
    QCheckBox* cbCurrentMonth;
    QRadioButton* rbDay;
    QDateEdit* edDay;
    QCheckBox* cbCurrentDay;
    QRadioButton* rbInterval;
    TDateTimeEdit* edBeginDate;
    TDateTimeEdit* edEndDate;

    // Today's date; "Текущий" and the presets ask it.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // The first state, from today: the month mode on this month; this
    // quarter, today and the month's first and last days in the other modes.
    virtual void InitPeriods();

    bool IsSet() const override;
    QString GetData() const override;
    void SetData(const QString& text) override;
    QString GetCondition() const override;
    // Empties the editor: both options off and an interval without dates;
    // the quarter, month and day keep their values for the next time.
    void Clear() override;
    // A date selects the day mode with that day.
    void SetValue(const QVariant& value) override;

    TPeriodMode Mode() const;
    QDate Quarter() const { return quarter_; }
    QDate Month() const { return month_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The period's condition on `field`, wrapped by both options.
    QString PeriodCondition(const QString& field) const;
    // Restores the period and the options from a condition, without OnChange.
    void ReadPeriod(const QString& text);
    // Start and exclusive end of the chosen period; invalid for an open end.
    void PeriodBounds(QDate& start, QDate& end) const;
    void SelectMode(TPeriodMode mode);
    // Sets an interval date the way a preset does: not as a hand edit.
    void SetIntervalDate(TDateTimeEdit* edit, const QDate& date);
    // The user edited the begin (or end) date by hand.
    virtual void IntervalEdited(TDateTimeEdit* edit);
    QGridLayout* Grid() const { return grid_; }

private:
    void MoveMonth(int months);
    void MoveQuarter(int quarters);
    void ShowPeriods();
    void CurrentToggled(TPeriodMode mode, bool current, bool focus);
    QCheckBox* CurrentBox(TPeriodMode mode) const;
    QDate FirstOfQuarter(const QDate& day) const;

    QGridLayout* grid_;
    QDate quarter_;
    QDate month_;
    bool presetting_ = false;
    bool reading_ = false;
};
