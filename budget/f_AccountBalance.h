// "Остатки на счетах": one row per account with one column per currency and
// the balance converted into the reduction currency.
#pragma once

#include "budget/f_MoneyReport.h"
#include "budget/money_reports.h"

class TFormAccountBalance : public TFormMoneyReport {
    Q_OBJECT
public:
    explicit TFormAccountBalance(QWidget* parent = nullptr);

    TClientDataSet* cdsBalance;

    const std::vector<TReportCurrency>& Currencies() const { return currencies_; }
    void BrowserCreated() override;

protected:
    QString RegisterName() const override { return QStringLiteral("regAccountBalance"); }
    QHash<QString, QString> FilterAliases() const override;
    bool HasAccountNode() const override { return false; }
    bool HasLevelColors() const override { return false; }
    void BuildReport(const QString& where) override;

private:
    std::vector<TReportCurrency> currencies_;
};
