// The filter window a journal docks: the journal's tables and columns as a
// check tree, each node with its editor frame. The ticked nodes become the
// WHERE of the journal's select; the window's state is saved under a name in
// _FilterData and loaded again, and the lists of linked tables can be
// narrowed by the other ticked conditions ("Фильтрация справочников").
#pragma once

#include "browsers/filter_hooks.h"
#include "filters/link_list_editor.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;
class TADOQuery;
class TCheckTree;
class TMetaColumn;
class TMetaLink;
class TMetaObject;
class TMetaSelector;
class TSQLGenerator;

enum TFilterNodeKind {
    fnkTable = 0,
    fnkLink = 1, // a selector or a custom link
    fnkDate = 2,
    fnkNumber = 3,
    fnkText = 4,
    fnkBoolean = 5,
};

// One node of the tree: what it filters and the frame that holds its value.
struct TFilterNode {
    TMetaObject* Object = nullptr;
    TFilterNodeKind Kind = fnkTable;
    TFrameFilterEditor* Editor = nullptr;
    QTreeWidgetItem* Item = nullptr;
    // Table, selector and custom link nodes: where the editor's list comes from.
    TLinkListSource List;
    // The list's select before "Фильтрация справочников" narrowed it.
    QString BaseListSQL;
    // The node's key in _FilterData: the column path of its column or link.
    QString Path;
};

class TFormFilter : public QWidget, public IFilterWindow {
    Q_OBJECT
public:
    explicit TFormFilter(QWidget* owner = nullptr);
    ~TFormFilter() override;

    // IFilterWindow
    QWidget* Window() override { return this; }
    void Attach(TRegister& journal, TRegisterQuery& query, bool nestLinks) override;
    QString GetWhere(bool conditionsOnly) override;
    bool RegenerateNeeded() const override { return regenerateNeeded_; }
    void ClearRegenerateNeeded() override { regenerateNeeded_ = false; }
    bool IncludeDeleted() const override { return includeDeleted_; }
    void SetIncludeDeleted(bool include) override { includeDeleted_ = include; }
    void ClearFilter() override;
    QString IdListCondition(const QList<int>& ids) const override;
    QList<QAction*> MenuActions() const override;
    void SetMoveToQuickFilterAction(QAction* action) override;
    void SetFavoritesAction(QAction* action) override;
    void SaveSettings(const QString& key) override;
    void LoadSettings(const QString& key) override;
    TADOQuery* ListQuery() const override { return FilterQuery.get(); }
    ILinkFilterAccess* LinkEditor(TFrameFilterEditor* editor) const override;
    TMetaTable* FocusedTable() const override;
    TFrameFilterEditor* EditorOfTable(const TMetaTable& table) const override;
    void SetTableNodeShown(const TMetaTable& table, bool shown) override;

    // A root node for a condition that is not a column of the journal; a
    // link editor class lists the rows of listSQL.
    TFrameFilterEditor* AddCustomNode(int id, const QString& name, const QString& editorClass,
                                      const QString& caption, const QString& listSQL = {}) override;
    // A frame of the class (the plain base frame when the class is unknown),
    // docked hidden into the editor panel.
    TFrameFilterEditor* CreateEditor(const QString& editorClass, const QString& name);
    void SaveFilterData(int filterId);
    void LoadFilterData(int filterId);
    // The conditions of several saved filters joined by " or ".
    QString ConditionOfFilters(const QList<int>& ids);

    // Lookups.
    TFilterNode* NodeOfItem(const QTreeWidgetItem* item) const;
    TFrameFilterEditor* EditorOfObjectId(int id) const;
    // A column's node by its path ("TypeOper_ID*Name"), then a custom node by
    // its name; a link column's path gives its table's node.
    TFilterNode* FindNode(const QString& name) const;
    TFilterNode* TableNode(const TMetaTable& table) const;
    const std::vector<std::unique_ptr<TFilterNode>>& Nodes() const { return nodes_; }
    bool Ticked(const TFilterNode& node) const;

    TRegister* Register = nullptr;
    TRegisterQuery* DataSet = nullptr;
    QString BaseSQL;
    bool NestLinks = true;
    bool ConditionsOff = false;
    QString ExtraWhere;
    bool ClearDates = true;
    int EditorCount = 0;
    // Column paths that cannot be switched off.
    QStringList AlwaysVisible;
    std::unique_ptr<TADOQuery> FilterQuery;
    std::unique_ptr<TADOQuery> qryFilterSave;

    // Hooks beyond the journal's own.
    std::function<void(TFrameFilterEditor* editor, QString& condition)> OnCustomCondition2;
    std::function<void(TFormFilter& filter, QString& where)> OnWhereBuilt;
    std::function<void(TFormFilter& filter, TFrameFilterEditor* editor, TMetaObject* object)>
        OnEditorChanged;

    TCheckTree* vstMainTree;
    QWidget* panMainTree;
    QToolBar* tbFilter;
    QSplitter* splEditors;
    QWidget* panEditor;
    QWidget* panSecondFilter;
    QMenu* pmFilter;
    QAction* actApplyFilter;
    QAction* actLoadFilter;
    QAction* actSaveFilter;
    QAction* actClearFilter;
    QAction* actFavorites;
    QAction* actClearDates;
    QAction* actFilterDictionaries;
    QAction* actShowNextLevel;
    QAction* actToQuickFilter;
    QAction* actSwitchOff;
    QAction* actSwitchOn;
    QAction* actRefreshFilter;
    QAction* actDesignFilter;

private:
    void CreateActions();
    void CreateLayout();
    void BuildTree();
    TFilterNode* AddNode(QTreeWidgetItem* parent, TMetaObject* object, TFilterNodeKind kind,
                         const QString& editorClass, const QString& name, const QString& caption);
    TFilterNode* AddTableNode(TMetaTable& table, QTreeWidgetItem* parent, const QString& prefix,
                              const QString& caption, TMetaLink* link);
    void AddColumnNodes(TMetaTable& table, QTreeWidgetItem* tableItem);
    void AddSelectorNode(TMetaSelector& selector, QTreeWidgetItem* parent);
    QString SelectEditorClass(TField* field, TMetaTable* table, QString editorClass);
    void SetListSQL(TFilterNode& node, const QString& sql);
    void AppendConditions(QTreeWidgetItem* item, QString& where);
    QString NodeCondition(TFilterNode& node, bool secondHook);
    void EditorChanged(TFrameFilterEditor* editor);
    void NodeChecked(QTreeWidgetItem* item);
    void SetTicked(TFilterNode& node, bool ticked);
    void FilterParentList(TFilterNode& node);
    QString NarrowedListSQL(TFilterNode& tableNode);
    void RefreshLists();
    void FocusChanged();
    void ShowEditor(TFilterNode* node, QWidget* panel);
    void Repaint();
    bool HasTickedBelow(const QTreeWidgetItem* item) const;
    void UpdatePopup();
    void SwitchColumn(bool visible);
    void ShowColumnState(TFilterNode& node);
    void LoadDefaultFilter();
    bool FilterRowsAllowed() const;
    // Hidden because the columns offered leave it out.
    bool HiddenBySettings(const TFilterNode& node) const;
    TSQLGenerator* JournalGenerator() const;
    TMetaColumn* ColumnOf(const TFilterNode& node) const;

    std::vector<std::unique_ptr<TFilterNode>> nodes_;
    QHash<const QTreeWidgetItem*, TFilterNode*> byItem_;
    std::vector<std::unique_ptr<TMetaObject>> customObjects_;
    bool includeDeleted_ = false;
    bool regenerateNeeded_ = false;
    QAction* moveToQuickFilter_ = nullptr;
    QAction* favorites_ = nullptr;
};

// Makes every journal's filter window a TFormFilter; called at start-up.
void RegisterFilterWindow();
