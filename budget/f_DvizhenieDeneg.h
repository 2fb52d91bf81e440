// The money journal: incomes, expenses, transfers and debts with their
// amounts converted into one reduction currency ("Валюта приведения") at
// the rates now, rows coloured by the direction of their type, the total of
// the converted sum in bold, and the account remainders docked above the
// rows. The same window opens as "Доходы/Расходы" (TFormRashodPrihod) and as
// "Долги" (TFormDolg); each keeps its own settings.
#pragma once

#include "browsers/f_RegisterBrowser.h"

#include <QPointer>

#include <initializer_list>

class QDockWidget;
class QToolBar;
class TDictionaryLookup;
class TFormCalendar;
class TFormDvizhenieDenegEdit;
class TFormSaldo;
class TFrameFilterEditor;

class TFormDvizhenieDeneg : public TFormRegisterBrowser {
    Q_OBJECT
public:
    explicit TFormDvizhenieDeneg(QWidget* parent = nullptr);
    ~TFormDvizhenieDeneg() override;

    QToolBar* tbxCurrency;
    TDictionaryLookup* cbCurrency;
    QDockWidget* panSaldo;
    QDockWidget* panCalendar;

    // The remainders panel; nullptr until panSaldo is first shown.
    TFormSaldo* Saldo() const { return saldo_; }
    // The calendar of the day's events; nullptr until panCalendar is first
    // shown.
    TFormCalendar* Calendar() const { return calendar_; }
    // The reduction currency chosen; 12 at first.
    int ReductionCurrency() const;

    // Row colours by the type's direction.
    static QColor SignColor(int plusMinus);

    void FilterTreeBuilt(IFilterWindow& filterWindow) override;
    void InitBrowser() override;
    void BrowserCreated() override;
    void RegisterLoaded(TRegister& journal) override;
    void FillLegend(ILegendWindow& legend) override;
    void LoadSettings() override;
    void SaveSettings() override;
    void RefreshData() override;
    IEditForm* GetEditForm() override;

    // The filter window's condition of the account node: a row matches an
    // account when either of its two accounts is it.
    void AccountFilterCondition(TFrameFilterEditor* editor, QString& condition) const;
    void cbCurrencyChange();
    void panSaldoVisibleChanged(bool visible);
    void panCalendarVisibleChanged(bool visible);

protected:
    void PaintRow(const TGridRow& row, TCellStyle& style) const override;

private:
    void OfferPanels(std::initializer_list<QDockWidget*> panels);
    // Rewrites SummaPeresch for the reduction currency at the rates now.
    void RewriteSummaPeresch();
    QString SummaPereschFieldSql() const;
    void RegisterQueryBeforeOpen();
    void BeforeEditFormShow(QWidget* form, int mode);

    TFormSaldo* saldo_ = nullptr;
    TFormCalendar* calendar_ = nullptr;
    std::unique_ptr<TFormDvizhenieDenegEdit> editor_;
    // The converted sum as the select was written, and as it is now.
    QString writtenSummaPeresch_;
};

class TFormRashodPrihod : public TFormDvizhenieDeneg {
    Q_OBJECT
public:
    using TFormDvizhenieDeneg::TFormDvizhenieDeneg;
};

class TFormDolg : public TFormDvizhenieDeneg {
    Q_OBJECT
public:
    using TFormDvizhenieDeneg::TFormDvizhenieDeneg;
};

// A journal window of the class opened on regDvizhenieDeneg.
QWidget* OpenMoneyJournal(const QString& className);
