// Events on the demo database: the calendar panel's day list and its kept
// height, and the event editor, which writes the kind "Событие" on every
// save. Rows are read back with the engine.
#include "budget/f_Calendar.h"
#include "budget/f_EventsEdit.h"
#include "edit/EditController.h"
#include "meta/Dictionary.h"
#include "meta/MetaRegistrator.h"
#include "platform/db/ado_query.h"
#include "platform/settings/registry.h"
#include "platform/widgets/date_time_edit.h"
#include "sql/SQLGenerator.h"
#include "tests/budget/cash_fixture.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>

namespace {

class EventsTest : public TCashDatabaseTest {
protected:
    void SetUp() override { OpenBudget(TDatabaseContent::Demo); }
    void TearDown() override {
        MetaRegistrator().Remove(QStringLiteral("Events"), TMetaClass::Dictionary);
        TCashDatabaseTest::TearDown();
    }

    void AddEvent(const QString& name, const QString& moment, int kind, int del = 0) {
        Connection.Execute(QStringLiteral("INSERT INTO Events ([Date], Name, TypeEvent_ID, del) "
                                          "VALUES (#%1#, '%2', %3, %4)")
                               .arg(moment, name)
                               .arg(kind)
                               .arg(del));
    }
    QString KindOf(const QString& name) {
        return Value(QStringLiteral("SELECT TypeEvent_ID FROM Events WHERE Name = '%1'").arg(name));
    }
};

TEST_F(EventsTest, CalendarListsTheLiveEventsStoredAtTheChosenDay) {
    const QDate day(2026, 3, 14);
    AddEvent(QStringLiteral("Утро"), QStringLiteral("2026-03-14"), 3);
    AddEvent(QStringLiteral("Вечер"), QStringLiteral("2026-03-14"), 3);
    AddEvent(QStringLiteral("С часами"), QStringLiteral("2026-03-14 18:30:00"), 3);
    AddEvent(QStringLiteral("Удалённое"), QStringLiteral("2026-03-14"), 3, 1);
    AddEvent(QStringLiteral("Без вида"), QStringLiteral("2026-03-14"), 77);
    AddEvent(QStringLiteral("Завтра"), QStringLiteral("2026-03-15"), 3);

    EXPECT_TRUE(TFormCalendar::DaySql(day).startsWith(
        QStringLiteral("SELECT E.*, TE.Name AS TypeEventName  \r\nFROM Events AS E \r\n"
                       "INNER JOIN TypeEvent AS TE on TE.id = E.TypeEvent_ID \r\nWHERE Date = ") +
        FormatDateLiteral(-1, QDateTime(day, QTime(0, 0)))));

    TFormCalendar calendar;
    EXPECT_EQ(calendar.MonthCalendar1->selectedDate(), QDate::currentDate());
    calendar.show();
    // A click or a key that moves the day lists that day.
    calendar.MonthCalendar1->setSelectedDate(day);
    EXPECT_EQ(calendar.mmEvents->toPlainText(), QStringLiteral("Утро\nВечер"));
    calendar.MonthCalendar1->setSelectedDate(day.addDays(1));
    EXPECT_EQ(calendar.mmEvents->toPlainText(), QStringLiteral("Завтра"));
    calendar.MonthCalendar1->setSelectedDate(day.addDays(2));
    EXPECT_TRUE(calendar.mmEvents->toPlainText().isEmpty());

    // The demo year's holiday is on its calendar day.
    const QDate holiday =
        QDate::fromString(Value(QStringLiteral("SELECT Format([Date], 'yyyy-mm-dd') FROM Events "
                                               "WHERE Name = 'Отпуск'")),
                          Qt::ISODate);
    calendar.MonthCalendar1->setSelectedDate(holiday);
    EXPECT_EQ(calendar.mmEvents->toPlainText(), QStringLiteral("Отпуск"));
}

TEST_F(EventsTest, CalendarKeepsItsHeightUnderTheJournalsKey) {
    const QString journal =
        QStringLiteral("\\Software\\Ovro\\Forms\\Register\\regDvizhenieDeneg_X_");
    {
        TFormCalendar calendar;
        calendar.resize(260, 500);
        calendar.show();
        calendar.SetCalendarHeight(210);
        EXPECT_EQ(calendar.Splitter1->sizes().value(0), 210);
        calendar.SaveLayout(journal);
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(journal + QStringLiteral("\\Form\\FormCalendar")));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("CalendarHeigth")), 210);
    registry.CloseKey();

    TFormCalendar restored;
    restored.resize(260, 500);
    restored.LoadLayout(journal);
    restored.show();
    QApplication::processEvents();
    EXPECT_EQ(restored.MonthCalendar1->height(), 210) << "applied once the panel is laid out";

    // Another journal's key holds nothing: the calendar keeps its own height.
    TFormCalendar other;
    const int own = other.CalendarHeight();
    other.LoadLayout(QStringLiteral("\\Software\\Ovro\\Forms\\Register\\regOther"));
    EXPECT_EQ(other.CalendarHeight(), own);
}

TEST_F(EventsTest, EditorWritesTheEventKindOnEverySave) {
    TDictionary events(QStringLiteral("Events"));
    TADOQuery& data = events.OpenResult({}, false);
    auto edit = [&](int mode, const std::function<void(TFormEventEdit&)>& type) {
        TFormEventEdit form;
        form.SetMetaTable(events.Table.get());
        form.PrepareEdit(mode, &data, 0, -1, {}, {});
        form.show();
        type(form);
        form.btnOK->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        data.Close();
        data.Open();
    };

    edit(0, [](TFormEventEdit& form) {
        EXPECT_EQ(form.btnOK->text(), QStringLiteral("Сохранить и выйти"));
        EXPECT_EQ(form.edDate->Value().toDate(), QDate::currentDate()) << "a new event is today's";
        EXPECT_EQ(form.EditController->GeneratedCount, 0);
        form.edName->setText(QStringLiteral("Встреча"));
        form.edNote->setPlainText(QStringLiteral("В кафе у парка"));
        form.edDate->SetValue(QDateTime(QDate(2026, 5, 9), QTime(0, 0)));
    });
    EXPECT_EQ(KindOf(QStringLiteral("Встреча")), QStringLiteral("3"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Format([Date], 'yyyy-mm-dd hh:nn') & '|' & Note "
                                   "FROM Events WHERE Name = 'Встреча'")),
              QStringLiteral("2026-05-09 00:00|В кафе у парка"));

    // An event of another kind becomes an event when it is saved again.
    AddEvent(QStringLiteral("Старое"), QStringLiteral("2026-01-02"), 77);
    data.Close();
    data.Open();
    ASSERT_TRUE(data.Locate(QStringLiteral("Name"), QStringLiteral("Старое")));
    edit(1, [](TFormEventEdit& form) {
        EXPECT_EQ(form.edName->text(), QStringLiteral("Старое"));
        form.edName->setText(QStringLiteral("Обновлённое"));
    });
    EXPECT_EQ(KindOf(QStringLiteral("Обновлённое")), QStringLiteral("3"));
}

} // namespace
