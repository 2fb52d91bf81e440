// The calendar panel of the money journals: a month calendar above the list
// of the chosen day's events. A journal docks it as a plain widget and
// keeps the calendar's height with its own settings:
//
//     auto* calendar = new TFormCalendar(panCalendar);
//     ... LoadSettings:  calendar->LoadLayout(settingsKey);
//     ... SaveSettings:  calendar->SaveLayout(settingsKey);
//     ... after events change: calendar->ShowDay();
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QSplitter;
class QTextEdit;

class TFormCalendar : public QWidget {
    Q_OBJECT
public:
    // Shows today and its events (FormCreate).
    explicit TFormCalendar(QWidget* parent = nullptr);

    QCalendarWidget* MonthCalendar1;
    QSplitter* Splitter1;
    QTextEdit* mmEvents;

    // Lists the names of the live events stored exactly at the calendar's
    // day (an event with a time of day is not on it) whose kind exists.
    void ShowDay();
    // The calendar's height under journalKey + "\Form\FormCalendar".
    void LoadLayout(const QString& journalKey);
    void SaveLayout(const QString& journalKey) const;

    // The calendar's height: its own once laid out, else the one it gets.
    int CalendarHeight() const;
    void SetCalendarHeight(int height);

    // The events query of a day.
    static QString DaySql(const QDate& day);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MonthCalendar1Click();
    void ApplyHeight();

    int calendarHeight_;
    bool heightPending_ = true;
};
