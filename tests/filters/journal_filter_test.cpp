// The money journal's window with its filter window and quick filter on the
// demo database: the grid's rows after a filter compared with the rows the
// engine gives for the same condition written by hand.
#include "browsers/f_RegisterBrowser.h"
#include "browsers/register_quick_filter.h"
#include "filters/f_Filter.h"
#include "filters/fr_LinkFilterEditor.h"
#include "filters/fr_MultiDateFilterEditor.h"
#include "filters/fr_QuickLinkFilter.h"
#include "filters/link_filters.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/widgets/check_tree.h"
#include "platform/widgets/journal_grid.h"
#include "tests/filters/filter_window_fixture.h"

#include <QAction>
#include <QDockWidget>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

// Fixture for the journal tests: on top of the base filter-window fixture it registers the filter
// window and the link filters, looks up the Utilities and Housing article ids, and adds one live
// movement booked on the Utilities article itself.
class JournalFilter : public TFilterWindowTest {
protected:
    // The base SetUp runs first, before any of the registrations or queries that follow.
    void SetUp() override {
        TFilterWindowTest::SetUp();
        RegisterFilterWindow();
        RegisterLinkFilters();
        // Id gives 0 when the name is missing, because value(0) on an empty list is an empty
        // string and toInt of that is 0.
        Utilities = Id("SELECT id FROM GroupBudget WHERE Name = 'Коммунальные платежи'");
        Housing = Id("SELECT id FROM GroupBudget WHERE Name = 'Квартплата'");
        // A row on the parent article itself, so "with sub-articles" and
        // "without" differ in rows, not only in the condition.
        Execute(QStringLiteral("INSERT INTO DvizhenieDeneg ([Date], Summa, Currency_ID, "
                               "TypeOper_ID, GroupBudget_ID, AccountFrom, Comment, Del) VALUES "
                               "(#2024-01-15#, 123, 1, 2, %1, 1, 'Общий платёж', 0)")
                    .arg(Utilities));
    }

    // The journal is shown and the helper waits until it is exposed, so key clicks and visibility
    // checks behave as they do on screen. EXPECT is used instead of ASSERT because gtest allows
    // ASSERT only in functions that return void. The window is destroyed when the returned pointer
    // goes out of scope.
    std::unique_ptr<TFormRegisterBrowser> OpenJournal() {
        auto journal = std::make_unique<TFormRegisterBrowser>();
        journal->CreateByName(QStringLiteral("regDvizhenieDeneg"));
        journal->resize(1200, 760);
        journal->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(journal.get()));
        return journal;
    }

    // A dynamic_cast to a reference throws std::bad_cast when the journal's filter window is not a
    // TFormFilter, so the test fails instead of working on the wrong type.
    static TFormFilter& FilterOf(TFormRegisterBrowser& journal) {
        return dynamic_cast<TFormFilter&>(*journal.FilterWindow());
    }

    // The keys of the rows the grid shows, sorted as text.
    static QStringList GridIds(TFormRegisterBrowser& journal) {
        QStringList ids;
        TJournalGrid& grid = *journal.grdRegister;
        // WalkRows also visits group headers and group footers, and these have no key of their
        // own, so they are skipped.
        grid.WalkRows([&](const QModelIndex&, const TGridRow& row) {
            if (!row.IsGroup && !row.IsGroupFooter)
                ids << grid.KeyOf(row).toString();
        });
        // The keys are sorted so the comparison does not depend on the grid's row order.
        ids.sort();
        return ids;
    }

    // Reads the first column of the first row as an int, and gives 0 when there is no row or the
    // value is not a number.
    int Id(const QString& sql) { return Column(sql).value(0).toInt(); }

    // The article and every article below it, as a list for "in (...)".
    QString Subtree(int id) {
        QStringList all{QString::number(id)};
        QStringList level = all;
        while (!level.isEmpty()) {
            level =
                Column("SELECT id FROM GroupBudget WHERE Parent_ID IN (" + level.join(',') + ")");
            all += level;
        }
        return all.join(',');
    }

    // Ticks a row of a link editor's list as the user does, with the keys held.
    static void Tick(TFrameLinkFilterEditor& editor, int id,
                     Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // Prepare fills the list, and it is called only once for each editor.
        if (!editor.Prepared)
            editor.Prepare();
        QTreeWidgetItem* row = editor.vstEditor->ItemOfId(id);
        // A fatal gtest failure in a helper returns from Tick only, so the calling test keeps
        // running and reports the id that was not found.
        ASSERT_NE(row, nullptr) << id;
        editor.vstEditor->setCurrentItem(row);
        editor.vstEditor->setFocus();
        // Space on the current row with Ctrl held ticks only that row; with no modifier it ticks
        // the row's subtree (see the two article cases below).
        QTest::keyClick(editor.vstEditor, Qt::Key_Space, keys);
    }

    static TFrameLinkFilterEditor& LinkEditor(TFilterNode& node) {
        return dynamic_cast<TFrameLinkFilterEditor&>(*node.Editor);
    }

    static TFrameQuickLinkFilter& QuickFrame(TFormRegisterBrowser& journal) {
        return dynamic_cast<TFrameQuickLinkFilter&>(*journal.QuickFilter().Frame()->Editor());
    }

    // Both ids stay 0 until SetUp looks them up.
    int Utilities = 0;
    int Housing = 0;
};

TEST_F(JournalFilter, FiltersNarrowTheGridToTheHandWrittenRowsAndStillDoAfterSaveAndLoad) {
    // The month used is the month of the latest live movement, starting on its first day.
    const QDate month(Id("SELECT Year(MAX([Date])) FROM DvizhenieDeneg WHERE Del = 0"),
                      Id("SELECT Month(MAX([Date])) FROM DvizhenieDeneg WHERE Del = 0"), 1);
    // When there are no live rows, Id returns 0 for the year and the month, and that QDate is
    // invalid.
    ASSERT_TRUE(month.isValid());
    // The range is half-open, from the first of the month to before the first of the next month,
    // so the last day counts whatever the month's length.
    const QString monthWhere = "[Date] >= #" + month.toString(Qt::ISODate) + "# AND [Date] < #" +
                               month.addMonths(1).toString(Qt::ISODate) + "#";
    const QStringList accounts = Column("SELECT DISTINCT AccountFrom FROM DvizhenieDeneg "
                                        "WHERE Del = 0 AND AccountFrom IS NOT NULL");
    // The "two accounts" case needs at least two different accounts that are actually used.
    ASSERT_GE(accounts.size(), 2);

    // Choose sets up the filter the way a user would, and HandWhere is the same condition written
    // by hand for the engine.
    struct TCase {
        const char* Name;
        std::function<void(TFormFilter&)> Choose;
        QString HandWhere;
    };
    const TCase cases[] = {
        {"month",
         [&](TFormFilter& filter) {
             auto& dates = dynamic_cast<TFrameMultiDateFilterEditor&>(
                 *filter.FindNode(QStringLiteral("Date"))->Editor);
             // Today is pinned to the middle of the chosen month before InitPeriods, so the date
             // editor's periods are worked out from that month. The expected rows are the rows of
             // that month.
             dates.Today = [month] { return month.addDays(14); };
             dates.InitPeriods();
         },
         monthWhere},
        {"article with sub-articles",
         [&](TFormFilter& filter) {
             // A plain tick takes the article and all its sub-articles. The row added in SetUp
             // makes this case give different rows from "article alone".
             Tick(LinkEditor(*filter.FindNode(QStringLiteral("GroupBudget_ID"))), Utilities);
         },
         "GroupBudget_ID IN (" + Subtree(Utilities) + ")"},
        {"article alone",
         [&](TFormFilter& filter) {
             // With Ctrl held only the article itself is ticked, so the condition is a plain
             // equality.
             Tick(LinkEditor(*filter.FindNode(QStringLiteral("GroupBudget_ID"))), Utilities,
                  Qt::ControlModifier);
         },
         "GroupBudget_ID = " + QString::number(Utilities)},
        {"two accounts",
         [&](TFormFilter& filter) {
             auto& editor = LinkEditor(*filter.FindNode(QStringLiteral("AccountFrom")));
             Tick(editor, accounts[0].toInt());
             Tick(editor, accounts[1].toInt());
         },
         "AccountFrom IN (" + accounts[0] + "," + accounts[1] + ")"},
    };
    // Each case is checked twice: once in a fresh journal, and again in a new journal that loads
    // the filter saved from the first one.
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const QStringList expected = HandIds("Del = 0 AND " + test.HandWhere);
        // An empty expected list would let an empty grid pass, so the case must match at least one
        // live row.
        ASSERT_FALSE(expected.isEmpty());
        int saved = 0;
        {
            auto journal = OpenJournal();
            TFormFilter& filter = FilterOf(*journal);
            test.Choose(filter);
            filter.actApplyFilter->trigger();
            EXPECT_EQ(GridIds(*journal), expected);
            // The filter is saved under the id that AddSavedFilter returns, and that id is loaded
            // again below.
            saved = AddSavedFilter(QString::fromLatin1(test.Name));
            filter.SaveFilterData(saved);
        }
        // A new window, as after a restart, with the saved filter loaded.
        auto journal = OpenJournal();
        TFormFilter& filter = FilterOf(*journal);
        filter.LoadFilterData(saved);
        filter.actApplyFilter->trigger();
        EXPECT_EQ(GridIds(*journal), expected);

        // F8 empties the filter: every live row again.
        QTest::keyClick(journal.get(), Qt::Key_F8);
        // After F8 no node of the filter may stay ticked.
        for (const auto& node : filter.Nodes())
            EXPECT_FALSE(filter.Ticked(*node)) << node->Path.toStdString();
        // Refresh reads the register again, then its record count is compared with the number of
        // all live rows.
        journal->actRefresh->trigger();
        EXPECT_EQ(journal->RegisterQuery->RecordCount(), HandIds("Del = 0").size());
    }
}

TEST_F(JournalFilter, QuickFilterOnTheArticleTreeShowsTheChosenArticleAndItsSubArticles) {
    // An article no row uses and no article is under is not offered.
    Execute(
        "INSERT INTO GroupBudget (Parent_ID, Name, Ord, Del) VALUES (0, 'Без движений', 99, 0)");
    // The article is inserted with Parent_ID 0 and has no movements, so the quick filter's list
    // must leave it out.
    const int unused = Id("SELECT id FROM GroupBudget WHERE Name = 'Без движений'");

    auto journal = OpenJournal();
    TFormFilter& filter = FilterOf(*journal);
    TFilterNode& articles = *filter.FindNode(QStringLiteral("GroupBudget_ID"));
    // The quick filter is keyed by the local name of the articles node's table, and that name must
    // be set on the query before SetupQuickFilter.
    const QString table = static_cast<TMetaTable*>(articles.Object)->LocalName;
    journal->RegisterQuery->SetQuickFilterTable(table);
    journal->SetupQuickFilter();

    ASSERT_TRUE(journal->QuickFilter().Active());
    EXPECT_TRUE(journal->panQuickFilter->isVisible());
    EXPECT_TRUE(articles.Item->isHidden()) << "the quick filter's table leaves the tree";
    TFrameQuickLinkFilter& quick = QuickFrame(*journal);
    EXPECT_EQ(quick.vstEditor->ItemOfId(unused), nullptr);
    // Housing is a sub-article, and it is offered in the quick filter.
    ASSERT_NE(quick.vstEditor->ItemOfId(Housing), nullptr);

    // The user moves to the parent article; the grid follows once the focus rests.
    quick.vstEditor->setCurrentItem(quick.vstEditor->ItemOfId(Utilities));
    const QStringList subtree =
        HandIds("Del = 0 AND GroupBudget_ID IN (" + Subtree(Utilities) + ")");
    // The quick filter changes the grid only after a delay, so the grid is polled for up to 2000
    // ms. The EXPECT_EQ that follows reports the mismatch if the time runs out.
    QTest::qWaitFor([&] { return GridIds(*journal) == subtree; }, 2000);
    EXPECT_EQ(GridIds(*journal), subtree);
    // Turning off "with children" narrows the rows to those booked on the parent article alone,
    // which includes the row added in SetUp.
    journal->actWithChildren->trigger();
    EXPECT_FALSE(quick.WithChildren());
    EXPECT_EQ(GridIds(*journal),
              HandIds("Del = 0 AND GroupBudget_ID = " + QString::number(Utilities)));

    // Closing the panel brings the node back with the chosen article.
    journal->panQuickFilter->toggleViewAction()->trigger();
    EXPECT_FALSE(journal->QuickFilter().Active());
    EXPECT_FALSE(articles.Item->isHidden());
    EXPECT_TRUE(filter.Ticked(articles));
    // The article chosen in the quick filter is carried over as the node's only tick.
    EXPECT_EQ(LinkEditor(articles).ChosenIds(), QList<int>{Utilities});
}

TEST_F(JournalFilter, CtrlQMovesTheFocusedNodeToTheQuickFilterWithItsChoice) {
    auto journal = OpenJournal();
    TFormFilter& filter = FilterOf(*journal);
    TFilterNode& accounts = *filter.FindNode(QStringLiteral("AccountFrom"));
    // The account picked is the smallest live AccountFrom above 1.
    const int account =
        Id("SELECT MIN(AccountFrom) FROM DvizhenieDeneg WHERE Del = 0 AND AccountFrom > 1");
    // The node is made current before its tick, so the filter window works on the same node as the
    // user would.
    filter.vstMainTree->setCurrentItem(accounts.Item);
    Tick(LinkEditor(accounts), account);
    filter.actApplyFilter->trigger();
    const QStringList expected = HandIds("Del = 0 AND AccountFrom = " + QString::number(account));
    ASSERT_EQ(GridIds(*journal), expected);

    filter.vstMainTree->setCurrentItem(accounts.Item);
    // Ctrl+Q on the filter tree moves the current node into the quick filter.
    QTest::keyClick(filter.vstMainTree, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(journal->QuickFilter().Active());
    EXPECT_EQ(journal->QuickFilter().Table(), accounts.Object);
    EXPECT_TRUE(accounts.Item->isHidden());
    // The node's tick is cleared and its choice lives in the quick filter, yet the grid keeps the
    // same rows.
    EXPECT_FALSE(filter.Ticked(accounts));
    // The hidden node cannot stay the current item, so the current item moves elsewhere.
    EXPECT_NE(filter.vstMainTree->currentItem(), accounts.Item);
    EXPECT_EQ(journal->QuickFilter().ChosenId(), account);
    EXPECT_EQ(GridIds(*journal), expected) << "the rows come from the quick filter now";
    EXPECT_FALSE(filter.GetWhere(true).contains("[Table_5]"));

    // Hiding the quick filter gives the node back, visible and ticked, and the grid shows the same
    // rows again after a refresh.
    journal->ShowQuickFilter(false);
    EXPECT_FALSE(journal->panQuickFilter->isVisible());
    EXPECT_FALSE(accounts.Item->isHidden());
    EXPECT_TRUE(filter.Ticked(accounts));
    journal->actRefresh->trigger();
    EXPECT_EQ(GridIds(*journal), expected);
}

// The confirmation levels offered are those of the table the levels table
// hangs on, whichever filter marker the list's select carries.
TEST_F(JournalFilter, ConfirmationTextsRunOnTheEngine) {
    // The two levels hang on different Table_id values, and only the one on 200 may be listed.
    Execute("INSERT INTO _ConfirmLevels (Name, Table_id, Del) VALUES ('Проверено', 200, 0)");
    Execute("INSERT INTO _ConfirmLevels (Name, Table_id, Del) VALUES ('Чужой', 7, 0)");
    const QString plain = "SELECT Name FROM _ConfirmLevels AS L";
    for (const QString& list :
         {plain, plain + " where 'Filter'<>'' and  1 = 1 ", plain + " where /*Filter*/ 1 = 1 "}) {
        SCOPED_TRACE(list.toStdString());
        const QString sql = ConfirmLevelsListSQL(list, 200, 0);
        EXPECT_EQ(Column(QString(sql).remove("/*Filter*/")), QStringList{"Проверено"});
    }
    // Rows confirmed by the chosen users, and the opposite.
    const QString line = Column("SELECT MIN(id) FROM DvizhenieDeneg WHERE Del = 0").value(0);
    Execute("INSERT INTO _Confirms (Table_id, Line_id, user_id) VALUES (100, " + line + ", 1)");
    // The user list {1,2} includes user 1, so the confirmed line is returned; {2} returns nothing.
    // With the last flag set the result is every other row, deleted rows included, since HandIds
    // gets no Del filter here.
    EXPECT_EQ(HandIds(ConfirmCondition("DvizhenieDeneg", 100, {1, 2}, false, false)),
              QStringList{line});
    EXPECT_EQ(HandIds(ConfirmCondition("DvizhenieDeneg", 100, {2}, false, false)), QStringList{});
    EXPECT_EQ(HandIds(ConfirmCondition("DvizhenieDeneg", 100, {1}, false, true)),
              HandIds("id <> " + line));
    // No user chosen: only the rows without confirmation, not "in ()".
    EXPECT_EQ(ConfirmCondition("T", 100, {}, true, true), " not (T.LastConfirmStatus is null)");
    EXPECT_EQ(ConfirmCondition("T", 100, {}, false, false), "");
}

} // namespace
