/*
 * Exercises the register journal browsers against a test database and checks what the user sees.
 * The fixture opens the movements journal by name or as a select-all query, then drives toolbar
 * actions, grid calls and mouse events. Each result is checked against counts and sums read
 * straight from the tables with Scalar. A scripted editor form and its generator stand in for the
 * editing layer. TModalAnswers records, as text, the message boxes that an action raises. A second
 * fixture registers a tree journal over the budget articles to test cut-and-paste of nodes, and a
 * last test checks RollUpTreeTotals on a hand-built data set.
 */
#include "browsers/browser_hooks.h"
#include "browsers/f_RegisterBrowser.h"
#include "browsers/f_TreeRegisterBrowser.h"
#include "browsers/register_grid.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/format/number_format.h"
#include "platform/settings/registry.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/record_values.h"
#include "platform/widgets/status_bar.h"
#include "tests/browsers/browser_fixture.h"
#include "tests/support/modal_answers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Local name of the journal under test, shared by the registry lookup in OpenJournal and by
// SetLocalName in OpenSelectAll.
const QString kJournal = QStringLiteral("regDvizhenieDeneg");

// An editor as the editing layer makes them: the amount and the comment of a
// movement; OK posts the row.
class TMovementForm : public QDialog, public IEditForm {
public:
    // Holds a reference to the caller's data set, which must outlive the form. The accepted and
    // rejected handlers write to that same row.
    explicit TMovementForm(TDataSet& data) : data_(data) {
        setObjectName(QStringLiteral("MovementForm"));
        edSumma = new QLineEdit(this);
        edSumma->setObjectName(QStringLiteral("edSumma"));
        edComment = new QLineEdit(this);
        edComment->setObjectName(QStringLiteral("edComment"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edSumma);
        layout->addWidget(edComment);
        // Like a form whose controls are bound to the row: the row is in
        // insert or edit state while the form is open; OK posts it, closing
        // otherwise cancels it.
        connect(this, &QDialog::accepted, this, [this] {
            // Recorded before the fields are written and posted, so a test can check that the row
            // was still in insert or edit state when OK was pressed.
            StateAtOk = data_.State();
            data_.FieldByName(QStringLiteral("Summa"))->SetAsFloat(edSumma->text().toDouble());
            data_.FieldByName(QStringLiteral("Comment"))->SetAsString(edComment->text());
            // Post comes after both fields are set, so both values are stored together in one
            // write.
            data_.Post();
        });
        // Closing without OK cancels the pending Append or Edit, so a dismissed form leaves the
        // table and the data set unchanged.
        connect(this, &QDialog::rejected, this, [this] { data_.Cancel(); });
    }
    QWidget* Form() override { return this; }
    void SetFormID(int) override {}
    void SetMetaTable(TMetaTable*) override {}
    // Mode 0 starts a new row and fills the fields the form has no control for, so the appended
    // row can be posted. Any other mode puts the current row into edit state.
    void PrepareEdit(int mode, TDataSet*, int, int, const QString&, const QVariant&) override {
        if (mode == 0) {
            data_.Append();
            data_.FieldByName(QStringLiteral("Date"))->SetValue(QDateTime(QDate(2024, 5, 1), {}));
            data_.FieldByName(QStringLiteral("Currency_ID"))->SetAsInteger(12);
            data_.FieldByName(QStringLiteral("TypeOper_ID"))->SetAsInteger(2);
            data_.FieldByName(QStringLiteral("Del"))->SetAsBoolean(false);
        } else {
            data_.Edit();
        }
        // Copies the row's current values into the controls. For a new row this is whatever Append
        // left in Summa and Comment.
        edSumma->setText(data_.FieldByName(QStringLiteral("Summa"))->AsString());
        edComment->setText(data_.FieldByName(QStringLiteral("Comment"))->AsString());
    }
    // Turns the dialog result into the modal codes the browser expects. Any close other than OK
    // counts as cancel.
    int ShowModal() override { return exec() == QDialog::Accepted ? mrOk : mrCancel; }

    QLineEdit* edSumma;
    QLineEdit* edComment;
    TDataSetState StateAtOk = dsInactive;

private:
    TDataSet& data_;
};

// Builds the movement editor for every add and edit of a select-all journal.
class TMovementFormGenerator : public IEditFormGenerator {
public:
    explicit TMovementFormGenerator(TDataSet& data) : data_(data) {}
    void SetReadOnly(bool) override {}
    std::unique_ptr<IEditForm> BuildForm(int mode, const QVariant&, int, bool, int,
                                         const QString&) override {
        // A new form for each request, all bound to the same data set. PrepareEdit runs here, so
        // the row is in insert or edit state before the browser shows the form.
        auto form = std::make_unique<TMovementForm>(data_);
        form->PrepareEdit(mode, &data_, 0, -1, {}, {});
        return form;
    }

private:
    TDataSet& data_;
};

// The branches of a tree view (rows with children), expanded and all.
struct TBranches {
    // Number of branches that the view currently shows as expanded.
    int Expanded = 0;
    // Number of rows that have children, at any depth.
    int All = 0;
};

// A view that is not a QTreeView yields zero for both counts, so callers assert All > 1 before
// trusting an Expanded count of zero.
TBranches BranchesOf(const QAbstractItemView* view) {
    TBranches branches;
    const auto* tree = qobject_cast<const QTreeView*>(view);
    if (tree == nullptr)
        return branches;
    const QAbstractItemModel* model = tree->model();
    // Wrapped in std::function because a lambda cannot call itself by name. The model is walked
    // whether or not a branch is expanded, so collapsed subtrees still count toward All.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            // Leaf rows are skipped. Only rows with children are branches, and only they can be
            // expanded.
            if (!child.isValid() || !model->hasChildren(child))
                continue;
            ++branches.All;
            branches.Expanded += tree->isExpanded(child) ? 1 : 0;
            walk(child);
        }
    };
    walk({});
    return branches;
}

class RegisterBrowserTest : public TBrowserTest {
protected:
    void SetUp() override {
        TBrowserTest::SetUp();
        // The suite shares one settings folder: no test sees another's layout.
        TRegistry().DeleteKey(QStringLiteral("\\Software\\Ovro\\Forms\\Register"));
        RegisterJournalWindows();
        // The status bar's user panel and the ShowUser messages expect this login name.
        ConnectInfo().Login = QStringLiteral("admin");
    }
    void TearDown() override {
        // Drops the editor factory that EditorTest installs, so later tests build their forms the
        // default way.
        SetEditFormGeneratorFactory({});
        TBrowserTest::TearDown();
    }

    // The money journal as the browser registry opens it, shown and read.
    std::unique_ptr<TFormRegisterBrowser> OpenJournal() {
        // Opens the journal the way the browser registry does, with the class found for this name
        // as a register browser. The cast yields null if the registry returns another class.
        std::unique_ptr<TFormRegisterBrowser> browser(qobject_cast<TFormRegisterBrowser*>(
            OpenBrowserByName(kJournal, FindBrowserClass(kJournal, bkRegister))));
        // A fixed size makes the tests independent of the default window geometry, for instance
        // when they need cells with a visible rectangle.
        browser->resize(1200, 700);
        browser->show();
        // A newly opened journal holds no rows. Only the refresh reads them, as the first test
        // checks.
        browser->actRefresh->trigger();
        return browser;
    }
    // The journal reading every column of its main table, as the budget's
    // own windows open it.
    std::unique_ptr<TFormRegisterBrowser> OpenSelectAll() {
        auto browser = std::make_unique<TFormRegisterBrowser>();
        // The query has to be named and set to select all before CreateFromQuery builds the
        // browser from it.
        browser->RegisterQuery->SetLocalName(kJournal);
        browser->RegisterQuery->SetSelectAll(true);
        browser->CreateFromQuery();
        browser->show();
        browser->actRefresh->trigger();
        return browser;
    }
    static int Col(const TFormRegisterBrowserBase& browser, const char* field) {
        // Model column of the given field in the grid; computed names such as "Currency_ID*Name"
        // work as well.
        return browser.GridControl()->ColumnByField(QString::fromLatin1(field));
    }
    static QModelIndex Cell(TFormRegisterBrowserBase& browser, int id, const char* field) {
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // that return void. A missing row is reported and the current focus is used.
        EXPECT_TRUE(browser.GridControl()->FocusKey(id)) << "no row " << id;
        return browser.GridControl()->FocusedIndex().siblingAtColumn(Col(browser, field));
    }
    static QString CellText(TFormRegisterBrowserBase& browser, int id, const char* field) {
        return browser.GridControl()->DisplayText(Cell(browser, id, field), Col(browser, field));
    }
    // Formats a value with the same pattern the grid uses for money, so footer and cell texts can
    // be compared as strings.
    static QString Money(double value) { return FormatFloat(QStringLiteral(",0.00"), value); }
    double Sum(const QString& sql) { return Scalar(sql).replace(u',', u'.').toDouble(); }
    // Live movements up to the count, added as plain expenses.
    void FillMovementsTo(int count) {
        // Counts only live rows. If there are already count or more, the loop adds nothing;
        // EditorTest relies on this with a count of 0.
        const int live =
            Scalar(QStringLiteral("select count(*) from DvizhenieDeneg where Del = 0")).toInt();
        // One transaction around all inserts, so filling two thousand rows is committed at once.
        Connection.BeginTrans();
        for (int row = live; row < count; ++row)
            Execute(QStringLiteral("INSERT INTO DvizhenieDeneg ([Date], Summa, Currency_ID, "
                                   "TypeOper_ID, Del) VALUES (#2024-03-01#, %1, 12, 2, 0)")
                        .arg((row * 37) % 1000 + 0.5));
        Connection.CommitTrans();
    }
};

TEST_F(RegisterBrowserTest, OpensItsColumnsEmptyAndReadsTheLiveRowsOnRefresh) {
    std::unique_ptr<TFormRegisterBrowser> browser(qobject_cast<TFormRegisterBrowser*>(
        OpenBrowserByName(kJournal, FindBrowserClass(kJournal, bkRegister))));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Доходы/Расходы"));
    // Before any refresh the grid is empty, even though the table has live rows.
    EXPECT_EQ(browser->grdRegister->RowCount(), 0) << "a new journal reads no rows";
    EXPECT_TRUE(browser->actAdd->isEnabled());
    EXPECT_FALSE(browser->actEdit->isEnabled());
    QStringList captions;
    for (int column : browser->grdRegister->VisibleColumns())
        captions << browser->grdRegister->Column(column).Caption;
    for (const char* caption : {"Дата", "Валюта", "Тип операции", "Сумма", "Комментарий",
                                "Сумма в пересчёте", "Счет-Откуда", "Счет-Куда"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    // The key column exists in the data but is not among the visible captions.
    EXPECT_FALSE(captions.contains(QStringLiteral("id")));

    browser->show();
    browser->actRefresh->trigger();
    const QString live =
        Scalar(QStringLiteral("select count(*) from DvizhenieDeneg where Del = 0"));
    // After the refresh, the grid row count and the status bar's row panel both equal the live-row
    // count from the table.
    EXPECT_EQ(QString::number(browser->grdRegister->RowCount()), live);
    EXPECT_EQ(browser->sbRegister->PanelText(3), QStringLiteral("Строк: ") + live);
    EXPECT_EQ(browser->sbRegister->PanelText(4), QStringLiteral("Пользователь: admin"));
    // The table holds fewer rows than the load-all limit, so everything is read at once and Edit
    // becomes available with a focused row.
    EXPECT_TRUE(browser->AllLoaded());
    EXPECT_TRUE(browser->actEdit->isEnabled());

    auto unnamed = std::make_unique<TFormRegisterBrowser>();
    try {
        // A name made only of spaces is treated as missing and throws before anything is read.
        unnamed->CreateByName(QStringLiteral("  "));
        FAIL() << "an empty name opens nothing";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Не задано название журнала");
    }
}

// The journal opened by name reads no stamps: they come from the focused
// row of the movements table.
TEST_F(RegisterBrowserTest, ShowUserTellsWhoCreatedAndChangedTheFocusedRow) {
    // Uses the lowest and the highest live ids, so the two cases stamp different rows.
    const int first =
        Scalar(QStringLiteral("select min(id) from DvizhenieDeneg where Del = 0")).toInt();
    const int last =
        Scalar(QStringLiteral("select max(id) from DvizhenieDeneg where Del = 0")).toInt();
    Execute(QStringLiteral("UPDATE DvizhenieDeneg SET Creator = 1, DateCreate = #2024-03-05 "
                           "14:07:00#, Editor = 1, DateEdit = #2024-04-06 09:30:00# WHERE id = %1")
                .arg(first));
    // The second row has a creator but no editor, so its message keeps the "Изменил:" line with
    // nothing after it.
    Execute(QStringLiteral("UPDATE DvizhenieDeneg SET Creator = 1, DateCreate = #2023-01-02 "
                           "08:00:00#, Editor = NULL, DateEdit = NULL WHERE id = %1")
                .arg(last));
    auto browser = OpenJournal();
    // Shows that the journal's data set has no Creator field, so the stamps in the messages must
    // come from the table.
    ASSERT_EQ(browser->DataSet()->FindField(QStringLiteral("Creator")), nullptr);
    const struct {
        int Id;
        const char* Shown;
    } cases[] = {
        {first, "InfoBox: Создал: admin 05.03.2024 14:07\r\nИзменил: admin 06.04.2024 09:30\r\n"},
        {last, "InfoBox: Создал: admin 02.01.2023 08:00\r\nИзменил:  \r\n"},
    };
    // Each case focuses its row, runs ShowUser, and expects exactly one info box with the creator
    // and editor lines separated by CRLF.
    for (const auto& row : cases) {
        ASSERT_TRUE(browser->grdRegister->FocusKey(row.Id));
        TModalAnswers answers;
        answers.Run([&] { browser->actShowUser->trigger(); });
        EXPECT_EQ(answers.Messages, QStringList{QString::fromUtf8(row.Shown)}) << row.Id;
    }
}

TEST_F(RegisterBrowserTest, ExpandAndCollapseReachEveryGroupAndTheFixedColumns) {
    auto browser = OpenJournal();
    TJournalGrid& grid = *browser->grdRegister;
    // Fixed before grouping: the fixed columns' view turns into a tree with the main one.
    ASSERT_TRUE(FixColumn(grid, Col(*browser, "Summa")));
    grid.GroupByColumn(Col(*browser, "Currency_ID*Name"));
    ASSERT_NE(grid.FixedView(), nullptr);
    // Both views get the same check. Collapsing first gives a known state; All > 1 makes sure an
    // Expanded count of zero really means collapsed.
    for (const QAbstractItemView* view : {grid.View(), grid.FixedView()}) {
        grid.FullCollapse();
        TBranches branches = BranchesOf(view);
        ASSERT_GT(branches.All, 1) << view->objectName().toStdString();
        EXPECT_EQ(branches.Expanded, 0) << view->objectName().toStdString();
        grid.FullExpand();
        EXPECT_EQ(BranchesOf(view).Expanded, branches.All) << view->objectName().toStdString();
        grid.FullCollapse();
        EXPECT_EQ(BranchesOf(view).Expanded, 0) << view->objectName().toStdString();
    }
}

TEST_F(RegisterBrowserTest, FootersAndGroupTotalsAreTheEnginesSums) {
    auto browser = OpenJournal();
    TJournalGrid& grid = *browser->grdRegister;
    const int summa = Col(*browser, "Summa");
    // With no grouping, the Summa footer shows the engine's sum of all live rows in the money
    // format.
    EXPECT_EQ(grid.FooterCell(summa).Text,
              Money(Sum(QStringLiteral("select sum(Summa) from DvizhenieDeneg where Del = 0"))));

    grid.GroupByColumn(Col(*browser, "Currency_ID*Name"));
    grid.FullExpand();
    int groups = 0;
    // Only group footer rows are checked. The parent of a footer is its group header.
    grid.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        if (!row.IsGroupFooter)
            return;
        // The header text is the currency name followed by " (строк: N)". Taking the part before
        // that marker leaves the name to look up in SQL.
        const QString currency =
            grid.DisplayText(index.parent(), 0).section(QStringLiteral(" (строк: "), 0, 0);
        const double engine =
            Sum(QStringLiteral("select sum(d.Summa) from DvizhenieDeneg d inner join Currency c on "
                               "c.id = d.Currency_ID where d.Del = 0 and c.Name = '") +
                currency + u'\'');
        // The tolerance of 0.005 is half a cent, which allows for rounding in floating-point sums
        // while still catching a wrong sum.
        EXPECT_NEAR(*grid.GroupFooterValue(index, summa), engine, 0.005) << currency.toStdString();
        const QString count =
            Scalar(QStringLiteral("select count(*) from DvizhenieDeneg d inner join Currency c on "
                                  "c.id = d.Currency_ID where d.Del = 0 and c.Name = '") +
                   currency + u'\'');
        EXPECT_TRUE(grid.DisplayText(index.parent(), 0)
                        .endsWith(QStringLiteral(" (строк: ") + count + u')'));
        ++groups;
    });
    // One footer per currency in use, so the number of footers visited must equal the count of
    // distinct Currency_ID values among live rows.
    EXPECT_EQ(QString::number(groups),
              Scalar(QStringLiteral("select count(*) from (select distinct Currency_ID from "
                                    "DvizhenieDeneg where Del = 0)")));
    EXPECT_TRUE(browser->actGroup->isChecked());
    // Grouping switched the group action on; the footer action is a toggle that hides the grid
    // footer.
    browser->actFooter->trigger();
    EXPECT_FALSE(grid.ShowFooter());
}

TEST_F(RegisterBrowserTest, TheFooterMenuChangesTheTotalAndOffersOnlyCountOnText) {
    auto browser = OpenJournal();
    TJournalGrid& grid = *browser->grdRegister;
    // On a text column, only a count makes sense as a total. Sum is disabled, and the footer
    // starts with no total.
    browser->PopupFooterMenu({Col(*browser, "Comment"), false}, QPoint(10, 10));
    EXPECT_FALSE(browser->actSumGrid->isEnabled());
    EXPECT_TRUE(browser->actCountGrid->isEnabled());
    EXPECT_TRUE(browser->actNoneGrid->isChecked());
    browser->pmFooter->close();

    browser->PopupFooterMenu({Col(*browser, "Summa"), false}, QPoint(10, 10));
    // Summa's footer starts as a sum; choosing max changes the footer text to the engine's
    // maximum.
    EXPECT_TRUE(browser->actSumGrid->isChecked());
    browser->actMaxGrid->trigger();
    browser->pmFooter->close();
    EXPECT_EQ(grid.FooterCell(Col(*browser, "Summa")).Text,
              Money(Sum(QStringLiteral("select max(Summa) from DvizhenieDeneg where Del = 0"))));
}

TEST_F(RegisterBrowserTest, SearchFindsACellAndTheSubstringFilterKeepsMatchingRows) {
    auto browser = OpenJournal();
    // Takes a comment from the newest live row that has one. The assertion below fails the test if
    // no such row is found.
    const QString comment = Scalar(QStringLiteral(
        "select top 1 Comment from DvizhenieDeneg where Del = 0 and Comment is not null "
        "order by id desc"));
    ASSERT_NE(comment, QStringLiteral("<none>"));
    const QString word = comment.left(5);
    browser->actShow->trigger();
    EXPECT_TRUE(browser->tbxSearch->isVisible());
    // Searching for the upper-case word checks that Find ignores case. The focused cell's text
    // must contain the word in any case.
    browser->edSearch->setText(word.toUpper());
    browser->actFind->trigger();
    const QModelIndex found = browser->grdRegister->FocusedIndex();
    EXPECT_TRUE(browser->grdRegister->DisplayText(found, browser->grdRegister->FocusedColumn())
                    .contains(word, Qt::CaseInsensitive));

    // The substring filter keeps rows where the word appears in the comment, the currency name or
    // the operation type name. The LEFT JOINs keep rows that have no currency or type.
    browser->actFilterGrid->trigger();
    const QString matching = Scalar(
        QStringLiteral("select count(*) from ((DvizhenieDeneg d left join Currency c on c.id = "
                       "d.Currency_ID) left join TypeOper t on t.id = d.TypeOper_ID) where "
                       "d.Del = 0 and (d.Comment like '%") +
        word + QStringLiteral("%' or c.Name like '%") + word +
        QStringLiteral("%' or t.Name like '%") + word + QStringLiteral("%')"));
    // The data set itself shrinks to the matching rows, and the status bar reports the same
    // number.
    EXPECT_EQ(QString::number(browser->DataSet()->RecordCount()), matching);
    EXPECT_EQ(browser->sbRegister->PanelText(3), QStringLiteral("Строк: ") + matching);
}

class DeletionTest : public RegisterBrowserTest, public testing::WithParamInterface<bool> {};

// Opened by name as the main window opens it, and reading every column of
// the main table.
INSTANTIATE_TEST_SUITE_P(ByNameAndSelectAll, DeletionTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // The test names show which way the journal was opened: false by
                             // name, true as select-all.
                             return info.param ? "SelectAll" : "ByName";
                         });

TEST_P(DeletionTest, DeletingARowHidesItMarksItDeletedAndRestoringBringsItBack) {
    auto browser = GetParam() ? OpenSelectAll() : OpenJournal();
    // The newest live row is deleted, so any existing rows stay untouched.
    const int rows = browser->grdRegister->RowCount();
    const int id =
        Scalar(QStringLiteral("select max(id) from DvizhenieDeneg where Del = 0")).toInt();
    ASSERT_TRUE(browser->grdRegister->FocusKey(id));
    EXPECT_EQ(browser->actDel->text(), QStringLiteral("Удалить"));
    TModalAnswers answers;
    answers.Run([&] { browser->actDel->trigger(); });
    EXPECT_EQ(answers.Messages,
              QStringList{QStringLiteral("ConfirmBox: Вы хотите удалить запись?")});
    // A deleted row is marked, not removed. The table keeps it with Del set and Editor set to 1,
    // while the grid drops it.
    EXPECT_EQ(browser->grdRegister->RowCount(), rows - 1);
    EXPECT_FALSE(browser->grdRegister->FocusKey(id));
    EXPECT_EQ(Scalar(QStringLiteral("select Del from DvizhenieDeneg where id = %1").arg(id)),
              QStringLiteral("True"));
    EXPECT_EQ(Scalar(QStringLiteral("select Editor from DvizhenieDeneg where id = %1").arg(id)),
              QStringLiteral("1"));

    // Showing deleted rows brings the marked row back and changes the delete command into restore.
    browser->actIncludeDeleted->trigger();
    ASSERT_TRUE(browser->grdRegister->FocusKey(id)) << "shown again with the deleted rows";
    EXPECT_EQ(browser->actDel->text(), QStringLiteral("Восстановить"));
    TGridRow row = browser->grdRegister->RowInfo(browser->grdRegister->FocusedIndex());
    // Clearing Selected asks for the plain row style, so the selection highlight does not hide the
    // grey background given to deleted rows.
    row.Selected = false;
    EXPECT_EQ(browser->grdRegister->RowStyle(row).Background, QColor(192, 192, 192));

    TModalAnswers restore;
    restore.Run([&] { browser->actDel->trigger(); });
    EXPECT_EQ(restore.Messages,
              QStringList{QStringLiteral("ConfirmBox: Вы хотите восстановить запись?")});
    EXPECT_EQ(Scalar(QStringLiteral("select Del from DvizhenieDeneg where id = %1").arg(id)),
              QStringLiteral("False"));
    // Toggled again to hide deleted rows. The restored row stays, and the count returns to where
    // it started.
    browser->actIncludeDeleted->trigger();
    EXPECT_EQ(browser->grdRegister->RowCount(), rows);
    ASSERT_TRUE(browser->grdRegister->FocusKey(id));
    EXPECT_EQ(browser->actDel->text(), QStringLiteral("Удалить"));
}

class EditorTest : public RegisterBrowserTest, public testing::WithParamInterface<int> {};

// With all rows loaded and, above two thousand, read on demand from the
// data set while the editor is open.
INSTANTIATE_TEST_SUITE_P(LoadedAndOnDemand, EditorTest, testing::Values(0, 2001));

TEST_P(EditorTest, TheEditorAddsAndEditsRowsOfASelectAllJournal) {
    FillMovementsTo(GetParam());
    SetEditFormGeneratorFactory(
        [](TMetaTable&, TDataSet& data) { return std::make_unique<TMovementFormGenerator>(data); });
    auto browser = OpenSelectAll();
    EXPECT_EQ(browser->AllLoaded(), GetParam() == 0);
    // Rows of the data set: the grid may be grouped by an earlier layout.
    const int rows = browser->RegisterQuery->RecordCount();
    const QString total = QStringLiteral("select count(*) from DvizhenieDeneg");
    const int stored = Scalar(total).toInt();
    // Returns a dialog handler that types the amount key by key, sets the comment, presses OK, and
    // checks the row state captured at OK.
    auto fill = [](const char* summa, const char* comment, TDataSetState expected) {
        return [=](QDialog* dialog) {
            auto* form = dynamic_cast<TMovementForm*>(dialog);
            ASSERT_NE(form, nullptr);
            // Long enough for the window's delayed side-panel update and
            // repaints to run while the form is open.
            QTest::qWait(250);
            form->edSumma->clear();
            QTest::keyClicks(form->edSumma, QString::fromUtf8(summa));
            // Cyrillic cannot be typed key by key through QTest.
            form->edComment->setText(QString::fromUtf8(comment));
            dialog->accept();
            EXPECT_EQ(form->StateAtOk, expected) << "the row stays in its state until OK";
        };
    };

    TModalAnswers cancelled;
    // No OnDialog handler is set, so the editor is closed without OK. The table count and the
    // query's record count must stay the same.
    cancelled.Run([&] { browser->actAdd->trigger(); });
    EXPECT_EQ(Scalar(total).toInt(), stored) << "a cancelled editor adds nothing";
    EXPECT_EQ(browser->RegisterQuery->RecordCount(), rows);

    TModalAnswers added;
    added.OnDialog = fill("123.45", "Новая покупка", dsInsert);
    added.Run([&] { browser->actAdd->trigger(); });
    // The newest id in the table is taken to be the row this editor just posted.
    const int id = Scalar(QStringLiteral("select max(id) from DvizhenieDeneg")).toInt();
    EXPECT_EQ(Scalar(QStringLiteral("select Comment from DvizhenieDeneg where id = %1").arg(id)),
              QStringLiteral("Новая покупка"));
    EXPECT_EQ(browser->RegisterQuery->RecordCount(), rows + 1);
    ASSERT_TRUE(browser->grdRegister->FocusKey(id)) << "the new row is in the grid";
    // The grid shows the posted amount in the money format, read through the focused row.
    EXPECT_EQ(CellText(*browser, id, "Summa"), Money(123.45));

    TModalAnswers edited;
    edited.OnDialog = fill("7", "Исправлена", dsEdit);
    // Editing goes through the same generator with a non-zero mode, so the row is in edit state at
    // OK and no row is added.
    edited.Run([&] { browser->actEdit->trigger(); });
    EXPECT_EQ(Scalar(QStringLiteral("select Comment from DvizhenieDeneg where id = %1").arg(id)),
              QStringLiteral("Исправлена"));
    EXPECT_EQ(Scalar(total).toInt(), stored + 1) << "editing adds no row";
    EXPECT_EQ(browser->RegisterQuery->RecordCount(), rows + 1);
    EXPECT_EQ(CellText(*browser, id, "Comment"), QStringLiteral("Исправлена"));
    // After the edit, the browser's current id is still the edited row.
    EXPECT_EQ(browser->GetCurrentId(), id);
}

TEST_F(RegisterBrowserTest, ScreenReadersReadTheToolbarTheCaptionsAndTheCells) {
    auto browser = OpenJournal();
    QStringList buttons;
    for (QAction* action : browser->tbxTool->actions()) {
        QWidget* button = browser->tbxTool->widgetForAction(action);
        // Only visible, non-separator actions that have a toolbar widget are asked for their
        // accessible name.
        if (button && !action->isSeparator() && action->isVisible())
            buttons << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("Добавить"))) << buttons.join(u'|').toStdString();

    TJournalGrid& grid = *browser->grdRegister;
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(grid.View());
    ASSERT_NE(view, nullptr);
    QAccessibleTableInterface* table = view->tableInterface();
    ASSERT_NE(table, nullptr) << "the journal grid answers as a table";
    const int summa = Col(*browser, "Summa");
    const int comment = Col(*browser, "Comment");
    // Column descriptions read by the accessibility layer are the grid captions, looked up by
    // model column.
    EXPECT_EQ(table->columnDescription(summa), QStringLiteral("Сумма"));
    EXPECT_EQ(table->columnDescription(comment), QStringLiteral("Комментарий"));
    const QModelIndex first = grid.View()->model()->index(0, 0);
    ASSERT_TRUE(first.isValid());
    for (int column : {summa, comment}) {
        QAccessibleInterface* cell = table->cellAt(0, column);
        ASSERT_NE(cell, nullptr);
        // The accessible name of each first-row cell must match the grid's display text for that
        // cell.
        EXPECT_EQ(cell->text(QAccessible::Name), grid.DisplayText(first, column));
    }
}

TEST_F(RegisterBrowserTest, TheCellBlockCornerFollowsTheMouseWhileDragging) {
    auto browser = OpenJournal();
    TJournalGrid& grid = *browser->grdRegister;
    QAbstractItemView& view = *grid.View();
    const std::vector<int> visible = grid.VisibleColumns();
    // At least three visible columns and four rows, so the drag covers a 3x3 block and row 3 is
    // left outside it.
    ASSERT_GE(visible.size(), 3u);
    ASSERT_GE(view.model()->rowCount(), 4);
    const QModelIndex from = view.model()->index(0, visible[0]);
    const QModelIndex to = view.model()->index(2, visible[2]);
    // Scrolls to the top and processes events so the visual rectangles are laid out. An empty
    // rectangle would send the clicks to the wrong place.
    view.scrollToTop();
    QApplication::processEvents();
    ASSERT_FALSE(view.visualRect(from).isEmpty());
    ASSERT_FALSE(view.visualRect(to).isEmpty());
    QWidget* viewport = view.viewport();
    // Sends a synthetic mouse event to the centre of a cell on the viewport, then processes events
    // so the grid's handlers run before the next check.
    auto send = [&](QEvent::Type type, const QModelIndex& cell, Qt::MouseButtons buttons) {
        const QPoint at = view.visualRect(cell).center();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        QApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    TCellBlock& block = browser->CellBlock();
    EXPECT_TRUE(block.Dragging());
    // The anchor is given as positions in the visible columns: the cell at visible[0] gives anchor
    // column 0, not its model column.
    EXPECT_EQ(block.AnchorRow(), 0);
    EXPECT_EQ(block.AnchorColumn(), 0);

    send(QEvent::MouseMove, to, Qt::LeftButton);
    // Moving to the cell at visible[2] in row 2 moves the corner to position (2, 2).
    EXPECT_EQ(block.CornerRow(), 2) << "the corner follows the focused cell";
    EXPECT_EQ(block.CornerColumn(), 2);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_FALSE(block.Dragging());
    EXPECT_TRUE(block.IsBlock());
    // Contains takes a model row and a model column. Row 1 lies inside rows 0–2, and row 3 lies
    // outside.
    EXPECT_TRUE(block.Contains(view.model()->index(1, 0), visible[1]));
    EXPECT_FALSE(block.Contains(view.model()->index(3, 0), visible[1]));

    // A block down a number column: the status bar shows its sum, computed
    // here from the rows' stored values.
    int numberPosition = -1;
    // Looks for the first visible column whose field is numeric, to build a block whose sum can be
    // checked.
    for (int position = 0; position < int(visible.size()) && numberPosition < 0; ++position) {
        const TField* field = grid.ColumnField(visible[position]);
        if (field && IsNumericField(*field))
            numberPosition = position;
    }
    ASSERT_GE(numberPosition, 0);
    const TField& number = *grid.ColumnField(visible[numberPosition]);
    const QModelIndex top = view.model()->index(0, visible[numberPosition]);
    const QModelIndex bottom = view.model()->index(2, visible[numberPosition]);
    view.scrollTo(top);
    QApplication::processEvents();
    send(QEvent::MouseButtonPress, top, Qt::LeftButton);
    send(QEvent::MouseMove, bottom, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, bottom, Qt::NoButton);
    // Adds the stored values of rows 0 to 2 from their records, not from the display text, so
    // formatting does not enter into the sum.
    double expected = 0;
    for (int row = 0; row <= 2; ++row)
        expected +=
            grid.RecordValue(grid.RowInfo(view.model()->index(row, 0)).Record, number.FieldName())
                .toDouble();
    // A zero total would let a block that sums nothing pass, so the test requires a non-zero sum.
    ASSERT_NE(expected, 0.0);
    EXPECT_DOUBLE_EQ(block.Sum(), expected);
    // Status bar panel 2 shows the block's sum in the money format.
    EXPECT_EQ(browser->sbRegister->PanelText(2),
              QStringLiteral("Сумма: ") + FormatFloat(QStringLiteral(",0.00"), expected));
}

TEST_F(RegisterBrowserTest, AboveTwoThousandRowsTheGridReadsOnDemandAndSortsTheDataSet) {
    FillMovementsTo(kLoadAllLimit);
    {
        auto browser = OpenJournal();
        EXPECT_EQ(browser->DataSet()->RecordCount(), kLoadAllLimit);
        // Exactly the limit still loads everything. The grid then sorts by itself and the data
        // set's Sort stays empty.
        EXPECT_TRUE(browser->AllLoaded()) << "exactly 2000 rows load at once";
        browser->grdRegister->ClickHeader(Col(*browser, "Summa"), Qt::NoModifier);
        EXPECT_TRUE(browser->DataSet()->Sort().isEmpty()) << "the grid sorts by itself";
    }
    FillMovementsTo(kLoadAllLimit + 1);
    auto browser = OpenJournal();
    // One row over the limit switches to reading on demand. Header clicks then become a sort on
    // the data set.
    EXPECT_FALSE(browser->AllLoaded());
    TJournalGrid& grid = *browser->grdRegister;
    grid.ClickHeader(Col(*browser, "Summa"), Qt::NoModifier);
    // Each sort key ends with a space. Shift-click adds a key after a comma, and a plain click on
    // the sorted column reverses it and drops the other keys.
    EXPECT_EQ(browser->DataSet()->Sort(), QStringLiteral("Summa ASC "));
    grid.ClickHeader(Col(*browser, "Date"), Qt::ShiftModifier);
    EXPECT_EQ(browser->DataSet()->Sort(), QStringLiteral("Summa ASC ,Date ASC "));
    grid.ClickHeader(Col(*browser, "Summa"), Qt::NoModifier);
    EXPECT_EQ(browser->DataSet()->Sort(), QStringLiteral("Summa DESC "));
    const QModelIndex top = grid.View()->model()->index(0, Col(*browser, "Summa"));
    // After the descending sort, the top row shows the largest live amount.
    EXPECT_EQ(grid.DisplayText(top, top.column()),
              Money(Sum(QStringLiteral("select max(Summa) from DvizhenieDeneg where Del = 0"))));
    EXPECT_EQ(browser->sbRegister->PanelText(3),
              QStringLiteral("Строк: ") + QString::number(kLoadAllLimit + 1));
}

TEST_F(RegisterBrowserTest, LayoutGroupingAndPanelsSurviveReopening) {
    {
        auto browser = OpenJournal();
        TJournalGrid& grid = *browser->grdRegister;
        // Width and visibility changes are made between BeginUpdate and EndUpdate.
        grid.BeginUpdate();
        grid.Column(Col(*browser, "Comment")).Width = 333;
        grid.Column(Col(*browser, "AccountTo*Name")).Visible = false;
        grid.EndUpdate();
        grid.GroupByColumn(Col(*browser, "TypeOper_ID*Name"));
        browser->actRowFooter->trigger();
        // The layout is expected to be stored by the time the window closes, because the reopened
        // journal must show it.
        browser->close();
    }
    auto browser = OpenJournal();
    TJournalGrid& grid = *browser->grdRegister;
    EXPECT_EQ(grid.Column(Col(*browser, "Comment")).Width, 333);
    EXPECT_FALSE(grid.Column(Col(*browser, "AccountTo*Name")).Visible);
    EXPECT_EQ(grid.GroupColumns(), std::vector<int>{Col(*browser, "TypeOper_ID*Name")});
    // The row-footer command switched the group footers off, and the reopened window shows the
    // command unchecked as well.
    EXPECT_FALSE(grid.ShowGroupFooters());
    EXPECT_FALSE(browser->actRowFooter->isChecked());
}

TEST_F(RegisterBrowserTest, AMasterLinkComesAfterTheRightsAndBeforeTheExtraCondition) {
    auto browser = OpenJournal();
    browser->Info().ExtraWhere = QStringLiteral(" and [Table_0].Summa > 0");
    browser->SetMasterLink(QStringLiteral("Currency_ID"), 12);
    const QString sql = browser->CurrentSQL();
    // The master condition must come after the Del = 0 rights condition and before the extra WHERE
    // text, so the extra text still applies to the linked rows.
    const qsizetype link = sql.indexOf(QStringLiteral("and ([Table_0].[Currency_ID] = 12)"));
    EXPECT_GT(link, sql.indexOf(QStringLiteral("[Table_0].Del = 0")));
    EXPECT_GT(sql.indexOf(QStringLiteral(" and [Table_0].Summa > 0")), link);
    // The re-read data set holds only the rows that match all three conditions.
    EXPECT_EQ(QString::number(browser->DataSet()->RecordCount()),
              Scalar(QStringLiteral("select count(*) from DvizhenieDeneg where Del = 0 and "
                                    "Currency_ID = 12 and Summa > 0")));
}

TEST_F(RegisterBrowserTest, ChoosingOneRowShowsOnlyThatRowAndAcceptsIt) {
    auto browser = OpenJournal();
    const int id =
        Scalar(QStringLiteral("select min(id) from DvizhenieDeneg where Del = 0")).toInt();
    // Choosing an id limits the data set to that row, marks it as the single checked id, and
    // enables OK.
    browser->SetChosenId(id);
    EXPECT_EQ(browser->DataSet()->RecordCount(), 1);
    EXPECT_EQ(browser->CheckedIds().SingleId, id);
    EXPECT_TRUE(browser->panBottom->isVisibleTo(browser.get()));
    EXPECT_TRUE(browser->actOK->isEnabled());

    auto empty = OpenJournal();
    // A null choice leaves the data set empty, and OK stays disabled.
    empty->SetChosenId(QVariant());
    EXPECT_EQ(empty->DataSet()->RecordCount(), 0);
    EXPECT_FALSE(empty->actOK->isEnabled());
}

TEST_F(RegisterBrowserTest, MarkingModeSelectsEveryDataRowOfAGroupedGrid) {
    auto browser = OpenJournal();
    browser->grdRegister->GroupByColumn(Col(*browser, "Currency_ID*Name"));
    browser->SetSelectMode(smMarkWhileBrowsing);
    EXPECT_TRUE(browser->actSelectAll->isVisible());
    browser->actSelectAll->trigger();
    // Select-all counts only data rows. Group header rows are not counted as checked, so the count
    // equals the data set's records.
    EXPECT_EQ(browser->CheckedIds().Count(), browser->DataSet()->RecordCount());
    browser->actClearAll->trigger();
    EXPECT_EQ(browser->CheckedIds().Count(), 0);
}

TEST_F(RegisterBrowserTest, ThePrintMenuListsTheRegistersReportGroups) {
    // Adds a report group for the register, which the print menu should list after its
    // table-printing item.
    Execute(QStringLiteral("INSERT INTO _ReportGroups (Object_ID, Name, IsUser, Del) VALUES "
                           "(200, 'Месячные отчёты', 0, 0)"));
    auto browser = OpenJournal();
    QStringList captions;
    for (QAction* item : browser->tbiPrintAll_Main->actions())
        captions << item->text();
    EXPECT_EQ(captions.value(0), QStringLiteral("Печать таблицы"));
    EXPECT_TRUE(captions.contains(QStringLiteral("Месячные отчёты")));
    // The two print menus are expected to hold the same number of items.
    EXPECT_EQ(browser->tbiPrint->actions().size(), browser->tbiSubPrint->actions().size());
}

// A journal over the budget articles, whose rows nest by their parent.
class TreeRegisterBrowserTest : public RegisterBrowserTest {
protected:
    void SetUp() override {
        RegisterBrowserTest::SetUp();
        // Adds, in order, an object, its register entry, the register's table and one visible
        // column, so that CreateFromQuery can build the tree journal by name.
        for (const char* sql :
             {"INSERT INTO [_objects] ([id], [Parent_ID], [Name], [LocalName], [DefaultLevel], "
              "[IsUser], [ObjectsTypes_id], [Del]) VALUES (290, 0, 'regArticles', 'Статьи', 2, 0, "
              "4, 0)",
              "INSERT INTO [_Registers] ([object_id]) VALUES (290)",
              "INSERT INTO [_RegistersTables] ([id], [Register_id], [Table_id], [Parent_id], "
              "[Link_Column_ID]) VALUES (2901, 290, 102, 0, 0)",
              "INSERT INTO [_RegistersColumns] ([ID], [RegisterTable_ID], [Column_ID], [Visible], "
              "[Ord], [VisibleInGrid], [Status], [DisplayLabel], [Del]) VALUES (2901, 2901, "
              "10201, -1, 1, -1, 0, 'Статья', 0)"})
            Execute(QString::fromUtf8(sql));
        // The browser lives in the fixture and is built after the metadata rows exist.
        browser = std::make_unique<TFormTreeRegisterBrowser>();
        browser->RegisterQuery->SetLocalName(QStringLiteral("regArticles"));
        browser->RegisterQuery->SetSelectAll(true);
        browser->CreateFromQuery();
        browser->show();
        browser->actRefresh->trigger();
    }
    void TearDown() override {
        // The browser is destroyed before the base teardown runs.
        browser.reset();
        RegisterBrowserTest::TearDown();
    }
    QString ParentOf(int id) {
        return Scalar(QStringLiteral("select Parent_ID from GroupBudget where id = %1").arg(id));
    }
    std::unique_ptr<TFormTreeRegisterBrowser> browser;
};

TEST_F(TreeRegisterBrowserTest, ShowsTheArticlesAsATreeAndMovesCutRowsUnderAnotherParent) {
    EXPECT_EQ(browser->tlRegister->ParentFieldName(), QStringLiteral("Parent_ID"));
    // The tree's top level holds only root rows: those whose parent is null or 0.
    EXPECT_EQ(QString::number(browser->tlRegister->RowCount()),
              Scalar(QStringLiteral("select count(*) from GroupBudget where Del = 0 and "
                                    "(Parent_ID is null or Parent_ID = 0)")));
    const int child = Scalar(QStringLiteral("select min(id) from GroupBudget where Del = 0 and "
                                            "Parent_ID > 0"))
                          .toInt();
    // The child's parent is the first node cut, and otherRoot is a root other than that parent,
    // used as a paste target.
    const int parent = ParentOf(child).toInt();
    const int otherRoot = Scalar(QStringLiteral("select min(id) from GroupBudget where Del = 0 "
                                                "and (Parent_ID is null or Parent_ID = 0) and "
                                                "id <> %1")
                                     .arg(parent))
                              .toInt();

    const QString parentsParent = ParentOf(parent);
    ASSERT_TRUE(browser->tlRegister->FocusKey(parent));
    // The parent is cut and then pasted under its own child. That is refused with one message, and
    // the parent keeps its old parent.
    browser->actCutNodes->trigger();
    ASSERT_TRUE(browser->tlRegister->FocusKey(child));
    TModalAnswers refused;
    refused.Run([&] { browser->actPasteNodes->trigger(); });
    EXPECT_EQ(refused.Messages.size(), 1) << "a row never goes under its own subtree";
    EXPECT_EQ(ParentOf(parent), parentsParent);

    ASSERT_TRUE(browser->tlRegister->FocusKey(child));
    browser->actCutNodes->trigger();
    EXPECT_TRUE(browser->actPasteNodes->isEnabled());
    ASSERT_TRUE(browser->tlRegister->FocusKey(otherRoot));
    browser->actPasteNodes->trigger();
    // A cut child pasted on another root moves under it, and the paste command turns off once the
    // paste is done.
    EXPECT_EQ(ParentOf(child), QString::number(otherRoot));
    EXPECT_FALSE(browser->actPasteNodes->isEnabled());

    ASSERT_TRUE(browser->tlRegister->FocusKey(child));
    browser->actCutNodes->trigger();
    // Pasting to the root leaves the child with a null or zero parent; both are accepted.
    browser->actPasteToRoot->trigger();
    const QString rootParent = ParentOf(child);
    EXPECT_TRUE(rootParent.isEmpty() || rootParent == QStringLiteral("0"))
        << rootParent.toStdString();
}

TEST_F(TreeRegisterBrowserTest, ExpandAndCollapseReachEveryBranch) {
    // Collapses first to reach a known state. All > 1 makes sure there are branches to count.
    browser->actFullColapse->trigger();
    TBranches branches = BranchesOf(browser->tlRegister->View());
    ASSERT_GT(branches.All, 1) << "the articles nest";
    EXPECT_EQ(branches.Expanded, 0);
    browser->actFullExpand->trigger();
    EXPECT_EQ(BranchesOf(browser->tlRegister->View()).Expanded, branches.All);
    browser->actFullColapse->trigger();
    EXPECT_EQ(BranchesOf(browser->tlRegister->View()).Expanded, 0);
}

TEST_F(TreeRegisterBrowserTest, TheFooterCommandSwitchesTheTreesFooter) {
    // The tree's footer starts shown; the command hides it. Adding a child stays available.
    EXPECT_TRUE(browser->actFooter->isChecked());
    browser->actFooter->trigger();
    EXPECT_FALSE(browser->tlRegister->ShowFooter());
    EXPECT_TRUE(browser->actAddChild->isEnabled());
}

TEST(RollUpTreeTotals, EveryRowHoldsItsSubtreeEvenWhenChildrenComeFirst) {
    TClientDataSet set;
    set.FieldDefs().Add(QStringLiteral("id"), ftInteger);
    set.FieldDefs().Add(QStringLiteral("Parent_ID"), ftInteger);
    set.FieldDefs().Add(QStringLiteral("Summa"), ftFloat);
    set.FieldDefs().Add(QStringLiteral("Qty"), ftFloat);
    set.CreateDataSet();
    // id, parent, summa, qty: 3 and 4 come before their parent 2; 9 hangs
    // under a row that is not there.
    const QVariantList rows[] = {{3, 2, 5.0, 1.0},   {4, 2, 7.0, 1.0},    {2, 1, 1.0, 0.0},
                                 {1, {}, 10.0, 0.0}, {5, {}, 100.0, 2.0}, {9, 42, 1000.0, 9.0}};
    for (const QVariantList& row : rows) {
        set.Append();
        // Fields are set by position, in the order they were defined: id, Parent_ID, Summa, Qty.
        for (int field = 0; field < 4; ++field)
            set.Fields()[field]->SetValue(row[field]);
        set.Post();
    }
    const std::vector<double> totals =
        RollUpTreeTotals(set, {QStringLiteral("Summa"), QStringLiteral("Qty")},
                         QStringLiteral("id"), QStringLiteral("Parent_ID"));
    // One total per field named, in the order the names are passed.
    EXPECT_EQ(totals, (std::vector<double>{123.0, 4.0}));
    auto summa = [&set](int id) {
        EXPECT_TRUE(set.Locate(QStringLiteral("id"), id));
        return set.FieldByName(QStringLiteral("Summa"))->AsFloat();
    };
    EXPECT_EQ(summa(2), 13.0);
    EXPECT_EQ(summa(1), 23.0);
    EXPECT_EQ(summa(5), 100.0);
    // Row 9's parent 42 does not exist, so it keeps its own 1000 and is not added to the totals.
    EXPECT_EQ(summa(9), 1000.0) << "an orphan keeps its own value";

    TClientDataSet empty;
    empty.FieldDefs().Add(QStringLiteral("id"), ftInteger);
    empty.FieldDefs().Add(QStringLiteral("Parent_ID"), ftInteger);
    empty.FieldDefs().Add(QStringLiteral("Summa"), ftFloat);
    empty.CreateDataSet();
    // An empty data set still returns one total per field, each zero.
    EXPECT_EQ(RollUpTreeTotals(empty, {QStringLiteral("Summa")}, QStringLiteral("id"),
                               QStringLiteral("Parent_ID")),
              std::vector<double>{0.0});
}

} // namespace
