// The editor frames used as a person uses them: typing, keys, clicks on the
// arrows, "Текущий", presets and the list of ranges; what the frame then
// writes and shows.
#include "filters/fr_DateFilterEditor.h"
#include "filters/fr_MultiDateFilterEditor.h"
#include "filters/fr_NumericFilterEditor.h"
#include "filters/fr_TextFilterEditor.h"
#include "filters/up_down.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/number_edit.h"
#include "tests/support/modal_answers.h"
#include "tests/filters/filter_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class EditorWidgets : public ::testing::Test {
protected:
    // Shows the frame in a window of its own, as the filter window docks it.
    template <class TEditor> TEditor* Show(const QDate& today = QDate(2024, 3, 15)) {
        // The editor is parented to Window. setCentralWidget deletes the previous central widget,
        // so each call in a loop replaces the last editor. Changes is reset after preparation, so
        // only the test's own actions are counted.
        auto* editor = new TEditor(&Window);
        PrepareEditor(*editor, today);
        editor->OnChange = [this](TFrameFilterEditor*) { ++Changes; };
        Window.setCentralWidget(editor);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Changes = 0;
        return editor;
    }

    static void Type(QWidget* widget, const QString& text) {
        // Focus is given first, as a person's typing would, before the keys are sent.
        widget->setFocus();
        QTest::keyClicks(widget, text);
    }

    QMainWindow Window;
    int Changes = 0;
    TAccessGenerators Access;
};

TEST_F(EditorWidgets, NumbersTypedTheRussianWayAndRefusedWhenNoNumber) {
    auto* editor = Show<TFrameNumericFilterEditor>();
    // A space as group separator and a comma as decimal point are accepted on Return, written as
    // 1500.5000, and raise one change.
    Type(editor->edBeginValue->Editor(), QStringLiteral("1 500,5"));
    QTest::keyClick(editor->edBeginValue->Editor(), Qt::Key_Return);
    EXPECT_EQ(editor->GetCondition(), "( " + Field + "/*c*/ >= 1500.5000/*c*/ )");
    EXPECT_EQ(Changes, 1);

    // The error box is answered by TModalAnswers. Text that is not a number leaves the condition
    // and the change count as they were, and leaves the end value empty.
    TModalAnswers answers;
    editor->edEndValue->Editor()->setFocus();
    answers.Run([&] {
        Type(editor->edEndValue->Editor(), QStringLiteral("20 or 1=1"));
        QTest::keyClick(editor->edEndValue->Editor(), Qt::Key_Return);
    });
    EXPECT_EQ(answers.Messages,
              QStringList{QStringLiteral("ErrorBox: \"20 or 1=1\" не является числом")});
    EXPECT_EQ(editor->GetCondition(), "( " + Field + "/*c*/ >= 1500.5000/*c*/ )");
    EXPECT_EQ(editor->edEndValue->Value(), std::nullopt);
    EXPECT_EQ(Changes, 1);
    editor->edEndValue->SetValue(std::nullopt); // the person takes the text back
}

TEST_F(EditorWidgets, EveryChangeAndEachSetDataOrClearRaiseOnChange) {
    auto* editor = Show<TFrameTextFilterEditor>();
    Type(editor->edSubString, QStringLiteral("ab"));
    // Each typed character raises OnChange, so two characters give two changes.
    EXPECT_EQ(Changes, 2);
    editor->cbNull->click();
    EXPECT_EQ(Changes, 3);
    // SetData and Clear each raise one change.
    editor->SetData(QStringLiteral("/*e*//*n*/ /*c*/ like '%x%'/*c*/"));
    EXPECT_EQ(Changes, 4);
    editor->Clear();
    EXPECT_EQ(Changes, 5);
    EXPECT_FALSE(editor->IsSet());
}

TEST_F(EditorWidgets, MonthAndQuarterPagedByKeysAndArrows) {
    auto* editor = Show<TFrameDateFilterEditor>();
    // Today is 15 March 2024, so March and the first quarter are shown.
    EXPECT_EQ(editor->edMonth->text(), QStringLiteral("Март 2024 г."));
    EXPECT_EQ(editor->edQuarter->text(), QStringLiteral("1 квартал 2024 г."));

    struct TKeyCase {
        QLineEdit* Box;
        Qt::Key Key;
        QString Shown;
    };
    // Up and Down move by one month or quarter, and PageUp and PageDown by a year. Down from the
    // first quarter of 2024 gives the fourth quarter of 2023.
    const TKeyCase keys[] = {
        {editor->edMonth, Qt::Key_Up, "Апрель 2024 г."},
        {editor->edMonth, Qt::Key_PageUp, "Апрель 2025 г."},
        {editor->edMonth, Qt::Key_PageDown, "Апрель 2024 г."},
        {editor->edMonth, Qt::Key_Down, "Март 2024 г."},
        {editor->edQuarter, Qt::Key_Down, "4 квартал 2023 г."},
        {editor->edQuarter, Qt::Key_PageUp, "4 квартал 2024 г."},
        {editor->edQuarter, Qt::Key_Up, "1 квартал 2025 г."},
        {editor->edQuarter, Qt::Key_PageDown, "1 квартал 2024 г."},
    };
    for (const TKeyCase& k : keys) {
        k.Box->setFocus();
        QTest::keyClick(k.Box, k.Key);
        EXPECT_EQ(k.Box->text(), k.Shown);
    }
    // Paging the quarter box last left quarter mode selected.
    EXPECT_TRUE(editor->rbQuarter->isChecked());

    editor->rbDay->click();
    editor->udMonth->btnDown->click();
    EXPECT_EQ(editor->edMonth->text(), QStringLiteral("Февраль 2024 г."));
    EXPECT_TRUE(editor->rbMonth->isChecked()) << "a move selects its mode";
    EXPECT_TRUE(editor->edMonth->hasFocus());
    editor->udQuarter->btnUp->click();
    EXPECT_EQ(editor->edQuarter->text(), QStringLiteral("2 квартал 2024 г."));
    // One step up from the first quarter gives the second, from 01.04 to 01.07 exclusive.
    EXPECT_EQ(editor->GetCondition(), "( /*qs20240401*/" + Field + " >= CDate('01.04.2024') and " +
                                          Field + " < CDate('01.07.2024') )");
}

TEST_F(EditorWidgets, CurrentLocksThePeriodOnToday) {
    auto* editor = Show<TFrameDateFilterEditor>(QDate(2024, 11, 20));
    editor->edMonth->setFocus();
    // Today is 20 November 2024; PageDown moves the month box to November 2023 before Current is
    // used.
    QTest::keyClick(editor->edMonth, Qt::Key_PageDown);
    editor->rbDay->click();

    editor->cbCurrentMonth->click();
    EXPECT_EQ(editor->edMonth->text(), QStringLiteral("Ноябрь 2024 г."));
    EXPECT_TRUE(editor->rbMonth->isChecked());
    EXPECT_FALSE(editor->edMonth->isEnabled());
    EXPECT_FALSE(editor->udMonth->isEnabled());
    QTest::keyClick(editor->edMonth, Qt::Key_Up);
    EXPECT_EQ(editor->edMonth->text(), QStringLiteral("Ноябрь 2024 г.")) << "keys wait";

    // Unchecking Current enables the box again and gives it the focus.
    editor->cbCurrentMonth->click();
    EXPECT_TRUE(editor->edMonth->isEnabled());
    EXPECT_TRUE(editor->edMonth->hasFocus());

    // Checking the current day replaces the typed date with today, disables the box and selects
    // day mode.
    editor->edDay->setDate(QDate(2024, 1, 1));
    editor->cbCurrentDay->click();
    EXPECT_EQ(editor->edDay->date(), QDate(2024, 11, 20));
    EXPECT_FALSE(editor->edDay->isEnabled());
    EXPECT_TRUE(editor->rbDay->isChecked());
}

TEST_F(EditorWidgets, EditingADateSelectsItsMode) {
    auto* editor = Show<TFrameMultiDateFilterEditor>();
    editor->edDay->setFocus();
    QTest::keyClick(editor->edDay, Qt::Key_Up);
    EXPECT_TRUE(editor->rbDay->isChecked());

    // Editing the begin date switches to interval mode and sets the begin preset to "Выбрано".
    // Typed keys do not change the combo.
    EXPECT_EQ(editor->cbBeginSel->currentText(), QStringLiteral("Начало месяца"));
    editor->edBeginDate->setFocus();
    QTest::keyClick(editor->edBeginDate, Qt::Key_Up);
    EXPECT_TRUE(editor->rbInterval->isChecked());
    EXPECT_EQ(editor->cbBeginSel->currentText(), QStringLiteral("Выбрано"));
    EXPECT_EQ(editor->cbEndSel->currentText(), QStringLiteral("Сегодня"));
    QTest::keyClicks(editor->cbBeginSel, QStringLiteral("abc"));
    EXPECT_EQ(editor->cbBeginSel->currentText(), QStringLiteral("Выбрано")) << "typing is ignored";
}

struct TPresetCase {
    QDate Today;
    int Begin;
    int End;
    QDate From;
    QDate To;
};

TEST_F(EditorWidgets, PresetsCountFromToday) {
    // As the cases show, preset 1 is the year, 2 the quarter, 3 the month, and 4 the
    // Monday-to-Sunday week holding today. End preset 0 keeps today as the end: 1 January 2021
    // gives 28.12.2020 to 01.01.2021.
    const TPresetCase cases[] = {
        {QDate(2024, 5, 15), 1, 1, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {QDate(2024, 5, 15), 2, 2, QDate(2024, 4, 1), QDate(2024, 6, 30)},
        {QDate(2024, 2, 10), 3, 3, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 5, 15), 4, 4, QDate(2024, 5, 13), QDate(2024, 5, 19)},
        // The week of the turn of a year is today's own week.
        {QDate(2024, 12, 31), 4, 4, QDate(2024, 12, 30), QDate(2025, 1, 5)},
        {QDate(2021, 1, 1), 4, 0, QDate(2020, 12, 28), QDate(2021, 1, 1)},
    };
    for (const TPresetCase& c : cases) {
        auto* editor = Show<TFrameMultiDateFilterEditor>(c.Today);
        editor->rbMonth->click();
        editor->cbBeginSel->setFocus();
        editor->cbBeginSel->setCurrentIndex(c.Begin);
        // setCurrentIndex does not emit activated, so the signal is emitted here as a person's
        // choice would emit it.
        emit editor->cbBeginSel->activated(c.Begin);
        editor->cbEndSel->setCurrentIndex(c.End);
        emit editor->cbEndSel->activated(c.End);
        EXPECT_TRUE(editor->rbInterval->isChecked());
        EXPECT_EQ(editor->edBeginDate->date(), c.From) << c.Today.toString().toStdString();
        EXPECT_EQ(editor->edEndDate->date(), c.To) << c.Today.toString().toStdString();
        EXPECT_EQ(editor->cbBeginSel->currentText(), editor->cbBeginSel->itemText(c.Begin));
    }
}

TEST_F(EditorWidgets, RangesAddedReplacedAndDeleted) {
    auto* editor = Show<TFrameMultiDateFilterEditor>();
    editor->cbRanges->click();
    EXPECT_TRUE(editor->panRanges->isVisible());
    EXPECT_FALSE(editor->actDelete->isEnabled());
    EXPECT_FALSE(editor->btnTakeRange->isEnabled());

    editor->btnAddRange->click();
    editor->btnAddRange->click();
    // Adding the same period twice keeps one entry; actAdd and the button add alike.
    EXPECT_EQ(editor->vstRanges->count(), 1) << "the same range is kept once";
    editor->edMonth->setFocus();
    QTest::keyClick(editor->edMonth, Qt::Key_Up);
    editor->actAdd->trigger();
    editor->cbCurrentQuarter->click();
    editor->btnAddRange->click();
    const auto texts = [editor] {
        QStringList shown;
        for (int i = 0; i < editor->vstRanges->count(); ++i)
            shown << editor->vstRanges->item(i)->text();
        return shown;
    };
    EXPECT_EQ(texts(), QStringList({"01.03.2024 - 31.03.2024", "01.04.2024 - 30.04.2024",
                                    "01.01.2024 - 31.03.2024"}));

    // Focusing a range shows it in the period controls.
    editor->vstRanges->setCurrentRow(1);
    EXPECT_TRUE(editor->rbMonth->isChecked());
    EXPECT_EQ(editor->edMonth->text(), QStringLiteral("Апрель 2024 г."));
    EXPECT_TRUE(editor->actReplace->isEnabled());

    editor->edDay->setDate(QDate(2024, 4, 2));
    editor->actReplace->trigger();
    EXPECT_EQ(texts()[1], QStringLiteral("02.04.2024 - 02.04.2024"));
    editor->rbQuarter->click();
    editor->actReplace->trigger();
    EXPECT_EQ(texts()[1], QStringLiteral("02.04.2024 - 02.04.2024"))
        << "no second range with the same bounds";

    editor->vstRanges->setFocus();
    // Delete removes the focused range and focus moves to the next one. btnTakeRange then removes
    // the last row, and focus moves to the previous one.
    QTest::keyClick(editor->vstRanges, Qt::Key_Delete);
    EXPECT_EQ(texts(), QStringList({"01.03.2024 - 31.03.2024", "01.01.2024 - 31.03.2024"}));
    EXPECT_EQ(editor->vstRanges->currentRow(), 1) << "the next range takes the focus";
    editor->btnTakeRange->click();
    EXPECT_EQ(texts(), QStringList({"01.03.2024 - 31.03.2024"}));
    EXPECT_EQ(editor->vstRanges->currentRow(), 0) << "the previous one at the end";

    // The one range left is the only condition, wrapped as a multi-date condition.
    EXPECT_EQ(editor->GetCondition(), "(( /*ms20240301*/" + Field + " >= CDate('01.03.2024') and " +
                                          Field + " < CDate('01.04.2024') ))");
    editor->actDelete->trigger();
    EXPECT_EQ(editor->vstRanges->count(), 0);
    EXPECT_FALSE(editor->actDelete->isEnabled());
}

TEST_F(EditorWidgets, RangesWidenANarrowFilterPanel) {
    QMainWindow browser;
    auto* dock = new QDockWidget(QStringLiteral("Фильтр"), &browser);
    auto* editor = new TFrameMultiDateFilterEditor(dock);
    dock->setWidget(editor);
    browser.setCentralWidget(new QWidget(&browser));
    browser.addDockWidget(Qt::LeftDockWidgetArea, dock);
    browser.resize(1200, 600);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    // The dock is made narrower than 750, and processEvents lets the layout apply that before the
    // width is checked.
    browser.resizeDocks({dock}, {400}, Qt::Horizontal);
    QCoreApplication::processEvents();
    ASSERT_LT(dock->width(), 750);

    // Turning the ranges on widens the dock to at least 750.
    editor->cbRanges->click();
    QCoreApplication::processEvents();
    EXPECT_GE(dock->width(), 750);
}

} // namespace
