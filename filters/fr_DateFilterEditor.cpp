/*
 * Edits a filter on a date column in one of four modes chosen by radio buttons: a quarter, a
 * month, a day, or an interval that may be open at either end. Quarter and month are held as the
 * first day of the period in quarter_ and month_, and they are stepped by up-down buttons or keys.
 * A "Текущий" box pins a mode to today's period. GetCondition writes a half-open range on Name
 * behind a marker comment that records the mode and its first day, and SetData parses these
 * markers back. The flags reading_ and presetting_ stop updates made by code from switching the
 * mode.
 */
#include "filters/fr_DateFilterEditor.h"

#include "filters/condition_text.h"
#include "filters/up_down.h"
#include "platform/format/date_format.h"
#include "platform/widgets/date_time_edit.h"
#include "sql/SQLGenerator.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Eight zeros stand for a missing date and keep markers fixed-width; month 0 makes QDate parse
// them as invalid.
const QString EmptyDate = QStringLiteral("00000000");

QString DateDigits(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : EmptyDate;
}

QDate DigitsDate(const QString& digits) {
    return QDate::fromString(digits, QStringLiteral("yyyyMMdd"));
}

// The current database's literal of the day's midnight.
QString DateLiteral(const QDate& date) {
    return FormatDateLiteral(-1, QDateTime(date, QTime(0, 0), Qt::UTC));
}

QDate FirstOfMonth(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

QLineEdit* AddPeriodBox(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAccessibleName(caption);
    box->setMinimumWidth(140);
    return box;
}

// A period mode's marker and its first day: "/*m" + flag + yyyymmdd + "*/".
QString PeriodMarker(QChar mode, bool current, const QDate& first) {
    return QStringLiteral("/*") + mode + (current ? u'c' : u's') + DateDigits(first) +
           QStringLiteral("*/");
}

} // namespace

TFrameDateFilterEditor::TFrameDateFilterEditor(QWidget* owner)
    : TFrameValueFilterEditor(owner), grid_(new QGridLayout) {
    // Only the radio that turns on reports a change, so one mode switch yields one Changed and not
    // two.
    const auto addRadio = [this](const QString& name, const QString& caption) {
        auto* radio = new QRadioButton(caption, this);
        radio->setObjectName(name);
        radio->setAccessibleName(caption);
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Changed();
        });
        return radio;
    };
    const auto addCurrent = [this](const QString& name, const QString& accessibleName,
                                   TPeriodMode mode) {
        QCheckBox* box = AddCheckBox(this, name, QStringLiteral("Текущий"));
        box->setAccessibleName(accessibleName);
        // While ReadPeriod sets these boxes it calls CurrentToggled itself, so the handler stays
        // quiet during reading.
        connect(box, &QCheckBox::toggled, this, [this, mode](bool on) {
            if (!reading_)
                CurrentToggled(mode, on, true);
        });
        return box;
    };

    rbQuarter = addRadio(QStringLiteral("rbQuarter"), QStringLiteral("Квартал:"));
    edQuarter = AddPeriodBox(this, QStringLiteral("edQuarter"), QStringLiteral("Квартал:"));
    udQuarter = new TUpDown(QStringLiteral("Следующий квартал"),
                            QStringLiteral("Предыдущий квартал"), this);
    udQuarter->setObjectName(QStringLiteral("udQuarter"));
    udQuarter->OnStep = [this](int step) { MoveQuarter(step); };
    cbCurrentQuarter = addCurrent(QStringLiteral("cbCurrentQuarter"),
                                  QStringLiteral("Текущий квартал"), pmQuarter);

    rbMonth = addRadio(QStringLiteral("rbMonth"), QStringLiteral("Месяц:"));
    edMonth = AddPeriodBox(this, QStringLiteral("edMonth"), QStringLiteral("Месяц:"));
    udMonth =
        new TUpDown(QStringLiteral("Следующий месяц"), QStringLiteral("Предыдущий месяц"), this);
    udMonth->setObjectName(QStringLiteral("udMonth"));
    udMonth->OnStep = [this](int step) { MoveMonth(step); };
    cbCurrentMonth =
        addCurrent(QStringLiteral("cbCurrentMonth"), QStringLiteral("Текущий месяц"), pmMonth);

    rbDay = addRadio(QStringLiteral("rbDay"), QStringLiteral("День:"));
    edDay = new QDateEdit(this);
    edDay->setObjectName(QStringLiteral("edDay"));
    edDay->setAccessibleName(QStringLiteral("День:"));
    edDay->setDisplayFormat(ShortDateFormat());
    edDay->setCalendarPopup(true);
    cbCurrentDay =
        addCurrent(QStringLiteral("cbCurrentDay"), QStringLiteral("Текущий день"), pmDay);

    rbInterval = addRadio(QStringLiteral("rbInterval"), QStringLiteral("Интервал:"));
    edBeginDate = new TDateTimeEdit(this);
    edBeginDate->setObjectName(QStringLiteral("edBeginDate"));
    edBeginDate->setAccessibleName(QStringLiteral("Начало интервала"));
    edEndDate = new TDateTimeEdit(this);
    edEndDate->setObjectName(QStringLiteral("edEndDate"));
    edEndDate->setAccessibleName(QStringLiteral("Конец интервала"));

    grid_->addWidget(rbQuarter, 0, 0);
    grid_->addWidget(edQuarter, 0, 1);
    grid_->addWidget(udQuarter, 0, 2);
    grid_->addWidget(cbCurrentQuarter, 0, 3);
    grid_->addWidget(rbMonth, 1, 0);
    grid_->addWidget(edMonth, 1, 1);
    grid_->addWidget(udMonth, 1, 2);
    grid_->addWidget(cbCurrentMonth, 1, 3);
    grid_->addWidget(rbDay, 2, 0);
    grid_->addWidget(edDay, 2, 1);
    grid_->addWidget(cbCurrentDay, 2, 3);
    grid_->addWidget(rbInterval, 3, 0);
    grid_->addWidget(edBeginDate, 3, 1);
    grid_->addWidget(edEndDate, 3, 2, 1, 2);
    grid_->setColumnStretch(4, 1);
    Body()->addLayout(grid_);

    // The read-only period boxes receive arrow and page keys through eventFilter below.
    edQuarter->installEventFilter(this);
    edMonth->installEventFilter(this);
    // Editing the day selects day mode, except when the date is set while saved data is being
    // read.
    connect(edDay, &QDateEdit::dateChanged, this, [this] {
        if (!reading_)
            SelectMode(pmDay);
        Changed();
    });
    for (TDateTimeEdit* edit : {edBeginDate, edEndDate}) {
        // SetIntervalDate raises presetting_, so filling the interval from code neither selects
        // interval mode nor reports a change.
        edit->OnChange = [this, edit] {
            if (!presetting_)
                IntervalEdited(edit);
        };
    }

    InitPeriods();
}

void TFrameDateFilterEditor::InitPeriods() {
    TUpdate update(*this);
    const QDate today = Today();
    month_ = FirstOfMonth(today);
    quarter_ = FirstOfQuarter(today);
    // The day is set under reading_ so the dateChanged handler does not pick day mode before month
    // mode is chosen below.
    reading_ = true;
    edDay->setDate(today);
    reading_ = false;
    SetIntervalDate(edBeginDate, month_);
    // The default interval spans the current month. Its end is the day before the next month's
    // first day.
    SetIntervalDate(edEndDate, month_.addMonths(1).addDays(-1));
    ShowPeriods();
    // A fresh editor filters on the current month.
    SelectMode(pmMonth);
}

TFrameDateFilterEditor::TPeriodMode TFrameDateFilterEditor::Mode() const {
    if (rbQuarter->isChecked())
        return pmQuarter;
    if (rbMonth->isChecked())
        return pmMonth;
    if (rbDay->isChecked())
        return pmDay;
    return pmInterval;
}

void TFrameDateFilterEditor::SelectMode(TPeriodMode mode) {
    // The array is indexed by the mode value in the order quarter, month, day, interval, the same
    // order that Mode() checks.
    QRadioButton* radios[] = {rbQuarter, rbMonth, rbDay, rbInterval};
    radios[mode]->setChecked(true);
}

QDate TFrameDateFilterEditor::FirstOfQuarter(const QDate& day) const {
    // Integer division rounds down to the quarter's first month; for example, month 8 gives
    // (7/3)*3+1 = 7.
    return QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
}

QCheckBox* TFrameDateFilterEditor::CurrentBox(TPeriodMode mode) const {
    // Interval has no Текущий box, so its entry is null. Callers reach this only for the other
    // three modes.
    QCheckBox* boxes[] = {cbCurrentQuarter, cbCurrentMonth, cbCurrentDay, nullptr};
    return boxes[mode];
}

void TFrameDateFilterEditor::ShowPeriods() {
    // The quarter number comes from its first month; for example, month 7 gives 6/3+1 = 3.
    edQuarter->setText(QStringLiteral("%1 квартал %2 г.")
                           .arg((quarter_.month() - 1) / 3 + 1)
                           .arg(quarter_.year()));
    edMonth->setText(LongMonthName(month_.month()) + u' ' + QString::number(month_.year()) +
                     QStringLiteral(" г."));
}

void TFrameDateFilterEditor::MoveMonth(int months) {
    month_ = month_.addMonths(months);
    ShowPeriods();
    SelectMode(pmMonth);
    edMonth->setFocus();
    Changed();
}

void TFrameDateFilterEditor::MoveQuarter(int quarters) {
    // A quarter step moves three months. quarter_ always starts on a quarter's first day, so it
    // stays on one.
    quarter_ = quarter_.addMonths(3 * quarters);
    ShowPeriods();
    SelectMode(pmQuarter);
    edQuarter->setFocus();
    Changed();
}

// "Текущий" holds the mode on today's period and locks its controls.
void TFrameDateFilterEditor::CurrentToggled(TPeriodMode mode, bool current, bool focus) {
    const QDate today = Today();
    QWidget* box = nullptr;
    switch (mode) {
    case pmQuarter:
        if (current)
            quarter_ = FirstOfQuarter(today);
        udQuarter->setEnabled(!current);
        box = edQuarter;
        break;
    case pmMonth:
        if (current)
            month_ = FirstOfMonth(today);
        udMonth->setEnabled(!current);
        box = edMonth;
        break;
    case pmDay:
        if (current)
            edDay->setDate(today);
        box = edDay;
        break;
    // An interval has no current state, so the call returns before anything is locked or Changed
    // is raised.
    case pmInterval:
        return;
    }
    // The box of a pinned period is disabled, and the focus below is then skipped.
    box->setEnabled(!current);
    ShowPeriods();
    SelectMode(mode);
    if (focus && box->isEnabled())
        box->setFocus();
    Changed();
}

bool TFrameDateFilterEditor::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down step by one; PageUp and PageDown step by a year, which is 12 months or 4
    // quarters.
    if ((watched == edMonth || watched == edQuarter) && event->type() == QEvent::KeyPress) {
        const bool month = watched == edMonth;
        TUpDown* upDown = month ? udMonth : udQuarter;
        int step = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            step = 1;
            break;
        case Qt::Key_Down:
            step = -1;
            break;
        case Qt::Key_PageUp:
            step = month ? 12 : 4;
            break;
        case Qt::Key_PageDown:
            step = month ? -12 : -4;
            break;
        default:
            break;
        }
        // Keys do nothing while Текущий disables the up-down, so a pinned period cannot be moved
        // from the keyboard. Keys not handled here go on to the base filter.
        if (step != 0 && upDown->isEnabled()) {
            month ? MoveMonth(step) : MoveQuarter(step);
            return true;
        }
    }
    return TFrameValueFilterEditor::eventFilter(watched, event);
}

void TFrameDateFilterEditor::SetIntervalDate(TDateTimeEdit* edit, const QDate& date) {
    presetting_ = true;
    // An invalid date empties the edit, which leaves that end of the interval open.
    edit->SetValue(date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant());
    presetting_ = false;
}

void TFrameDateFilterEditor::IntervalEdited(TDateTimeEdit*) {
    if (!reading_)
        SelectMode(pmInterval);
    Changed();
}

// Every end is exclusive: the first day after the period, for example month_ plus one month.
void TFrameDateFilterEditor::PeriodBounds(QDate& start, QDate& end) const {
    switch (Mode()) {
    case pmQuarter:
        start = quarter_;
        end = quarter_.addMonths(3);
        break;
    case pmMonth:
        start = month_;
        end = month_.addMonths(1);
        break;
    case pmDay:
        start = edDay->date();
        end = start.addDays(1);
        break;
    case pmInterval:
        start = edBeginDate->IsEmpty() ? QDate() : edBeginDate->date();
        // The end edit holds an inclusive day, so one day is added to make the bound exclusive. An
        // empty edit gives an invalid bound, which leaves that side open.
        end = edEndDate->IsEmpty() ? QDate() : edEndDate->date().addDays(1);
        break;
    }
}

QString TFrameDateFilterEditor::PeriodCondition(const QString& field) const {
    QDate start;
    QDate end;
    PeriodBounds(start, end);
    const QString from = field + QStringLiteral(" >= ");
    const QString before = field + QStringLiteral(" < ");
    QString comparison;
    const TPeriodMode mode = Mode();
    if (mode == pmInterval) {
        // With only a start the text is "field >= start". With both ends it is "field >= start and
        // field < end".
        if (start.isValid())
            comparison = from + DateLiteral(start);
        if (end.isValid())
            comparison +=
                (start.isValid() ? QStringLiteral(" and ") : QString()) + before + DateLiteral(end);
        if (start.isValid() || end.isValid())
            comparison = QStringLiteral("/*ps") + DateDigits(start) +
                         DateDigits(end.isValid() ? end.addDays(-1) : end) + QStringLiteral("*/") +
                         comparison;
    } else {
        const QChar modes[] = {u'q', u'm', u'd'};
        // Quarter, month and day modes always write a closed range. Their marker carries c while
        // Текущий is ticked and s otherwise.
        comparison = PeriodMarker(modes[mode], CurrentBox(mode)->isChecked(), start) + from +
                     DateLiteral(start) + QStringLiteral(" and ") + before + DateLiteral(end);
    }
    return Wrapped(field, comparison, QStringLiteral("/*e*/ is null "),
                   QStringLiteral(" /*n*/ not ( "));
}

bool TFrameDateFilterEditor::IsSet() const {
    // Any mode except an empty interval restricts the rows; an interval without dates counts as
    // set only when cbNull is ticked.
    return Mode() != pmInterval || !edBeginDate->IsEmpty() || !edEndDate->IsEmpty() ||
           cbNull->isChecked();
}

QString TFrameDateFilterEditor::GetData() const {
    return GetCondition();
}

QString TFrameDateFilterEditor::GetCondition() const {
    return PeriodCondition(Name);
}

// A text without a period (only "/*e*/", as SetValue of a NULL writes it)
// leaves an interval without dates, so that it means the empty values alone.
void TFrameDateFilterEditor::ReadPeriod(const QString& text) {
    reading_ = true;
    ReadOptions(text);
    // The markers are tried in this order and the first one found wins. Its flag sits three
    // characters after the marker's start, and eight date digits follow the flag.
    const std::pair<TPeriodMode, QStringView> markers[] = {
        {pmQuarter, u"/*q"}, {pmMonth, u"/*m"}, {pmDay, u"/*d"}};
    bool found = false;
    for (const auto& [mode, marker] : markers) {
        const qsizetype at = FindMarker(text, marker);
        if (at < 0)
            continue;
        const bool current = text.mid(at + 3, 1) == QStringLiteral("c");
        const QDate first = DigitsDate(text.mid(at + 4, 8));
        // A pinned period ignores the stored day and takes today's period through CurrentToggled.
        // An unreadable stored day keeps the period already shown.
        if (!current && first.isValid()) {
            if (mode == pmQuarter)
                quarter_ = FirstOfQuarter(first);
            else if (mode == pmMonth)
                month_ = FirstOfMonth(first);
            else
                edDay->setDate(first);
        }
        // setChecked fires the box handler, but reading_ keeps that handler idle. CurrentToggled
        // is then called directly, without moving the focus.
        CurrentBox(mode)->setChecked(current);
        CurrentToggled(mode, current, false);
        found = true;
        break;
    }
    if (!found) {
        const qsizetype at = FindMarker(text, u"/*p");
        const QString digits = at < 0 ? QString() : text.mid(at + 4, 16);
        SetIntervalDate(edBeginDate, DigitsDate(digits.left(8)));
        SetIntervalDate(edEndDate, DigitsDate(digits.mid(8, 8)));
        // These calls run under reading_, so they only report changes; the mode is set explicitly
        // just after.
        IntervalEdited(edBeginDate);
        IntervalEdited(edEndDate);
        SelectMode(pmInterval);
    }
    reading_ = false;
}

void TFrameDateFilterEditor::SetData(const QString& text) {
    TUpdate update(*this);
    ReadPeriod(text);
    Changed();
}

void TFrameDateFilterEditor::Clear() {
    TUpdate update(*this);
    ClearOptions();
    // Clearing leaves an interval without dates, which IsSet counts as unset apart from cbNull.
    SetIntervalDate(edBeginDate, QDate());
    SetIntervalDate(edEndDate, QDate());
    SelectMode(pmInterval);
    Changed();
}

void TFrameDateFilterEditor::SetValue(const QVariant& value) {
    if (value.isNull())
        SetData(QStringLiteral("/*e*/"));
    else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        SetData(QStringLiteral("/*ds") + DateDigits(value.toDate()) + QStringLiteral("*/"));
}
