// The money journal on a real database file, offscreen: its converted sums
// against the engine, the colours of its rows, its footer, the account
// filter node, the remainders docked above it, and a row added through the
// real editor.
#include "browsers/f_Legend.h"
#include "budget/f_Calendar.h"
#include "budget/f_DvizhenieDeneg.h"
#include "budget/f_DvizhenieDenegEdit.h"
#include "budget/f_Saldo.h"
#include "budget/money_journal_sql.h"
#include "edit/DictionaryLookup.h"
#include "filters/f_Filter.h"
#include "filters/fr_LinkFilterEditor.h"
#include "meta/RegisterQuery.h"
#include "platform/db/client_data_set.h"
#include "platform/settings/registry.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/number_edit.h"
#include "tests/budget/cash_fixture.h"
#include "tests/support/modal_answers.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <set>

namespace {

// Fixture that opens the budget database chosen by Content(), registers the filter window and
// opens the money journal under the name "TFormRashodPrihod", shown at a fixed size so its grid
// lays out rows. TCashDatabaseTest supplies Connection, Select, Value, Rows and Sorted.
class MoneyJournal : public TCashDatabaseTest {
protected:
    void SetUp() override {
        // The database is opened first because the journal reads it as soon as OpenMoneyJournal
        // makes it.
        OpenBudget(Content());
        RegisterFilterWindow();
        Journal.reset(static_cast<TFormDvizhenieDeneg*>(
            OpenMoneyJournal(QStringLiteral("TFormRashodPrihod"))));
        Journal->resize(1100, 700);
        Journal->show();
    }
    // The settings key is read from the form while it still exists. The journal is destroyed
    // before the base fixture tears the database down, and the filter window factory registered in
    // SetUp is cleared again.
    void TearDown() override {
        // The next test opens the journal as a newcomer would.
        if (Journal)
            TRegistry().DeleteKey(Journal->SettingsKey());
        Journal.reset();
        SetFilterWindowFactory({});
        TCashDatabaseTest::TearDown();
    }

    // Empty by default. MoneyJournalOnDemo overrides this to run the same fixture on the demo
    // database; SetUp calls it virtually once the object is fully built.
    virtual TDatabaseContent Content() const { return TDatabaseContent::Empty; }

    // close() runs before the old form is destroyed, so the form's closing handling runs while it
    // is alive. The calendar test relies on this to find its panel open again, at its stored
    // height, in the new journal.
    void Reopen() {
        Journal->close();
        Journal.reset(static_cast<TFormDvizhenieDeneg*>(
            OpenMoneyJournal(QStringLiteral("TFormRashodPrihod"))));
        Journal->resize(1100, 700);
        Journal->show();
    }
    // Adds an event of type 1 dated today, written as a #M/d/yyyy# date literal in the database's
    // SQL dialect.
    void AddTodaysNote(const QString& name) {
        Connection.Execute(
            QStringLiteral("INSERT INTO Events ([Date], Name, TypeEvent_ID) "
                           "VALUES (#%1#, '%2', 1)")
                .arg(QDate::currentDate().toString(QStringLiteral("M/d/yyyy")), name));
    }

    // A failed ASSERT here only returns from this helper; the calling test goes on. The wait gives
    // up after 10 s.
    void WaitForRemainders() {
        ASSERT_NE(Journal->Saldo(), nullptr) << "the remainders panel was not made";
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Journal->Saldo()->Busy(); }, 10000));
    }
    // The converted sums the journal shows, by row id.
    Rows Converted() {
        // Walks the data set from First to Eof, which leaves its cursor at the end, so a test
        // reading the current record must do so before calling this. Sums are formatted to four
        // decimals and the rows sorted, so row order does not matter.
        Rows rows;
        TDataSet& data = *Journal->DataSet();
        for (data.First(); !data.Eof(); data.Next())
            rows.push_back(
                {data.FieldByName(QStringLiteral("id"))->AsString(),
                 QString::number(data.FieldByName(QStringLiteral("SummaPeresch"))->AsFloat(), 'f',
                                 4)});
        return Sorted(rows);
    }
    // The same with the engine: every row at its currency's rate now over
    // the reduction currency's, signed, a transfer counting +1.
    Rows ConvertedByHand(int currency) {
        // The latest undeleted rate dated no later than now; NZ turns a currency with no rate into
        // 1. For example, a dollar at 95 and a rouble with no rate reduce 10 dollars to roubles as
        // 10 * 95 / 1 = 950.
        const QString rate = QStringLiteral(
            "NZ((SELECT TOP 1 c.Course FROM Course AS c WHERE c.Del = 0 AND c.Currency_ID = %1 "
            "AND c.[Date] <= NOW ORDER BY c.[Date] DESC), 1)");
        Rows rows;
        // Each live row is Summa * own rate / reduction rate * sign, with PlusMinus 0 counted as
        // +1. An expense of 200.5 roubles reduced to dollars gives 200.5 * 1 / 95 * -1 = -2.1105.
        // The row is taken by value so its sum can be reformatted to match Converted.
        for (QStringList row :
             Select("SELECT d.id, d.Summa * " + rate.arg(QStringLiteral("d.Currency_ID")) + " / " +
                    rate.arg(currency) +
                    " * IIF(t.PlusMinus = 0, 1, t.PlusMinus) FROM DvizhenieDeneg AS d INNER JOIN "
                    "TypeOper AS t ON t.id = d.TypeOper_ID WHERE d.Del = 0")) {
            row[1] = QString::number(row[1].toDouble(), 'f', 4);
            rows.push_back(row);
        }
        return Sorted(rows);
    }

    // Owned by the fixture. The static_cast relies on OpenMoneyJournal returning a
    // TFormDvizhenieDeneg for this name.
    std::unique_ptr<TFormDvizhenieDeneg> Journal;
};

TEST_F(MoneyJournal, ShowsConvertedSumsColouredByTheTypesDirection) {
    // Reduction currency 12 is the rouble, and the empty database holds eight live rows.
    EXPECT_EQ(Journal->cbCurrency->KeyValue().toInt(), 12);
    EXPECT_EQ(Converted(), ConvertedByHand(12));
    EXPECT_EQ(Journal->DataSet()->RecordCount(), 8);

    // A new reduction currency counts at the next refresh.
    const int dollar = Journal->cbCurrency->ComboBox()->findText(QStringLiteral("Доллар США"));
    // setCurrentIndex does not emit activated in Qt, so the test emits it itself, as a user's
    // choice would; the new currency only reaches the sums on refresh.
    Journal->cbCurrency->ComboBox()->setCurrentIndex(dollar);
    emit Journal->cbCurrency->ComboBox()->activated(dollar);
    Journal->actRefresh->trigger();
    EXPECT_EQ(Converted(), ConvertedByHand(1));

    TJournalGrid& grid = *Journal->grdRegister;
    std::map<QString, QColor> colours;
    // Group rows and the selected row are skipped so that only plain row backgrounds are kept.
    // Later rows of a sign overwrite earlier ones in the map.
    grid.WalkRows([&](const QModelIndex&, const TGridRow& row) {
        if (!row.IsGroup && !row.Selected)
            colours[grid.RecordValue(row.Record, QStringLiteral("TypeOper_ID*PlusMinus"))
                        .toString()] = grid.RowStyle(row).Background;
    });
    EXPECT_EQ(colours["1"], QColor(206, 231, 255));
    EXPECT_EQ(colours["0"], QColor(183, 251, 219));
    EXPECT_EQ(colours["-1"], TFormDvizhenieDeneg::SignColor(-1));
    EXPECT_NE(colours["-1"], colours["1"]);
    // The footer sums the reduced column: 2004.8 roubles / 95 = 21.103, shown with two decimals
    // and a comma separator.
    const TFooterCell total = grid.FooterCell(grid.ColumnByField(QStringLiteral("SummaPeresch")));
    EXPECT_TRUE(total.Bold);
    EXPECT_EQ(total.Text, QStringLiteral("21,10"))
        << "(1000 - 200.5 + 300 - 50 + 5 + 0.1 + 0.2 + 10 * 95) / 95";
    EXPECT_FALSE(grid.FooterCell(grid.ColumnByField(QStringLiteral("SummaCalc"))).Bold);
}

// The rows come first; the remainders are read in the background and follow
// the reduction currency.
TEST_F(MoneyJournal, RemaindersFollowTheRowsAndTheReductionCurrency) {
    // The rows are checked at once, while the remainders may still be reading; the line count is
    // checked only after the wait.
    EXPECT_GT(Journal->DataSet()->RecordCount(), 0);
    ASSERT_NE(Journal->Saldo(), nullptr);
    EXPECT_TRUE(Journal->panSaldo->isVisible());
    WaitForRemainders();
    EXPECT_EQ(Journal->Saldo()->qrySaldo->RecordCount(), 4);
    EXPECT_EQ(Journal->Saldo()->CurrencyName(), QStringLiteral("Российский рубль"));

    const int euro = Journal->cbCurrency->ComboBox()->findText(QStringLiteral("Евро"));
    Journal->cbCurrency->ComboBox()->setCurrentIndex(euro);
    emit Journal->cbCurrency->ComboBox()->activated(euro);
    // The panel takes the new currency id as soon as activated is emitted, before its read ends.
    EXPECT_EQ(Journal->Saldo()->CurrencyId(), 2);
    WaitForRemainders();
    TJournalGrid& remainders = *Journal->Saldo()->grdSaldo;
    EXPECT_EQ(remainders.FooterCell(remainders.ColumnByField(QStringLiteral("PR"))).Text,
              QStringLiteral("17,00")) // (499.8 + 10 * 95 + 300 - 50) / 100 = 16.998
        << "the remainders footer in euros";
}

TEST_F(MoneyJournal, DeletedRowLeavesTheJournalAndItsTotal) {
    TJournalGrid& grid = *Journal->grdRegister;
    // The highest live id is focused, and TModalAnswers records and answers the confirmation that
    // actDel raises.
    const int id = Select("SELECT MAX(id) FROM DvizhenieDeneg WHERE Del = 0").front()[0].toInt();
    const int rows = grid.RowCount();
    ASSERT_TRUE(grid.FocusKey(id));
    TModalAnswers answers;
    answers.Run([this] { Journal->actDel->trigger(); });
    EXPECT_EQ(answers.Messages,
              QStringList{QStringLiteral("ConfirmBox: Вы хотите удалить запись?")});
    // The row is kept and flagged: -1 is the engine's true. The grid drops it without a refresh.
    EXPECT_EQ(Select(QStringLiteral("SELECT Del FROM DvizhenieDeneg WHERE id = %1").arg(id)),
              Rows{{QStringLiteral("-1")}});
    EXPECT_EQ(grid.RowCount(), rows - 1);
    EXPECT_FALSE(grid.FocusKey(id));
    Journal->actRefresh->trigger();
    EXPECT_FALSE(grid.FocusKey(id)) << "still hidden after a refresh";
    // ConvertedByHand skips Del rows, so the sums still agree after the deletion.
    EXPECT_EQ(Converted(), ConvertedByHand(12));
}

// An expense typed into the real editor shows in the journal and in the
// remainders of its account.
TEST_F(MoneyJournal, AddedRowShowsInTheJournalAndTheRemainders) {
    // The initial read has ended before the row is added, so the later wait covers the read that
    // follows the addition.
    WaitForRemainders();
    const int before = Journal->DataSet()->RecordCount();
    TModalAnswers answers;
    // Any other dialog is rejected. The editor is filled from a zero-delay timer so the work runs
    // inside the dialog's own event loop; using the editor as the context drops the call if the
    // editor is destroyed first.
    answers.OnDialog = [](QDialog* dialog) {
        auto* editor = qobject_cast<TFormDvizhenieDenegEdit*>(dialog);
        if (!editor) {
            dialog->reject();
            return;
        }
        QTimer::singleShot(0, editor, [editor] {
            editor->activateWindow();
            QTest::qWaitForWindowActive(editor);
            QComboBox* from = editor->cbAccountFrom->ComboBox();
            const int card = from->findText(QStringLiteral("Карта"));
            from->setCurrentIndex(card);
            emit from->activated(card);
            editor->edSumma->setFocus();
            // A comma is the decimal separator; Tab leaves the field so the typed value is taken.
            QTest::keyClicks(editor->edSumma->Editor(), QStringLiteral("99,5"));
            QTest::keyClick(editor->edSumma->Editor(), Qt::Key_Tab);
            editor->btnOK->click();
            // If OK left the editor open, rejecting it ends Run so the test fails on its checks
            // instead of waiting.
            if (editor->isVisible())
                editor->reject();
        });
    };
    answers.Run([this] { Journal->actAdd->trigger(); });
    EXPECT_EQ(answers.Messages, QStringList());
    EXPECT_EQ(Journal->DataSet()->RecordCount(), before + 1);
    // An expense of 99.5 roubles reduced to roubles at rate 1, signed -1.
    EXPECT_EQ(Journal->DataSet()->FieldByName(QStringLiteral("SummaPeresch"))->AsFloat(), -99.5)
        << "the new row is current and shows its converted sum";
    WaitForRemainders();
    TClientDataSet& lines = *Journal->Saldo()->qrySaldo;
    ASSERT_TRUE(
        lines.Locate(QStringLiteral("AccountName;Name"),
                     QVariantList{QStringLiteral("Карта"), QStringLiteral("Российский рубль")}));
    // The Card rouble line had 300 received and nothing spent. After the new row it shows 99.5
    // spent and a remainder of 300 - 99.5 = 200.5.
    EXPECT_EQ(lines.FieldByName(QStringLiteral("R"))->AsFloat(), 99.5);
    EXPECT_EQ(lines.FieldByName(QStringLiteral("PR"))->AsFloat(), 200.5);
}

// The calendar waits in the view menu; once shown it is made once, lists
// today's notes (again after a refresh), and comes back with its height when
// the journal is opened again.
TEST_F(MoneyJournal, CalendarPanelIsMadeOnceAndComesBackOnReopening) {
    // The note exists before the panel is first shown, so the calendar lists it when made.
    AddTodaysNote(QStringLiteral("Оплатить интернет"));
    QAction* toggle = Journal->panCalendar->toggleViewAction();
    EXPECT_TRUE(Journal->pmView->actions().contains(toggle));
    EXPECT_TRUE(Journal->pmView->actions().contains(Journal->panSaldo->toggleViewAction()));
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_FALSE(Journal->panCalendar->isVisible());
    EXPECT_EQ(Journal->Calendar(), nullptr) << "nothing is made before it is asked for";

    toggle->trigger();
    TFormCalendar* calendar = Journal->Calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(Journal->panCalendar->widget(), calendar);
    EXPECT_EQ(Journal->dockWidgetArea(Journal->panCalendar), Qt::RightDockWidgetArea);
    EXPECT_EQ(calendar->mmEvents->toPlainText(), QStringLiteral("Оплатить интернет"));
    // Hiding and showing again reuses the same calendar; only one TFormCalendar child exists.
    toggle->trigger();
    toggle->trigger();
    EXPECT_EQ(Journal->Calendar(), calendar);
    EXPECT_EQ(Journal->findChildren<TFormCalendar*>().size(), 1);

    AddTodaysNote(QStringLiteral("Позвонить в банк"));
    Journal->actRefresh->trigger();
    EXPECT_TRUE(calendar->mmEvents->toPlainText().contains(QStringLiteral("Позвонить в банк")));

    calendar->SetCalendarHeight(180);
    Reopen();
    ASSERT_NE(Journal->Calendar(), nullptr) << "the panel was open when the journal closed";
    EXPECT_TRUE(Journal->panCalendar->isVisible());
    // Events are processed so the restored height is laid out before it is read.
    QApplication::processEvents();
    EXPECT_EQ(Journal->Calendar()->MonthCalendar1->height(), 180);
    EXPECT_TRUE(Journal->panSaldo->isVisible());

    // Hiding the panel before closing means the reopened journal neither shows nor makes a
    // calendar.
    Journal->panCalendar->toggleViewAction()->trigger();
    Reopen();
    EXPECT_FALSE(Journal->panCalendar->isVisible());
    EXPECT_EQ(Journal->Calendar(), nullptr);
}

// The same journal fixture, opened on the demo database.
class MoneyJournalOnDemo : public MoneyJournal {
protected:
    TDatabaseContent Content() const override { return TDatabaseContent::Demo; }
};

// The legend names every operation type in the colour of its direction.
TEST_F(MoneyJournalOnDemo, LegendNamesTheTypesInTheirRowColours) {
    Journal->actLegend->trigger();
    // The legend is found as a child named "FormLegend". Each item keeps its colour under
    // Qt::UserRole, compared as lowercase hex from QColor::name().
    auto* legend = Journal->findChild<TFormLegend*>(QStringLiteral("FormLegend"));
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->isVisible());
    Rows shown;
    for (int row = 0; row < legend->lbColors->count(); ++row) {
        const QListWidgetItem* item = legend->lbColors->item(row);
        shown.push_back({item->data(Qt::UserRole).value<QColor>().name(), item->text()});
    }
    Rows types;
    // Every TypeOper row is coloured by SignColor of its PlusMinus. Both lists are sorted, so
    // order is ignored.
    for (const QStringList& type : Select(QStringLiteral("SELECT PlusMinus, Name FROM TypeOper")))
        types.push_back({TFormDvizhenieDeneg::SignColor(type[0].toInt()).name(), type[1]});
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(Sorted(shown), Sorted(types));
    std::set<QString> colours;
    for (const QStringList& entry : shown)
        colours.insert(entry[0]);
    EXPECT_EQ(colours, std::set<QString>({QStringLiteral("#cee7ff"), QStringLiteral("#b7fbdb"),
                                          TFormDvizhenieDeneg::SignColor(-1).name()}))
        << "incomes, transfers and expenses each have their colour";
}

// The filter offers the accounts as a node of its own, whose condition
// matches a row by either account.
TEST_F(MoneyJournal, AccountFilterNodeMatchesEitherAccount) {
    auto* filter = dynamic_cast<TFormFilter*>(Journal->FilterWindow());
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->FindNode(QStringLiteral("Accnt")), nullptr);
    auto* accounts =
        dynamic_cast<TFrameLinkFilterEditor*>(filter->FindNode(QStringLiteral("Accnt"))->Editor);
    ASSERT_NE(accounts, nullptr);
    // Account 2 plus the empty-account option. Rows 3, 4 and 7 match through account 2 on either
    // side; row 5, the row without accounts in this database, matches through cbNull.
    accounts->Checked.Add(2);
    accounts->cbNull->setChecked(true);
    QString condition = QStringLiteral("untouched");
    filter->OnCustomCondition(accounts, condition);
    EXPECT_EQ(condition, AccountFilterCondition(QStringLiteral("[Table_0]"), {{2}, false, true}));
    EXPECT_EQ(Select("SELECT Table_0.id FROM DvizhenieDeneg AS Table_0 WHERE Table_0.Del = 0 AND " +
                     condition + " ORDER BY 1"),
              Rows({{"3"}, {"4"}, {"5"}, {"7"}}));

    // A node other than the account node leaves the condition as it came, shown by the "untouched"
    // sentinel.
    TFrameFilterEditor other;
    other.Name = QStringLiteral("Date");
    condition = QStringLiteral("untouched");
    filter->OnCustomCondition(&other, condition);
    EXPECT_EQ(condition, QStringLiteral("untouched"));
}

} // namespace
