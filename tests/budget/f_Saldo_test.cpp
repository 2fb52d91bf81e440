// The remainders panel on a real database file: its lines and footer
// against the engine and hand-computed sums, and its read in the background.
#include "budget/f_Saldo.h"
#include "platform/db/client_data_set.h"
#include "platform/widgets/journal_grid.h"
#include "tests/budget/cash_fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class SaldoPanel : public TCashDatabaseTest {
protected:
    virtual TDatabaseContent Content() const { return TDatabaseContent::Empty; }
    void SetUp() override {
        OpenBudget(Content());
        Panel = std::make_unique<TFormSaldo>(&Connection);
        Panel->resize(700, 300);
        Panel->show();
    }
    void TearDown() override {
        Panel.reset();
        TCashDatabaseTest::TearDown();
    }

    void Refresh() {
        QSignalSpy refreshed(Panel.get(), &TFormSaldo::Refreshed);
        Panel->Refresh();
        ASSERT_TRUE(refreshed.wait(10000)) << "the panel was never filled";
    }
    // The lines as the grid shows them, in its order.
    Rows Shown() {
        Rows rows;
        TJournalGrid& grid = *Panel->grdSaldo;
        grid.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
            if (row.IsGroup || row.IsGroupFooter)
                return;
            QStringList cells;
            for (int column : grid.VisibleColumns())
                cells << grid.DisplayText(index, column);
            rows.push_back(cells);
        });
        return rows;
    }
    QStringList Footer() {
        QStringList cells;
        for (int column : Panel->grdSaldo->VisibleColumns())
            cells << Panel->grdSaldo->FooterCell(column).Text;
        return cells;
    }

    std::unique_ptr<TFormSaldo> Panel;
};

// A transfer counts under both accounts and nets to zero over them; rows
// without accounts make a "Без счета" line of their currency only.
TEST_F(SaldoPanel, LinesPerAccountAndCurrencyAsTheEngineSumsThem) {
    Refresh();
    EXPECT_EQ(Shown(),
              Rows({{"Без счета", "Российский рубль", "0,00", "50,00", "-50,00"},
                    {"Карта", "Доллар США", "10,00", "0,00", "10,00"},
                    {"Карта", "Российский рубль", "300,00", "0,00", "300,00"},
                    {"Кошелек", "Российский рубль", "1\u00A0000,30", "500,50", "499,80"}}));
    EXPECT_EQ(Panel->qrySaldo->RecordCount(), 4);
    EXPECT_EQ(Value("SELECT SUM(Summa) FROM DvizhenieDeneg WHERE Del = 0 AND AccountFrom IS NULL "
                    "AND AccountTo IS NULL"),
              u"50");

    // A new transfer between the two accounts leaves their joint remainder.
    Connection.Execute(QStringLiteral(
        "INSERT INTO DvizhenieDeneg ([Date], Summa, Currency_ID, TypeOper_ID, GroupBudget_ID, "
        "AccountFrom, AccountTo) VALUES (#5/1/2024#, 99, 12, 3, 3, 2, 1)"));
    Connection.Execute(QStringLiteral("UPDATE DvizhenieDeneg SET Del = True WHERE id = 5"));
    Refresh();
    EXPECT_EQ(Shown(), Rows({{"Карта", "Доллар США", "10,00", "0,00", "10,00"},
                             {"Карта", "Российский рубль", "300,00", "99,00", "201,00"},
                             {"Кошелек", "Российский рубль", "1\u00A0099,30", "500,50", "598,80"}}))
        << "no row without accounts is left, so no \"Без счета\" line";
}

// Three currencies: roubles without any rate, dollars with a future and a
// deleted rate beside the live ones, euros at 100. Every line counts at its
// rate now, the footer in the reduction currency at its rate now.
TEST_F(SaldoPanel, FooterConvertsEveryLineAtTheRatesNow) {
    Connection.Execute(QStringLiteral(
        "INSERT INTO DvizhenieDeneg ([Date], Summa, Currency_ID, TypeOper_ID, GroupBudget_ID, "
        "AccountTo) VALUES (#5/1/2024#, 7, 2, 1, 5, 2)"));
    Refresh();
    EXPECT_EQ(Footer(), QStringList({"ИТОГО :", "", "2950,30", "550,50", "2399,80"}))
        << "without a reduction currency the footer is in the base currency";

    // In base currency: received 1000.3 + 10*95 + 300 + 7*100, spent 500.5 + 50.
    Panel->SetCurrency(1, QStringLiteral("Доллар США"));
    Refresh();
    EXPECT_EQ(Footer(), QStringList({"ИТОГО :", "Доллар США", "31,06", "5,79", "25,26"}));
    EXPECT_TRUE(Panel->grdSaldo->ShowFooter());

    Panel->SetCurrency(12, QStringLiteral("Российский рубль"));
    Refresh();
    EXPECT_EQ(Footer(),
              QStringList({"ИТОГО :", "Российский рубль", "2950,30", "550,50", "2399,80"}))
        << "a currency without rates counts at 1";
}

class SaldoPanelOnDemo : public SaldoPanel {
protected:
    TDatabaseContent Content() const override { return TDatabaseContent::Demo; }
};

// The demo year has accounts on every row, so it has no "Без счета" line
// until a row without accounts is entered; the account lines are the
// engine's sums.
TEST_F(SaldoPanelOnDemo, NoLineWithoutAccountsUntilSuchARowExists) {
    const QString side =
        QStringLiteral("SUM(IIF(d.AccountFrom = d.AccountTo, 0, IIF(d.%1 = a.id, d.Summa, 0)))");
    Rows byEngine;
    for (QStringList row :
         Select("SELECT a.Name, c.Name, " + side.arg("AccountTo") + ", " + side.arg("AccountFrom") +
                " FROM (DvizhenieDeneg AS d INNER JOIN Account AS a ON a.id = d.AccountFrom OR "
                "a.id = d.AccountTo) INNER JOIN Currency AS c ON c.id = d.Currency_ID WHERE "
                "d.Del = 0 GROUP BY a.Name, c.Name")) {
        for (int sum : {2, 3})
            row[sum] = QString::number(row[sum].toDouble(), 'f', 2);
        byEngine.push_back(row);
    }
    byEngine = Sorted(byEngine);
    auto shownSums = [this] {
        Rows rows;
        TClientDataSet& lines = *Panel->qrySaldo;
        for (lines.First(); !lines.Eof(); lines.Next())
            rows.push_back(
                {lines.FieldByName(QStringLiteral("AccountName"))->AsString(),
                 lines.FieldByName(QStringLiteral("Name"))->AsString(),
                 QString::number(lines.FieldByName(QStringLiteral("P"))->AsFloat(), 'f', 2),
                 QString::number(lines.FieldByName(QStringLiteral("R"))->AsFloat(), 'f', 2)});
        return Sorted(rows);
    };
    Refresh();
    ASSERT_GT(byEngine.size(), 2u);
    EXPECT_EQ(shownSums(), byEngine);

    Connection.Execute(
        "INSERT INTO DvizhenieDeneg ([Date], Summa, Currency_ID, TypeOper_ID, GroupBudget_ID) "
        "VALUES (#5/1/2024#, 12.5, " +
        Value(QStringLiteral("SELECT id FROM Currency WHERE Name = 'Евро'")) + ", 2, 4)");
    Refresh();
    Rows expected = byEngine;
    expected.push_back({"Без счета", "Евро", "0.00", "12.50"});
    EXPECT_EQ(shownSums(), Sorted(expected)) << "one line, of the row's currency only";
}

// The lines are read on a connection of the panel's own: the window keeps
// handling its events while a long read runs, and the rows arrive later.
TEST_F(SaldoPanel, ReadsInTheBackgroundWhileTheWindowStaysResponsive) {
    for (int doubling = 0; doubling < 12; ++doubling)
        Connection.Execute(QStringLiteral(
            "INSERT INTO DvizhenieDeneg ([Date], Summa, Currency_ID, TypeOper_ID, GroupBudget_ID, "
            "People_ID, AccountFrom, AccountTo, Del) SELECT [Date], Summa, Currency_ID, "
            "TypeOper_ID, GroupBudget_ID, People_ID, AccountFrom, AccountTo, Del FROM "
            "DvizhenieDeneg"));
    QSignalSpy refreshed(Panel.get(), &TFormSaldo::Refreshed);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks += Panel->Busy() ? 1 : 0; });
    ticker.start(5);
    QElapsedTimer clock;
    clock.start();
    Panel->Refresh();
    Panel->Refresh(); // asked again while reading: read once more after
    EXPECT_LT(clock.elapsed(), 200) << "Refresh waits for the read";
    EXPECT_TRUE(Panel->Busy());
    EXPECT_EQ(Panel->qrySaldo->RecordCount(), 0) << "no rows before the read ends";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Panel->Busy(); }, 60000));
    EXPECT_GT(ticks, 3) << "the window's events ran during the read";
    EXPECT_EQ(refreshed.count(), 1) << "the first read's rows were superseded";
    EXPECT_EQ(Shown()[3], QStringList({"Кошелек", "Российский рубль", "4\u00A0097\u00A0228,80",
                                       "2\u00A0050\u00A0048,00", "2\u00A0047\u00A0180,80"}));
}

} // namespace
