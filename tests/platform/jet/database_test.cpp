// Files, passwords, share modes, transactions, schema and copies.
#include "jet_fixture.h"

#include <QFile>

namespace {

// Builds open options that set only the password and share mode, with every other field left at
// its default. Share mode defaults to DenyNone, so callers that pass just a password get a shared
// open.
jet::OpenOptions withPassword(const QString& password,
                              jet::ShareMode mode = jet::ShareMode::DenyNone) {
    jet::OpenOptions options;
    options.password = password;
    options.shareMode = mode;
    return options;
}

// Runs the action and returns the message of the jet::Error it throws, or an empty string if it
// returns normally. Tests compare the text or call isEmpty to ask whether the action failed at
// all. Any other exception type is not caught here.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const jet::Error& error) {
        return error.message();
    }
    return QString();
}

// Adds nothing to the fixture, so every test starts with db already open on a newly created
// test.mdb.
class DatabaseTest : public JetDatabaseTest {};

TEST_F(DatabaseTest, CreatesAnEmptyDatabaseOnlyWhereNoFileIs) {
    QString fresh = dir.filePath(QStringLiteral("new.mdb"));
    // create is static and opens nothing, so a separate connection opens the file to show that it
    // is a valid database with no tables.
    jet::Database::create(fresh);
    jet::Database other;
    other.open(fresh);
    EXPECT_TRUE(other.tables().empty());
    // A second create on the same path must fail instead of overwriting the file, and the message
    // quotes the full path.
    EXPECT_EQ(errorOf([&] { jet::Database::create(fresh); }),
              QStringLiteral("Файл «%1» уже существует.").arg(fresh));
    // The temporary directory exists but is a folder, which has its own message, separate from the
    // one for an existing file.
    EXPECT_EQ(
        errorOf([&] { jet::Database::create(dir.path()); }),
        QStringLiteral("«%1» - это папка. Укажите имя нового файла базы данных.").arg(dir.path()));
    // Only a fragment of this message is compared.
    EXPECT_TRUE(
        errorOf([&] { other.open(dir.filePath("missing.mdb")); }).contains(u"Не удается найти"));
}

TEST_F(DatabaseTest, RefusesGenuineJetFilesAndForeignFiles) {
    // Each pass writes a file that starts with fixed header bytes and a signature, padded with
    // 2048 zero bytes. Opening it must fail with a message containing the checked text.
    for (const char* signature : {"Standard Jet DB", "Standard ACE DB"}) {
        // Both passes reuse the same path, so the second file replaces the first.
        QString mdb = dir.filePath(QStringLiteral("old.mdb"));
        QFile file(mdb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("\x00\x01\x00\x00", 4) + signature + QByteArray(2048, '\0'));
        file.close();
        jet::Database other;
        EXPECT_TRUE(errorOf([&] { other.open(mdb); }).contains(u"Microsoft Access"));
        // A refused open must leave the object closed rather than half open.
        EXPECT_FALSE(other.isOpen());
    }
    QString text = dir.filePath(QStringLiteral("text.mdb"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file of 4096 'x' bytes has no recognised header and gets a different message from the
    // signed files above.
    file.write(QByteArray(4096, 'x'));
    file.close();
    jet::Database other;
    EXPECT_TRUE(errorOf([&] { other.open(text); }).contains(u"не является базой данных"));
}

TEST_F(DatabaseTest, PasswordGatesOpeningAndChangesOnlyExclusively) {
    // The table lets the last line show that the data survives every password change.
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY)");
    // The fixture's connection is not exclusive, so changing the password is refused.
    EXPECT_TRUE(errorOf([&] {
                    db.execute("ALTER DATABASE PASSWORD secret null");
                }).contains(u"монопольно"));
    db.close();
    // A password given for a file without one is ignored.
    db.open(path, withPassword("anything", jet::ShareMode::Exclusive));
    // The syntax is new password, then old password. The brackets let the new one hold a space,
    // and null as the old one fits a file that has no password.
    db.execute("ALTER DATABASE PASSWORD [my secret] null");
    db.close();
    jet::Database other;
    EXPECT_EQ(errorOf([&] { other.open(path, withPassword("wrong")); }),
              QStringLiteral("Недопустимый пароль."));
    // A wrong password and no password give the same message.
    EXPECT_EQ(errorOf([&] { other.open(path); }), QStringLiteral("Недопустимый пароль."));
    other.open(path, withPassword("my secret"));
    other.close();
    // Only a salted hash is stored.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("my secret"));
    file.close();
    // The password is still gated this way even in exclusive mode: the second argument must match
    // the current password, and "wrong" does not.
    db.open(path, withPassword("my secret", jet::ShareMode::Exclusive));
    EXPECT_EQ(errorOf([&] { db.execute("ALTER DATABASE PASSWORD other wrong"); }),
              QStringLiteral("Недопустимый пароль."));
    // The single-quoted new value holds a doubled quote and a ']'. The open below, using "it's
    // ]odd", shows the doubled quote became one apostrophe.
    db.execute("ALTER DATABASE PASSWORD 'it''s ]odd' [my secret]");
    db.close();
    db.open(path, withPassword("it's ]odd", jet::ShareMode::Exclusive));
    // null as the new password removes it, which is why the plain open below succeeds.
    db.execute("ALTER DATABASE PASSWORD null 'it''s ]odd'");
    db.close();
    db.open(path);
    EXPECT_EQ(db.tableNames(), QStringList{"T"});
}

// The password table belongs to the engine: no statement reaches it, so no
// statement can lock the file against every password.
TEST_F(DatabaseTest, StatementsCannotReachTheEnginesTables) {
    // The connection is reopened exclusively because setting a password needs that mode.
    db.close();
    db.open(path, withPassword({}, jet::ShareMode::Exclusive));
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY, Name TEXT(10))");
    db.execute("INSERT INTO T (Name) VALUES ('x')");
    // The file now holds a password record, which the statements below must not be able to touch.
    db.execute("ALTER DATABASE PASSWORD pw null");
    // Each statement tries to create, fill, change, read or drop a table in the engine's
    // namespace. The list includes a lowercase spelling, another MSys name and a sqlite_ name.
    for (const char* sql : {
             "SELECT 'x' AS Hash INTO MSysPassword FROM T",
             "SELECT 'x' AS Hash INTO msyspassword FROM T",
             "SELECT Name INTO MSysOther FROM T",
             "SELECT Name INTO sqlite_x FROM T",
             "CREATE TABLE MSysPassword (Hash TEXT(10))",
             "INSERT INTO MSysPassword (Hash) VALUES ('x')",
             "DELETE FROM MSysPassword",
             "UPDATE MSysPassword SET Hash = 'x'",
             "DROP TABLE MSysPassword",
             "SELECT Hash FROM MSysPassword",
         }) {
        // Any error is enough here, and the statement text is printed for whichever one wrongly
        // succeeds.
        EXPECT_FALSE(errorOf([&] { db.execute(sql); }).isEmpty()) << sql;
    }
    db.close();
    jet::Database other;
    other.open(path, withPassword("pw"));
    // The password still works, and T is the only table listed, so no statement left a table
    // behind.
    EXPECT_EQ(other.tableNames(), QStringList{"T"});
}

TEST_F(DatabaseTest, ExclusiveModeExcludesOtherConnections) {
    jet::Database second;
    // A second shared connection opens alongside the fixture's db.
    second.open(path);
    jet::Database third;
    // An exclusive open fails while any other connection holds the file.
    EXPECT_TRUE(errorOf([&] {
                    third.open(path, withPassword({}, jet::ShareMode::Exclusive));
                }).contains(u"монопольно"));
    // Both shared connections must close before the exclusive open can succeed.
    second.close();
    db.close();
    third.open(path, withPassword({}, jet::ShareMode::Exclusive));
    // While the exclusive connection is open, even a shared open is refused.
    EXPECT_TRUE(errorOf([&] { second.open(path); }).contains(u"монопольно"));
    third.close();
    // Once the exclusive connection closes, shared opens work again.
    second.open(path);
}

TEST_F(DatabaseTest, ClosedDatabaseIsOneFile) {
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY, Name TEXT(10))");
    db.execute("INSERT INTO T (Name) VALUES ('a')");
    db.close();
    // After close, no companion file with the -wal suffix is left next to the database, and the
    // data read below is still there.
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    db.open(path);
    EXPECT_EQ(value("SELECT Name FROM T"), QStringLiteral("a"));
}

TEST_F(DatabaseTest, ReadOnlyOpenReadsAndNeverWrites) {
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY, Name TEXT(10))");
    db.execute("INSERT INTO T (Name) VALUES ('a')");
    db.close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A snapshot of every byte, compared after the read-only session to prove nothing in the file
    // changed.
    const QByteArray before = file.readAll();
    file.close();

    jet::OpenOptions options;
    options.readOnly = true;
    db.open(path, options);
    EXPECT_EQ(value("SELECT Name FROM T"), QStringLiteral("a"));
    // A write through a read-only connection fails with its own message instead of reaching the
    // file.
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO T (Name) VALUES ('b')"); }),
              QStringLiteral("База данных открыта только для чтения."));
    db.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The read-only session also never creates a -wal companion file.
    EXPECT_FALSE(QFile::exists(path + "-wal"));

    // Its transaction reads one state while another connection writes.
    db.open(path, options);
    // A transaction on the read-only connection fixes the state its reads see.
    db.begin();
    EXPECT_EQ(value("SELECT COUNT(*) FROM T"), QStringLiteral("1"));
    jet::Database writer;
    // A second, shared connection inserts a row while the snapshot is held. Its row shows up in db
    // only after commit ends the snapshot, so the count goes from 1 to 2.
    writer.open(path);
    writer.execute("INSERT INTO T (Name) VALUES ('c')");
    EXPECT_EQ(value("SELECT COUNT(*) FROM T"), QStringLiteral("1"));
    db.commit();
    EXPECT_EQ(value("SELECT COUNT(*) FROM T"), QStringLiteral("2"));
}

TEST_F(DatabaseTest, FailingStatementsAndScriptsChangeNothing) {
    // Code is NOT NULL and also unique, so an insert can break either rule.
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY, Code TEXT(10) NOT NULL, CONSTRAINT U "
               "UNIQUE (Code))");
    db.execute("INSERT INTO T (Code) VALUES ('a')");
    // Each SELECT yields one row, because T holds one row, so the statement inserts 'b' and then
    // 'A'. 'A' collides with 'a', which shows the unique check ignores case. The whole statement
    // fails, so 'b' is not kept either.
    EXPECT_TRUE(errorOf([&] {
                    db.execute(
                        "INSERT INTO T (Code) SELECT 'b' FROM T UNION ALL SELECT 'A' FROM T");
                }).contains(u"повторяющимся"));
    EXPECT_TRUE(
        errorOf([&] { db.execute("INSERT INTO T (Code) VALUES (NULL)"); }).contains(u"«Code»"));
    EXPECT_TRUE(errorOf([&] {
                    // The first batch is valid alone, but the second names a misspelt column. The
                    // whole script fails, so 'c' is missing from the check below.
                    db.executeScript(
                        "INSERT INTO T (Code) VALUES ('c')\nGO\nINSERT INTO T (Cod) VALUES ('d')");
                }).contains(u"«Cod»"));
    // Only the original row remains after all three failures.
    EXPECT_EQ(rows("SELECT Code FROM T"), Rows({{"a"}}));
    // A failed SELECT INTO must not leave an empty Copy table behind.
    EXPECT_TRUE(errorOf([&] { db.execute("SELECT x INTO Copy FROM T"); }).contains(u"«x»"));
    EXPECT_EQ(db.findTable("Copy"), nullptr);
}

TEST_F(DatabaseTest, TransactionsCommitOrRollBackWhole) {
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY, N LONG)");
    {
        // The guard goes out of scope without a commit, so the insert is rolled back and the count
        // below is 0.
        jet::Transaction tx(db);
        db.execute("INSERT INTO T (N) VALUES (1)");
        // A nested begin is refused while a transaction is active.
        EXPECT_FALSE(errorOf([&] { db.begin(); }).isEmpty());
    }
    EXPECT_EQ(value("SELECT Count(*) FROM T"), QStringLiteral("0"));
    jet::Transaction tx(db);
    db.execute("INSERT INTO T (N) VALUES (2)");
    // Only the committed insert remains, so Sum(N) is 2.
    tx.commit();
    EXPECT_EQ(value("SELECT Sum(N) FROM T"), QStringLiteral("2"));
}

TEST_F(DatabaseTest, SchemaReportsJetTypesWithoutSystemTables) {
    db.close();
    // The connection is reopened exclusively because the script ends by setting a password.
    db.open(path, withPassword({}, jet::ShareMode::Exclusive));
    db.executeScript(
        "CREATE TABLE Zeta (id COUNTER PRIMARY KEY, B BYTE, I INTEGER, L LONG NOT NULL, S SINGLE, "
        "D DOUBLE,\n"
        "  C CURRENCY DEFAULT 0, T DATETIME, Y YESNO, X TEXT(40), M MEMO, O LONGBINARY, H "
        "SHORT)\nGO\n"
        "CREATE TABLE alpha (Code TEXT(5), CONSTRAINT PK PRIMARY KEY (Code))\nGO\n"
        "CREATE UNIQUE INDEX ByX ON Zeta (X DESC)\nGO\n"
        "ALTER TABLE alpha ADD COLUMN Extra SHORT, Flag BIT\nGO\nALTER DATABASE PASSWORD pw null");
    // "alpha" sorts before "Zeta", so the list is not in raw character order. The password record
    // adds no system table to the list.
    EXPECT_EQ(db.tableNames(), (QStringList{"alpha", "Zeta"}));
    // Table lookup ignores case, as "ZETA" shows.
    const jet::TableInfo* zeta = db.findTable("ZETA");
    ASSERT_NE(zeta, nullptr);
    QStringList described;
    // Each column is written as name:type:size followed by "!" for NOT NULL and "+" for
    // auto-increment.
    for (const jet::ColumnInfo& column : zeta->columns)
        described << QStringLiteral("%1:%2:%3:%4%5")
                         .arg(column.name, jet::jetTypeName(column.type))
                         .arg(column.size)
                         .arg(column.nullable ? "" : "!")
                         .arg(column.autoIncrement ? "+" : "");
    // Some declared types are reported under other names: INTEGER as LONG of 4 bytes, SHORT as
    // INTEGER of 2, and YESNO as BIT. YESNO is also NOT NULL without being declared so. MEMO and
    // LONGBINARY report size 0, and COUNTER is NOT NULL and auto-increment.
    EXPECT_EQ(
        described.join(u' '),
        QStringLiteral("id:COUNTER:4:!+ B:BYTE:1: I:LONG:4: L:LONG:4:! S:SINGLE:4: D:DOUBLE:8: "
                       "C:CURRENCY:8: T:DATETIME:8: Y:BIT:1:! X:TEXT:40: M:MEMO:0: O:LONGBINARY:0: "
                       "H:INTEGER:2:"));
    // Column lookup also ignores case, and the default comes back as the text "0".
    EXPECT_EQ(zeta->findColumn("c")->defaultValue, QStringLiteral("0"));
    // Code plus the two columns added by the single ALTER TABLE makes 3.
    EXPECT_EQ(db.findTable("alpha")->columns.size(), 3u);
    // The index goes first, then the column, then the table.
    db.execute("DROP INDEX ByX ON Zeta");
    db.execute("ALTER TABLE alpha DROP COLUMN Extra");
    db.execute("DROP TABLE Zeta");
    EXPECT_EQ(db.tableNames(), QStringList{"alpha"});
}

TEST_F(DatabaseTest, BackupCopiesTheOpenDatabase) {
    db.execute("CREATE TABLE T (id COUNTER PRIMARY KEY, Name TEXT(10))");
    db.execute("INSERT INTO T (Name) VALUES ('копия')");
    QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    // The copy is taken while db stays open, then opened by a separate connection.
    db.backupTo(copy);
    jet::Database other;
    other.open(copy);
    // 'КОПИЯ' matches the stored 'копия', so text comparison ignores case for Cyrillic too, while
    // the value read back keeps its stored case.
    jet::Statement query = other.prepare("SELECT Name FROM T WHERE Name = 'КОПИЯ'");
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.text(0), QStringLiteral("копия"));
}

TEST_F(DatabaseTest, UpdatesAndDeletesThroughJoins) {
    // B holds ids 1 and 2 with W 10 and 20. The three A rows point at B ids 1, 2 and 3, so the
    // last one has no match.
    db.executeScript(
        "CREATE TABLE A (id COUNTER PRIMARY KEY, B_ID LONG, V LONG)\nGO\n"
        "CREATE TABLE B (id COUNTER PRIMARY KEY, W LONG)\nGO\n"
        "INSERT INTO B (W) VALUES (10)\nGO\nINSERT INTO B (W) VALUES (20)\nGO\n"
        "INSERT INTO A (B_ID, V) VALUES (1, 0)\nGO\nINSERT INTO A (B_ID, V) VALUES (2, 0)\nGO\n"
        "INSERT INTO A (B_ID, V) VALUES (3, 0)");
    // Only A row 2 joins a B row with W > 10. Its V becomes 20 * 2 = 40, and one row is affected.
    EXPECT_EQ(
        db.execute("UPDATE A AS x INNER JOIN B ON x.B_ID = B.id SET x.V = B.W * 2 WHERE B.W > 10"),
        1);
    // The left join touches all three rows. Row 1 gets 10 + 0 = 10, row 2 gets 20 + 40 = 60, and
    // row 3 has no B, so Nz gives -1 + 0 = -1.
    EXPECT_EQ(db.execute("UPDATE A LEFT JOIN B ON A.B_ID = B.id SET V = Nz(B.W, -1) + V"), 3);
    EXPECT_EQ(sortedRows("SELECT id, V FROM A"),
              Sorted(Rows({{"1", "10"}, {"2", "60"}, {"3", "-1"}})));
    // Removes A row 2, the only row joined to W = 20.
    EXPECT_EQ(db.execute("DELETE A.* FROM A INNER JOIN B ON A.B_ID = B.id WHERE B.W = 20"), 1);
    // The two-FROM form with a bare JOIN acts as an inner join. Of rows 1 and 3, only row 1 has a
    // B, so only row 1 is deleted.
    EXPECT_EQ(db.execute("delete from A FROM A JOIN B ON A.B_ID = B.id"), 1);
    EXPECT_EQ(value("SELECT Count(*) FROM A"), QStringLiteral("1"));
    // Only row 3 remains, with V = -1, so Half is -1.5 and the new column is typed Double.
    db.execute("SELECT A.id, V * 1.5 AS Half, 'x' AS T INTO Kept FROM A");
    const jet::TableInfo* kept = db.findTable("Kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->columns[1].type, jet::JetType::Double);
    EXPECT_EQ(rows("SELECT * FROM Kept"), Rows({{"3", "-1.5", "x"}}));
}

} // namespace
