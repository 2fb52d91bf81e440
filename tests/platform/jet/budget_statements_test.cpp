// Statements of the budget windows that lean on the engine's Jet constructs
// (correlated TOP subqueries, UNION in a derived table, UPDATE with a join,
// @@IDENTITY, repeated named parameters), over the budget schema with a small
// budget. The budget script sets are tested with the budget layer.
#include "jet_fixture.h"

namespace {

QString lines(std::initializer_list<const char*> parts) {
    QStringList list;
    for (const char* part : parts)
        list << QString::fromUtf8(part);
    return list.join(QStringLiteral("\r\n"));
}

class BudgetStatementsTest : public JetDatabaseTest {
protected:
    void SetUp() override {
        JetDatabaseTest::SetUp();
        runScript(QStringLiteral("resources/database/budget.sql"));
        runScript(QStringLiteral("tests/fixtures/budget_data.sql"));
    }
};

// A select-list subquery named like the table alias inside it, read by a
// later item; bare NOW; TOP 1 with ORDER BY in a correlated subquery.
TEST_F(BudgetStatementsTest, RatesNowThroughCorrelatedTopSubqueries) {
    QString rates =
        lines({"SELECT", "id,",
               "(SELECT TOP 1 Course FROM Course C1 WHERE C1.Del = 0 and C1.Currency_ID = C.ID AND "
               "Date <= NOW ORDER BY Date Desc) AS C1,",
               "IIF(C1 IS NULL, 1, C1) AS Curs", "FROM [Currency] AS C", "WHERE Del = 0"});
    EXPECT_EQ(sortedRows(rates),
              Sorted(Rows({{"1", "95", "95"}, {"12", "NULL", "1"}, {"2", "100", "100"}})));
}

TEST_F(BudgetStatementsTest, RemaindersPanelTotalsAndRateOfTheReductionCurrency) {
    // A UNION in a derived table, joined to each currency's latest rate row.
    QString remainders = "SELECT C.id, 10 AS p, 0 AS r, 10 AS pr FROM [Currency] AS C WHERE "
                         "C.Del = 0\r\nUNION\r\nSELECT 12, 0, 5, -5 FROM [Currency] AS C WHERE "
                         "C.id = 12";
    QString totals =
        "SELECT Sum(p*course1) AS sump, Sum(r*course1) AS sumr, Sum(pr*course1) AS sumpr FROM (" +
        remainders + ") AS a LEFT JOIN (SELECT a.currency_id," +
        " IIF (course is null,1, course) as course1" +
        "\r\nFROM (Select Currency_ID, MAX(Date)  as maxdate FROM Course  GROUP BY Currency_ID) AS "
        "a "
        "INNER JOIN course AS b ON (a.Currency_ID=b.Currency_ID) AND (a.maxdate=b.date)) AS b ON "
        "a.id=b.currency_id;";
    EXPECT_EQ(rows(totals), Rows({{"3000", "0", "3000"}}));
    jet::Statement rate =
        db.prepare(lines({"SELECT Course.Course, Currency.Name, Currency.id",
                          "FROM Course INNER JOIN [Currency] ON Course.Currency_ID = Currency.id",
                          " where  Currency.id=:val ",
                          " and Course.date in (Select max(date) from Course INNER JOIN [Currency] "
                          "ON Course.Currency_ID = Currency.id  where  Currency.Id=:val1)"}));
    rate.bind(QStringLiteral("val"), 1);
    rate.bind(QStringLiteral("val1"), 1);
    ASSERT_TRUE(rate.next());
    EXPECT_EQ(rate.plainText(0) + "|" + rate.plainText(1), QStringLiteral("200|Доллар США"));
}

TEST_F(BudgetStatementsTest, ArticlesAndRatesMaintenance) {
    EXPECT_EQ(sortedRows("SELECT Id FROM GroupBudget WHERE Parent_ID IN (2) "),
              Sorted(Rows({{"4"}, {"6"}})));
    EXPECT_EQ(rows("SELECT 1 FROM DvizhenieDeneg AS DD WHERE DD.Del = 0 AND DD.GroupBudget_ID in "
                   "(2, 4, 6)")
                  .size(),
              2u);
    EXPECT_EQ(value("SELECT Max(id) AS Ord FROM GroupBudget "), QStringLiteral("6"));
    EXPECT_EQ(value("select id from [currency] where cb_id = 'R01235'"), QStringLiteral("1"));
    db.execute("insert into [currency] (Name, cb_id) values( 'Фунт','R01035')");
    EXPECT_EQ(
        rows("SELECT 1 FROM course WHERE currency_ID = 1 AND [Date] = CDate('01.01.2024')").size(),
        1u);
    db.execute("INSERT INTO course (Currency_ID, [Date], course)  \r\nVALUES(2, "
               "CDate('02.01.2024'), 101.5)");
    EXPECT_EQ(db.execute("UPDATE course SET course = 102.25\r\nWHERE Currency_ID = 2 AND [Date] = "
                         "CDate('02.01.2024')"),
              1);
    EXPECT_EQ(value("SELECT Course FROM Course WHERE [Date] = #1/2/2024#"),
              QStringLiteral("102.25"));
}

TEST_F(BudgetStatementsTest, EventsJournalAndDayQuery) {
    QString journal =
        "select [Table_0].*, [Table_1].[Name] AS [TypeEvent_ID.Name]\r\nfrom /*Join_b*/ [Events] "
        "[Table_0]\r\nleft join [TypeEvent] AS [Table_1] on [Table_1].id = "
        "[Table_0].[TypeEvent_ID] "
        "/*Join_e*/";
    EXPECT_EQ(columnNames(journal).last(), QStringLiteral("TypeEvent_ID.Name"));
    EXPECT_EQ(columnNames(journal).at(7), QStringLiteral("Name"));
    QString day = "SELECT E.*, TE.Name AS TypeEventName  \r\nFROM Events AS E \r\nINNER JOIN "
                  "TypeEvent AS TE on "
                  "TE.id = E.TypeEvent_ID \r\nWHERE Date = CDate('08.03.2024')";
    jet::Statement query = db.prepare(day);
    QStringList names;
    while (query.next())
        names << query.text(query.columnIndex("Name")) + "/" +
                     query.text(query.columnIndex("TypeEventName"));
    names.sort();
    EXPECT_EQ(names.join(u','), QStringLiteral("Женский день/Праздник,Подарки/Событие"));
}

TEST_F(BudgetStatementsTest, CopierFillsAccountsAndAddsTheTransferType) {
    QString account = value(" SELECT TOP 1 id FROM Account WHERE DEL = 0 ");
    EXPECT_EQ(account, QStringLiteral("1"));
    EXPECT_EQ(db.execute(" UPDATE DvizhenieDeneg INNER JOIN TypeOper ON "
                         "(DvizhenieDeneg.TypeOper_ID = TypeOper.Id) "
                         "SET \r\n AccountFrom = IIF(TypeOper.PlusMinus = -1, " +
                         account + ", NULL)                       \r\n" +
                         " WHERE  AccountFrom IS NULL "),
              5);
    EXPECT_EQ(db.execute(" UPDATE DvizhenieDeneg INNER JOIN TypeOper ON "
                         "(DvizhenieDeneg.TypeOper_ID = TypeOper.Id) "
                         "SET \r\n AccountTo = IIF(TypeOper.PlusMinus = 1, " +
                         account + ", NULL)                       \r\n" +
                         " WHERE  AccountTo IS NULL "),
              3);
    EXPECT_EQ(rows("SELECT AccountFrom, AccountTo FROM DvizhenieDeneg WHERE id = 5"),
              Rows({{"1", "NULL"}}));
    db.execute("DELETE FROM TypeOper WHERE PlusMinus = 0");
    EXPECT_TRUE(rows(" SELECT 1 FROM TypeOper WHERE PlusMinus = 0 ").empty());
    db.execute(" INSERT INTO GroupBudget (Name, Ord) VALUES('Перемещение', 1)");
    QString id = value(" SELECT @@IDENTITY AS id ");
    EXPECT_EQ(id, QStringLiteral("7"));
    EXPECT_EQ(db.lastInsertId(), 7);
    db.execute(
        " INSERT INTO TypeOper (Name, GroupBudget_ID, PlusMinus) \r\n VALUES ('Перемещение', " +
        id + ", 0) ");
    EXPECT_EQ(value("SELECT GroupBudget_ID FROM TypeOper WHERE PlusMinus = 0"),
              QStringLiteral("7"));
}

} // namespace
