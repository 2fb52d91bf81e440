// The record editor window: a modal dialog that shows one row of a data set
// through a TEditController, on two pages ("Основные значения" for the
// designer's or the generated controls, "Дополнительные значения" for the
// controls generated beside a hand-made editor). It checks and saves the row,
// saves and starts the next one, walks the browser's rows, and offers a
// popup for its lookups (refresh, sort, clear). Generated editors are built
// over a table's metadata by TEditFormGenerator.
#pragma once

#include "browsers/browser_hooks.h"

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QActionGroup;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TDataSet;
class TEditController;
class TMetaTable;

struct TBrowserClass;

// A journal or dictionary shown inside an editor, on the rows that refer to
// the edited one through LinkColumn. It opens the first time its page is
// shown: inside HostControl, or in a captioned group of its own on Page.
struct TDetailJournal {
    QString RegisterName;
    QString Caption;
    QString LinkColumn;
    const TBrowserClass* BrowserClass = nullptr;
    QPointer<QWidget> Browser;
    QWidget* HostControl = nullptr;
    QWidget* Page = nullptr;
    bool Opened = false;
    QVariant LastID;
};

// A window class with nothing of its own, for code that recognises editors.
class TCustomFormEditTemplate : public QDialog {
    Q_OBJECT
public:
    explicit TCustomFormEditTemplate(QWidget* owner = nullptr);
};

class TFormEditTemplate : public TCustomFormEditTemplate, public IEditForm {
    Q_OBJECT
public:
    explicit TFormEditTemplate(QWidget* owner = nullptr);
    ~TFormEditTemplate() override;

    QTabWidget* pcEdit;
    QWidget* tsMain;
    QWidget* tsExt;
    QScrollArea* areaMain;
    QScrollArea* areaExt;
    QWidget* sbMain;
    QWidget* sbExt;
    QFrame* panBottom;
    QPushButton* btnSaveAndCreate;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TEditController* EditController;
    QAction* actSaveAndCreate;
    QAction* actRefreshDic;
    QAction* actClear;
    QAction* actNext;
    QAction* actPrior;
    QAction* actSortAsc;
    QAction* actSortDesc;
    QAction* actSortNone;
    QMenu* pmDic;

    int ScrollPos() const;
    bool FirstPrepare = true;
    std::vector<std::unique_ptr<TDetailJournal>> DetailJournals;

    // IEditForm
    QWidget* Form() override { return this; }
    void SetFormID(int formId) override { formId_ = formId; }
    int GetFormID() const { return formId_; }
    void SetMetaTable(TMetaTable* table) override;
    TMetaTable* MetaTable() const { return metaTable_; }
    void PrepareEdit(int mode, TDataSet* dataSet, int databaseIndex, int fixedValue,
                     const QString& fixedColumn, const QVariant& parentId) override;
    int ShowModal() override;
    void SetReadOnly(bool readOnly) override;
    bool GetReadOnly() const { return readOnly_; }
    void SetCanEditRow(TCanEditRow canEditRow) override;
    void SetStepRow(TStepRow stepRow) override { stepRow_ = std::move(stepRow); }
    void SetCopy(bool copy) override;

    // Checks, saves and closes with OK; the window stays open when a check fails.
    virtual void OKClick();
    virtual void CancelClick();
    // Saves the row and prepares the window for the next new one.
    virtual void SaveAndNew();
    virtual void ArrangeTabOrder();

    // The generated editor's sizes: the content's height and the window's
    // client height for the number of generated rows, limited to two thirds
    // of the screen.
    void FitGeneratedHeight();
    // Hides both tab headers, keeping the first page shown.
    void HidePageHeaders();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildActions();
    void BuildLayout();
    bool SaveRow();
    void MoveRow(bool forward);
    void UpdatePopup();
    void SortFocusedLookup(int tag);
    void FocusFirstEditControl();
    QVariant MasterId() const;
    void FilterDetail(TDetailJournal& detail);
    void PageChanged(QWidget* page);
    void OpenOnPage(TDetailJournal& detail);
    void Embedded(TDetailJournal& detail, QWidget* browser);
    void FocusChanged(QWidget* now);

    int formId_ = -1;
    TMetaTable* metaTable_ = nullptr;
    bool readOnly_ = false;
    TCanEditRow canEditRow_;
    TStepRow stepRow_;
    QActionGroup* sortGroup_;
    bool fitPending_ = false;
    QMetaObject::Connection focusWatch_;
};

// The child controls of a container with their bounds, and setting their tab
// order, for ArrangeTabOrder.
class TRuntimeAdapter {
public:
    using TControlsInfo = std::vector<std::pair<QWidget*, QRect>>;
    static TControlsInfo GetControlsInfo(QWidget* container);
    static void SetTabOrders(QWidget* container, const TControlsInfo& controls);
};

// Orders the container's children by rounded position and recurses into them.
void ArrangeTabOrder(QWidget* container);
// True when a is placed before b in tab order (coordinates rounded to 5 px).
bool TabOrderBefore(const QRect& a, const QRect& b);

// The generated editor: one caption and control per visible column on a
// single scrolling page.
class TEditFormGenerator : public IEditFormGenerator {
public:
    TEditFormGenerator(TMetaTable& table, TDataSet& dataSet);

    bool ExtendedOnly = false;
    bool MetaVisibility = false;

    void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
    // Builds and prepares the window without showing it; none when the data
    // set is closed or no column is shown.
    std::unique_ptr<IEditForm> BuildForm(int mode, const QVariant& parentId, int databaseIndex,
                                         bool copy, int fixedValue,
                                         const QString& fixedColumn) override;

private:
    TMetaTable& table_;
    TDataSet& dataSet_;
    bool readOnly_ = false;
};
