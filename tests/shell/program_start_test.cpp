// The program as a person meets it: started the way main() starts it, on a
// fresh demo database, with an expense entered through the money journal's
// editor and read back from the journal, its footer and the remainders.
#include "shell/program_start.h"

#include "budget/database_builder.h"
#include "budget/f_DvizhenieDeneg.h"
#include "budget/f_DvizhenieDenegEdit.h"
#include "budget/f_GroupBudget.h"
#include "budget/f_Saldo.h"
#include "edit/DictionaryLookup.h"
#include "platform/db/ado_connection.h"
#include "platform/db/client_data_set.h"
#include "platform/settings/registry.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/number_edit.h"
#include "shell/dm_main.h"
#include "shell/f_main.h"
#include "tests/support/modal_answers.h"
#include "tests/support/rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The key is deleted in SetUp, so each start begins with no saved profile settings.
const QString kProfileKey = QStringLiteral("\\Software\\Ovro\\Connect\\kavrel-start-test");

// A footer's text ("-1 234,50") as a number.
double FooterNumber(const QString& text) {
    QString plain = text;
    plain.remove(QChar(u' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    return plain.replace(u',', u'.').toDouble();
}

QAction* MenuItem(const QMenuBar& bar, const QString& text) {
    // The search is depth-first through the bar and every submenu, in menu order. Ampersands
    // marking accelerators are dropped before comparing, so "&Файл" matches "Файл". A
    // std::function is used because a lambda cannot call itself by name.
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& items) {
        for (QAction* item : items) {
            if (QString(item->text()).remove(u'&') == text)
                return item;
            if (item->menu())
                if (QAction* found = find(item->menu()->actions()))
                    return found;
        }
        // The cast gives both return statements the same type, QAction*, so the lambda's return
        // type can be deduced.
        return static_cast<QAction*>(nullptr);
    };
    return find(bar.actions());
}

class ProgramStart : public ::testing::Test {
protected:
    // A fresh demo database is built in a temporary folder, the profile is cleared, and the
    // session is pointed at the file through the Jet OLE DB provider before Start runs. ShowSplash
    // becomes a no-op, so no splash window appears.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("budget.mdb"));
        CreateBudgetDatabase(path_, TDatabaseContent::Demo);
        TRegistry().DeleteKey(kProfileKey);
        program_ = std::make_unique<TProgramStart>();
        TdmMain& session = program_->Session();
        session.Parameters = {QStringLiteral("kavrel"),
                              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                  path_};
        session.ProfileKey = kProfileKey;
        session.ShowSplash = [] {};
    }
    // Members are destroyed in reverse order, so dir_ would go before program_. Resetting here
    // closes the session while the database file still exists.
    void TearDown() override { program_.reset(); }

    // The engine's own answers, read through the session's connection.
    Rows Select(const QString& sql) {
        // Queries run on the connection the session itself opened, so they see the rows the
        // program wrote.
        return SelectRows(program_->Session().Connection->Database(), sql);
    }
    // Value returns the first cell of the first row, so the query must return at least one row.
    QString Value(const QString& sql) { return Select(sql).front().front(); }

    std::unique_ptr<TProgramStart> program_;

private:
    QTemporaryDir dir_;
    QString path_;
};

// Every live row's amount at its currency's rate now over the roubles' rate,
// signed by its type, a transfer counting +1: what the journal's footer sums.
const QString kConvertedTotal = QStringLiteral(
    "SELECT SUM(d.Summa * NZ((SELECT TOP 1 c.Course FROM Course AS c WHERE c.Del = 0 AND "
    "c.Currency_ID = d.Currency_ID AND c.[Date] <= NOW ORDER BY c.[Date] DESC), 1) / "
    "NZ((SELECT TOP 1 c.Course FROM Course AS c WHERE c.Del = 0 AND c.Currency_ID = 12 AND "
    "c.[Date] <= NOW ORDER BY c.[Date] DESC), 1) * IIF(t.PlusMinus = 0, 1, t.PlusMinus)) FROM "
    "DvizhenieDeneg AS d INNER JOIN TypeOper AS t ON t.id = d.TypeOper_ID WHERE d.Del = 0");

TEST_F(ProgramStart, AnExpenseTypedIntoTheJournalShowsInItsRowFooterAndRemainders) {
    // Start returns std::nullopt when the program starts successfully.
    ASSERT_EQ(program_->Start(), std::nullopt);
    TFormMain& form = *program_->MainForm();
    form.resize(1280, 800);
    form.show();

    // "Доходы/Расходы" from the menu brings its start tab forward.
    form.ActivatePage(1);
    // Tab 1 is made current first so that the menu item has to bring the journal at index 0
    // forward.
    QAction* item = MenuItem(*form.menuBar(), QStringLiteral("Доходы/Расходы"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* journal =
        qobject_cast<TFormDvizhenieDeneg*>(form.PageWindow(form.pcMain->currentIndex()));
    ASSERT_NE(journal, nullptr);
    EXPECT_TRUE(journal->inherits("TFormRashodPrihod"));
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
    // The remainders panel reads in the background. This waits up to 10 s for Busy to clear, and
    // gives false if there is no panel or the wait times out.
    auto remaindersRead = [journal] {
        return journal->Saldo() &&
               QTest::qWaitFor([journal] { return !journal->Saldo()->Busy(); }, 10000);
    };
    ASSERT_TRUE(remaindersRead());
    TJournalGrid& remainders = *journal->Saldo()->grdSaldo;
    // The PR footer read before the entry is the baseline that must drop by exactly the typed sum.
    const int remaindersLeft = remainders.ColumnByField(QStringLiteral("PR"));
    const double leftBefore = FooterNumber(remainders.FooterCell(remaindersLeft).Text);

    const QString account = QStringLiteral("Зарплатная карта");
    const QString article = QStringLiteral("Продукты");
    const QDate day = QDate::currentDate().addDays(-1);
    // The article's id comes from the database so that the tree can be focused by key in the
    // editor.
    const int articleId =
        Value("SELECT id FROM GroupBudget WHERE Name = '" + article + "'").toInt();
    QDate typedDay;
    TModalAnswers answers;
    // Any dialog other than the editor is rejected at once. For the editor, the work is posted
    // with a zero-delay timer, so it runs once the dialog is shown and its event loop is running.
    answers.OnDialog = [&](QDialog* dialog) {
        auto* editor = qobject_cast<TFormDvizhenieDenegEdit*>(dialog);
        if (!editor) {
            dialog->reject();
            return;
        }
        QTimer::singleShot(0, editor, [&, editor] {
            editor->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
            // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a
            // user's pick would emit it.
            auto choose = [](TDictionaryLookup* box, const QString& name) {
                QComboBox* combo = box->ComboBox();
                const int index = combo->findText(name);
                EXPECT_GE(index, 0) << name.toStdString();
                combo->setCurrentIndex(index);
                emit combo->activated(index);
            };
            choose(editor->cbTypeOper_ID, QStringLiteral("Расход"));
            EXPECT_TRUE(editor->GroupBudget->tlMain->FocusKey(articleId));
            choose(editor->cbAccountFrom, account);
            editor->edSumma->setFocus();
            // Selecting all first makes the typed "1234,5" replace whatever value the field held.
            editor->edSumma->Editor()->selectAll();
            QTest::keyClicks(editor->edSumma->Editor(), QStringLiteral("1234,5"));
            // The date is typed section by section, as the keyboard moves through it.
            editor->edDate->setFocus();
            for (const auto& [section, text] :
                 {std::pair{QDateTimeEdit::YearSection, day.toString(QStringLiteral("yyyy"))},
                  std::pair{QDateTimeEdit::MonthSection, day.toString(QStringLiteral("MM"))},
                  std::pair{QDateTimeEdit::DaySection, day.toString(QStringLiteral("dd"))}}) {
                // Each section is selected and its digits typed, in the order year, month, day.
                // typedDay keeps what the editor ended up with so it can be compared to day.
                editor->edDate->setSelectedSection(section);
                QTest::keyClicks(editor->edDate, text);
            }
            typedDay = editor->edDate->date();
            // If the editor is still visible after OK, it is rejected so that the dialog closes
            // and the test goes on. The checks below then report the failure.
            editor->btnOK->click();
            if (editor->isVisible())
                editor->reject();
        });
    };
    // actAdd opens the editor. Messages must stay empty, meaning no box appeared while saving.
    answers.Run([journal] { journal->actAdd->trigger(); });
    EXPECT_EQ(answers.Messages, QStringList());
    EXPECT_EQ(typedDay, day);

    // The row as stored, and as the journal shows it.
    const QString id = Value(QStringLiteral("SELECT MAX(id) FROM DvizhenieDeneg"));
    const int accountId = Value("SELECT id FROM Account WHERE Name = '" + account + "'").toInt();
    // The expense is stored with a positive 1234.5 in currency 12, from the card, with no target
    // account, under the chosen article and on the typed day.
    EXPECT_EQ(Select("SELECT t.Name, d.Summa, d.Currency_ID, d.AccountFrom, d.AccountTo, "
                     "d.GroupBudget_ID, Format(d.[Date], 'yyyy-mm-dd') FROM DvizhenieDeneg AS d "
                     "INNER JOIN TypeOper AS t ON t.id = d.TypeOper_ID WHERE d.id = " +
                     id),
              Rows({{"Расход", "1234.5", "12", QString::number(accountId), "NULL",
                     QString::number(articleId), day.toString(Qt::ISODate)}}));
    TDataSet& rows = *journal->DataSet();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("id"))->AsString(), id) << "the new row is current";
    // SummaPeresch is the converted sum signed by the operation type, so a 1234.5 expense in
    // currency 12 shows as -1234.5.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("SummaPeresch"))->AsFloat(), -1234.5);
    // The journal holds every live row, that is, each row with Del = 0.
    EXPECT_EQ(rows.RecordCount(),
              Value(QStringLiteral("SELECT COUNT(*) FROM DvizhenieDeneg WHERE Del = 0")).toInt());

    // Its colour is the expenses', not the incomes' or transfers'.
    TJournalGrid& grid = *journal->grdRegister;
    QColor colour;
    // WalkRows also visits group rows, so only the data row with the new id is used. Selected is
    // cleared because the new row is current, and RowStyle would otherwise give the selection
    // colour instead of the sign colour.
    grid.WalkRows([&](const QModelIndex&, const TGridRow& row) {
        if (!row.IsGroup && grid.RecordValue(row.Record, QStringLiteral("id")).toString() == id) {
            TGridRow unselected = row;
            unselected.Selected = false;
            colour = grid.RowStyle(unselected).Background;
        }
    });
    // SignColor takes the operation's sign: -1 for expenses, 1 for incomes and 0 for transfers.
    EXPECT_EQ(colour, TFormDvizhenieDeneg::SignColor(-1));
    EXPECT_NE(colour, TFormDvizhenieDeneg::SignColor(1));
    EXPECT_NE(colour, TFormDvizhenieDeneg::SignColor(0));

    // The converted total in bold, as the engine sums it.
    const TFooterCell total = grid.FooterCell(grid.ColumnByField(QStringLiteral("SummaPeresch")));
    EXPECT_TRUE(total.Bold);
    // The rounded footer text must agree with the engine's sum within 0.005.
    EXPECT_NEAR(FooterNumber(total.Text), Value(kConvertedTotal).toDouble(), 0.005);

    // The card's roubles have spent the sum more; the footer left it less.
    ASSERT_TRUE(remaindersRead());
    const QString card = QString::number(accountId);
    // Column 0 sums what left the card in currency 12, leaving out moves from the card to itself.
    // Column 1 is what came in minus what left. NZ turns a missing account into 0, so the
    // comparison does not become NULL.
    const Rows byEngine =
        Select("SELECT SUM(IIF(AccountFrom = " + card + " AND NZ(AccountTo, 0) <> " + card +
               ", Summa, 0)), SUM(IIF(AccountTo = " + card + " AND NZ(AccountFrom, 0) <> " + card +
               ", Summa, 0) - IIF(AccountFrom = " + card + " AND NZ(AccountTo, 0) <> " + card +
               ", Summa, 0)) FROM DvizhenieDeneg WHERE Del = 0 AND Currency_ID = 12");
    TClientDataSet& lines = *journal->Saldo()->qrySaldo;
    // Locate finds the card's line by account name and currency name. Its R and PR fields are then
    // compared with columns 0 and 1.
    ASSERT_TRUE(lines.Locate(QStringLiteral("AccountName;Name"),
                             QVariantList{account, QStringLiteral("Российский рубль")}));
    EXPECT_NEAR(lines.FieldByName(QStringLiteral("R"))->AsFloat(), byEngine[0][0].toDouble(), 1e-6);
    EXPECT_NEAR(lines.FieldByName(QStringLiteral("PR"))->AsFloat(), byEngine[0][1].toDouble(),
                1e-6);
    // The footer must equal the baseline read before the entry minus 1234.5, within 0.005.
    EXPECT_NEAR(FooterNumber(remainders.FooterCell(remaindersLeft).Text), leftBefore - 1234.5,
                0.005);
}

} // namespace
