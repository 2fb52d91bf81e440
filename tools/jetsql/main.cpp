// jetsql: runs Jet SQL against a database file and prints the rows.
//
//   jetsql [--password P] [--create] [--exclusive] [--translate] FILE [STATEMENT ...]
//
// --create makes FILE when it does not exist, with the password P when one
// is given; --exclusive opens it for this run alone, as changing the password
// with ALTER DATABASE PASSWORD needs.
//
// Without statements it reads them from standard input, separated by lines
// holding only GO. A row-returning statement prints a line of column names
// and a line per row, values separated by a TAB; any other statement prints
// "rows affected: N". With --translate it prints the SQLite SQL each
// statement becomes instead of running it. The first error goes to standard error and ends the
// run with status 1; the statements before it stay applied.
#include "platform/jet/database.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <string>

namespace {

struct Arguments {
    QString password;
    bool create = false;
    bool exclusive = false;
    bool translate = false;
    QString file;
    std::vector<QString> statements;
};

void printUsage() {
    std::fputs("Использование: jetsql [--password ПАРОЛЬ] [--create] [--exclusive] [--translate] "
               "ФАЙЛ [ИНСТРУКЦИЯ ...]\n",
               stderr);
}

bool parseArguments(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--password" && i + 1 < argc) {
            args.password = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == u"--create") {
            args.create = true;
        } else if (arg == u"--exclusive") {
            args.exclusive = true;
        } else if (arg == u"--translate") {
            args.translate = true;
        } else if (args.file.isEmpty() && !arg.startsWith(u"--")) {
            args.file = arg;
        } else if (!args.file.isEmpty()) {
            args.statements.push_back(arg);
        } else {
            return false;
        }
    }
    return !args.file.isEmpty();
}

void run(jet::Database& db, const QString& sql, QTextStream& out) {
    jet::Statement query = db.prepare(sql);
    if (!query.returnsRows()) {
        int affected = query.execute(); // an error leaves no half line behind
        out << "rows affected: " << affected << '\n';
        return;
    }
    QStringList names;
    for (int i = 0; i < query.columnCount(); ++i)
        names << query.column(i).name;
    out << names.join(u'\t') << '\n';
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.columnCount(); ++i)
            cells << query.plainText(i);
        out << cells.join(u'\t') << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parseArguments(argc, argv, args)) {
        printUsage();
        return 2;
    }
    if (args.statements.empty()) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return 1;
        args.statements = jet::Database::scriptStatements(QString::fromUtf8(input.readAll()));
    }
    QTextStream out(stdout);
    try {
        jet::Database db;
        jet::OpenOptions options;
        options.password = args.password;
        options.create = args.create;
        if (args.exclusive)
            options.shareMode = jet::ShareMode::Exclusive;
        db.open(args.file, options);
        for (const QString& sql : args.statements) {
            if (args.translate)
                out << db.translate(sql) << '\n';
            else
                run(db, sql, out);
            out.flush();
        }
    } catch (const jet::Error& error) {
        out.flush();
        std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
