// The SQL fragments the money journal writes itself: the converted sum of a
// row in the reduction currency, and the condition of the account filter,
// which matches a row by either of its two accounts.
#pragma once

#include <QList>
#include <QString>

class TDataSet;
class TMSSQLScripts;
class TRegisterQuery;

// " SUMMA * " and the factor that turns a row's amount into the reduction
// currency with the operation's sign. currencyList's current row is the
// reduction currency with its rate now (column Course). The Access set
// reads the rates now first, so the text holds the rates of this moment;
// numbers are written with "." whatever the locale.
QString ConvertedSumColumnSql(TMSSQLScripts& scripts, const TRegisterQuery& journal,
                              const TDataSet& currencyList, int currencyId);

// Makes the journal's calculated column SummaPeresch that converted sum;
// false when the register has no such calculated column. The journal's
// select must be written again (TRegisterQuery::Rebuild) to use it.
bool RewriteConvertedSum(TMSSQLScripts& scripts, const TRegisterQuery& journal,
                         const TDataSet& currencyList, int currencyId);

// What the account filter asks of the rows.
struct TAccountFilter {
    QList<int> Accounts; // the marked accounts
    bool Invert = false; // "Инверсия"
    bool Empty = false;  // "Пустые": rows without an account
};

// The condition over the journal's main table (alias, e.g. Table_0); empty
// when the filter asks nothing. The whole text is one term in parentheses,
// so it can be joined to other conditions with " and ".
QString AccountFilterCondition(const QString& alias, const TAccountFilter& filter);
