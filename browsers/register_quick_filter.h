// The journal's quick filter: the rows of one of the journal's linked tables
// in a list beside the grid. The focused row (with the rows below it while
// "Показывать подуровни" is on) restricts the journal's rows, and while the
// list shows the table, the table's node in the filter window is hidden so
// the two never compete. Also the two filter texts a journal writes for the
// confirmation tables.
#pragma once

#include "browsers/filter_hooks.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class TFrameFilterEditor;
class TMetaTable;
class TRegister;

class TRegisterQuickFilter : public QObject {
    Q_OBJECT
public:
    // The panel the frame docks into and the journal's "Показывать
    // подуровни"; the filter window is asked for each time, since the
    // journal makes a new one when it opens a register.
    TRegisterQuickFilter(QDockWidget& panel, QAction& withChildren,
                         std::function<IFilterWindow*()> filterWindow);
    ~TRegisterQuickFilter() override;

    // The table the list shows; null when there is none.
    TMetaTable* Table() const { return table_; }
    // Drops the table without touching the filter window, whose tree is
    // gone (the register was loaded again): the panel is hidden.
    void Forget();
    // Lists the table's rows: the filter window's editor's list when that
    // is loaded, else the table's own rows that live journal rows use (and
    // their parents). False when there is no quick filter frame.
    bool SetupFor(TMetaTable& table, TFrameFilterEditor* editor, const TRegister& journal);
    // Shows or hides the list; the table's node in the filter window is
    // hidden meanwhile and gets the chosen row back when the list hides.
    void Show(bool visible);
    // The list shows and restricts the rows.
    bool Active() const;
    // " and " + the condition (rewritten by the filter window's custom
    // condition hook) on a new line; empty while inactive.
    QString WhereFragment() const;
    // The focused row's id, -1 without one.
    int ChosenId() const;
    // Focuses the row of the id and raises the change.
    void ChooseId(int id);

    // The frame's change while it shows: the journal reads its rows again.
    std::function<void()> OnChange;

    IQuickLinkFilter* Frame() const { return frame_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EnsureFrame();

    QDockWidget& panel_;
    QAction& withChildren_;
    std::function<IFilterWindow*()> filterWindow_;
    std::unique_ptr<IQuickLinkFilter> frame_;
    TMetaTable* table_ = nullptr;
};

// The restriction that lists only the rows of a table the journal's live
// rows refer to (and, in a tree, the rows above them); empty for a table not
// linked from the journal's main table by a plain column.
QString UsedRowsRestriction(const TMetaTable& table, const TRegister& journal);

// The confirmation levels' list keeps the levels of the table the levels
// table is linked to: the condition is added to the list's select.
QString ConfirmLevelsListSQL(const QString& listSQL, int tableObjectId, int databaseId);

// The condition on the rows confirmed by the chosen users (or not
// confirmed at all, or the opposite): what a filter node on the column
// idConfirm means for the journal's main table.
QString ConfirmCondition(const QString& mainAlias, int mainTableId, const QList<int>& userIds,
                         bool withoutConfirmation, bool negated);
