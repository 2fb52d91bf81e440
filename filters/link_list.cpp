/*
 * Builds a tree of named rows from a data set and keeps each row's id, deleted flag and ticked
 * state in item data roles; a search helper drives the tree from a line edit. Load reads the rows
 * and sorts them by upper-cased name. It hangs each row under the row of its parent id when that
 * makes no loop, then calls Refresh. Refresh walks each subtree post-order to hide deleted
 * unticked rows and colour the rows that have ticked rows below them. Ticks set by code go through
 * SetTicked with filling_ raised, so ItemChanged ignores the signals they cause, while ticks made
 * by the user reach OnTicked. TLinkListSearch filters key presses on both the box and the list,
 * and maps typing, Up/Down, Shift+Up/Down and Enter to FindRow, FindTicked and OnEnter.
 */
#include "filters/link_list.h"

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/widgets/message_boxes.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace {

// The custom roles start at Qt::UserRole, so they never collide with the display, check-state or
// foreground roles that the view reads itself.
constexpr int IdRole = Qt::UserRole;
constexpr int DeletedRole = Qt::UserRole + 1;
// The ticked state lives apart from the check box, so a list without check
// boxes (the quick filter) still knows its ticked rows.
constexpr int TickedRole = Qt::UserRole + 2;

// Grey marks deleted rows. Teal marks a row with a ticked row below it, or a row under the
// highlighted row (see Paint).
const QColor DeletedColor(128, 128, 128);
const QColor TickedBelowColor(0, 128, 128);

// Draws the check boxes of a single-choice list as radio buttons.
class TRadioMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Only the item-view check indicator is swapped for a radio indicator. Every other primitive
    // passes through unchanged, so the rest of the look follows the base style.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(
            element == PE_IndicatorItemViewItemCheck ? PE_IndicatorRadioButton : element, option,
            painter, widget);
    }
};

// One row as read from the query. SortKey is the upper-cased name, so the ordering ignores case.
struct TRowRecord {
    int Id = 0;
    int ParentId = 0;
    QString Name;
    QString SortKey;
    bool Deleted = false;
};

// The key field is dereferenced for every row without a null check, so the query must have it.
// Name, parent and Del are optional and fall back to an empty name, parent 0 and not deleted.
// stable_sort keeps rows with equal upper-cased names in query order, so "bank" and "Bank" stay as
// the query gave them.
std::vector<TRowRecord> ReadRows(TDataSet& query, const TLinkListFields& fields) {
    TField* key = query.FieldByName(fields.KeyField);
    TField* name = query.FindField(QStringLiteral("Name"));
    TField* parent = fields.ParentField.isEmpty() ? nullptr : query.FindField(fields.ParentField);
    TField* del = fields.HasDel ? query.FindField(QStringLiteral("Del")) : nullptr;
    std::vector<TRowRecord> rows;
    // Starting from First rewinds the query, so wherever it was positioned before does not matter.
    for (query.First(); !query.Eof(); query.Next()) {
        TRowRecord row;
        row.Id = int(key->AsInteger());
        row.ParentId = parent ? int(parent->AsInteger()) : 0;
        row.Name = name ? name->AsString() : QString();
        row.SortKey = row.Name.toUpper();
        row.Deleted = del && del->AsInteger() != 0;
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TRowRecord& a, const TRowRecord& b) {
        return a.SortKey < b.SortKey;
    });
    return rows;
}

// The parent a row is placed under: the row of its ParentId, unless that is
// the row itself or a row below it (a loop in the data would otherwise hang
// the tree).
QTreeWidgetItem* PlacedParent(const TRowRecord& row, const QHash<int, QTreeWidgetItem*>& items,
                              const QHash<int, int>& parents) {
    // A parent id with no loaded row, or a row naming itself, puts the row at top level.
    if (!items.contains(row.ParentId) || row.ParentId == row.Id)
        return nullptr;
    int above = row.ParentId;
    // Walks up from the proposed parent. Reaching the row itself means placing it would close a
    // cycle. The step bound of parents.size() ends the walk even when the chain loops without
    // passing this row. Example: row 1 with parent 2 and row 2 with parent 1. For row 1, above
    // becomes parents[2] = 1, which is the row itself, so it returns nullptr. Row 2 likewise gets
    // nullptr, so both rows end up at top level.
    for (qsizetype steps = 0; steps <= parents.size() && parents.contains(above); ++steps) {
        above = parents.value(above);
        if (above == row.Id)
            return nullptr;
    }
    return items.value(row.ParentId);
}

} // namespace

// A single column with a hidden header and single selection. itemChanged is routed to ItemChanged,
// which is where user ticks are noticed.
TLinkList::TLinkList(QWidget* owner) : QTreeWidget(owner) {
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemChanged, this, &TLinkList::ItemChanged);
}

TLinkList::~TLinkList() = default;

// The radio style is created once and kept in radioStyle_ for the list's lifetime. The marks take
// effect on rows built by later Load calls, since flags and check states are set there.
void TLinkList::SetMarks(TMarks marks) {
    marks_ = marks;
    if (marks == mkRadio && !radioStyle_) {
        radioStyle_ = std::make_unique<TRadioMarkStyle>();
        setStyle(radioStyle_.get());
    }
}

// Every item is created and indexed by id before any parenting, so a child whose parent sorts
// after it still finds that parent. Because the rows are sorted, each parent receives its children
// in name order.
void TLinkList::Load(TDataSet& query, const TLinkListFields& fields) {
    const std::vector<TRowRecord> rows = ReadRows(query, fields);
    // Without a parent column every ParentId read is 0. This guard keeps a row whose id happens to
    // be 0 from becoming everyone's parent.
    const bool hasParent =
        !fields.ParentField.isEmpty() && query.FindField(fields.ParentField) != nullptr;
    QHash<int, QTreeWidgetItem*> items;
    QHash<int, int> parents;
    // Without marks the rows are not user-checkable, so no check box is drawn. TickedRole still
    // records their ticked state.
    const QFlags<Qt::ItemFlag> flags =
        marks_ == mkNone ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                         : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    for (const TRowRecord& row : rows) {
        auto* item = new QTreeWidgetItem(QStringList(row.Name));
        item->setData(0, IdRole, row.Id);
        item->setData(0, DeletedRole, row.Deleted);
        item->setData(0, TickedRole, false);
        item->setFlags(flags);
        if (marks_ != mkNone)
            item->setCheckState(0, Qt::Unchecked);
        items.insert(row.Id, item);
        parents.insert(row.Id, row.ParentId);
    }
    QList<QTreeWidgetItem*> top;
    for (const TRowRecord& row : rows) {
        QTreeWidgetItem* item = items.value(row.Id);
        QTreeWidgetItem* parent = hasParent ? PlacedParent(row, items, parents) : nullptr;
        if (parent)
            parent->addChild(item);
        else
            top << item;
    }
    // filling_ is raised around the rebuild so that any itemChanged it triggers is ignored by
    // ItemChanged.
    filling_ = true;
    clear();
    addTopLevelItems(top);
    filling_ = false;
    // Refresh applies the hiding, expand indicators and colours to the new rows.
    Refresh();
}

void TLinkList::SetShowDeleted(bool show) {
    showDeleted_ = show;
    Refresh();
}

void TLinkList::SetHighlightedBelow(const QTreeWidgetItem* item) {
    highlightedBelow_ = item;
    Refresh();
}

// Returns -1 for nullptr, so callers can pass currentItem() straight in.
int TLinkList::IdOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, IdRole).toInt() : -1;
}

bool TLinkList::IsDeleted(const QTreeWidgetItem* item) {
    return item->data(0, DeletedRole).toBool();
}

// Searches every row linearly, hidden ones included. The first match in tree order wins.
QTreeWidgetItem* TLinkList::ItemOfId(int id) const {
    for (QTreeWidgetItem* item : RowsInOrder())
        if (IdOf(item) == id)
            return item;
    return nullptr;
}

// Pre-order: each top-level row is followed by its whole subtree, in the order the rows appear
// when fully expanded.
std::vector<QTreeWidgetItem*> TLinkList::RowsInOrder() const {
    std::vector<QTreeWidgetItem*> rows;
    for (int index = 0; index < topLevelItemCount(); ++index) {
        rows.push_back(topLevelItem(index));
        Descendants(topLevelItem(index), rows);
    }
    return rows;
}

void TLinkList::Descendants(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& below) {
    for (int index = 0; index < item->childCount(); ++index) {
        below.push_back(item->child(index));
        Descendants(item->child(index), below);
    }
}

// isHidden reports only a row's own flag. A row is really on screen only when no row on its path
// to the top is hidden.
bool TLinkList::IsRowVisible(const QTreeWidgetItem* item) {
    for (; item; item = item->parent())
        if (item->isHidden())
            return false;
    return true;
}

bool TLinkList::IsTicked(const QTreeWidgetItem* item) {
    return item->data(0, TickedRole).toBool();
}

// The role is stored before the check state changes, and filling_ is raised. The itemChanged from
// setCheckState therefore finds ItemChanged silent, and OnTicked is not raised.
void TLinkList::SetTicked(QTreeWidgetItem* item, bool ticked) {
    filling_ = true;
    item->setData(0, TickedRole, ticked);
    if (marks_ != mkNone)
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}

// Each top-level subtree gets its own tickedBelow, which nothing here reads. filling_ covers the
// colour changes, since those emit itemChanged.
void TLinkList::Refresh() {
    filling_ = true;
    for (int index = 0; index < topLevelItemCount(); ++index) {
        bool tickedBelow = false;
        Paint(topLevelItem(index), false, tickedBelow);
    }
    filling_ = false;
    viewport()->update();
}

// Post-order: a row learns from its children whether a ticked row is below
// it before it is coloured.
void TLinkList::Paint(QTreeWidgetItem* item, bool highlighted, bool& tickedBelow) {
    bool childTicked = false;
    bool anyChildShown = false;
    // Once this row is the highlighted one, true is passed down, so every row beneath it turns
    // teal but the row itself does not.
    const bool highlightChildren = highlighted || item == highlightedBelow_;
    for (int index = 0; index < item->childCount(); ++index) {
        QTreeWidgetItem* child = item->child(index);
        Paint(child, highlightChildren, childTicked);
        anyChildShown = anyChildShown || !child->isHidden();
    }
    const bool ticked = IsTicked(item);
    // A ticked deleted row stays visible. Its descendants still depend on it through IsRowVisible.
    item->setHidden(IsDeleted(item) && !showDeleted_ && !ticked);
    // The expand indicator shows only while at least one child is visible. A row whose children
    // are all hidden deleted rows looks like a leaf.
    item->setChildIndicatorPolicy(anyChildShown ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                : QTreeWidgetItem::DontShowIndicator);
    // Teal takes precedence over grey, so a deleted row with a ticked row below it is teal. A row
    // that is ticked itself, with nothing ticked below, keeps its own colour.
    if (childTicked || highlighted)
        item->setForeground(0, TickedBelowColor);
    else if (IsDeleted(item))
        item->setForeground(0, DeletedColor);
    else
        item->setData(0, Qt::ForegroundRole, QVariant());
    // The flag is only ever OR-ed, so a parent's flag gathers from all its children. A row's own
    // tick counts toward its parent, not toward itself.
    tickedBelow = tickedBelow || ticked || childTicked;
}

// nullptr is ignored, so FindRow and FindTicked results can be passed straight in. Every ancestor
// is expanded before selection so that scrollToItem can reach a row inside collapsed branches.
void TLinkList::FocusRow(QTreeWidgetItem* item) {
    if (!item)
        return;
    for (QTreeWidgetItem* above = item->parent(); above; above = above->parent())
        above->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
}

// Searches a flat pre-order copy, reversed for a backward search, so "previous" means the row
// above in expanded order. Example: rows A, B, C, from B, forward, not inclusive: the search
// starts at C. A `from` that is not in the list makes start end, and nothing is searched.
QTreeWidgetItem* TLinkList::FindRow(const QString& text, QTreeWidgetItem* from, bool forward,
                                    bool inclusive) const {
    std::vector<QTreeWidgetItem*> rows = RowsInOrder();
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    auto start = rows.begin();
    if (from) {
        start = std::find(rows.begin(), rows.end(), from);
        if (start != rows.end() && !inclusive)
            ++start;
    }
    // An empty text is contained in every name, so the first visible row matches.
    const QString wanted = text.toUpper();
    for (auto row = start; row != rows.end(); ++row)
        if (IsRowVisible(*row) && (*row)->text(0).toUpper().contains(wanted))
            return *row;
    return nullptr;
}

// The search always begins after `from`. With no `from` it begins at the first row, or at the last
// row when searching backward. Only ticked rows that are on screen count.
QTreeWidgetItem* TLinkList::FindTicked(QTreeWidgetItem* from, bool forward) const {
    std::vector<QTreeWidgetItem*> rows = RowsInOrder();
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    auto row = from ? std::find(rows.begin(), rows.end(), from) : rows.begin();
    if (from && row != rows.end())
        ++row;
    for (; row != rows.end(); ++row)
        if (IsTicked(*row) && IsRowVisible(*row))
            return *row;
    return nullptr;
}

// itemChanged fires for any data change. Only column 0 changes on a checkable list outside
// filling_ are taken as user ticks. Comparing with TickedRole drops changes that leave the tick as
// it was.
void TLinkList::ItemChanged(QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0 || marks_ == mkNone)
        return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (ticked == IsTicked(item))
        return;
    SetTicked(item, ticked);
    if (OnTicked)
        OnTicked(item, ticked);
}

// ---------------------------------------------------------------- search

TLinkListSearch::TLinkListSearch(QLineEdit* box, TLinkList* list)
    : QObject(box), box_(box), list_(list) {
    // The search object is a child of the box and dies with it. Filtering both widgets lets
    // Shift+arrows work from either one.
    connect(box, &QLineEdit::textEdited, this, &TLinkListSearch::Typed);
    box->installEventFilter(this);
    list->installEventFilter(this);
}

// textEdited fires only for user edits, so the setText below does not re-enter this method. An
// empty text focuses the first visible row.
void TLinkListSearch::Typed(const QString& text) {
    if (text.isEmpty()) {
        list_->FocusRow(list_->FindRow({}, nullptr, true, true));
        return;
    }
    if (QTreeWidgetItem* found = list_->FindRow(text, nullptr, true, true)) {
        list_->FocusRow(found);
        return;
    }
    // Nothing has it: the character just typed goes again.
    const int cursor = box_->cursorPosition();
    QString shorter = text;
    shorter.remove(std::max(cursor - 1, 0), 1);
    box_->setText(shorter);
    box_->setCursorPosition(std::max(cursor - 1, 0));
}

// Searches from the first row, that row included, and shows the not-found message when no visible
// row matches.
void TLinkListSearch::Find() {
    QTreeWidgetItem* found = list_->FindRow(box_->text(), nullptr, true, true);
    if (!found) {
        ShowInfo(QStringLiteral("Не найдено"));
        return;
    }
    list_->FocusRow(found);
}

// Leaves out the current row so that repeated presses move on. With no current row the search
// starts at the first row in the chosen direction.
void TLinkListSearch::FindNext(bool forward) {
    QTreeWidgetItem* found = list_->FindRow(box_->text(), list_->currentItem(), forward, false);
    if (!found) {
        ShowInfo(QStringLiteral("Не найдено"));
        return;
    }
    list_->FocusRow(found);
}

// When no ticked row lies in that direction, FindTicked returns nullptr, FocusRow does nothing,
// and the focus stays where it is.
void TLinkListSearch::JumpToTicked(bool forward) {
    list_->FocusRow(list_->FindTicked(list_->currentItem(), forward));
}

// Enter is consumed only in the box and only while OnEnter is set. Shift+arrows are consumed in
// both widgets. Plain arrows are consumed only in the box, where Down searches forward, while the
// list keeps its normal navigation.
bool TLinkListSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool up = key->key() == Qt::Key_Up;
    if (!up && key->key() != Qt::Key_Down) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == box_ && enter && OnEnter) {
            OnEnter();
            return true;
        }
        return false;
    }
    if (key->modifiers() & Qt::ShiftModifier) {
        JumpToTicked(!up);
        return true;
    }
    if (watched != box_)
        return false;
    FindNext(!up);
    return true;
}

// The icon is taken from the parent's style, so it matches the panel's look.
QToolButton* AddToolButton(QWidget* parent, const QString& name, const QString& hint,
                           QStyle::StandardPixmap image) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(parent->style()->standardIcon(image));
    button->setAutoRaise(true);
    return button;
}

// The widgets are parented to the panel, but the layout has none, so the caller must add it to a
// layout that takes ownership. The box gets stretch 1 so the buttons keep their size. No signals
// are connected here.
TLinkSearchRow AddLinkSearchRow(QWidget* panel) {
    TLinkSearchRow row;
    row.Box = new QLineEdit(panel);
    row.Box->setObjectName(QStringLiteral("edSearch"));
    row.Box->setAccessibleName(QStringLiteral("Поиск"));
    row.Box->setPlaceholderText(QStringLiteral("Поиск"));
    row.Box->setClearButtonEnabled(true);
    row.Find = AddToolButton(panel, QStringLiteral("sbFind"), QStringLiteral("Найти"),
                             QStyle::SP_FileDialogContentsView);
    row.FindNext = AddToolButton(panel, QStringLiteral("sbFindNext"), QStringLiteral("Найти далее"),
                                 QStyle::SP_ArrowDown);
    row.Layout = new QHBoxLayout;
    row.Layout->addWidget(row.Box, 1);
    row.Layout->addWidget(row.Find);
    row.Layout->addWidget(row.FindNext);
    return row;
}
