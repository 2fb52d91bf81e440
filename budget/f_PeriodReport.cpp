/*
 * Drives the period report window. A toolbar holds the first and last month of the range, and each
 * month is changed by its own up-down. BuildReport hands that range, the filter text and the
 * reduction currency's rate to BuildPeriodReport, which fills cdsReport with one column per month.
 * The month columns it returns are kept in months_, so the footer, the column widths and the
 * drill-down condition of a cell can each find a column's month from its field name. The first
 * month is written to the window's settings on every move and read back in LoadSettings; the last
 * month starts as the current date.
 */
#include "budget/f_PeriodReport.h"

#include "budget/cash_scripts.h"
#include "budget/f_Analiz.h"
#include "budget/money_reports.h"
#include "connect/Connect.h"
#include "edit/DictionaryLookup.h"
#include "filters/up_down.h"
#include "platform/db/ado_query.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/format/date_format.h"
#include "platform/format/number_format.h"
#include "platform/settings/registry.h"
#include "platform/widgets/db_tree_list.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace {

const QString MonthBeginValue = QStringLiteral("MonthBegin");
// Stored dates are day numbers counted from 30.12.1899.
const QDate DayZero(1899, 12, 30);

// For a date in March 2024 this gives the long name of month 3, a space, then "2024 г."; the day
// is ignored.
QString MonthText(const QDate& month) {
    return LongMonthName(month.month()) + u' ' + QString::number(month.year()) +
           QStringLiteral(" г.");
}

// Read-only: the month changes only through the up-down beside it, so the shown text always comes
// from SetMonthBegin or SetMonthEnd.
QLineEdit* MonthBox(const char* name, const QString& caption, QWidget* owner) {
    auto* box = new QLineEdit(owner);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setAccessibleName(caption);
    box->setFixedWidth(130);
    return box;
}

} // namespace

TFormPeriodReport::TFormPeriodReport(QWidget* parent)
    : TFormMoneyReport(parent), cdsReport(&ReportData()) {
    setObjectName(QStringLiteral("FormPeriodReport"));
    setWindowTitle(QStringLiteral("Отчёт по периодам"));
    cdsReport->setObjectName(QStringLiteral("cdsReport"));

    tbxPeriod = new QToolBar(QStringLiteral("Период"), this);
    tbxPeriod->setObjectName(QStringLiteral("tbxPeriod"));
    tbxPeriod->setAccessibleName(tbxPeriod->windowTitle());
    auto* fromLabel = new QLabel(QStringLiteral("Период с: "), tbxPeriod);
    edMonthBegin = MonthBox("edMonthBegin", QStringLiteral("Первый месяц"), tbxPeriod);
    udMonthBegin = new TUpDown(QStringLiteral("Первый месяц позже"),
                               QStringLiteral("Первый месяц раньше"), tbxPeriod);
    udMonthBegin->setObjectName(QStringLiteral("udMonthBegin"));
    auto* toLabel = new QLabel(QStringLiteral("  по: "), tbxPeriod);
    edMonthEnd = MonthBox("edMonthEnd", QStringLiteral("Последний месяц"), tbxPeriod);
    udMonthEnd = new TUpDown(QStringLiteral("Последний месяц позже"),
                             QStringLiteral("Последний месяц раньше"), tbxPeriod);
    udMonthEnd->setObjectName(QStringLiteral("udMonthEnd"));
    fromLabel->setBuddy(edMonthBegin);
    toLabel->setBuddy(edMonthEnd);
    for (QWidget* control : std::initializer_list<QWidget*>{fromLabel, edMonthBegin, udMonthBegin,
                                                            toLabel, edMonthEnd, udMonthEnd})
        tbxPeriod->addWidget(control);
    // Placed before the currency toolbar, so the range comes first in that toolbar row.
    insertToolBar(tbxCurrency, tbxPeriod);
    udMonthBegin->OnStep = [this](int step) { MoveMonthBegin(step); };
    udMonthEnd->OnStep = [this](int step) { MoveMonthEnd(step); };

    // Until LoadSettings runs, the range is three months back to today; this default is not
    // written to the settings, only a move of the begin is.
    monthBegin_ = QDate::currentDate().addMonths(-3);
    edMonthBegin->setText(MonthText(monthBegin_));
    SetMonthEnd(QDate::currentDate());
}

QHash<QString, QString> TFormPeriodReport::FilterAliases() const {
    return ArticleReportAliases();
}

QString TFormPeriodReport::CurrencyListSql() const {
    return Scripts().CurrencyCurrentRatesSql();
}

void TFormPeriodReport::LoadSettings() {
    TFormMoneyReport::LoadSettings();
    // The row popup offers no sub-level, the footer popup no indicator.
    actAddChild->setVisible(false);
    actGraphByGrid->setVisible(false);
    QDate begin = QDate::currentDate().addMonths(-3);
    TRegistry registry;
    // A key that cannot be opened or a value that is missing keeps the three-months-back default.
    if (registry.OpenKeyReadOnly(SettingsKey()) && registry.ValueExists(MonthBeginValue))
        begin = DayZero.addDays(qint64(registry.ReadFloat(MonthBeginValue)));
    monthBegin_ = begin;
    edMonthBegin->setText(MonthText(begin));
    // The last month is never restored: each load sets it to the current date.
    SetMonthEnd(QDate::currentDate());
}

void TFormPeriodReport::SetMonthBegin(const QDate& month) {
    monthBegin_ = month;
    edMonthBegin->setText(MonthText(month));
    TRegistry registry;
    if (registry.OpenKey(SettingsKey(), true))
        registry.WriteFloat(MonthBeginValue, double(DayZero.daysTo(month)));
}

void TFormPeriodReport::SetMonthEnd(const QDate& month) {
    monthEnd_ = month;
    edMonthEnd->setText(MonthText(month));
}

void TFormPeriodReport::MoveMonthBegin(int months) {
    // MovedMonthBegin keeps the begin from passing the end's month: with the end on 15 May, a
    // begin moved to 1 June becomes 15 May.
    SetMonthBegin(MovedMonthBegin(monthBegin_, monthEnd_, months));
    edMonthBegin->setFocus();
}

void TFormPeriodReport::MoveMonthEnd(int months) {
    // The end moves without being compared to the begin; an end before the begin's month leaves
    // the report with no month columns.
    SetMonthEnd(monthEnd_.addMonths(months));
    edMonthEnd->setFocus();
}

// R: the reduction currency's rate now, from the lookup's own list.
double TFormPeriodReport::ReductionRate() const {
    // The currency lookup's list is used when it is open and holds the reduction currency;
    // otherwise a fresh query runs, and CurrentRateOf gives 1 for a currency it cannot find.
    TADOQuery& list = cbCurrency->ListQuery();
    if (list.Active() && list.Locate(QStringLiteral("Id"), ReductionCurrencyId()))
        return list.FieldByName(QStringLiteral("Course"))->AsFloat();
    return CurrentRateOf(*ConnectInfo().Connection, Scripts(), ReductionCurrencyId());
}

void TFormPeriodReport::BuildReport(const QString& where) {
    months_.clear();
    // months_ is replaced on every build, so the footer and the drill-down read the columns of the
    // last report only.
    months_ = BuildPeriodReport(*cdsReport, *ConnectInfo().Connection, Scripts(), where,
                                ReductionRate(), monthBegin_, monthEnd_, DatabaseIndex());
}

std::optional<QString> TFormPeriodReport::FooterText(const QString& fieldName) const {
    // Fields that are not month columns get no text from here (nullopt), while a month column
    // missing from months_ gets an empty text.
    if (!fieldName.contains(QStringLiteral("Period_")))
        return std::nullopt;
    for (const TPeriodColumn& month : months_) {
        if (month.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return FormatFloat(QStringLiteral("0.00"), month.Total);
    }
    return QString();
}

void TFormPeriodReport::ColumnsBuilt() {
    for (int column = 0; column < tlRegister->ColumnCount(); ++column) {
        // Only fields that parse as Period_<month>_<year> with a valid month get width 90; the
        // tree and the other columns keep their widths.
        if (PeriodColumnMonth(tlRegister->Column(column).FieldName).isValid())
            tlRegister->Column(column).Width = 90;
    }
}

QString TFormPeriodReport::DetailNode(const QString& fieldName) const {
    // A cell of a month column drills down by the "Date" column; other columns get no detail node.
    return PeriodColumnMonth(fieldName).isValid() ? QStringLiteral("Date") : QString();
}

QString TFormPeriodReport::DetailCondition(const QString& fieldName, const QString& column) const {
    // Limits the detail rows to the month of the clicked column, from its first day up to the next
    // month's first day.
    return MonthConditionText(column, PeriodColumnMonth(fieldName), DatabaseIndex());
}
