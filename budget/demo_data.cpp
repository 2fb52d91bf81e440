/*
 * Writes a year of demo rows into a new database inside one transaction that FillDemoData opens.
 * TDemoWriter turns each kind of row into an insert. Dictionaries, articles, rates and events each
 * use their own statement text, while every money movement goes through one prepared statement.
 * The dictionaries and articles go in first, then one rate per currency per day, then each day's
 * monthly and daily movements, then the year's fixed events. Amounts and chances come from
 * TDemoRandom, and its fixed start and the fixed order of its draws make the same last day give
 * the same rows.
 */
#include "budget/demo_data.h"

#include "platform/jet/database.h"

#include <QDate>
#include <QVariant>

#include <cmath>
#include <cstdint>

namespace {

// Fixed ids of the rows the demo adds; the roots and types come with every
// new database.
enum TArticle {
    gbIncome = 1,
    gbExpense = 2,
    gbTransfer = 3,
    // Members without a value count up from the one before: gbBonus is 11 and gbDebtReturned 14,
    // and gbGroceries to gbDebtLent run from 20 to 33.
    gbSalary = 10,
    gbBonus,
    gbInterest,
    gbGifts,
    gbDebtReturned,
    gbGroceries = 20,
    gbUtilities,
    gbHousing,
    gbElectricity,
    gbInternet,
    gbTransport,
    gbFares,
    gbFuel,
    gbHealth,
    gbClothes,
    gbCafe,
    gbLeisure,
    gbHoliday,
    gbDebtLent,
};
enum TTypeOper { toIncome = 1, toExpense = 2, toTransfer = 3 };
// AddDictionaries inserts only the dollar and euro rows; cuRouble is used by the movements without
// being inserted here.
enum TCurrency { cuRouble = 12, cuDollar = 13, cuEuro = 14 };
// The accounts are numbered 1 to 4, so none of them is 0, which Movement stores as NULL.
enum TAccount { acCard = 1, acCash, acSavings, acDollars };
enum TPeople {
    peEmployer = 1,
    peShop,
    peSupermarket,
    peMarket,
    peHousing,
    pePower,
    peProvider,
    peMetro,
    peFuel,
    pePharmacy,
    peFriend,
    peBank,
};

// A small generator of its own, so the rows never depend on the library.
class TDemoRandom {
public:
    // Maps a draw onto low..high inclusive by remainder: Between(-40, 42) spans 83 values, so a
    // draw of 100 gives -40 + 100 % 83 = -23.
    int Between(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }
    // Holds for percent of the 100 values: Chance(35) is true when the draw lands on 1 to 35. Each
    // call takes one draw.
    bool Chance(int percent) { return Between(1, 100) <= percent; }

private:
    std::uint32_t Next() {
        // A 64-bit linear congruential step; the unsigned state wraps modulo 2^64.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting by 33 keeps the top 31 bits, so the value always fits the 32-bit result.
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Every run starts here and draws the same sequence, so any added, removed or reordered draw
    // shifts every value after it.
    std::uint64_t state_ = 20240101;
};

// PrepareMovements must run before the first Movement, Income, Expense or Transfer, because they
// all bind into movements_.
class TDemoWriter {
public:
    explicit TDemoWriter(jet::Database& database) : database_(database) {}

    void Row(const QString& insert, const std::vector<QVariant>& values) {
        database_.execute(insert, values);
    }

    // The table name is spliced into the text, while the id and name are bound; each row gets del
    // 0.
    void Names(const QString& table, const std::vector<std::pair<int, QString>>& rows) {
        for (const auto& [id, name] : rows)
            Row(QStringLiteral("INSERT INTO [%1] (id, Name, del) VALUES (?, ?, 0)").arg(table),
                {id, name});
    }

    // Ord is the caller's running number, which AddArticles counts from 1.
    void Article(int id, int parent, const QString& name, int order) {
        Row(QStringLiteral("INSERT INTO GroupBudget (id, Parent_ID, Name, Ord, del) "
                           "VALUES (?, ?, ?, ?, 0)"),
            {id, parent, name, order});
    }

    // One money movement; the type decides which account is set.
    void Movement(const QDate& date, double sum, int currency, int type, int article, int people,
                  int from, int to, const QString& comment = {}) {
        movements_.bind(0, date);
        // Sums are kept to two decimals: 1234.567 × 100 = 123456.7 rounds to 123457 and is stored
        // as 1234.57.
        movements_.bind(1, std::round(sum * 100) / 100);
        movements_.bind(2, currency);
        movements_.bind(3, type);
        movements_.bind(4, article);
        // A zero counterpart, a zero account or an empty comment is bound as NULL, so an income
        // has no source account and an expense has no target.
        movements_.bind(5, people ? QVariant(people) : QVariant());
        movements_.bind(6, from ? QVariant(from) : QVariant());
        movements_.bind(7, to ? QVariant(to) : QVariant());
        movements_.bind(8, comment.isEmpty() ? QVariant() : QVariant(comment));
        // DateCreate gets the movement's own date rather than the time of the run, so reruns give
        // the same rows.
        movements_.bind(9, date);
        movements_.execute();
        movements_.reset();
    }

    void Income(const QDate& date, double sum, int article, int people, int to, int currency,
                const QString& comment = {}) {
        Movement(date, sum, currency, toIncome, article, people, 0, to, comment);
    }

    void Expense(const QDate& date, double sum, int article, int people, int from,
                 int currency = cuRouble, const QString& comment = {}) {
        Movement(date, sum, currency, toExpense, article, people, from, 0, comment);
    }

    // Transfers are always in roubles, under gbTransfer and with no counterpart.
    void Transfer(const QDate& date, double sum, int from, int to, const QString& comment) {
        Movement(date, sum, cuRouble, toTransfer, gbTransfer, 0, from, to, comment);
    }

    // Rates are kept to four decimals, so 88.51234 is stored as 88.5123.
    void Rate(int currency, const QDate& date, double rate) {
        Row(QStringLiteral("INSERT INTO Course (Currency_ID, [Date], Course, del) "
                           "VALUES (?, ?, ?, 0)"),
            {currency, date, std::round(rate * 10000) / 10000});
    }

    void Event(const QDate& date, const QString& name, const QString& note) {
        Row(QStringLiteral("INSERT INTO Events ([Date], Name, Note, TypeEvent_ID, del) "
                           "VALUES (?, ?, ?, 3, 0)"),
            {date, name, note});
    }

    // Creator and del are fixed in the text; FillDemoData calls this once, after the rates and
    // before the first movement.
    void PrepareMovements() {
        movements_ = database_.prepare(QStringLiteral(
            "INSERT INTO DvizhenieDeneg ([Date], Summa, Currency_ID, TypeOper_ID, GroupBudget_ID, "
            "People_ID, AccountFrom, AccountTo, Comment, DateCreate, Creator, del) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)"));
    }

private:
    jet::Database& database_;
    jet::Statement movements_;
};

void AddDictionaries(TDemoWriter& writer) {
    writer.Names(QStringLiteral("Currency"),
                 {{cuDollar, QStringLiteral("Доллар США")}, {cuEuro, QStringLiteral("Евро")}});
    // The literal ids 13 and 14 equal cuDollar and cuEuro and must change with them.
    writer.Row(QStringLiteral("UPDATE Currency SET cb_id = 'R01235' WHERE id = 13"), {});
    writer.Row(QStringLiteral("UPDATE Currency SET cb_id = 'R01239' WHERE id = 14"), {});
    writer.Names(QStringLiteral("Account"), {{acCard, QStringLiteral("Зарплатная карта")},
                                             {acCash, QStringLiteral("Наличные")},
                                             {acSavings, QStringLiteral("Накопительный счёт")},
                                             {acDollars, QStringLiteral("Доллары дома")}});
    writer.Names(QStringLiteral("People"), {{peEmployer, QStringLiteral("ООО «Северный ветер»")},
                                            {peShop, QStringLiteral("Магазин у дома")},
                                            {peSupermarket, QStringLiteral("Гипермаркет «Лента»")},
                                            {peMarket, QStringLiteral("Рынок")},
                                            {peHousing, QStringLiteral("Управляющая компания")},
                                            {pePower, QStringLiteral("Энергосбыт")},
                                            {peProvider, QStringLiteral("Интернет-провайдер")},
                                            {peMetro, QStringLiteral("Метрополитен")},
                                            {peFuel, QStringLiteral("АЗС")},
                                            {pePharmacy, QStringLiteral("Аптека")},
                                            {peFriend, QStringLiteral("Сергей Петров")},
                                            {peBank, QStringLiteral("Банк")}});
}

// Each child is listed after its parent: utilities before housing, electricity and internet, and
// transport before fares and fuel.
void AddArticles(TDemoWriter& writer) {
    const struct {
        int Id;
        int Parent;
        const char16_t* Name;
    } articles[] = {
        {gbSalary, gbIncome, u"Зарплата"},
        {gbBonus, gbIncome, u"Премия"},
        {gbInterest, gbIncome, u"Проценты по вкладу"},
        {gbGifts, gbIncome, u"Подарки"},
        {gbDebtReturned, gbIncome, u"Возврат долга"},
        {gbGroceries, gbExpense, u"Продукты"},
        {gbUtilities, gbExpense, u"Коммунальные платежи"},
        {gbHousing, gbUtilities, u"Квартплата"},
        {gbElectricity, gbUtilities, u"Электричество"},
        {gbInternet, gbUtilities, u"Интернет и связь"},
        {gbTransport, gbExpense, u"Транспорт"},
        {gbFares, gbTransport, u"Проезд"},
        {gbFuel, gbTransport, u"Бензин"},
        {gbHealth, gbExpense, u"Здоровье"},
        {gbClothes, gbExpense, u"Одежда"},
        {gbCafe, gbExpense, u"Кафе"},
        {gbLeisure, gbExpense, u"Развлечения"},
        {gbHoliday, gbExpense, u"Отпуск"},
        {gbDebtLent, gbExpense, u"Дал в долг"},
    };
    // Ord follows the array, so gbSalary gets 1 and gbDebtLent, the nineteenth entry, gets 19.
    int order = 0;
    for (const auto& article : articles)
        writer.Article(article.Id, article.Parent, QString::fromUtf16(article.Name), ++order);
}

// Rates wander by a few tenths of a percent a day.
void AddRates(TDemoWriter& writer, TDemoRandom& random, const QDate& first, const QDate& last) {
    // These are starting values, so the first stored day already has one day's change applied.
    double dollar = 88.5;
    double euro = 96.2;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // Each day multiplies by 1 + k/10000 with k in -40..42, a factor between 0.9960 and
        // 1.0042. The range centres on +1, so rates drift up about 0.01% a day. A k of 42 takes
        // 88.5 to 88.8717.
        dollar *= 1 + random.Between(-40, 42) / 10000.0;
        euro *= 1 + random.Between(-40, 42) / 10000.0;
        writer.Rate(cuDollar, day, dollar);
        writer.Rate(cuEuro, day, euro);
    }
}

// Random draws happen here only on the 10th and on the last day of the month; the other monthly
// amounts are fixed.
void AddMonthlyRows(TDemoWriter& writer, TDemoRandom& random, const QDate& day) {
    const int dayOfMonth = day.day();
    if (dayOfMonth == 5)
        writer.Income(day, 48000, gbSalary, peEmployer, acCard, cuRouble, QStringLiteral("Аванс"));
    if (dayOfMonth == 20) {
        writer.Income(day, 72000, gbSalary, peEmployer, acCard, cuRouble,
                      QStringLiteral("Зарплата"));
        writer.Transfer(day, 15000, acCard, acSavings, QStringLiteral("Отложить на отпуск"));
    }
    // month() % 3 == 0 holds for months 3, 6, 9 and 12, so the bonus is quarterly.
    if (dayOfMonth == 20 && day.month() % 3 == 0)
        writer.Income(day, 35000, gbBonus, peEmployer, acCard, cuRouble,
                      QStringLiteral("Квартальная премия"));
    if (dayOfMonth == 10) {
        writer.Expense(day, random.Between(6200, 8900), gbHousing, peHousing, acCard);
        writer.Expense(day, random.Between(1100, 2300), gbElectricity, pePower, acCard);
        writer.Expense(day, 950, gbInternet, peProvider, acCard, cuRouble,
                       QStringLiteral("Интернет и мобильная связь"));
    }
    // The next day being the 1st marks the month's last day, whatever the month's length.
    if (day.addDays(1).day() == 1)
        writer.Income(day, random.Between(900, 1400), gbInterest, peBank, acSavings, cuRouble);
}

// && and ?: skip the Chance calls they do not reach, so the number of draws depends on the day.
// Changing a condition changes the values every later day gets.
void AddDailyRows(TDemoWriter& writer, TDemoRandom& random, const QDate& day) {
    // Qt numbers Monday 1 to Sunday 7, so 6 and 7 are the weekend.
    const bool weekend = day.dayOfWeek() >= 6;
    if (random.Chance(weekend ? 70 : 35)) {
        // Weekend groceries always go to the supermarket; only weekdays take a draw for shop or
        // market.
        const int shop = weekend ? peSupermarket : (random.Chance(70) ? peShop : peMarket);
        writer.Expense(day, random.Between(weekend ? 2500 : 400, weekend ? 6500 : 2200),
                       gbGroceries, shop, random.Chance(60) ? acCard : acCash);
    }
    // Mondays give 8 to 15 hundreds, that is 800 to 1500 in steps of 100.
    if (day.dayOfWeek() == 1)
        writer.Expense(day, random.Between(8, 15) * 100, gbFares, peMetro, acCard);
    if (day.dayOfWeek() == 6 && random.Chance(55))
        writer.Expense(day, random.Between(25, 38) * 100, gbFuel, peFuel, acCard);
    // Every Friday moves 5000 from card to cash, with no draw.
    if (day.dayOfWeek() == 5)
        writer.Transfer(day, 5000, acCard, acCash, QStringLiteral("Снял наличные"));
    // A people id of 0 leaves the counterpart NULL.
    if (weekend && random.Chance(25))
        writer.Expense(day, random.Between(1200, 4200), gbCafe, 0, acCash);
    if (random.Chance(4))
        writer.Expense(day, random.Between(300, 3500), gbHealth, pePharmacy, acCard);
    if (random.Chance(2))
        writer.Expense(day, random.Between(2500, 12000), gbClothes, 0, acCard);
    if (weekend && random.Chance(10))
        writer.Expense(day, random.Between(800, 3000), gbLeisure, 0, acCard, cuRouble,
                       QStringLiteral("Кино, театр"));
}

// Events of the year: a debt, a holiday abroad and a gift in dollars.
void AddEvents(TDemoWriter& writer, const QDate& first) {
    // No draws are taken in AddEvents. The two repayments, 8000 and 12000, add up to the 20000
    // lent.
    const QDate lent = first.addMonths(2).addDays(3);
    writer.Expense(lent, 20000, gbDebtLent, peFriend, acCash, cuRouble, QStringLiteral("До лета"));
    writer.Income(lent.addMonths(2), 8000, gbDebtReturned, peFriend, acCash, cuRouble,
                  QStringLiteral("Первая часть"));
    writer.Income(lent.addMonths(4), 12000, gbDebtReturned, peFriend, acCard, cuRouble,
                  QStringLiteral("Долг возвращён полностью"));
    writer.Event(lent, QStringLiteral("Дал в долг Сергею"),
                 QStringLiteral("20 000 рублей, обещал вернуть до лета"));

    const QDate holiday = first.addMonths(7).addDays(10);
    writer.Transfer(holiday.addDays(-1), 60000, acSavings, acCard, QStringLiteral("На отпуск"));
    for (int day = 0; day < 10; ++day)
        writer.Expense(holiday.addDays(day), 45 + day * 7 % 60, gbHoliday, 0, acCard, cuEuro);
    writer.Expense(holiday, 620, gbHoliday, 0, acCard, cuEuro, QStringLiteral("Гостиница"));
    writer.Event(holiday, QStringLiteral("Отпуск"), QStringLiteral("Десять дней у моря"));

    const QDate birthday = first.addMonths(4).addDays(17);
    writer.Income(birthday, 300, gbGifts, 0, acDollars, cuDollar,
                  QStringLiteral("Подарок на день рождения"));
    writer.Event(birthday, QStringLiteral("День рождения"), QStringLiteral("Праздник дома"));
    writer.Event(first.addMonths(10), QStringLiteral("Оплатить страховку"),
                 QStringLiteral("Полис на автомобиль заканчивается в конце месяца"));
}

} // namespace

// first is lastDay a year back plus one day, so the range holds 365 or 366 days ending on lastDay.
void FillDemoData(jet::Database& database, const QDate& lastDay) {
    const QDate first = lastDay.addYears(-1).addDays(1);
    TDemoRandom random;
    TDemoWriter writer(database);
    // commit is reached only after every step has run.
    jet::Transaction transaction(database);
    AddDictionaries(writer);
    AddArticles(writer);
    AddRates(writer, random, first, lastDay);
    // This must come before the loop, because AddMonthlyRows, AddDailyRows and AddEvents all go
    // through Movement.
    writer.PrepareMovements();
    for (QDate day = first; day <= lastDay; day = day.addDays(1)) {
        AddMonthlyRows(writer, random, day);
        AddDailyRows(writer, random, day);
    }
    AddEvents(writer, first);
    transaction.commit();
}
