// The tabs the main window starts with on the demo database, and the
// summaries' hand-over to the money journal.
#include "tests/shell/main_window_fixture.h"

#include "browsers/f_RegisterBrowser.h"
#include "budget/dm_Cash.h"
#include "budget/f_AccountBalance.h"
#include "budget/f_Analiz.h"
#include "budget/f_PeriodReport.h"
#include "filters/f_Filter.h"
#include "platform/db/client_data_set.h"
#include "platform/widgets/db_tree_list.h"

namespace {

class StartPages : public TMainWindowTest {
protected:
    void SetUp() override {
        TMainWindowTest::SetUp();
        Cash = std::make_unique<TdmCash>();
        ConnectInfo().FindDatabase(0)->Connection = &Connection;
        ConnectInfo().Connection = &Connection;
        RegisterFilterWindow();
    }
    void TearDown() override {
        Cash.reset();
        TMainWindowTest::TearDown();
    }

    std::unique_ptr<TdmCash> Cash;
};

TEST_F(StartPages, OpenTheSummariesInOrderWithTheFirstActive) {
    TFormMain form;
    form.OpenStartPages();
    EXPECT_EQ(VisibleTabs(form), QStringList({"Анализ", "Отчёт по периодам", "Остатки на счетах"}));
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
    auto* analysis = qobject_cast<TFormAnaliz*>(form.PageWindow(0));
    ASSERT_NE(analysis, nullptr);
    EXPECT_GT(analysis->cdsAnaliz->RecordCount(), 0) << "the analysis is read at once";
    auto* balance = qobject_cast<TFormAccountBalance*>(form.PageWindow(2));
    ASSERT_NE(balance, nullptr);
    EXPECT_GT(balance->cdsBalance->RecordCount(), 0);

    // Only the articles of live operation types are offered in the filter.
    auto& filter = dynamic_cast<TFormFilter&>(*analysis->FilterWindow());
    EXPECT_TRUE(filter.FindNode("GroupBudget_ID")->BaseListSQL.contains("FROM TypeOper"));

    form.ActivatePage(1);
    form.actReport->trigger();
    EXPECT_EQ(form.pcMain->count(), 3) << "the open analysis is shown again";
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
}

TEST_F(StartPages, DetailBringsTheMoneyJournalForward) {
    TFormMain form;
    form.OpenStartPages();
    auto* journal = new TFormRegisterBrowser;
    journal->CreateByName(QStringLiteral("regDvizhenieDeneg"));
    form.MoneyJournal = journal;
    ASSERT_EQ(form.OpenPage({QStringLiteral("TFormRegisterBrowser"), {}},
                            QStringLiteral("Доходы/Расходы"), journal),
              journal);
    form.actReport->trigger();
    auto* analysis = qobject_cast<TFormAnaliz*>(form.PageWindow(0));
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(analysis->actDetail->isEnabled());

    analysis->actDetail->trigger();
    EXPECT_EQ(form.PageWindow(form.pcMain->currentIndex()), journal);
    EXPECT_GT(journal->DataSet()->RecordCount(), 0);
}

} // namespace
