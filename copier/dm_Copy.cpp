#include "copier/dm_Copy.h"

#include "copier/f_ProcessBar.h"
#include "copier/file_names.h"
#include "platform/files/complete_file.h"
#include "platform/jet/file_lock.h"
#include "platform/widgets/message_boxes.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// The framework tables that hold the user's content, settings and rights; the
// other framework tables are metadata of the program version and stay as the
// target has them.
QStringList FrameworkTablesToCopy() {
    QStringList names{
        QStringLiteral("_Images"),
        QStringLiteral("_Note"),
        QStringLiteral("_FilterData"),
        QStringLiteral("_RegistersFilters"),
        QStringLiteral("_RegistersColumnsUserSettings"),
        QStringLiteral("_RegisterView"),
        QStringLiteral("_users"),
        QStringLiteral("_usergroups"),
        QStringLiteral("_Right_Objects"),
        QStringLiteral("_Right_Object_Line"),
        QStringLiteral("_Right_Objects_Filters"),
        QStringLiteral("_ConfirmLevels"),
        QStringLiteral("_ConfirmLevelStatuses"),
        QStringLiteral("_ConfirmLevelUsers"),
        QStringLiteral("_Confirms"),
        QStringLiteral("_ConfirmStatuses"),
        QStringLiteral("_GlobalOptions"),
        QStringLiteral("_UserView"),
        QStringLiteral("_IndicatorUsers"),
        QStringLiteral("_IndicatorsHidden"),
        QStringLiteral("_ColumnAutoGenerate"),
    };
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Bracketed(const QString& name) {
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// How a column's value travels from the source row to the insert: through the
// statement's typed accessors, so no per-cell object is made. Dates are stored
// as text and travel as that text, unchanged.
enum class ValueKind { Integer, Real, Text, Blob, Other };

ValueKind ValueKindOf(jet::JetType type) {
    switch (type) {
    case jet::JetType::Boolean:
    case jet::JetType::Byte:
    case jet::JetType::Integer:
    case jet::JetType::Long:
    case jet::JetType::Counter:
        return ValueKind::Integer;
    case jet::JetType::Currency:
    case jet::JetType::Single:
    case jet::JetType::Double:
        return ValueKind::Real;
    case jet::JetType::DateTime:
    case jet::JetType::Text:
    case jet::JetType::Memo:
        return ValueKind::Text;
    case jet::JetType::LongBinary:
        return ValueKind::Blob;
    case jet::JetType::Null:
        break;
    }
    return ValueKind::Other;
}

void CopyValue(const jet::Statement& from, jet::Statement& to, int index, ValueKind kind) {
    if (from.isNull(index)) {
        to.bindNull(index);
        return;
    }
    switch (kind) {
    case ValueKind::Integer:
        to.bindInt64(index, from.int64(index));
        break;
    case ValueKind::Real:
        to.bindDouble(index, from.real(index));
        break;
    case ValueKind::Text:
        to.bindText(index, from.text(index));
        break;
    case ValueKind::Blob:
        to.bindBlob(index, from.blob(index));
        break;
    case ValueKind::Other:
        to.bind(index, from.value(index));
        break;
    }
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Which file a message concerns: the one copied from or the one copied into.
QString SourceMessage(const QString& path, const QString& detail) {
    return QStringLiteral("Копирование из базы данных «%1» невозможно: %2")
        .arg(Native(path), detail);
}

QString TargetMessage(const QString& path, const QString& detail) {
    return QStringLiteral("Копирование в базу данных «%1» невозможно: %2")
        .arg(Native(path), detail);
}

} // namespace

// The target's other columns keep their defaults.
std::vector<jet::ColumnInfo> MatchingColumns(const jet::TableInfo& source,
                                             const jet::TableInfo& target) {
    std::vector<jet::ColumnInfo> columns;
    for (const jet::ColumnInfo& column : source.columns) {
        const jet::ColumnInfo* counterpart = target.findColumn(column.name);
        if (counterpart && counterpart->type == column.type)
            columns.push_back(column);
    }
    return columns;
}

TdmCopy::TdmCopy(const TCopyParameters& parameters, QObject* parent)
    : QObject(parent), OnError(ShowError), CopiedSystemTables(FrameworkTablesToCopy()),
      SourceFile(parameters.SourceFile), TargetFile(parameters.TargetFile), Parameters(parameters) {
    setObjectName(QStringLiteral("dmCopy"));
}

int TdmCopy::Run() {
    try {
        if (!FindFiles())
            return 0;
        OpenConnections();
        RequireCommonTables();
        if (Parameters.ImportMode)
            BackupSource();
        LockTargetForCopy();
        ConnectionOld.begin();
        CopyAllTables();
        ConnectionNew.commit();
        CloseConnections();
        if (!Parameters.ImportMode)
            SwapDatabaseFiles(SourceFile, TargetFile);
    } catch (const jet::Error& error) {
        CloseConnections();
        OnError(error.message());
        return 1;
    }
    return 0;
}

// A file named on the command line must exist; the program folder's own
// files may be missing, and then there is nothing to upgrade.
bool TdmCopy::FindFiles() const {
    const bool sourceFound = !SourceFile.isEmpty() && QFileInfo::exists(SourceFile);
    const bool targetFound = !TargetFile.isEmpty() && QFileInfo::exists(TargetFile);
    if (Parameters.DefaultFiles || (sourceFound && targetFound))
        return sourceFound && targetFound;
    if (SourceFile.isEmpty())
        throw jet::Error(
            QStringLiteral("Не указан файл базы данных, из которой копируются данные."));
    if (TargetFile.isEmpty())
        throw jet::Error(
            QStringLiteral("Не указан файл базы данных, в которую копируются данные."));
    const QString missing = QStringLiteral("файл не найден.");
    throw jet::Error(sourceFound ? TargetMessage(TargetFile, missing)
                                 : SourceMessage(SourceFile, missing));
}

// The source is only read, so an import works from read-only media too. An
// upgrade then renames both files, so it takes them for itself alone: while
// another program has one of them open it refuses, before anything changes.
void TdmCopy::OpenConnections() {
    // Copying a file onto itself would first empty the tables it reads.
    if (QFileInfo(SourceFile).canonicalFilePath() == QFileInfo(TargetFile).canonicalFilePath())
        throw jet::Error(QStringLiteral("Базу данных «%1» нельзя скопировать в саму себя.")
                             .arg(Native(SourceFile)));
    const jet::ShareMode mode =
        Parameters.ImportMode ? jet::ShareMode::DenyNone : jet::ShareMode::Exclusive;
    if (mode == jet::ShareMode::Exclusive) {
        RequireNoOtherHolder(SourceFile);
        RequireNoOtherHolder(TargetFile);
    }
    // The files are opened by path and password as the connection string
    // "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Jet
    // OLEDB:Database Password=...;Data Source=..." names them; passing them
    // apart keeps a ";" in a password or a path from changing what is opened.
    try {
        ConnectionOld.open(
            SourceFile,
            {.password = Parameters.SourcePassword, .shareMode = mode, .readOnly = true});
    } catch (const jet::Error& error) {
        throw jet::Error(SourceMessage(SourceFile, error.message()));
    }
    try {
        ConnectionNew.open(TargetFile, {.password = Parameters.TargetPassword, .shareMode = mode});
    } catch (const jet::Error& error) {
        throw jet::Error(TargetMessage(TargetFile, error.message()));
    }
}

// Only a lock held by another program means the file is in use; a file that
// cannot be opened at all is left to the open, which says why.
void TdmCopy::RequireNoOtherHolder(const QString& path) {
    jet::FileLock probe;
    if (probe.tryLock(path, true) == jet::FileLock::Result::Held)
        throw jet::Error(FileInUseMessage(path));
}

// Takes the target's write lock for the whole copy, so that nobody changes
// it while it is filled; the source is read in one transaction, which sees
// one state of it. Another program holding the lock past the engine's busy
// wait means the file is in use.
void TdmCopy::LockTargetForCopy() {
    if (!QFileInfo(TargetFile).isWritable())
        throw jet::Error(
            TargetMessage(TargetFile, QStringLiteral("файл доступен только для чтения.")));
    try {
        ConnectionNew.begin();
    } catch (const jet::Error&) {
        throw jet::Error(FileInUseMessage(TargetFile));
    }
}

// A copy of the source as it is before the import, made under a temporary
// name and renamed once complete, so that a killed import leaves no partial
// backup; the import goes on without it when it cannot be made (read-only
// media).
void TdmCopy::BackupSource() {
    const QString backup = BackupFileName(SourceFile, QTime::currentTime());
    const QString building = TemporarySiblingPath(backup);
    try {
        ConnectionOld.backupTo(building);
        if (RenameWithoutReplacing(building, backup))
            return;
    } catch (const jet::Error&) {
    }
    QFile::remove(building);
    QFile::remove(building + QStringLiteral("-journal"));
}

// Any SQLite file opens: two files without a table in common are not an old
// and a new database of the program, and an upgrade would otherwise put an
// empty file in the place of the old one and call that done.
void TdmCopy::RequireCommonTables() const {
    for (const QString& name : ConnectionOld.tableNames()) {
        if (ShouldCopy(name) && ConnectionNew.findTable(name))
            return;
    }
    throw jet::Error(QStringLiteral("Копирование из базы данных «%1» в базу данных «%2» "
                                    "невозможно: в них нет ни одной общей таблицы, одна из них "
                                    "не является базой данных программы.")
                         .arg(Native(SourceFile), Native(TargetFile)));
}

void TdmCopy::CopyAllTables() {
    QStringList names = ConnectionOld.tableNames();
    names.sort(Qt::CaseInsensitive);
    std::unique_ptr<TFormProcessBar> progress;
    if (Parameters.ImportMode) {
        progress = std::make_unique<TFormProcessBar>();
        progress->SetMax(int(names.size()));
        progress->ShowWithCaption(QStringLiteral("Подождите идет копирование БД"));
    }
    for (const QString& name : names) {
        if (progress)
            progress->Step();
        const jet::TableInfo* target = ConnectionNew.findTable(name);
        if (!target || !ShouldCopy(name))
            continue;
        CopyTable(*ConnectionOld.findTable(name), *target);
    }
}

bool TdmCopy::ShouldCopy(const QString& tableName) const {
    return !tableName.startsWith(QLatin1Char('_')) ||
           CopiedSystemTables.contains(tableName, Qt::CaseInsensitive);
}

void TdmCopy::CopyTable(const jet::TableInfo& source, const jet::TableInfo& target) {
    const QString name = source.name;
    const std::vector<jet::ColumnInfo> columns = MatchingColumns(source, target);
    ConnectionNew.execute(QStringLiteral("delete from ") + Bracketed(name));
    if (!columns.empty())
        CopyRows(name, columns);
    if (SameName(name, QStringLiteral("DvizhenieDeneg")))
        FillMovementAccounts();
    if (SameName(name, QStringLiteral("TypeOper")))
        AddTransferOperation();
}

// Row by row in the source's order, through one prepared insert of the
// matching columns; ids are copied as they are, so links stay valid.
void TdmCopy::CopyRows(const QString& tableName, const std::vector<jet::ColumnInfo>& columns) {
    QStringList names;
    QStringList placeholders;
    std::vector<ValueKind> kinds;
    for (const jet::ColumnInfo& column : columns) {
        names << Bracketed(column.name);
        placeholders << QStringLiteral("?");
        kinds.push_back(ValueKindOf(column.type));
    }
    jet::Statement select =
        ConnectionOld.prepare(QStringLiteral("SELECT %1 FROM %2")
                                  .arg(names.join(QStringLiteral(", ")), Bracketed(tableName)));
    jet::Statement insert =
        ConnectionNew.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(Bracketed(tableName), names.join(QStringLiteral(", ")),
                                       placeholders.join(QStringLiteral(", "))));
    const int count = int(kinds.size());
    while (select.next()) {
        for (int i = 0; i < count; ++i)
            CopyValue(select, insert, i, kinds[i]);
        insert.execute();
    }
}

// Movements copied from a database without accounts get the first live
// account as the account of expenses (from) and of incomes (to). A target
// without a live account keeps them empty.
void TdmCopy::FillMovementAccounts() {
    QString accountId;
    {
        jet::Statement firstAccount =
            ConnectionNew.prepare(QStringLiteral(" SELECT TOP 1 id FROM Account WHERE DEL = 0 "));
        if (!firstAccount.next() || firstAccount.isNull(0))
            return;
        accountId = QString::number(firstAccount.int64(0));
    }
    ConnectionNew.execute(
        QStringLiteral(
            " UPDATE DvizhenieDeneg INNER JOIN TypeOper ON (DvizhenieDeneg.TypeOper_ID = "
            "TypeOper.Id) SET \r\n AccountFrom = IIF(TypeOper.PlusMinus = -1, ") +
        accountId + QStringLiteral(", NULL)                       \r\n") +
        QStringLiteral(" WHERE  AccountFrom IS NULL "));
    ConnectionNew.execute(
        QStringLiteral(
            " UPDATE DvizhenieDeneg INNER JOIN TypeOper ON (DvizhenieDeneg.TypeOper_ID = "
            "TypeOper.Id) SET \r\n AccountTo = IIF(TypeOper.PlusMinus = 1, ") +
        accountId + QStringLiteral(", NULL)                       \r\n") +
        QStringLiteral(" WHERE  AccountTo IS NULL "));
}

// Older databases know no transfer between accounts; it is added with a budget
// group of its own.
void TdmCopy::AddTransferOperation() {
    if (ConnectionNew.prepare(QStringLiteral(" SELECT 1 FROM TypeOper WHERE PlusMinus = 0 "))
            .next())
        return;
    ConnectionNew.execute(
        QStringLiteral(" INSERT INTO GroupBudget (Name, Ord) VALUES('Перемещение', 1)"));
    QString groupId;
    {
        jet::Statement identity =
            ConnectionNew.prepare(QStringLiteral(" SELECT @@IDENTITY AS id "));
        identity.next();
        groupId = QString::number(identity.int64(0));
    }
    ConnectionNew.execute(
        QStringLiteral(" INSERT INTO TypeOper (Name, GroupBudget_ID, PlusMinus) \r\n VALUES "
                       "('Перемещение', ") +
        groupId + QStringLiteral(", 0) "));
}

// An unfinished copy is rolled back; the source is only ever read.
void TdmCopy::CloseConnections() {
    for (jet::Database* connection : {&ConnectionNew, &ConnectionOld}) {
        try {
            if (connection->inTransaction())
                connection->rollback();
        } catch (const jet::Error&) {
        }
        connection->close();
    }
}
