// The list of rows of a linked table (accounts, currencies, budget articles)
// that the link filters and the link selection pick from: a tree by the
// parent column, sorted by name, deleted rows hidden unless asked for (a
// ticked row stays in sight), and colours that show where the ticked rows
// are. The search box over it lives here too, as both kinds of frame search
// the same way.
#pragma once

#include <QObject>
#include <QStyle>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QProxyStyle;
class TDataSet;

// Where a list's rows come from: the names of the key and parent fields
// and whether the rows carry the "Del" flag.
struct TLinkListFields {
    QString KeyField = QStringLiteral("id");
    QString ParentField = QStringLiteral("parent_id");
    bool HasDel = false;
};

class TLinkList : public QTreeWidget {
    Q_OBJECT
public:
    // What stands before each row's name.
    enum TMarks { mkNone, mkCheck, mkRadio };

    explicit TLinkList(QWidget* owner = nullptr);
    ~TLinkList() override;

    void SetMarks(TMarks marks);
    TMarks Marks() const { return marks_; }

    // Replaces the rows by those of the open query.
    void Load(TDataSet& query, const TLinkListFields& fields);
    void SetShowDeleted(bool show);
    // The items below this one are drawn in teal, as if ticked (the quick
    // filter's sub-rows); nullptr for none.
    void SetHighlightedBelow(const QTreeWidgetItem* item);

    static int IdOf(const QTreeWidgetItem* item);
    static bool IsDeleted(const QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOfId(int id) const;
    // Every row, hidden or not, in tree order.
    std::vector<QTreeWidgetItem*> RowsInOrder() const;
    static void Descendants(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& below);
    // Neither the row nor a row above it is hidden.
    static bool IsRowVisible(const QTreeWidgetItem* item);

    static bool IsTicked(const QTreeWidgetItem* item);
    // Ticks by code; OnTicked is not raised. Call Refresh afterwards.
    void SetTicked(QTreeWidgetItem* item, bool ticked);
    // Hides the deleted rows that are not ticked, sets the expand buttons and
    // the colours again.
    void Refresh();
    // Focuses the row and unfolds the rows above it.
    void FocusRow(QTreeWidgetItem* item);

    // The first visible row after (or before) `from` whose name contains the
    // text, ignoring case; `from` itself counts when `inclusive`. An empty
    // text matches any visible row; nullptr when none is found.
    QTreeWidgetItem* FindRow(const QString& text, QTreeWidgetItem* from, bool forward,
                             bool inclusive) const;
    QTreeWidgetItem* FindTicked(QTreeWidgetItem* from, bool forward) const;

    // The user ticked or unticked a row (mouse or space bar).
    std::function<void(QTreeWidgetItem* item, bool ticked)> OnTicked;

private:
    void ItemChanged(QTreeWidgetItem* item, int column);
    void Paint(QTreeWidgetItem* item, bool highlighted, bool& tickedBelow);

    TMarks marks_ = mkNone;
    bool showDeleted_ = false;
    bool filling_ = false;
    const QTreeWidgetItem* highlightedBelow_ = nullptr;
    std::unique_ptr<QProxyStyle> radioStyle_;
};

// The search box of a list: typing finds the first row that contains the
// text, Down/Up (and the "find next" button) the next or previous one,
// Shift+Down/Shift+Up jump between ticked rows, Enter goes to OnEnter.
class TLinkListSearch : public QObject {
    Q_OBJECT
public:
    TLinkListSearch(QLineEdit* box, TLinkList* list);

    // Searches from the focused row on; "Не найдено" when nothing is found.
    void FindNext(bool forward);
    // Searches from the first row.
    void Find();
    void JumpToTicked(bool forward);

    std::function<void()> OnEnter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Typed(const QString& text);

    QLineEdit* box_;
    TLinkList* list_;
};

// A flat tool button with a standard icon; its hint is also its name for
// screen readers.
QToolButton* AddToolButton(QWidget* parent, const QString& name, const QString& hint,
                           QStyle::StandardPixmap image);

// The search row under a list: the search box ("edSearch") and the "Найти"
// ("sbFind") and "Найти далее" ("sbFindNext") buttons on the panel, laid out
// in a row the caller places.
struct TLinkSearchRow {
    QLineEdit* Box = nullptr;
    QToolButton* Find = nullptr;
    QToolButton* FindNext = nullptr;
    QHBoxLayout* Layout = nullptr;
};
TLinkSearchRow AddLinkSearchRow(QWidget* panel);
