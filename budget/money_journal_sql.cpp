/*
 * Builds SQL text for the money journal. ConvertedSumColumnSql writes the converted-amount
 * expression, and RewriteConvertedSum stores it in the register's SummaPeresch column.
 * AccountFilterCondition turns the account filter's choices into one parenthesised condition.
 */
#include "budget/money_journal_sql.h"

#include "budget/cash_scripts.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"

#include <QStringList>

QString ConvertedSumColumnSql(TMSSQLScripts& scripts, const TRegisterQuery& journal,
                              const TDataSet& currencyList, int currencyId) {
    // Only the Access script set has its rates prepared before the expression is written; other
    // script sets write the expression directly.
    if (auto* access = dynamic_cast<TAccessScripts*>(&scripts))
        access->PrepareRateSwitch(journal);
    QString column =
        QStringLiteral(" SUMMA * ") + scripts.ConvertedSumExpression(journal, currencyList);
    // Every "%d" in the expression becomes the reduction currency id, so with currency 4 each one
    // reads "4".
    return column.replace(QStringLiteral("%d"), QString::number(currencyId));
}

bool RewriteConvertedSum(TMSSQLScripts& scripts, const TRegisterQuery& journal,
                         const TDataSet& currencyList, int currencyId) {
    auto* column = dynamic_cast<TMetaCalcColumn*>(
        journal.Register().FindColumn(QStringLiteral("SummaPeresch")));
    // A missing column and a column that is not a calculated column both give false, and nothing
    // is changed.
    if (!column)
        return false;
    column->CalcSQL = ConvertedSumColumnSql(scripts, journal, currencyList, currencyId);
    return true;
}

QString AccountFilterCondition(const QString& alias, const TAccountFilter& filter) {
    QStringList ids;
    for (int id : filter.Accounts)
        ids << QString::number(id);
    // For accounts 3 and 7 the list is "(3,7)"; it is built even when empty, but used only when
    // ids exist.
    const QString list = u'(' + ids.join(u',') + u')';
    QString condition;
    // A row passes when either AccountFrom or AccountTo is in the list; with Invert, when either
    // side is outside it.
    if (!ids.isEmpty()) {
        const QString in = filter.Invert ? QStringLiteral(" not in") : QStringLiteral(" in");
        condition = u'(' + alias + QStringLiteral(".AccountFrom") + in +
                    QStringLiteral(" (select id from Account where id in ") + list +
                    (filter.Invert ? QStringLiteral(")  OR ") : QStringLiteral(") OR ")) + alias +
                    QStringLiteral(".AccountTo") + in +
                    QStringLiteral(" (select id from Account where id in ") + list +
                    QStringLiteral(" ) )");
    }
    // With no accounts marked and Empty set, the condition is only the not-exists test; Invert has
    // no effect without marked accounts.
    if (filter.Empty) {
        const QString none = QStringLiteral("not exists(select id from Account where id = ") +
                             alias + QStringLiteral(".AccountFrom or id = ") + alias +
                             QStringLiteral(".AccountTo)");
        // Parenthesised as a whole: joined with " and ", the rows without an
        // account must still meet the other conditions.
        condition = condition.isEmpty()
                        ? none
                        : QStringLiteral("((") + condition + QStringLiteral(") or ") + none + u')';
    }
    return condition;
}
