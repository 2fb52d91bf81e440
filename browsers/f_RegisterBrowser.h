// The flat journal window: the register's rows in a grid that groups by the
// columns dragged onto its group panel (group rows "value (строк: N)" with
// their footers), with the summary footer, sorting through the data set
// while the rows are read on demand, and the print menu of the register's
// reports. The browser registry opens registers in it.
#pragma once

#include "browsers/f_RegisterBrowserBase.h"

class TJournalGrid;
struct TBrowserClass;

class TFormRegisterBrowser : public TFormRegisterBrowserBase {
    Q_OBJECT
public:
    explicit TFormRegisterBrowser(QWidget* parent = nullptr);

    TJournalGrid* grdRegister;
    QAction* actGroup;
    QAction* actFooter;
    QAction* actRowFooter;
    QAction* actFullExpand;
    QAction* actFullColapse;
    QAction* ActPrint;
    QAction* tbiPrintGrid_Main;
    QMenu* tbiPrintAll_Main;
    QMenu* tbiSubPrint;
    QMenu* tbiPrint;

    void AssignGridControl() override;
    void AfterRegisterLoaded() override;
    void RefreshActions() override;
    void RefreshData() override;
    void SaveSettings() override;
    void LoadSettings() override;
    // True when there are rows and a printer to print them on.
    virtual bool CanPrintReport(const QString& caption) const;
    // The grid's sorted columns become the data set's sort.
    virtual void ApplySortToQuery();

protected:
    bool IsGroupRow(const TGridRow& row) const override;

private:
    void BuildPrintMenu();
    void RunReport(int id, bool group);
    void EnablePrintItems(QMenu* menu);
};

// The journal window class registers open in by default.
const TBrowserClass& RegisterBrowserClass();
// Makes the browser registry open registers in TFormRegisterBrowser.
void RegisterJournalWindows();
