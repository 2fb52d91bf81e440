// Events on the demo database: the calendar panel's day list and its kept
// height, the events journal and its editor, which writes the kind
// "Событие" on every save. Rows are read back with the engine.
#include "budget/f_Calendar.h"
#include "budget/f_Event.h"
#include "budget/f_EventsEdit.h"
#include "edit/EditController.h"
#include "filters/f_Filter.h"
#include "filters/link_filters.h"
#include "meta/MetaRegistrator.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/settings/registry.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/journal_grid.h"
#include "sql/SQLGenerator.h"
#include "tests/budget/cash_fixture.h"
#include "tests/support/modal_answers.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>

namespace {

// The demo database with the filter registrations in place. TearDown removes regEvent so the next
// test builds it afresh.
class EventsTest : public TCashDatabaseTest {
protected:
    void SetUp() override {
        OpenBudget(TDatabaseContent::Demo);
        // As the program starts: journals get their filter window.
        RegisterFilterWindow();
        RegisterLinkFilters();
    }
    void TearDown() override {
        MetaRegistrator().Remove(QStringLiteral("regEvent"), TMetaClass::Register);
        TCashDatabaseTest::TearDown();
    }

    // Inserts straight through the connection, bypassing the editor. moment goes inside a #...#
    // Jet date literal and name inside quotes, so neither may contain those delimiters. A del of 1
    // marks the row deleted.
    void AddEvent(const QString& name, const QString& moment, int kind, int del = 0) {
        Connection.Execute(QStringLiteral("INSERT INTO Events ([Date], Name, TypeEvent_ID, del) "
                                          "VALUES (#%1#, '%2', %3, %4)")
                               .arg(moment, name)
                               .arg(kind)
                               .arg(del));
    }
    // Reads the kind of the event with that name as text; the test's names are chosen to be
    // unique.
    QString KindOf(const QString& name) {
        return Value(QStringLiteral("SELECT TypeEvent_ID FROM Events WHERE Name = '%1'").arg(name));
    }
};

// Of the six events, the calendar lists only the ones on that day at midnight, live, and of a
// known kind. The event at 18:30 differs from the midnight literal, the deleted one is filtered
// out, and kind 77 has no TypeEvent row, so the inner join drops it.
TEST_F(EventsTest, CalendarListsTheLiveEventsStoredAtTheChosenDay) {
    const QDate day(2026, 3, 14);
    AddEvent(QStringLiteral("Утро"), QStringLiteral("2026-03-14"), 3);
    AddEvent(QStringLiteral("Вечер"), QStringLiteral("2026-03-14"), 3);
    AddEvent(QStringLiteral("С часами"), QStringLiteral("2026-03-14 18:30:00"), 3);
    AddEvent(QStringLiteral("Удалённое"), QStringLiteral("2026-03-14"), 3, 1);
    AddEvent(QStringLiteral("Без вида"), QStringLiteral("2026-03-14"), 77);
    AddEvent(QStringLiteral("Завтра"), QStringLiteral("2026-03-15"), 3);

    // The day is compared for equality with a literal at midnight, which is why a time of day
    // keeps an event off the list.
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
    // A day without events leaves the memo empty.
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
    // The calendar keeps its height under the money journal's key, inside a Form\FormCalendar
    // subkey.
    const QString journal =
        QStringLiteral("\\Software\\Ovro\\Forms\\Register\\regDvizhenieDeneg_X_");
    {
        // Scoped so that the saving form is destroyed before the key is read back.
        TFormCalendar calendar;
        calendar.resize(260, 500);
        calendar.show();
        calendar.SetCalendarHeight(210);
        EXPECT_EQ(calendar.Splitter1->sizes().value(0), 210);
        calendar.SaveLayout(journal);
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(journal + QStringLiteral("\\Form\\FormCalendar")));
    // The value name must be read exactly as it is written.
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

// Unlike the calendar, the journal lists an event of unknown kind, so its query does not require a
// matching TypeEvent row.
TEST_F(EventsTest, JournalListsTheLiveEventsThroughItsOwnQuery) {
    AddEvent(QStringLiteral("Удалённое"), QStringLiteral("2026-03-14"), 3, 1);
    AddEvent(QStringLiteral("Без вида"), QStringLiteral("2026-03-14"), 77);
    TFormEvent journal;
    journal.show();
    EXPECT_EQ(journal.windowTitle(), QStringLiteral("Заметки"));
    EXPECT_TRUE(journal.BaseSQL().startsWith(TFormEvent::QueryText));
    EXPECT_TRUE(journal.CurrentSQL().startsWith(TFormEvent::QueryText)) << "rows are read at once";

    QStringList shown;
    TDataSet& rows = *journal.DataSet();
    // Walks the journal's data set from First to Eof. Both name lists are sorted, so the
    // comparison ignores row order.
    for (rows.First(); !rows.Eof(); rows.Next())
        shown << rows.FieldByName(QStringLiteral("Name"))->AsString();
    shown.sort();
    QStringList stored;
    for (const auto& row : Select(QStringLiteral("SELECT Name FROM Events WHERE del = 0")))
        stored << row.front();
    stored.sort();
    EXPECT_EQ(shown, stored) << "an event of an unknown kind is listed, a deleted one is not";
    EXPECT_TRUE(shown.contains(QStringLiteral("Без вида")));

    EXPECT_FALSE(journal.actGraphByGrid->isVisible());
    EXPECT_FALSE(journal.actAddIndicator->isVisible());
}

TEST_F(EventsTest, EditorWritesTheEventKindOnEverySave) {
    TFormEvent journal;
    journal.show();
    // Triggers the action and fills the editor through type. It then presses OK, and requires the
    // dialog to be accepted with no message box raised.
    const auto inEditor = [&](QAction* action, const std::function<void(TFormEventEdit&)>& type) {
        TModalAnswers answers;
        bool opened = false;
        answers.OnDialog = [&](QDialog* dialog) {
            auto* form = qobject_cast<TFormEventEdit*>(dialog);
            // A failed ASSERT only leaves this lambda, so opened stays false and the check after
            // Run reports it.
            ASSERT_TRUE(form) << "the journal edits with the event editor";
            opened = true;
            type(*form);
            form->btnOK->click();
            EXPECT_EQ(form->result(), QDialog::Accepted);
        };
        answers.Run([action] { action->trigger(); });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(answers.Messages.isEmpty()) << answers.Messages.join(u'|').toStdString();
    };

    inEditor(journal.actAdd, [](TFormEventEdit& form) {
        EXPECT_EQ(form.btnOK->text(), QStringLiteral("Сохранить и выйти"));
        EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Выйти"));
        EXPECT_EQ(form.edDate->Value().toDate(), QDate::currentDate()) << "a new event is today's";
        EXPECT_EQ(form.EditController->GeneratedCount, 0);
        form.edName->setText(QStringLiteral("Встреча"));
        form.edNote->setPlainText(QStringLiteral("В кафе у парка"));
        form.edDate->SetValue(QDateTime(QDate(2026, 5, 9), QTime(0, 0)));
    });
    EXPECT_EQ(KindOf(QStringLiteral("Встреча")), QStringLiteral("3"));
    // In a Jet format string "nn" means minutes ("mm" would be the month), so the check shows the
    // date was stored at midnight.
    EXPECT_EQ(Value(QStringLiteral("SELECT Format([Date], 'yyyy-mm-dd hh:nn') & '|' & Note "
                                   "FROM Events WHERE Name = 'Встреча'")),
              QStringLiteral("2026-05-09 00:00|В кафе у парка"));
    // Locate succeeds only if the journal's data set was refreshed after the save.
    EXPECT_TRUE(journal.DataSet()->Locate(QStringLiteral("Name"), QStringLiteral("Встреча")))
        << "the journal shows the new event";

    // An event of another kind becomes an event when it is saved again.
    AddEvent(QStringLiteral("Старое"), QStringLiteral("2026-01-02"), 77);
    // RefreshData loads the directly inserted row; without it FocusKey could not find the key, and
    // actEdit would open another row.
    journal.RefreshData();
    ASSERT_TRUE(journal.grdRegister->FocusKey(
        Value(QStringLiteral("SELECT id FROM Events WHERE Name = 'Старое'")).toInt()));
    inEditor(journal.actEdit, [](TFormEventEdit& form) {
        EXPECT_EQ(form.edName->text(), QStringLiteral("Старое"));
        form.edName->setText(QStringLiteral("Обновлённое"));
    });
    // The kind 77 is replaced by 3 on the second save.
    EXPECT_EQ(KindOf(QStringLiteral("Обновлённое")), QStringLiteral("3"));
}

} // namespace
