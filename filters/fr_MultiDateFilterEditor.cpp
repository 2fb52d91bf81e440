/*
 * Extends the one-period date filter with a list of ranges joined by "or", and with begin and end
 * presets for the interval mode. Each range keeps its bounds and its condition written for the
 * placeholder RangeField. GetCondition puts Name in place of the placeholder and joins the ranges
 * with " or " plus RangeSeparator, which SetData splits on to rebuild the list. Focusing a range
 * loads its period back into the controls, where it can be edited and replaced. With no ranges the
 * frame acts as the base period filter.
 */
#include "filters/fr_MultiDateFilterEditor.h"

#include "connect/Connect.h"
#include "filters/condition_text.h"
#include "platform/widgets/date_time_edit.h"
#include "sql/SQLGenerator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The placeholder field each range's template is written for; GetCondition replaces it with Name.
const QString RangeField = QStringLiteral("$$$");
// Follows each " or " between ranges, so SetData can find where one range's text ends.
const QString RangeSeparator = QStringLiteral("/*or*/");
// The width the filter panel needs to show the ranges beside the periods.
const int RangesPanelWidth = 750;

// Editable but read-only: the box can show text that is not an item, such as "Выбрано", while only
// items can be picked.
QComboBox* AddPresetBox(QWidget* parent, const QString& name, const QString& caption,
                        const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    box->setEditable(true);
    box->lineEdit()->setReadOnly(true);
    box->addItems(items);
    return box;
}

// An invalid date gives empty text, so an open end shows as nothing in the list and in
// RangesQuery.
QString ListDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The days a preset names, counted from today. The week is today's own
// (Monday to Sunday), also at the turn of a year.
QDate BeginPreset(int index, const QDate& today) {
    // Indices follow the boxes' item order, and 0 or any unknown index gives today. Quarter
    // example: in month 8, (8 - 1) / 3 * 3 + 1 = 7, so the quarter starts on the first of month 7.
    // On a Wednesday (dayOfWeek 3) the week begins 2 days back.
    switch (index) {
    case 1:
        return QDate(today.year(), 1, 1);
    case 2:
        return QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
    case 3:
        return QDate(today.year(), today.month(), 1);
    case 4:
        return today.addDays(1 - today.dayOfWeek());
    default:
        return today;
    }
}

QDate EndPreset(int index, const QDate& today) {
    switch (index) {
    // Each end is the last day included. On a Wednesday the week ends 4 days ahead, and the
    // quarter of month 8 ends the day before month 10.
    case 1:
        return QDate(today.year(), 12, 31);
    case 2:
        return BeginPreset(2, today).addMonths(3).addDays(-1);
    case 3:
        return BeginPreset(3, today).addMonths(1).addDays(-1);
    case 4:
        return today.addDays(7 - today.dayOfWeek());
    default:
        return today;
    }
}

} // namespace

TFrameMultiDateFilterEditor::TFrameMultiDateFilterEditor(QWidget* owner)
    : TFrameDateFilterEditor(owner) {
    cbRanges = AddCheckBox(panBottom, QStringLiteral("cbRanges"), QStringLiteral("Интервалы"));
    BottomRow()->insertWidget(2, cbRanges);
    connect(cbRanges, &QCheckBox::toggled, this, [this](bool on) { ShowRanges(on); });

    cbBeginSel = AddPresetBox(this, QStringLiteral("cbBeginSel"), QStringLiteral("С"),
                              {QStringLiteral("Сегодня"), QStringLiteral("Начало года"),
                               QStringLiteral("Начало квартала"), QStringLiteral("Начало месяца"),
                               QStringLiteral("Начало недели")});
    cbEndSel = AddPresetBox(this, QStringLiteral("cbEndSel"), QStringLiteral("По"),
                            {QStringLiteral("Сегодня"), QStringLiteral("Конец года"),
                             QStringLiteral("Конец квартала"), QStringLiteral("Конец месяца"),
                             QStringLiteral("Конец недели")});
    lbBeginSel = new QLabel(QStringLiteral("С"), this);
    lbBeginSel->setObjectName(QStringLiteral("lbBeginSel"));
    lbBeginSel->setBuddy(cbBeginSel);
    lbBeginSel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbEndSel = new QLabel(QStringLiteral("По"), this);
    lbEndSel->setObjectName(QStringLiteral("lbEndSel"));
    lbEndSel->setBuddy(cbEndSel);
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(lbEndSel);
    endRow->addWidget(cbEndSel, 1);
    Grid()->addWidget(lbBeginSel, 4, 0);
    Grid()->addWidget(cbBeginSel, 4, 1);
    Grid()->addLayout(endRow, 4, 2, 1, 2);
    connect(cbBeginSel, &QComboBox::activated, this,
            [this](int index) { BeginPresetChosen(index); });
    connect(cbEndSel, &QComboBox::activated, this, [this](int index) { EndPresetChosen(index); });

    panRanges = new QWidget(this);
    panRanges->setObjectName(QStringLiteral("panRanges"));
    vstRanges = new QListWidget(panRanges);
    vstRanges->setObjectName(QStringLiteral("vstRanges"));
    vstRanges->setAccessibleName(QStringLiteral("Интервалы"));
    btnAddRange = new QPushButton(QStringLiteral(">"), panRanges);
    btnAddRange->setObjectName(QStringLiteral("btnAddRange"));
    btnAddRange->setAccessibleName(QStringLiteral("Добавить интервал"));
    btnTakeRange = new QPushButton(QStringLiteral("<"), panRanges);
    btnTakeRange->setObjectName(QStringLiteral("btnTakeRange"));
    btnTakeRange->setAccessibleName(QStringLiteral("Убрать интервал"));
    for (QPushButton* button : {btnAddRange, btnTakeRange}) {
        button->setAutoDefault(false);
        button->setMaximumWidth(32);
    }
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddRange);
    buttons->addWidget(btnTakeRange);
    buttons->addStretch();
    auto* rangesRow = new QHBoxLayout(panRanges);
    rangesRow->setContentsMargins(0, 0, 0, 0);
    rangesRow->addLayout(buttons);
    rangesRow->addWidget(vstRanges, 1);
    panRanges->setMinimumWidth(220);
    panRanges->hide();
    // The ranges panel spans rows 0 to 4 in column 5.
    Grid()->addWidget(panRanges, 0, 5, 5, 1);

    const auto addAction = [this](const QString& name, const QString& caption) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        vstRanges->addAction(action);
        return action;
    };
    actAdd = addAction(QStringLiteral("actAdd"), QStringLiteral("Добавить"));
    actDelete = addAction(QStringLiteral("actDelete"), QStringLiteral("Удалить"));
    // The Delete key acts only while the list itself has focus.
    actDelete->setShortcut(QKeySequence::Delete);
    actDelete->setShortcutContext(Qt::WidgetShortcut);
    actReplace = addAction(QStringLiteral("actReplace"), QStringLiteral("Заменить"));
    vstRanges->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actAdd, &QAction::triggered, this, [this] { AddRange(); });
    connect(actDelete, &QAction::triggered, this, [this] { DeleteRange(); });
    connect(actReplace, &QAction::triggered, this, [this] { ReplaceRange(); });
    connect(btnAddRange, &QPushButton::clicked, this, [this] { AddRange(); });
    // Both steps run in one TUpdate, so together they give one OnChange.
    connect(btnTakeRange, &QPushButton::clicked, this, [this] {
        TUpdate update(*this);
        ReplaceRange();
        DeleteRange();
    });
    connect(vstRanges, &QListWidget::currentRowChanged, this,
            [this](int row) { RangeFocused(row); });

    // Called from this constructor, so the override runs with the preset boxes in place.
    InitPeriods();
    UpdateActions();
}

void TFrameMultiDateFilterEditor::InitPeriods() {
    // Each preset handler calls Changed; the TUpdate turns those calls into one OnChange.
    TUpdate update(*this);
    TFrameDateFilterEditor::InitPeriods();
    // Sets the interval from the month's start to today. The mode then returns to the month,
    // because each preset handler switches to the interval.
    cbBeginSel->setCurrentIndex(3);
    BeginPresetChosen(3);
    cbEndSel->setCurrentIndex(0);
    EndPresetChosen(0);
    SelectMode(pmMonth);
}

void TFrameMultiDateFilterEditor::BeginPresetChosen(int index) {
    // Set the way a preset sets it, so it is not taken for a hand edit, which would show
    // "Выбрано".
    SetIntervalDate(edBeginDate, BeginPreset(index, Today()));
    SelectMode(pmInterval);
    Changed();
}

void TFrameMultiDateFilterEditor::EndPresetChosen(int index) {
    SetIntervalDate(edEndDate, EndPreset(index, Today()));
    SelectMode(pmInterval);
    Changed();
}

void TFrameMultiDateFilterEditor::IntervalEdited(TDateTimeEdit* edit) {
    (edit == edBeginDate ? cbBeginSel : cbEndSel)->setEditText(QStringLiteral("Выбрано"));
    TFrameDateFilterEditor::IntervalEdited(edit);
}

TFrameMultiDateFilterEditor::TDateRange TFrameMultiDateFilterEditor::CurrentRange() const {
    TDateRange range;
    // Keeps the bounds and the condition on the placeholder, so the range can later be written for
    // any Name.
    PeriodBounds(range.Start, range.End);
    range.Template = PeriodCondition(RangeField);
    return range;
}

QString TFrameMultiDateFilterEditor::RangeText(const TDateRange& range) const {
    // End is exclusive, so one day is taken off to show the last day included. A month range ends
    // on the 1st of the next month and shows the month's last day.
    return ListDate(range.Start) + QStringLiteral(" - ") +
           ListDate(range.End.isValid() ? range.End.addDays(-1) : range.End);
}

bool TFrameMultiDateFilterEditor::HasRange(const QDate& start, const QDate& end, int except) const {
    for (int i = 0; i < static_cast<int>(ranges_.size()); ++i) {
        // Compares bounds only. except is the row to skip, so a range replaced by its own bounds
        // is not a duplicate; -1 checks every row.
        if (i != except && ranges_[i].Start == start && ranges_[i].End == end)
            return true;
    }
    return false;
}

void TFrameMultiDateFilterEditor::AddRange() {
    const TDateRange range = CurrentRange();
    // A period with neither end is not added, nor one whose bounds a listed range already has.
    if ((!range.Start.isValid() && !range.End.isValid()) || HasRange(range.Start, range.End, -1))
        return;
    ranges_.push_back(range);
    vstRanges->addItem(RangeText(range));
    UpdateActions();
    Changed();
}

void TFrameMultiDateFilterEditor::ReplaceRange() {
    const int row = vstRanges->currentRow();
    const TDateRange range = CurrentRange();
    if (row < 0 || (!range.Start.isValid() && !range.End.isValid()) ||
        HasRange(range.Start, range.End, row))
        return;
    ranges_[row] = range;
    vstRanges->item(row)->setText(RangeText(range));
    Changed();
}

// The next range takes the focus, or the previous one at the end.
void TFrameMultiDateFilterEditor::DeleteRange() {
    const int row = vstRanges->currentRow();
    if (row < 0)
        return;
    TUpdate update(*this);
    ranges_.erase(ranges_.begin() + row);
    // Set while the item is taken out, so a row change the removal signals does not load a range.
    loadingRange_ = true;
    delete vstRanges->takeItem(row);
    loadingRange_ = false;
    // Example: of 3 rows, deleting row 2 focuses row 1; deleting the only row gives -1, which
    // means no focus.
    vstRanges->setCurrentRow(std::min(row, vstRanges->count() - 1));
    UpdateActions();
    Changed();
}

void TFrameMultiDateFilterEditor::RangeFocused(int row) {
    UpdateActions();
    // Skips when no row is focused, while loadingRange_ is set, and for a row with no range behind
    // it.
    if (row < 0 || loadingRange_ || row >= static_cast<int>(ranges_.size()))
        return;
    TUpdate update(*this);
    ReadPeriod(ranges_[row].Template);
}

void TFrameMultiDateFilterEditor::UpdateActions() {
    const bool focused = vstRanges->currentRow() >= 0;
    actDelete->setEnabled(focused);
    actReplace->setEnabled(focused);
    btnTakeRange->setEnabled(focused);
}

// The ranges need room: a filter panel narrower than that is widened.
void TFrameMultiDateFilterEditor::ShowRanges(bool show) {
    panRanges->setVisible(show);
    if (!show)
        return;
    // Climbs to the first dock widget among the ancestors and stops there. The dock is widened
    // only when its parent is a main window.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        auto* dock = qobject_cast<QDockWidget*>(parent);
        if (!dock)
            continue;
        auto* window = qobject_cast<QMainWindow*>(dock->parentWidget());
        if (window && dock->width() < RangesPanelWidth)
            window->resizeDocks({dock}, {RangesPanelWidth}, Qt::Horizontal);
        break;
    }
}

// Starts and ends are parallel lists with one entry per range; open ends are empty text.
QString TFrameMultiDateFilterEditor::RangesQuery() const {
    QStringList starts;
    QStringList ends;
    for (const TDateRange& range : ranges_) {
        starts << ListDate(range.Start);
        ends << ListDate(range.End);
    }
    if (ranges_.empty())
        return {};
    // Without a generator the rows are written the server's way.
    const TSQLGenerator* generator = ConnectInfo().CurrentSQLGenerator();
    const TSQLGenerator server;
    return (generator ? *generator : server).PeriodListSQL(starts, ends);
}

bool TFrameMultiDateFilterEditor::IsSet() const {
    return TFrameDateFilterEditor::IsSet() || !ranges_.empty();
}

bool TFrameMultiDateFilterEditor::IsInverted() const {
    // With ranges the frame is not reported as inverted: each range's template already carries its
    // own options.
    return ranges_.empty() && TFrameDateFilterEditor::IsInverted();
}

QString TFrameMultiDateFilterEditor::GetCondition() const {
    QString condition;
    if (ranges_.empty()) {
        condition = PeriodCondition(Name);
    } else {
        QStringList conditions;
        for (const TDateRange& range : ranges_)
            conditions << QString(range.Template).replace(RangeField, Name);
        condition = conditions.join(QStringLiteral(" or ") + RangeSeparator);
    }
    return condition.isEmpty() ? condition : u'(' + condition + u')';
}

void TFrameMultiDateFilterEditor::SetData(const QString& text) {
    TUpdate update(*this);
    ranges_.clear();
    loadingRange_ = true;
    vstRanges->clear();
    loadingRange_ = false;
    // A single range has no separator, so its text comes back as the plain period and the list
    // stays empty.
    if (HasMarker(text, RangeSeparator)) {
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = FindMarker(text, RangeSeparator, start);
            ReadPeriod(text.mid(start, end < 0 ? -1 : end - start));
            // Each range is rebuilt from the controls as ReadPeriod left them, so its template is
            // written anew. Duplicates and empty periods are skipped.
            AddRange();
            if (end < 0)
                break;
            start = end + RangeSeparator.size();
        }
        if (panRanges->isHidden())
            cbRanges->setChecked(true);
    } else {
        ReadPeriod(text);
    }
    UpdateActions();
    Changed();
}

void TFrameMultiDateFilterEditor::Clear() {
    TUpdate update(*this);
    // The list is emptied here and the period controls by the base Clear, all under one OnChange.
    ranges_.clear();
    loadingRange_ = true;
    vstRanges->clear();
    loadingRange_ = false;
    UpdateActions();
    TFrameDateFilterEditor::Clear();
}
