// The budget articles window "Группы бюджета": the tree of articles under
// the roots of the operation types, in their own order, which the user
// changes with "Вверх" and "Вниз". Roots stay as the program made them, and
// an article that operations still use is not deleted.
#pragma once

#include "browsers/f_Browser.h"

class TBrowserClass;

class TFormGroupBudget : public TFormBrowser {
    Q_OBJECT
public:
    explicit TFormGroupBudget(QWidget* parent = nullptr);

    QAction* actUp;
    QAction* actDown;

    // A WHERE fragment appended to the query ("and ..."), for the money
    // editor to show one subtree; empty shows all articles.
    QString ExtraCondition;

    // The id, then its children, then theirs, joined by ", "; deleted
    // articles are included.
    static QString SubtreeIds(int id);

    void UpdateCustomActions() override;
    void ApplyWhere() override;
    void InitBrowser() override;
    void BuildGrid() override;
    void SyncColumns() override;
    void DelayedAfterScroll() override;
    void DeleteRecord() override;

    void actUpExecute();
    void actDownExecute();
    void pmMainPopup();

private:
    void ArrangeColumns();
    // Swaps the focused article's order with its neighbour's (-1 above, +1 below).
    void MoveFocused(int step);
    QModelIndex FocusedSibling(int step) const;
    int KeyOf(const QModelIndex& node) const;
    bool FocusedHasParent() const;
};

// The class the browser registry knows the window by.
const TBrowserClass& FormGroupBudgetClass();
// Makes "GroupBudget" open in this window and registers its editor.
void RegisterGroupBudget();
