/*
 * Builds the budget reports into in-memory data sets: the analysis (article tree by currency), the
 * period report (article tree by month) and the account balance (accounts by currency). Each build
 * writes its SQL from the script set's pieces, opens it on the given connection and copies the
 * rows into the report, then sets labels, formats and hidden columns. The analysis and the period
 * report pass their amount columns to RollUpTreeTotals for the grand totals. The currency reports
 * share DefineCurrencyReport, MergeCurrencyRows and ConvertAndHideEmpty, which fold one query row
 * per key and currency into one report row per key.
 */
#include "budget/money_reports.h"

#include "browsers/f_TreeRegisterBrowser.h"
#include "budget/cash_scripts.h"
#include "connect/Connect.h"
#include "platform/db/ado_query.h"
#include "platform/db/client_data_set.h"
#include "platform/format/date_format.h"
#include "sql/SQLGenerator.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Id = QStringLiteral("id");
const QString ParentId = QStringLiteral("Parent_ID");
const QString CurrencyPrefix = QStringLiteral("Currency_");
const QString ConvertedField = QStringLiteral("Currency_p");
const QString AmountFormat = QStringLiteral("0.00");

// Stands for the filter fragment while a script's own placeholders are
// filled: a "%s" the user typed into a text filter must stay text.
const QString ConditionMarker = QString(QChar(0xE000)) + QStringLiteral("where") + QChar(0xE000);

// A script text built around ConditionMarker, its placeholders filled, then
// the filter fragment put in.
QString WithCondition(const QString& text, const QStringList& arguments, const QString& where) {
    // Order matters: filling first and replacing the marker last means a "%s" inside the filter is
    // never seen by FillPlaceholders, so a text filter such as LIKE '%s%' stays as typed.
    return FillPlaceholders(text, arguments).replace(ConditionMarker, where);
}

void OpenText(TADOQuery& query, TADOConnection& connection, const QString& sql) {
    query.Close();
    query.SetConnection(&connection);
    // Parameter checking is switched off before the text is set, so the script text is not scanned
    // for parameters.
    query.SetParamCheck(false);
    query.SQL().SetText(sql);
    query.Open();
}

// Amounts that cancel out leave binary dust, not an amount.
bool IsZero(double value) {
    // Below 1e-9 counts as zero: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which is not an amount.
    return std::abs(value) < 1e-9;
}

QString CurrencyField(int currencyId) {
    // Currency 12 gives "Currency_12"; CurrencyColumnId reads the id back.
    return CurrencyPrefix + QString::number(currencyId);
}

// The analysis and the balance: a row per article or account, a column per
// currency and the converted total.
void DefineCurrencyReport(TClientDataSet& report, const std::vector<TFieldDef>& leadingFields,
                          const std::vector<TReportCurrency>& currencies) {
    report.Close();
    // The definitions are rebuilt from scratch on each build, so currencies added or removed since
    // the last build change the columns.
    report.FieldDefs().Clear();
    for (const TFieldDef& def : leadingFields)
        report.FieldDefs().Add(def.Name, def.DataType, def.Size);
    for (const TReportCurrency& currency : currencies)
        report.FieldDefs().Add(CurrencyField(currency.Id), ftFloat);
    report.FieldDefs().Add(ConvertedField, ftFloat);
    report.CreateDataSet();
    // Labels and formats are set after CreateDataSet, because the fields exist only from then on.
    for (const TReportCurrency& currency : currencies) {
        TField* field = report.FieldByName(CurrencyField(currency.Id));
        field->SetDisplayLabel(currency.Name);
        field->SetDisplayFormat(AmountFormat);
    }
    TField* converted = report.FieldByName(ConvertedField);
    converted->SetDisplayLabel(QStringLiteral("Сумма в пересчёте"));
    converted->SetDisplayFormat(AmountFormat);
}

// Copies the per-currency sums of the query's rows into the report's rows,
// one report row per key: a key with amounts in several currencies comes
// once per currency.
void MergeCurrencyRows(TClientDataSet& report, TADOQuery& query, const QString& keyField,
                       const std::function<void(TADOQuery&)>& fillNewRow) {
    // Key to the report's record number, so a later query row with the same key updates that
    // record instead of adding one.
    QHash<qint64, int> rowOfKey;
    for (query.First(); !query.Eof(); query.Next()) {
        const qint64 key = query.FieldByName(keyField)->AsInteger();
        // Article 5 with amounts in currencies 1 and 2: the first row appends a record and sets
        // Currency_1 from Sum_1, and the second moves back to it and sets Currency_2 from Sum_2.
        if (const auto found = rowOfKey.constFind(key); found != rowOfKey.constEnd()) {
            report.SetRecNo(*found);
            report.Edit();
        } else {
            report.Append();
            fillNewRow(query);
        }
        const TField* currency = query.FieldByName(QStringLiteral("idCurrency"));
        // A null currency comes from keys without movements, such as the second UNION half in
        // AnalysisSql; they only get their record.
        if (!currency->IsNull()) {
            const QString id = QString::number(currency->AsInteger());
            TField* target = report.FindField(CurrencyPrefix + id);
            const TField* sum = query.FindField(QStringLiteral("Sum_") + id);
            // Rows of a deleted currency have no column.
            if (target && sum)
                target->SetAsFloat(sum->AsFloat());
        }
        report.Post();
        // Inserting an existing key again writes the same record number.
        rowOfKey.insert(key, report.RecNo());
    }
}

// Currency_p of every row, then the currency columns without any amount
// hidden.
void ConvertAndHideEmpty(TClientDataSet& report, const std::vector<TReportCurrency>& currencies) {
    std::vector<bool> used(currencies.size(), false);
    TField* converted = report.FieldByName(ConvertedField);
    for (report.First(); !report.Eof(); report.Next()) {
        double sum = 0;
        for (std::size_t i = 0; i < currencies.size(); ++i) {
            const double value = report.FieldByName(CurrencyField(currencies[i].Id))->AsFloat();
            // Each currency is weighted by its Curs: 100 in Currency_1 at Curs 1 plus 10 in
            // Currency_2 at Curs 90 gives Currency_p 1000.
            sum += value * currencies[i].Curs;
            // A column counts as used once any row holds a non-zero amount in it.
            used[i] = used[i] || !IsZero(value);
        }
        report.Edit();
        converted->SetAsFloat(sum);
        report.Post();
    }
    report.First();
    // Visibility is set after the full scan, so a currency with an amount in any row keeps its
    // column.
    for (std::size_t i = 0; i < currencies.size(); ++i)
        report.FieldByName(CurrencyField(currencies[i].Id))->SetVisible(used[i]);
}

// The analysis' own select: the live articles with their sums per currency,
// united with the articles without counted movements. Both halves leave out
// transfers within one account alike; otherwise an article holding only such
// a transfer would drop out of the tree, and its sub-articles out of the
// totals.
QString AnalysisSql(const QString& columns, const QString& zeros, const QString& where) {
    // where is appended to both halves, so it must start with AND, as ReportCondition makes it;
    // zeros holds one ", 0" per currency, giving the second half one column for each per-currency
    // sum of the first half, as the UNION needs.
    return ScriptLines({" SELECT Gb.ID, GB.Parent_ID, GB.Name, C.id AS idCurrency"}) + columns +
           CrLf +
           ScriptLines({" FROM", "  (((((GroupBudget AS GB",
                        "  INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
                        "  INNER JOIN [Currency] AS C ON C.ID = DD.Currency_ID)",
                        "  INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
                        "  INNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = "
                        "DD.AccountTo)) AND ((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS "
                        "NULL) OR (DD.AccountTo IS NULL))) )",
                        "  LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
                        " WHERE GB.Del = 0 AND DD.Del = 0 AND C.Del = 0 AND T.Del = 0 "}) +
           where + CrLf +
           ScriptLines({" GROUP BY Gb.ID, GB.Parent_ID, GB.Name, C.id, C.Name", " UNION"}) + CrLf +
           " SELECT ID, Parent_ID, Name, NULL" + zeros + " FROM GroupBudget WHERE Del = 0" + CrLf +
           ScriptLines({"and", "id not in", "(select GB.id FROM", "     (((((GroupBudget as GB",
                        "\tINNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
                        "\tINNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = "
                        "DD.AccountTo)) AND ((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS "
                        "NULL) OR (DD.AccountTo IS NULL))))",
                        "\tINNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
                        " INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
                        " LEFT JOIN [People] AS P ON P.Id = DD.People_ID)", "WHERE",
                        "\tGB.Del = 0  AND", "\tDD.Del = 0 AND", "\tT.Del = 0 "}) +
           where + ")";
}

// The month's first day as the database writes a date.
QString MonthLiteral(const QDate& month, int databaseId) {
    // Midnight of the given day in the literal form of the given database; callers pass a month's
    // first day.
    return FormatDateLiteral(databaseId, QDateTime(month, QTime(0, 0)));
}

} // namespace

QString ReportCondition(const QString& filterConditions, int databaseId) {
    // With no filter the fragment is "AND ((1=1))"; filterConditions follows (1=1) directly, so
    // each of its terms must bring its own connective.
    const QString where = QStringLiteral("AND ((1=1)") + filterConditions + QStringLiteral(")");
    const TConnectInfo& info = ConnectInfo();
    const TSQLGenerator* generator =
        databaseId == -1 ? info.CurrentSQLGenerator() : info.SQLGeneratorOf(databaseId);
    return generator ? generator->CleanSQL(where) : where;
}

QString AccountNodeCondition(const QList<int>& accountIds, const QString& movements) {
    // No accounts gives an empty condition.
    if (accountIds.isEmpty())
        return {};
    QStringList ids;
    for (int id : accountIds)
        ids << QString::number(id);
    const QString list = QStringLiteral(" in (") + ids.join(u',') + QStringLiteral(")");
    // An operation type with PlusMinus 1 matches by AccountTo, -1 by AccountFrom, and 0 by either
    // side through the joined account A; for accounts 3 and 7 each test uses " in (3,7)".
    return "((T.PlusMinus = 1 AND " + movements + ".AccountTo" + list + " ) OR" + CrLf +
           "(T.PlusMinus = -1 AND " + movements + ".AccountFrom" + list + ") OR" + CrLf +
           "(T.PlusMinus = 0 AND (((A.ID = DD.AccountFrom) AND (DD.AccountFrom " + list +
           "))) OR ((A.ID = DD.AccountTo) AND (DD.AccountTo " + list + ") )))";
}

QString AnalysisQuerySql(const TMSSQLScripts& scripts,
                         const std::vector<TReportCurrency>& currencies, const QString& where) {
    QString columns;
    QString zeros;
    for (const TReportCurrency& currency : currencies) {
        // One sum column per currency, from the script's column text with the currency id filled
        // in.
        columns +=
            FillPlaceholders(scripts.AccountCurrencySumColumnSql(), {QString::number(currency.Id)});
        zeros += QStringLiteral(", 0");
    }
    return AnalysisSql(columns, zeros, where);
}

TAnalysisTotals BuildAnalysis(TClientDataSet& report, TADOConnection& connection,
                              const TMSSQLScripts& scripts, const QString& where,
                              int reductionCurrencyId) {
    TAnalysisTotals totals;
    // The currency list with each Curs comes first: it decides the report's columns and the
    // query's sum columns.
    totals.Currencies = ReadReportCurrencies(connection, scripts, reductionCurrencyId);
    DefineCurrencyReport(report,
                         {{Id, ftInteger, 0},
                          {QStringLiteral("Parent_id"), ftInteger, 0},
                          {QStringLiteral("Group"), ftWideString, 100}},
                         totals.Currencies);
    // id and Parent_ID stay in the data so the tree can be built, but they are hidden from view.
    report.FieldByName(Id)->SetVisible(false);
    report.FieldByName(ParentId)->SetVisible(false);
    report.FieldByName(QStringLiteral("Group"))->SetDisplayLabel(QStringLiteral("Группа"));

    TADOQuery query;
    OpenText(query, connection, AnalysisQuerySql(scripts, totals.Currencies, where));
    report.DisableControls();
    MergeCurrencyRows(report, query, QStringLiteral("ID"), [&report](TADOQuery& row) {
        report.FieldByName(Id)->SetValue(row.FieldByName(QStringLiteral("ID"))->Value());
        report.FieldByName(ParentId)->SetValue(row.FieldByName(ParentId)->Value());
        report.FieldByName(QStringLiteral("Group"))
            ->SetAsString(row.FieldByName(QStringLiteral("Name"))->AsString());
    });
    QStringList currencyFields;
    for (const TReportCurrency& currency : totals.Currencies)
        currencyFields << CurrencyField(currency.Id);
    // grand holds one total per field of currencyFields, in the same order, so grand[i] belongs to
    // Currencies[i].
    const std::vector<double> grand = RollUpTreeTotals(report, currencyFields, Id, ParentId);
    for (std::size_t i = 0; i < totals.Currencies.size(); ++i) {
        totals.Currencies[i].Total = grand[i];
        // Converted adds each currency's grand total times its Curs, as Currency_p does for one
        // row.
        totals.Converted += grand[i] * totals.Currencies[i].Curs;
    }
    ConvertAndHideEmpty(report, totals.Currencies);
    report.EnableControls();
    return totals;
}

QString PeriodReportSql(TMSSQLScripts& scripts, TADOConnection& connection, const QString& where,
                        double reductionRate, const QDate& monthBegin, const QDate& monthEnd,
                        std::vector<TPeriodColumn>& months, int databaseId) {
    // Access reads its rates for the movements' alias "DD" before the column texts are written.
    if (auto* access = dynamic_cast<TAccessScripts*>(&scripts))
        access->PrepareRateSwitch(connection, QStringLiteral("DD"));
    // The range runs from the first day of the begin's month to the last day of the end's month,
    // so 15 February to 10 May gives February, March, April and May.
    const QDate first(monthBegin.year(), monthBegin.month(), 1);
    const QDate last(monthEnd.year(), monthEnd.month(), monthEnd.daysInMonth());
    months.clear();
    QString columns;
    QString zeros;
    // A begin after the end's month skips the loop, leaving no columns and an empty months list.
    for (QDate month = first; month <= last; month = month.addMonths(1)) {
        // Names carry the month without a leading zero, as in "3_2024", which PeriodColumnMonth
        // accepts with its one- or two-digit month.
        const QString name = QStringLiteral("%1_%2").arg(month.month()).arg(month.year());
        // Each column is bounded by this month's first day and the next month's, and is filled
        // with the reduction rate, the month and the year; prepending puts the latest month first
        // in the text.
        columns.prepend(
            FillPlaceholders(scripts.PeriodColumnSql(MonthLiteral(month, databaseId),
                                                     MonthLiteral(month.addMonths(1), databaseId)),
                             {RateLiteral(reductionRate), QString::number(month.month()),
                              QString::number(month.year())}));
        zeros += QStringLiteral(", 0");
        // Also inserted at the front, so months keeps the same latest-first order as the columns:
        // March to May gives May, April, March.
        months.insert(months.begin(), {QStringLiteral("Period_") + name, month, 0});
    }
    // The tree script takes the month columns and the matching zeros; the filter goes in last,
    // through the marker.
    return WithCondition(scripts.BudgetTreeSql(ConditionMarker), {columns, zeros}, where);
}

std::vector<TPeriodColumn> BuildPeriodReport(TClientDataSet& report, TADOConnection& connection,
                                             TMSSQLScripts& scripts, const QString& where,
                                             double reductionRate, const QDate& monthBegin,
                                             const QDate& monthEnd, int databaseId) {
    std::vector<TPeriodColumn> months;
    TADOQuery query;
    OpenText(query, connection,
             PeriodReportSql(scripts, connection, where, reductionRate, monthBegin, monthEnd,
                             months, databaseId));

    report.Close();
    report.FieldDefs().Clear();
    // The report's own rows take any key, so the key is a plain integer.
    for (const TField* field : query.Fields())
        report.FieldDefs().Add(field->FieldName(),
                               field->DataType() == ftAutoInc ? ftInteger : field->DataType(),
                               field->Size());
    report.CreateDataSet();
    report.DisableControls();
    // Values are copied by position, which lines up because the report's fields were defined in
    // the query's field order.
    for (query.First(); !query.Eof(); query.Next()) {
        report.Append();
        for (int i = 0; i < query.FieldCount(); ++i)
            report.Fields()[i]->SetValue(query.Fields()[i]->Value());
        report.Post();
    }
    // id, Parent_ID and Group are looked up by name, so the tree script's select must return those
    // names.
    report.FieldByName(Id)->SetVisible(false);
    report.FieldByName(ParentId)->SetVisible(false);
    report.FieldByName(QStringLiteral("Group"))->SetDisplayLabel(QStringLiteral("Группа"));
    QStringList monthFields;
    for (const TPeriodColumn& month : months) {
        TField* field = report.FieldByName(month.FieldName);
        field->SetDisplayLabel(LongMonthName(month.Month.month()) + " " +
                               QString::number(month.Month.year()) + QStringLiteral(" г."));
        field->SetDisplayFormat(AmountFormat);
        monthFields << month.FieldName;
    }
    // Totals come back in the order of months, so each Total lands on its own month.
    const std::vector<double> grand = RollUpTreeTotals(report, monthFields, Id, ParentId);
    for (std::size_t i = 0; i < months.size(); ++i)
        months[i].Total = grand[i];
    report.EnableControls();
    return months;
}

QString AccountBalanceQuerySql(const TMSSQLScripts& scripts,
                               const std::vector<TReportCurrency>& currencies,
                               const QString& where) {
    QString columns;
    // One balance column per currency, from the script's column text for that currency id.
    for (const TReportCurrency& currency : currencies)
        columns += scripts.AccountBalanceColumnSql(currency.Id);
    // The balance script is built around the marker and takes the columns as its only placeholder
    // value.
    return WithCondition(scripts.AccountBalanceSql(ConditionMarker), {columns}, where);
}

std::vector<TReportCurrency> BuildAccountBalance(TClientDataSet& report, TADOConnection& connection,
                                                 const TMSSQLScripts& scripts, const QString& where,
                                                 int reductionCurrencyId) {
    std::vector<TReportCurrency> currencies =
        ReadReportCurrencies(connection, scripts, reductionCurrencyId);
    DefineCurrencyReport(report,
                         {{Id, ftInteger, 0}, {QStringLiteral("AccountName"), ftWideString, 100}},
                         currencies);
    report.FieldByName(Id)->SetVisible(false);
    report.FieldByName(QStringLiteral("AccountName"))->SetDisplayLabel(QStringLiteral("Счет"));

    TADOQuery query;
    OpenText(query, connection, AccountBalanceQuerySql(scripts, currencies, where));
    report.DisableControls();
    MergeCurrencyRows(report, query, QStringLiteral("ID"), [&report](TADOQuery& row) {
        report.FieldByName(Id)->SetValue(row.FieldByName(QStringLiteral("ID"))->Value());
        report.FieldByName(QStringLiteral("AccountName"))
            ->SetAsString(row.FieldByName(QStringLiteral("AccountName"))->AsString());
    });
    // Accounts form a flat list, so the totals are plain column sums over all rows, with no tree
    // roll-up.
    for (TReportCurrency& currency : currencies) {
        TField* field = report.FieldByName(CurrencyField(currency.Id));
        for (report.First(); !report.Eof(); report.Next())
            currency.Total += field->AsFloat();
    }
    ConvertAndHideEmpty(report, currencies);
    report.EnableControls();
    return currencies;
}

std::vector<TReportCurrency> ReadReportCurrencies(TADOConnection& connection,
                                                  const TMSSQLScripts& scripts, int reductionId) {
    TADOQuery query;
    // The reduction currency id fills the rates script, so each Curs is what that script returns
    // for this reduction currency.
    OpenText(query, connection,
             FillPlaceholders(scripts.CurrencyRatesRelativeSql(), {QString::number(reductionId)}));
    std::vector<TReportCurrency> currencies;
    // Currencies keep the query's order, which becomes the order of the report's columns; each
    // Total starts at 0.
    for (query.First(); !query.Eof(); query.Next())
        currencies.push_back({int(query.FieldByName(Id)->AsInteger()),
                              query.FieldByName(QStringLiteral("Name"))->AsString(),
                              query.FieldByName(QStringLiteral("Curs"))->AsFloat(), 0});
    return currencies;
}

double CurrentRateOf(TADOConnection& connection, const TMSSQLScripts& scripts, int currencyId) {
    TADOQuery query;
    OpenText(query, connection, scripts.CurrencyCurrentRatesSql());
    // A currency the rates query does not return counts at 1.
    return query.Locate(QStringLiteral("Id"), currencyId)
               ? query.FieldByName(QStringLiteral("Course"))->AsFloat()
               : 1.0;
}

QDate MovedMonthBegin(const QDate& monthBegin, const QDate& monthEnd, int months) {
    const QDate moved = monthBegin.addMonths(months);
    const QDate endOfLastMonth(monthEnd.year(), monthEnd.month(), monthEnd.daysInMonth());
    // The begin may reach the end's month but not pass it: with the end on 15 May, a begin moved
    // to 1 June gives back 15 May itself, while one moved to 1 May stays 1 May.
    return moved > endOfLastMonth ? monthEnd : moved;
}

QString RateLiteral(double rate) {
    // The shortest digits that read back the same value, in 'f' notation with "." as separator
    // whatever the locale; 92.5 gives "92.5".
    return QString::number(rate, 'f', QLocale::FloatingPointShortest);
}

QColor ReportLevelColor(int level) {
    // Levels below 0 or above 3 are clamped; each level moves a channel a third of the way to 255,
    // so level 0 is (170,170,250), level 1 (198,198,251), level 2 (226,226,253) and level 3 white.
    const int depth = std::clamp(level, 0, 3);
    auto channel = [depth](int start) { return start + depth * (255 - start) / 3; };
    return QColor(channel(170), channel(170), channel(250));
}

QDate PeriodColumnMonth(const QString& fieldName) {
    static const QRegularExpression period(QStringLiteral("^Period_(\\d{1,2})_(\\d+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = period.match(fieldName);
    if (!match.hasMatch())
        return {};
    const int month = match.captured(1).toInt();
    const int year = match.captured(2).toInt();
    // Case does not matter: "Period_3_2024" gives 1 March 2024, while "Period_13_2024" or year 0
    // gives an invalid date.
    return month >= 1 && month <= 12 && year > 0 ? QDate(year, month, 1) : QDate();
}

int CurrencyColumnId(const QString& fieldName) {
    static const QRegularExpression currency(QStringLiteral("^Currency_(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = currency.match(fieldName);
    // Only "Currency_" followed by digits matches, so the converted column "Currency_p" gives 0,
    // as does any other name.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString MonthConditionText(const QString& column, const QDate& month, int databaseId) {
    const QDate first(month.year(), month.month(), 1);
    return QStringLiteral("/*ms") + first.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("*/") + column + " >= " + MonthLiteral(first, databaseId) + " and " +
           column + " < " + MonthLiteral(first.addMonths(1), databaseId);
}

// Closed by as many parentheses as it opens, so the list statement stays SQL.
QString LiveTypeArticlesCondition(const QString& articles) {
    // Keeps only articles that are not deleted and that some non-deleted operation type refers to;
    // articles names the table or alias, so "GB" gives " AND [GB].Id IN (...)".
    return " AND [" + articles +
           "].Id IN (SELECT Id FROM GroupBudget WHERE (del = 0) AND (ID IN (SELECT "
           "GroupBudget_ID FROM TypeOper WHERE (TypeOper.del = 0))))";
}
