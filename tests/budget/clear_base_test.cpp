// The clean-up window, driven as a user drives it over a small budget.
#include "budget/f_ClearBase.h"

#include "tests/budget/cash_fixture.h"
#include "tests/support/modal_answers.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each test gets a window bound to the fixture's Connection, plus a TModalAnswers that records
// every message box the window raises. Form is a member of the derived class, so the base fixture
// and its Connection are constructed first.
class ClearBaseWindow : public TCashDatabaseTest {
protected:
    // Row counts of the tables the window can clear, in its order.
    QStringList Counts() {
        QStringList counts;
        // Each count comes back as text, so the expected lists hold strings such as "0" and "3",
        // one per table in the order given here.
        for (const char* table :
             {"Account", "People", "GroupBudget", "DvizhenieDeneg", "Course", "Events"})
            counts << Value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        return counts;
    }

    // Presses the button, answering every message box with its default.
    void Press(QPushButton* button) {
        // A modal question started by the click would block the test until answered, which is why
        // the click runs inside Answers.Run.
        Answers.Run([button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    TForm_Objects Form{nullptr, &Connection};
    TModalAnswers Answers;
};

// Ticking the accounts forces the movements box on and disables it. Unticking the accounts enables
// the box again but leaves it ticked, so only the movements statement remains.
TEST_F(ClearBaseWindow, TickingTheAccountsTicksAndLocksTheMovements) {
    Form.show();
    for (QCheckBox* box : Form.findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // Space on the focused box toggles it through the keyboard path a user takes, rather than
    // through setChecked.
    Form.cbaccount->setFocus();
    QTest::keyClick(Form.cbaccount, Qt::Key_Space);
    EXPECT_TRUE(Form.cbDvizhenieDeneg->isChecked());
    EXPECT_FALSE(Form.cbDvizhenieDeneg->isEnabled());
    QTest::keyClick(Form.cbaccount, Qt::Key_Space);
    EXPECT_TRUE(Form.cbDvizhenieDeneg->isChecked());
    EXPECT_TRUE(Form.cbDvizhenieDeneg->isEnabled());
    EXPECT_EQ(Form.Statements(), QStringList({"DELETE FROM DvizhenieDeneg"}));
}

TEST_F(ClearBaseWindow, EverythingTickedDeletesInOrderAndKeepsRootsAndLatestRateDates) {
    QSignalSpy cleared(&Form, &TForm_Objects::BaseCleared);
    Form.show();
    for (QCheckBox* box : Form.findChildren<QCheckBox*>())
        box->setChecked(true);
    // Groups keep their root rows. Rates keep any row whose date is the latest date of some
    // currency. The date filter is not paired with the currency, so a rate of one currency
    // survives on another currency's latest day.
    EXPECT_EQ(Form.Statements(),
              QStringList({"DELETE FROM Account", "DELETE FROM People",
                           "DELETE FROM GROUPBUDGET WHERE Parent_ID is not NULL",
                           "DELETE FROM DvizhenieDeneg",
                           "DELETE FROM course WHERE date not in (Select max(date) from course "
                           "group BY currency_id)",
                           "DELETE FROM Events"}));
    Press(Form.btnOk);
    // Exactly one confirmation is raised, and answering it with its default lets the deletes run.
    // BaseCleared fires once, and only the three root groups and three rates are left.
    EXPECT_EQ(Answers.Messages, QStringList({"ConfirmBox: Вы уверенны"}));
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(Counts(), QStringList({"0", "0", "3", "0", "3", "0"}));
    EXPECT_EQ(SortedSelect(QStringLiteral("SELECT Name FROM GroupBudget WHERE Parent_ID IS NULL")),
              Sorted(Rows({{"Доходы"}, {"Расходы"}, {"Перемещение"}})));
    // The dollar's rate of 1 January stays: that day is the euro's latest.
    EXPECT_EQ(SortedSelect(QStringLiteral("SELECT Currency_ID, Course FROM Course")),
              Sorted(Rows({{"1", "200"}, {"1", "90"}, {"2", "100"}})));
}

// Only people and events are cleared. The other tables keep the fixture's rows: 3 accounts, 6
// groups, 9 movements and 5 rates.
TEST_F(ClearBaseWindow, OnlyTheTickedKindsGo) {
    Form.show();
    Form.cbPeople->setChecked(true);
    Form.cbEvents->setChecked(true);
    Press(Form.btnOk);
    EXPECT_EQ(Counts(), QStringList({"3", "0", "6", "9", "5", "0"}));
}

// With Events dropped, the last statement fails after the earlier deletes have run. The other
// tables end with their old counts and no transaction is left open, which shows the earlier
// deletes were rolled back. The window still closes, and BaseCleared is not emitted.
TEST_F(ClearBaseWindow, AFailureHalfWayDeletesNothing) {
    const QStringList before = Counts();
    Connection.Execute(QStringLiteral("DROP TABLE Events"));
    QSignalSpy cleared(&Form, &TForm_Objects::BaseCleared);
    Form.show();
    for (QCheckBox* box : Form.findChildren<QCheckBox*>())
        box->setChecked(true);
    Press(Form.btnOk);
    EXPECT_EQ(Answers.Messages,
              QStringList({"ConfirmBox: Вы уверенны",
                           "WarningBox: Во время операции очистки произошла ошибка!!!"}));
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(cleared.count(), 0);
    EXPECT_FALSE(Connection.InTransaction());
    QStringList after;
    // Events is left out of this count because the table no longer exists.
    for (const char* table : {"Account", "People", "GroupBudget", "DvizhenieDeneg", "Course"})
        after << Value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    EXPECT_EQ(after, before.mid(0, 5));
}

TEST_F(ClearBaseWindow, CancelRunsNothing) {
    const QStringList before = Counts();
    Form.show();
    Form.cbaccount->setChecked(true);
    Press(Form.btnCancel);
    EXPECT_TRUE(Answers.Messages.isEmpty());
    EXPECT_EQ(Form.result(), QDialog::Rejected);

    // Cancel in the question closes the window and runs nothing either.
    Form.show();
    // The OK click blocks inside the question's modal loop, and Answers would answer with the
    // default. A timer polls every 5 ms for the active message box and presses its escape button
    // instead.
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->escapeButton()->click();
    });
    escape.start(5);
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
    // The window closes after the cancelled question, and every count matches the one taken
    // before.
    EXPECT_EQ(Counts(), before);
}

} // namespace
