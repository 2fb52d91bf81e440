// "Анализ": the budget-article tree with one column per currency and the
// total converted into the reduction currency; the footer shows each
// currency's grand total and their converted sum.
#pragma once

#include "budget/f_MoneyReport.h"
#include "budget/money_reports.h"

class TFormAnaliz : public TFormMoneyReport {
    Q_OBJECT
public:
    explicit TFormAnaliz(QWidget* parent = nullptr);

    TClientDataSet* cdsAnaliz;

    const TAnalysisTotals& Totals() const { return totals_; }
    // After the main window opens the analysis: the operation types' list
    // is read again and the articles' list offers only the articles of live
    // operation types.
    void NarrowArticleList();

protected:
    QString RegisterName() const override { return QStringLiteral("regPrihodRashod"); }
    QHash<QString, QString> FilterAliases() const override;
    void BuildReport(const QString& where) override;
    std::optional<QString> FooterText(const QString& fieldName) const override;
    QString DetailNode(const QString& fieldName) const override;
    QString DetailCondition(const QString& fieldName, const QString& column) const override;

private:
    TAnalysisTotals totals_;
};

// The filter aliases the analysis and the period report share.
QHash<QString, QString> ArticleReportAliases();
