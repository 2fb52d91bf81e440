// jetsql: runs Jet SQL against a database file and prints the rows.
//
//   jetsql [--password P] [--create] [--exclusive] [--translate] FILE [STATEMENT ...]
//
// Options may stand anywhere on the line; "--" ends them. --help prints the
// usage.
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

const char* const kUsage =
    "Использование: jetsql [--password ПАРОЛЬ] [--create] [--exclusive] [--translate] "
    "ФАЙЛ [ИНСТРУКЦИЯ ...]\n";

enum class Parsed { Run, Help, Wrong };

// Options may stand anywhere; "--" ends them, so that a file or a statement
// may itself begin with "--".
Parsed parseArguments(int argc, char** argv, Arguments& args, QString& error) {
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        QString arg = QString::fromLocal8Bit(argv[i]);
        if (options && arg == u"--") {
            options = false;
        } else if (options && (arg == u"--help" || arg == u"-h")) {
            return Parsed::Help;
        } else if (options && arg == u"--password") {
            if (i + 1 >= argc) {
                error = QStringLiteral("После --password нужен пароль.");
                return Parsed::Wrong;
            }
            args.password = QString::fromLocal8Bit(argv[++i]);
        } else if (options && arg == u"--create") {
            args.create = true;
        } else if (options && arg == u"--exclusive") {
            args.exclusive = true;
        } else if (options && arg == u"--translate") {
            args.translate = true;
        } else if (options && arg.startsWith(u"--")) {
            error = QStringLiteral("Неизвестный параметр «%1».").arg(arg);
            return Parsed::Wrong;
        } else if (args.file.isEmpty()) {
            args.file = arg;
        } else {
            args.statements.push_back(arg);
        }
    }
    if (args.file.isEmpty()) {
        error = QStringLiteral("Не указан файл базы данных.");
        return Parsed::Wrong;
    }
    return Parsed::Run;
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
    QString error;
    switch (parseArguments(argc, argv, args, error)) {
    case Parsed::Help:
        std::fputs(kUsage, stdout);
        return 0;
    case Parsed::Wrong:
        std::fprintf(stderr, "%s\n%s", error.toUtf8().constData(), kUsage);
        return 2;
    case Parsed::Run:
        break;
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
