/*
 * The filter panel over a register's journal. Attach builds a tree of nodes from the metadata: the
 * root table, its columns, its selectors and its linked tables. Each node owns a hidden filter
 * editor frame that is shown in panEditor when the node has focus. A node's tick decides whether
 * its editor's condition goes into the WHERE text built by GetWhere. Editor changes tick their
 * node and narrow the list of the nearest table above it. Ticked editors can be saved to
 * _FilterData rows in one transaction and loaded back by node path; the column visibility flags
 * are kept in the registry.
 */
#include "filters/f_Filter.h"

#include "connect/Connect.h"
#include "filters/filter_editor_classes.h"
#include "filters/fr_FilterEditor.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/settings/registry.h"
#include "platform/widgets/check_tree.h"
#include "platform/widgets/cursor_guard.h"
#include "sql/SQLGenerator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The editor class for tables and selectors, and the fallback for any node kind that has no editor
// of its own.
const QString LinkEditorClass = QStringLiteral("TFrameLinkFilterEditor");
// Teal marks a node with a ticked node somewhere below it, and blue marks a calculated column (see
// Repaint).
const QColor TickedBelowColor(0, 128, 128);
const QColor CalcColumnColor(0, 0, 255);

// The kinds of field a node is offered for, with their editors.
bool KindOfField(TFieldType type, TFilterNodeKind& kind) {
    switch (type) {
    case ftInteger:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
        kind = fnkNumber;
        return true;
    case ftString:
    case ftMemo:
    case ftWideString:
        kind = fnkText;
        return true;
    case ftDate:
    case ftDateTime:
        kind = fnkDate;
        return true;
    case ftBoolean:
        kind = fnkBoolean;
        return true;
    // Other field types give no kind, so AddColumnNodes creates no node for such a column.
    default:
        return false;
    }
}

QString EditorClassOfKind(TFilterNodeKind kind) {
    switch (kind) {
    case fnkNumber:
        return QStringLiteral("TFrameNumericFilterEditor");
    case fnkText:
        return QStringLiteral("TFrameTextFilterEditor");
    case fnkDate:
        return QStringLiteral("TFrameMultiDateFilterEditor");
    case fnkBoolean:
        return QStringLiteral("TFrameBitFilterEditor");
    default:
        // Table, link and any other kind use the link editor.
        return LinkEditorClass;
    }
}

// A custom node's kind follows the class of its editor.
TFilterNodeKind KindOfEditorClass(const QString& editorClass) {
    // The reverse of EditorClassOfKind, compared without case. For example,
    // "tframebitfiltereditor" gives fnkBoolean. The single-date editor also counts as a date, and
    // any unknown class becomes a link node.
    for (TFilterNodeKind kind : {fnkNumber, fnkText, fnkDate, fnkBoolean}) {
        if (editorClass.compare(EditorClassOfKind(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    if (editorClass.compare(QStringLiteral("TFrameDateFilterEditor"), Qt::CaseInsensitive) == 0)
        return fnkDate;
    return fnkLink;
}

QString CaptionOf(const TMetaObject& object) {
    // The local name when it is set, otherwise the metadata name.
    return object.LocalName.isEmpty() ? object.Name : object.LocalName;
}

// Pre-order walk: the item itself first, then each child's subtree in order.
void ForEachItem(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit) {
    visit(item);
    for (int i = 0; i < item->childCount(); ++i)
        ForEachItem(item->child(i), visit);
}

} // namespace

TFormFilter::TFormFilter(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("FormFilter"));
    setWindowTitle(QStringLiteral("Фильтр"));
    // The actions come first because CreateLayout adds them to the toolbar and to the popup.
    CreateActions();
    CreateLayout();
}

TFormFilter::~TFormFilter() = default;

// ---------------------------------------------------------------- the window

void TFormFilter::CreateActions() {
    // SP_CustomBase serves as "no icon" here (see `none`), so those actions are created without
    // one.
    const auto make = [this](const QString& name, const QString& text, QStyle::StandardPixmap icon,
                             auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        if (icon != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(icon));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    const auto none = QStyle::SP_CustomBase;
    actApplyFilter = make(QStringLiteral("actApplyFilter"), QStringLiteral("Применить"),
                          QStyle::SP_DialogApplyButton, [this] {
                              if (OnApply)
                                  OnApply();
                          });
    actLoadFilter = make(QStringLiteral("actLoadFilter"), QStringLiteral("Загрузить фильтр"),
                         QStyle::SP_DialogOpenButton, [] {});
    actSaveFilter = make(QStringLiteral("actSaveFilter"), QStringLiteral("Сохранить фильтр"),
                         QStyle::SP_DialogSaveButton, [] {});
    actClearFilter = make(QStringLiteral("actClearFilter"), QStringLiteral("Очистить фильтр"),
                          QStyle::SP_DialogResetButton, [this] { ClearFilter(); });
    actFavorites = make(QStringLiteral("actFavorites"), QStringLiteral("Настроить избранное"),
                        QStyle::SP_FileDialogDetailedView, [this] {
                            if (favorites_)
                                favorites_->trigger();
                        });
    // The checked state is copied into ClearDates, which LoadFilterData reads.
    actClearDates = make(QStringLiteral("actClearDates"), QStringLiteral("Очищать даты"), none,
                         [this](bool checked) { ClearDates = checked; });
    // Toggling by hand calls RefreshLists, which unticks every node and puts each list back to all
    // its rows.
    actFilterDictionaries =
        make(QStringLiteral("actFilterDictionaries"), QStringLiteral("Фильтрация справочников"),
             none, [this] { RefreshLists(); });
    // Runs FocusChanged again so the parent's editor panel appears or disappears at once.
    actShowNextLevel =
        make(QStringLiteral("actShowNextLevel"), QStringLiteral("Показывать следующий уровень"),
             none, [this] { FocusChanged(); });
    actToQuickFilter =
        make(QStringLiteral("actToQuickFilter"), QStringLiteral("В быстрый фильтр"), none, [this] {
            if (moveToQuickFilter_)
                moveToQuickFilter_->trigger();
        });
    actSwitchOff = make(QStringLiteral("actSwitchOff"), QStringLiteral("Отключить"), none,
                        [this] { SwitchColumn(false); });
    actSwitchOn = make(QStringLiteral("actSwitchOn"), QStringLiteral("Включить"), none,
                       [this] { SwitchColumn(true); });
    actRefreshFilter = make(QStringLiteral("actRefreshFilter"), QStringLiteral("Обновить фильтр"),
                            QStyle::SP_BrowserReload, [this] { RefreshLists(); });
    // Adding the action to the widget makes Ctrl+F5 work while focus is anywhere inside the panel,
    // not only while the popup is open.
    actRefreshFilter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    actRefreshFilter->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actRefreshFilter);
    actDesignFilter = make(QStringLiteral("actDesignFilter"),
                           QStringLiteral("Выбор полей в фильтр"), none, [] {});
    for (QAction* action : {actClearDates, actFilterDictionaries, actShowNextLevel})
        action->setCheckable(true);
    // The action starts in the state that ClearDates already holds.
    actClearDates->setChecked(ClearDates);
    actFilterDictionaries->setChecked(true);
    // The saved filter dialogs and the favourites come with their windows.
    for (QAction* action : {actLoadFilter, actSaveFilter, actDesignFilter, actFavorites,
                            actToQuickFilter, actSwitchOff, actSwitchOn})
        action->setEnabled(false);
}

// The layout: the tree and its toolbar on the left, and splEditors on the right. splEditors holds
// panEditor for the focused node's editor and panSecondFilter for the parent table's editor, which
// stays hidden until FocusChanged shows it.
void TFormFilter::CreateLayout() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splMain = new QSplitter(Qt::Horizontal, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    layout->addWidget(splMain);

    panMainTree = new QWidget(splMain);
    panMainTree->setObjectName(QStringLiteral("panMainTree"));
    auto* treeLayout = new QVBoxLayout(panMainTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    vstMainTree = new TCheckTree(panMainTree);
    vstMainTree->setObjectName(QStringLiteral("vstMainTree"));
    vstMainTree->setAccessibleName(QStringLiteral("Поля фильтра"));
    vstMainTree->setContextMenuPolicy(Qt::CustomContextMenu);
    vstMainTree->OnChecked = [this](QTreeWidgetItem* item) { NodeChecked(item); };
    connect(vstMainTree, &QTreeWidget::currentItemChanged, this, [this] { FocusChanged(); });
    treeLayout->addWidget(vstMainTree);

    tbFilter = new QToolBar(panMainTree);
    tbFilter->setObjectName(QStringLiteral("tbFilter"));
    tbFilter->setAccessibleName(QStringLiteral("Команды фильтра"));
    tbFilter->setIconSize(QSize(16, 16));
    tbFilter->addAction(actApplyFilter);
    tbFilter->addSeparator();
    tbFilter->addActions({actLoadFilter, actSaveFilter});
    tbFilter->addSeparator();
    tbFilter->addActions({actClearFilter, actFavorites});
    tbFilter->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Only the Apply button shows its text beside its icon; the other buttons show just the icon.
    if (auto* apply = tbFilter->widgetForAction(actApplyFilter))
        static_cast<QToolButton*>(apply)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    treeLayout->addWidget(tbFilter);

    splEditors = new QSplitter(Qt::Horizontal, splMain);
    splEditors->setObjectName(QStringLiteral("splEditors"));
    panEditor = new QWidget(splEditors);
    panEditor->setObjectName(QStringLiteral("panEditor"));
    // Every editor frame is added to this layout by CreateEditor, and ShowEditor moves frames
    // between this layout and the second panel's.
    new QVBoxLayout(panEditor);
    panEditor->layout()->setContentsMargins(0, 0, 0, 0);
    panSecondFilter = new QWidget(splEditors);
    panSecondFilter->setObjectName(QStringLiteral("panSecondFilter"));
    // The same 50 px floor is applied when LoadSettings restores the stored width.
    panSecondFilter->setMinimumWidth(50);
    new QVBoxLayout(panSecondFilter);
    panSecondFilter->layout()->setContentsMargins(0, 0, 0, 0);
    panSecondFilter->hide();
    // The editor side takes the extra width when the panel grows.
    splMain->setStretchFactor(1, 1);

    pmFilter = new QMenu(this);
    pmFilter->setObjectName(QStringLiteral("pmFilter"));
    pmFilter->addActions({actLoadFilter, actSaveFilter});
    pmFilter->addSeparator();
    pmFilter->addActions({actClearFilter, actFavorites});
    pmFilter->addSeparator();
    pmFilter->addActions({actClearDates, actFilterDictionaries, actShowNextLevel});
    pmFilter->addSeparator();
    pmFilter->addActions({actToQuickFilter, actSwitchOff, actSwitchOn});
    pmFilter->addSeparator();
    pmFilter->addActions({actRefreshFilter, actDesignFilter});
    connect(vstMainTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // Refreshed first so that Switch off and Switch on match the node under the cursor's
        // focus.
        UpdatePopup();
        pmFilter->popup(vstMainTree->viewport()->mapToGlobal(point));
    });
}

QList<QAction*> TFormFilter::MenuActions() const {
    return pmFilter->actions();
}

void TFormFilter::SetMoveToQuickFilterAction(QAction* action) {
    moveToQuickFilter_ = action;
    // The proxy action is enabled only while an external action is set; setting null disables it
    // again.
    actToQuickFilter->setEnabled(action != nullptr);
}

void TFormFilter::SetFavoritesAction(QAction* action) {
    favorites_ = action;
    actFavorites->setEnabled(action != nullptr);
}

// ---------------------------------------------------------------- the tree

void TFormFilter::Attach(TRegister& journal, TRegisterQuery& query, bool nestLinks) {
    // Attach must come before any other use: it sets the register, the journal query and the two
    // queries that BuildTree and the saved filters need. The default filter is loaded last because
    // it is matched against the nodes by path.
    Register = &journal;
    DataSet = &query;
    NestLinks = nestLinks;
    BaseSQL = query.SQL().Text();
    FilterQuery = std::make_unique<TADOQuery>();
    FilterQuery->SetParamCheck(false);
    // Lists are read through the register's own connection when it has one, otherwise through the
    // connection of its database id. Saved filters always use the main connection.
    FilterQuery->SetConnection(journal.Connection ? journal.Connection
                                                  : ConnectInfo().ConnectionOf(journal.DatabaseId));
    qryFilterSave = std::make_unique<TADOQuery>();
    qryFilterSave->SetParamCheck(false);
    qryFilterSave->SetConnection(ConnectInfo().Connection);
    BuildTree();
    LoadDefaultFilter();
}

TSQLGenerator* TFormFilter::JournalGenerator() const {
    // This can be null; callers then build the SQL text themselves.
    return ConnectInfo().SQLGeneratorOf(Register ? Register->DatabaseId : 0);
}

void TFormFilter::BuildTree() {
    // Every node is removed, custom ones included. The editor frames are deleted by hand because
    // the panel's layout, not the node, is their parent.
    vstMainTree->clear();
    byItem_.clear();
    for (const auto& node : nodes_)
        delete node->Editor;
    nodes_.clear();
    // Without a register or a root table the tree stays empty.
    if (!Register || !Register->Root)
        return;
    TFilterNode* root =
        AddTableNode(*Register->Root, nullptr, {}, CaptionOf(*Register->Root), nullptr);
    root->Item->setExpanded(true);
    vstMainTree->setCurrentItem(root->Item);
    Repaint();
    // The owner's hook runs after the tree is complete, for example to add custom nodes.
    if (OnTreeBuilt)
        OnTreeBuilt(*this);
}

TFilterNode* TFormFilter::AddNode(QTreeWidgetItem* parent, TMetaObject* object,
                                  TFilterNodeKind kind, const QString& editorClass,
                                  const QString& name, const QString& caption) {
    auto node = std::make_unique<TFilterNode>();
    node->Object = object;
    node->Kind = kind;
    // Nodes start unticked. The list shares FilterQuery, and byItem_ maps the tree item back to
    // the node for every lookup. The returned pointer stays valid while nodes_ grows, because only
    // the unique_ptr moves.
    node->Item = vstMainTree->AddNode(parent, {caption}, false);
    node->Editor = CreateEditor(editorClass, name);
    node->List.Query = FilterQuery.get();
    node->List.DatabaseId = Register ? Register->DatabaseId : 0;
    byItem_.insert(node->Item, node.get());
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

TFrameFilterEditor* TFormFilter::CreateEditor(const QString& editorClass, const QString& name) {
    // An unknown class falls back to the plain base editor. Frames are named Frame0, Frame1 and so
    // on, and each stays hidden until ShowEditor.
    TFrameFilterEditor* editor = CreateFilterEditorOfClass(editorClass, panEditor);
    if (!editor)
        editor = new TFrameFilterEditor(panEditor);
    editor->setObjectName(QStringLiteral("Frame") + QString::number(EditorCount++));
    editor->Name = name;
    editor->OnChange = [this](TFrameFilterEditor* changed) { EditorChanged(changed); };
    editor->hide();
    panEditor->layout()->addWidget(editor);
    return editor;
}

QString TFormFilter::SelectEditorClass(TField* field, TMetaTable* table, QString editorClass) {
    // The hook receives editorClass by reference and may replace it. The field is null for table
    // and selector nodes.
    if (OnSelectEditorClass)
        OnSelectEditorClass(field, table, editorClass);
    return editorClass;
}

// A table node's list is adjusted by the owner before the editor reads it.
void TFormFilter::SetListSQL(TFilterNode& node, const QString& sql) {
    // The SQL is always stored, but only a list editor receives it. Prepared is cleared around
    // SetListSource and the editor is prepared again only if it had been prepared before, so
    // editors not yet shown stay unprepared until ShowEditor.
    node.List.ListSQL = sql;
    auto* list = dynamic_cast<ILinkListEditor*>(node.Editor);
    if (!list)
        return;
    const bool prepared = node.Editor->Prepared;
    node.Editor->Prepared = false;
    list->SetListSource(node.List);
    // Only table nodes reach the owner's hook, with their object cast to TMetaTable.
    if (OnAdjustLinkEditor && node.Kind == fnkTable)
        OnAdjustLinkEditor(node.Editor, static_cast<TMetaTable*>(node.Object));
    if (prepared)
        node.Editor->Prepare();
}

// A table's node: its key is the condition's expression, its list the
// table's rows, below it the table's columns, selectors and linked tables.
TFilterNode* TFormFilter::AddTableNode(TMetaTable& table, QTreeWidgetItem* parent,
                                       const QString& prefix, const QString& caption,
                                       TMetaLink* link) {
    // A table without an id column name is keyed by "id".
    const QString key = table.IdFieldName.isEmpty() ? QStringLiteral("id") : table.IdFieldName;
    TSQLGenerator* generator = JournalGenerator();
    // Without a generator, an empty prefix, alias "t2" and key "id" give " t2.id". Under a
    // selector the prefix makes it "s.Kind = 7 and t2.id", so the editor's condition carries the
    // selector test.
    const QString name =
        generator ? generator->KeyRef(table, prefix) : prefix + u' ' + table.Alias + u'.' + key;
    TFilterNode* node = AddNode(parent, &table, fnkTable,
                                SelectEditorClass(nullptr, &table, LinkEditorClass), name, caption);
    // A linked table is found by its link's column path, the root table by its own name.
    node->Path = link ? Register->GetColumnPath(*link) : table.Name;
    node->List.KeyField = key;
    node->List.HasDel = table.UseDel;
    // A linked table's list is limited to rows that a live row of the linking table refers to. For
    // a tree table the list also keeps rows that are the parent of another row.
    if (link && link->Table) {
        node->List.ExistsCondition = table.Alias + QStringLiteral(".id in (select ") + link->Name +
                                     QStringLiteral(" from ") + link->Table->Name +
                                     QStringLiteral(" where Del = 0 )");
        if (table.IsTree)
            node->List.ExistsCondition += QStringLiteral(" or exists(select id from ") +
                                          table.Name + QStringLiteral(" where ") +
                                          table.ParentIdFieldName + QStringLiteral(" = ") +
                                          table.Alias + QStringLiteral(".id)");
        // Only linked tables can be hidden by the link's visibility setting.
        node->Item->setHidden(HiddenBySettings(*node));
    }
    // The full list is kept so that RefreshLists and NarrowedListSQL can return to it.
    node->BaseListSQL = table.GetSelectSQL(false, false);
    SetListSQL(*node, node->BaseListSQL);
    AddColumnNodes(table, node->Item);
    return node;
}

void TFormFilter::AddColumnNodes(TMetaTable& table, QTreeWidgetItem* tableItem) {
    TSQLGenerator* generator = JournalGenerator();
    const auto addColumn = [&](TMetaColumn& column, bool calculated) {
        const QString path = Register->GetColumnPath(column);
        // The journal's data set decides which columns get a node. A column without a field there,
        // or with an unsupported type, is skipped.
        TField* field = DataSet->FindField(generator ? generator->ColumnPath(column) : path);
        TFilterNodeKind kind;
        if (!field || !KindOfField(field->DataType(), kind))
            return;
        // A calculated column filters by its expression, a plain one by its field.
        const QString name = calculated ? column.GetExpressionSQL() : column.GetFieldSQL();
        TFilterNode* node = AddNode(tableItem, &column, kind,
                                    SelectEditorClass(field, &table, EditorClassOfKind(kind)), name,
                                    CaptionOf(column));
        node->Path = path;
        // A column stays hidden unless it is visible in the filter or its path is in
        // AlwaysVisible.
        node->Item->setHidden(!column.VisibleInFilter && !AlwaysVisible.contains(path));
    };
    // Two passes: all plain columns first and then all calculated ones, each in the table's column
    // order.
    for (const bool calculated : {false, true}) {
        for (const auto& column : table.Columns) {
            if ((dynamic_cast<TMetaCalcColumn*>(column.get()) != nullptr) == calculated)
                addColumn(*column, calculated);
        }
    }
    for (const auto& selector : table.Selectors)
        AddSelectorNode(*selector, tableItem);
    for (const auto& link : table.Links) {
        // Linked tables are nested under this table only with NestLinks; otherwise they become
        // top-level items like the root, and GetWhere walks them as separate trees.
        if (link->LinkTable)
            AddTableNode(*link->LinkTable, NestLinks ? tableItem : nullptr, {}, CaptionOf(*link),
                         link.get());
    }
}

// A selector picks its target tables; each target's subtree is keyed by
// "selector = target id and key".
void TFormFilter::AddSelectorNode(TMetaSelector& selector, QTreeWidgetItem* parent) {
    const QString field = selector.GetFieldSQL();
    TFilterNode* node = AddNode(parent, &selector, fnkLink,
                                SelectEditorClass(nullptr, selector.Table, LinkEditorClass), field,
                                CaptionOf(selector));
    node->Path = Register->GetColumnPath(selector);
    node->Item->setHidden(!selector.VisibleInFilter && !AlwaysVisible.contains(node->Path));
    // The selector's own list is its expression SQL, not a table select.
    node->BaseListSQL = selector.GetExpressionSQL();
    SetListSQL(*node, node->BaseListSQL);
    TSQLGenerator* generator = JournalGenerator();
    for (const auto& target : selector.Tables) {
        // For example, without a generator, field "s.Kind" and target Id 7 give "s.Kind = 7 and".
        // The target's key then becomes "s.Kind = 7 and t.id", as traced in AddTableNode.
        const QString prefix =
            (generator ? generator->EqualsIdCondition(field, *target)
                       : field + QStringLiteral(" = ") + QString::number(target->Id)) +
            QStringLiteral(" and");
        TFilterNode* targetNode =
            AddTableNode(*target, node->Item, prefix, CaptionOf(*target), nullptr);
        // The "@" form keeps target paths apart when one table is a target of several selectors.
        targetNode->Path = node->Path + u'@' + target->Name;
    }
}

TFrameFilterEditor* TFormFilter::AddCustomNode(int id, const QString& name,
                                               const QString& editorClass, const QString& caption,
                                               const QString& listSQL) {
    // A link-class custom node gets a register table object, and any other kind gets a visible
    // column. The objects are kept in customObjects_ so that node->Object stays valid while the
    // node exists.
    const TFilterNodeKind kind = KindOfEditorClass(editorClass);
    std::unique_ptr<TMetaObject> object;
    if (kind == fnkLink) {
        object = std::make_unique<TMetaRegisterTable>();
    } else {
        auto column = std::make_unique<TMetaColumn>();
        column->Visible = true;
        column->VisibleInFilter = true;
        object = std::move(column);
    }
    object->Id = id;
    object->Name = name;
    object->LocalName = caption;
    // Custom nodes are always top-level items, and their path is their name.
    TFilterNode* node = AddNode(nullptr, object.get(), kind, editorClass, name, caption);
    customObjects_.push_back(std::move(object));
    node->Path = name;
    node->Editor->Custom = true;
    node->BaseListSQL = listSQL;
    SetListSQL(*node, listSQL);
    Repaint();
    return node->Editor;
}

// ---------------------------------------------------------------- lookups

TFilterNode* TFormFilter::NodeOfItem(const QTreeWidgetItem* item) const {
    // QHash::value gives null for an item that has no node, including a null current item.
    return byItem_.value(item);
}

// The first node whose metadata id matches; null when there is none.
TFrameFilterEditor* TFormFilter::EditorOfObjectId(int id) const {
    for (const auto& node : nodes_) {
        if (node->Object && node->Object->Id == id)
            return node->Editor;
    }
    return nullptr;
}

// Metadata nodes are searched before custom ones, so a custom node with the same path, compared
// without case, is found only when no metadata node has it.
TFilterNode* TFormFilter::FindNode(const QString& name) const {
    for (const auto& node : nodes_) {
        if (!node->Editor->Custom && node->Path.compare(name, Qt::CaseInsensitive) == 0)
            return node.get();
    }
    for (const auto& node : nodes_) {
        if (node->Editor->Custom && node->Path.compare(name, Qt::CaseInsensitive) == 0)
            return node.get();
    }
    return nullptr;
}

// Matched by object identity, so a table reached along two paths yields its first node.
TFilterNode* TFormFilter::TableNode(const TMetaTable& table) const {
    for (const auto& node : nodes_) {
        if (node->Kind == fnkTable && node->Object == &table)
            return node.get();
    }
    return nullptr;
}

TFrameFilterEditor* TFormFilter::EditorOfTable(const TMetaTable& table) const {
    const TFilterNode* node = TableNode(table);
    return node ? node->Editor : nullptr;
}

ILinkFilterAccess* TFormFilter::LinkEditor(TFrameFilterEditor* editor) const {
    return dynamic_cast<ILinkFilterAccess*>(editor);
}

TMetaTable* TFormFilter::FocusedTable() const {
    const TFilterNode* node = NodeOfItem(vstMainTree->currentItem());
    if (!node || node->Kind != fnkTable)
        return nullptr;
    // Null unless the focused node is a table whose object is a TMetaRegisterTable.
    return dynamic_cast<TMetaRegisterTable*>(node->Object);
}

bool TFormFilter::HiddenBySettings(const TFilterNode& node) const {
    const auto* table = dynamic_cast<const TMetaRegisterTable*>(node.Object);
    // Only a linked register table can be hidden this way, and never while its path is in
    // AlwaysVisible.
    return table && table->Link && !table->Link->VisibleInFilter &&
           !AlwaysVisible.contains(node.Path);
}

// While the quick filter shows the table its node would be a second,
// competing condition on the same rows.
void TFormFilter::SetTableNodeShown(const TMetaTable& table, bool shown) {
    // The node's condition is cleared and unticked whether it is shown or hidden.
    TFilterNode* node = TableNode(table);
    if (!node)
        return;
    node->Editor->Clear();
    SetTicked(*node, false);
    if (!shown) {
        // When focus is on the node or anywhere under it, focus moves to the first top-level item,
        // so no editor of a hidden node stays open.
        for (QTreeWidgetItem* item = vstMainTree->currentItem(); item; item = item->parent()) {
            if (item == node->Item) {
                vstMainTree->setCurrentItem(vstMainTree->topLevelItem(0));
                break;
            }
        }
    }
    // Showing the node again still respects the link's visibility setting.
    node->Item->setHidden(!shown || HiddenBySettings(*node));
    Repaint();
}

bool TFormFilter::Ticked(const TFilterNode& node) const {
    return vstMainTree->Checked(node.Item);
}

TMetaColumn* TFormFilter::ColumnOf(const TFilterNode& node) const {
    // Kinds that come before fnkDate in the enum give null. For the other kinds the object is
    // returned only when it is a TMetaColumn.
    if (node.Kind < fnkDate)
        return nullptr;
    return dynamic_cast<TMetaColumn*>(node.Object);
}

// ---------------------------------------------------------------- the WHERE

QString TFormFilter::GetWhere(bool conditionsOnly) {
    // With conditionsOnly the result is just the " and …" conditions. Otherwise it starts with "
    // where", the generator's filter marker and "1=1", then the live-row condition unless deleted
    // rows are included. The owner's ExtraWhere and hook come last.
    QString where;
    if (!conditionsOnly && Register && Register->Root) {
        const TMetaRegisterTable& root = *Register->Root;
        if (TSQLGenerator* generator = JournalGenerator()) {
            where = QStringLiteral(" where ") + generator->FilterMarker() + QStringLiteral(" 1=1 ");
            if (!includeDeleted_) {
                QString live = generator->LiveRowCondition(root);
                // The generator's live-row text may or may not begin with "and", so exactly one
                // "and" is put in front. For example, "t.Del = 0" becomes " and t.Del = 0".
                if (!live.trimmed().startsWith(QStringLiteral("and "), Qt::CaseInsensitive))
                    live = QStringLiteral(" and ") + live;
                where += u' ' + live;
            }
        } else {
            where = QStringLiteral(" where /*Filter*/ 1 = 1");
            if (!includeDeleted_ && root.UseDel)
                where += QStringLiteral(" and ") + root.Alias + QStringLiteral(".Del = 0");
        }
    }
    // ConditionsOff drops every ticked condition but keeps the base text and ExtraWhere.
    if (!ConditionsOff) {
        for (int i = 0; i < vstMainTree->topLevelItemCount(); ++i)
            AppendConditions(vstMainTree->topLevelItem(i), where);
    }
    if (!conditionsOnly) {
        if (!ExtraWhere.isEmpty())
            where += u' ' + ExtraWhere;
        // The hook runs last and may rewrite the whole text.
        if (OnWhereBuilt)
            OnWhereBuilt(*this, where);
    }
    return where;
}

QString TFormFilter::NodeCondition(TFilterNode& node, bool secondHook) {
    // Both hooks may rewrite the condition by reference. The second hook is left out for selector
    // alternatives.
    QString condition = node.Editor->GetCondition();
    if (OnCustomCondition)
        OnCustomCondition(node.Editor, condition);
    if (secondHook && OnCustomCondition2)
        OnCustomCondition2(node.Editor, condition);
    return condition;
}

// Pre-order: the node, then its children; a selector's ticked targets are
// alternatives, so they are joined with " or ".
void TFormFilter::AppendConditions(QTreeWidgetItem* item, QString& where) {
    // Every tree item was created by AddNode, so each has a node here.
    TFilterNode* node = NodeOfItem(item);
    if (Ticked(*node) && !node->Editor->Excluded) {
        const QString condition = NodeCondition(*node, true);
        if (!condition.isEmpty())
            where += QStringLiteral(" and ") + condition;
    }
    // A non-selector node passes on to all its children. Below a selector, only the direct target
    // nodes are read; their own descendants are not visited here.
    if (!dynamic_cast<TMetaSelector*>(node->Object)) {
        for (int i = 0; i < item->childCount(); ++i)
            AppendConditions(item->child(i), where);
        return;
    }
    QStringList alternatives;
    for (int i = 0; i < item->childCount(); ++i) {
        TFilterNode* target = NodeOfItem(item->child(i));
        if (!Ticked(*target) || target->Editor->Excluded)
            continue;
        const QString condition = NodeCondition(*target, false);
        if (!condition.isEmpty())
            alternatives << condition;
    }
    if (!alternatives.isEmpty())
        where += QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + u')';
}

QString TFormFilter::IdListCondition(const QList<int>& ids) const {
    // The first node is the root table when the tree was built from a register, so its key
    // expression is used. For example, ids 3 and 5 give "t.id in (3,5)".
    if (nodes_.empty())
        return {};
    // An empty id list gives a condition that matches no row.
    if (ids.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return nodes_.front()->Editor->Name.trimmed() + QStringLiteral(" in (") + texts.join(u',') +
           u')';
}

// ---------------------------------------------------------------- ticking

void TFormFilter::SetTicked(TFilterNode& node, bool ticked) {
    vstMainTree->SetChecked(node.Item, ticked);
}

void TFormFilter::EditorChanged(TFrameFilterEditor* editor) {
    // The node is found by its editor; an editor that belongs to no node is ignored.
    const auto found = std::find_if(nodes_.begin(), nodes_.end(),
                                    [editor](const auto& node) { return node->Editor == editor; });
    if (found == nodes_.end())
        return;
    TFilterNode& node = **found;
    // The tick follows whether the editor now holds a condition, and then the nearest table's list
    // is narrowed.
    SetTicked(node, editor->IsSet());
    FilterParentList(node);
    Repaint();
    if (OnEditorChanged)
        OnEditorChanged(*this, editor, node.Object);
}

// A tick by hand: refused while the editor holds no condition, and an untick
// of a single-choice list.
void TFormFilter::NodeChecked(QTreeWidgetItem* item) {
    TFilterNode* node = NodeOfItem(item);
    if (!node)
        return;
    const bool ticked = Ticked(*node);
    const auto* list = dynamic_cast<const ILinkListEditor*>(node->Editor);
    // The change is undone by flipping the tick back. Ticking an editor that holds no condition,
    // or unticking a single-choice list, leaves the state as it was.
    if ((ticked && !node->Editor->IsSet()) || (!ticked && list && list->SingleChoice())) {
        SetTicked(*node, !ticked);
        return;
    }
    FilterParentList(*node);
    Repaint();
}

void TFormFilter::ClearFilter() {
    for (const auto& node : nodes_) {
        node->Editor->Clear();
        SetTicked(*node, false);
    }
    Repaint();
}

// ---------------------------------------------------------------- dictionary lists

void TFormFilter::FilterParentList(TFilterNode& node) {
    // Narrowing happens only while "Фильтрация справочников" is checked.
    if (!actFilterDictionaries->isChecked())
        return;
    for (QTreeWidgetItem* item = node.Item->parent(); item; item = item->parent()) {
        TFilterNode* owner = NodeOfItem(item);
        // Non-table ancestors such as selectors are skipped. Only the nearest table ancestor is
        // narrowed, and the root table and custom tables are never narrowed.
        if (owner->Kind != fnkTable)
            continue;
        if (owner->Object == Register->Root || owner->Editor->Custom)
            return;
        SetListSQL(*owner, NarrowedListSQL(*owner));
        return;
    }
}

// The table's rows that satisfy the ticked conditions below its node.
QString TFormFilter::NarrowedListSQL(TFilterNode& tableNode) {
    // The list becomes the table's rows that meet every ticked condition below its node. The FROM
    // grows one parenthesized join at a time, for example "(T AS t LEFT JOIN …)". The editors'
    // conditions are used as they are, without the owner's hooks.
    auto& table = *static_cast<TMetaTable*>(tableNode.Object);
    TSQLGenerator* generator = JournalGenerator();
    QString from = table.Name + QStringLiteral(" AS ") + table.Alias;
    QString conditions;
    for (int i = 0; i < tableNode.Item->childCount(); ++i) {
        ForEachItem(tableNode.Item->child(i), [&](QTreeWidgetItem* item) {
            TFilterNode* node = NodeOfItem(item);
            if (!Ticked(*node) || node->Editor->Excluded)
                return;
            auto* joined = dynamic_cast<TMetaRegisterTable*>(node->Object);
            if (joined && joined->Link)
                from = u'(' + from +
                       (generator ? generator->LinkJoinSQL(*joined->Link)
                                  : joined->Link->GetLinkJoinSQL()) +
                       u')';
            if (auto* calc = dynamic_cast<TMetaCalcColumn*>(node->Object);
                calc && !calc->JoinSQL.isEmpty())
                from = u'(' + from + u' ' + calc->GetJoinSQL() + u')';
            const QString condition = node->Editor->GetCondition();
            if (!condition.isEmpty())
                conditions += QStringLiteral(" and ") + condition;
        });
    }
    // With no ticked condition below, the list goes back to all its rows.
    if (conditions.isEmpty())
        return tableNode.BaseListSQL;
    return QStringLiteral("select ") + table.Alias + QStringLiteral(".* from ") + from +
           QStringLiteral(" where ") +
           (generator ? generator->FilterMarker() : QStringLiteral("/*Filter*/")) +
           QStringLiteral(" 1 = 1 ") + conditions;
}

// Every node unticked and every list back to all its rows.
void TFormFilter::RefreshLists() {
    // Prepared is cleared on every editor so each one rebuilds its list when next shown. Only the
    // focused editor is prepared at once.
    for (const auto& node : nodes_) {
        SetTicked(*node, false);
        if (!node->Editor->Custom && (node->Kind == fnkTable || node->Kind == fnkLink))
            SetListSQL(*node, node->BaseListSQL);
        node->Editor->Prepared = false;
    }
    if (TFilterNode* current = NodeOfItem(vstMainTree->currentItem()))
        current->Editor->Prepare();
    Repaint();
}

// ---------------------------------------------------------------- focus and painting

void TFormFilter::FocusChanged() {
    panSecondFilter->hide();
    TFilterNode* current = NodeOfItem(vstMainTree->currentItem());
    TFilterNode* second = nullptr;
    // With "Показывать следующий уровень" checked, a focused table also shows its parent's editor
    // in the second panel, unless that parent is a selector.
    if (current && current->Kind == fnkTable && actShowNextLevel->isChecked()) {
        TFilterNode* parent = NodeOfItem(current->Item->parent());
        if (parent && !dynamic_cast<TMetaSelector*>(parent->Object))
            second = parent;
    }
    // Every other editor is hidden, so at most two are visible at a time.
    for (const auto& node : nodes_) {
        if (node.get() != current && node.get() != second)
            node->Editor->hide();
    }
    ShowEditor(current, panEditor);
    ShowEditor(second, panSecondFilter);
    UpdatePopup();
}

void TFormFilter::ShowEditor(TFilterNode* node, QWidget* panel) {
    if (!node)
        return;
    if (!node->Editor->Prepared)
        node->Editor->Prepare();
    // An editor can move between panEditor and panSecondFilter, so it is placed into the panel's
    // layout before it is shown.
    if (node->Editor->parentWidget() != panel)
        panel->layout()->addWidget(node->Editor);
    node->Editor->show();
    panel->show();
}

// Recursive; true when any descendant, however deep, is ticked.
bool TFormFilter::HasTickedBelow(const QTreeWidgetItem* item) const {
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        if (vstMainTree->Checked(child) || HasTickedBelow(child))
            return true;
    }
    return false;
}

void TFormFilter::Repaint() {
    // Tree signals are blocked so that restyling every item emits none of them.
    QSignalBlocker quiet(vstMainTree);
    for (const auto& node : nodes_) {
        QFont font = vstMainTree->font();
        // Bold marks table nodes, italic marks an inverted editor, and the ticked-below colour
        // takes precedence over the calculated-column colour.
        font.setBold(node->Kind == fnkTable);
        font.setItalic(node->Editor->IsInverted());
        node->Item->setFont(0, font);
        QBrush brush;
        if (HasTickedBelow(node->Item))
            brush = TickedBelowColor;
        else if (dynamic_cast<TMetaCalcColumn*>(node->Object))
            brush = CalcColumnColor;
        node->Item->setForeground(0, brush);
        // The expand arrow is shown only when at least one child is visible.
        bool anyShown = false;
        for (int i = 0; i < node->Item->childCount() && !anyShown; ++i)
            anyShown = !node->Item->child(i)->isHidden();
        node->Item->setChildIndicatorPolicy(anyShown ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicator);
        ShowColumnState(*node);
    }
    vstMainTree->viewport()->update();
}

// ---------------------------------------------------------------- column visibility

void TFormFilter::ShowColumnState(TFilterNode& node) {
    TMetaColumn* column = ColumnOf(node);
    const bool switchedOff = column && !column->VisibleInFilter;
    // A column switched off for the filter gets a "no" icon; any other node gets none.
    node.Item->setIcon(0, switchedOff ? style()->standardIcon(QStyle::SP_DialogNoButton) : QIcon());
}

void TFormFilter::UpdatePopup() {
    TFilterNode* current = NodeOfItem(vstMainTree->currentItem());
    TMetaColumn* column = current ? ColumnOf(*current) : nullptr;
    const TFilterNode* parent = current ? NodeOfItem(current->Item->parent()) : nullptr;
    // Only a metadata column can be switched, and only when its parent exists, is not the root
    // table, and its path is not in AlwaysVisible (compared without case).
    const bool switchable = column && !current->Editor->Custom && parent &&
                            parent->Object != Register->Root &&
                            !AlwaysVisible.contains(current->Path, Qt::CaseInsensitive);
    actSwitchOff->setEnabled(switchable && column->VisibleInFilter);
    actSwitchOn->setEnabled(switchable && !column->VisibleInFilter);
}

void TFormFilter::SwitchColumn(bool visible) {
    TFilterNode* current = NodeOfItem(vstMainTree->currentItem());
    TMetaColumn* column = current ? ColumnOf(*current) : nullptr;
    if (!column)
        return;
    column->VisibleInFilter = visible;
    // The metadata flag changes, and regenerateNeeded_ tells the owner that the filter must be
    // rebuilt for it to take effect.
    regenerateNeeded_ = true;
    Repaint();
    UpdatePopup();
}

void TFormFilter::SaveSettings(const QString& key) {
    // The whole key is deleted first, so entries for columns that no longer exist do not remain.
    TRegistry().DeleteKey(key);
    TRegistry registry;
    if (!registry.OpenKey(key, true))
        return;
    registry.WriteBool(QStringLiteral("IncludeParent"), actShowNextLevel->isChecked());
    registry.WriteInteger(QStringLiteral("SecondFrameWidth"), panSecondFilter->width());
    for (const auto& node : nodes_) {
        TMetaColumn* column = ColumnOf(*node);
        if (!column || node->Editor->Custom)
            continue;
        TRegistry columnKey;
        // Each metadata column gets a subkey named by its path under the given key, holding its
        // Visible flag. Custom nodes are not saved.
        if (columnKey.OpenKey(key + u'\\' + node->Path, true))
            columnKey.WriteBool(QStringLiteral("Visible"), column->VisibleInFilter);
    }
}

void TFormFilter::LoadSettings(const QString& key) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key))
        return;
    // Values that are missing leave the current state unchanged.
    if (registry.ValueExists(QStringLiteral("IncludeParent")))
        actShowNextLevel->setChecked(registry.ReadBool(QStringLiteral("IncludeParent")));
    if (registry.ValueExists(QStringLiteral("SecondFrameWidth"))) {
        const int width = std::max(50, registry.ReadInteger(QStringLiteral("SecondFrameWidth")));
        QList<int> sizes = splEditors->sizes();
        // Index 1 is panSecondFilter, whose width never goes below 50 px.
        sizes[1] = width;
        splEditors->setSizes(sizes);
    }
    for (const auto& node : nodes_) {
        TMetaColumn* column = ColumnOf(*node);
        TRegistry columnKey;
        if (!column || node->Editor->Custom ||
            !columnKey.OpenKeyReadOnly(key + u'\\' + node->Path) ||
            !columnKey.ValueExists(QStringLiteral("Visible")))
            continue;
        const bool visible = columnKey.ReadBool(QStringLiteral("Visible"));
        if (visible != column->VisibleInFilter) {
            column->VisibleInFilter = visible;
            // Only an actual change marks that the filter must be rebuilt.
            regenerateNeeded_ = true;
        }
    }
    Repaint();
    // Applies a restored next-level option to the current focus.
    FocusChanged();
}

// ---------------------------------------------------------------- saved filters

bool TFormFilter::FilterRowsAllowed() const {
    // Saved filters need a register with a nonzero id and a connection for qryFilterSave.
    return Register && Register->Id != 0 && qryFilterSave && qryFilterSave->Connection();
}

// The filter's rows are replaced as a whole or not at all.
void TFormFilter::SaveFilterData(int filterId) {
    if (!FilterRowsAllowed())
        return;
    TCursorGuard hourglass;
    TADOConnection& connection = *qryFilterSave->Connection();
    // The delete and the inserts share one transaction. On any exception the query is closed, the
    // transaction rolled back and the exception rethrown, so the old rows stay.
    connection.BeginTrans();
    try {
        connection.Execute(QStringLiteral("delete from _FilterData where RegisterFilter_id = ") +
                           QString::number(filterId));
        TADOQuery& rows = *qryFilterSave;
        rows.Close();
        // An empty select opens the table's columns without rows, so new rows can be appended.
        rows.SQL().SetText(QStringLiteral("select * from _FilterData where 1 = 0"));
        rows.Open();
        for (int i = 0; i < vstMainTree->topLevelItemCount(); ++i) {
            ForEachItem(vstMainTree->topLevelItem(i), [&](QTreeWidgetItem* item) {
                TFilterNode& node = *NodeOfItem(item);
                const TMetaColumn* column = ColumnOf(node);
                const QString data = node.Editor->GetData();
                const bool ticked = Ticked(node) && !data.isEmpty();
                // Rows are written for ticked nodes that hold data and for grouped columns even
                // when they are unticked; in the latter case Data is left empty.
                if (!ticked && !(column && column->GroupType != 0))
                    return;
                rows.Append();
                rows.FieldByName(QStringLiteral("RegisterFilter_id"))->SetValue(filterId);
                rows.FieldByName(QStringLiteral("Field"))->SetValue(node.Path);
                rows.FieldByName(QStringLiteral("Data"))->SetValue(ticked ? data : QString());
                if (column && column->GroupType == 1) {
                    rows.FieldByName(QStringLiteral("GroupType"))->SetValue(1);
                    rows.FieldByName(QStringLiteral("ToX"))->SetValue(column->ToX);
                } else if (column && column->GroupType == 2) {
                    rows.FieldByName(QStringLiteral("GroupType"))->SetValue(2);
                    // Only the low five bits of AggType are stored; for example, 35 is stored as
                    // 3.
                    rows.FieldByName(QStringLiteral("AggType"))->SetValue(column->AggType & 31);
                }
                rows.Post();
            });
        }
        rows.Close();
        connection.CommitTrans();
    } catch (...) {
        qryFilterSave->Close();
        connection.RollbackTrans();
        throw;
    }
}

void TFormFilter::LoadFilterData(int filterId) {
    if (!FilterRowsAllowed())
        return;
    TCursorGuard hourglass;
    const bool filtering = actFilterDictionaries->isChecked();
    // Narrowing is off while loading, so editors filled by SetData do not narrow the lists one by
    // one. Setting the state in code does not emit triggered, so RefreshLists is not called. The
    // state is restored at the end and also on an exception.
    actFilterDictionaries->setChecked(false);
    struct TSavedRow {
        QString Data;
        qint64 GroupType = 0;
        bool ToX = false;
        qint64 AggType = 0;
    };
    QHash<QString, TSavedRow> saved;
    try {
        TADOQuery& rows = *qryFilterSave;
        rows.Close();
        rows.SQL().SetText(QStringLiteral("select * from _FilterData where RegisterFilter_id = ") +
                           QString::number(filterId));
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const QString field = rows.FieldByName(QStringLiteral("Field"))->AsString().toLower();
            // Paths are matched without case, and the first row for a path wins.
            if (saved.contains(field))
                continue;
            saved.insert(field, {rows.FieldByName(QStringLiteral("Data"))->AsString(),
                                 rows.FieldByName(QStringLiteral("GroupType"))->AsInteger(),
                                 rows.FieldByName(QStringLiteral("ToX"))->AsBoolean(),
                                 rows.FieldByName(QStringLiteral("AggType"))->AsInteger()});
        }
        rows.Close();
        for (const auto& node : nodes_) {
            // Editors other than date editors are cleared. Date editors keep their values and are
            // only unticked when ClearDates is set.
            if (node->Kind != fnkDate)
                node->Editor->Clear();
            else if (ClearDates)
                SetTicked(*node, false);
            TMetaColumn* column = ColumnOf(*node);
            if (column) {
                // Every column's grouping is reset to none, aggregate 1 and no ToX before the
                // saved values are applied.
                column->GroupType = 0;
                column->AggType = 1;
                column->ToX = false;
            }
            const auto row = saved.constFind(node->Path.toLower());
            if (row == saved.cend())
                continue;
            // Empty data leaves the editor cleared and its node unticked.
            if (!row->Data.isEmpty())
                node->Editor->SetData(row->Data);
            if (column && row->GroupType != 0) {
                column->GroupType = static_cast<unsigned char>(row->GroupType);
                column->ToX = row->ToX;
                const auto aggregate = row->AggType & 31;
                // An aggregate of 0 after masking falls back to 1; for example, 32 & 31 is 0, so 1
                // is used.
                column->AggType = static_cast<unsigned char>(aggregate == 0 ? 1 : aggregate);
            }
        }
    } catch (...) {
        actFilterDictionaries->setChecked(filtering);
        throw;
    }
    Repaint();
    if (OnSavedFilterApplied)
        OnSavedFilterApplied(*this);
    actFilterDictionaries->setChecked(filtering);
}

void TFormFilter::LoadDefaultFilter() {
    if (!FilterRowsAllowed())
        return;
    TADOQuery& rows = *qryFilterSave;
    rows.Close();
    // Picks one default filter of this register that is not deleted and is either not hidden or
    // created by the current user.
    rows.SQL().SetText(
        QStringLiteral("select Top 1 ID from _RegistersFilters where Register_id = ") +
        QString::number(Register->Id) +
        QStringLiteral(" and IsDefault <> 0 and Del = 0 and (IsHidden = 0 or  Creator = ") +
        QString::number(ConnectInfo().UserId) + u')');
    rows.Open();
    const int id = rows.IsEmpty() ? 0 : static_cast<int>(rows.Fields().front()->AsInteger());
    const bool found = !rows.IsEmpty();
    rows.Close();
    // Without a default filter the panel stays as BuildTree left it.
    if (found)
        LoadFilterData(id);
}

// Each saved filter is loaded in turn and its conditions are collected; the panel is cleared after
// each one, so it ends empty.
QString TFormFilter::ConditionOfFilters(const QList<int>& ids) {
    QString text;
    for (int id : ids) {
        LoadFilterData(id);
        QString condition = GetWhere(true);
        // GetWhere(true) starts with " and ", so everything up to and including the first "and" is
        // cut. For example, conditions A for one filter and B for another give "( A)\r\n or (
        // B)\r\n". A filter with no conditions gives "()".
        const qsizetype firstAnd = condition.indexOf(QStringLiteral("and"));
        condition = firstAnd < 0 ? QString() : condition.mid(firstAnd + 3);
        text += (text.isEmpty() ? QStringLiteral("(") : QStringLiteral(" or (")) + condition +
                QStringLiteral(")\r\n");
        ClearFilter();
    }
    return text;
}

void RegisterFilterWindow() {
    // Every filter window made through the factory is a TFormFilter with the given owner.
    SetFilterWindowFactory([](QWidget* owner) -> std::unique_ptr<IFilterWindow> {
        return std::make_unique<TFormFilter>(owner);
    });
}
