/*
 * Runs the rate loading window, which has two paths: a delayed listing of one day's rates under
 * the dates, and a load that walks a date range and writes rates day by day. edDateEndChange
 * fetches the end date's rates into vstCourses and ticks those whose bank identifier is already a
 * live currency. actLoadCoursesExecute first inserts the ticked currencies the database lacks;
 * then LoadDays fetches each day and StoreDay writes it in its own transaction. The flags listing_
 * and Loading guard both paths against re-entry. closeEvent, reject and btnCancelClick use the
 * same flags to defer or refuse closing while work is in hand.
 */
#include "budget/f_CoursesAdd.h"

#include "budget/daily_rates.h"
#include "connect/Connect.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/db/parameters.h"
#include "platform/format/number_format.h"
#include "platform/net/http_get.h"
#include "platform/widgets/check_tree.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/message_boxes.h"
#include "sql/SQLGenerator.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Item data roles on column 0 of each listed row, holding the bank identifier and the currency
// name; CreateTickedCurrencies reads them back.
constexpr int IdRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;
// A typed end date is listed once the typing pauses, not at every digit.
constexpr int ListingDelayMs = 600;

const QString WrongDate = QStringLiteral("Введите правильную дату");

QString DayText(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

// An empty edit gives a null date, which the listing and DatesAreValid treat as no date at all.
QDate DateOf(const TDateTimeEdit* edit) {
    return edit->IsEmpty() ? QDate() : edit->date();
}

void ShowFetchFailure(const QDate& day, const QString& reason) {
    ShowError(QStringLiteral("Не удалось загрузить курсы за %1: %2").arg(DayText(day), reason));
}

} // namespace

TFormCoursesAdd::TFormCoursesAdd(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      qryExists(new TADOQuery(this)), qryExistsCourse(new TADOQuery(this)),
      listingDelay_(new QTimer(this)) {
    setObjectName(QStringLiteral("FormCoursesAdd"));
    setWindowTitle(QStringLiteral("Загрузка курсов"));
    qryExists->setObjectName(QStringLiteral("qryExists"));
    qryExists->SQL().Add(QStringLiteral("select id, CB_ID from [Currency]"));
    qryExists->SQL().Add(QStringLiteral("where del = 0"));
    qryExistsCourse->setObjectName(QStringLiteral("qryExistsCourse"));
    for (TADOQuery* query : {qryExists, qryExistsCourse}) {
        query->SetConnection(ConnectInfo().Connection);
    }
    BuildControls();
    // The timer is single-shot and each change of the end date restarts it, so a burst of edits
    // ends in one listing, ListingDelayMs after the last edit.
    listingDelay_->setSingleShot(true);
    listingDelay_->setInterval(ListingDelayMs);
    connect(listingDelay_, &QTimer::timeout, this, &TFormCoursesAdd::edDateEndChange);
}

TFormCoursesAdd::~TFormCoursesAdd() = default;

void TFormCoursesAdd::Execute(QWidget* owner) {
    auto* form = new TFormCoursesAdd(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Execute returns only after the modal loop ends, and WA_DeleteOnClose frees the window when
    // it closes.
    form->exec();
}

void TFormCoursesAdd::BuildControls() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Label1 = new QLabel(QStringLiteral("  C  "), ToolBar1);
    edDateBegin = new TDateTimeEdit(ToolBar1);
    edDateBegin->setObjectName(QStringLiteral("edDateBegin"));
    edDateBegin->setAccessibleName(QStringLiteral("Начало периода"));
    Label1->setBuddy(edDateBegin);
    Label2 = new QLabel(QStringLiteral("    По  "), ToolBar1);
    edDateEnd = new TDateTimeEdit(ToolBar1);
    edDateEnd->setObjectName(QStringLiteral("edDateEnd"));
    edDateEnd->setAccessibleName(QStringLiteral("Конец периода"));
    Label2->setBuddy(edDateEnd);
    edDateEnd->OnChange = [this] { listingDelay_->start(); };
    // Leaving the field lists the day at once, but only when a listing is still pending; with no
    // pending timer, that day is already listed.
    connect(edDateEnd, &QAbstractSpinBox::editingFinished, this, [this] {
        if (listingDelay_->isActive()) {
            listingDelay_->stop();
            edDateEndChange();
        }
    });

    actLoadCourses =
        new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Загрузить"), this);
    actLoadCourses->setObjectName(QStringLiteral("actLoadCourses"));
    actLoadCourses->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    actLoadCourses->setToolTip(QStringLiteral("Загрузить курсы за период (Ctrl+Enter)"));
    connect(actLoadCourses, &QAction::triggered, this, &TFormCoursesAdd::actLoadCoursesExecute);
    ToolBar1->addWidget(Label1);
    ToolBar1->addWidget(edDateBegin);
    ToolBar1->addWidget(Label2);
    ToolBar1->addWidget(edDateEnd);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actLoadCourses);
    ToolBar1->widgetForAction(actLoadCourses)->setAccessibleName(QStringLiteral("Загрузить"));

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setAccessibleName(QStringLiteral("Ход загрузки"));
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);

    vstCourses = new TCheckTree(this);
    vstCourses->setObjectName(QStringLiteral("vstCourses"));
    vstCourses->setAccessibleName(QStringLiteral("Валюты"));
    vstCourses->setColumnCount(2);
    vstCourses->setHeaderLabels({QStringLiteral("Валюта"), QStringLiteral("Курс")});
    vstCourses->setHeaderHidden(false);
    vstCourses->setRootIsDecorated(false);
    vstCourses->setColumnWidth(0, 280);
    vstCourses->setColumnWidth(1, 100);

    btnCancel = new QPushButton(QStringLiteral("Закрыть"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TFormCoursesAdd::btnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(ToolBar1);
    layout->addWidget(Gauge1);
    layout->addWidget(vstCourses, 1);
    buttons->setContentsMargins(8, 0, 8, 0);
    layout->addLayout(buttons);
    resize(440, 420);
}

void TFormCoursesAdd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring and the first listing happen on the first show only.
    if (shown_) {
        return;
    }
    shown_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // The listing fetches: let the window appear first.
    QTimer::singleShot(0, this, &TFormCoursesAdd::FormShow);
}

void TFormCoursesAdd::FormShow() {
    const QDate today = QDate::currentDate();
    edDateBegin->SetValue(QDateTime(today, QTime()));
    edDateEnd->SetValue(QDateTime(today, QTime()));
    // Setting the dates may have started the delay through OnChange; stopping it means the day is
    // listed only once, by the direct call below.
    listingDelay_->stop();
    Gauge1->setValue(0);
    Loading = false;
    StopRequested = false;
    edDateEndChange();
}

void TFormCoursesAdd::SetBusy(bool busy) {
    actLoadCourses->setEnabled(!busy);
    edDateBegin->setEnabled(!busy);
    edDateEnd->setEnabled(!busy);
}

void TFormCoursesAdd::edDateEndChange() {
    // Fetches run in a local event loop, so a timer or an edit can call this again while a listing
    // or a load is in hand; such a call is dropped.
    if (listing_ || Loading) {
        return;
    }
    listingDelay_->stop();
    // The list is cleared before the date is checked, so an empty end date leaves no rows and a
    // null ListDate.
    vstCourses->clear();
    ListDate = DateOf(edDateEnd);
    if (ListDate.isNull()) {
        return;
    }
    listing_ = true;
    SetBusy(true);
    QList<TDailyRate> rates;
    QHash<QString, int> known;
    QString failure;
    {
        TCursorGuard hourglass;
        try {
            // The known currencies are read before the fetch, so a database failure here skips the
            // fetch and leaves the list empty.
            known = KnownCurrencies();
            rates = FetchDailyRates(ListDate);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    for (const TDailyRate& rate : rates) {
        QTreeWidgetItem* node = vstCourses->AddNode(
            nullptr, {rate.Name, FormatFloat(QStringLiteral(",0.########"), rate.Rate)},
            known.contains(rate.ID));
        node->setData(0, IdRole, rate.ID);
        node->setData(0, NameRole, rate.Name);
        node->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The busy state ends before any error is shown, so the window is usable again while the
    // message box is open.
    listing_ = false;
    SetBusy(false);
    if (!failure.isEmpty()) {
        ShowFetchFailure(ListDate, failure);
    }
    // closeEvent refused a close asked for during the listing; the close is carried out now that
    // the flags are clear.
    if (closeAfterListing_) {
        closeAfterListing_ = false;
        close();
    }
}

// Currencies that can receive rates: live ones with a bank identifier, by
// that identifier (the first one when two share it).
QHash<QString, int> TFormCoursesAdd::KnownCurrencies() {
    qryExists->Close();
    qryExists->Open();
    QHash<QString, int> currencies;
    // Rows with an empty CB_ID are skipped. If two rows share an identifier, with ids 3 and 7 read
    // in that order, the map keeps 3.
    for (qryExists->First(); !qryExists->Eof(); qryExists->Next()) {
        const QString bankId = qryExists->FieldByName(QStringLiteral("CB_ID"))->AsString();
        if (!bankId.isEmpty() && !currencies.contains(bankId)) {
            currencies.insert(
                bankId,
                static_cast<int>(qryExists->FieldByName(QStringLiteral("id"))->AsInteger()));
        }
    }
    qryExists->Close();
    return currencies;
}

bool TFormCoursesAdd::DatesAreValid() const {
    const QDate today = QDate::currentDate();
    const QDate begin = DateOf(edDateBegin);
    const QDate end = DateOf(edDateEnd);
    // Both dates must be set, neither may be after today, and the begin may not be after the end.
    // Equal dates load a single day.
    return !begin.isNull() && !end.isNull() && begin <= today && end <= today && begin <= end;
}

void TFormCoursesAdd::actLoadCoursesExecute() {
    if (Loading || listing_) {
        return;
    }
    if (!DatesAreValid()) {
        ShowInfo(WrongDate);
        return;
    }
    listingDelay_->stop();
    StopRequested = false;
    Loading = true;
    SetBusy(true);
    // day is passed by reference, so after a failure it holds the day being fetched and the
    // message names that day. A failure in CreateTickedCurrencies leaves it at the begin date.
    QDate day = DateOf(edDateBegin);
    QString failure;
    {
        TCursorGuard hourglass;
        try {
            CreateTickedCurrencies();
            LoadDays(day, DateOf(edDateEnd));
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    Loading = false;
    SetBusy(false);
    if (!failure.isEmpty()) {
        ShowFetchFailure(day, failure);
    }
}

// Ticking decides which currencies exist, not which ones get rates.
void TFormCoursesAdd::CreateTickedCurrencies() {
    TADOQuery query;
    query.SetConnection(ConnectInfo().Connection);
    for (int index = 0; index < vstCourses->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* node = vstCourses->topLevelItem(index);
        const QString bankId = node->data(0, IdRole).toString();
        // Unticked rows and rows without an identifier are skipped, so ticking never removes a
        // currency.
        if (!vstCourses->Checked(node) || bankId.isEmpty()) {
            continue;
        }
        // The lookup has no del condition, so a currency marked deleted with this identifier is
        // not inserted again.
        query.SQL().SetText(QStringLiteral("select id from [currency] where cb_id = :cb_id"));
        query.Parameters().ParamByName(QStringLiteral("cb_id"))->SetValue(bankId);
        query.Open();
        const bool exists = !query.IsEmpty();
        query.Close();
        if (!exists) {
            query.SQL().SetText(
                QStringLiteral("insert into [currency] (Name, cb_id) values(:name, :cb_id)"));
            query.Parameters()
                .ParamByName(QStringLiteral("name"))
                ->SetValue(node->data(0, NameRole).toString());
            query.Parameters().ParamByName(QStringLiteral("cb_id"))->SetValue(bankId);
            query.ExecSQL();
        }
    }
}

// Day by day from the first to the last; the day in hand is left in `day`
// when a fetch or a write fails. Days stored before a failure stay.
void TFormCoursesAdd::LoadDays(QDate& day, const QDate& last) {
    // Read once, after CreateTickedCurrencies, so the currencies it inserted get rates from the
    // first day.
    const QHash<QString, int> currencies = KnownCurrencies();
    // One step per day, both ends included: a begin two days before the end gives the range 0 to
    // 3.
    Gauge1->setRange(0, static_cast<int>(day.daysTo(last)) + 1);
    Gauge1->setValue(0);
    // StopRequested is checked only between days, so a stop lets the day in hand finish storing.
    while (day <= last && !StopRequested) {
        StoreDay(day, FetchDailyRates(day), currencies);
        day = day.addDays(1);
        Gauge1->setValue(Gauge1->value() + 1);
        // The one moment between two days when "Закрыть" is heard.
        QCoreApplication::processEvents();
    }
}

// One day's rates in one transaction: a day is stored whole or not at all.
// A rate downloaded again for a row deleted by hand brings the row back,
// or the stored rate would never be used.
void TFormCoursesAdd::StoreDay(const QDate& day, const QList<TDailyRate>& rates,
                               const QHash<QString, int>& currencies) {
    TADOConnection* connection = ConnectInfo().Connection;
    // The day goes into the SQL text as a literal, while the rate is bound as a parameter.
    const QString date = FormatDateLiteral(-1, QDateTime(day, QTime()));
    TADOQuery write;
    write.SetConnection(connection);
    connection->BeginTrans();
    try {
        for (const TDailyRate& rate : rates) {
            const auto currency = currencies.constFind(rate.ID);
            // Rates whose identifier is empty or matches no live currency are skipped.
            if (rate.ID.isEmpty() || currency == currencies.constEnd()) {
                continue;
            }
            const QString id = QString::number(*currency);
            qryExistsCourse->SQL().SetText(
                QStringLiteral("SELECT 1 FROM course WHERE currency_ID = %1 AND [Date] = %2")
                    .arg(id, date));
            qryExistsCourse->Open();
            const bool exists = !qryExistsCourse->IsEmpty();
            qryExistsCourse->Close();
            // An existing row for the currency and day is overwritten, so loading a day twice
            // still leaves one rate.
            write.SQL().SetText(
                exists ? QStringLiteral("UPDATE course SET course = :course, Del = 0\r\n"
                                        "WHERE Currency_ID = %1 AND [Date] = %2")
                             .arg(id, date)
                       : QStringLiteral("INSERT INTO course (Currency_ID, [Date], course)  \r\n"
                                        "VALUES(%1, %2, :course)")
                             .arg(id, date));
            write.Parameters().ParamByName(QStringLiteral("course"))->SetValue(rate.Rate);
            write.ExecSQL();
        }
        connection->CommitTrans();
    } catch (...) {
        // The rollback drops only this day. The rethrow ends LoadDays, so the error reaches
        // actLoadCoursesExecute.
        connection->RollbackTrans();
        throw;
    }
}

void TFormCoursesAdd::btnCancelClick() {
    // During a load, closeEvent refuses the close, so this press only stops the loop; once the
    // loop ends, another press closes the window.
    StopRequested = true;
    close();
}

// A load or a listing in progress keeps the window: it is still in use by
// the loop that waits for the fetch.
void TFormCoursesAdd::closeEvent(QCloseEvent* event) {
    if (Loading || listing_) {
        // A listing is one fetch: the window closes when it is done.
        closeAfterListing_ = listing_;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the title bar's close button end up here: they stop a load as
// "Закрыть" does, and close only an idle window.
void TFormCoursesAdd::reject() {
    StopRequested = true;
    if (Loading || listing_) {
        // As in closeEvent, a load is only stopped, and a listing is asked to close the window
        // when it ends.
        closeAfterListing_ = listing_;
        return;
    }
    QDialog::reject();
}
