// What the three money summaries share: a tree journal window over a money
// register that keeps the register's filter window but shows a report data
// set it builds itself, in one reduction currency chosen on the toolbar
// "Валюта приведения". The filter names the movements DD so that its
// conditions fit the reports' SQL; the analysis and the period report add
// the account node to it, colour the rows by their depth in the article tree
// and drill down into the money journal ("Подробно").
//
//   auto* report = new TFormAnaliz;
//   report->Open();
//   report->MoneyJournal = journal;
//   report->RefreshData();
#pragma once

#include "browsers/f_TreeRegisterBrowser.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class TClientDataSet;
class TDictionaryLookup;
class TFrameFilterEditor;
class TMSSQLScripts;

// The account node of the reports' filters.
inline constexpr int kAccountNodeId = 12122005;

class TFormMoneyReport : public TFormTreeRegisterBrowser {
    Q_OBJECT
public:
    explicit TFormMoneyReport(QWidget* parent = nullptr);
    ~TFormMoneyReport() override;

    QToolBar* tbxCurrency;
    QLabel* lbCurrency;
    TDictionaryLookup* cbCurrency;
    QAction* actDetail;

    // The money journal "Подробно" drills down into; without one the
    // command stays disabled.
    QPointer<TFormRegisterBrowserBase> MoneyJournal;
    // Brings the journal's page forward in the main window.
    std::function<void(QWidget* journal)> OnShowJournal;

    // Opens the window over its register.
    void Open();
    int ReductionCurrencyId() const;
    void SetReductionCurrencyId(int id);
    TClientDataSet& ReportData() const { return *report_; }

    void CreateFilter() override;
    void FilterTreeBuilt(IFilterWindow& window) override;
    void InitBrowser() override;
    void UpdateCustomActions() override;
    void LoadSettings() override;
    void RefreshData() override;
    // "Подробно": the journal filtered to the focused row's article subtree
    // and the focused column's currency or month, refreshed and shown.
    virtual void ShowDetail();

protected:
    // What each summary says about itself.
    virtual QString RegisterName() const = 0;
    // The filter aliases of the register's tables, by table name.
    virtual QHash<QString, QString> FilterAliases() const = 0;
    virtual bool HasAccountNode() const { return true; }
    virtual bool HasLevelColors() const { return true; }
    virtual QString CurrencyListSql() const;
    // Builds the report into ReportData() for the filter fragment.
    virtual void BuildReport(const QString& where) = 0;
    // The footer text of a column's field; nothing for the grid's own total.
    virtual std::optional<QString> FooterText(const QString&) const { return std::nullopt; }
    // The journal's filter node a focused column narrows ("" for none) and
    // the condition for that node's expression.
    virtual QString DetailNode(const QString&) const { return {}; }
    virtual QString DetailCondition(const QString&, const QString&) const { return {}; }
    // Grid columns after a rebuild (widths).
    virtual void ColumnsBuilt() {}

    void PaintRow(const TGridRow& row, TCellStyle& style) const override;
    TMSSQLScripts& Scripts() const;
    // The filter's conditions as the reports' fragment.
    QString ReportWhere();

private:
    QString AccountCondition(TFrameFilterEditor* editor) const;
    void CopyFilterTo(IFilterWindow& journalFilter);
    void CurrencyChanged();

    std::unique_ptr<TClientDataSet> report_;
    bool opened_ = false;
    bool settingCurrency_ = false;
};
