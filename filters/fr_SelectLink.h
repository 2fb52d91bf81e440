// The list of a linked table's rows to choose one from: the table's own
// rows as a tree by name, with the search box and the choice to show the
// deleted rows.
#pragma once

#include "filters/link_list.h"

#include <QFrame>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class TMetaTable;

class TFrameSelectLink : public QFrame {
    Q_OBJECT
public:
    explicit TFrameSelectLink(QWidget* owner = nullptr);

    TLinkList* vstList;
    QWidget* panSearch;
    QLineEdit* edSearch;
    QToolButton* sbFind;
    QToolButton* sbFindNext;
    QMenu* pmSelectLink;
    QAction* actShowDel;
    QAction* actClear;

    // The table whose rows are listed; Load reads them.
    void SetTable(const TMetaTable& table);
    // Reads the rows on the main connection; a database error is raised.
    void Load();
    // The focused row's id, -1 when no row is focused.
    int FocusedId() const;

    // The focus moved to another row.
    std::function<void(int id)> OnFocusChanged;

private:
    QString selectSQL_;
    TLinkListFields fields_;
    TLinkListSearch* search_;
};
