// The tabs the main window starts with on the demo database, the items that
// show them again, and the summaries' hand-over to the money journal.
#include "tests/shell/main_window_fixture.h"

#include "browsers/browser_hooks.h"
#include "browsers/f_RegisterBrowser.h"
#include "budget/f_AccountBalance.h"
#include "budget/f_Analiz.h"
#include "budget/f_Courses.h"
#include "budget/f_Event.h"
#include "budget/f_PeriodReport.h"
#include "filters/f_Filter.h"
#include "platform/db/ado_query.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/widgets/db_tree_list.h"

namespace {

// StartPages reuses the TStartTabsTest fixture under its own name.
class StartPages : public TStartTabsTest {};

TEST_F(StartPages, OpenTheSummariesInOrderAndReadThemAtOnce) {
    TFormMain form;
    form.OpenStartPages();
    const QStringList tabs = VisibleTabs(form);
    EXPECT_LT(tabs.indexOf("Анализ"), tabs.indexOf("Отчёт по периодам"));
    EXPECT_LT(tabs.indexOf("Отчёт по периодам"), tabs.indexOf("Остатки на счетах"));
    auto* analysis = qobject_cast<TFormAnaliz*>(form.PageWindow(tabs.indexOf("Анализ")));
    ASSERT_NE(analysis, nullptr);
    // A nonzero row count straight after OpenStartPages shows the analysis was read without the
    // user asking for it.
    EXPECT_GT(analysis->cdsAnaliz->RecordCount(), 0) << "the analysis is read at once";
    auto* balance =
        qobject_cast<TFormAccountBalance*>(form.PageWindow(tabs.indexOf("Остатки на счетах")));
    ASSERT_NE(balance, nullptr);
    EXPECT_GT(balance->cdsBalance->RecordCount(), 0);

    // Only the articles of live operation types are offered in the filter.
    auto& filter = dynamic_cast<TFormFilter&>(*analysis->FilterWindow());
    // The check only looks for TypeOper in the list query of the filter's article node.
    EXPECT_TRUE(filter.FindNode("GroupBudget_ID")->BaseListSQL.contains("FROM TypeOper"));

    // From tab 0, actReport must switch back to the open analysis, with the tab count unchanged.
    form.ActivatePage(0);
    form.actReport->trigger();
    EXPECT_EQ(form.pcMain->count(), tabs.size()) << "the open analysis is shown again";
    EXPECT_EQ(form.PageWindow(form.pcMain->currentIndex()), analysis);
}

TEST_F(StartPages, DetailBringsTheMoneyJournalForward) {
    TFormMain form;
    form.OpenStartPages();
    // data() gives the plain pointer to the journal the summaries drill into. It must be set once
    // the start pages are open.
    auto* journal = form.MoneyJournal.data();
    ASSERT_NE(journal, nullptr);
    auto* analysis = qobject_cast<TFormAnaliz*>(
        form.PageWindow(VisibleTabs(form).indexOf(QStringLiteral("Анализ"))));
    ASSERT_NE(analysis, nullptr);
    // actDetail is expected to be enabled once actReport has made the analysis current.
    form.actReport->trigger();
    ASSERT_TRUE(analysis->actDetail->isEnabled());

    // actDetail makes the money journal's tab current, and the journal must already hold rows.
    analysis->actDetail->trigger();
    EXPECT_EQ(form.PageWindow(form.pcMain->currentIndex()), journal);
    EXPECT_GT(journal->DataSet()->RecordCount(), 0);
}

// A session starts with its six tabs in the menu's order, the money journal
// shown; "Долги" opens the same journal as a window of its own, with its own
// settings.
TEST_F(StartPages, StartsWithTheMoneyJournalAndOpensTheDebts) {
    TFormMain form;
    form.show();
    form.OpenStartPages();
    EXPECT_EQ(VisibleTabs(form), QStringList({"Доходы/Расходы", "Анализ", "Отчёт по периодам",
                                              "Заметки", "Курсы валют", "Остатки на счетах"}));
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
    auto* income = dynamic_cast<IRegisterBrowser*>(form.PageWindow(0));
    ASSERT_NE(income, nullptr);
    EXPECT_TRUE(form.PageWindow(0)->inherits("TFormRashodPrihod"));
    EXPECT_EQ(form.MoneyJournal.data(), form.PageWindow(0)) << "the summaries drill into it";

    const int tabs = form.pcMain->count();
    // actDolgi adds a tab at the end, captioned Долги, whose window is a TFormDolg. Its settings
    // key differs from the income journal's, so the two keep separate settings.
    form.actDolgi->trigger();
    ASSERT_EQ(form.pcMain->count(), tabs + 1);
    EXPECT_EQ(form.pcMain->tabText(tabs), QStringLiteral("Долги"));
    auto* debts = dynamic_cast<IRegisterBrowser*>(form.PageWindow(tabs));
    ASSERT_NE(debts, nullptr);
    EXPECT_TRUE(form.PageWindow(tabs)->inherits("TFormDolg"));
    EXPECT_NE(income->SettingsKey(), debts->SettingsKey());
    // The first item of tbiRegister shows the open journal at index 0 again instead of adding a
    // tab.
    form.tbiRegister->actions().front()->trigger();
    EXPECT_EQ(form.pcMain->count(), tabs + 1) << "the open journal's tab is shown again";
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
}

TEST_F(StartPages, StartTabsOpenInOrderAndTheirItemsShowThemAgain) {
    TFormMain form;
    form.show();
    form.OpenStartPages();
    const int tabs = form.pcMain->count();
    const int notes = VisibleTabs(form).indexOf(QStringLiteral("Заметки"));
    const int ratesTab = VisibleTabs(form).indexOf(QStringLiteral("Курсы валют"));
    EXPECT_NE(qobject_cast<TFormEvent*>(form.PageWindow(notes)), nullptr);
    auto* rates = qobject_cast<TFormCourses*>(form.PageWindow(ratesTab));
    ASSERT_NE(rates, nullptr);
    // Live rates are counted with a separate query on the fixture's Connection and compared with
    // the rows the rates page holds.
    TADOQuery count;
    count.SetConnection(&Connection);
    count.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM Course WHERE del = 0"));
    count.Open();
    EXPECT_EQ(rates->DataSet()->RecordCount(), count.Fields().front()->AsInteger());

    // "Курсы валют" shows its tab again, also after Ctrl+F4 hid it.
    form.actCourses->trigger();
    EXPECT_EQ(form.pcMain->count(), tabs);
    EXPECT_EQ(form.pcMain->currentIndex(), ratesTab);
    // actClosePage only hides the rates tab. The unchanged count after the next trigger, with the
    // same window current, shows that the tab was reused.
    form.actClosePage->trigger();
    EXPECT_FALSE(VisibleTabs(form).contains(QStringLiteral("Курсы валют")));
    form.actCourses->trigger();
    EXPECT_EQ(form.pcMain->count(), tabs);
    EXPECT_EQ(form.PageWindow(form.pcMain->currentIndex()), rates);
}

} // namespace
