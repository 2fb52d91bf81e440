// The journal window every register is shown in: the register's result
// query with its filter window docked above the grid, a quick-information
// panel on the right, the status bar, and the commands a journal offers
// (refresh, add, edit, copy, delete and restore, choice modes, history,
// change of a link column for many rows, settings kept per user). The grid
// control comes from a descendant: the flat grid (f_RegisterBrowser) or the
// tree (f_TreeRegisterBrowser).
//
//   auto* journal = new TFormRegisterBrowser;
//   journal->CreateByName("regDvizhenieDeneg");
//   journal->RefreshData();
//   journal->show();
#pragma once

#include "browsers/browser_hooks.h"
#include "browsers/f_Browser.h"
#include "platform/widgets/grid_types.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QModelIndex>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class IFilterWindow;
class TDataGridBase;
class TDataSet;
class TDataSource;
class TField;
class TFrameFilterEditor;
class TMetaTable;
class TRegister;
class TRegisterQuery;
class TCellBlock;
class TRegisterQuickFilter;
class TStatusBar;
struct TFooterTarget;
struct TGridRow;
struct TCellStyle;

// Above this many rows a journal's grid reads its rows on demand.
inline constexpr int kLoadAllLimit = 2000;

class TFormRegisterBrowserBase : public QMainWindow, public IRegisterBrowser {
    Q_OBJECT
public:
    explicit TFormRegisterBrowserBase(QWidget* parent = nullptr);
    ~TFormRegisterBrowserBase() override;

    // Controls and components, named as their objectName.
    QToolBar* tbxTool;
    QComboBox* tbiViews;
    QToolBar* tbxSearch;
    QLineEdit* edSearch;
    QToolBar* tbxFavorites;
    QDockWidget* panQuickFilter;
    QDockWidget* panFilter;
    QDockWidget* panHelpDesk;
    QDockWidget* panNotes;
    QDockWidget* pnlFiles;
    QDockWidget* panImages;
    QDockWidget* panQuickInfo;
    QLabel* lbQuickInfo;
    QWidget* panGrid;
    TStatusBar* sbRegister;
    QWidget* panBottom;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TRegisterQuery* RegisterQuery;
    TDataSource* dsRegister;
    QTimer* TimerDelayedAfterScroll;
    QMenu* pmRegister;
    QMenu* pmFooter;
    QMenu* pmActions;
    QMenu* pmView;
    QMenu* pmFile;
    QMenu* pmFilter;
    QMenu* pmEdit;
    QMenu* tbiChangeLink;
    QMenu* tbiChange_Actions;

    QAction* actRefresh;
    QAction* actAdd;
    QAction* actEdit;
    QAction* actDel;
    QAction* actAddCopy;
    QAction* actOK;
    QAction* actCancel;
    QAction* actHistory;
    QAction* actShowUser;
    QAction* actIncludeDeleted;
    QAction* actExtEdit;
    QAction* actView;
    QAction* actFind;
    QAction* actFindNext;
    QAction* actShow;
    QAction* actHide;
    QAction* actByColumn;
    QAction* actReverse;
    QAction* actFilterGrid;
    QAction* actBestFit;
    QAction* actFitInTree;
    QAction* actTreeAutoHeight;
    QAction* actQuickInfoAutoHeight;
    QAction* actSumGrid;
    QAction* actAvgGrid;
    QAction* actMaxGrid;
    QAction* actMinGrid;
    QAction* actCountGrid;
    QAction* actNoneGrid;
    QAction* actSelectAll;
    QAction* actClearAll;
    QAction* actFixColumn;
    QAction* actHideColumn;
    QAction* actShowID;
    QAction* actLegend;
    QAction* actCopyRect;
    QAction* actCutText;
    QAction* actPasteText;
    QAction* actDesign;
    QAction* actSaveToReg;
    QAction* actLoadFromReg;
    QAction* actDelView;
    QAction* actDesignPanels;
    QAction* actFavorites;
    QAction* actClearFilter;
    QAction* actMoveToQuickFilter;
    QAction* actWithChildren;
    QAction* actFilterCurrentValue;
    QAction* actChangeLink;
    QAction* actToExcel;
    QAction* actToWord;
    QAction* actGraphByGrid;
    QAction* actCalc;
    QAction* actAddIndicator;
    QAction* actAddTableIndicator;
    QAction* actGroupRegister;
    QAction* ActDesignNewReport;
    QAction* actNodeAdd;
    QAction* actClosePage;
    QAction* actExit;
    QAction* ActViewRightsGranted;
    QAction* actShowName;

    // Events; unassigned ones are skipped.
    std::function<void(TFormRegisterBrowserBase& browser)> OnUpdateActions;
    std::function<void(TFormRegisterBrowserBase& browser, ILegendWindow& legend)> OnFillLegend;
    std::function<void(const QString& registerName)> OnGroupRegister;
    // The edit form and the mode (0 add, 1 edit).
    std::function<void(QWidget* form, int mode)> OnEditFormCreated;
    std::function<void(QWidget* form, int mode)> OnEditFormPrepared;
    std::function<void(QWidget* form, int mode)> OnBeforeEditFormShow;
    std::function<void(QWidget* form, int mode)> OnAfterEditFormShow;

    // Virtual operations, in the order descendants know them.
    virtual void PrepareWordExport(const QString&, QStringList&, QStringList&) {}
    virtual void UpdateCustomActions() {}
    virtual void TrackCellSelection();
    virtual void SetSelectMode(int mode);
    virtual int GetCurrentId() const;
    virtual void BuildGrid();
    virtual void CopyToClipboard();
    virtual void ApplyReadOnly();
    virtual void UpdateStatusBar();
    virtual void SyncColumns();
    virtual void CreateFilter();
    virtual void FilterTreeBuilt(IFilterWindow&) {}
    virtual void AssignGridControl() {}
    virtual void ConfigureGridKeys();
    virtual void BeforeOpenData() {}
    virtual void InitBrowser();
    virtual void BrowserCreated();
    virtual void SavedFilterApplied(IFilterWindow&) {}
    virtual void PrepareTableMacros(TMetaTable&, bool) {}
    virtual void SelectFilterEditorClass(TField*, TMetaTable*, QString&) {}
    // Called by the filter window for every link editor it makes for a table.
    virtual void AdjustLinkFilterEditor(TFrameFilterEditor* editor, TMetaTable* table);
    virtual void RegisterLoaded(TRegister& journal);
    virtual void AdjustRegisterSQL(TRegister&, QString&) {}
    virtual bool DeleteChildren(int id);
    virtual void AfterRegisterLoaded() {}
    // The condition of a filter node on the row confirmations (the column
    // idConfirm); where stays as it is for other nodes.
    virtual void BuildConfirmFilter(TFrameFilterEditor* editor, QString& where);
    virtual bool CanEditRecord(QWidget* editForm, int mode);
    // Opens the register of that name; "Не задано название журнала" for none.
    virtual void CreateByName(const QString& localName);
    virtual IEditForm* GetEditForm();
    virtual void GenerateSQL();
    virtual void FillLegend(ILegendWindow& legend);
    virtual void RefreshActions();
    virtual void GetSettingsKey(QString& key) const;
    void SaveSettings() override;
    void LoadSettings() override;
    virtual bool HasRowRights() const;
    virtual void AddRecord(bool asCopy = false);
    virtual void AddChildRecord();
    virtual void EditRecord();
    virtual void ViewRecord();
    virtual void ViewRecordReadOnly();
    virtual void DeleteRecord();
    virtual void OpenEmpty();
    virtual void RefreshData();
    virtual void UpdateSidePanels();

    // The way a designed descendant opens: its RegisterQuery is preset (local
    // name, options, select-all) before this runs.
    void CreateFromQuery();
    void OpenRegister(const QString& localName, bool selectAll);
    void OpenRegisterQuery();

    // The quick filter: the table the query names, a table of the register
    // with the filter window's editor of it (whose list is reused when it
    // is loaded), shown or hidden.
    void SetupQuickFilter();
    void SetupQuickFilterFor(TMetaTable& table, TFrameFilterEditor* editor);
    void ShowQuickFilter(bool visible);
    TRegisterQuickFilter& QuickFilter() const { return *quickFilter_; }

    int SelectMode() const { return selectMode_; }
    const TChosenIds& CheckedIds() const { return checkedIds_; }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    void SetDeleteSeveral(bool deleteSeveral) { deleteSeveral_ = deleteSeveral; }
    void SetEditFormId(int formId);
    // The registered editor class a journal edits its rows with (none for
    // the generated editor).
    void SetCustomEditFormClass(const QString& className);
    void SetExternalDataSet(TDataSet* dataSet);
    void SetExternalMode(bool external);
    bool ExternalMode() const { return externalMode_; }
    // Shows only the row of the value (or no row for null), chosen.
    void SetChosenId(const QVariant& value);
    void ShowChosenOnly();
    // Load-all keeps every row in the grid; on demand the grid reads the
    // rows it shows from the data set.
    void SetLoadMode(bool loadAll);
    bool AllLoaded() const;
    // Moves the column into the left-fixed band or back into the main one.
    void FixColumn(int column);
    void ApplySubstringFilter(const QString& text, bool byColumn);
    // Searches the grid for the text of edSearch; false when nothing matches.
    bool FindText(bool fromStart);
    // The cell block the user drags over (anchor, corner, sum).
    TCellBlock& CellBlock() const { return *cellBlock_; }
    double SumCellBlock();
    // The footer menu for a column's footer cell or group total, as a right
    // click there opens it.
    void PopupFooterMenu(const TFooterTarget& target, const QPoint& globalPos);
    // A click on a row's check image with the keys held.
    void ClickRowCheck(const QModelIndex& node, Qt::KeyboardModifiers modifiers);

    TDataGridBase* GridControl() const { return grid_; }
    TDataSet* DataSet() const { return dataSet_; }
    TRegister& Register() const;
    TMetaTable* MainTable() const;
    TBrowserInfo& Info() const { return *info_; }
    IFilterWindow* FilterWindow() const { return filter_.get(); }
    QString BaseSQL() const { return baseSQL_; }
    QString CurrentSQL() const { return currentSQL_; }
    QString RightsCondition() const { return rightsCondition_; }
    QString LocalName() const { return localName_; }
    bool SelectAllColumns() const { return selectAll_; }
    bool SettingsLoaded() const { return settingsLoaded_; }
    bool Embedded() const { return embedded_; }
    QColor GetLegendColor(const QString& name, const QColor& defaultColor) const;
    // Whether the row of the grid shows checked (modes 1 to 3).
    bool IsRowChecked(const TGridRow& row) const;

    // Shows the window modally until it closes; the modal result.
    int ShowModal();
    int ModalResult() const { return modal_.Result(); }
    void CloseModal(int result);

    // IRegisterBrowser.
    QWidget* Window() override { return this; }
    void SetEmbedded(bool embedded) override;
    void SetMasterLink(const QString& linkField, const QVariant& value) override;
    void SaveMasterLink(const QString& linkField, const QVariant& value, bool flag) override;
    QString SettingsKey() const override;

protected:
    // Descendants put their grid control here and set grid_ in AssignGridControl.
    void PlaceGrid(TDataGridBase* grid);
    QString KeyFieldName() const;
    QString ParentFieldName() const;
    QString MainAlias() const;
    int DatabaseIndex() const;
    bool IsMarking() const {
        return selectMode_ == smMultiple || selectMode_ == smMarkWhileBrowsing;
    }
    QVariant FocusedKey() const;
    bool LocateKey(const QVariant& key);
    // Row colours every journal shares: deleted rows silver, checked rows green.
    virtual void PaintRow(const TGridRow& row, TCellStyle& style) const;
    virtual void PaintCell(const TGridRow& row, int column, TCellStyle& style) const;
    virtual bool IsGroupRow(const TGridRow&) const { return false; }
    void ClearChecks();
    void FocusFirstRow();
    void CurrentRowChanged();
    // The filter fragment when there is no filter window: what an empty
    // filter gives.
    QString EmptyFilterWhere() const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TDataGridBase* grid_ = nullptr;
    TChosenIds checkedIds_;
    int selectMode_ = smBrowse;

private:
    void CreateActions();
    void CreateControls();
    void CreateMenus();
    void ConnectActions();
    void ConnectGrid();
    void FinishCreate();
    void SyncDelColumn();
    bool IncludeDeleted() const;
    void IncludeDeletedChanged();
    void LoadLegendColors();
    void ShowLegend();
    void History();
    void ShowName();
    void ClosePage();
    bool CanClosePage() const;
    void ChangeLink(int linkIndex);
    void DeleteSeveral();
    void DeleteOne();
    void StampMainRow(int id);
    void RunCustomForm(IEditForm& form, int mode, const QVariant& parentId, bool asCopy,
                       bool readOnly);
    void RunGeneratedForm(int mode, const QVariant& parentId, int databaseIndex, bool asCopy,
                          int linkValue, const QString& linkField, bool readOnly);
    void SelectAllRows();
    void ShowIdColumn();
    void GridContextMenu(const QPoint& at);
    void SetFooterKind(TSummaryKind kind);
    void DoubleClicked();
    void ResyncChosenId();
    void MoveToQuickFilter();

    std::unique_ptr<TCellBlock> cellBlock_;
    std::unique_ptr<TFooterTarget> footerTarget_;
    int clickedColumn_ = -1;
    QPersistentModelIndex previousFocus_;
    QPersistentModelIndex currentFocus_;
    std::unique_ptr<TBrowserInfo> info_;
    std::unique_ptr<IFilterWindow> filter_;
    std::unique_ptr<TRegisterQuickFilter> quickFilter_;
    std::unique_ptr<IEditFormGenerator> generator_;
    std::unique_ptr<IEditForm> customEditForm_;
    TDataSet* dataSet_ = nullptr;
    QString baseSQL_;
    QString currentSQL_;
    QString rightsCondition_;
    QString localName_;
    QString customEditFormClass_;
    int customEditFormId_ = 0;
    bool selectAll_ = false;
    bool externalMode_ = false;
    bool readOnly_ = false;
    bool embedded_ = false;
    bool deleteSeveral_ = false;
    bool settingsLoaded_ = false;
    bool sidePanelsFollow_ = true;
    bool includeDeleted_ = false;
    QHash<QString, QColor> legendColors_;
    TModalRun modal_;
};
