// The three read-only money summaries, each built into an in-memory data set
// from the script set's SQL, in one reduction currency:
//   - the analysis: the article tree with one column per currency and the
//     converted total;
//   - the period report: the article tree with one converted column per month;
//   - the account balance: one row per account with one column per currency
//     and the converted total.
// `where` is the journal filter's fragment made by ReportCondition; the
// filter names the movements DD, articles GB, currencies C, operation types
// T (toper in the balance), people P and accounts A (accnt in the balance),
// as the reports' SQL does.
//
//   TClientDataSet report;
//   const QString where = ReportCondition(filter->GetWhere(true));
//   TAnalysisTotals totals = BuildAnalysis(report, connection, *Cash->Scripts, where, 12);
#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <vector>

class TADOConnection;
class TClientDataSet;
class TMSSQLScripts;

// The reports' filter fragment: "AND ((1=1)" + the filter's conditions + ")",
// with the comments removed when the database has a generator of its own
// (-1: the current database).
QString ReportCondition(const QString& filterConditions, int databaseId = -1);

// The condition of the reports' account filter node for the marked accounts,
// the movements being named `movements`: income entering, expense leaving or
// a transfer touching one of them. It is one parenthesised term, so the
// filter's other conditions bind to all of it; empty with no account marked.
QString AccountNodeCondition(const QList<int>& accountIds, const QString& movements = "DD");

// A live currency of the reports: its rate now relative to the reduction
// currency's, and its grand total in the report.
struct TReportCurrency {
    int Id = 0;
    QString Name;
    double Curs = 1;
    double Total = 0;
};

// Every live currency with its rate relative to the reduction currency.
std::vector<TReportCurrency> ReadReportCurrencies(TADOConnection& connection,
                                                  const TMSSQLScripts& scripts, int reductionId);

struct TAnalysisTotals {
    std::vector<TReportCurrency> Currencies;
    // Σ Total × Curs: the footer of the converted column.
    double Converted = 0;
};

// Analysis fields: id, Parent_id (hidden), Group, Currency_<id> per currency,
// Currency_p. Currency columns without any amount are made invisible.
TAnalysisTotals BuildAnalysis(TClientDataSet& report, TADOConnection& connection,
                              const TMSSQLScripts& scripts, const QString& where,
                              int reductionCurrencyId);

// The statement each report runs, for the given currencies.
QString AnalysisQuerySql(const TMSSQLScripts& scripts,
                         const std::vector<TReportCurrency>& currencies, const QString& where);
QString AccountBalanceQuerySql(const TMSSQLScripts& scripts,
                               const std::vector<TReportCurrency>& currencies,
                               const QString& where);

struct TPeriodColumn {
    QString FieldName; // Period_<month>_<year>
    QDate Month;       // its first day
    double Total = 0;
};

// Period report fields: ID, Parent_ID (hidden), Group and one converted
// column per month from monthBegin's month through monthEnd's, later months
// first; none when the end comes before the beginning. reductionRate is the
// reduction currency's rate now. Returns the month columns in field order.
std::vector<TPeriodColumn> BuildPeriodReport(TClientDataSet& report, TADOConnection& connection,
                                             TMSSQLScripts& scripts, const QString& where,
                                             double reductionRate, const QDate& monthBegin,
                                             const QDate& monthEnd, int databaseId = -1);

// The period report's statement; `months` receives its month columns. The
// Access set reads the rates now for its rate switch first.
QString PeriodReportSql(TMSSQLScripts& scripts, TADOConnection& connection, const QString& where,
                        double reductionRate, const QDate& monthBegin, const QDate& monthEnd,
                        std::vector<TPeriodColumn>& months, int databaseId = -1);

// Balance fields: id (hidden), AccountName, Currency_<id> per currency,
// Currency_p. Currency columns without any amount are made invisible.
std::vector<TReportCurrency> BuildAccountBalance(TClientDataSet& report, TADOConnection& connection,
                                                 const TMSSQLScripts& scripts, const QString& where,
                                                 int reductionCurrencyId);

// The reduction currency's rate now, as the currency lists give it; 1 when
// the currency is not live.
double CurrentRateOf(TADOConnection& connection, const TMSSQLScripts& scripts, int currencyId);

// The period report's first month moved by `months`: never past the end of
// the last month, where it stops at monthEnd.
QDate MovedMonthBegin(const QDate& monthBegin, const QDate& monthEnd, int months);

// A rate written into SQL: fixed-point with "." and every digit the stored
// value needs, so that no rate, however small, is written as 0.
QString RateLiteral(double rate);

// The background of a row at a depth of the article tree: from RGB 170, 170,
// 250 at the top towards white, reached at depth 3.
QColor ReportLevelColor(int level);

// What a report's cell drills down to in the money journal: the month of a
// column "Period_<month>_<year>" (invalid for any other name) and the
// currency of a column "Currency_<id>" (0 for any other name).
QDate PeriodColumnMonth(const QString& fieldName);
int CurrencyColumnId(const QString& fieldName);

// The stored condition of a date filter set to one month, as the date
// editor reads it back: its marker, then `column` within the month.
QString MonthConditionText(const QString& column, const QDate& month, int databaseId = -1);

// Narrows the article filter's list to the articles of live operation types;
// `articles` is the journal's alias of GroupBudget.
QString LiveTypeArticlesCondition(const QString& articles);
