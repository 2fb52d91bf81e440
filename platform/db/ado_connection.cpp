/*
 * Parses connection strings and runs a connection that opens only Jet databases.
 * ParseConnectionString splits the NAME=VALUE pairs, and ConnectionProperty looks them up by name.
 * Open checks the provider, opens a jet::Database with the password and share mode taken from the
 * string, and records the other properties. The connection tracks its registered data sets: it
 * closes them before the database closes and tells them when it is destroyed. Statements and
 * transactions go straight to the open database through EngineCall.
 */
#include "platform/db/ado_connection.h"

#include "platform/db/ado_data_set.h"
#include "platform/db/engine_call.h"

#include <algorithm>

namespace {

const QString JetProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
const QString ExclusiveMode = QStringLiteral("Share Deny Read|Share Deny Write");

// Reads a value that starts at `position` up to the next ";" outside quotes.
QString ReadValue(const QString& text, qsizetype& position) {
    // Leading blanks are skipped, so a quote that follows spaces still starts a quoted value.
    while (position < text.size() && text[position].isSpace()) {
        ++position;
    }
    // A quoted value runs to the matching quote, and a doubled quote stands for one quote: 'it''s'
    // reads as it's.
    if (position < text.size() && (text[position] == u'"' || text[position] == u'\'')) {
        const QChar quote = text[position++];
        QString value;
        while (position < text.size()) {
            if (text[position] == quote) {
                if (position + 1 < text.size() && text[position + 1] == quote) {
                    value += quote;
                    position += 2;
                    continue;
                }
                ++position;
                break;
            }
            value += text[position++];
        }
        // Anything between the closing quote and the next ";" is dropped: "a"b; gives a.
        const qsizetype end = text.indexOf(u';', position);
        position = end < 0 ? text.size() : end + 1;
        return value;
    }
    const qsizetype end = text.indexOf(u';', position);
    // An unquoted value runs to the next ";" or to the end of the text, and its surrounding blanks
    // are trimmed.
    const QString value = text.mid(position, end < 0 ? -1 : end - position).trimmed();
    position = end < 0 ? text.size() : end + 1;
    return value;
}

} // namespace

std::vector<std::pair<QString, QString>> ParseConnectionString(const QString& text) {
    std::vector<std::pair<QString, QString>> pairs;
    qsizetype position = 0;
    // Each pass consumes at least one fragment up to its ";", so position only moves forward and
    // the loop ends.
    while (position < text.size()) {
        const qsizetype equals = text.indexOf(u'=', position);
        const qsizetype semicolon = text.indexOf(u';', position);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            // A fragment without "=" names nothing; skip it.
            position = semicolon < 0 ? text.size() : semicolon + 1;
            continue;
        }
        // Names keep their inner spaces, as in "Jet OLEDB:Database Password". An empty name, as in
        // text that starts with "=", has its value read past but not kept.
        const QString name = text.mid(position, equals - position).trimmed();
        position = equals + 1;
        const QString value = ReadValue(text, position);
        if (!name.isEmpty()) {
            pairs.emplace_back(name, value);
        }
    }
    return pairs;
}

TADOConnection::TADOConnection(QObject* owner) : QObject(owner) {}

TADOConnection::~TADOConnection() {
    // Closing first lets the data sets close while the database still exists; afterwards each data
    // set still registered is told that its connection is gone.
    Close();
    for (TCustomADODataSet* dataSet : dataSets_) {
        dataSet->ConnectionDestroyed();
    }
}

void TADOConnection::SetConnectionString(const QString& text) {
    Close();
    connectionString_ = text;
}

QString TADOConnection::ConnectionProperty(const QString& name) const {
    QString value;
    // When a name repeats, the last occurrence wins: "Mode=A;Mode=B" gives B.
    for (const auto& [key, text] : ParseConnectionString(connectionString_)) {
        if (SameName(key, name)) {
            value = text;
        }
    }
    return value;
}

void TADOConnection::CheckProvider() const {
    const QString provider = Provider();
    if (provider.isEmpty()) {
        throw EDatabaseError(
            QStringLiteral("В строке подключения не указан поставщик данных (Provider)"));
    }
    if (!SameName(provider, JetProvider)) {
        throw EDatabaseError(
            QStringLiteral(
                "Поставщик данных \"%1\" здесь недоступен: открываются только файлы базы "
                "данных (поставщик \"%2\")")
                .arg(provider, JetProvider));
    }
    const QString extended = ConnectionProperty(QStringLiteral("Extended Properties"));
    // A Jet string can still point at a workbook through Extended Properties, and that case is
    // refused as well.
    if (extended.contains(QStringLiteral("Excel"), Qt::CaseInsensitive)) {
        throw EDatabaseError(
            QStringLiteral("Поставщик данных \"%1\" для книг Excel (\"%2\") здесь недоступен")
                .arg(provider, extended));
    }
}

void TADOConnection::Open() {
    // Opening a connection that is already open does nothing, so BeforeConnect and AfterConnect
    // fire only when a file is actually opened.
    if (Connected()) {
        return;
    }
    CheckProvider();
    const QString path = ConnectionProperty(QStringLiteral("Data Source"));
    if (path.isEmpty()) {
        throw EDatabaseError(
            QStringLiteral("В строке подключения не указан файл базы данных (Data Source)"));
    }
    // BeforeConnect fires only after the provider and the path have passed their checks.
    if (BeforeConnect) {
        BeforeConnect(this);
    }
    jet::OpenOptions options;
    options.password = ConnectionProperty(QStringLiteral("Jet OLEDB:Database Password"));
    // Spaces are removed on both sides, so "Share Deny Read | Share Deny Write" also counts as
    // exclusive. Any other Mode, or none at all, opens the file shared.
    options.shareMode = SameName(ConnectionProperty(QStringLiteral("Mode")).remove(u' '),
                                 QString(ExclusiveMode).remove(u' '))
                            ? jet::ShareMode::Exclusive
                            : jet::ShareMode::DenyNone;
    auto database = std::make_unique<jet::Database>();
    EngineCall([&] { database->open(path, options); });
    // The engine object is stored only after the open call returns, so Connected() never sees a
    // database that is only half opened.
    database_ = std::move(database);
    properties_.Clear();
    // The password is left out of the published properties. Names are trimmed, and a repeated name
    // keeps its last value.
    for (const auto& [name, value] : ParseConnectionString(connectionString_)) {
        if (!SameName(name, QStringLiteral("Jet OLEDB:Database Password"))) {
            properties_[name.trimmed()] = value;
        }
    }
    // Set after the copy so that it overrides any User ID given in the string.
    properties_[QStringLiteral("User ID")] = QStringLiteral("admin");
    if (AfterConnect) {
        AfterConnect(this);
    }
}

void TADOConnection::Close() {
    if (!Connected()) {
        return;
    }
    if (BeforeDisconnect) {
        BeforeDisconnect(this);
    }
    // A copy of the list is iterated, so the loop still holds if a data set's Close changes the
    // registered list.
    const std::vector<TCustomADODataSet*> dataSets = dataSets_;
    for (TCustomADODataSet* dataSet : dataSets) {
        dataSet->Close();
    }
    // The engine closes only after every data set has closed. The pointer is then reset, so
    // Connected() is already false when AfterDisconnect runs.
    EngineCall([&] { database_->close(); });
    database_.reset();
    if (AfterDisconnect) {
        AfterDisconnect(this);
    }
}

void TADOConnection::SetConnected(bool connected) {
    if (connected) {
        Open();
    } else {
        Close();
    }
}

void TADOConnection::CheckConnected() const {
    if (!Connected()) {
        throw EDatabaseError(QStringLiteral("Нет подключения к базе данных"));
    }
}

jet::Database& TADOConnection::Database() const {
    CheckConnected();
    return *database_;
}

int TADOConnection::Execute(const QString& sql) {
    CheckConnected();
    return EngineCall([&] { return database_->execute(sql); });
}

void TADOConnection::GetTableNames(QStringList& names, bool) const {
    CheckConnected();
    // The engine never lists its own bookkeeping tables, so there are no
    // system tables to add.
    names = database_->tableNames();
}

void TADOConnection::BeginTrans() {
    CheckConnected();
    EngineCall([&] { database_->begin(); });
}

void TADOConnection::CommitTrans() {
    CheckConnected();
    EngineCall([&] { database_->commit(); });
}

void TADOConnection::RollbackTrans() {
    CheckConnected();
    EngineCall([&] { database_->rollback(); });
}

bool TADOConnection::InTransaction() const {
    // Connected() is checked first, so a closed connection reports no transaction instead of
    // reaching through an empty pointer.
    return Connected() && database_->inTransaction();
}

void TADOConnection::RegisterDataSet(TCustomADODataSet* dataSet) {
    dataSets_.push_back(dataSet);
}

void TADOConnection::UnregisterDataSet(TCustomADODataSet* dataSet) {
    // Erase-remove drops every entry equal to that pointer, so a data set registered twice is
    // removed in a single call.
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}
