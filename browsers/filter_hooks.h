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
class TField;
class TFrameFilterEditor;
class TMetaTable;
class TRegister;
class TRegisterQuery;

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
