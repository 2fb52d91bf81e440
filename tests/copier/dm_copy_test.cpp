/*
 * Tests TdmCopy, which copies an older Kavrel database (sourceScript) into the new version's empty
 * schema (targetScript). In upgrade mode the filled new file takes the name Data.mdb, and the old
 * file is kept as DataOld<n>.mdb. In import mode the target is filled in place, and the source
 * stays as it was, with a backup copy beside it. Every failure tested here returns 1, reports
 * exactly one message through OnError, and leaves the folder's files and their bytes unchanged.
 */
#include "copier/dm_Copy.h"

#include "copier_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The user's database of an older version: no transfer operation, movements
// without accounts, columns the new version renamed or retyped.
const QString sourceScript = QStringLiteral(R"(
CREATE TABLE [Account] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [Del] BIT)
GO
CREATE TABLE [GroupBudget] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [Ord] LONG)
GO
CREATE TABLE [TypeOper] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [GroupBudget_ID] LONG, [PlusMinus] LONG)
GO
CREATE TABLE [DvizhenieDeneg] ([id] COUNTER PRIMARY KEY, [TypeOper_ID] LONG, [AccountFrom] LONG, [AccountTo] LONG, [Summa] CURRENCY, [Date] DATETIME, [Comment] MEMO, [Done] BIT, [Scan] LONGBINARY)
GO
CREATE TABLE [Currency] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [Kurs] DOUBLE, [Code] TEXT(10))
GO
CREATE TABLE [OnlyInSource] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50))
GO
CREATE TABLE [_objects] ([id] COUNTER PRIMARY KEY, [Name] TEXT(255))
GO
CREATE TABLE [_users] ([id] COUNTER PRIMARY KEY, [Login] TEXT(50))
GO
CREATE TABLE [_GlobalOptions] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [Value] TEXT(255))
GO
INSERT INTO Account (id, Name, Del) VALUES (3, 'Закрытый', -1)
GO
INSERT INTO Account (id, Name, Del) VALUES (5, 'Кошелёк', 0)
GO
INSERT INTO Account (id, Name, Del) VALUES (7, 'Карта', 0)
GO
INSERT INTO GroupBudget (id, Name, Ord) VALUES (20, 'Еда', 4)
GO
INSERT INTO TypeOper (id, Name, GroupBudget_ID, PlusMinus) VALUES (1, 'Доход', 20, 1)
GO
INSERT INTO TypeOper (id, Name, GroupBudget_ID, PlusMinus) VALUES (2, 'Расход', 20, -1)
GO
INSERT INTO DvizhenieDeneg (id, TypeOper_ID, AccountFrom, AccountTo, Summa, [Date], Comment, Done) VALUES (10, 2, NULL, NULL, 1234.5678, #2024-03-05 14:30:00#, 'хлеб', True)
GO
INSERT INTO DvizhenieDeneg (id, TypeOper_ID, AccountFrom, AccountTo, Summa, [Date], Comment, Done) VALUES (11, 1, NULL, NULL, 50000, #2024-03-01#, NULL, False)
GO
INSERT INTO DvizhenieDeneg (id, TypeOper_ID, AccountFrom, AccountTo, Summa, [Date], Comment, Done) VALUES (12, 2, 7, NULL, 99.99, NULL, '123', False)
GO
INSERT INTO Currency (id, Name, Kurs, Code) VALUES (12, 'Рубль', 1, 'RUB')
GO
INSERT INTO OnlyInSource (id, Name) VALUES (1, 'лишнее')
GO
INSERT INTO _objects (id, Name) VALUES (1, 'SourceMeta')
GO
INSERT INTO _users (id, Login) VALUES (4, 'мама')
GO
INSERT INTO _GlobalOptions (id, Name, Value) VALUES (2, 'Theme', 'Office')
)");

// The new version's empty database: its own metadata and fixed rows.
const QString targetScript = QStringLiteral(R"(
CREATE TABLE [Account] ([id] COUNTER PRIMARY KEY, [Name] TEXT(255), [Del] BIT)
GO
CREATE TABLE [GroupBudget] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [Ord] LONG)
GO
CREATE TABLE [TypeOper] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [GroupBudget_ID] LONG, [PlusMinus] LONG)
GO
CREATE TABLE [dvizheniedeneg] ([id] COUNTER PRIMARY KEY, [TypeOper_ID] LONG, [AccountFrom] LONG, [AccountTo] LONG, [Summa] CURRENCY, [Date] DATETIME, [Comment] MEMO, [Done] BIT, [Scan] LONGBINARY)
GO
CREATE TABLE [currency] ([id] COUNTER PRIMARY KEY, [Name] TEXT(100), [Rate] DOUBLE DEFAULT 1, [Code] LONG DEFAULT 643)
GO
CREATE TABLE [OnlyInTarget] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50))
GO
CREATE TABLE [_objects] ([id] COUNTER PRIMARY KEY, [Name] TEXT(255))
GO
CREATE TABLE [_users] ([id] COUNTER PRIMARY KEY, [Login] TEXT(50))
GO
CREATE TABLE [_GlobalOptions] ([id] COUNTER PRIMARY KEY, [Name] TEXT(50), [Value] TEXT(255))
GO
INSERT INTO GroupBudget (id, Name, Ord) VALUES (1, 'Доходы', 1)
GO
INSERT INTO TypeOper (id, Name, GroupBudget_ID, PlusMinus) VALUES (1, 'Доход', 1, 1)
GO
INSERT INTO TypeOper (id, Name, GroupBudget_ID, PlusMinus) VALUES (2, 'Расход', 1, -1)
GO
INSERT INTO Account (id, Name, Del) VALUES (1, 'Новый счёт', 0)
GO
INSERT INTO OnlyInTarget (id, Name) VALUES (1, 'своё')
GO
INSERT INTO _objects (id, Name) VALUES (1, 'TargetMeta')
GO
INSERT INTO _users (id, Login) VALUES (1, 'admin')
GO
INSERT INTO _GlobalOptions (id, Name, Value) VALUES (1, 'Version', '2')
)");

class CopyTest : public ::testing::Test {
public:
    // These file names match the default names and the backup pattern that BackupFiles looks for.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("Data.mdb"));
        target = dir.filePath(QStringLiteral("DataNew.mdb"));
    }

    // The Scan blob of movement 10 is set with a bound parameter after the script has run;
    // ExpectCopiedData expects it back as the hex text 00ff10.
    void CreateFiles(const QString& sourcePassword = {}, const QString& targetPassword = {}) {
        CreateDatabase(source, sourceScript, sourcePassword);
        CreateDatabase(target, targetScript, targetPassword);
        jet::Database db;
        db.open(source, {.password = sourcePassword});
        db.execute(QStringLiteral("UPDATE DvizhenieDeneg SET Scan = ? WHERE id = 10"),
                   {QByteArray("\x00\xff\x10", 3)});
    }

    TCopyParameters Parameters(bool importMode, const QString& sourcePassword = {},
                               const QString& targetPassword = {}) const {
        // Fields in the order source, source password, target, target password, import mode.
        return {source, sourcePassword, target, targetPassword, importMode};
    }

    // Runs a copy as the program does, collecting the errors it would show.
    int RunCopy(const TCopyParameters& parameters) {
        TdmCopy dmCopy(parameters);
        // Messages are collected instead of shown, so each test can compare them exactly.
        dmCopy.OnError = [this](const QString& message) { errors << message; };
        // In these tests 0 means the copy succeeded and 1 means it failed.
        return dmCopy.Run();
    }

    QStringList FilesInFolder() const {
        // Only .mdb files, sorted, so comparisons with fixed lists do not depend on the order of
        // the folder listing.
        QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files);
        files.sort();
        return files;
    }

    // The import's backups of the source, "Data" + time of day (+ "_n").
    QStringList BackupFiles() const {
        // Matches names such as Data143005.mdb and Data143005_1.mdb.
        static const QRegularExpression backupName(QStringLiteral("^Data\\d{6}(_\\d+)?\\.mdb$"));
        return FilesInFolder().filter(backupName);
    }

    QTemporaryDir dir;
    QString source;
    QString target;
    QStringList errors;
};

// What the new database holds after the copy of the older one, wherever it
// ends up.
void ExpectCopiedData(const QString& path, const QString& password = {}) {
    // Opens the file on its own connection and checks every table the copy touches.
    jet::Database db;
    db.open(path, {.password = password});
    const auto Select = [&db](const char* sql) { return SelectRows(db, QString::fromUtf8(sql)); };
    // The source's accounts replace the target's 'Новый счёт', keeping their ids, the deleted
    // account 3 (Del -1) included.
    EXPECT_EQ(Select("SELECT id, Name, Del FROM Account ORDER BY id"),
              (Rows{{"3", "Закрытый", "-1"}, {"5", "Кошелёк", "0"}, {"7", "Карта", "0"}}));
    // The first live account fills the empty side matching the operation.
    EXPECT_EQ(
        Select("SELECT id, TypeOper_ID, AccountFrom, AccountTo, Summa, [Date], "
               "Comment, Done, Scan FROM DvizhenieDeneg ORDER BY id"),
        (Rows{{"10", "2", "5", "NULL", "1234.5678", "2024-03-05 14:30:00", "хлеб", "-1", "00ff10"},
              {"11", "1", "NULL", "5", "50000", "2024-03-01 00:00:00", "NULL", "0", "NULL"},
              {"12", "2", "7", "NULL", "99.99", "NULL", "123", "0", "NULL"}}));
    // Same name, other type or other name: left to the target's defaults.
    EXPECT_EQ(Select("SELECT id, Name, Rate, Code FROM Currency"),
              (Rows{{"12", "Рубль", "1", "643"}}));
    // A table only the target has keeps its rows. _objects keeps the target's row, while _users
    // and _GlobalOptions hold the source's rows.
    EXPECT_EQ(Select("SELECT id, Name FROM OnlyInTarget"), (Rows{{"1", "своё"}}));
    EXPECT_EQ(Select("SELECT id, Name FROM _objects"), (Rows{{"1", "TargetMeta"}}));
    EXPECT_EQ(Select("SELECT id, Login FROM _users"), (Rows{{"4", "мама"}}));
    EXPECT_EQ(Select("SELECT id, Name, Value FROM _GlobalOptions"),
              (Rows{{"2", "Theme", "Office"}}));
    // The transfer operation arrives with a budget group of its own.
    const Rows groups = Select("SELECT id, Name, Ord FROM GroupBudget ORDER BY id");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], (QStringList{"20", "Еда", "4"}));
    EXPECT_EQ(groups[1].mid(1), (QStringList{"Перемещение", "1"}));
    const Rows types =
        Select("SELECT id, Name, GroupBudget_ID, PlusMinus FROM TypeOper ORDER BY id");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], (QStringList{"1", "Доход", "20", "1"}));
    EXPECT_EQ(types[1], (QStringList{"2", "Расход", "20", "-1"}));
    // The new transfer type has PlusMinus 0 and points at the new group.
    EXPECT_EQ(types[2].mid(1), (QStringList{"Перемещение", groups[1][0], "0"}));
}

// After an upgrade, DataNew.mdb is gone, Data.mdb holds the copied data, and DataOld0.mdb holds
// the old file unchanged.
TEST_F(CopyTest, UpgradeCopiesTheDataAndSwapsTheFiles) {
    CreateFiles();
    const QStringList oldData = DumpDatabase(source);
    ASSERT_EQ(RunCopy(Parameters(false)), 0);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(FilesInFolder(), (QStringList{"Data.mdb", "DataOld0.mdb"}));
    ExpectCopiedData(source);
    EXPECT_EQ(DumpDatabase(dir.filePath(QStringLiteral("DataOld0.mdb"))), oldData);
}

// DataOld0.mdb is taken, so the old file goes to the next free number, DataOld1.mdb.
TEST_F(CopyTest, UpgradeKeepsEarlierOldFiles) {
    CreateFiles();
    QFile::copy(target, dir.filePath(QStringLiteral("DataOld0.mdb")));
    const QStringList oldData = DumpDatabase(source);
    ASSERT_EQ(RunCopy(Parameters(false)), 0);
    EXPECT_EQ(FilesInFolder(), (QStringList{"Data.mdb", "DataOld0.mdb", "DataOld1.mdb"}));
    EXPECT_EQ(DumpDatabase(dir.filePath(QStringLiteral("DataOld1.mdb"))), oldData);
}

// With passwords on both files, the import leaves three files: the source and its backup, both
// still as before, and the filled target.
TEST_F(CopyTest, ImportFillsTheTargetInPlaceAndBacksUpTheSource) {
    CreateFiles(QStringLiteral("старый"), QStringLiteral("новый"));
    const QStringList oldData = DumpDatabase(source, QStringLiteral("старый"));
    ASSERT_EQ(RunCopy(Parameters(true, QStringLiteral("старый"), QStringLiteral("новый"))), 0);
    EXPECT_EQ(errors, QStringList());
    const QStringList backups = BackupFiles();
    ASSERT_EQ(backups.size(), 1) << FilesInFolder().join(' ').toStdString();
    EXPECT_EQ(FilesInFolder().size(), 3);
    EXPECT_EQ(DumpDatabase(dir.filePath(backups[0]), QStringLiteral("старый")), oldData);
    EXPECT_EQ(DumpDatabase(source, QStringLiteral("старый")), oldData);
    ExpectCopiedData(target, QStringLiteral("новый"));
}

// A second import over the already filled target still gives exactly the copied data, so rows are
// not added twice.
TEST_F(CopyTest, ImportKeepsEveryBackup) {
    CreateFiles();
    ASSERT_EQ(RunCopy(Parameters(true)), 0);
    ASSERT_EQ(RunCopy(Parameters(true)), 0);
    // Two imports within a second: the second backup gets "_1".
    const QStringList backups = BackupFiles();
    ASSERT_EQ(backups.size(), 2) << FilesInFolder().join(' ').toStdString();
    // The backups can only share a name when both fall in the same second, which is the first 10
    // characters ("Data" plus six digits).
    if (backups[0].left(10) == backups[1].left(10)) {
        EXPECT_EQ(backups[1], backups[0].left(10) + QStringLiteral("_1.mdb"));
    }
    ExpectCopiedData(target);
}

// Every source account is marked deleted, and these accounts replace the target's, so no account
// is left to fill in. Movements 10 and 11 stay without accounts, and 12 keeps account 7.
TEST_F(CopyTest, MovementsStayWithoutAccountWhenTheTargetHasNoLiveAccount) {
    CreateFiles();
    jet::Database db;
    db.open(source);
    db.execute(QStringLiteral("UPDATE Account SET Del = True"));
    db.close();
    ASSERT_EQ(RunCopy(Parameters(true)), 0);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(
        SelectRows(target, "SELECT id, AccountFrom, AccountTo FROM DvizhenieDeneg ORDER BY id"),
        (Rows{{"10", "NULL", "NULL"}, {"11", "NULL", "NULL"}, {"12", "7", "NULL"}}));
}

// The source already has a type with PlusMinus 0, so no transfer type or group is added, and
// GroupBudget holds only group 20.
TEST_F(CopyTest, AnExistingTransferOperationIsNotAddedAgain) {
    CreateFiles();
    jet::Database db;
    db.open(source);
    db.execute(
        QStringLiteral("INSERT INTO TypeOper (id, Name, PlusMinus) VALUES (9, 'Перевод', 0)"));
    db.close();
    ASSERT_EQ(RunCopy(Parameters(true)), 0);
    EXPECT_EQ(SelectRows(target, "SELECT id FROM TypeOper WHERE PlusMinus = 0"), (Rows{{"9"}}));
    EXPECT_EQ(SelectRows(target, "SELECT id FROM GroupBudget"), (Rows{{"20"}}));
}

// A file named on the command line must be there; the program folder's own
// files may be missing, and then there is nothing to upgrade.
TEST_F(CopyTest, AMissingNamedFileIsReportedAndChangesNothing) {
    // Only the target exists. The upgrade fails because Data.mdb is missing, an empty source name
    // fails, and an empty target name fails; each gives its own message, in that order.
    CreateDatabase(target, targetScript);
    const QStringList before = DumpDatabase(target);
    EXPECT_EQ(RunCopy(Parameters(false)), 1);
    EXPECT_EQ(RunCopy({QString(), {}, target, {}, true}), 1);
    EXPECT_EQ(RunCopy({target, {}, QString(), {}, true}), 1);
    EXPECT_EQ(errors,
              QStringList({QStringLiteral("Копирование из базы данных «%1» невозможно: файл не "
                                          "найден.")
                               .arg(source),
                           QStringLiteral("Не указан файл базы данных, из которой копируются "
                                          "данные."),
                           QStringLiteral("Не указан файл базы данных, в которую копируются "
                                          "данные.")}));
    errors.clear();
    TCopyParameters folderFiles = Parameters(false);
    folderFiles.DefaultFiles = true;
    // With DefaultFiles set, the same missing source is not an error: Run returns 0, reports
    // nothing and leaves DataNew.mdb untouched.
    EXPECT_EQ(RunCopy(folderFiles), 0);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(FilesInFolder(), QStringList{"DataNew.mdb"});
    EXPECT_EQ(DumpDatabase(target), before);
}

// "null", "''" and the like are passwords like any other.
TEST_F(CopyTest, PasswordsThatLookEmptyAreRealPasswords) {
    // The source password is "null" and the target password is the two-character "''"; both open
    // their files.
    const QString password = QStringLiteral("null");
    CreateFiles(password, QStringLiteral("''"));
    ASSERT_EQ(RunCopy(Parameters(true, password, QStringLiteral("''"))), 0);
    EXPECT_EQ(errors, QStringList());
    ExpectCopiedData(target, QStringLiteral("''"));

    // Kavrel names a database without a password "Null".
    QFile::remove(target);
    CreateDatabase(target, targetScript);
    // The target now has no password, and "Null" is accepted for it.
    ASSERT_EQ(RunCopy(Parameters(true, password, QStringLiteral("Null"))), 0);
    EXPECT_EQ(errors, QStringList());
    ExpectCopiedData(target);
}

// Every failure is shown, changes neither file and swaps nothing.
struct FailureCase {
    // A readable case name; it is also the generated test's name.
    const char* name;
    // Prepares the folder before the run; may leave files broken or missing.
    std::function<void(CopyTest&)> arrange;
    TCopyParameters (*parameters)(const CopyTest&);
    // Expected part of the error, with {source} and {target} replaced by the paths.
    const char* message;
};

class CopyFailureTest : public CopyTest, public ::testing::WithParamInterface<FailureCase> {};

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // Truncate makes the new content replace the old content completely.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray ContentOf(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares raw bytes and the file list before and after, so any write, swap or backup counts as a
// change.
TEST_P(CopyFailureTest, LeavesBothFilesAsTheyWere) {
    const FailureCase& c = GetParam();
    c.arrange(*this);
    const QByteArray sourceBytes = ContentOf(source);
    const QByteArray targetBytes = ContentOf(target);
    const QStringList filesBefore = FilesInFolder();

    EXPECT_EQ(RunCopy(c.parameters(*this)), 1);
    ASSERT_EQ(errors.size(), 1);
    const QString message = QString::fromUtf8(c.message)
                                .replace(QStringLiteral("{source}"), source)
                                .replace(QStringLiteral("{target}"), target);
    EXPECT_TRUE(errors[0].contains(message))
        << errors[0].toStdString() << " lacks " << message.toStdString();
    EXPECT_EQ(FilesInFolder(), filesBefore);
    EXPECT_EQ(ContentOf(source), sourceBytes);
    EXPECT_EQ(ContentOf(target), targetBytes);
}

TCopyParameters Upgrade(const CopyTest& t) {
    // The same as Parameters(false), built from the folder because the case table holds only plain
    // function pointers.
    return {t.dir.filePath("Data.mdb"), {}, t.dir.filePath("DataNew.mdb"), {}, false};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFailureTest,
    ::testing::Values(
        FailureCase{"WrongSourcePassword",
                    [](CopyTest& t) { t.CreateFiles(QStringLiteral("верный")); }, Upgrade,
                    "Копирование из базы данных «{source}» невозможно: Недопустимый пароль."},
        FailureCase{"WrongTargetPassword",
                    [](CopyTest& t) { t.CreateFiles({}, QStringLiteral("верный")); }, Upgrade,
                    "Копирование в базу данных «{target}» невозможно: Недопустимый пароль."},
        FailureCase{"SourceIsNotADatabase",
                    [](CopyTest& t) {
                        t.CreateFiles();
                        QFile::remove(t.source);
                        // 4096 bytes of 'x' take the place of the source database.
                        WriteFile(t.source, QByteArray(4096, 'x'));
                    },
                    Upgrade, "не является базой данных"},
        FailureCase{"TargetIsNotADatabase",
                    [](CopyTest& t) {
                        t.CreateFiles();
                        QFile::remove(t.target);
                        // A short text line takes the place of the target database.
                        WriteFile(t.target, "Kavrel budget\n");
                    },
                    Upgrade, "не является базой данных"},
        // Plain SQLite files of another program open, but are no databases of ours.
        FailureCase{"SourceIsAnotherProgramsDatabase",
                    [](CopyTest& t) {
                        t.CreateFiles();
                        QFile::remove(t.source);
                        // A valid database whose only table, Notes, shares no name with the other
                        // file's tables.
                        CreateDatabase(t.source, QStringLiteral("CREATE TABLE Notes (id LONG)"));
                    },
                    Upgrade,
                    "Копирование из базы данных «{source}» в базу данных «{target}» невозможно: "
                    "в них нет ни одной общей таблицы"},
        FailureCase{"TargetIsAnotherProgramsDatabase",
                    [](CopyTest& t) {
                        t.CreateFiles();
                        QFile::remove(t.target);
                        CreateDatabase(t.target, QStringLiteral("CREATE TABLE Notes (id LONG)"));
                    },
                    Upgrade,
                    "Копирование из базы данных «{source}» в базу данных «{target}» невозможно: "
                    "в них нет ни одной общей таблицы"},
        // The last table fails half-way: the tables copied before it roll back too.
        FailureCase{"ErrorInTheMiddleOfATable",
                    [](CopyTest& t) {
                        // Zeta's second source row has a NULL Name, while the target's column is
                        // NOT NULL. The insert fails after row 1, and the error must name the
                        // column.
                        t.CreateFiles();
                        jet::Database db;
                        db.open(t.source);
                        db.executeScript(QStringLiteral(
                            "CREATE TABLE Zeta (id COUNTER PRIMARY KEY, Name TEXT(50))\nGO\n"
                            "INSERT INTO Zeta (id, Name) VALUES (1, 'a')\nGO\n"
                            "INSERT INTO Zeta (id, Name) VALUES (2, NULL)"));
                        db.close();
                        db.open(t.target);
                        // This table exists only in the target, with the NOT NULL column.
                        db.execute(QStringLiteral(
                            "CREATE TABLE Zeta (id COUNTER PRIMARY KEY, Name TEXT(50) NOT NULL)"));
                    },
                    Upgrade, "Name"},
        FailureCase{
            "SameFile", [](CopyTest& t) { t.CreateFiles(); },
            [](const CopyTest& t) {
                // "/./" names the same file with a different spelling; the copy must still see
                // that it is copying a file into itself.
                return TCopyParameters{t.source, {}, t.dir.path() + "/./Data.mdb", {}, false};
            },
            "в саму себя"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Kavrel keeps its database open while it starts an import into it.
TEST_F(CopyTest, AnIdleConnectionToTheTargetDoesNotStopTheImport) {
    // A connection left open on the target during the import must not block it. Afterwards the
    // same connection reads the copied _users row, so it sees the new data.
    CreateFiles();
    jet::Database kavrel;
    kavrel.open(target);
    ASSERT_EQ(RunCopy(Parameters(true)), 0);
    EXPECT_EQ(errors, QStringList());
    jet::Statement users = kavrel.prepare(QStringLiteral("SELECT Login FROM _users"));
    ASSERT_TRUE(users.next());
    EXPECT_EQ(users.text(0), QStringLiteral("мама"));
}

class FileInUseTest : public CopyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FileInUseTest, AFileHeldForWritingIsReportedAndNothingChanges) {
    CreateFiles();
    // true makes the source the busy file, and false makes the target busy.
    const QString busyFile = GetParam() ? source : target;
    const QStringList sourceBefore = DumpDatabase(source);
    const QStringList targetBefore = DumpDatabase(target);
    {
        jet::Database writer;
        writer.open(busyFile);
        // An open transaction with an uncommitted insert holds the file for writing while the copy
        // runs. It is rolled back afterwards, so the dumps compare equal.
        writer.begin();
        writer.execute(QStringLiteral("INSERT INTO _users (id, Login) VALUES (99, 'занят')"));
        EXPECT_EQ(RunCopy(Parameters(false)), 1);
        writer.rollback();
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("Файл «%1» используется другой программой. Закройте её и "
                                        "повторите копирование.")
                             .arg(busyFile));
    // Neither a DataOld file nor a backup was created.
    EXPECT_EQ(FilesInFolder(), (QStringList{"Data.mdb", "DataNew.mdb"}));
    EXPECT_EQ(DumpDatabase(source), sourceBefore);
    EXPECT_EQ(DumpDatabase(target), targetBefore);
}

INSTANTIATE_TEST_SUITE_P(SourceAndTarget, FileInUseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two generated tests Source and Target instead of their
                             // numbers.
                             return std::string(info.param ? "Source" : "Target");
                         });

} // namespace
