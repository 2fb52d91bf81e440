// The budget script sets: the server texts as written, the Access set's
// overrides, and the Access texts run on the engine over a small budget.
#include "tests/budget/cash_fixture.h"

#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/db/client_data_set.h"

namespace {

// The server remainders text ends with one more line break than its listed lines give, so the
// expectation appends it.
const QString CrLf = QStringLiteral("\r\n");

// A script method without arguments and its expected text in each dialect. Because the pointer is
// taken to the server set's method, calling it on the Access set yields the Access text wherever
// that set overrides the method.
struct TFixedText {
    const char* Name;
    QString (TMSSQLScripts::*Operation)() const;
    QString Server;
    QString Access;
};

TEST(CashScriptTexts, EveryFixedTextAsWrittenAndTheAccessSetInheritsTheFirstAndTheFourth) {
    // The Access texts write CASE as IIF, GetDate() as NOW and ISNULL as IIF(... IS NULL ...), and
    // they parenthesise nested joins. Where both columns are equal, as for the cross rates and the
    // conversion factor, the Access set keeps the server's text. Several Access rate texts first
    // select the raw subquery as its own column (CC, C1, C2) and then apply the default of 1 to
    // it.
    const TFixedText texts[] = {
        {"CurrencyCrossRatesSql", &TMSSQLScripts::CurrencyCrossRatesSql,
         ScriptLines({"SELECT  id, Name,  ", "  ISNULL((SELECT TOP 1 Course FROM Course C1 ",
                      "          WHERE C1.Del = 0 and C1.Currency_ID = C.Id AND",
                      "                Date <= GetDate() ORDER BY Date Desc), 1)",
                      "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                      "          WHERE C2.Del = 0 and C2.Currency_ID = %d AND",
                      "                Date <= GetDate() ORDER BY Date Desc), 1) AS Curs",
                      "FROM [Currency] AS C ", "WHERE Del = 0 "}),
         ScriptLines({"SELECT  id, Name,  ", "  ISNULL((SELECT TOP 1 Course FROM Course C1 ",
                      "          WHERE C1.Del = 0 and C1.Currency_ID = C.Id AND",
                      "                Date <= GetDate() ORDER BY Date Desc), 1)",
                      "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                      "          WHERE C2.Del = 0 and C2.Currency_ID = %d AND",
                      "                Date <= GetDate() ORDER BY Date Desc), 1) AS Curs",
                      "FROM [Currency] AS C ", "WHERE Del = 0 "})},
        {"CurrencySumColumnSql", &TMSSQLScripts::CurrencySumColumnSql,
         ScriptLines({", SUM(CASE WHEN C.Id = %d THEN T.PlusMinus*DD.Summa ELSE 0 END) AS Sum_%d"}),
         ScriptLines({", SUM(IIF(C.Id = %d, T.PlusMinus*DD.Summa, 0)) AS Sum_%d"})},
        {"ConversionFactorExpression", &TMSSQLScripts::ConversionFactorExpression,
         ScriptLines({"ISNULL((SELECT TOP 1 Course FROM Course C1",
                      "WHERE C1.Del = 0 and C1.Currency_ID = DvizhenieDeneg.Currency_ID AND",
                      "Date <= GetDate() ORDER BY Date Desc), 1)",
                      "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                      "WHERE C2.Del = 0 and C2.Currency_ID = %d AND ",
                      "Date <= GetDate() ORDER BY Date Desc), 1)"}),
         ScriptLines({"ISNULL((SELECT TOP 1 Course FROM Course C1",
                      "WHERE C1.Del = 0 and C1.Currency_ID = DvizhenieDeneg.Currency_ID AND",
                      "Date <= GetDate() ORDER BY Date Desc), 1)",
                      "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                      "WHERE C2.Del = 0 and C2.Currency_ID = %d AND ",
                      "Date <= GetDate() ORDER BY Date Desc), 1)"})},
        {"AccountRemaindersSql", &TMSSQLScripts::AccountRemaindersSql,
         ScriptLines(
             {"(SELECT accnt.id as [AccountID], accnt.Name as [AccountName], C.id, C.Name, ",
              "SUM(CASE WHEN (DD.AccountFrom = DD.AccountTo) then 0 WHEN (DD.AccountTo = accnt.id) "
              "THEN Summa WHEN (DD.AccountFrom = accnt.id) THEN 0 ELSE 0 END) AS P,",
              "SUM(CASE WHEN (DD.AccountFrom = DD.AccountTo) then 0 WHEN (DD.AccountFrom = "
              "accnt.id) THEN Summa WHEN (DD.AccountTo = accnt.id) THEN 0 ELSE 0 END) AS R,",
              "SUM(Summa * (CASE WHEN (DD.AccountFrom = DD.AccountTo) then 0 WHEN (DD.AccountFrom "
              "= accnt.id) THEN -1 WHEN (DD.AccountTo = accnt.id) THEN 1 ELSE 0 END)) AS PR",
              "FROM DvizhenieDeneg AS DD",
              "INNER JOIN Account as accnt on (accnt.del = 0) and ((DD.AccountFrom = accnt.id) or "
              "(DD.AccountTo = accnt.id))",
              "INNER JOIN TypeOper AS T ON DD.TypeOper_ID = T.Id",
              "INNER JOIN [Currency] AS C ON C.Id = DD.Currency_ID",
              "WHERE DD.Del = 0 AND C.Del = 0 AND T.Del = 0",
              "GROUP BY accnt.id, accnt.Name, C.id, C.Name",
              ")",
              "UNION",
              "(",
              "SELECT NULL as [AccountID], 'Без счета' as [AccountName], C.id, C.Name,",
              "SUM(CASE WHEN T.PlusMinus = 1 then Summa else 0 end) AS P,",
              "SUM(CASE WHEN T.PlusMinus = -1 then Summa else 0 end) AS R,",
              "SUM(Summa * T.PlusMinus) AS PR",
              "FROM DvizhenieDeneg AS DD",
              "INNER JOIN TypeOper AS T ON DD.TypeOper_ID = T.Id",
              "INNER JOIN [Currency] AS C ON C.Id = DD.Currency_ID",
              "WHERE (DD.Del = 0) AND (C.Del = 0) AND (T.Del = 0)",
              "AND (DD.AccountFrom is NULL) and (DD.AccountTo is NULL)",
              "GROUP BY C.id, C.Name",
              ")"}) +
             CrLf,
         ScriptLines(
             {"SELECT accnt.id as [AccountID], accnt.Name as [AccountName], C.id, C.Name,",
              "SUM(IIF(DD.AccountFrom = DD.AccountTo, 0, IIF(DD.AccountTo = accnt.id, Summa, "
              "IIF(DD.AccountFrom = accnt.id, 0,0))) ) AS P,",
              "SUM(IIF(DD.AccountFrom = DD.AccountTo, 0, IIF(DD.AccountFrom = accnt.id, Summa, "
              "IIF(DD.AccountTo = accnt.id, 0, 0)))  ) AS R,",
              "SUM(Summa * (IIF(DD.AccountFrom = DD.AccountTo, 0,IIF(DD.AccountFrom = accnt.id, "
              "-1, IIF(DD.AccountTo = accnt.id, 1, 0)))) ) AS PR",
              "FROM (((DvizhenieDeneg AS DD",
              "INNER JOIN Account as accnt on ((accnt.del = 0) and ((DD.AccountFrom = accnt.id) "
              "or (DD.AccountTo = accnt.id))) )",
              "INNER JOIN TypeOper AS T ON (DD.TypeOper_ID = T.Id))",
              "INNER JOIN [Currency] AS C ON (C.Id = DD.Currency_ID))",
              "WHERE DD.Del = 0 AND C.Del = 0 AND T.Del = 0",
              "GROUP BY accnt.id, accnt.Name, C.id, C.Name",
              "UNION",
              "SELECT NULL as [AccountID], 'Без счета' as [AccountName], C.id, C.Name,",
              "SUM(IIF(T.PlusMinus = 1, Summa,0) )AS P,",
              "SUM(IIF(T.PlusMinus = -1, Summa,0) )AS R,",
              "SUM(Summa * T.PlusMinus) AS PR",
              "FROM ((DvizhenieDeneg AS DD",
              "INNER JOIN TypeOper AS T ON (DD.TypeOper_ID = T.Id))",
              "INNER JOIN [Currency] AS C ON (C.Id = DD.Currency_ID))",
              "WHERE (DD.Del = 0) AND (C.Del = 0) AND (T.Del = 0)",
              "AND (DD.AccountFrom is NULL) and (DD.AccountTo is NULL)",
              "GROUP BY C.id, C.Name"})},
        {"CurrencyRatesRelativeSql", &TMSSQLScripts::CurrencyRatesRelativeSql,
         ScriptLines({"SELECT", "id, Name,", "ISNULL((SELECT TOP 1 Course FROM Course C1",
                      "        WHERE C1.Del = 0 and C1.Currency_ID = C.Id AND",
                      "        Date <= GetDate() ORDER BY Date Desc), 1)",
                      "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                      "          WHERE C2.Del = 0 and C2.Currency_ID = %d AND",
                      "          Date <= GetDate() ORDER BY Date Desc), 1) AS Curs",
                      "FROM [Currency] AS C", "WHERE Del = 0"}),
         ScriptLines(
             {"SELECT", "id, Name,",
              "(SELECT TOP 1 Course FROM Course C1 WHERE C1.Del = 0 and C1.Currency_ID = C.ID "
              "AND Date <= NOW ORDER BY Date Desc) AS C1,",
              "(SELECT TOP 1 Course FROM Course C2 WHERE C2.Del = 0 and C2.Currency_ID = %d AND "
              "Date <= NOW ORDER BY Date Desc) AS C2,",
              "IIF(C1 IS NULL, 1, C1) / IIF(C2 IS NULL, 1, C2) AS Curs", "FROM [Currency] AS C",
              "WHERE Del = 0"})},
        {"AccountCurrencySumColumnSql", &TMSSQLScripts::AccountCurrencySumColumnSql,
         ScriptLines(
             {", SUM(CASE WHEN C.Id = %0:d THEN (CASE WHEN A.ID = DD.AccountFrom  THEN -1 WHEN "
              "A.ID = DD.AccountTo THEN 1 ELSE T.PlusMinus END)*DD.Summa ELSE 0 END) AS Sum_%0:d"}),
         ScriptLines(
             {", SUM(IIF(C.Id = %0:d, IIF(A.ID = DD.AccountFrom, -1,IIF(A.ID = DD.AccountTo, 1 "
              ",T.PlusMinus))*DD.Summa, 0)) AS Sum_%0:d"})},
        {"CurrencyCurrentRatesSql", &TMSSQLScripts::CurrencyCurrentRatesSql,
         ScriptLines(
             {"SELECT", "Id,", "Name,",
              "ISNULL((SELECT TOP 1 Course FROM Course WHERE Course.Del = 0 and Course.Currency_ID "
              "= [Currency].ID AND Date <= GetDate() ORDER BY Date DESC), 1) AS Course",
              "FROM [Currency]", "WHERE Del = 0"}),
         ScriptLines(
             {"SELECT", "Id,", "Name,",
              "(SELECT TOP 1 Course FROM Course WHERE Course.Del = 0 and Course.Currency_ID = "
              "[Currency].ID AND Date <= NOW ORDER BY Date DESC ) AS CC,",
              "IIF(CC IS NULL, 1, CC) AS Course", "FROM [Currency]", "WHERE Del = 0"})},
        {"CurrencyListSql", &TMSSQLScripts::CurrencyListSql,
         ScriptLines({"SELECT id, Name FROM [Currency] WHERE Del = 0"}),
         ScriptLines(
             {"SELECT", "Id,", "Name,",
              "(SELECT TOP 1 Course FROM Course WHERE Course.DEL = 0 AND Course.Currency_ID = "
              "[Currency].ID AND Date <= NOW ORDER BY Date DESC ) AS CC,",
              "IIF(CC IS NULL, 1, CC) AS Course", "FROM [Currency]", "WHERE Del = 0"})},
        {"CourseOrOneSql", &TMSSQLScripts::CourseOrOneSql,
         ScriptLines({" CASE WHEN (course is null) THEN 1 ELSE course END as course1"}),
         ScriptLines({" IIF (course is null,1, course) as course1"})},
    };
    TMSSQLScripts server;
    TAccessScripts access;
    for (const TFixedText& text : texts) {
        // Labels any failure below with the entry's name, since all entries share the two checks.
        SCOPED_TRACE(text.Name);
        // Both sets are called through the same member pointer, so each entry checks one method in
        // both dialects.
        EXPECT_EQ((server.*text.Operation)(), text.Server);
        EXPECT_EQ((access.*text.Operation)(), text.Access);
    }
}

TEST(CashScriptTexts, ComposedServerTexts) {
    TMSSQLScripts server;
    TAccessScripts access;
    TRegisterQuery journal;
    TClientDataSet currencies;
    // A default journal and an empty client data set are enough for the server text, which keeps
    // %d for the reduction currency. It appends a sign factor from TypeOper in which PlusMinus 0
    // counts as 1.
    EXPECT_EQ(server.ConvertedSumExpression(journal, currencies),
              ScriptLines(
                  {"ISNULL((SELECT TOP 1 Course FROM Course C1",
                   "WHERE C1.Del = 0 and C1.Currency_ID = DvizhenieDeneg.Currency_ID AND",
                   "Date <= GetDate() ORDER BY Date Desc), 1)",
                   "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                   "WHERE C2.Del = 0 and C2.Currency_ID = %d AND ",
                   "Date <= GetDate() ORDER BY Date Desc), 1)",
                   "* ISNULL((SELECT CASE PlusMinus WHEN 0 THEN 1 ELSE PlusMinus END FROM TypeOper",
                   "WHERE TypeOper.Id = DvizhenieDeneg.TypeOper_ID), 1)"}));
    // The from and to arguments go in verbatim; %f (the divisor) and %d_%d (month and year of the
    // alias) are left for the caller. The server reads the rate from Curs.Course, the rate
    // subquery joined in the tree's head.
    EXPECT_EQ(server.PeriodColumnSql(QStringLiteral("F"), QStringLiteral("T")),
              ", SUM(CASE WHEN DD.Date >= F AND DD.Date < T\r\nTHEN DD.SUMMA * ISNULL(Curs.Course, "
              "1) / %f * (CASE WHEN A.ID = DD.AccountFrom  THEN -1 WHEN A.ID = DD.AccountTo THEN 1 "
              "ELSE T.PlusMinus END) ELSE 0 END) AS Period_%d_%d");
    // The id goes in both the condition and the alias Sum_7. A type with PlusMinus 0 takes its
    // sign from which side of the movement the account is on, and a transfer within one account
    // counts 0.
    EXPECT_EQ(server.AccountBalanceColumnSql(7),
              ", SUM(CASE WHEN C.Id = 7 THEN DD.Summa *(case toper.PlusMinus when 0 then (case "
              "when (DD.AccountFrom = DD.AccountTo) then 0 when (DD.AccountFrom = accnt.id) then "
              "-1 when (DD.AccountTo = accnt.id) then 1 end) else toper.PlusMinus end) ELSE 0 "
              "END) AS Sum_7");
    // The Access text ends its innermost IIF with 0 where the server's CASE has no ELSE.
    EXPECT_EQ(access.AccountBalanceColumnSql(7),
              ", SUM(IIF(C.Id = 7, DD.Summa * IIF(toper.PlusMinus = 0, IIF(DD.AccountFrom = "
              "DD.AccountTo, 0, IIF(DD.AccountFrom = accnt.id,  -1, IIF(DD.AccountTo = accnt.id, "
              "1 , 0) )), toper.PlusMinus) , 0) ) AS Sum_7");
    // The condition is appended right after the account's Del test, and %s stays in place for the
    // currency columns.
    EXPECT_EQ(server.AccountBalanceSql(QStringLiteral(" AND W")),
              ScriptLines({"select", "accnt.id as [ID], accnt.Name as [AccountName],",
                           "DD.Currency_ID as idCurrency%s", "from Account as accnt",
                           "inner join DvizhenieDeneg as DD on (DD.del = 0) and ((DD.AccountFrom = "
                           "accnt.id) or (DD.AccountTo = accnt.id))",
                           "left outer join [Currency] AS C ON (C.ID = DD.Currency_ID)",
                           "left outer join TypeOper as toper on (toper.del = 0) and (toper.id = "
                           "DD.TypeOper_ID)",
                           "where (accnt.del = 0) AND W",
                           "group by accnt.id, accnt.Name, DD.Currency_ID", "order by accnt.id"}));
    // The Access text moves the Del tests of DD and toper out of the ON clauses into WHERE and
    // nests its joins in parentheses, as Jet needs for more than one join.
    EXPECT_EQ(access.AccountBalanceSql(QStringLiteral(" AND W")),
              ScriptLines({"select", "accnt.id as [ID], accnt.Name as [AccountName],",
                           "DD.Currency_ID as idCurrency%s", "from (((Account as accnt",
                           "inner join DvizhenieDeneg as DD on ((DD.AccountFrom = accnt.id) or "
                           "(DD.AccountTo = accnt.id)) )",
                           "left outer join [Currency] AS C ON (C.ID = DD.Currency_ID) )",
                           "left outer join TypeOper as toper on (toper.id = DD.TypeOper_ID) )",
                           "where (accnt.del = 0) and (DD.del = 0) and (toper.del = 0) AND W",
                           "group by accnt.id, accnt.Name, DD.Currency_ID", "order by accnt.id"}));
}

// The two dialects share the tree's frame and differ in the head and in
// three of the inner join lines.
TEST(CashScriptTexts, ArticleTreeOfBothDialects) {
    // Besides matching either side of the movement, this join excludes transfers within one
    // account; the final parenthesis closes the nesting opened in the head.
    const char* accessAccount =
        "INNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo)) AND "
        "((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS NULL) OR (DD.AccountTo IS NULL))))";
    // Builds the shared frame: the head, the filter, the grouping, then a union with every live
    // article that has no movement passing the same filter. firstJoin is the whitespace before the
    // subquery's joins, and accountJoin is the subquery's join to Account.
    auto tree = [](const QString& head, const QString& firstJoin, const QString& accountJoin) {
        return head +
               "AND W\r\nGROUP BY Gb.ID, GB.Parent_ID, GB.Name\r\nUNION\r\nSELECT ID, "
               "Parent_ID, Name%s FROM GroupBudget WHERE Del = 0\r\nand\r\nid not in\r\n"
               "(select GB.id FROM\r\n" +
               firstJoin +
               "(((((GroupBudget AS GB\r\n\t\t   INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= "
               "DD.GroupBudget_ID)\r\n\t\t   " +
               accountJoin +
               "\r\n\t\t   INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)\r\n      INNER JOIN "
               "[Currency] AS C ON C.Id = DD.Currency_Id)\r\n      LEFT JOIN [People] AS P ON "
               "P.Id = DD.People_ID)\r\nWHERE\r\n\tGB.Del = 0  AND\r\n\tDD.Del = 0 AND\r\n\tT.Del "
               "= 0 \r\nAND W)";
    };
    // Only the server head joins the latest rate not after now per currency as Curs, which its
    // period columns read; the Access head has no such join, and the Access period columns use the
    // rate switch instead.
    const QString serverHead = ScriptLines(
        {"SELECT Gb.ID, GB.Parent_ID, GB.Name AS [Group]%s", "FROM", "((((GroupBudget AS GB",
         "INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
         "INNER JOIN Account AS A ON ((A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo)) AND "
         "((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS NULL) OR (DD.AccountTo IS NULL)) ",
         "INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         "INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
         "LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
         "LEFT JOIN (SELECT Cur.Currency_Id, Course", "FROM Course AS Cur",
         "WHERE Cur.Date = (SELECT MAX(Date) FROM Course AS CUR1",
         "WHERE CUR1.Del = 0 and CUR1.Currency_Id = Cur.Currency_Id AND Cur1.Date <= GetDate())) "
         "AS Curs ON Curs.Currency_Id = DD.Currency_Id",
         "WHERE GB.Del = 0  AND DD.Del = 0 AND T.Del = 0 AND C.Del = 0"});
    const QString accessHead = ScriptLines(
        {"SELECT Gb.ID, GB.Parent_ID, GB.Name AS [Group]%s", "FROM", "(((((GroupBudget AS GB",
         "INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)", accessAccount,
         "INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         "INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
         "LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
         "WHERE GB.Del = 0  AND DD.Del = 0 AND T.Del = 0 AND C.Del = 0"});
    // Inside the subquery, the server's account join does not exclude transfers within one
    // account, while the Access one repeats the head's exclusion.
    EXPECT_EQ(TMSSQLScripts().BudgetTreeSql(QStringLiteral("AND W")),
              tree(serverHead, QStringLiteral("\t\t"),
                   QStringLiteral("INNER JOIN Account AS A ON (A.ID = DD.AccountFrom) Or (A.ID = "
                                  "DD.AccountTo))")));
    EXPECT_EQ(TAccessScripts().BudgetTreeSql(QStringLiteral("AND W")),
              tree(accessHead, QStringLiteral("\t "), QString::fromUtf8(accessAccount)));
}

// The data module's script set follows the database kind; other kinds have
// none.
TEST(CashDataModule, ScriptSetOfTheDatabaseKind) {
    // TdmCash reads the global DatabaseKind when it is built, so the value is saved here and
    // restored after the loop for the other tests.
    const TDatabaseKind kind = DatabaseKind;
    // Each tuple holds a kind, whether the Access set is expected, and whether any set is
    // expected.
    for (const auto& [databaseKind, access, server] :
         {std::tuple{dkAccess, true, true}, std::tuple{dkMSSQLServer, false, true},
          std::tuple{dkDBF, false, false}}) {
        DatabaseKind = databaseKind;
        TdmCash cash;
        EXPECT_EQ(dynamic_cast<TAccessScripts*>(cash.Scripts.get()) != nullptr, access);
        EXPECT_EQ(cash.Scripts != nullptr, server);
    }
    DatabaseKind = kind;
}

class CashScriptsOnEngine : public TCashDatabaseTest {
protected:
    // The money journal, as the journal window opens it.
    TRegisterQuery& Journal() {
        // The journal is created once per test and then reused, so every call sees the same query
        // and the same table aliases.
        if (!journal_) {
            journal_ = std::make_unique<TRegisterQuery>();
            journal_->SetConnection(&Connection);
            journal_->SetLocalName(QStringLiteral("regDvizhenieDeneg"));
        }
        return *journal_;
    }

private:
    std::unique_ptr<TRegisterQuery> journal_;
};

TEST_F(CashScriptsOnEngine, RateSwitchMapsEveryLiveCurrencyToItsRateNow) {
    Scripts().PrepareRateSwitch(Journal());
    // Each live currency maps to its rate now, and a currency without a rate maps to 1. These are
    // the same 95, 100 and 1 that the current-rate texts return below, written against the
    // journal's alias for the movements table.
    EXPECT_EQ(Scripts().RateSwitch,
              QStringLiteral("SWITCH(Table_0.Currency_ID = 1, 95,Table_0.Currency_ID = 2, "
                             "100,Table_0.Currency_ID = 12, 1) "));
}

// Without a live currency the journal's converted sum is still SQL: every
// amount counts at rate 1, as one in a currency without rates does.
TEST_F(CashScriptsOnEngine, RateSwitchWithoutLiveCurrenciesCountsAtRateOne) {
    // Deleting every currency leaves the switch with no branch, and it collapses to the constant
    // 1.
    Connection.Execute(QStringLiteral("UPDATE [Currency] SET Del = True"));
    Scripts().PrepareRateSwitch(Journal());
    EXPECT_EQ(Scripts().RateSwitch, QStringLiteral("1 "));
    TADOQuery currencies;
    currencies.SetConnection(&Connection);
    currencies.SQL().SetText(Scripts().CurrencyListSql());
    currencies.Open();
    // The currency list is empty here and is not positioned, yet the expression still runs.
    const QString expression = Scripts().ConvertedSumExpression(Journal(), currencies);
    const QString main = Journal().Register().FindTable(QStringLiteral("DvizhenieDeneg"))->Alias;
    const QString type = Journal().Register().FindTable(QStringLiteral("TypeOper"))->Alias;
    // With every rate 1, the three rows add up with only their type's sign applied.
    EXPECT_EQ(Value("SELECT SUM(SUMMA * " + expression + ") FROM DvizhenieDeneg AS " + main +
                    " INNER JOIN TypeOper AS " + type + " ON " + type + ".id = " + main +
                    ".TypeOper_ID WHERE " + main + ".id IN (1, 2, 3)"),
              QStringLiteral("809.5"));
}

// The journal's converted sum: the row's rate now over the reduction
// currency's, signed by the type, a transfer counting +1.
TEST_F(CashScriptsOnEngine, ConvertedSumUsesTheJournalsAliases) {
    TRegisterQuery& journal = Journal();
    Scripts().PrepareRateSwitch(journal);
    TADOQuery currencies;
    currencies.SetConnection(&Connection);
    currencies.SQL().SetText(Scripts().CurrencyListSql());
    currencies.Open();
    // Currency 1's rate now is 95, so the expression divides by 95, as its ending shows.
    ASSERT_TRUE(currencies.Locate(QStringLiteral("Id"), 1));
    const QString expression = Scripts().ConvertedSumExpression(journal, currencies);
    const QString main = journal.Register().FindTable(QStringLiteral("DvizhenieDeneg"))->Alias;
    const QString type = journal.Register().FindTable(QStringLiteral("TypeOper"))->Alias;
    EXPECT_TRUE(
        expression.endsWith("/95 * IIF([" + type + "].PlusMinus=0, 1, [" + type + "].PlusMinus)"))
        << expression.toStdString();
    // Rounding to four places lets the quotients be compared as exact text.
    EXPECT_EQ(Select("SELECT " + main + ".id, ROUND(SUMMA * " + expression + ", 4) FROM " +
                     "DvizhenieDeneg AS " + main + " INNER JOIN TypeOper AS " + type + " ON " +
                     type + ".id = " + main + ".TypeOper_ID WHERE " + main +
                     ".id IN (1, 2, 3, 4) ORDER BY 1"),
              Rows({{"1", "10.5263"}, {"2", "-2.1105"}, {"3", "10"}, {"4", "3.1579"}}));
}

TEST_F(CashScriptsOnEngine, AccountRemaindersCountTransfersAndUnassignedRows) {
    const QString sql = Scripts().AccountRemaindersSql();
    // Preparing the statement checks its shape without running it: account id and name, currency
    // id and name, income, spending, balance.
    EXPECT_EQ(Connection.Database().prepare(sql).columnCount(), 7);
    // Each balance is income minus spending, for example 1000.3 − 500.5 = 499.8. The row without
    // an account takes its signs from the type, so 50 of spending gives −50.
    EXPECT_EQ(SortedSelect(sql),
              Sorted(Rows({{"1", "Кошелек", "12", "Российский рубль", "1000.3", "500.5", "499.8"},
                           {"2", "Карта", "1", "Доллар США", "10", "0", "10"},
                           {"2", "Карта", "12", "Российский рубль", "300", "0", "300"},
                           {"NULL", "Без счета", "12", "Российский рубль", "0", "50", "-50"}})));
}

TEST_F(CashScriptsOnEngine, RatesNowIgnoreFutureAndDeletedRowsAndCountOneWithoutRates) {
    // Relative to currency 1 at 95, the euro gives 100 / 95 = 1.0526…, and the currency without a
    // rate counts as 1, giving 1 / 95 = 0.0105…. Only the current, live rate of each currency
    // counts.
    EXPECT_EQ(
        SortedSelect(FillPlaceholders(Scripts().CurrencyRatesRelativeSql(), {QStringLiteral("1")})),
        Sorted(Rows({{"1", "Доллар США", "95", "95", "1"},
                     {"12", "Российский рубль", "NULL", "95", "0.0105263157894737"},
                     {"2", "Евро", "100", "95", "1.05263157894737"}})));
    // The raw subquery stays NULL for the currency without a rate, while the Course column reads
    // 1.
    const Rows current = Sorted(Rows({{"1", "Доллар США", "95", "95"},
                                      {"12", "Российский рубль", "NULL", "1"},
                                      {"2", "Евро", "100", "100"}}));
    EXPECT_EQ(SortedSelect(Scripts().CurrencyCurrentRatesSql()), current);
    EXPECT_EQ(SortedSelect(Scripts().CurrencyListSql()), current);
    // Adds a rate row with no Course value, so CourseOrOneSql has a NULL to turn into 1.
    Connection.Execute(
        QStringLiteral("INSERT INTO Course (Currency_ID, [Date]) VALUES (2, #1/2/2023#)"));
    EXPECT_EQ(SortedSelect("SELECT Currency_ID, Course," + Scripts().CourseOrOneSql() +
                           " FROM Course WHERE Currency_ID = 2"),
              Sorted(Rows({{"2", "100", "100"}, {"2", "NULL", "1"}})));
}

TEST_F(CashScriptsOnEngine, ArticleTreeSumsPeriodsInTheReductionCurrency) {
    Scripts().PrepareRateSwitch(Journal());
    // The Access period column uses the prepared switch with the alias changed to DD, instead of
    // the journal's alias shown above.
    EXPECT_EQ(Scripts().PeriodColumnSql(QStringLiteral("F"), QStringLiteral("T")),
              ", SUM(IIF(DD.Date >= F AND DD.Date < T, \r\nDD.SUMMA * SWITCH(DD.Currency_ID = 1, "
              "95,DD.Currency_ID = 2, 100,DD.Currency_ID = 12, 1)  / %f * IIF(A.ID = "
              "DD.AccountFrom, -1, IIF(A.ID = DD.AccountTo, 1, T.PlusMinus)) )) AS Period_%d_%d");
    auto month = [this](const char* from, const char* to, const char* name) {
        // The placeholders fill in text order: the divisor %f first, then the two %d for month and
        // year, giving aliases such as Period_2_2024.
        return FillPlaceholders(
            Scripts().PeriodColumnSql(QString::fromUtf8(from), QString::fromUtf8(to)),
            {QStringLiteral("1.00"), QString::fromUtf8(name), QStringLiteral("2024")});
    };
    // February's column comes before January's, so columns 3 and 4 are February and January. The
    // union branch gets one zero per month.
    const QString sql =
        FillPlaceholders(Scripts().BudgetTreeSql(QStringLiteral("AND ((1=1))")),
                         {month("CDate('01.02.2024')", "CDate('01.03.2024')", "2") +
                              month("CDate('01.01.2024')", "CDate('01.02.2024')", "1"),
                          QStringLiteral(", 0, 0")});
    jet::Statement query = Connection.Database().prepare(sql);
    ASSERT_EQ(query.columnCount(), 5);
    // The head's alias names the article column Group.
    EXPECT_EQ(query.column(2).name, QStringLiteral("Group"));
    EXPECT_EQ(query.column(3).name, QStringLiteral("Period_2_2024"));
    // NULL marks an article that has movements, none of them in that month, since the Access IIF
    // has no else branch. Articles without any movement come from the union branch with its zeros.
    EXPECT_EQ(SortedSelect(sql), Sorted(Rows({{"1", "NULL", "Доходы", "0", "0"},
                                              {"2", "NULL", "Расходы", "0", "0"},
                                              {"3", "NULL", "Перемещение", "0", "NULL"},
                                              {"4", "2", "Продукты", "NULL", "-200.5"},
                                              {"5", "1", "Зарплата", "950", "1000"},
                                              {"6", "2", "Пустая", "0", "0"}})));
}

TEST_F(CashScriptsOnEngine, SumsPerCurrencyOverArticlesAndAccounts) {
    QString articleColumns;
    // The currency columns take their signs from the account side, so both legs of a transfer
    // between accounts are counted.
    for (const char* id : {"12", "1"})
        articleColumns +=
            FillPlaceholders(Scripts().AccountCurrencySumColumnSql(), {QString::fromUtf8(id)});
    EXPECT_EQ(SortedSelect(FillPlaceholders(Scripts().BudgetTreeSql(QStringLiteral("AND ((1=1))")),
                                            {articleColumns, QStringLiteral(", 0, 0")})),
              Sorted(Rows({{"1", "NULL", "Доходы", "0", "0"},
                           {"2", "NULL", "Расходы", "0", "0"},
                           {"3", "NULL", "Перемещение", "0", "0"},
                           {"4", "2", "Продукты", "-200.5", "0"},
                           {"5", "1", "Зарплата", "1000.3", "10"},
                           {"6", "2", "Пустая", "0", "0"}})));

    // Each account and currency pair gets a row with both currency columns; the balances match the
    // remainders above, 499.8, 300 and 10.
    const QString balanceColumns =
        Scripts().AccountBalanceColumnSql(12) + Scripts().AccountBalanceColumnSql(1);
    EXPECT_EQ(SortedSelect(FillPlaceholders(
                  Scripts().AccountBalanceSql(QStringLiteral(" AND ((1=1))")), {balanceColumns})),
              Sorted(Rows({{"1", "Кошелек", "12", "499.8", "0"},
                           {"2", "Карта", "1", "0", "10"},
                           {"2", "Карта", "12", "300", "0"}})));

    QString currencyColumns;
    // CurrencySumColumnSql holds two %d, the condition and the alias, and both take the same id.
    for (const char* id : {"12", "1"})
        currencyColumns += FillPlaceholders(Scripts().CurrencySumColumnSql(),
                                            {QString::fromUtf8(id), QString::fromUtf8(id)});
    // COUNT(*) counts the live movements that join to a type and a currency, with no test on the
    // type's Del; the sums are signed by the type's PlusMinus.
    EXPECT_EQ(Select("SELECT COUNT(*)" + currencyColumns +
                     " FROM ((DvizhenieDeneg AS DD INNER JOIN TypeOper AS T ON T.Id = "
                     "DD.TypeOper_ID) INNER JOIN [Currency] AS C ON C.Id = DD.Currency_ID) "
                     "WHERE DD.Del = 0"),
              Rows({{"8", "749.8", "10"}}));
}

} // namespace
