// The budget layer's hand-written Access statements, as written, over the
// budget schema with a small budget.
#include "jet_fixture.h"

namespace {

// Joins the parts with CR LF so the statement keeps the line breaks of a hand-written query. Each
// part is read as UTF-8 so Cyrillic literals survive.
QString lines(std::initializer_list<const char*> parts) {
    QStringList list;
    for (const char* part : parts)
        list << QString::fromUtf8(part);
    return list.join(QStringLiteral("\r\n"));
}

// Currency rate by id, used inside the period columns: id 12 gives 1, id 1 gives 95 and id 2 gives
// 100. An id matched by none of the pairs yields NULL from SWITCH.
const char* const rateSwitch =
    "SWITCH(DD.Currency_ID = 12, 1,DD.Currency_ID = 1, 95,DD.Currency_ID = 2, 100) ";

// Gives every test a fresh JetDatabaseTest database with the budget schema and a small data set
// loaded.
class BudgetStatementsTest : public JetDatabaseTest {
protected:
    void SetUp() override {
        JetDatabaseTest::SetUp();
        // The schema script runs first because the data script inserts into its tables.
        runScript(QStringLiteral("resources/database/budget.sql"));
        runScript(QStringLiteral("tests/fixtures/budget_data.sql"));
    }

    // For each account and currency, P sums amounts arriving at the account, R sums amounts
    // leaving it, and PR gives the signed balance. A movement whose source and target are the same
    // account counts zero in all three. Deleted movements, types and currencies are left out. The
    // UNION adds a Без счета row per currency for movements with neither account, signed by the
    // type's PlusMinus.
    static QString accountRemaindersSql() {
        return lines(
            {"SELECT accnt.id as [AccountID], accnt.Name as [AccountName], C.id, C.Name,",
             "SUM(IIF(DD.AccountFrom = DD.AccountTo, 0, IIF(DD.AccountTo = accnt.id, Summa, "
             "IIF(DD.AccountFrom = accnt.id, 0,0))) ) AS P,",
             "SUM(IIF(DD.AccountFrom = DD.AccountTo, 0, IIF(DD.AccountFrom = accnt.id, Summa, "
             "IIF(DD.AccountTo = accnt.id, 0, 0)))  ) AS R,",
             "SUM(Summa * (IIF(DD.AccountFrom = DD.AccountTo, 0,IIF(DD.AccountFrom = accnt.id, -1, "
             "IIF(DD.AccountTo = accnt.id, 1, 0)))) ) AS PR",
             "FROM (((DvizhenieDeneg AS DD",
             "INNER JOIN Account as accnt on ((accnt.del = 0) and ((DD.AccountFrom = accnt.id) or "
             "(DD.AccountTo = accnt.id))) )",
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
             "GROUP BY C.id, C.Name"});
    }

    // One period column sums, for rows dated from from up to but not including to, the amount
    // times the rateSwitch rate divided by rate. The sign is -1 when the grouped account is the
    // source, 1 when it is the target, and the type's PlusMinus otherwise. Month 2 and year 2024
    // give the alias Period_2_2024.
    static QString periodColumnSql(const char* from, const char* to, const char* rate, int month,
                                   int year) {
        // arg fills only the numbered markers %1 and %2 here. %f and %d_%d pass through untouched
        // and are replaced below.
        QString text =
            QStringLiteral(", SUM(IIF(DD.Date >= %1 AND DD.Date < %2, \r\nDD.SUMMA * ")
                .arg(QString::fromUtf8(from), QString::fromUtf8(to)) +
            QString::fromUtf8(rateSwitch) +
            " / %f * IIF(A.ID = DD.AccountFrom, -1, IIF(A.ID = DD.AccountTo, 1, T.PlusMinus)) )) "
            "AS Period_%d_%d";
        // The rate is pasted in as SQL text, so "1.00" makes the divisor one. Month and year fill
        // the alias in that order.
        return text.replace(QStringLiteral("%f"), QString::fromUtf8(rate))
            .replace(QStringLiteral("%d_%d"), QStringLiteral("%1_%2").arg(month).arg(year));
    }

    // The first SELECT sums movements per budget article, joining accounts so that a same-account
    // transfer with both ends set is left out. The UNION adds each undeleted article that the NOT
    // IN subquery does not list, so an article shows up even without movements. condition is
    // appended to both WHERE clauses. The two %s slots take each half's extra columns and are
    // filled by fill.
    static QString budgetTreeSql(const QString& condition) {
        QString head = lines(
            {"SELECT Gb.ID, GB.Parent_ID, GB.Name AS [Group]%s", "FROM", "(((((GroupBudget AS GB",
             "INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
             "INNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo)) AND "
             "((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS NULL) OR (DD.AccountTo IS "
             "NULL))))",
             "INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
             "INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
             "LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
             "WHERE GB.Del = 0  AND DD.Del = 0 AND T.Del = 0 AND C.Del = 0"});
        // A second copy of the join chain, used only inside the NOT IN subquery.
        QString joins =
            lines({"\t (((((GroupBudget AS GB",
                   "\t\t   INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
                   "\t\t   INNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = "
                   "DD.AccountTo)) AND ((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS NULL) "
                   "OR (DD.AccountTo IS NULL))))",
                   "\t\t   INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
                   "      INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
                   "      LEFT JOIN [People] AS P ON P.Id = DD.People_ID)"});
        // The subquery gathers article ids that have matching movements, so the second SELECT
        // supplies only the rows the grouped half cannot.
        return head + condition + "\r\nGROUP BY Gb.ID, GB.Parent_ID, GB.Name\r\nUNION\r\n" +
               "SELECT ID, Parent_ID, Name%s FROM GroupBudget WHERE Del = 0\r\nand\r\nid not "
               "in\r\n" +
               "(select GB.id FROM\r\n" + joins +
               "\r\nWHERE\r\n\tGB.Del = 0  AND\r\n\tDD.Del = 0 AND\r\n" + "\tT.Del = 0 \r\n" +
               condition + ")";
    }

    // Replaces the first %s with first and the next %s with second. The second search starts past
    // the inserted text, so a %s inside first is never taken as the second slot. text is expected
    // to hold two markers.
    static QString fill(QString text, const QString& first, const QString& second) {
        qsizetype at = text.indexOf(QStringLiteral("%s"));
        text.replace(at, 2, first);
        at = text.indexOf(QStringLiteral("%s"), at + first.size());
        text.replace(at, 2, second);
        return text;
    }
};

// Column names keep the aliases from the statement, brackets removed. For the wallet row P minus R
// gives PR: 1000.3 - 500.5 = 499.8. The unassigned row has only an outgoing 50, so PR is -50 and
// its AccountID reads as NULL.
TEST_F(BudgetStatementsTest, AccountRemaindersCountTransfersAndUnassignedRows) {
    EXPECT_EQ(columnNames(accountRemaindersSql()).join(u','),
              QStringLiteral("AccountID,AccountName,id,Name,P,R,PR"));
    EXPECT_EQ(sortedRows(accountRemaindersSql()),
              Sorted(Rows({{"1", "Кошелек", "12", "Российский рубль", "1000.3", "500.5", "499.8"},
                           {"2", "Карта", "1", "Доллар США", "10", "0", "10"},
                           {"2", "Карта", "12", "Российский рубль", "300", "0", "300"},
                           {"NULL", "Без счета", "12", "Российский рубль", "0", "50", "-50"}})));
}

TEST_F(BudgetStatementsTest, RatesNowIgnoreFutureAndDeletedRows) {
    // For each currency, C1 is its latest undeleted rate dated no later than NOW, and C2 is the
    // same for currency 1. A missing rate counts as 1. For id 12 this gives 1 / 95 =
    // 0.0105263157894737, and for id 2, 100 / 95.
    QString relative = lines(
        {"SELECT", "id, Name,",
         "(SELECT TOP 1 Course FROM Course C1 WHERE C1.Del = 0 and C1.Currency_ID = C.ID AND "
         "Date <= NOW ORDER BY Date Desc) AS C1,",
         "(SELECT TOP 1 Course FROM Course C2 WHERE C2.Del = 0 and C2.Currency_ID = 1 AND Date "
         "<= NOW ORDER BY Date Desc) AS C2,",
         "IIF(C1 IS NULL, 1, C1) / IIF(C2 IS NULL, 1, C2) AS Curs", "FROM [Currency] AS C",
         "WHERE Del = 0"});
    EXPECT_EQ(sortedRows(relative),
              Sorted(Rows({{"1", "Доллар США", "95", "95", "1"},
                           {"12", "Российский рубль", "NULL", "95", "0.0105263157894737"},
                           {"2", "Евро", "100", "95", "1.05263157894737"}})));
    // The same latest-rate subquery without the division: a currency with no rate shows NULL in CC
    // and 1 in Course.
    QString current =
        lines({"SELECT", "Id,", "Name,",
               "(SELECT TOP 1 Course FROM Course WHERE Course.Del = 0 and Course.Currency_ID = "
               "[Currency].ID AND Date <= NOW ORDER BY Date DESC ) AS CC,",
               "IIF(CC IS NULL, 1, CC) AS Course", "FROM [Currency]", "WHERE Del = 0"});
    EXPECT_EQ(sortedRows(current), Sorted(Rows({{"1", "Доллар США", "95", "95"},
                                                {"12", "Российский рубль", "NULL", "1"},
                                                {"2", "Евро", "100", "100"}})));
    // This differs from current only in the letter case of DEL and AND. Access keywords and column
    // names ignore case, so the rows must match.
    QString list =
        lines({"SELECT", "Id,", "Name,",
               "(SELECT TOP 1 Course FROM Course WHERE Course.DEL = 0 AND Course.Currency_ID = "
               "[Currency].ID AND Date <= NOW ORDER BY Date DESC ) AS CC,",
               "IIF(CC IS NULL, 1, CC) AS Course", "FROM [Currency]", "WHERE Del = 0"});
    EXPECT_EQ(sortedRows(list), sortedRows(current));
    // Leading and trailing blanks on every line must not change the parse. The rows are those of
    // current without the Name column.
    QString rateSwitchQuery =
        lines({" SELECT          ", "   Id,           ",
               "   (SELECT TOP 1 Course FROM Course WHERE Course.Del = 0 and "
               "Course.Currency_ID = [Currency].ID AND Date <= NOW ORDER BY Date DESC ) AS CC, ",
               "   IIF(CC IS NULL, 1, CC) AS Course ", " FROM [Currency] ", " WHERE Del = 0 "});
    EXPECT_EQ(sortedRows(rateSwitchQuery),
              Sorted(Rows({{"1", "95", "95"}, {"12", "NULL", "1"}, {"2", "100", "100"}})));
}

TEST_F(BudgetStatementsTest, BudgetTreeSumsPeriodsInTheReductionCurrency) {
    // February 2024 comes first and January second, both with divisor 1.00, so amounts are
    // converted only by rateSwitch.
    QString columns =
        periodColumnSql("CDate('01.02.2024')", "CDate('01.03.2024')", "1.00", 2, 2024) +
        periodColumnSql("CDate('01.01.2024')", "CDate('01.02.2024')", "1.00", 1, 2024);
    // The grouped half gets the two period columns. The ungrouped half gets two constant zeros, so
    // both UNION halves have five columns.
    QString sql =
        fill(budgetTreeSql(QStringLiteral("AND ((1=1))")), columns, QStringLiteral(", 0, 0"));
    // Preparing without stepping already exposes the column list and types.
    jet::Statement query = db.prepare(sql);
    ASSERT_EQ(query.columnCount(), 5);
    EXPECT_EQ(query.column(2).name, QStringLiteral("Group"));
    EXPECT_EQ(query.column(3).name, QStringLiteral("Period_2_2024"));
    EXPECT_EQ(query.column(3).type, jet::JetType::Double);
    // The period IIF has no false branch. A group with movements but none in a period therefore
    // sums to NULL there, as Продукты does in February. Articles without any movement come from
    // the second half and show the constant 0s.
    EXPECT_EQ(sortedRows(sql), Sorted(Rows({{"1", "NULL", "Доходы", "0", "0"},
                                            {"2", "NULL", "Расходы", "0", "0"},
                                            {"3", "NULL", "Перемещение", "0", "NULL"},
                                            {"4", "2", "Продукты", "NULL", "-200.5"},
                                            {"5", "1", "Зарплата", "950", "1000"},
                                            {"6", "2", "Пустая", "0", "0"}})));
}

TEST_F(BudgetStatementsTest, AnalysisAndBalanceSumPerCurrency) {
    QString sumColumns;
    // One Sum_ column per currency id, 12 then 1, and each %0 takes the id. A movement counts only
    // in its own currency's column, signed the same way as in the period columns.
    for (int id : {12, 1})
        sumColumns +=
            QStringLiteral(
                ", SUM(IIF(C.Id = %0, IIF(A.ID = DD.AccountFrom, -1,IIF(A.ID = DD.AccountTo, 1 "
                ",T.PlusMinus))*DD.Summa, 0)) AS Sum_%0")
                .arg(id);
    // The tree of budgetTreeSql, but also grouped by currency. An article with movements in two
    // currencies yields two rows, as Зарплата does. Articles without movements get NULL as
    // idCurrency.
    QString analysis = lines(
        {" SELECT Gb.ID, GB.Parent_ID, GB.Name, C.id AS idCurrency%s",
         " FROM",
         "  (((((GroupBudget AS GB",
         "  INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
         "  INNER JOIN [Currency] AS C ON C.ID = DD.Currency_ID)",
         "  INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         "  INNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo)) AND "
         "((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS NULL) OR (DD.AccountTo IS NULL))) "
         ")",
         "  LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
         " WHERE GB.Del = 0 AND DD.Del = 0 AND C.Del = 0 AND T.Del = 0 AND ((1=1))",
         " GROUP BY Gb.ID, GB.Parent_ID, GB.Name, C.id, C.Name",
         " UNION",
         " SELECT ID, Parent_ID, Name, NULL%s FROM GroupBudget WHERE Del = 0",
         "and",
         "id not in",
         "(select GB.id FROM",
         "     (((((GroupBudget as GB",
         "\tINNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
         "\tINNER JOIN Account AS A ON (A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo))",
         "\tINNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         " INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
         " LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
         "WHERE",
         "\tGB.Del = 0  AND",
         "\tDD.Del = 0 AND",
         "\tT.Del = 0 AND ((1=1)))"});
    // The sum columns go into the grouped half and two zeros into the other, so each UNION half
    // has six columns.
    EXPECT_EQ(sortedRows(fill(analysis, sumColumns, QStringLiteral(", 0, 0"))),
              Sorted(Rows({{"1", "NULL", "Доходы", "NULL", "0", "0"},
                           {"2", "NULL", "Расходы", "NULL", "0", "0"},
                           {"3", "NULL", "Перемещение", "12", "0", "0"},
                           {"4", "2", "Продукты", "12", "-200.5", "0"},
                           {"5", "1", "Зарплата", "1", "0", "10"},
                           {"5", "1", "Зарплата", "12", "1000.3", "0"},
                           {"6", "2", "Пустая", "NULL", "0", "0"}})));

    // Balance per account and currency. A type with PlusMinus 0 is signed by the account's side:
    // -1 as source, 1 as target, 0 when both ends are the same account. Any other type uses its
    // own PlusMinus. Movements without an account never join, so no unassigned row appears.
    QString balance = lines({"select", "accnt.id as [ID], accnt.Name as [AccountName],",
                             "DD.Currency_ID as idCurrency%s", "from (((Account as accnt",
                             "inner join DvizhenieDeneg as DD on ((DD.AccountFrom = accnt.id) or "
                             "(DD.AccountTo = accnt.id)) )",
                             "left outer join [Currency] AS C ON (C.ID = DD.Currency_ID) )",
                             "left outer join TypeOper as toper on (toper.id = DD.TypeOper_ID) )",
                             "where (accnt.del = 0) and (DD.del = 0) and (toper.del = 0)"}) +
                      "\r\ngroup by accnt.id, accnt.Name, DD.Currency_ID\r\norder by accnt.id";
    QString balanceColumns;
    for (int id : {12, 1})
        balanceColumns +=
            QStringLiteral(
                ", SUM(IIF(C.Id = %0, DD.Summa * IIF(toper.PlusMinus = 0, IIF(DD.AccountFrom "
                "= DD.AccountTo, 0, IIF(DD.AccountFrom = accnt.id,  -1, IIF(DD.AccountTo = "
                "accnt.id, 1 , 0) )), toper.PlusMinus) , 0) ) AS Sum_%0")
                .arg(id);
    // balance holds a single %s, so replacing all of them fills exactly that slot.
    balance.replace(QStringLiteral("%s"), balanceColumns);
    // The wallet's 499.8 equals its PR from the remainders query.
    EXPECT_EQ(sortedRows(balance), Sorted(Rows({{"1", "Кошелек", "12", "499.8", "0"},
                                                {"2", "Карта", "1", "0", "10"},
                                                {"2", "Карта", "12", "300", "0"}})));
}

TEST_F(BudgetStatementsTest, RemaindersPanelTotalsAndRateOfTheReductionCurrency) {
    // Each remainders row is multiplied by the rate on its currency's latest date. A currency with
    // no rate gets course1 = 1 through the LEFT JOIN and IIF. Alias a is reused inside the inner
    // subquery, but the outer join on a.id compares the remainders' currency column C.id, not the
    // account id.
    QString totals =
        "SELECT Sum(p*course1) AS sump, Sum(r*course1) AS sumr, Sum(pr*course1) AS sumpr FROM (" +
        accountRemaindersSql() + ") AS a LEFT JOIN (SELECT a.currency_id," +
        " IIF (course is null,1, course) as course1" +
        "\r\nFROM (Select Currency_ID, MAX(Date)  as maxdate FROM Course  GROUP BY Currency_ID) AS "
        "a "
        "INNER JOIN course AS b ON (a.Currency_ID=b.Currency_ID) AND (a.maxdate=b.date)) AS b ON "
        "a.id=b.currency_id;";
    EXPECT_EQ(rows(totals), Rows({{"2000", "0", "2000"}}));
    // Two named parameters carry the same currency id: one for the outer filter and one for the
    // max-date subquery. Both are bound before next runs the statement.
    jet::Statement rate =
        db.prepare(lines({"SELECT Course.Course, Currency.Name, Currency.id",
                          "FROM Course INNER JOIN [Currency] ON Course.Currency_ID = Currency.id",
                          " where  Currency.id=:val ",
                          " and Course.date in (Select max(date) from Course INNER JOIN [Currency] "
                          "ON Course.Currency_ID = Currency.id  where  Currency.Id=:val1)"}));
    rate.bind(QStringLiteral("val"), 1);
    rate.bind(QStringLiteral("val1"), 1);
    // plainText gives the rate and the currency name as text for the latest date of currency 1.
    ASSERT_TRUE(rate.next());
    EXPECT_EQ(rate.plainText(0) + "|" + rate.plainText(1), QStringLiteral("200|Доллар США"));
}

TEST_F(BudgetStatementsTest, ArticlesAndRatesMaintenance) {
    // The article-maintenance statements: children of article 2, undeleted movements on articles
    // 2, 4 and 6, and the highest article id.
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
    // CDate reads 02.01.2024 day first, while #1/2/2024# is month first. Both name 2 January 2024,
    // so the read-back finds the value set by the UPDATE. execute reports 1 affected row for that
    // UPDATE.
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
    // Values are looked up by column name, so the layout of E.* does not matter.
    while (query.next())
        names << query.text(query.columnIndex("Name")) + "/" +
                     query.text(query.columnIndex("TypeEventName"));
    // Without ORDER BY the row order is not fixed, so the pairs are sorted before comparing.
    names.sort();
    EXPECT_EQ(names.join(u','), QStringLiteral("Женский день/Праздник,Подарки/Событие"));
}

TEST_F(BudgetStatementsTest, CleanUpDeletesAsTold) {
    // The subquery compares dates alone, not per currency. A rate survives when its date is the
    // latest date of any currency, which is how currency 1 can keep both 200 and 90.
    EXPECT_EQ(db.execute("DELETE FROM course WHERE date not in (Select max(date) from course group "
                         "BY currency_id)"),
              2);
    EXPECT_EQ(sortedRows("SELECT Currency_ID, Course FROM Course"),
              Sorted(Rows({{"1", "200"}, {"1", "90"}, {"2", "100"}})));
    // execute returns the number of deleted rows. A DELETE with no WHERE removes every row of its
    // table, here 3 accounts and then 9 movements.
    EXPECT_EQ(db.execute("DELETE FROM GROUPBUDGET WHERE Parent_ID is not NULL"), 3);
    EXPECT_EQ(db.execute("DELETE FROM Account"), 3);
    EXPECT_EQ(db.execute("DELETE FROM DvizhenieDeneg"), 9);
}

TEST_F(BudgetStatementsTest, CopierFillsAccountsAndAddsTheTransferType) {
    // TOP 1 without ORDER BY leaves the choice to the engine; with this data it is account 1.
    QString account = value(" SELECT TOP 1 id FROM Account WHERE DEL = 0 ");
    EXPECT_EQ(account, QStringLiteral("1"));
    // Movements with no source account get the chosen account when their type has PlusMinus -1,
    // and NULL otherwise. The account id is pasted into the statement as text. execute reports 5
    // rows for this UPDATE.
    EXPECT_EQ(db.execute(" UPDATE DvizhenieDeneg INNER JOIN TypeOper ON "
                         "(DvizhenieDeneg.TypeOper_ID = TypeOper.Id) "
                         "SET \r\n AccountFrom = IIF(TypeOper.PlusMinus = -1, " +
                         account + ", NULL)                       \r\n" +
                         " WHERE  AccountFrom IS NULL "),
              5);
    // The same for the target side with PlusMinus 1. It runs after the first UPDATE and selects
    // rows only by their NULL target.
    EXPECT_EQ(db.execute(" UPDATE DvizhenieDeneg INNER JOIN TypeOper ON "
                         "(DvizhenieDeneg.TypeOper_ID = TypeOper.Id) "
                         "SET \r\n AccountTo = IIF(TypeOper.PlusMinus = 1, " +
                         account + ", NULL)                       \r\n" +
                         " WHERE  AccountTo IS NULL "),
              3);
    // After both updates, movement 5 has source 1 and no target.
    EXPECT_EQ(rows("SELECT AccountFrom, AccountTo FROM DvizhenieDeneg WHERE id = 5"),
              Rows({{"1", "NULL"}}));
    // Types with PlusMinus 0 are deleted before the new transfer type is added, so the final
    // lookup by PlusMinus 0 finds just that one.
    db.execute("DELETE FROM TypeOper WHERE PlusMinus = 0");
    EXPECT_TRUE(rows(" SELECT 1 FROM TypeOper WHERE PlusMinus = 0 ").empty());
    db.execute(" INSERT INTO GroupBudget (Name, Ord) VALUES('Перемещение', 1)");
    // @@IDENTITY, read as a query, and lastInsertId both give the new GroupBudget id 7, one past
    // the earlier Max(id) of 6.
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
