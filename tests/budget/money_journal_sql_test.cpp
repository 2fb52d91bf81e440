// The money journal's own SQL: the account filter's condition as text and
// on the engine, and the converted sum column.
#include "budget/money_journal_sql.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/db/ado_query.h"
#include "tests/budget/cash_fixture.h"

namespace {

// Accounts 3 and 5 as a list: a row passes when either its source or its target account is in the
// list.
const QString kIn = QStringLiteral("(Table_0.AccountFrom in (select id from Account where id in "
                                   "(3,5)) OR Table_0.AccountTo in (select id from Account where "
                                   "id in (3,5) ) )");
// Inverted, both sides use "not in" but stay joined with OR, so a row passes when either account
// lies outside the list. The double space before OR is part of the expected text.
const QString kNotIn = QStringLiteral("(Table_0.AccountFrom not in (select id from Account where "
                                      "id in (3,5))  OR Table_0.AccountTo not in (select id from "
                                      "Account where id in (3,5) ) )");
// Passes rows where neither account matches an existing Account id, which includes rows whose
// account fields are null.
const QString kNone = QStringLiteral("not exists(select id from Account where id = "
                                     "Table_0.AccountFrom or id = Table_0.AccountTo)");

TEST(AccountFilterCondition, TextOfEveryCombination) {
    struct TCase {
        QList<int> Accounts;
        bool Invert;
        bool Empty;
        QString Expected;
    };
    const QList<int> marked{3, 5};
    // Covers all eight combinations of an empty or marked list, Invert and Empty.
    for (const TCase& test : {
             // Without accounts and without Empty there is no condition at all, and Invert then
             // has no effect.
             TCase{{}, false, false, QString()},
             TCase{{}, true, false, QString()},
             TCase{marked, false, false, kIn},
             TCase{marked, true, false, kNotIn},
             TCase{{}, false, true, kNone},
             TCase{{}, true, true, kNone},
             TCase{marked, false, true, "((" + kIn + ") or " + kNone + ")"},
             TCase{marked, true, true, "((" + kNotIn + ") or " + kNone + ")"},
         }) {
        // On failure, the stream prints the case's list size and flags.
        EXPECT_EQ(AccountFilterCondition(QStringLiteral("Table_0"),
                                         {test.Accounts, test.Invert, test.Empty}),
                  test.Expected)
            << test.Accounts.size() << test.Invert << test.Empty;
    }
    // A single account is written as "in (7)", with no separator.
    EXPECT_EQ(AccountFilterCondition(QStringLiteral("Table_0"), {{7}, false, false}),
              QStringLiteral("(Table_0.AccountFrom in (select id from Account where id in (7)) OR "
                             "Table_0.AccountTo in (select id from Account where id in (7) ) )"));
}

class MoneyJournalSql : public TCashDatabaseTest {
protected:
    QStringList Ids(const QString& where) {
        QStringList ids;
        // The where text is pasted after WHERE, and the ids come sorted so two lists can be
        // compared directly.
        for (const QStringList& row :
             Select("SELECT Table_0.id FROM DvizhenieDeneg AS Table_0 WHERE " + where +
                    " ORDER BY Table_0.id"))
            ids << row.front();
        return ids;
    }
};

// Joined with the other conditions, rows without an account still have to
// meet them: neither the deleted nor the early row without accounts shows.
TEST_F(MoneyJournalSql, EmptyAccountsJoinedWithADateFilterMatchAHandWrittenQuery) {
    // Row 20 is deleted and has no accounts, so "Del = 0" must still exclude it.
    Connection.Execute(QStringLiteral(
        "INSERT INTO DvizhenieDeneg (id, [Date], Summa, Currency_ID, TypeOper_ID, GroupBudget_ID, "
        "Del) VALUES (20, #3/20/2024#, 7, 12, 2, 4, True)"));
    // Row 21 has no accounts and is dated before 2/5/2024, so the date filter must still exclude
    // it.
    Connection.Execute(QStringLiteral(
        "INSERT INTO DvizhenieDeneg (id, [Date], Summa, Currency_ID, TypeOper_ID, GroupBudget_ID) "
        "VALUES (21, #1/2/2024#, 8, 12, 2, 4)"));
    const QString others = QStringLiteral("Table_0.Del = 0 and Table_0.[Date] >= #2/5/2024#");
    for (const QList<int>& accounts : {QList<int>{1}, QList<int>{2}, QList<int>{}}) {
        const QString condition =
            AccountFilterCondition(QStringLiteral("Table_0"), {accounts, false, true});
        QString byHand =
            QStringLiteral("(Table_0.AccountFrom IS NULL AND Table_0.AccountTo IS NULL)");
        // The hand-written form: both accounts null, or either account equal to one of the listed
        // ids.
        for (int id : accounts)
            byHand +=
                QStringLiteral(" OR Table_0.AccountFrom = %1 OR Table_0.AccountTo = %1").arg(id);
        EXPECT_EQ(Ids(others + " and " + condition), Ids(others + " and (" + byHand + ")"))
            << condition.toStdString();
    }
    // With account 1 plus Empty, the fixture data gives exactly these four ids.
    EXPECT_EQ(Ids(others + " and " +
                  AccountFilterCondition(QStringLiteral("Table_0"), {{1}, false, true})),
              QStringList({"4", "5", "8", "9"}));
}

// On the demo year, where every row has an account, "Пустые" with a date
// filter adds exactly the rows a person enters without accounts in the
// period, never a deleted one or one outside it.
class MoneyJournalSqlOnDemo : public MoneyJournalSql {
protected:
    // The demo content is opened in place of the fixture's default data.
    void SetUp() override { OpenBudget(TDatabaseContent::Demo); }
};

TEST_F(MoneyJournalSqlOnDemo, EmptyAccountsJoinedWithADateFilterMatchAHandWrittenQuery) {
    // The latest date is formatted as m/d/yyyy so it fits the #...# date literal.
    const QString last = Value(QStringLiteral("SELECT Format(MAX([Date]), 'm/d/yyyy') FROM "
                                              "DvizhenieDeneg"));
    // Adds three rows without accounts: a live one on the latest date, a deleted one on that date,
    // and a live one in 2000, outside the period.
    for (const QString& row : {QStringLiteral("#%1#, False"), QStringLiteral("#%1#, True"),
                               QStringLiteral("#1/2/2000#, False")})
        Connection.Execute(QStringLiteral("INSERT INTO DvizhenieDeneg ([Date], Del, Summa, "
                                          "Currency_ID, TypeOper_ID, GroupBudget_ID) VALUES (") +
                           row.arg(last) + QStringLiteral(", 5, 12, 2, 4)"));
    // The period covers one month before the latest date.
    const QString others =
        QStringLiteral("Table_0.Del = 0 and Table_0.[Date] >= DateAdd('m', -1, #%1#)").arg(last);
    for (const QList<int>& accounts : {QList<int>{1}, QList<int>{2, 3}, QList<int>{}}) {
        QString byHand =
            QStringLiteral("(Table_0.AccountFrom IS NULL AND Table_0.AccountTo IS NULL)");
        for (int id : accounts)
            byHand +=
                QStringLiteral(" OR Table_0.AccountFrom = %1 OR Table_0.AccountTo = %1").arg(id);
        const QStringList matched =
            Ids(others + " and " +
                AccountFilterCondition(QStringLiteral("Table_0"), {accounts, false, true}));
        EXPECT_EQ(matched, Ids(others + " and (" + byHand + ")")) << accounts.size();
        // Without accounts, at least the live row added above must match. With accounts, more than
        // one row must match, so the accounted rows take part as well.
        EXPECT_GT(matched.size(), accounts.isEmpty() ? 0 : 1);
    }
}

// The converted sum is written with "." in a Russian session and gives the
// row's amount at the rates now, signed, in the reduction currency.
TEST_F(MoneyJournalSql, ConvertedSumColumnUsesTheRatesNowWithAPoint) {
    // Gives currency 1 a rate of 95.5, the newest rate the converted column should use.
    Connection.Execute(QStringLiteral(
        "INSERT INTO Course (Currency_ID, [Date], Course) VALUES (1, #8/1/2024#, 95.5)"));
    TRegisterQuery journal;
    journal.SetConnection(&Connection);
    journal.SetLocalName(QStringLiteral("regDvizhenieDeneg"));
    TADOQuery currencies;
    currencies.SetConnection(&Connection);
    currencies.SQL().SetText(Scripts().CurrencyListSql());
    currencies.Open();
    // Currency 2 becomes the current row, and its id 2 is passed as the reduction currency.
    ASSERT_TRUE(currencies.Locate(QStringLiteral("Id"), 2));
    const QString column = ConvertedSumColumnSql(*Cash->Scripts, journal, currencies, 2);
    // Each currency's rate is divided by the reduction currency's rate of 100. For example, 10
    // units of currency 1 give 10 × 95.5 / 100 = 9.55.
    EXPECT_TRUE(column.startsWith(
        QStringLiteral(" SUMMA * SWITCH(Table_0.Currency_ID = 1, 95.5,Table_0.Currency_ID = 2, "
                       "100,Table_0.Currency_ID = 12, 1) /100 * IIF([")))
        << column.toStdString();
    // The column's sign depends on the TypeOper alias of the register, so the query below joins
    // TypeOper under that same alias.
    const QString type = journal.Register().FindTable(QStringLiteral("TypeOper"))->Alias;
    EXPECT_EQ(Select("SELECT Table_0.id, ROUND(" + column +
                     ", 4) FROM DvizhenieDeneg AS Table_0 "
                     "INNER JOIN TypeOper AS " +
                     type + " ON " + type +
                     ".id = Table_0.TypeOper_ID WHERE Table_0.id IN (1, 2, 3, 4) ORDER BY 1"),
              Rows({{"1", "10"}, {"2", "-2.005"}, {"3", "9.55"}, {"4", "3"}}));

    // The journal's own column reads the same once its select is written again.
    ASSERT_TRUE(RewriteConvertedSum(*Cash->Scripts, journal, currencies, 2));
    // Rebuild regenerates the select after the rewrite. Without it, Open would run the old column.
    journal.Rebuild();
    journal.Open();
    QStringList converted;
    for (int id : {1, 2, 3, 4}) {
        ASSERT_TRUE(journal.Locate(QStringLiteral("id"), id));
        // QString::number gives the shortest form, so a value of 10.0 reads as "10".
        converted << QString::number(
            journal.FieldByName(QStringLiteral("SummaPeresch"))->AsFloat());
    }
    EXPECT_EQ(converted, QStringList({"10", "-2.005", "9.55", "3"}));
}

} // namespace
