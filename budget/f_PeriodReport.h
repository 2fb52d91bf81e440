// "Отчёт по периодам": the budget-article tree with one column per month of
// the range on the toolbar "Период", converted into the reduction currency;
// the footer shows each month's grand total. The range's first month is kept
// in the window's settings ("MonthBegin"), the last one is this month.
#pragma once

#include "budget/f_MoneyReport.h"
#include "budget/money_reports.h"

#include <QDate>

class QLineEdit;
class TUpDown;

class TFormPeriodReport : public TFormMoneyReport {
    Q_OBJECT
public:
    explicit TFormPeriodReport(QWidget* parent = nullptr);

    TClientDataSet* cdsReport;
    QToolBar* tbxPeriod;
    QLineEdit* edMonthBegin;
    QLineEdit* edMonthEnd;
    TUpDown* udMonthBegin;
    TUpDown* udMonthEnd;

    QDate MonthBegin() const { return monthBegin_; }
    QDate MonthEnd() const { return monthEnd_; }
    // The begin moves by whole months, never past the end's month; each
    // change is stored.
    void MoveMonthBegin(int months);
    void MoveMonthEnd(int months);
    const std::vector<TPeriodColumn>& Months() const { return months_; }

    void LoadSettings() override;

protected:
    QString RegisterName() const override { return QStringLiteral("regPrihodRashod"); }
    QHash<QString, QString> FilterAliases() const override;
    QString CurrencyListSql() const override;
    void BuildReport(const QString& where) override;
    std::optional<QString> FooterText(const QString& fieldName) const override;
    QString DetailNode(const QString& fieldName) const override;
    QString DetailCondition(const QString& fieldName, const QString& column) const override;
    void ColumnsBuilt() override;

private:
    void SetMonthBegin(const QDate& month);
    void SetMonthEnd(const QDate& month);
    double ReductionRate() const;

    QDate monthBegin_;
    QDate monthEnd_;
    std::vector<TPeriodColumn> months_;
};
