/*
 * Runs the command-line mode "--print-sql FILE NAME [--password PASSWORD]". It opens the database
 * file and rejects a file that is not one of the program's. It then registers the file as the
 * current database 0 for the run and identifies the user by the connection's login. Finally it
 * prints the journal's select, or else the dictionary's, to stdout. The exit code is 0 on success,
 * 1 on a failure whose text goes to stderr, and 2 on bad usage.
 */
#include "meta/print_sql.h"

#include "connect/Connect.h"
#include "meta/Dictionary.h"
#include "meta/Register.h"
#include "meta/meta_query.h"
#include "meta/meta_warning.h"
#include "platform/db/ado_query.h"
#include "sql/SQLGenerator.h"

#include <QTextStream>

#include <cstdio>

namespace {

struct TPrintSQLArguments {
    QString File;
    QString Name;
    QString Password;
};

std::optional<TPrintSQLArguments> ParseArguments(const QStringList& arguments) {
    const qsizetype option = arguments.indexOf(QStringLiteral("--print-sql"));
    // Two values must follow the option. For "app --print-sql f J", the option is at 1 and 1+2=3
    // is below the size 4, so the file is "f" and the name is "J".
    if (option + 2 >= arguments.size())
        return std::nullopt;
    TPrintSQLArguments parsed{arguments[option + 1], arguments[option + 2], {}};
    const qsizetype password = arguments.indexOf(QStringLiteral("--password"));
    // A trailing "--password" with no value after it leaves the password empty.
    if (password >= 0 && password + 1 < arguments.size())
        parsed.Password = arguments[password + 1];
    return parsed;
}

// A connection string value in double quotes, so that ";" and "=" in a
// path or a password keep their meaning.
QString Quoted(const QString& value) {
    // Inner quotes are doubled: a"b becomes "a""b".
    return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The user is found by the database login, as at start-up without a
// remembered user.
void IdentifyUser(TADOConnection& connection, const TSQLGeneratorMD& generator) {
    const QString login = connection.Properties().Value(QStringLiteral("User ID")).toString();
    TADOQuery query;
    // Parameter checking is off, so the generated text is sent as it is rather than parsed for
    // parameters.
    query.SetParamCheck(false);
    query.SetConnection(&connection);
    OpenQueryText(query, generator.UserSQL(0, login));
    ConnectInfo().UserId =
        query.IsEmpty() ? -1 : TDataSetRow(query).AsInteger(QStringLiteral("id"));
    ConnectInfo().Login = login;
}

// The journal's select or, when there is no such journal, the dictionary's.
QString GeneratedSQL(const QString& name, QStringList& warnings) {
    // The redirect lives for the whole function, so warnings from both the journal and the
    // dictionary attempts are collected.
    const TMetaWarningRedirect collect([&](const QString& text) { warnings << text; });
    TRegister journal(name);
    if (journal.Root)
        return journal.GetSelectSQL(false);
    TDictionary dictionary(name);
    return dictionary.GetSQL(false);
}

void Print(FILE* stream, const QString& text) {
    QTextStream(stream) << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                        << '\n';
}

// The database registered as the program's current one for the run.
class TRegisteredDatabase {
public:
    // Registration lasts while the object lives. The destructor clears the main connection and the
    // registration even when an exception leaves PrintGeneratedSQL.
    TRegisteredDatabase(TADOConnection& connection, TSQLGenerator& generator,
                        TSQLGeneratorMD& metaGenerator) {
        ConnectInfo().RegisterDatabase(0, -1, &connection, &generator, &metaGenerator);
        ConnectInfo().SetCurrentDatabase(0);
        ConnectInfo().Connection = &connection;
    }
    ~TRegisteredDatabase() {
        ConnectInfo().Connection = nullptr;
        ConnectInfo().RegisterDatabase(0, -1, nullptr, nullptr, nullptr);
    }
};

int PrintGeneratedSQL(const TPrintSQLArguments& arguments, TSQLGenerator& generator,
                      TSQLGeneratorMD& metaGenerator) {
    TADOConnection connection;
    connection.SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Quoted(arguments.File) +
        QStringLiteral(";Jet OLEDB:Database Password=") + Quoted(arguments.Password) +
        QStringLiteral(";Mode=Share Deny None"));
    connection.SetLoginPrompt(false);
    connection.Open();
    if (const QString reason = ForeignDatabaseReason(connection); !reason.isEmpty()) {
        Print(stderr, reason);
        return 1;
    }
    // Declared after the connection, so it is destroyed first and the registration never points at
    // a destroyed connection.
    const TRegisteredDatabase database(connection, generator, metaGenerator);
    IdentifyUser(connection, metaGenerator);
    QStringList warnings;
    const QString sql = GeneratedSQL(arguments.Name, warnings);
    // An empty select means neither a journal nor a dictionary could be built; the collected
    // warnings explain why.
    if (sql.isEmpty()) {
        Print(stderr, warnings.join(u'\n'));
        return 1;
    }
    Print(stdout, sql);
    return 0;
}

} // namespace

std::optional<int> RunPrintSQLOption(const QStringList& arguments, TSQLGenerator& generator,
                                     TSQLGeneratorMD& metaGenerator) {
    // Without the option the caller gets no value and goes on with normal start-up.
    if (!arguments.contains(QStringLiteral("--print-sql")))
        return std::nullopt;
    const std::optional<TPrintSQLArguments> parsed = ParseArguments(arguments);
    if (!parsed) {
        Print(stderr,
              QStringLiteral("Использование: kavrel --print-sql ФАЙЛ ИМЯ [--password ПАРОЛЬ]"));
        return 2;
    }
    // The database kind is set before any connection is opened; any exception is reported on
    // stderr with exit code 1.
    DatabaseKind = dkAccess;
    try {
        return PrintGeneratedSQL(*parsed, generator, metaGenerator);
    } catch (const std::exception& error) {
        Print(stderr, QString::fromUtf8(error.what()));
        return 1;
    }
}
