// The dictionary browser: a tree-list window over a dictionary's result
// query with search, soft delete and restore, cut and paste within the tree,
// change of a link column for many rows, single and multiple choice, legend
// colours, history and a per-user layout kept in the settings.
//
//   auto* browser = new TFormBrowser;
//   browser->CreateByName("Account", nullptr);
//   browser->SetSelectMode(smSingle);
//   if (browser->ShowModal() == mrOk)
//       chosen = browser->CheckedIds().SingleId;
#pragma once

#include "browsers/browser_class.h"
#include "browsers/browser_common.h"
#include "connect/Connectors.h"
#include "sql/SQLGenerator.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QModelIndex>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class TADOQuery;
class TCustomADODataSet;
class TDataSource;
class TDBTreeList;
class TDictionary;
class TDictionaryQuery;
class IEditFormGenerator;
class IEditForm;
class TMetaTable;
struct TCellStyle;
struct TGridRow;

inline constexpr int smBrowse = 0;
inline constexpr int smSingle = 1;
inline constexpr int smMultiple = 2;
inline constexpr int smMarkWhileBrowsing = 3;

// Modal results: none yet, and mrOk and mrCancel of the login windows.
inline constexpr int mrNone = 0;

// The chosen rows: the checked ids, and in single choice the one id (-1 when
// none is chosen).
class TChosenIds : public TResultIDs {
public:
    int SingleId = -1;
};

// The legend of a browser: colours with their descriptions.
class ILegendWindow {
public:
    virtual ~ILegendWindow();
    virtual void AddColor(const QColor& color, const QString& description) = 0;
};

// A window other code can recognise as a dictionary browser.
class TCustomFormBrowser : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
};

class TFormBrowser : public TCustomFormBrowser {
    Q_OBJECT
public:
    explicit TFormBrowser(QWidget* parent = nullptr);
    ~TFormBrowser() override;

    // Controls, named as their objectName.
    QToolBar* tbxTool;
    QToolBar* tbxSearch;
    QLineEdit* edSearch;
    QWidget* panClient;
    TDBTreeList* tlMain;
    QDockWidget* panQuickInfo;
    QWidget* panBottom;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* pmMain;
    QMenu* tbiChangeLink;
    QTimer* TimerDelayedAfterScroll;
    TDictionaryQuery* DictionaryQuery;
    TDataSource* dsMain;

    QAction* actRefresh;
    QAction* actFind;
    QAction* actFindNext;
    QAction* actShow;
    QAction* actHide;
    QAction* actByColumn;
    QAction* actReverse;
    QAction* actToExcel;
    QAction* actAdd;
    QAction* actAddChild;
    QAction* actAddCopy;
    QAction* actEdit;
    QAction* actDel;
    QAction* actOK;
    QAction* actCancel;
    QAction* actBestFit;
    QAction* actFitInTree;
    QAction* actDesign;
    QAction* actSaveToReg;
    QAction* actLoadFromReg;
    QAction* actHistory;
    QAction* actCutNodes;
    QAction* actPasteNodes;
    QAction* actPasteToRoot;
    QAction* actTreeAutoHeight;
    QAction* actQuickInfoAutoHeight;
    QAction* actDesignPanels;
    QAction* actLegend;
    QAction* actShowID;
    QAction* actSelectAll;
    QAction* actClearAll;
    QAction* ActPrint;
    QAction* actIncludeDeleted;
    QAction* actMultiSelectBrowse;
    QAction* actChangeLink;
    QAction* actShowUser;
    QAction* actExtEdit;

    // Events; unassigned ones are skipped.
    std::function<void(TFormBrowser& browser)> OnUpdateActions;
    std::function<void(TFormBrowser& browser, ILegendWindow& legend)> OnFillLegend;
    // The edit form and the mode (0 add, 1 edit).
    std::function<void(QWidget* form, int mode)> OnEditFormCreated;
    std::function<void(QWidget* form, int mode)> OnEditFormPrepared;
    std::function<void(QWidget* form, int mode)> OnBeforeEditFormShow;

    // Virtual operations, in the order descendants know them.
    virtual void UpdateCustomActions() {}
    virtual bool CanAccept() const;
    virtual void ToggleNodeCheck(const QModelIndex& node, bool withChildren);
    virtual void BuildGrid();
    virtual void ApplyWhere();
    virtual void ApplyReadOnly();
    virtual void RefreshActions();
    virtual void SyncColumns();
    virtual void CutNodes();
    virtual void PasteNodes();
    virtual void PasteNodesToRoot();
    virtual void InitBrowser();
    virtual void PrepareTableMacros(TMetaTable& table, bool flag);
    virtual void DictionaryLoaded(TDictionary& dictionary);
    virtual bool DeleteChildren(int id);
    // The three ways of opening a new window (the window is made first,
    // then opened by one of them).
    virtual void CreateByName(const QString& localName, std::unique_ptr<TBrowserInfo> info);
    virtual void CreateByObjectId(int objectId, std::unique_ptr<TBrowserInfo> info);
    virtual void CreateForDataSet(TCustomADODataSet* dataSet);
    virtual void OpenDictionary(const QString& localName);
    virtual void RegenerateSQL();
    virtual void FillLegend(ILegendWindow& legend);
    virtual void GetSettingsKey(QString& key) const;
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual void DelayedAfterScroll() {}
    virtual void AddRecord(bool asCopy = false);
    virtual void AddChildRecord();
    virtual void EditRecord();
    virtual void ViewRecord();
    virtual void DeleteRecord();
    virtual void RefreshData();

    // The dictionary's select, as it now stands, becomes the base of the
    // query text.
    void TakeDictionarySQL();
    void SetSelectMode(int mode);
    int SelectMode() const { return selectMode_; }
    void SetLeavesOnly(bool leavesOnly) { leavesOnly_ = leavesOnly; }
    bool LeavesOnly() const { return leavesOnly_; }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    void SetDeleteSeveral(bool deleteSeveral) { deleteSeveral_ = deleteSeveral; }
    void SetEditFormId(int formId);
    void SetDefaultEditFormClassName(const QString& name) { defaultEditFormClassName_ = name; }
    void AttachDataSet(TCustomADODataSet* dataSet);
    void ShowQuickInfo(bool visible);

    TBrowserInfo& Info() const { return *info_; }
    const TChosenIds& CheckedIds() const { return checkedIds_; }
    const TResultIDs& CutIds() const { return cutIds_; }
    TCustomADODataSet* DataSet() const { return dataSet_; }
    TDictionary& Dictionary() const;
    // The dictionary's main table; nullptr without metadata.
    TMetaTable* MainTable() const;
    QString LocalName() const { return localName_; }
    QString BaseSQL() const { return baseSQL_; }
    bool SettingsLoaded() const { return settingsLoaded_; }
    bool IsNodeChecked(const QModelIndex& node) const;
    QColor GetLegendColor(const QString& name, const QColor& defaultColor) const;

    // Shows the window modally until it closes; the modal result.
    int ShowModal();
    int ModalResult() const { return modal_.Result(); }
    void CloseModal(int result);

    // Search in the tree for the text of edSearch; false when nothing matches.
    bool FindText(bool fromStart);
    // A click on a node's check box with the keys held, as a user makes it.
    void ClickNodeCheck(const QModelIndex& node, Qt::KeyboardModifiers modifiers);
    // The data row node of a key; invalid when it is not in the tree.
    QModelIndex NodeOfKey(const QVariant& key) const;
    QModelIndex FocusedNode() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateActions();
    QAction* AddAction(const QString& name, const QString& caption, const QString& shortcut,
                       bool data = false);
    void CreateControls();
    void ConnectActions();
    void OpenData();
    QString MainAlias() const;
    QString KeyFieldName() const;
    QString ParentFieldName() const;
    bool HasParentField() const;
    bool IsHierarchical() const;
    QVariant FocusedKeyValue() const;
    bool LocateKey(const QVariant& key);
    bool NodeHasChildren(const QModelIndex& node) const;
    int NodeLevel(const QModelIndex& node) const;
    QVariant KeyOfNode(const QModelIndex& node) const;
    QList<QModelIndex> VisibleNodes() const;
    QList<QModelIndex> AllNodes() const;
    void SetNodeChecked(const QModelIndex& node, bool checked);
    void ClearChecks();
    void FocusedNodeChanged();
    void SelectFirstNode();
    void RestoreChecks();
    void DoubleClicked();
    void InvertDel(int id);
    void DeleteSeveral();
    void DeleteOne();
    bool PasteWouldMakeLoop(const QVariant& target) const;
    void MoveCutNodes(const QVariant& parent, bool skipCurrent);
    void LoadLegendColors();
    void PaintRow(const TGridRow& row, TCellStyle& style) const;
    void PaintCell(const TGridRow& row, int column, TCellStyle& style) const;
    void RebuildChangeLinkMenu();
    void ChangeLink(int columnIndex);
    void ShowUser();
    void ShowLegend();
    void ShowIdColumn();
    void SelectAll();
    void IncludeDeletedChanged();
    void History();
    void RunEditForm(int mode, const QVariant& parentId, bool asCopy = false);
    void ShowGeneratedForm(int mode, const QVariant& parentId, bool readOnly, bool asCopy = false);
    // Whether the editor may change the row it moved to.
    bool CanEditRecord(QWidget* form);
    IEditForm* CustomEditForm();
    int DatabaseIndex() const;
    void UseOnOwnDatabase(TADOQuery& query) const;
    QWidget* FocusedTreeOwner() const;

    std::unique_ptr<TBrowserInfo> info_;
    QString baseSQL_;
    QString localName_;
    TCustomADODataSet* dataSet_ = nullptr;
    std::unique_ptr<IEditFormGenerator> generator_;
    int selectMode_ = smBrowse;
    bool leavesOnly_ = false;
    bool readOnly_ = false;
    bool settingsLoaded_ = false;
    TChosenIds checkedIds_;
    TResultIDs cutIds_;
    QSet<qint64> nodeChecks_;
    bool deleteSeveral_ = false;
    int customEditFormId_ = -1;
    QString customEditFormClass_;
    std::unique_ptr<IEditForm> customEditForm_;
    QString defaultEditFormClassName_;
    QHash<QString, QColor> legendColors_;
    QVariant previousFocus_;
    TModalRun modal_;
};
