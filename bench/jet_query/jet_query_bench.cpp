// Times the budget's heaviest Jet statements through the engine and, in the
// same run, their translated SQL straight on SQLite, over a generated database
// of 1,000,000 money movements. The last line reads "jet/sqlite ratio: X",
// X the worst ratio of the medians. Also times translation alone with no
// cache.
//
//   jet_query_bench [--database FILE] [google benchmark flags]
//
// The database is generated once and kept (default: jet_query_bench.mdb in
// the working folder).
#include "bench/support/budget_generator.h"
#include "bench/support/timing.h"
#include "platform/jet/database.h"
#include "platform/jet/runtime.h"
#include "platform/jet/schema.h"
#include "platform/jet/translator.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Joins the parts with CRLF, the line break the budget's own statements use: lines({"a", "b"})
// gives "a\r\nb", and an empty list gives an empty string.
QString lines(std::initializer_list<const char*> parts) {
    QStringList list;
    for (const char* part : parts)
        list << QString::fromUtf8(part);
    return list.join(QStringLiteral("\r\n"));
}

// The money journal's register select: four joins, the rate SWITCH and a
// month's date filter, as the register browser builds it.
QString journalSql(const QString& rateSwitch) {
    // The rate switch is pasted in as raw text, so it must be a complete SQL expression. Its
    // currency test names Table_0, the alias this select gives the movements table.
    return "select  [Table_0].ID,\r\n[Table_0].[Date] AS [Date],\r\n[Table_0].[Summa] AS "
           "[Summa],\r\n"
           "[Table_0].[Currency_ID] AS [Currency_ID],\r\n[Table_0].[TypeOper_ID] AS "
           "[TypeOper_ID],\r\n"
           "[Table_0].[GroupBudget_ID] AS [GroupBudget_ID],\r\n[Table_0].[People_ID] AS "
           "[People_ID],\r\n"
           "[Table_0].[Comment] AS [Comment],\r\n SUMMA * " +
           rateSwitch +
           "/1 * IIF([Table_3].PlusMinus=0, 1, [Table_3].PlusMinus) AS [SummaPeresch],\r\n" +
           "[Table_1].[Name] AS [Currency_ID*Name],\r\n[Table_2].[Name] AS "
           "[GroupBudget_ID*Name],\r\n"
           "[Table_3].[Name] AS [TypeOper_ID*Name],\r\n[Table_3].[PlusMinus] AS "
           "[TypeOper_ID*PlusMinus],\r\n"
           "[Table_4].[Name] AS [People_ID*Name]\r\n from \r\n\r\n(((([DvizhenieDeneg] "
           "[Table_0]\r\n"
           " left join [Currency] AS [Table_1] on [Table_1].id = [Table_0].[Currency_ID])\r\n"
           " left join [GroupBudget] AS [Table_2] on [Table_2].id = [Table_0].[GroupBudget_ID])\r\n"
           " left join [TypeOper] AS [Table_3] on [Table_3].id = [Table_0].[TypeOper_ID])\r\n"
           " left join [People] AS [Table_4] on [Table_4].id = [Table_0].[People_ID])\r\n"
           " where 'Filter'<>'' and  [Table_0].[Date] >= CDate('01.03.2024') AND [Table_0].[Date] "
           "< "
           "CDate('01.04.2024') and [Table_0].[Del] = 0";
}

// Two selects joined by UNION. The first sums income P, outgoing R and net PR per live account and
// currency; a movement whose source and target account are the same adds zero. The second covers
// movements with no account on either side, signs them by the operation type's PlusMinus, and
// files them under a null account id and a fixed name.
QString accountRemaindersSql() {
    return lines(
        {"SELECT accnt.id as [AccountID], accnt.Name as [AccountName], C.id, C.Name,",
         "SUM(IIF(DD.AccountFrom = DD.AccountTo, 0, IIF(DD.AccountTo = accnt.id, Summa, "
         "IIF(DD.AccountFrom = accnt.id, 0,0))) ) AS P,",
         "SUM(IIF(DD.AccountFrom = DD.AccountTo, 0, IIF(DD.AccountFrom = accnt.id, Summa, "
         "IIF(DD.AccountTo = accnt.id, 0, 0)))  ) AS R,",
         "SUM(Summa * (IIF(DD.AccountFrom = DD.AccountTo, 0,IIF(DD.AccountFrom = accnt.id, -1, "
         "IIF(DD.AccountTo = accnt.id, 1, 0)))) ) AS PR",
         "FROM (((DvizhenieDeneg AS DD",
         "INNER JOIN Account as accnt on ((accnt.del = 0) and ((DD.AccountFrom = accnt.id) or "
         "(DD.AccountTo = accnt.id))) )",
         "INNER JOIN TypeOper AS T ON (DD.TypeOper_ID = T.Id))",
         "INNER JOIN [Currency] AS C ON (C.Id = DD.Currency_ID))",
         "WHERE DD.Del = 0 AND C.Del = 0 AND T.Del = 0",
         "GROUP BY accnt.id, accnt.Name, C.id, C.Name",
         "UNION",
         "SELECT NULL as [AccountID], 'Без счета' as [AccountName], C.id, C.Name,",
         "SUM(IIF(T.PlusMinus = 1, Summa,0) )AS P,",
         "SUM(IIF(T.PlusMinus = -1, Summa,0) )AS R,",
         "SUM(Summa * T.PlusMinus) AS PR",
         "FROM ((DvizhenieDeneg AS DD",
         "INNER JOIN TypeOper AS T ON (DD.TypeOper_ID = T.Id))",
         "INNER JOIN [Currency] AS C ON (C.Id = DD.Currency_ID))",
         "WHERE (DD.Del = 0) AND (C.Del = 0) AND (T.Del = 0)",
         "AND (DD.AccountFrom is NULL) and (DD.AccountTo is NULL)",
         "GROUP BY C.id, C.Name"});
}

// One month column: the sum over movements dated in [from, to), converted by the rate switch. The
// sign is -1 when account A is the source, +1 when it is the target, and otherwise the operation
// type's PlusMinus. The alias carries the month number unpadded.
QString periodColumnSql(const QString& from, const QString& to, const QString& rateSwitch,
                        int month) {
    return ", SUM(IIF(DD.Date >= " + from + " AND DD.Date < " + to + ", \r\nDD.SUMMA * " +
           rateSwitch +
           " / 1.00 * IIF(A.ID = DD.AccountFrom, -1, IIF(A.ID = DD.AccountTo, 1, T.PlusMinus)) )) "
           "AS " +
           QStringLiteral("Period_%1_2024").arg(month);
}

// The period report: the article tree with twelve month columns.
QString budgetTreeSql(const QString& rateSwitch) {
    QString columns;
    QString zeros;
    // Counts down, so the report's columns run from month 12 to month 1.
    for (int month = 12; month >= 1; --month) {
        // The month is zero-padded to two digits, so month 3 gives "03" in the literal.
        QString from = QStringLiteral("CDate('01.%1.2024')").arg(month, 2, 10, QChar(u'0'));
        // Month 12 has no following month in the same year, so its upper bound rolls over to the
        // first month of the next year.
        QString to = month == 12
                         ? QStringLiteral("CDate('01.01.2025')")
                         : QStringLiteral("CDate('01.%1.2024')").arg(month + 1, 2, 10, QChar(u'0'));
        columns += periodColumnSql(from, to, rateSwitch, month);
        // One zero per month column, so the UNION's second select has as many columns as the
        // first.
        zeros += QStringLiteral(", 0");
    }
    // An always-true condition, spliced into both halves of the statement.
    QString condition = QStringLiteral("AND ((1=1))");
    QString head = lines(
        {"SELECT Gb.ID, GB.Parent_ID, GB.Name AS [Group]%s", "FROM", "(((((GroupBudget AS GB",
         "INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
         "INNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo)) AND "
         "((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS NULL) OR (DD.AccountTo IS NULL))))",
         "INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         "INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
         "LEFT JOIN [People] AS P ON P.Id = DD.People_ID)",
         "WHERE GB.Del = 0  AND DD.Del = 0 AND T.Del = 0 AND C.Del = 0"});
    QString joins = lines(
        {"\t (((((GroupBudget AS GB",
         "\t\t   INNER JOIN DvizhenieDeneg AS DD ON Gb.Id= DD.GroupBudget_ID)",
         "\t\t   INNER JOIN Account AS A ON (((A.ID = DD.AccountFrom) Or (A.ID = DD.AccountTo)) "
         "AND "
         "((DD.AccountTo<>DD.AccountFrom) OR (DD.AccountFrom IS NULL) OR (DD.AccountTo IS NULL))))",
         "\t\t   INNER JOIN TypeOper AS T ON T.Id = DD.TypeOper_ID)",
         "      INNER JOIN [Currency] AS C ON C.Id = DD.Currency_Id)",
         "      LEFT JOIN [People] AS P ON P.Id = DD.People_ID)"});
    // After the UNION, every live group without a qualifying movement is added with zero columns,
    // so the tree lists all live groups.
    QString text =
        head + condition + "\r\nGROUP BY Gb.ID, GB.Parent_ID, GB.Name\r\nUNION\r\n" +
        "SELECT ID, Parent_ID, Name%s FROM GroupBudget WHERE Del = 0\r\nand\r\nid not in\r\n" +
        "(select GB.id FROM\r\n" + joins +
        "\r\nWHERE\r\n\tGB.Del = 0  AND\r\n\tDD.Del = 0 AND\r\n" + "\tT.Del = 0 \r\n" + condition +
        ")";
    // Order matters: the first "%s" sits in the head and takes the month columns. Only after that
    // replacement is the remaining "%s", in the second select, found and filled with zeros.
    text.replace(text.indexOf(QStringLiteral("%s")), 2, columns);
    text.replace(text.indexOf(QStringLiteral("%s")), 2, zeros);
    return text;
}

// The SWITCH of every live currency's rate now, as the budget windows build it.
QString rateSwitch(jet::Database& db, const QString& alias) {
    // For each live currency, takes the latest rate dated no later than now, or 1 when it has
    // none; column 2 is that rate.
    jet::Statement rates = db.prepare(
        lines({" SELECT          ", "   Id,           ",
               "   (SELECT TOP 1 Course FROM Course WHERE Course.Del = 0 and "
               "Course.Currency_ID = [Currency].ID AND Date <= NOW ORDER BY Date DESC ) AS CC, ",
               "   IIF(CC IS NULL, 1, CC) AS Course ", " FROM [Currency] ", " WHERE Del = 0 "}));
    QString text = QStringLiteral("SWITCH(");
    // Two currencies, ids 1 and 2 with rates 1 and 90, and alias DD give "SWITCH(DD.Currency_ID =
    // 1, 1,DD.Currency_ID = 2, 90,".
    while (rates.next())
        text += QStringLiteral("%1.Currency_ID = %2, %3,")
                    .arg(alias)
                    .arg(rates.int64(0))
                    .arg(rates.plainText(2));
    // Drops the trailing comma before the closing parenthesis is added.
    text.chop(1);
    return text + QStringLiteral(") ");
}

// Reads every cell as text, the work a data set does when it fetches rows.
std::int64_t drainEngine(jet::Database& db, const QString& sql) {
    // Sums the UTF-8 byte lengths of all non-null cells. The total is handed to DoNotOptimize, so
    // the reads cannot be dropped.
    jet::Statement query = db.prepare(sql);
    std::int64_t bytes = 0;
    while (query.next())
        for (int i = 0; i < query.columnCount(); ++i)
            bytes += query.isNull(i) ? 0 : std::int64_t(query.utf8(i).size());
    return bytes;
}

std::int64_t drainSqlite(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* stmt = nullptr;
    // The same drain on the raw SQLite handle, running the translated text.
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    std::int64_t bytes = 0;
    int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i)
            bytes += sqlite3_column_type(stmt, i) == SQLITE_NULL
                         ? 0
                         : (sqlite3_column_text(stmt, i), sqlite3_column_bytes(stmt, i));
    sqlite3_finalize(stmt);
    return bytes;
}

// CPU seconds per run for each side of one comparison, kept by benchmark name in samples.
struct Samples {
    std::vector<double> jet;
    std::vector<double> sqlite;
};

std::map<std::string, Samples> samples;

// The same database file, opened once through the engine and once as a raw SQLite handle.
struct Fixture {
    jet::Database db;
    sqlite3* raw = nullptr;
    std::vector<std::pair<std::string, QString>> statements;
};

void registerComparison(Fixture& fixture, const std::string& name, const QString& sql) {
    // Translated once, outside the timed loop, so the SQLite side times only running the engine's
    // own translation.
    QByteArray translated = fixture.db.translate(sql).toUtf8();
    drainEngine(fixture.db, sql); // warm the page cache
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&fixture, name, sql, translated](benchmark::State& state) {
            for (auto _ : state) {
                Samples& s = samples[name];
                // Alternate the order so neither side always runs on a warmer cache.
                bool jetFirst = s.jet.size() % 2 == 0;
                for (int side = 0; side < 2; ++side) {
                    const double start = cpuSeconds();
                    if ((side == 0) == jetFirst) {
                        benchmark::DoNotOptimize(drainEngine(fixture.db, sql));
                        s.jet.push_back(cpuSeconds() - start);
                    } else {
                        benchmark::DoNotOptimize(drainSqlite(fixture.raw, translated));
                        s.sqlite.push_back(cpuSeconds() - start);
                    }
                }
            }
        })
        ->Iterations(1)
        ->Repetitions(TimedRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

// The schema is static because the lambda still uses it after this function returns. It is read
// from the raw connection.
void registerTranslation(const QString& sql, sqlite3* raw) {
    static jet::Schema schema;
    schema.load(raw);
    benchmark::RegisterBenchmark("translate_journal_cold", [sql](benchmark::State& state) {
        // Each iteration translates the whole statement from scratch. Items processed equal
        // iterations, so the reported rate is translations per second.
        for (auto _ : state)
            benchmark::DoNotOptimize(jet::translateStatement(sql, schema));
        state.SetItemsProcessed(state.iterations());
    })->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    QString path = takeDatabaseArgument(argc, argv);
    benchmark::Initialize(&argc, argv);
    ensureBudgetDatabase(path);

    Fixture fixture;
    fixture.db.open(path);
    sqlite3_open_v2(QFile::encodeName(path).constData(), &fixture.raw, SQLITE_OPEN_READWRITE,
                    nullptr);
    // Registers the runtime on the raw handle before any translated statement runs there, as the
    // copier benchmark does.
    jet::registerRuntime(fixture.raw);
    // A negative cache_size is in KiB: -65536 sets a 64 MiB page cache.
    sqlite3_exec(fixture.raw, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);

    // Each rate switch uses the alias that its statement gives the movements table: Table_0 in the
    // journal, DD in the budget tree.
    QString journal = journalSql(rateSwitch(fixture.db, QStringLiteral("Table_0")));
    registerComparison(fixture, "journal_select", journal);
    registerComparison(fixture, "account_remainders", accountRemaindersSql());
    registerComparison(fixture, "budget_tree_12_periods",
                       budgetTreeSql(rateSwitch(fixture.db, QStringLiteral("DD"))));
    registerTranslation(journal, fixture.raw);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The worst statement sets the final ratio; a SQLite median of zero gives 0. For example, jet
    // 120 ms against SQLite 100 ms gives 1.200.
    double worst = 0;
    for (const auto& [name, s] : samples) {
        double jetMedian = median(s.jet), sqliteMedian = median(s.sqlite);
        double ratio = sqliteMedian > 0 ? jetMedian / sqliteMedian : 0;
        worst = std::max(worst, ratio);
        std::printf("%s: jet median %.1f ms, sqlite median %.1f ms, ratio %.3f\n", name.c_str(),
                    jetMedian * 1e3, sqliteMedian * 1e3, ratio);
    }
    sqlite3_close(fixture.raw);
    std::printf("jet/sqlite ratio: %.3f\n", worst);
    return 0;
}
