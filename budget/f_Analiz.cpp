/*
 * Analysis window on the shared money report form. BuildReport fills cdsAnaliz through
 * BuildAnalysis and keeps the returned totals, which FooterText turns into each column's footer.
 * Clicking a currency column narrows the detail to that currency through DetailNode and
 * DetailCondition. NarrowArticleList reloads the operation types' list and limits the articles'
 * list.
 */
#include "budget/f_Analiz.h"

#include "connect/Connect.h"
#include "filters/f_Filter.h"
#include "filters/fr_LinkFilterEditor.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "platform/db/client_data_set.h"
#include "platform/format/number_format.h"

#include <QAction>

QHash<QString, QString> ArticleReportAliases() {
    return {{QStringLiteral("dvizheniedeneg"), QStringLiteral("DD")},
            {QStringLiteral("groupbudget"), QStringLiteral("GB")},
            {QStringLiteral("currency"), QStringLiteral("C")},
            {QStringLiteral("typeoper"), QStringLiteral("T")},
            {QStringLiteral("people"), QStringLiteral("P")}};
}

TFormAnaliz::TFormAnaliz(QWidget* parent) : TFormMoneyReport(parent), cdsAnaliz(&ReportData()) {
    setObjectName(QStringLiteral("FormAnaliz"));
    setWindowTitle(QStringLiteral("Анализ"));
    cdsAnaliz->setObjectName(QStringLiteral("cdsAnaliz"));
}

QHash<QString, QString> TFormAnaliz::FilterAliases() const {
    return ArticleReportAliases();
}

void TFormAnaliz::BuildReport(const QString& where) {
    // totals_ is cleared first: if BuildAnalysis throws, the assignment never runs and the footer
    // shows no totals left from the previous build.
    totals_ = {};
    totals_ = BuildAnalysis(*cdsAnaliz, *ConnectInfo().Connection, Scripts(), where,
                            ReductionCurrencyId());
}

// A currency's total in its own units, the converted one to the kopeck.
std::optional<QString> TFormAnaliz::FooterText(const QString& fieldName) const {
    // Fields without Currency_ in their name get no footer at all.
    if (!fieldName.contains(QStringLiteral("Currency_")))
        return std::nullopt;
    // The converted column is matched in any case, before the id lookup.
    if (fieldName.compare(QStringLiteral("Currency_p"), Qt::CaseInsensitive) == 0)
        return FormatFloat(QStringLiteral("0.00"), totals_.Converted);
    const int id = CurrencyColumnId(fieldName);
    for (const TReportCurrency& currency : totals_.Currencies) {
        if (currency.Id == id)
            return FloatToStr(currency.Total);
    }
    // A currency column whose id has no total gets an empty footer.
    return QString();
}

QString TFormAnaliz::DetailNode(const QString& fieldName) const {
    // Only a column with a positive currency id opens a detail, on the Currency_ID node.
    return CurrencyColumnId(fieldName) > 0 ? QStringLiteral("Currency_ID") : QString();
}

QString TFormAnaliz::DetailCondition(const QString& fieldName, const QString&) const {
    // The column of currency 13 gives the condition "in (13)".
    return QStringLiteral("in (") + QString::number(CurrencyColumnId(fieldName)) + u')';
}

void TFormAnaliz::NarrowArticleList() {
    auto* filter = dynamic_cast<TFormFilter*>(FilterWindow());
    if (!filter)
        return;
    if (TFilterNode* types = filter->FindNode(QStringLiteral("TypeOper_ID"))) {
        if (auto* list = dynamic_cast<ILinkListEditor*>(types->Editor))
            list->SetListSource(types->List);
    }
    TFilterNode* articles = filter->FindNode(QStringLiteral("GroupBudget_ID"));
    const TMetaTable* table = Register().FindTable(QStringLiteral("GroupBudget"));
    // If either the node or the table is missing, the articles' list is left unchanged.
    if (!articles || !table)
        return;
    // The condition is appended using the table's alias, and the listed SQL then takes the
    // extended text.
    articles->BaseListSQL += LiveTypeArticlesCondition(table->Alias);
    articles->List.ListSQL = articles->BaseListSQL;
    if (auto* list = dynamic_cast<ILinkListEditor*>(articles->Editor))
        list->SetListSource(articles->List);
}
