// The rates loader window on a real database, fetching real HTTP documents
// from a server of the test on 127.0.0.1.
#include "budget/f_CoursesAdd.h"

#include "budget/daily_rates.h"
#include "budget/database_builder.h"
#include "budget/dm_Cash.h"
#include "connect/Connect.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/settings/registry.h"
#include "platform/widgets/check_tree.h"
#include "platform/widgets/date_time_edit.h"
#include "tests/support/local_http_server.h"
#include "tests/support/modal_answers.h"

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// One Valute element of a daily list. Its fields are text placed into the XML exactly as written,
// so Value carries a decimal comma.
struct TValute {
    QString ID;
    QString Nominal;
    QString Name;
    QString Value;
};

const TValute Usd{"R01235", "1", "Доллар США", "91,3336"};
const TValute Eur{"R01239", "1", "Евро", "98,7654321"};
// Nominal 100 makes the per-unit rate 60,1234 ÷ 100 = 0,601234, which is the value the list is
// expected to show.
const TValute Jpy{"R01820", "100", "Японских иен", "60,1234"};

// A daily list as the bank publishes it: windows-1251, decimal commas.
QByteArray RatesDocument(const QDate& day, const QList<TValute>& valutes) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                 "<ValCurs Date=\"%1\" name=\"Foreign Currency Market\">")
                      .arg(day.toString(QStringLiteral("dd.MM.yyyy")));
    // NumCode starts at 100 and rises by one per valute. CharCode is "X" plus that same number, so
    // each code is unique within a document.
    int code = 100;
    for (const TValute& valute : valutes) {
        // ID and Name are escaped, so quotes and semicolons in them still give well-formed XML.
        // Nominal and Value go in raw.
        xml += QStringLiteral("<Valute ID=\"%1\"><NumCode>%2</NumCode><CharCode>X%2</CharCode>"
                              "<Nominal>%3</Nominal><Name>%4</Name><Value>%5</Value></Valute>")
                   .arg(valute.ID.toHtmlEscaped())
                   .arg(code++)
                   .arg(valute.Nominal, valute.Name.toHtmlEscaped(), valute.Value);
    }
    xml += QStringLiteral("</ValCurs>");
    // The bytes are encoded to match the declared windows-1251, so the window must honour that
    // declaration to read the Cyrillic names.
    QStringEncoder encoder("windows-1251");
    return encoder(xml);
}

// EXPECT rather than ASSERT keeps this usable inside handlers that return a value. A missing or
// malformed date_req yields a null QDate.
QDate RequestedDay(const QString& pathAndQuery) {
    const QUrl url(pathAndQuery);
    EXPECT_EQ(url.path(), QStringLiteral("/scripts/XML_daily.asp"));
    return QDate::fromString(QUrlQuery(url).queryItemValue(QStringLiteral("date_req")),
                             QStringLiteral("dd.MM.yyyy"));
}

struct TRateRow {
    int CurrencyId;
    QDate Day;
    double Rate;
    bool Deleted;
    // Value ÷ Nominal need not be the nearest double of the decimal quotient.
    bool operator==(const TRateRow& other) const {
        // A relative tolerance of 1e-12 lets, for example, 905,25 ÷ 10 compare equal to 90.525.
        return CurrencyId == other.CurrencyId && Day == other.Day && Deleted == other.Deleted &&
               std::abs(Rate - other.Rate) <= 1e-12 * std::abs(other.Rate);
    }
};

// PrintTo lets gtest print mismatching rows in failure messages.
void PrintTo(const TRateRow& row, std::ostream* out) {
    *out << row.CurrencyId << " " << row.Day.toString().toStdString() << " " << row.Rate << " "
         << row.Deleted;
}

class CoursesAddTest : public ::testing::Test {
protected:
    // The constructor builds a fresh Access database in the temporary folder and opens it. It sets
    // the database kind before creating TdmCash, publishes the connection through ConnectInfo, and
    // adds currency 20 with the dollar's bank id and currency 21 with no bank id.
    CoursesAddTest() {
        const QString path = folder_.filePath(QStringLiteral("Data.mdb"));
        CreateBudgetDatabase(path);
        connection_.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        connection_.Open();
        DatabaseKind = dkAccess;
        dmCash_ = std::make_unique<TdmCash>();
        ConnectInfo().Connection = &connection_;
        connection_.Execute(
            "INSERT INTO Currency (id, Name, cb_id) VALUES (20, 'Доллар', 'R01235')");
        connection_.Execute("INSERT INTO Currency (id, Name) VALUES (21, 'Евро вручную')");

        // The settings point the loader at the local server with a timeout of 1, which the
        // time-out case expects as "1 с" in its message.
        TRegistry settings;
        settings.OpenKey(DailyRatesSettingsKey(), true);
        settings.WriteString(QStringLiteral("Host"), server_.BaseUrl().toString());
        settings.WriteInteger(QStringLiteral("Timeout"), 1);

        // A day listed in answers_ gets that canned answer. Any other day gets a full
        // three-currency document for the requested day.
        server_.Handler = [this](const QString& target) {
            const QDate day = RequestedDay(target);
            const auto answer = answers_.find(day);
            return answer != answers_.end()
                       ? answer->second
                       : TLocalHttpAnswer{200, RatesDocument(day, {Usd, Eur, Jpy})};
        };
        // The window is created only after the settings and handler are in place, because showing
        // it lists today at once. The waits require exactly one request and the end-date edit
        // enabled again, which marks that listing as finished.
        form_ = std::make_unique<TFormCoursesAdd>();
        form_->show();
        // The window lists today's currencies once it is on screen.
        EXPECT_TRUE(QTest::qWaitFor([this] { return server_.Requests().size() == 1; }));
        EXPECT_TRUE(QTest::qWaitFor([this] { return form_->edDateEnd->isEnabled(); }));
    }

    ~CoursesAddTest() override {
        // The form is destroyed before the shared connection pointer is cleared, so nothing it
        // owns still sees a connection during teardown.
        form_.reset();
        ConnectInfo().Connection = nullptr;
    }

    // Types the end date and leaves the edit, which lists that day.
    void ListEndDate(const QDate& day) {
        form_->edDateEnd->SetValue(QDateTime(day, QTime()));
        const qsizetype before = server_.Requests().size();
        // Return in the end-date edit starts a listing. By the time keyClick returns, exactly one
        // new request must have reached the server.
        QTest::keyClick(form_->edDateEnd, Qt::Key_Return);
        ASSERT_EQ(server_.Requests().size(), before + 1);
    }

    void SetRange(const QDate& begin, const QDate& end) {
        // A null date becomes an empty QVariant, which clears the edit; the missing start and end
        // cases use this.
        form_->edDateBegin->SetValue(begin.isNull() ? QVariant()
                                                    : QVariant(QDateTime(begin, QTime())));
        form_->edDateEnd->SetValue(end.isNull() ? QVariant() : QVariant(QDateTime(end, QTime())));
    }

    // The messages shown while "Загрузить" runs, and the days it fetched.
    QStringList Load(QList<QDate>* fetched = nullptr) {
        // Requests counted before the trigger separate this load's fetches from earlier ones. They
        // are appended in the order the server received them.
        const qsizetype before = server_.Requests().size();
        TModalAnswers answers;
        answers.Run([this] { form_->actLoadCourses->trigger(); });
        if (fetched) {
            for (qsizetype index = before; index < server_.Requests().size(); ++index)
                fetched->append(RequestedDay(server_.Requests()[index]));
        }
        return answers.Messages;
    }

    QTreeWidgetItem* Node(const QString& name) {
        const auto found = form_->vstCourses->findItems(name, Qt::MatchExactly, 0);
        // Returns the first exact match in column 0, or nullptr when no row carries that name.
        return found.isEmpty() ? nullptr : found.first();
    }

    QList<TRateRow> Rates() {
        TADOQuery query;
        query.SetConnection(&connection_);
        // Ordering by date, then currency, makes the row list comparable with a fixed expected
        // list.
        query.SQL().SetText("SELECT Currency_ID, [Date], Course, Del FROM Course "
                            "ORDER BY [Date], Currency_ID");
        query.Open();
        QList<TRateRow> rows;
        for (query.First(); !query.Eof(); query.Next())
            rows.append({static_cast<int>(query.FieldByName("Currency_ID")->AsInteger()),
                         query.FieldByName("Date")->AsDateTime().date(),
                         query.FieldByName("Course")->AsFloat(),
                         query.FieldByName("Del")->AsBoolean()});
        return rows;
    }

    QString Scalar(const QString& sql) {
        TADOQuery query;
        query.SetConnection(&connection_);
        query.SQL().SetText(sql);
        query.Open();
        // An empty result gives "no row", which differs from any expected value instead of failing
        // on a missing field.
        return query.IsEmpty() ? QStringLiteral("no row") : query.Fields()[0]->AsString();
    }

    // Declaration order destroys form_ first and folder_ last, so the database file outlives the
    // connection.
    QTemporaryDir folder_;
    TADOConnection connection_;
    std::unique_ptr<TdmCash> dmCash_;
    TLocalHttpServer server_;
    std::map<QDate, TLocalHttpAnswer> answers_;
    std::unique_ptr<TFormCoursesAdd> form_;
    // A fixed past day, never after today, with known dd.MM.yyyy text 01.03.2024 for the messages.
    const QDate march1_{2024, 3, 1};
};

// Only the dollar is ticked, since its bank id R01235 is already in Currency. Each rate is shown
// per unit with a decimal comma, and Euro's seven decimals stay unrounded.
TEST_F(CoursesAddTest, ListsTheEndDateWithKnownCurrenciesTicked) {
    ListEndDate(march1_);
    EXPECT_EQ(form_->ListDate, march1_);
    ASSERT_EQ(form_->vstCourses->topLevelItemCount(), 3);
    const struct {
        QString name;
        QString rate;
        bool ticked;
    } rows[] = {{"Доллар США", "91,3336", true},
                {"Евро", "98,7654321", false},
                {"Японских иен", "0,601234", false}};
    for (int index = 0; index < 3; ++index) {
        const QTreeWidgetItem* node = form_->vstCourses->topLevelItem(index);
        EXPECT_EQ(node->text(0), rows[index].name);
        EXPECT_EQ(node->text(1), rows[index].rate);
        EXPECT_EQ(form_->vstCourses->Checked(node), rows[index].ticked) << index;
    }
}

// While the end date is listed nothing else can start; a failed listing
// names the day, and "Закрыть" pressed meanwhile closes the window after it.
TEST_F(CoursesAddTest, AListingKeepsTheControlsBusyAndReportsItsFailure) {
    bool busyWhileFetching = false;
    // While the listing waits for the answer, the handler records whether the load action and end
    // edit are disabled. It then presses Закрыть and answers 503.
    server_.Handler = [this, &busyWhileFetching](const QString&) {
        busyWhileFetching = !form_->actLoadCourses->isEnabled() && !form_->edDateEnd->isEnabled();
        QTest::mouseClick(form_->btnCancel, Qt::LeftButton);
        return TLocalHttpAnswer{503, "busy", "text/plain"};
    };
    form_->edDateEnd->SetValue(QDateTime(march1_, QTime()));
    TModalAnswers answers;
    answers.Run([this] { QTest::keyClick(form_->edDateEnd, Qt::Key_Return); });

    EXPECT_TRUE(busyWhileFetching);
    ASSERT_EQ(answers.Messages.size(), 1);
    // Only the start of the error box is compared, since more text may follow the status code.
    EXPECT_TRUE(answers.Messages[0].startsWith(
        QStringLiteral("ErrorBox: Не удалось загрузить курсы за 01.03.2024: Сервер 127.0.0.1:%1 "
                       "ответил ошибкой 503")
            .arg(server_.BaseUrl().port())))
        << answers.Messages[0].toStdString();
    // The failed listing leaves no rows and re-enables the edit. The Закрыть pressed during the
    // fetch then closes the window.
    EXPECT_EQ(form_->vstCourses->topLevelItemCount(), 0);
    EXPECT_TRUE(form_->edDateEnd->isEnabled());
    EXPECT_FALSE(form_->isVisible());
}

// One day: one document; the ticked currency is created, the unticked known
// one still gets its rate, the one without a bank id gets nothing.
TEST_F(CoursesAddTest, OneDayFetchesOneDocumentAndStoresValuePerUnit) {
    // The dollar is unticked and the yen ticked. The yen is created under its listed name. The
    // unticked Euro is not created, yet the unticked dollar still gets its rate through currency
    // 20. Currency 21, without a bank id, gets nothing. One day makes the gauge 1 of 1.
    ListEndDate(march1_);
    form_->vstCourses->SetChecked(Node("Доллар США"), false);
    form_->vstCourses->SetChecked(Node("Японских иен"), true);
    SetRange(march1_, march1_);

    QList<QDate> fetched;
    EXPECT_EQ(Load(&fetched), QStringList());
    EXPECT_EQ(fetched, QList<QDate>{march1_});

    const int yen = Scalar("SELECT id FROM Currency WHERE cb_id = 'R01820'").toInt();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Currency WHERE id = %1").arg(yen)),
              QStringLiteral("Японских иен"));
    EXPECT_EQ(Scalar("SELECT count(*) FROM Currency WHERE cb_id = 'R01239'"), "0");
    EXPECT_EQ(Rates(),
              (QList<TRateRow>{{20, march1_, 91.3336, false}, {yen, march1_, 0.601234, false}}));
    EXPECT_EQ(form_->Gauge1->maximum(), 1);
    EXPECT_EQ(form_->Gauge1->value(), 1);
}

// The range is inclusive, so three days give three fetches. Only the dollar is stored, one row per
// day.
TEST_F(CoursesAddTest, ARangeEndingTodayIsLoadedDayByDay) {
    const QDate today = QDate::currentDate();
    SetRange(today.addDays(-2), today);
    QList<QDate> fetched;
    EXPECT_EQ(Load(&fetched), QStringList());
    EXPECT_EQ(fetched, (QList<QDate>{today.addDays(-2), today.addDays(-1), today}));
    EXPECT_EQ(Rates().size(), 3);
}

// Loading again rewrites the rates in place, and brings back a rate row
// that was deleted by hand, since a deleted rate is never used.
TEST_F(CoursesAddTest, LoadingAgainUpdatesTheRowsAndRevivesDeletedOnes) {
    SetRange(march1_, march1_.addDays(1));
    ASSERT_EQ(Load(), QStringList());
    // Del = -1 marks the 2 March row deleted. Both new documents carry the date 1 March. The
    // second day's row still lands on 2 March, at 905,25 ÷ 10 = 90.525, so the stored day comes
    // from the request, not from the document.
    connection_.Execute("UPDATE Course SET Del = -1 WHERE [Date] = #03/02/2024#");
    answers_[march1_] = {200, RatesDocument(march1_, {{Usd.ID, "1", Usd.Name, "90,5"}})};
    answers_[march1_.addDays(1)] = {200,
                                    RatesDocument(march1_, {{Usd.ID, "10", Usd.Name, "905,25"}})};

    ASSERT_EQ(Load(), QStringList());
    EXPECT_EQ(Rates(), (QList<TRateRow>{{20, march1_, 90.5, false},
                                        {20, march1_.addDays(1), 90.525, false}}));
}

// A quote in a name or odd characters in an id are data, stored as sent.
TEST_F(CoursesAddTest, NamesAndIdsFromTheDocumentAreStoredAsTheyAre) {
    // The id holds a quote and SQL-like text, and the name holds both kinds of quote. Both are
    // expected back verbatim, with the Course table intact.
    const TValute odd{"R0'1; DROP TABLE Course;--", "1", "Доллар 'Зелёный' \"Ко\"", "1,5"};
    answers_[march1_] = {200, RatesDocument(march1_, {odd})};
    ListEndDate(march1_);
    // Ticking the only row makes the load create this currency.
    form_->vstCourses->SetChecked(form_->vstCourses->topLevelItem(0), true);
    SetRange(march1_, march1_);
    ASSERT_EQ(Load(), QStringList());

    EXPECT_EQ(Scalar("SELECT Name FROM Currency WHERE id = (SELECT max(id) FROM Currency)"),
              odd.Name);
    EXPECT_EQ(Scalar("SELECT cb_id FROM Currency WHERE id = (SELECT max(id) FROM Currency)"),
              odd.ID);
    ASSERT_EQ(Rates().size(), 1);
    EXPECT_EQ(Rates()[0].Rate, 1.5);
}

// The middle day of three fails: the first day stays, the third is never
// asked for, and the message names the day that failed.
TEST_F(CoursesAddTest, AFailingDayEndsTheLoadKeepingEarlierDays) {
    // The middle day, 2 March, fails in one of four ways: an HTTP error, truncated XML, a
    // non-numeric value or a time-out.
    const QDate middle = march1_.addDays(1);
    const struct {
        const char* what;
        TLocalHttpAnswer answer;
        const char* reason;
    } failures[] = {
        {"HTTP error", {500, "boom", "text/plain"}, "ответил ошибкой 500"},
        {"malformed",
         {200, "<?xml version=\"1.0\"?><ValCurs><Valute ID=\"R01235\"><Nominal>1"},
         "Неверный формат списка курсов"},
        {"not a number",
         {200, RatesDocument(middle, {{Usd.ID, "1", Usd.Name, "девяносто"}})},
         "Неверный формат списка курсов"},
        {"time-out", {200, "", "text/xml", true}, "не ответил за 1 с"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        // Rates are emptied and the middle day's answer is replaced on each pass, so rows from the
        // previous pass cannot satisfy the checks.
        connection_.Execute("DELETE FROM Course");
        answers_[middle] = failure.answer;
        SetRange(march1_, march1_.addDays(2));

        QList<QDate> fetched;
        const QStringList messages = Load(&fetched);
        // The load stops at the failing day, so the third day is never requested.
        EXPECT_EQ(fetched, (QList<QDate>{march1_, middle}));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(
            QStringLiteral("ErrorBox: Не удалось загрузить курсы за 02.03.2024: ")))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(failure.reason)))
            << messages[0].toStdString();
        EXPECT_EQ(Rates(), (QList<TRateRow>{{20, march1_, 91.3336, false}}));
        // After a failure the window leaves the loading state and enables the action again, so
        // another load can start.
        EXPECT_FALSE(form_->Loading);
        EXPECT_TRUE(form_->actLoadCourses->isEnabled());
    }
}

// "Закрыть" pressed while a day is fetched: that day is stored, the load
// ends, the window stays; the second press closes it.
TEST_F(CoursesAddTest, CloseDuringALoadStopsAfterTheCurrentDay) {
    bool busyWhileFetching = false;
    // Every fetch presses Закрыть mid-request. The first day is still stored, the load then stops
    // at a gauge of 1 of 3 with the window open, and only the later press closes it.
    server_.Handler = [this, &busyWhileFetching](const QString& target) {
        busyWhileFetching = !form_->actLoadCourses->isEnabled() &&
                            !form_->edDateBegin->isEnabled() && !form_->edDateEnd->isEnabled();
        QTest::mouseClick(form_->btnCancel, Qt::LeftButton);
        return TLocalHttpAnswer{200, RatesDocument(RequestedDay(target), {Usd})};
    };
    SetRange(march1_, march1_.addDays(2));
    QList<QDate> fetched;
    EXPECT_EQ(Load(&fetched), QStringList());
    EXPECT_TRUE(busyWhileFetching);
    EXPECT_EQ(fetched, QList<QDate>{march1_});
    EXPECT_EQ(Rates(), (QList<TRateRow>{{20, march1_, 91.3336, false}}));
    EXPECT_EQ(form_->Gauge1->value(), 1);
    EXPECT_EQ(form_->Gauge1->maximum(), 3);
    EXPECT_TRUE(form_->isVisible());

    QTest::mouseClick(form_->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(CoursesAddTest, WrongRangesAreRefusedWithoutFetching) {
    // The after-today cases are built from the current date, so they stay out of range on any day.
    const QDate today = QDate::currentDate();
    const struct {
        const char* what;
        QDate begin, end;
    } ranges[] = {
        {"no start", {}, march1_},
        {"no end", march1_, {}},
        {"start after today", today.addDays(1), today.addDays(1)},
        {"end after today", march1_, today.addDays(1)},
        {"start after end", march1_.addDays(1), march1_},
    };
    // Each bad range raises one info box and makes no request, so no rate is ever stored.
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.what);
        SetRange(range.begin, range.end);
        QList<QDate> fetched;
        EXPECT_EQ(Load(&fetched), QStringList{"InfoBox: Введите правильную дату"});
        EXPECT_TRUE(fetched.isEmpty());
    }
    EXPECT_TRUE(Rates().isEmpty());
}

} // namespace
