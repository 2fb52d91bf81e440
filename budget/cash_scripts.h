// The budget layer's hand-written SQL, one set per dialect: every budget
// window asks the data module's script set for these texts instead of
// carrying its own, so the same windows run on an Access file and on a
// server. The texts keep Format placeholders (%d, %0:d, %s, %f) that the
// calling window fills in.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

class TADOConnection;
class TDataSet;
class TRegisterQuery;

// The lines joined with CRLF, as the scripts are written.
QString ScriptLines(std::initializer_list<const char*> lines);

// Fills the placeholders %d, %s and %f with the arguments in turn and %N:d
// with the N-th one; a placeholder without an argument is left empty.
QString FillPlaceholders(const QString& text, const QStringList& arguments);

// The server texts; the Access set derives from it.
class TMSSQLScripts {
public:
    virtual ~TMSSQLScripts();

    // Every live currency's rate now divided by that of currency %d, as Curs.
    virtual QString CurrencyCrossRatesSql() const;
    // ", SUM(...) AS Sum_%d": the signed amounts of currency %d.
    virtual QString CurrencySumColumnSql() const;
    // The factor turning a journal row's SUMMA into the reduction currency
    // with the operation's sign; currencyList's current row is the reduction
    // currency with its rate now in the column Course.
    virtual QString ConvertedSumExpression(const TRegisterQuery& registerQuery,
                                           const TDataSet& currencyList) const;
    // The same factor without the sign.
    virtual QString ConversionFactorExpression() const;
    // Per account and currency: received P, spent R and remainder PR, plus a
    // "Без счета" line per currency for rows without accounts.
    virtual QString AccountRemaindersSql() const;
    // Every live currency with Curs = its rate now / the rate now of %d.
    virtual QString CurrencyRatesRelativeSql() const;
    // ", SUM(...) AS Sum_%0:d": currency %0:d signed relative to account A.
    virtual QString AccountCurrencySumColumnSql() const;
    // Every live currency with its rate now as Course.
    virtual QString CurrencyCurrentRatesSql() const;
    // The article tree with per-article sums; keeps two %s for the caller's
    // select-list items (sums, then as many zeros).
    virtual QString BudgetTreeSql(const QString& condition) const;
    // A month column of the article tree: the amounts dated in
    // [dateFrom, dateTo) (SQL date literals) in the target currency; keeps
    // %f (the target's rate now) and %d_%d (the column's name parts).
    virtual QString PeriodColumnSql(const QString& dateFrom, const QString& dateTo) const;
    // The currency pick list of the money journals.
    virtual QString CurrencyListSql() const;
    // One row per account and currency; keeps one %s for the sum columns.
    virtual QString AccountBalanceSql(const QString& condition) const;
    // ", SUM(...) AS Sum_<id>": one currency's amounts relative to the account.
    virtual QString AccountBalanceColumnSql(int currencyId) const;
    // A select-list item reading a NULL course as 1, named course1.
    virtual QString CourseOrOneSql() const;
};

// The Access texts. The rate now of a row's currency is written into the
// SQL as a SWITCH over the currencies, built by PrepareRateSwitch, which
// callers run right before ConvertedSumExpression and PeriodColumnSql.
class TAccessScripts : public TMSSQLScripts {
public:
    // SWITCH(<alias>.Currency_ID = <id>, <rate>, ...) over the journal's
    // own alias of DvizhenieDeneg, as of the last PrepareRateSwitch.
    QString RateSwitch;

    // Reads every live currency's rate now on the journal's connection (the
    // current database's when it has none) for its alias of DvizhenieDeneg.
    void PrepareRateSwitch(const TRegisterQuery& registerQuery);
    void PrepareRateSwitch(TADOConnection& connection, const QString& alias);

    QString CurrencySumColumnSql() const override;
    QString ConvertedSumExpression(const TRegisterQuery& registerQuery,
                                   const TDataSet& currencyList) const override;
    QString AccountRemaindersSql() const override;
    QString CurrencyRatesRelativeSql() const override;
    QString AccountCurrencySumColumnSql() const override;
    QString CurrencyCurrentRatesSql() const override;
    QString BudgetTreeSql(const QString& condition) const override;
    QString PeriodColumnSql(const QString& dateFrom, const QString& dateTo) const override;
    QString CurrencyListSql() const override;
    QString AccountBalanceSql(const QString& condition) const override;
    QString AccountBalanceColumnSql(int currencyId) const override;
    QString CourseOrOneSql() const override;

private:
    QString SwitchOver(const QString& alias) const;

    // Currency id and its rate now as SQL text, in the order read.
    std::vector<std::pair<int, QString>> rates_;
};
