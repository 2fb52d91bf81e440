/*
 * Builds the benchmark database once and reuses it afterwards. ensureBudgetDatabase first asks
 * isComplete whether the file has the right schema and the exact movement count. Only if it does
 * not is the file deleted, the schema scripts run, and the dictionaries then the movements filled
 * inside one transaction. The rows come from a fixed-seed generator, so each rebuild with the same
 * count yields the same data. The two argument readers strip their option from argv before the
 * benchmark library parses it.
 */
#include "bench/support/budget_generator.h"

#include "platform/jet/database.h"

#include <QDate>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int accountCount = 20;
constexpr int articleCount = 200;
constexpr int peopleCount = 50;
const int currencyIds[] = {12, 1, 2, 3, 4};

// Any engine error while opening or counting reads as incomplete, so a damaged file is rebuilt. A
// different movement count also forces a rebuild.
bool isComplete(const QString& path, BenchSchema schema, int movements) {
    if (!QFile::exists(path))
        return false;
    try {
        jet::Database db;
        db.open(path);
        // The framework's _objects table tells a program database from a bare budget one.
        if (schema == BenchSchema::Program && !db.findTable(QStringLiteral("_objects")))
            return false;
        jet::Statement count = db.prepare("SELECT Count(*) FROM DvizhenieDeneg");
        return count.next() && count.int64(0) == movements;
    } catch (const jet::Error&) {
        return false;
    }
}

void fillDictionaries(jet::Database& db) {
    for (int i = 1; i <= accountCount; ++i)
        db.execute("INSERT INTO Account (id, Name) VALUES (?, ?)",
                   {i, QStringLiteral("Счет %1").arg(i)});
    for (int i = 1; i <= peopleCount; ++i)
        db.execute("INSERT INTO People (id, Name) VALUES (?, ?)",
                   {i, QStringLiteral("Контрагент %1").arg(i)});
    const char* names[] = {"Доллар США", "Евро", "Фунт", "Юань"};
    for (int i = 1; i <= 4; ++i)
        db.execute("INSERT INTO Currency (id, Name, cb_id) VALUES (?, ?, ?)",
                   {i, QString::fromUtf8(names[i - 1]), QStringLiteral("R0%1").arg(1000 + i)});
    // Three root articles exist; the rest hang below them.
    for (int i = 4; i <= articleCount; ++i)
        db.execute("INSERT INTO GroupBudget (id, Parent_ID, Name, Ord) VALUES (?, ?, ?, ?)",
                   {i, 1 + i % 3, QStringLiteral("Статья %1").arg(i), i});
    jet::Statement rate =
        db.prepare("INSERT INTO Course (Currency_ID, [Date], Course) VALUES (?, ?, ?)");
    for (int currency = 1; currency <= 4; ++currency) {
        // 2024 is a leap year, so each currency gets 366 daily rates, 1464 rows in all.
        for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
            rate.bind(0, currency);
            rate.bind(1, day);
            // Rates climb slowly through the year: currency 2 on day 100 gets 40 + 1.00 = 41.0.
            rate.bind(2, 20.0 * currency + day.dayOfYear() / 100.0);
            rate.execute();
        }
    }
}

void fillMovements(jet::Database& db, int movements) {
    // With a fixed seed the sequence of draws, and so every row, repeats from run to run.
    // Reordering, adding or removing pick calls changes the generated data.
    std::mt19937 random(20240101);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    jet::Statement insert =
        db.prepare("INSERT INTO DvizhenieDeneg ([Date], Summa, Currency_ID, TypeOper_ID, "
                   "GroupBudget_ID, People_ID, "
                   "AccountFrom, AccountTo, Comment, Del) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < movements; ++i) {
        int type = pick(1, 3); // 1 income, 2 expense, 3 transfer
        QVariant from, to;
        // 97 draws in 100 give accounts: income gets only a target account, expense only a source,
        // and a transfer both.
        if (pick(0, 99) >= 3) { // a few rows have no account
            if (type != 1)
                from = pick(1, accountCount);
            if (type != 2)
                to = pick(1, accountCount);
        }
        insert.bind(0, QDate(2024, 1, 1).addDays(pick(0, 365)));
        insert.bind(1, pick(1, 10000000) / 100.0);
        // Six draws in ten take the first currency; otherwise one of the other four is picked
        // evenly.
        insert.bind(2, currencyIds[pick(0, 9) < 6 ? 0 : pick(1, 4)]);
        insert.bind(3, type);
        // Transfers always book to article 3; other types go to any article from 4 to
        // articleCount.
        insert.bind(4, type == 3 ? 3 : pick(4, articleCount));
        insert.bind(5, pick(0, 1) ? QVariant(pick(1, peopleCount)) : QVariant());
        insert.bind(6, from);
        insert.bind(7, to);
        insert.bind(8, pick(0, 4) == 0 ? QVariant(QStringLiteral("Комментарий %1").arg(i))
                                       : QVariant());
        insert.bind(9, pick(0, 99) == 0);
        insert.execute();
    }
}

} // namespace

void ensureBudgetDatabase(const QString& path, BenchSchema schema, int movements) {
    if (isComplete(path, schema, movements))
        return;
    std::printf("Generating %s ...\n", qPrintable(path));
    // Removes the file and its two same-named side files, so the engine starts from nothing.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    jet::Database db;
    jet::OpenOptions options;
    options.create = true;
    db.open(path, options);
    const QStringList scripts = schema == BenchSchema::Program
                                    ? QStringList{"framework", "budget", "metadata", "fixed_rows"}
                                    : QStringList{"budget"};
    for (const QString& name : scripts) {
        QFile script(QStringLiteral(KAVREL_SOURCE_DIR "/resources/database/") + name +
                     QStringLiteral(".sql"));
        if (!script.open(QIODevice::ReadOnly))
            throw jet::Error(QStringLiteral("Нет сценария создания базы данных"));
        db.executeScript(QString::fromUtf8(script.readAll()));
    }
    jet::Transaction tx(db);
    fillDictionaries(db);
    fillMovements(db, movements);
    // The commit comes only after both fills finish, so a throw mid-fill commits no rows.
    tx.commit();
}

QString takeDatabaseArgument(int& argc, char** argv, const QString& defaultPath) {
    QString path = defaultPath;
    // The bound i + 1 < argc leaves a trailing --database with no value in place, and only the
    // first occurrence is taken. Example: "prog --database a.mdb --x" becomes "prog --x", and argc
    // goes from 4 to 2.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--database") {
            path = QString::fromLocal8Bit(argv[i + 1]);
            std::copy(argv + i + 2, argv + argc, argv + i);
            argc -= 2;
            break;
        }
    }
    return path;
}

int takeMovementsArgument(int& argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--movements") {
            // A value that is not a number reads as 0 movements.
            const int movements = QByteArray(argv[i + 1]).toInt();
            std::copy(argv + i + 2, argv + argc, argv + i);
            argc -= 2;
            return movements;
        }
    }
    return 1000000;
}
