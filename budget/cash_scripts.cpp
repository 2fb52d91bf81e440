/*
 * Builds the SQL texts the budget windows run, in two dialects. TMSSQLScripts writes server SQL
 * that looks up rates with ISNULL, CASE and TOP 1 subqueries, and TAccessScripts overrides most
 * texts with IIF and nested-parenthesis joins. Most methods return fixed text built by
 * ScriptLines, leaving %d, %s, %f and %N:d placeholders for FillPlaceholders or the caller. For
 * Access, PrepareRateSwitch first reads every live currency's current rate into rates_ and
 * RateSwitch, and SwitchOver writes those rates into the SWITCH expressions used by
 * ConvertedSumExpression and PeriodColumnSql. ArticleTree gives both dialects the same
 * article-tree shape.
 */
#include "budget/cash_scripts.h"

#include "connect/Connect.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/db/ado_query.h"
#include "platform/format/number_format.h"

#include <QRegularExpression>
#include <QStringList>

#include <initializer_list>

namespace {

// Line separator of every script: ScriptLines joins with it, and the builders insert it between
// concatenated pieces.
const QString CrLf = QStringLiteral("\r\n");

// The article tree: the articles with matching movements, grouped, united
// with every other live article. The six join lines of the inner select
// differ between the dialects.
QString ArticleTree(const QString& head, const QString& joinLines, const QString& condition) {
    // The condition is appended twice, once after the outer select's WHERE predicates and once
    // after the NOT IN subquery's, so it must be empty or start with a conjunction such as AND.
    // The UNION's %s is the second placeholder, for the zero columns of articles without
    // movements. NOT IN keeps those articles from being listed twice.
    return head + condition + CrLf + "GROUP BY Gb.ID, GB.Parent_ID, GB.Name" + CrLf + "UNION" +
           CrLf + "SELECT ID, Parent_ID, Name%s FROM GroupBudget WHERE Del = 0" + CrLf + "and" +
           CrLf + "id not in" + CrLf + "(select GB.id FROM" + CrLf + joinLines + CrLf + "WHERE" +
           CrLf + "\tGB.Del = 0  AND" + CrLf + "\tDD.Del = 0 AND" + CrLf + "\tT.Del = 0 " + CrLf +
           condition + ")";
}

// The alias a journal's select gives one of its tables, without brackets;
// the table's own name when the journal lacks it, so the SQL names it.
QString AliasOf(const TRegisterQuery& registerQuery, const QString& table) {
    // When no table is found, or its alias is empty, the table name itself is used. For example, a
    // journal that aliases DvizhenieDeneg as DD yields DD.
    const TMetaTable* found = registerQuery.Register().FindTable(table);
    return found && !found->Alias.isEmpty() ? found->Alias : table;
}

QString SqlNumber(double value) {
    // Formats with the point-decimal settings, for writing rates into SQL text.
    return FloatToStr(value, PointDecimalFormatSettings());
}

} // namespace

// Lines are decoded as UTF-8, so the Cyrillic literals in the scripts keep their text. The result
// has no trailing CRLF, which is why callers add one before appending more SQL.
QString ScriptLines(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list.join(CrLf);
}

QString FillPlaceholders(const QString& text, const QStringList& arguments) {
    // Matches %d, %s and %f, optionally with an index such as 0: before the letter. The expression
    // is static, so it is built only once.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+:)?[dsf]"));
    QString filled;
    qsizetype copied = 0;
    int next = 0;
    for (auto found = placeholder.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        // Copies the literal text between the previous placeholder's end and this one's start.
        filled += text.mid(copied, match.capturedStart() - copied);
        // An unindexed placeholder takes the next argument in turn; an indexed one takes argument
        // N and does not advance the counter. For example, ", SUM(...) AS Sum_%0:d" with ["3"]
        // puts 3 in both places, while the two plain %d of CurrencySumColumnSql need the id passed
        // twice.
        const int index =
            match.captured(1).isEmpty() ? next++ : match.captured(1).chopped(1).toInt();
        // QStringList::value returns an empty string for an out-of-range index, so a placeholder
        // without an argument is left blank.
        filled += arguments.value(index);
        copied = match.capturedEnd();
    }
    // Appends the tail after the last placeholder; text without placeholders comes back unchanged.
    return filled + text.mid(copied);
}

TMSSQLScripts::~TMSSQLScripts() = default;

QString TMSSQLScripts::CurrencyCrossRatesSql() const {
    // Divides each currency's latest rate dated no later than now by the latest rate of currency
    // %d. A currency without rates counts as 1 on either side, so rates of 90 and 1 give Curs 90.
    return ScriptLines({"SELECT  id, Name,  ", "  ISNULL((SELECT TOP 1 Course FROM Course C1 ",
                        "          WHERE C1.Del = 0 and C1.Currency_ID = C.Id AND",
                        "                Date <= GetDate() ORDER BY Date Desc), 1)",
                        "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                        "          WHERE C2.Del = 0 and C2.Currency_ID = %d AND",
                        "                Date <= GetDate() ORDER BY Date Desc), 1) AS Curs",
                        "FROM [Currency] AS C ", "WHERE Del = 0 "});
}

QString TMSSQLScripts::CurrencySumColumnSql() const {
    // Both %d are filled in turn, so the caller passes the currency id twice. T.PlusMinus gives
    // each amount its operation's sign.
    return QStringLiteral(
        ", SUM(CASE WHEN C.Id = %d THEN T.PlusMinus*DD.Summa ELSE 0 END) AS Sum_%d");
}

QString TMSSQLScripts::ConvertedSumExpression(const TRegisterQuery&, const TDataSet&) const {
    // The parameters are unused here because the server looks rates up per row. A PlusMinus of 0,
    // or a missing operation type, counts as 1, so the amount is converted rather than zeroed.
    return ConversionFactorExpression() + CrLf +
           ScriptLines(
               {"* ISNULL((SELECT CASE PlusMinus WHEN 0 THEN 1 ELSE PlusMinus END FROM TypeOper",
                "WHERE TypeOper.Id = DvizhenieDeneg.TypeOper_ID), 1)"});
}

QString TMSSQLScripts::ConversionFactorExpression() const {
    // Correlates on DvizhenieDeneg.Currency_ID by table name, so the outer query must expose the
    // movements under that name and not under an alias. For example, a row currency at rate 2 and
    // a target at rate 4 give a factor of 0.5.
    return ScriptLines({"ISNULL((SELECT TOP 1 Course FROM Course C1",
                        "WHERE C1.Del = 0 and C1.Currency_ID = DvizhenieDeneg.Currency_ID AND",
                        "Date <= GetDate() ORDER BY Date Desc), 1)",
                        "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                        "WHERE C2.Del = 0 and C2.Currency_ID = %d AND ",
                        "Date <= GetDate() ORDER BY Date Desc), 1)"});
}

QString TMSSQLScripts::AccountRemaindersSql() const {
    // The first branch joins each movement to both its source and its destination account. A
    // transfer of 100 from account 1 to account 2 gives account 1 R 100 and PR -100, and gives
    // account 2 P 100 and PR 100; a movement with the same source and destination counts 0. The
    // second branch covers movements with neither account and signs them by T.PlusMinus instead.
    return ScriptLines(
               {"(SELECT accnt.id as [AccountID], accnt.Name as [AccountName], C.id, C.Name, ",
                "SUM(CASE WHEN (DD.AccountFrom = DD.AccountTo) then 0 WHEN (DD.AccountTo = "
                "accnt.id) THEN Summa WHEN (DD.AccountFrom = accnt.id) THEN 0 ELSE 0 END) AS P,",
                "SUM(CASE WHEN (DD.AccountFrom = DD.AccountTo) then 0 WHEN (DD.AccountFrom = "
                "accnt.id) THEN Summa WHEN (DD.AccountTo = accnt.id) THEN 0 ELSE 0 END) AS R,",
                "SUM(Summa * (CASE WHEN (DD.AccountFrom = DD.AccountTo) then 0 WHEN "
                "(DD.AccountFrom = accnt.id) THEN -1 WHEN (DD.AccountTo = accnt.id) THEN 1 ELSE "
                "0 END)) AS PR",
                "FROM DvizhenieDeneg AS DD",
                "INNER JOIN Account as accnt on (accnt.del = 0) and ((DD.AccountFrom = "
                "accnt.id) or (DD.AccountTo = accnt.id))",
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
           CrLf;
}

QString TMSSQLScripts::CurrencyRatesRelativeSql() const {
    // Computes the same quotient as CurrencyCrossRatesSql, with one %d for the base currency.
    return ScriptLines({"SELECT", "id, Name,", "ISNULL((SELECT TOP 1 Course FROM Course C1",
                        "        WHERE C1.Del = 0 and C1.Currency_ID = C.Id AND",
                        "        Date <= GetDate() ORDER BY Date Desc), 1)",
                        "/ ISNULL((SELECT TOP 1 Course FROM Course C2",
                        "          WHERE C2.Del = 0 and C2.Currency_ID = %d AND",
                        "          Date <= GetDate() ORDER BY Date Desc), 1) AS Curs",
                        "FROM [Currency] AS C", "WHERE Del = 0"});
}

QString TMSSQLScripts::AccountCurrencySumColumnSql() const {
    // %0:d repeats the first argument, so one currency id fills both places. Relative to the row's
    // account A, leaving counts -1 and arriving +1; when A is neither side, the operation's
    // PlusMinus applies.
    return QStringLiteral(
        ", SUM(CASE WHEN C.Id = %0:d THEN (CASE WHEN A.ID = DD.AccountFrom  THEN -1 WHEN A.ID = "
        "DD.AccountTo THEN 1 ELSE T.PlusMinus END)*DD.Summa ELSE 0 END) AS Sum_%0:d");
}

QString TMSSQLScripts::CurrencyCurrentRatesSql() const {
    // Gives the latest rate dated no later than now for each live currency, or 1 when it has none.
    return ScriptLines(
        {"SELECT", "Id,", "Name,",
         "ISNULL((SELECT TOP 1 Course FROM Course WHERE Course.Del = 0 and "
         "Course.Currency_ID = [Currency].ID AND Date <= GetDate() ORDER BY Date DESC), "
         "1) AS Course",
         "FROM [Currency]", "WHERE Del = 0"});
}

QString TMSSQLScripts::BudgetTreeSql(const QString& condition) const {
    // The derived table Curs holds each currency's rate at its latest date no later than now and
    // feeds PeriodColumnSql's ISNULL(Curs.Course, 1). The account join drops movements whose
    // source and destination are the same account.
    const QString head = ScriptLines(
        {"SELECT Gb.ID, GB.Parent_ID, GB.Name AS [Group]%s", "FROM", "((((GroupBudget AS GB",
         "INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
         "INNER JOIN Account AS A ON ((A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo)) AND "
         "((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS NULL) OR (DD.AccountTo IS NULL)) ",
         "INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         "INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
         "LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
         "LEFT JOIN (SELECT Cur.Currency_Id, Course", "FROM Course AS Cur",
         "WHERE Cur.Date = (SELECT MAX(Date) FROM Course AS CUR1",
         "WHERE CUR1.Del = 0 and CUR1.Currency_Id = Cur.Currency_Id AND Cur1.Date <= "
         "GetDate())) AS Curs ON Curs.Currency_Id = DD.Currency_Id",
         "WHERE GB.Del = 0  AND DD.Del = 0 AND T.Del = 0 AND C.Del = 0"});
    // These are the join lines of the NOT IN subquery, which needs only article ids, so the rate
    // table is left out.
    const QString joins = ScriptLines(
        {"\t\t(((((GroupBudget AS GB",
         "\t\t   INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
         "\t\t   INNER JOIN Account AS A ON (A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo))",
         "\t\t   INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         "      INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
         "      LEFT JOIN [People] AS P ON P.Id = DD.People_ID)"});
    return ArticleTree(head, joins, condition);
}

QString TMSSQLScripts::PeriodColumnSql(const QString& dateFrom, const QString& dateTo) const {
    // dateFrom and dateTo are spliced in as literals, and a row counts when dateFrom <= Date <
    // dateTo. For example, 100 in a currency at rate 2 with %f = 4 adds 50, signed -1 when A is
    // the source, +1 when A is the destination, and otherwise by T.PlusMinus.
    return ", SUM(CASE WHEN DD.Date >= " + dateFrom + " AND DD.Date < " + dateTo + CrLf +
           "THEN DD.SUMMA * ISNULL(Curs.Course, 1) / %f * (CASE WHEN A.ID = DD.AccountFrom  THEN "
           "-1 WHEN A.ID = DD.AccountTo THEN 1 ELSE T.PlusMinus END) ELSE 0 END) AS Period_%d_%d";
}

QString TMSSQLScripts::CurrencyListSql() const {
    return QStringLiteral("SELECT id, Name FROM [Currency] WHERE Del = 0");
}

QString TMSSQLScripts::AccountBalanceSql(const QString& condition) const {
    // The condition follows "where (accnt.del = 0)" directly, so it must be empty or start with
    // AND. Because the operation-type join checks del in its ON clause, a movement with a deleted
    // type is kept with NULL toper columns.
    return ScriptLines({"select", "accnt.id as [ID], accnt.Name as [AccountName],",
                        "DD.Currency_ID as idCurrency%s", "from Account as accnt",
                        "inner join DvizhenieDeneg as DD on (DD.del = 0) and ((DD.AccountFrom = "
                        "accnt.id) or (DD.AccountTo = accnt.id))",
                        "left outer join [Currency] AS C ON (C.ID = DD.Currency_ID)",
                        "left outer join TypeOper as toper on (toper.del = 0) and (toper.id = "
                        "DD.TypeOper_ID)",
                        "where (accnt.del = 0)"}) +
           condition + CrLf + "group by accnt.id, accnt.Name, DD.Currency_ID" + CrLf +
           "order by accnt.id";
}

QString TMSSQLScripts::AccountBalanceColumnSql(int currencyId) const {
    const QString id = QString::number(currencyId);
    // When the operation's PlusMinus is 0, the sign follows the account side: -1 leaving, +1
    // arriving, and 0 for a same-account movement. Otherwise PlusMinus applies. The id is written
    // in directly, so this text has no placeholders.
    return ", SUM(CASE WHEN C.Id = " + id + " THEN DD.Summa " +
           "*(case toper.PlusMinus when 0 then (case when (DD.AccountFrom = DD.AccountTo) then 0 " +
           "when (DD.AccountFrom = accnt.id) then -1 when (DD.AccountTo = accnt.id) then 1 end) "
           "else toper.PlusMinus end) " +
           "ELSE 0 END) AS Sum_" + id;
}

QString TMSSQLScripts::CourseOrOneSql() const {
    // The leading space separates this item from whatever text precedes it.
    return QStringLiteral(" CASE WHEN (course is null) THEN 1 ELSE course END as course1");
}

void TAccessScripts::PrepareRateSwitch(const TRegisterQuery& registerQuery) {
    TConnectInfo& info = ConnectInfo();
    // Prefers the journal's own connection and otherwise takes the current database's connection
    // from the shared connect info.
    TADOConnection* connection = registerQuery.Connection()
                                     ? registerQuery.Connection()
                                     : info.ConnectionOf(info.CurrentDatabaseId);
    // Looks up the alias so that RateSwitch names DvizhenieDeneg the way this journal's select
    // does.
    PrepareRateSwitch(*connection, AliasOf(registerQuery, QStringLiteral("DvizhenieDeneg")));
}

void TAccessScripts::PrepareRateSwitch(TADOConnection& connection, const QString& alias) {
    TADOQuery rates;
    rates.SetConnection(&connection);
    // CC is computed in a subquery, and IIF maps a missing rate to 1, as ISNULL does in the server
    // texts.
    rates.SQL().SetText(ScriptLines(
        {" SELECT          ", "   Id,           ",
         "   (SELECT TOP 1 Course FROM Course WHERE Course.Del = 0 and "
         "Course.Currency_ID = [Currency].ID AND Date <= NOW ORDER BY Date "
         "DESC ) AS CC, ",
         "   IIF(CC IS NULL, 1, CC) AS Course ", " FROM [Currency] ", " WHERE Del = 0 "}));
    rates.Open();
    // Clears the list before refilling, so a repeated call replaces the previous rates instead of
    // appending duplicates.
    rates_.clear();
    // Pairs are kept in cursor order, and SwitchOver emits them in that order.
    for (rates.First(); !rates.Eof(); rates.Next())
        rates_.emplace_back(rates.FieldByName(QStringLiteral("Id"))->AsInteger(),
                            SqlNumber(rates.FieldByName(QStringLiteral("Course"))->AsFloat()));
    // RateSwitch is fixed to this alias, while PeriodColumnSql reads rates_ directly; both reflect
    // the rates read by this call.
    RateSwitch = SwitchOver(alias);
}

// Without a live currency a SWITCH would have no pairs, which is no SQL;
// every amount then counts at rate 1, as a currency without rates does.
QString TAccessScripts::SwitchOver(const QString& alias) const {
    if (rates_.empty())
        return QStringLiteral("1 ");
    QString text = QStringLiteral("SWITCH(");
    // For example, rates (1, "1") and (2, "75.5") over alias DD give "SWITCH(DD.Currency_ID = 1,
    // 1,DD.Currency_ID = 2, 75.5," before the chop.
    for (const auto& [id, rate] : rates_)
        text += QStringLiteral("%1.Currency_ID = %2, %3,").arg(alias).arg(id).arg(rate);
    // Drops the comma after the last pair.
    text.chop(1);
    return text + QStringLiteral(") ");
}

QString TAccessScripts::CurrencySumColumnSql() const {
    // Both %d are filled in turn, so the id is passed twice, as in the server text.
    return QStringLiteral(", SUM(IIF(C.Id = %d, T.PlusMinus*DD.Summa, 0)) AS Sum_%d");
}

// Without a live currency the list is empty: the amounts stay unconverted
// rather than divided by zero.
QString TAccessScripts::ConvertedSumExpression(const TRegisterQuery& registerQuery,
                                               const TDataSet& currencyList) const {
    // Uses the journal's own alias of TypeOper, bracketed below, so the sign refers to the table
    // the outer select names.
    const QString typeOper = AliasOf(registerQuery, QStringLiteral("TypeOper"));
    // The reduction rate comes from currencyList's current row, so the caller must position that
    // row first.
    const QString reductionRate =
        currencyList.Active() && !currencyList.IsEmpty()
            ? SqlNumber(currencyList.FieldByName(QStringLiteral("Course"))->AsFloat())
            : QStringLiteral("1");
    // Takes the row currency's rate from RateSwitch, divides it by the reduction rate and
    // multiplies by the sign, counting PlusMinus 0 as 1. For example, rate 75.5 over reduction
    // rate 1 with PlusMinus -1 gives -75.5 per unit.
    return RateSwitch + "/" + reductionRate + " * " + "IIF([" + typeOper + "].PlusMinus=0, 1, [" +
           typeOper + "].PlusMinus)";
}

QString TAccessScripts::AccountRemaindersSql() const {
    // Nests each joined table in its own parentheses; the sums follow the same rules as the server
    // text.
    return ScriptLines(
        {"SELECT accnt.id as [AccountID], accnt.Name as [AccountName], C.id, C.Name,",
         "SUM(IIF(DD.AccountFrom = DD.AccountTo, 0, IIF(DD.AccountTo = accnt.id, Summa, "
         "IIF(DD.AccountFrom = accnt.id, 0,0))) ) AS P,",
         "SUM(IIF(DD.AccountFrom = DD.AccountTo, 0, IIF(DD.AccountFrom = accnt.id, Summa, "
         "IIF(DD.AccountTo = accnt.id, 0, 0)))  ) AS R,",
         "SUM(Summa * (IIF(DD.AccountFrom = DD.AccountTo, 0,IIF(DD.AccountFrom = "
         "accnt.id, -1, IIF(DD.AccountTo = accnt.id, 1, 0)))) ) AS PR",
         "FROM (((DvizhenieDeneg AS DD",
         "INNER JOIN Account as accnt on ((accnt.del = 0) and ((DD.AccountFrom = "
         "accnt.id) or (DD.AccountTo = accnt.id))) )",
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

QString TAccessScripts::CurrencyRatesRelativeSql() const {
    // C1 and C2 are computed as columns and defaulted to 1 before dividing, so a currency without
    // rates acts as rate 1.
    return ScriptLines(
        {"SELECT", "id, Name,",
         "(SELECT TOP 1 Course FROM Course C1 WHERE C1.Del = 0 and C1.Currency_ID = C.ID "
         "AND Date <= NOW ORDER BY Date Desc) AS C1,",
         "(SELECT TOP 1 Course FROM Course C2 WHERE C2.Del = 0 and C2.Currency_ID = %d "
         "AND Date <= NOW ORDER BY Date Desc) AS C2,",
         "IIF(C1 IS NULL, 1, C1) / IIF(C2 IS NULL, 1, C2) AS Curs", "FROM [Currency] AS C",
         "WHERE Del = 0"});
}

QString TAccessScripts::AccountCurrencySumColumnSql() const {
    // One argument fills both %0:d, and the signs follow the server rule.
    return QStringLiteral(", SUM(IIF(C.Id = %0:d, IIF(A.ID = DD.AccountFrom, -1,IIF(A.ID = "
                          "DD.AccountTo, 1 ,T.PlusMinus))*DD.Summa, 0)) AS Sum_%0:d");
}

QString TAccessScripts::CurrencyCurrentRatesSql() const {
    // Gives the latest rate dated no later than now per live currency, with 1 when it has none.
    return ScriptLines(
        {"SELECT", "Id,", "Name,",
         "(SELECT TOP 1 Course FROM Course WHERE Course.Del = 0 and Course.Currency_ID = "
         "[Currency].ID AND Date <= NOW ORDER BY Date DESC ) AS CC,",
         "IIF(CC IS NULL, 1, CC) AS Course", "FROM [Currency]", "WHERE Del = 0"});
}

QString TAccessScripts::BudgetTreeSql(const QString& condition) const {
    // Sharing this account line keeps the head and the subquery joins excluding the same
    // movements; its final parenthesis closes one level of the join nesting.
    const char* account = "INNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = "
                          "DD.AccountTo)) AND ((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom "
                          "IS NULL) OR (DD.AccountTo IS NULL))))";
    const QString head = ScriptLines(
        {"SELECT Gb.ID, GB.Parent_ID, GB.Name AS [Group]%s", "FROM", "(((((GroupBudget AS GB",
         "INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)", account,
         "INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         "INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
         "LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
         "WHERE GB.Del = 0  AND DD.Del = 0 AND T.Del = 0 AND C.Del = 0"});
    // The account line is indented and spliced between two ScriptLines pieces with explicit CRLFs,
    // since ScriptLines adds none at its ends.
    const QString joins =
        ScriptLines({"\t (((((GroupBudget AS GB",
                     "\t\t   INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)"}) +
        CrLf + "\t\t   " + QString::fromUtf8(account) + CrLf +
        ScriptLines({"\t\t   INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
                     "      INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
                     "      LEFT JOIN [People] AS P ON P.Id = DD.People_ID)"});
    return ArticleTree(head, joins, condition);
}

// The article tree names the movements DD, whatever alias the window's
// journal gives them, so the switch is written over DD here.
QString TAccessScripts::PeriodColumnSql(const QString& dateFrom, const QString& dateTo) const {
    // Takes its rates from rates_ through SwitchOver, so PrepareRateSwitch must run first; with no
    // currencies read, the factor is 1.
    return ", SUM(IIF(DD.Date >= " + dateFrom + " AND DD.Date < " + dateTo + ", " + CrLf +
           "DD.SUMMA * " + SwitchOver(QStringLiteral("DD")) +
           " / %f * IIF(A.ID = DD.AccountFrom, -1, IIF(A.ID = DD.AccountTo, 1, T.PlusMinus)) )) AS "
           "Period_%d_%d";
}

QString TAccessScripts::CurrencyListSql() const {
    // Unlike the server's pick list, this one also returns each currency's current rate as Course.
    return ScriptLines(
        {"SELECT", "Id,", "Name,",
         "(SELECT TOP 1 Course FROM Course WHERE Course.DEL = 0 AND Course.Currency_ID = "
         "[Currency].ID AND Date <= NOW ORDER BY Date DESC ) AS CC,",
         "IIF(CC IS NULL, 1, CC) AS Course", "FROM [Currency]", "WHERE Del = 0"});
}

QString TAccessScripts::AccountBalanceSql(const QString& condition) const {
    // Unlike the server text, the deleted flags of movements and operation types are tested in
    // WHERE, so rows without a live operation type drop out despite the left join.
    return ScriptLines({"select", "accnt.id as [ID], accnt.Name as [AccountName],",
                        "DD.Currency_ID as idCurrency%s", "from (((Account as accnt",
                        "inner join DvizhenieDeneg as DD on ((DD.AccountFrom = accnt.id) or "
                        "(DD.AccountTo = accnt.id)) )",
                        "left outer join [Currency] AS C ON (C.ID = DD.Currency_ID) )",
                        "left outer join TypeOper as toper on (toper.id = DD.TypeOper_ID) )",
                        "where (accnt.del = 0) and (DD.del = 0) and (toper.del = 0)"}) +
           condition + CrLf + "group by accnt.id, accnt.Name, DD.Currency_ID" + CrLf +
           "order by accnt.id";
}

QString TAccessScripts::AccountBalanceColumnSql(int currencyId) const {
    const QString id = QString::number(currencyId);
    // Applies the same sign rule as the server's column, written as nested IIF.
    return ", SUM(IIF(C.Id = " + id + ", DD.Summa " +
           "* IIF(toper.PlusMinus = 0, IIF(DD.AccountFrom = DD.AccountTo, 0, " +
           "IIF(DD.AccountFrom = accnt.id,  -1, IIF(DD.AccountTo = accnt.id, 1 , 0) )), "
           "toper.PlusMinus) " +
           ", 0) ) AS Sum_" + id;
}

QString TAccessScripts::CourseOrOneSql() const {
    // Reads a NULL course as 1, like the server's CASE.
    return QStringLiteral(" IIF (course is null,1, course) as course1");
}
