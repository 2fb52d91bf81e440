/*
 * Runs a data set's command against its connection's database, defines one field per result column
 * and loads every row into the row store at open, converting each cell by its field type. Posting
 * and deleting write back to one base table, which ResolveBaseTable chooses from the "Unique
 * Table" property or from the result columns' own base tables. That table's key columns locate the
 * row in each generated INSERT, UPDATE or DELETE. columns_ is filled by InternalOpen and read by
 * every posting and resync step, so those steps need an open set. After a post, the "Update
 * Resync" bits decide whether the row is re-read into the edit buffer.
 */
#include "platform/db/ado_data_set.h"

#include "platform/db/engine_call.h"
#include "platform/db/value_compare.h"

namespace {

// Bits of "Update Resync" tested by InternalPost. The value 12 re-reads after both inserts and
// updates; 8 re-reads only after inserts, since 8 & 4 is 0.
constexpr int ResyncUpdates = 4;
constexpr int ResyncInserts = 8;

// Square brackets let a table or column name that holds blanks stand in the generated SQL.
QString Bracket(const QString& name) {
    return u'[' + name + u']';
}

// Two nulls count as equal, and a null never equals a value; only two non-null values reach
// CompareValues. UpdateRow uses this to skip columns the edit did not change.
bool SameValue(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && (a.isNull() || CompareValues(a, b) == 0);
}

// Reads "YYYY-MM-DD HH:MM:SS" (the engine's stored form) without building a
// QDateTime per cell; false for any other text.
bool ParseStoredDate(std::string_view text, qint64& stored) {
    // Ten characters is a date alone, whose time of day stays 0; nineteen adds the time.
    if (text.size() != 10 && text.size() != 19) {
        return false;
    }
    // Reads length digits starting at from into value; any non-digit makes the whole text
    // unparsed.
    auto number = [&](std::size_t from, std::size_t length, int& value) {
        value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(0, 4, year) || text[4] != '-' || !number(5, 2, month) || text[7] != '-' ||
        !number(8, 2, day)) {
        return false;
    }
    if (text.size() == 19 &&
        (text[10] != ' ' || !number(11, 2, hour) || text[13] != ':' || !number(14, 2, minute) ||
         text[16] != ':' || !number(17, 2, second))) {
        return false;
    }
    // For a time part of 03:04:05, the milliseconds passed on are (3*3600 + 4*60 + 5) * 1000 =
    // 11045000.
    const QDate date(year, month, day);
    // QDate rejects days such as February 30; the time limits are checked here because two digits
    // alone allow up to 99.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    // Counted here rather than through a QDateTime, whose local-time
    // conversion would cost more than the rest of the row.
    stored = DateTimeToStored(date, (hour * 3600 + minute * 60 + second) * 1000);
    return true;
}

} // namespace

// An auto-increment column is ftAutoInc whatever its engine type; Text and Null fall through to
// ftWideString.
TFieldType FieldTypeOf(const jet::ResultColumn& column) {
    if (column.autoIncrement) {
        return ftAutoInc;
    }
    switch (column.type) {
    case jet::JetType::Boolean:
        return ftBoolean;
    case jet::JetType::Byte:
        return ftWord;
    case jet::JetType::Integer:
        return ftSmallint;
    case jet::JetType::Long:
        return ftInteger;
    case jet::JetType::Counter:
        return ftAutoInc;
    case jet::JetType::Currency:
        return ftBCD;
    case jet::JetType::Single:
    case jet::JetType::Double:
        return ftFloat;
    case jet::JetType::DateTime:
        return ftDateTime;
    case jet::JetType::Memo:
        return ftMemo;
    case jet::JetType::LongBinary:
        return ftBlob;
    case jet::JetType::Text:
    case jet::JetType::Null:
        break;
    }
    return ftWideString;
}

TCustomADODataSet::TCustomADODataSet(QObject* owner) : TDataSet(owner) {}

// Unregisters from the connection, if any; ConnectionDestroyed clears connection_ when the
// connection goes first.
TCustomADODataSet::~TCustomADODataSet() {
    if (connection_) {
        connection_->UnregisterDataSet(this);
    }
}

// Setting the same connection does nothing, not even closing. Otherwise the set closes first, so
// its rows never outlive the connection they came from, and then moves its registration to the new
// connection, or to none when it is null.
void TCustomADODataSet::SetConnection(TADOConnection* connection) {
    if (connection_ == connection) {
        return;
    }
    Close();
    if (connection_) {
        connection_->UnregisterDataSet(this);
    }
    connection_ = connection;
    if (connection_) {
        connection_->RegisterDataSet(this);
    }
}

// Throws EDatabaseError when no connection is set; otherwise opens the connection before handing
// out its database, so callers need not open it themselves.
jet::Database& TCustomADODataSet::Database() const {
    if (!connection_) {
        throw EDatabaseError(
            QStringLiteral("У набора данных '%1' нет подключения").arg(objectName()));
    }
    connection_->Open();
    return connection_->Database();
}

// Each statement parameter takes the parameter of the same name, or, when the engine reports no
// name, the parameter at the same position. A parameter that is missing or has no value throws,
// naming it or its 1-based position, e.g. "2" for the second unnamed one.
jet::Statement TCustomADODataSet::PrepareCommand(const QString& sql) const {
    jet::Database& database = Database();
    return EngineCall([&] {
        jet::Statement statement = database.prepare(sql);
        for (int i = 0; i < statement.parameterCount(); ++i) {
            const QString name = statement.parameterName(i);
            const TParameter* parameter =
                name.isEmpty() ? (i < parameters_.Count() ? parameters_.Items(i) : nullptr)
                               : parameters_.FindParam(name);
            if (!parameter || !parameter->IsSet()) {
                throw EDatabaseError(QStringLiteral("Параметр '%1' не задан")
                                         .arg(name.isEmpty() ? QString::number(i + 1) : name));
            }
            statement.bind(i, parameter->BoundValue());
        }
        return statement;
    });
}

void TCustomADODataSet::InternalOpen() {
    jet::Statement statement = PrepareCommand(CommandText());
    if (!statement.returnsRows()) {
        throw EDatabaseError(
            QStringLiteral("Команда набора данных '%1' не возвращает строк").arg(objectName()));
    }
    columns_.clear();
    // One entry per statement column, negative where DefineField gave no store column, so LoadRows
    // can map a statement index to its store column.
    std::vector<int> storeColumns;
    BeginDefineFields();
    for (int i = 0; i < statement.columnCount(); ++i) {
        const jet::ResultColumn& column = statement.column(i);
        const int storeColumn = DefineField(FieldTypeOf(column), column.name, column.size);
        storeColumns.push_back(storeColumn);
        // Only stored columns enter columns_, in order, and the posting code indexes them by store
        // column.
        if (storeColumn >= 0) {
            columns_.push_back(column);
        }
    }
    EndDefineFields();
    // Rows are loaded only after EndDefineFields, because LoadRows reads the defined fields'
    // types.
    EngineCall([&] { LoadRows(statement, storeColumns); });
}

void TCustomADODataSet::LoadRows(jet::Statement& statement, const std::vector<int>& storeColumns) {
    TRowStore& store = MutableStore();
    std::vector<TFieldType> types;
    // Field types are looked up once per column, not per cell; ftUnknown marks statement columns
    // with no store column.
    for (const int column : storeColumns) {
        types.push_back(column < 0 ? ftUnknown : FieldOfColumn(column)->DataType());
    }
    while (statement.next()) {
        const quint32 row = store.AppendRow();
        for (std::size_t i = 0; i < storeColumns.size(); ++i) {
            const int column = storeColumns[i];
            const int index = static_cast<int>(i);
            // Skipped cells stay null in the freshly appended row.
            if (column < 0 || statement.isNull(index)) {
                continue;
            }
            switch (types[i]) {
            case ftBoolean:
                store.SetInt64(column, row, statement.boolean(index) ? 1 : 0);
                break;
            case ftFloat:
            case ftCurrency:
            case ftBCD:
                store.SetReal(column, row, statement.real(index));
                break;
            case ftDate:
            case ftTime:
            case ftDateTime: {
                qint64 stored = 0;
                // The fast text parse is tried first, then the engine's own conversion; a value
                // neither can read leaves the cell null.
                if (ParseStoredDate(statement.utf8(index), stored)) {
                    store.SetInt64(column, row, stored);
                } else if (const QDateTime value = statement.dateTime(index); value.isValid()) {
                    store.SetInt64(column, row, DateTimeToStored(value));
                }
                break;
            }
            case ftBlob: {
                const QByteArray bytes = statement.blob(index);
                store.SetBytes(
                    column, row,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
                break;
            }
            case ftString:
            case ftWideString:
            case ftMemo:
                store.SetBytes(column, row, statement.utf8(index));
                break;
            // Integers, counters and every other unlisted type are read as 64-bit integers.
            default:
                store.SetInt64(column, row, statement.int64(index));
                break;
            }
        }
    }
}

void TCustomADODataSet::InternalClose() {
    // Without columns_, ResolveBaseTable finds no table columns until the next open.
    columns_.clear();
}

// Runs the command with its current parameters afresh and reloads every row.
void TCustomADODataSet::Requery() {
    Close();
    Open();
}

// Posting through the base table

TCustomADODataSet::BaseTable TCustomADODataSet::ResolveBaseTable() const {
    BaseTable table;
    // A set "Unique Table" wins even for a join; otherwise the result must come from exactly one
    // table.
    table.name = properties_.Value(QStringLiteral("Unique Table")).toString().trimmed();
    if (table.name.isEmpty()) {
        // Each base table name is gathered once, whatever its letter case, and columns without a
        // base table are ignored. Having no name throws, and so does having two or more.
        QStringList names;
        for (const jet::ResultColumn& column : columns_) {
            if (!column.baseTable.isEmpty() &&
                !names.contains(column.baseTable, Qt::CaseInsensitive)) {
                names << column.baseTable;
            }
        }
        if (names.isEmpty()) {
            throw EDatabaseError(
                QStringLiteral("Результат запроса нельзя изменить: в нём нет полей таблицы"));
        }
        if (names.size() > 1) {
            throw EDatabaseError(QStringLiteral(
                "Результат запроса из нескольких таблиц нельзя изменить: не задана таблица для "
                "изменения (\"Unique Table\")"));
        }
        table.name = names.front();
    }
    const jet::TableInfo* info = Database().findTable(table.name);
    if (!info) {
        throw EDatabaseError(QStringLiteral("Таблица '%1' не найдена").arg(table.name));
    }
    // From here on, the engine's spelling of the table name is used.
    table.name = info->name;
    // Primary-key columns form the key in the table's column order. A table without one falls back
    // to a column named ID, and a table with neither throws.
    for (const jet::ColumnInfo& column : info->columns) {
        if (column.primaryKey) {
            table.keyNames.push_back(column.name);
        }
    }
    if (table.keyNames.empty() && info->findColumn(QStringLiteral("ID"))) {
        table.keyNames.push_back(info->findColumn(QStringLiteral("ID"))->name);
    }
    if (table.keyNames.empty()) {
        throw EDatabaseError(QStringLiteral("У таблицы '%1' нет ключа").arg(table.name));
    }
    // Each key name must map to a result column of this table. keyColumns holds the first such
    // store column per key, in keyNames order, which KeyCondition relies on.
    for (const QString& key : table.keyNames) {
        int found = -1;
        for (int column = 0; column < static_cast<int>(columns_.size()) && found < 0; ++column) {
            if (BelongsTo(column, table) && SameName(columns_[column].baseColumn, key)) {
                found = column;
            }
        }
        if (found < 0) {
            throw EDatabaseError(
                QStringLiteral("В результате запроса нет ключевого поля '%1' таблицы '%2'")
                    .arg(key, table.name));
        }
        table.keyColumns.push_back(found);
    }
    return table;
}

bool TCustomADODataSet::BelongsTo(int column, const BaseTable& table) const {
    // A column with an empty base column never belongs, even when its base table matches.
    return SameName(columns_[column].baseTable, table.name) &&
           !columns_[column].baseColumn.isEmpty();
}

// Counters are written only when a caller made their field writable.
bool TCustomADODataSet::IsWritable(int column, const BaseTable& table) const {
    // A column without a field is never written. A read-only counter is skipped, while other
    // read-only fields are still written.
    const TField* field = FieldOfColumn(column);
    return BelongsTo(column, table) && field &&
           !(field->DataType() == ftAutoInc && field->ReadOnly());
}

QString TCustomADODataSet::KeyCondition(const BaseTable& table, std::vector<QVariant>& arguments,
                                        const std::vector<QVariant>& values) const {
    // Builds "[K1] = ? AND [K2] = ?" and appends the matching key values to arguments, so callers
    // must add any earlier "?" values first.
    QStringList parts;
    for (std::size_t i = 0; i < table.keyColumns.size(); ++i) {
        parts << Bracket(table.keyNames[i]) + QStringLiteral(" = ?");
        arguments.push_back(values[table.keyColumns[i]]);
    }
    return parts.join(QStringLiteral(" AND "));
}

void TCustomADODataSet::InternalPost(bool inserting) {
    // The table is resolved on every post, so a missing key or an ambiguous table fails before
    // anything is written.
    const BaseTable table = ResolveBaseTable();
    // values is the edit buffer itself: InsertRow writes a new counter into it, and Resync
    // overwrites it with fresh values.
    std::vector<QVariant>& values = EditBuffer();
    if (inserting) {
        InsertRow(table, values);
    } else {
        // The stored row still holds the values from before the edit; they locate the row and
        // supply the old values for the unchanged check.
        const std::vector<QVariant> original = RowValues(static_cast<quint32>(CurrentRow()));
        UpdateRow(table, values, original);
    }
    const int resync = properties_.Value(QStringLiteral("Update Resync")).toInt();
    // A missing property reads as 0 and never resyncs.
    if (resync & (inserting ? ResyncInserts : ResyncUpdates)) {
        try {
            Resync(table, values);
        } catch (const EDatabaseError&) {
            // The row is written; a failing re-read must not leave it in the
            // edit state, where posting again would write it twice.
        }
    }
}

void TCustomADODataSet::InsertRow(const BaseTable& table, std::vector<QVariant>& values) {
    QStringList names;
    QStringList marks;
    std::vector<QVariant> arguments;
    for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
        // Null values are left out, so those columns take the table's defaults and an empty
        // counter is numbered by the engine.
        if (IsWritable(column, table) && !values[column].isNull()) {
            names << Bracket(columns_[column].baseColumn);
            marks << QStringLiteral("?");
            arguments.push_back(values[column]);
        }
    }
    if (names.isEmpty()) {
        throw EDatabaseError(
            QStringLiteral("Не заполнено ни одно поле новой записи таблицы '%1'").arg(table.name));
    }
    jet::Database& database = Database();
    EngineCall([&] {
        database.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(Bracket(table.name), names.join(QStringLiteral(", ")),
                                  marks.join(QStringLiteral(", "))),
                         arguments);
    });
    // A null auto-increment key is filled from lastInsertId, so Resync and later edits can find
    // the row; keys the caller filled in stay as they are.
    for (const int key : table.keyColumns) {
        if (values[key].isNull() && columns_[key].autoIncrement) {
            values[key] = FieldOfColumn(key)->Convert(database.lastInsertId());
        }
    }
}

void TCustomADODataSet::UpdateRow(const BaseTable& table, const std::vector<QVariant>& values,
                                  const std::vector<QVariant>& original) {
    QStringList assignments;
    QStringList unchanged;
    std::vector<QVariant> arguments;
    std::vector<QVariant> checks;
    for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
        if (!IsWritable(column, table) || SameValue(values[column], original[column])) {
            continue;
        }
        assignments << Bracket(columns_[column].baseColumn) + QStringLiteral(" = ?");
        arguments.push_back(values[column]);
        // A null old value needs IS NULL, since "= ?" with null matches no row, and it adds no
        // argument.
        if (original[column].isNull()) {
            unchanged << Bracket(columns_[column].baseColumn) + QStringLiteral(" IS NULL");
        } else {
            unchanged << Bracket(columns_[column].baseColumn) + QStringLiteral(" = ?");
            checks.push_back(original[column]);
        }
    }
    if (assignments.isEmpty()) {
        return;
    }
    // Arguments follow the order of the "?": new values, then key values, then old values. With
    // changed columns A and B and key ID this gives "UPDATE [T] SET [A] = ?, [B] = ? WHERE [ID] =
    // ? AND [A] = ? AND [B] = ?". The key comes from original, so an edited key still finds the
    // old row.
    QString condition = KeyCondition(table, arguments, original);
    // "Update Criteria" 0 finds the row by its key alone; the default also
    // refuses to overwrite a change made meanwhile by someone else.
    const QVariant criteria = properties_.Value(QStringLiteral("Update Criteria"));
    // A missing property is an invalid QVariant whose toInt is 0, so isNull is tested first to
    // keep checking as the default.
    if (criteria.isNull() || criteria.toInt() != 0) {
        condition += QStringLiteral(" AND ") + unchanged.join(QStringLiteral(" AND "));
        arguments.insert(arguments.end(), checks.begin(), checks.end());
    }
    jet::Database& database = Database();
    const int changed = EngineCall([&] {
        return database.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(Bracket(table.name), assignments.join(QStringLiteral(", ")), condition),
            arguments);
    });
    // No row matched the key, or a checked column had changed meanwhile; nothing was written.
    if (changed == 0) {
        throw EDatabaseError(
            QStringLiteral("Запись таблицы '%1' не найдена: её изменили или удалили")
                .arg(table.name));
    }
}

void TCustomADODataSet::InternalDelete() {
    const BaseTable table = ResolveBaseTable();
    // The key is taken from the stored row, not from an edit buffer.
    const std::vector<QVariant> values = RowValues(static_cast<quint32>(CurrentRow()));
    std::vector<QVariant> arguments;
    const QString condition = KeyCondition(table, arguments, values);
    jet::Database& database = Database();
    const int deleted = EngineCall([&] {
        return database.execute(
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(Bracket(table.name), condition),
            arguments);
    });
    if (deleted == 0) {
        throw EDatabaseError(
            QStringLiteral("Запись таблицы '%1' не найдена: её изменили или удалили")
                .arg(table.name));
    }
}

// Re-reading a row

QVariant TCustomADODataSet::ReadValue(int column, const jet::Statement& statement,
                                      int index) const {
    // A null cell gives an invalid QVariant; other values are converted to the field's type.
    if (statement.isNull(index)) {
        return {};
    }
    return FieldOfColumn(column)->Convert(statement.value(index));
}

void TCustomADODataSet::Resync(const BaseTable& table, std::vector<QVariant>& values) {
    // Any null key, e.g. a counter that got no number, leaves values as they are.
    for (const int key : table.keyColumns) {
        if (values[key].isNull()) {
            return; // the row cannot be found again
        }
    }
    if (!ResyncByCommand(table, values)) {
        ResyncByTable(table, values);
    }
}

// The resync command gets the key for its "?"; false when there is none,
// it fails or it finds no row.
bool TCustomADODataSet::ResyncByCommand(const BaseTable& table, std::vector<QVariant>& values) {
    // Only the first row counts. Binding stops when either the parameters or the key columns run
    // out, so a command with two "?" and a one-column key leaves the second unbound.
    const QString command = properties_.Value(QStringLiteral("Resync Command")).toString();
    if (command.trimmed().isEmpty()) {
        return false;
    }
    try {
        jet::Statement statement = Database().prepare(command);
        for (int i = 0;
             i < statement.parameterCount() && i < static_cast<int>(table.keyColumns.size()); ++i) {
            statement.bind(i, values[table.keyColumns[i]]);
        }
        if (!statement.next()) {
            return false;
        }
        // Results go into a copy, so a failure midway leaves values untouched. Command columns
        // that match no stored field by name are ignored.
        std::vector<QVariant> fresh = values;
        for (int index = 0; index < statement.columnCount(); ++index) {
            const TField* field = FindField(statement.column(index).name);
            if (field && field->StoreColumn() >= 0) {
                fresh[field->StoreColumn()] = ReadValue(field->StoreColumn(), statement, index);
            }
        }
        values = std::move(fresh);
        return true;
    } catch (const jet::Error&) {
        return false;
    } catch (const EDatabaseError&) {
        return false;
    }
}

void TCustomADODataSet::ResyncByTable(const BaseTable& table, std::vector<QVariant>& values) {
    std::vector<QVariant> arguments;
    const QString condition = KeyCondition(table, arguments, values);
    jet::Database& database = Database();
    // No row found leaves values unchanged.
    EngineCall([&] {
        jet::Statement statement = database.prepare(
            QStringLiteral("SELECT * FROM %1 WHERE %2").arg(Bracket(table.name), condition));
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            statement.bind(static_cast<int>(i), arguments[i]);
        }
        if (!statement.next()) {
            return;
        }
        // Only this table's columns that have a field are refreshed, matched by base column name;
        // joined and computed columns keep their values.
        for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
            if (!BelongsTo(column, table) || !FieldOfColumn(column)) {
                continue;
            }
            const int index = statement.columnIndex(columns_[column].baseColumn);
            if (index >= 0) {
                values[column] = ReadValue(column, statement, index);
            }
        }
    });
}

void TCustomADODataSet::RefreshRecord() {
    TDataSet::RefreshRecord();
    const qint64 row = CurrentRow();
    // After the base class runs, a set with no current row does nothing more.
    if (row < 0) {
        return;
    }
    const BaseTable table = ResolveBaseTable();
    // The stored values supply the key, are re-read, and are written back to the same store row.
    std::vector<QVariant> values = RowValues(static_cast<quint32>(row));
    Resync(table, values);
    StoreRow(static_cast<quint32>(row), values);
}
