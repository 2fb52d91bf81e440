// The filter window a journal docks above its grid, as the journal sees it,
// and the registration point through which the filter layer supplies it. The
// window shows the journal's tables and columns as a check tree; the ticked
// nodes become the WHERE fragment of the journal's select. With no factory
// registered a journal has no filter window and its fragment is empty.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QWidget;
class TADOQuery;
class TField;
class TFrameFilterEditor;
class TMetaTable;
class TRegister;
class TRegisterQuery;

// An editor that lists the rows of a linked table (a link node of the
// filter window, or the quick filter), as the journal reads and changes it.
class ILinkFilterAccess {
public:
    virtual ~ILinkFilterAccess();
    // The list's select; a changed select is read at the next loading.
    virtual QString ListSQL() const = 0;
    virtual void SetListSQL(const QString& sql) = 0;
    // The chosen rows' ids, the first chosen first.
    virtual QList<int> ChosenIds() const = 0;
    // "Пустые": rows without a value are admitted too.
    virtual bool EmptyIncluded() const = 0;
    // "Инверсия": the condition is negated.
    virtual bool Negated() const = 0;
    // Chooses only the row of the id (nothing when the list has no such row).
    virtual void ChooseId(int id) = 0;
};

class IFilterWindow {
public:
    virtual ~IFilterWindow();

    // The window, for docking into the journal.
    virtual QWidget* Window() = 0;
    // Binds the window to the journal's register and query and builds the
    // tree; link tables nest under their link columns when nestLinks is set.
    // The journal's default saved filter is loaded.
    virtual void Attach(TRegister& journal, TRegisterQuery& query, bool nestLinks) = 0;
    // The WHERE fragment of the ticked nodes: with conditionsOnly just the
    // " and "-joined conditions, otherwise beginning with " where ".
    virtual QString GetWhere(bool conditionsOnly) = 0;
    // Set when the columns offered changed and the journal must write its
    // select and grid columns again before the next refresh.
    virtual bool RegenerateNeeded() const = 0;
    virtual void ClearRegenerateNeeded() = 0;
    // While set the WHERE keeps the deleted rows.
    virtual bool IncludeDeleted() const = 0;
    virtual void SetIncludeDeleted(bool include) = 0;
    // Empties every editor and unticks every node.
    virtual void ClearFilter() = 0;
    // The condition that admits only the rows of the main table with these
    // ids, for the user's row rights.
    virtual QString IdListCondition(const QList<int>& ids) const = 0;
    // The window's own menu items, which the journal copies into its menu.
    virtual QList<QAction*> MenuActions() const = 0;
    // The journal's commands the window's menu runs.
    virtual void SetMoveToQuickFilterAction(QAction* action) = 0;
    virtual void SetFavoritesAction(QAction* action) = 0;
    virtual void SaveSettings(const QString& key) = 0;
    virtual void LoadSettings(const QString& key) = 0;
    // A root node for a condition that is not a column of the journal (its
    // editor named `name`); a link editor class lists the rows of listSQL.
    // nullptr when the window offers none.
    virtual TFrameFilterEditor* AddCustomNode(int id, const QString& name,
                                              const QString& editorClass, const QString& caption,
                                              const QString& listSQL) {
        Q_UNUSED(id);
        Q_UNUSED(name);
        Q_UNUSED(editorClass);
        Q_UNUSED(caption);
        Q_UNUSED(listSQL);
        return nullptr;
    }

    // The query the lists of linked tables run on (the journal's database).
    virtual TADOQuery* ListQuery() const = 0;
    // The editor as a list of a linked table's rows; null for other editors.
    virtual ILinkFilterAccess* LinkEditor(TFrameFilterEditor* editor) const = 0;
    // The table of the focused node when that node is a table of the
    // journal, else null.
    virtual TMetaTable* FocusedTable() const = 0;
    // The editor of the table's node; null when the tree has none.
    virtual TFrameFilterEditor* EditorOfTable(const TMetaTable& table) const = 0;
    // Hides the table's node (its editor emptied, unticked, the focus moved
    // to the first node) while the quick filter shows the table, and shows
    // it again afterwards unless the columns offered keep it hidden.
    virtual void SetTableNodeShown(const TMetaTable& table, bool shown) = 0;

    // Hooks the journal installs; unassigned ones are skipped.
    std::function<void(IFilterWindow& window)> OnTreeBuilt;
    std::function<void(TField* field, TMetaTable* table, QString& editorClass)> OnSelectEditorClass;
    std::function<void(TFrameFilterEditor* editor, TMetaTable* table)> OnAdjustLinkEditor;
    std::function<void(IFilterWindow& window)> OnSavedFilterApplied;
    // May rewrite the condition of a ticked node (and of the quick filter).
    std::function<void(TFrameFilterEditor* editor, QString& condition)> OnCustomCondition;
    // "Применить": the journal reads its rows again.
    std::function<void()> OnApply;
};

using TFilterWindowFactory = std::function<std::unique_ptr<IFilterWindow>(QWidget* owner)>;
void SetFilterWindowFactory(TFilterWindowFactory factory);
// Empty until the filter layer registers its window.
const TFilterWindowFactory& FilterWindowFactory();

// Where the rows of a linked table's list come from: the filter window's
// query and the table's select, key and parent columns.
struct TLinkListSource {
    // The query on the journal's database the list runs on; null: the
    // list opens its database's own connection.
    TADOQuery* Query = nullptr;
    QString ListSQL;
    QString KeyField = QStringLiteral("id");
    QString ParentField = QStringLiteral("parent_id");
    int DatabaseId = 0;
    // The list has a "Del" column.
    bool HasDel = true;
    // Restricts the list to the rows the journal refers to ("Только
    // существующие"); empty when there is no such restriction.
    QString ExistsCondition;
};

// The journal's quick filter: the rows of one linked table in a list at the
// journal's side; the focused row (with the rows below it while "with
// children" is on) restricts the journal's rows.
class IQuickLinkFilter {
public:
    virtual ~IQuickLinkFilter();

    // The frame, for docking into the journal.
    virtual QWidget* Window() = 0;
    // The frame as a filter editor, for the filter window's custom condition hook.
    virtual TFrameFilterEditor* Editor() = 0;
    // Lists what the filter window's link editor lists (query, select, key
    // and parent columns) and writes its condition for the same column;
    // false when the editor is not a link editor that has loaded its list.
    virtual bool CopyListOf(TFrameFilterEditor* editor) = 0;
    // The list of the source, always restricted by its ExistsCondition.
    virtual void SetListSource(const TLinkListSource& source) = 0;
    // The column the condition is written for.
    virtual void SetTargetColumn(const QString& column) = 0;
    // Reads the list again and focuses its first row, without raising a change.
    virtual void Reload() = 0;
    // "alias.key in (ids)": empty while the list has no rows.
    virtual QString Condition() const = 0;
    // The focused row's id, -1 without rows.
    virtual int ChosenId() const = 0;
    // Focuses the row of the id and raises a change at once.
    virtual void ChooseId(int id) = 0;
    // "Показывать подуровни": the frame's item becomes the journal's action.
    virtual void UseWithChildrenAction(QAction* action) = 0;

    // Raised once the focus rests on another row, or the option changed.
    std::function<void()> OnChange;
};

using TQuickLinkFilterFactory = std::function<std::unique_ptr<IQuickLinkFilter>(QWidget* owner)>;
void SetQuickLinkFilterFactory(TQuickLinkFilterFactory factory);
// Empty until the filter layer registers its frame; a journal then has no
// quick filter.
const TQuickLinkFilterFactory& QuickLinkFilterFactory();
