// The three summary windows opened as a user opens them, on the small budget
// of the fixtures: their grids against the report builders' own sums, the
// footers, the row colours, the account node of the filter, the period
// toolbar and the drill-down into the money journal.
#include "tests/budget/cash_fixture.h"

#include "browsers/f_RegisterBrowser.h"
#include "budget/f_AccountBalance.h"
#include "budget/f_Analiz.h"
#include "budget/f_PeriodReport.h"
#include "budget/money_reports.h"
#include "edit/DictionaryLookup.h"
#include "filters/f_Filter.h"
#include "filters/fr_LinkFilterEditor.h"
#include "filters/up_down.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/widgets/db_tree_list.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <functional>
#include <map>

namespace {

constexpr int Rouble = 12;
constexpr int Dollar = 1;
constexpr int Euro = 2;

// What the grid shows, by the row's key: the display texts of the fields.
using TShownRows = std::map<qint64, QStringList>;

TShownRows GridRows(const TDBTreeList& grid, const QStringList& fields) {
    TShownRows rows;
    grid.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        QStringList texts;
        for (const QString& field : fields)
            texts << grid.DisplayText(index, grid.ColumnByField(field));
        rows[grid.KeyOf(row).toLongLong()] = texts;
    });
    return rows;
}

// The same fields of a data set built by the report builders.
TShownRows DataSetRows(TDataSet& data, const QString& key, const QStringList& fields) {
    TShownRows rows;
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList texts;
        for (const QString& field : fields)
            texts << data.FieldByName(field)->DisplayText();
        rows[data.FieldByName(key)->AsInteger()] = texts;
    }
    return rows;
}

QStringList VisibleCaptions(const TDBTreeList& grid) {
    QStringList captions;
    for (int column : grid.VisibleColumns())
        captions << grid.Column(column).Caption;
    return captions;
}

QStringList Footers(const TDBTreeList& grid, const QStringList& fields) {
    QStringList texts;
    for (const QString& field : fields)
        texts << grid.FooterCell(grid.ColumnByField(field)).Text;
    return texts;
}

// Clicks the arrows until the box shows the month, as the user does.
void StepTo(TUpDown& arrows, const std::function<QDate()>& shown, const QDate& month) {
    for (int click = 0; click < 600 && shown().toString("yyyyMM") != month.toString("yyyyMM");
         ++click)
        (shown() < month ? arrows.btnUp : arrows.btnDown)->click();
    ASSERT_EQ(shown().toString("yyyyMM"), month.toString("yyyyMM"));
}

TFormFilter& FilterOf(TFormRegisterBrowserBase& window) {
    return dynamic_cast<TFormFilter&>(*window.FilterWindow());
}

// Ticks the rows of a link node's list, as the user does in the filter.
void TickIds(TFormFilter& filter, const QString& node, const QString& ids) {
    TFilterNode* found = filter.FindNode(node);
    ASSERT_NE(found, nullptr) << node.toStdString();
    found->Editor->SetData(found->Editor->Name + QStringLiteral(" in (") + ids + u')');
    ASSERT_TRUE(filter.Ticked(*found)) << node.toStdString();
}

class MoneyReportWindows : public TCashDatabaseTest {
protected:
    void SetUp() override {
        TCashDatabaseTest::SetUp();
        Connection.Database().executeScript(
            ReadSourceFile(QStringLiteral("tests/fixtures/report_data.sql")));
        RegisterFilterWindow();
    }

    template <typename T> std::unique_ptr<T> Opened() {
        auto window = std::make_unique<T>();
        window->Open();
        window->resize(1100, 600);
        window->show();
        window->RefreshData();
        return window;
    }

    TClientDataSet Expected;
};

TEST_F(MoneyReportWindows, AnalysisShowsTheBuildersSumsWithFooterAndLevelColours) {
    auto window = Opened<TFormAnaliz>();
    EXPECT_EQ(window->ReductionCurrencyId(), Rouble);
    EXPECT_EQ(window->cbCurrency->Text(), "Российский рубль");
    EXPECT_EQ(
        VisibleCaptions(*window->tlRegister),
        QStringList({"Группа", "Доллар США", "Евро", "Российский рубль", "Сумма в пересчёте"}))
        << "the dong has no movements and its column is hidden";

    const TAnalysisTotals totals =
        BuildAnalysis(Expected, Connection, Scripts(), ReportCondition({}), Rouble);
    const QStringList fields{"Group", "Currency_1", "Currency_2", "Currency_12", "Currency_p"};
    const TShownRows shown = GridRows(*window->tlRegister, fields);
    EXPECT_EQ(shown, DataSetRows(Expected, "id", fields));
    EXPECT_EQ(shown.at(2), QStringList({"Расходы", "-20,00", "-3,00", "-200,50", "-2400,50"}));

    // Currencies in their own units; the converted total to the kopeck.
    EXPECT_EQ(
        Footers(*window->tlRegister, {"Currency_1", "Currency_2", "Currency_12", "Currency_p"}),
        QStringList({"-10", "-3", "799,8", "-450,20"}));
    EXPECT_DOUBLE_EQ(totals.Converted, window->Totals().Converted);

    // Расходы (level 0) > Продукты (1) > Овощи (2).
    std::map<qint64, QColor> colours;
    window->tlRegister->WalkRows([&](const QModelIndex&, const TGridRow& row) {
        TGridRow unselected = row;
        unselected.Selected = false;
        colours[window->tlRegister->KeyOf(row).toLongLong()] =
            window->tlRegister->RowStyle(unselected).Background;
    });
    EXPECT_EQ(colours.at(2), QColor(170, 170, 250));
    EXPECT_EQ(colours.at(4), QColor(198, 198, 251));
    EXPECT_EQ(colours.at(7), QColor(226, 226, 253));

    EXPECT_FALSE(window->actAdd->isVisible());
    EXPECT_FALSE(window->actEdit->isVisible());
    EXPECT_FALSE(window->actDel->isVisible());
    EXPECT_FALSE(window->actDetail->isEnabled()) << "no money journal to drill into";
}

TEST_F(MoneyReportWindows, ReductionCurrencyConvertsTheTotal) {
    auto window = Opened<TFormAnaliz>();
    window->SetReductionCurrencyId(Euro);
    BuildAnalysis(Expected, Connection, Scripts(), ReportCondition({}), Euro);
    const QStringList fields{"Currency_12", "Currency_p"};
    EXPECT_EQ(GridRows(*window->tlRegister, fields), DataSetRows(Expected, "id", fields));
    EXPECT_EQ(window->tlRegister->FooterCell(window->tlRegister->ColumnByField("Currency_p")).Text,
              "-4,50");
}

// The account node and a linked table's node together: the filter names
// the tables as the report's SQL does, and the account condition binds as
// one term.
TEST_F(MoneyReportWindows, AccountNodeNarrowsTheRows) {
    auto window = Opened<TFormAnaliz>();
    TFormFilter& filter = FilterOf(*window);
    TFrameFilterEditor* accounts = filter.EditorOfObjectId(kAccountNodeId);
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(filter.FindNode("Accnt")->Item->text(0), "Счет");
    auto* links = dynamic_cast<TFrameLinkFilterEditor*>(accounts);
    ASSERT_NE(links, nullptr);
    EXPECT_FALSE(links->cbNull->isEnabled());
    EXPECT_FALSE(links->cbInvert->isEnabled());

    TickIds(filter, "Accnt", "2");
    TickIds(filter, "Currency_ID", "1, 2");
    window->RefreshData();

    BuildAnalysis(Expected, Connection, Scripts(),
                  ReportCondition(QStringLiteral(" and ") + AccountNodeCondition({2}) +
                                  QStringLiteral(" and C.id in (1, 2)")),
                  Rouble);
    const QStringList fields{"Currency_1", "Currency_2", "Currency_p"};
    const TShownRows shown = GridRows(*window->tlRegister, fields);
    EXPECT_EQ(shown, DataSetRows(Expected, "id", fields));
    // Account 2: the dollar income 10 and the euro expense 3; the dollar
    // transfer 2 -> 1 leaves it (-7), which the article "Перемещение" shows.
    EXPECT_EQ(shown.at(1), QStringList({"10,00", "0,00", "950,00"}));
    EXPECT_EQ(shown.at(7), QStringList({"0,00", "-3,00", "-300,00"}));
    EXPECT_EQ(shown.at(3), QStringList({"-7,00", "0,00", "-665,00"}));
}

TEST_F(MoneyReportWindows, PeriodReportShowsMonthsWithTotalsAndKeepsItsFirstMonth) {
    auto window = std::make_unique<TFormPeriodReport>();
    window->Open();
    window->show();
    EXPECT_EQ(window->MonthEnd(), QDate::currentDate());

    // Back to January 2024 through the begin's arrows, every step stored.
    StepTo(
        *window->udMonthBegin, [&] { return window->MonthBegin(); }, QDate(2024, 1, 1));
    EXPECT_EQ(window->edMonthBegin->text(), "Январь 2024 г.");
    StepTo(
        *window->udMonthEnd, [&] { return window->MonthEnd(); }, QDate(2024, 4, 1));
    EXPECT_EQ(window->edMonthEnd->text(), "Апрель 2024 г.");
    window->RefreshData();

    EXPECT_EQ(VisibleCaptions(*window->tlRegister),
              QStringList({"Группа", "Апрель 2024 г.", "Март 2024 г.", "Февраль 2024 г.",
                           "Январь 2024 г."}));
    EXPECT_EQ(window->tlRegister->Column(window->tlRegister->ColumnByField("Period_1_2024")).Width,
              90);
    BuildPeriodReport(Expected, Connection, Scripts(), ReportCondition({}), 1.0, QDate(2024, 1, 1),
                      QDate(2024, 4, 1));
    const QStringList fields{"Group", "Period_1_2024", "Period_2_2024", "Period_3_2024",
                             "Period_4_2024"};
    EXPECT_EQ(GridRows(*window->tlRegister, fields), DataSetRows(Expected, "ID", fields));
    EXPECT_EQ(Footers(*window->tlRegister,
                      {"Period_1_2024", "Period_2_2024", "Period_3_2024", "Period_4_2024"}),
              QStringList({"799,50", "650,00", "0,00", "-1899,70"}));

    // The begin cannot pass the end's month; a new window starts where this
    // one was left.
    for (int step = 0; step < 6; ++step)
        window->udMonthBegin->btnUp->click();
    EXPECT_EQ(window->MonthBegin(), window->MonthEnd());
    window->udMonthBegin->btnDown->click();
    const QDate kept = window->MonthBegin();
    window.reset();
    auto again = std::make_unique<TFormPeriodReport>();
    again->Open();
    again->show();
    EXPECT_EQ(again->MonthBegin(), kept);
    EXPECT_EQ(again->MonthEnd(), QDate::currentDate());
}

TEST_F(MoneyReportWindows, BalanceListsAccountsWithoutTheAmountNode) {
    auto window = Opened<TFormAccountBalance>();
    EXPECT_EQ(VisibleCaptions(*window->tlRegister),
              QStringList({"Счет", "Доллар США", "Евро", "Российский рубль", "Сумма в пересчёте"}));
    BuildAccountBalance(Expected, Connection, Scripts(), ReportCondition({}), Rouble);
    const QStringList fields{"AccountName", "Currency_1", "Currency_2", "Currency_12",
                             "Currency_p"};
    EXPECT_EQ(GridRows(*window->tlRegister, fields), DataSetRows(Expected, "id", fields));
    TFormFilter& filter = FilterOf(*window);
    EXPECT_TRUE(filter.FindNode("Summa")->Item->isHidden());
    EXPECT_EQ(filter.EditorOfObjectId(kAccountNodeId), nullptr);
    EXPECT_FALSE(window->actDetail->isVisible());
}

// "Подробно" on the first month's cell of "Расходы": the journal shows the
// movements of the article and the articles below it in that month, within
// the ticked currency of the report's filter.
TEST_F(MoneyReportWindows, DetailOpensTheJournalOnTheArticleSubtreeAndMonth) {
    TFormRegisterBrowser journal;
    journal.CreateByName(QStringLiteral("regDvizhenieDeneg"));
    journal.show();
    journal.RefreshData();
    TickIds(FilterOf(journal), "People_ID", "1");

    auto window = std::make_unique<TFormPeriodReport>();
    window->Open();
    window->show();
    StepTo(
        *window->udMonthBegin, [&] { return window->MonthBegin(); }, QDate(2024, 2, 1));
    TickIds(FilterOf(*window), "Currency_ID", "2");
    window->MoneyJournal = &journal;
    QWidget* shown = nullptr;
    window->OnShowJournal = [&](QWidget* page) { shown = page; };
    window->RefreshData();
    ASSERT_TRUE(window->actDetail->isEnabled());

    TDBTreeList& grid = *window->tlRegister;
    ASSERT_TRUE(grid.FocusKey(2));
    // The month columns run from the last month to the first.
    const std::vector<int> visible = grid.VisibleColumns();
    const int first = grid.ColumnByField(QStringLiteral("Period_2_") +
                                         QString::number(window->MonthBegin().year()));
    ASSERT_EQ(first, visible.back());
    grid.SetFocusedColumn(first);
    window->actDetail->trigger();

    EXPECT_EQ(shown, &journal);
    const Rows expected = SortedSelect(
        "SELECT id FROM DvizhenieDeneg WHERE Del = 0 AND GroupBudget_ID IN (2, 4, 6, 7) "
        "AND Currency_ID = 2 AND [Date] >= #2/1/2024# AND [Date] < #3/1/2024#");
    Rows ids;
    TDataSet& rows = *journal.DataSet();
    for (rows.First(); !rows.Eof(); rows.Next())
        ids.push_back({rows.FieldByName("id")->AsString()});
    EXPECT_EQ(Sorted(ids), expected);
    EXPECT_EQ(expected, Rows({{"10"}}));
    EXPECT_FALSE(FilterOf(journal).Ticked(*FilterOf(journal).FindNode("People_ID")))
        << "the journal's own filter is cleared first";
}

} // namespace
