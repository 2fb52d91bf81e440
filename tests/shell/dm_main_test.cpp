/*
 * Tests the session data module, TdmMain, which connects to the budget database, works out the
 * user and loads their rights. SetUp makes a fresh budget database in a temporary folder, creates
 * a TdmCash and clears a registry profile key of its own. It then builds the session with test
 * hooks in place of the Control-key check, the splash and the command line. Tests either call
 * Connect() and then drive IdentifyUser, ExecSQL and the rights directly, or run DataModuleCreate
 * to go through the whole start. Remember and Remembered write and read the profile's enciphered
 * "LikeUser" value, and TearDown destroys the session before the cash module.
 */
#include "shell/dm_main.h"
#include "shell/themes.h"

#include "budget/database_builder.h"
#include "budget/dm_Cash.h"
#include "connect/Connectors.h"
#include "connect/program_settings.h"
#include "meta/right_checker.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/jet/database.h"
#include "tests/support/modal_answers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A profile key used only by these tests; SetUp and each identification case delete it so nothing
// is remembered from before.
const QString kProfileKey = QStringLiteral("\\Software\\Ovro\\Connect\\kavrel-session-test");

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The database kind is set before the modules are built, and the cash module is created
        // before the session.
        DatabaseKind = dkAccess;
        cash_ = std::make_unique<TdmCash>();
        database_ = folder_.filePath(QStringLiteral("Data.mdb"));
        CreateBudgetDatabase(database_);
        TRegistry().DeleteKey(kProfileKey);
        session_ = std::make_unique<TdmMain>();
        session_->ProfileKey = kProfileKey;
        // A case sets controlHeld_ to make the session believe Control is held during the start.
        session_->IsControlHeld = [this] { return controlHeld_; };
        session_->ShowSplash = [] {};
        // Shaped like argv: the program name, then the connection string. Cases may append a user
        // id as a third element.
        session_->Parameters = {QStringLiteral("kavrel"), ConnectionString()};
    }

    void TearDown() override {
        // Destroyed in the reverse order of creation.
        session_.reset();
        cash_.reset();
    }

    QString ConnectionString() const {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + database_;
    }

    // Connects the session as a connector would and adds the user "anna".
    void Connect() {
        // Opens the session's own connection and registers it as the global one in ConnectInfo.
        // Anna gets id 2 as a non-admin, next to the admin with id 1 that the cases fall back to.
        session_->Connection->SetConnectionString(ConnectionString());
        session_->Connection->Open();
        ConnectInfo().Connection = session_->Connection;
        session_->ExecSQL(QStringLiteral(
            "INSERT INTO _users (id, Login, IsAdmin, Del) VALUES (2, 'anna', 0, 0)"));
    }

    void Remember(const QString& text, bool asBinary = true) {
        TRegistry registry;
        registry.OpenKey(kProfileKey, true);
        // Stored enciphered as binary, or as plain text for the case where a text value must be
        // ignored.
        if (asBinary)
            registry.WriteBinaryData(QStringLiteral("LikeUser"),
                                     ProgramCipher().EncipherText(text));
        else
            registry.WriteString(QStringLiteral("LikeUser"), text);
    }

    QString Remembered() {
        TRegistry registry;
        // Opened with create so that reading still works after a case has deleted the key.
        registry.OpenKey(kProfileKey, true);
        return ProgramCipher().DecipherText(registry.ReadBinaryData(QStringLiteral("LikeUser")));
    }

    QTemporaryDir folder_;
    QString database_;
    std::unique_ptr<TdmCash> cash_;
    std::unique_ptr<TdmMain> session_;
    bool controlHeld_ = false;
};

TEST_F(SessionTest, IdentifiesTheUserByTheSourceOfTheConnection) {
    Connect();
    // Result is the connection's source passed to IdentifyUser. Remembered is the id stored
    // beforehand, with empty meaning none. Chosen is what the chooser returns. Candidate is the
    // expected return value, and also what gets stored. UserId and Login are what ConnectInfo must
    // hold afterwards.
    const struct {
        const char* Case;
        int Result;
        QStringList Parameters;
        QString Remembered;
        bool Control;
        int Chosen;
        int Candidate;
        int UserId;
        QString Login;
    } cases[] = {
        {"command line without user",
         crCommandLine,
         {"kavrel", "cs"},
         "2",
         false,
         0,
         -1,
         1,
         "admin"},
        {"command line user", crCommandLine, {"kavrel", "cs", "2"}, "", false, 0, 2, 2, "anna"},
        {"command line non-number",
         crCommandLine,
         {"kavrel", "cs", "abc"},
         "",
         false,
         0,
         0,
         1,
         "admin"},
        {"saved profile", crSavedProfile, {"kavrel"}, "2", false, 0, 2, 2, "anna"},
        {"deployment file", crIniFile, {"kavrel"}, "2", false, 0, 2, 2, "anna"},
        {"nothing remembered", crDialog, {"kavrel"}, "", false, 0, -1, 1, "admin"},
        {"dialog", crDialog, {"kavrel"}, "2", false, 0, 2, 2, "anna"},
        {"chooser", crDialog, {"kavrel"}, "1", true, 2, 2, 2, "anna"},
        {"unknown user", crSavedProfile, {"kavrel"}, "99", false, 0, 99, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TRegistry().DeleteKey(kProfileKey);
        if (!c.Remembered.isEmpty())
            Remember(c.Remembered);
        session_->Parameters = c.Parameters;
        controlHeld_ = c.Control;
        // The -100 value shows whether the chooser was called; it is checked only in the Control
        // case.
        int offered = -100;
        session_->ChooseUser = [&](int remembered) {
            offered = remembered;
            return c.Chosen;
        };
        EXPECT_EQ(session_->IdentifyUser(c.Result), c.Candidate);
        EXPECT_EQ(ConnectInfo().UserId, c.UserId);
        EXPECT_EQ(ConnectInfo().Login, c.Login);
        EXPECT_EQ(ConnectInfo().StaffId, -1);
        // The candidate is written back as decimal text whatever it was; "-1" is stored when no
        // user was named.
        EXPECT_EQ(Remembered(), QString::number(c.Candidate)) << "the candidate is remembered";
        if (c.Control) {
            EXPECT_EQ(offered, c.Remembered.toInt());
        }
    }
}

TEST_F(SessionTest, RememberedIdStoredAsTextIsIgnored) {
    Connect();
    // Written as a plain string rather than enciphered binary, so it is not read as an id. The
    // admin is used and "-1" replaces the value.
    Remember(QStringLiteral("2"), false);
    EXPECT_EQ(session_->IdentifyUser(crSavedProfile), -1);
    EXPECT_EQ(ConnectInfo().Login, QStringLiteral("admin"));
    EXPECT_EQ(Remembered(), QStringLiteral("-1"));
}

TEST_F(SessionTest, StartFromTheCommandLineConnectsAndLoadsTheRights) {
    // A full start from the Parameters set in SetUp: it connects and registers the connection
    // globally. It logs in the admin, who has full rights to any type-4 object, applies the
    // default theme and records the program's version value in the registry.
    session_->DataModuleCreate();
    ASSERT_TRUE(session_->Connected);
    EXPECT_TRUE(session_->Connection->Connected());
    EXPECT_EQ(ConnectInfo().Connection, session_->Connection);
    EXPECT_EQ(ConnectInfo().Login, QStringLiteral("admin"));
    EXPECT_TRUE(session_->RightChecker->IsAdmin);
    EXPECT_EQ(session_->RightChecker->GetLevel(4, QStringLiteral("regAnything"), false), rlFull);
    EXPECT_EQ(session_->ThemeName, QStringLiteral("Zolan"));
    TRegistry registry;
    registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Ovro\\Version"));
    EXPECT_FALSE(registry.ReadString(ProgramFileName()).isEmpty());
}

TEST_F(SessionTest, StartWithoutAnyConnectionEndsQuietly) {
    // The path in the connection string does not exist. TModalAnswers cancels the login windows,
    // and the start ends with one error message and no rights loaded.
    session_->Parameters = {QStringLiteral("kavrel"),
                            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no.mdb")};
    TModalAnswers answers;
    answers.Run([this] { session_->DataModuleCreate(); });
    EXPECT_FALSE(session_->Connected);
    EXPECT_FALSE(session_->RightChecker);
    ASSERT_EQ(answers.Messages.size(), 1) << "the login windows were cancelled";
    EXPECT_TRUE(answers.Messages[0].startsWith(QStringLiteral("ErrorBox: Нет соединения")));
}

// Another program's SQLite file opens like ours: the start ends with a
// message naming it before the splash shows, and the file stays as it was.
TEST_F(SessionTest, StartOnAnotherProgramsDatabaseEndsWithAMessage) {
    const QString foreign = folder_.filePath(QStringLiteral("Заметки.mdb"));
    {
        jet::Database db;
        db.open(foreign, {.create = true});
        db.execute(QStringLiteral("CREATE TABLE Notes (id LONG)"));
    }
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes are kept so they can be compared after the failed start.
    const QByteArray before = file.readAll();
    file.close();
    session_->Parameters = {QStringLiteral("kavrel"),
                            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                foreign};
    bool splashShown = false;
    session_->ShowSplash = [&] { splashShown = true; };
    try {
        // A start on a file without _users must throw EConnectError before the splash, with the
        // message naming the file.
        session_->DataModuleCreate();
        ADD_FAILURE() << "the start went on";
    } catch (const EConnectError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Файл «%1» не является базой данных программы: "
                                                  "в нём нет таблицы пользователей «_users».")
                                       .arg(foreign));
    }
    EXPECT_FALSE(splashShown);
    // The session is destroyed before the file is reread, so the comparison also covers whatever
    // the session does while closing.
    session_.reset();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(SessionTest, ThemeNameComesFromTheSettings) {
    TRegistry registry;
    // The theme is read from the settings and applied by the start. The value is deleted
    // afterwards so later tests see the default; EXPECT failures do not skip that cleanup.
    registry.OpenKey(QStringLiteral("\\Software\\Ovro"), true);
    registry.WriteString(QStringLiteral("DefaultThemeName"), QStringLiteral("OfficeXP"));
    registry.CloseKey();
    session_->DataModuleCreate();
    EXPECT_EQ(session_->ThemeName, QStringLiteral("OfficeXP"));
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("OfficeXP")) << "the start applies it";
    registry.OpenKey(QStringLiteral("\\Software\\Ovro"), true);
    registry.DeleteValue(QStringLiteral("DefaultThemeName"));
}

TEST_F(SessionTest, QueriesOptionsAndDateLiterals) {
    Connect();
    // ExecSQL returns the number of rows affected: the admin and anna.
    EXPECT_EQ(session_->ExecSQL(QStringLiteral("UPDATE _users SET Del = 0")), 2);
    auto query = session_->OpenQuery(QStringLiteral("SELECT Login FROM _users WHERE id = 2"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("Login"))->AsString(), QStringLiteral("anna"));
    // Passing false returns the query without opening it.
    EXPECT_FALSE(session_->OpenQuery(QStringLiteral("SELECT 1"), false)->Active());

    session_->ExecSQL(
        QStringLiteral("UPDATE _GlobalOptions SET S = 'yes' WHERE Name = 'idUserDefault'"));
    // The option name is trimmed, so the padded name matches. A name with a quote matches no row
    // and gives the default instead of an SQL error.
    EXPECT_EQ(session_->GetGlobalOption(QStringLiteral(" idUserDefault "), QStringLiteral("no")),
              QStringLiteral("yes"));
    EXPECT_EQ(session_->GetGlobalOption(QStringLiteral("O'Brien"), QStringLiteral("no")),
              QStringLiteral("no"));

    const QDateTime day(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime moment(QDate(2024, 3, 1), QTime(14, 5, 9));
    // Kind -1 gives a CDate call with a dd.MM.yyyy date. Kind 7 gives an ODBC escape: "d" for
    // midnight and "ts" with the time for any other moment, so 14:05:09 shows up in the second.
    EXPECT_EQ(session_->FormatDateLiteral(-1, day), QStringLiteral("CDate('01.03.2024')"));
    EXPECT_EQ(session_->FormatDateLiteral(7, day), QStringLiteral("{ d '2024-03-01' }"));
    EXPECT_EQ(session_->FormatDateLiteral(7, moment),
              QStringLiteral("{ ts '2024-03-01 14:05:09' }"));
}

TEST_F(SessionTest, RightsOfAnOrdinaryUserFollowTheirRows) {
    Connect();
    // A type-4 object that anna has no rows for, so her level comes from the object's own rows.
    session_->ExecSQL(QStringLiteral("INSERT INTO _objects (Name, LocalName, ObjectsTypes_id, Del) "
                                     "VALUES ('regEvent', 'Заметки', 4, 0)"));
    ConnectInfo().UserId = 2;
    TRightChecker checker;
    // Rights are loaded for the user in ConnectInfo (anna, id 2) through the session's temporary
    // query.
    checker.LoadRights(*session_->qryTemp);
    EXPECT_FALSE(checker.IsAdmin);
    // The name is matched case-insensitively, giving full access. The same name as a type-1 object
    // gives none.
    EXPECT_EQ(checker.GetLevel(4, QStringLiteral("REGEVENT"), false), rlFull);
    EXPECT_EQ(checker.GetLevel(1, QStringLiteral("regEvent"), false), rlNone);
    // The admin flag raises the type-1 level to full, except when the last argument is true.
    checker.IsAdmin = true;
    EXPECT_EQ(checker.GetLevel(1, QStringLiteral("regEvent"), false), rlFull);
    EXPECT_EQ(checker.GetLevel(1, QStringLiteral("regEvent"), true), rlNone);
}

} // namespace
