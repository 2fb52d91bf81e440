/*
 * Calendar panel: a month calendar above a read-only box that lists the names of the selected
 * day's events. Selecting a day, by mouse or keyboard, reruns the day's query on the shared
 * connection. The calendar's height lives in calendarHeight_ and is set from the size hint, a
 * splitter drag or the registry. It is applied to the splitter only once the panel is shown and
 * laid out. LoadLayout and SaveLayout read and write it under the journal's registry key.
 */
#include "budget/f_Calendar.h"

#include "connect/Connect.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "platform/settings/registry.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/message_boxes.h"
#include "sql/SQLGenerator.h"

#include <QCalendarWidget>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const QString LayoutSubkey = QStringLiteral("\\Form\\FormCalendar");
// Heights are stored under this exact spelling, so another text would miss the ones already saved.
const QString HeightValue = QStringLiteral("CalendarHeigth");

} // namespace

TFormCalendar::TFormCalendar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormCalendar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    MonthCalendar1 = new QCalendarWidget(Splitter1);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setAccessibleName(QStringLiteral("Календарь"));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setGridVisible(true);
    mmEvents = new QTextEdit(Splitter1);
    mmEvents->setObjectName(QStringLiteral("mmEvents"));
    mmEvents->setAccessibleName(QStringLiteral("События дня"));
    mmEvents->setReadOnly(true);
    Splitter1->addWidget(MonthCalendar1);
    Splitter1->addWidget(mmEvents);
    // Any height beyond the calendar's goes to the events box.
    Splitter1->setStretchFactor(1, 1);
    layout->addWidget(Splitter1);
    // This is the starting height until LoadLayout or a drag replaces it.
    calendarHeight_ = MonthCalendar1->sizeHint().height();

    // The keyboard moves the day as well as the mouse does.
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this,
            &TFormCalendar::MonthCalendar1Click);
    // A drag records the calendar pane's new height; without a first pane the old value stays.
    connect(Splitter1, &QSplitter::splitterMoved, this,
            [this] { calendarHeight_ = Splitter1->sizes().value(0, calendarHeight_); });
    // The calendar may already have today selected, and then no signal fires, so the day is shown
    // directly. An error here reaches the creator, unlike in MonthCalendar1Click.
    MonthCalendar1->setSelectedDate(QDate::currentDate());
    ShowDay();
}

// The day is compared with the stored value as it is, as the journal has
// always done: an event stored with a time of day is not on its day.
// Deleted events stay hidden, as in the events journal.
QString TFormCalendar::DaySql(const QDate& day) {
    return QStringLiteral("SELECT E.*, TE.Name AS TypeEventName  \r\n"
                          "FROM Events AS E \r\n"
                          "INNER JOIN TypeEvent AS TE on TE.id = E.TypeEvent_ID \r\n"
                          "WHERE Date = %1")
               .arg(FormatDateLiteral(-1, QDateTime(day, QTime(0, 0)))) +
           QStringLiteral("\r\nAND (E.Del = 0 OR E.Del IS NULL)");
}

void TFormCalendar::ShowDay() {
    mmEvents->clear();
    TADOConnection* connection = ConnectInfo().Connection;
    // Without a connection the box stays empty.
    if (!connection)
        return;
    TCursorGuard wait;
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(connection);
    OpenQueryText(query, DaySql(MonthCalendar1->selectedDate()));
    QStringList names;
    // Event names go one per line, in the order the query returns them.
    for (query.First(); !query.Eof(); query.Next())
        names << query.FieldByName(QStringLiteral("Name"))->AsString();
    mmEvents->setPlainText(names.join(u'\n'));
}

void TFormCalendar::MonthCalendar1Click() {
    try {
        ShowDay();
    } catch (const std::exception& error) {
        // An error is shown to the user instead of leaving the signal handler.
        ShowError(QString::fromUtf8(error.what()));
    }
}

int TFormCalendar::CalendarHeight() const {
    return calendarHeight_;
}

void TFormCalendar::SetCalendarHeight(int height) {
    // Heights below 1, such as 0, become 1.
    calendarHeight_ = std::max(height, 1);
    ApplyHeight();
}

// The splitter shares out a height only once it has one, so the calendar's
// waits for the panel's first layout; later resizes go to the events box.
void TFormCalendar::ApplyHeight() {
    // Example: a splitter 400 high with a 5 high handle leaves 395, so a calendar of 250 gets
    // {250, 145} and one of 500 gets {500, 1}.
    const int total = Splitter1->height() - Splitter1->handleWidth();
    // While hidden or not yet laid out, the height waits and showEvent or resizeEvent retries it.
    // After one success, later resizes leave the split alone.
    heightPending_ = !isVisible() || total <= 0;
    if (!heightPending_)
        Splitter1->setSizes({calendarHeight_, std::max(total - calendarHeight_, 1)});
}

void TFormCalendar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (heightPending_)
        ApplyHeight();
}

void TFormCalendar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (heightPending_)
        ApplyHeight();
}

void TFormCalendar::LoadLayout(const QString& journalKey) {
    TRegistry registry;
    // Without the key or the value, the current height stays.
    if (registry.OpenKeyReadOnly(journalKey + LayoutSubkey) && registry.ValueExists(HeightValue))
        SetCalendarHeight(registry.ReadInteger(HeightValue));
}

void TFormCalendar::SaveLayout(const QString& journalKey) const {
    TRegistry registry;
    // The key is created if missing; the value written is the last recorded height.
    if (registry.OpenKey(journalKey + LayoutSubkey, true))
        registry.WriteInteger(HeightValue, CalendarHeight());
}
