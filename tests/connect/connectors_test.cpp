/*
 * Tests the database connectors: how they keep and build connection-string properties, and the
 * order in which the Access connector's Run tries the command line, the deployment file
 * ConnectInfo.ini, the saved registry profile and the login window. Before each test the fixture
 * creates a fresh Jet file in a temporary folder and deletes the test's registry key.
 * TScriptedConnector replaces the login window with a list of answers and records the Data Source
 * each window opened with. TModalAnswers answers every message box and records it as "Kind: text".
 * Run's result (crCommandLine, crIniFile, crSavedProfile, crDialog or crNone) names what
 * connected.
 */
#include "connect/Connectors.h"

#include "connect/program_settings.h"
#include "platform/db/ado_connection.h"
#include "platform/jet/database.h"
#include "platform/settings/settings_store.h"
#include "tests/support/modal_answers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Prefix of the Access connection strings built here; it is the same provider the Access connector
// fixes for itself (see KindsGetTheirOwnFixedProperties).
const QString kJet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;");

// The Access connector with its login window replaced by scripted answers:
// each answer fills the properties as the window would and returns the
// modal result; when the script runs out the window is cancelled.
class TScriptedConnector : public TConnectToDB_Access {
public:
    using TConnectToDB_Access::TConnectToDB_Access;
    using TAnswer = std::function<int(TScriptedConnector&)>;

    // Used in order, one answer for each window shown.
    std::vector<TAnswer> Answers;
    // Holds one entry for each window, so its size counts the windows and a test can see what each
    // window was prefilled with.
    QStringList DataSourcesShown;

    // The Data Source is recorded before the script is checked, so a cancelled window still
    // counts. The n-th window uses Answers[n-1]; with two answers, the third window returns
    // mrCancel.
    int ShowLoginDialog(bool) override {
        DataSourcesShown.append(GetProperty(QStringLiteral("Data Source")));
        if (DataSourcesShown.size() > static_cast<int>(Answers.size()))
            return mrCancel;
        return Answers[DataSourcesShown.size() - 1](*this);
    }
};

// Builds an answer that fills the window's fields and confirms it, as a user typing a path and a
// password would.
TScriptedConnector::TAnswer Login(const QString& path, const QString& password = {}) {
    return [=](TScriptedConnector& connector) {
        connector.SetProperty(QStringLiteral("Data Source"), path);
        // The password goes in the text form ConnectionStringText gives, the form
        // ParseConnectionString reads back (see
        // ParsedStringKeepsQuotedSemicolonsAndDropsEmptyPieces).
        connector.SetProperty(QStringLiteral("Jet OLEDB:Database Password"),
                              ConnectionStringText(password));
        connector.SetProperty(QStringLiteral("Mode"), QStringLiteral("Share Deny None"));
        return mrOk;
    };
}

class ConnectorsTest : public ::testing::Test {
protected:
    // Deleting the whole key clears both the CSOvro value and a legacy ConnectionString value that
    // an earlier test may have left.
    void SetUp() override {
        database_ = folder_.filePath(QStringLiteral("budget.mdb"));
        jet::Database::create(database_);
        TRegistry().DeleteKey(kProfileKey);
    }

    // The first parameter stands for the program name, so a connection string given here is
    // argument 1. IsControlHeld reads controlHeld_ when it is called, which lets a test set the
    // flag before Run. ProgramDir is the temporary folder, which is where WriteIniFile puts
    // ConnectInfo.ini.
    std::unique_ptr<TScriptedConnector> Connector(const QStringList& commandLine = {}) {
        auto connector = MakeConnector<TScriptedConnector>(&connection_);
        connector->Parameters = QStringList{QStringLiteral("kavrel")} + commandLine;
        connector->IsControlHeld = [this] { return controlHeld_; };
        connector->ProgramDir = folder_.path();
        connector->ProfileKey = kProfileKey;
        return connector;
    }

    // Runs the connector, answering and recording the message boxes.
    int Run(TScriptedConnector& connector) {
        // Starts at -1, which is none of the cr codes the tests expect.
        int result = -1;
        // Running inside answers_ means each message box the connector opens is answered and added
        // to answers_.Messages instead of waiting for a user.
        answers_.Run([&] { result = connector.Run(); });
        return result;
    }

    void SaveProfileText(const QString& text) {
        TRegistry registry;
        registry.OpenKey(kProfileKey, true);
        // Writes the profile in the form the connector stores it: a CSOvro binary value enciphered
        // with ProgramCipher.
        registry.WriteBinaryData(QStringLiteral("CSOvro"), ProgramCipher().EncipherText(text));
    }

    // Reads the profile back through the same cipher.
    // CommandLineConnectsFirstAndLeavesTheProfileAlone expects empty text when no profile was
    // written.
    QString SavedProfileText() {
        TRegistry registry;
        registry.OpenKey(kProfileKey, true);
        return ProgramCipher().DecipherText(registry.ReadBinaryData(QStringLiteral("CSOvro")));
    }

    // The test writes either enciphered text or, in DamagedProfilesReadAsEmpty, plain bytes that
    // are not cipher text.
    void WriteIniFile(const QByteArray& content) {
        QFile file(folder_.filePath(QStringLiteral("ConnectInfo.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Jet changes a database password only on an exclusive open. "null" is the old password,
    // meaning the file had none.
    void SetDatabasePassword(const QString& password) {
        jet::Database database;
        jet::OpenOptions options;
        options.shareMode = jet::ShareMode::Exclusive;
        database.open(database_, options);
        database.execute(QStringLiteral("ALTER DATABASE PASSWORD [%1] null").arg(password));
    }

    // A key used only by these tests and deleted in SetUp.
    const QString kProfileKey = QStringLiteral("\\Software\\Ovro\\Connect\\kavrel-test");
    QTemporaryDir folder_;
    QString database_;
    // The connection the connector opens; tests check Connected() and its properties on it.
    TADOConnection connection_;
    bool controlHeld_ = false;
    TModalAnswers answers_;
};

// Setting a name that already exists replaces the value in place, so "User ID" keeps its first
// position. Lookups ignore case, and HasProperty with true also finds the fixed properties.
// BuildConnectionString writes the fixed properties first, then the user's properties in order.
TEST_F(ConnectorsTest, PropertyListKeepsOrderAndLetsFixedEntriesWin) {
    auto connector = Connector();
    connector->SetProperty(QStringLiteral("User ID"), QStringLiteral("first"));
    connector->SetProperty(QStringLiteral("Data Source"), QStringLiteral("/tmp/a.mdb"));
    connector->SetProperty(QStringLiteral("User ID"), QStringLiteral("admin"));
    EXPECT_EQ(connector->Properties, QStringList({QStringLiteral("User ID=admin"),
                                                  QStringLiteral("Data Source=/tmp/a.mdb")}));
    EXPECT_TRUE(connector->HasProperty(QStringLiteral("user id")));
    EXPECT_TRUE(connector->HasProperty(QStringLiteral("provider"), true));
    EXPECT_EQ(connector->GetProperty(QStringLiteral("Data Source")), QStringLiteral("/tmp/a.mdb"));

    // Provider is a fixed name, so the user's "Other" does not appear in the built string and the
    // fixed Jet provider stays.
    connector->SetProperty(QStringLiteral("Provider"), QStringLiteral("Other"));
    EXPECT_EQ(connector->BuildConnectionString(),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;"
                             "User ID=admin;Data Source=/tmp/a.mdb;"));

    connector->RemoveProperty(QStringLiteral("User ID"));
    connector->RemoveProperty(QStringLiteral("Data Source"));
    // Fixed properties alone do not make a connection string.
    EXPECT_EQ(connector->BuildConnectionString(), QString()) << "only fixed names are left";
}

// Parsing trims the spaces around names and values, skips the empty piece between ";;", and keeps
// a password holding ';', '"' and outer spaces whole. Building the string and parsing it again
// gives back the same password.
TEST_F(ConnectorsTest, ParsedStringKeepsQuotedSemicolonsAndDropsEmptyPieces) {
    auto connector = Connector();
    const QString password = QStringLiteral(" a;b\"c ");
    connector->ParseConnectionString(QStringLiteral(" Data Source = /x.mdb ;;Jet OLEDB:Database "
                                                    "Password=") +
                                     ConnectionStringText(password));
    EXPECT_EQ(connector->Properties.size(), 2);
    EXPECT_EQ(connector->GetProperty(QStringLiteral("Data Source")), QStringLiteral("/x.mdb"));
    EXPECT_EQ(connector->GetProperty(QStringLiteral("Jet OLEDB:Database Password")), password);
    connector->ParseConnectionString(connector->BuildConnectionString());
    EXPECT_EQ(connector->GetProperty(QStringLiteral("Jet OLEDB:Database Password")), password);
}

// The command line is tried first. A valid string with the right password connects without any
// window or message, even though the deployment file points to a missing file, and the profile
// stays unwritten.
TEST_F(ConnectorsTest, CommandLineConnectsFirstAndLeavesTheProfileAlone) {
    SetDatabasePassword(QStringLiteral("secret"));
    WriteIniFile(ProgramCipher().EncipherText(kJet + QStringLiteral("Data Source=/nowhere.mdb")));
    auto connector = Connector({kJet + QStringLiteral("Data Source=") + database_ +
                                QStringLiteral(";Jet OLEDB:Database Password=secret")});
    EXPECT_EQ(Run(*connector), crCommandLine);
    EXPECT_TRUE(connection_.Connected());
    EXPECT_TRUE(connector->DataSourcesShown.isEmpty());
    EXPECT_TRUE(answers_.Messages.isEmpty());
    EXPECT_TRUE(SavedProfileText().isEmpty());
}

// A command line naming a missing file gives one error box and then a window. The first answer
// connects, so the result is crDialog.
TEST_F(ConnectorsTest, BadCommandLineOffersTheRetryDialog) {
    auto connector = Connector({kJet + QStringLiteral("Data Source=/missing/file.mdb")});
    connector->Answers = {Login(database_)};
    EXPECT_EQ(Run(*connector), crDialog);
    ASSERT_EQ(answers_.Messages.size(), 1);
    EXPECT_TRUE(
        answers_.Messages[0].startsWith(QStringLiteral("ErrorBox: Нет соединения с базой данных")));
    EXPECT_EQ(connector->DataSourcesShown.size(), 1) << "no second window once connected";
}

// With no answers, two windows open and both are cancelled: the one after the failed command line
// and the one in the dialog loop. The result is crNone and no profile is written.
TEST_F(ConnectorsTest, CancellingEveryWindowEndsWithoutConnectionOrProfile) {
    auto connector = Connector({kJet + QStringLiteral("Data Source=/missing/file.mdb")});
    EXPECT_EQ(Run(*connector), crNone);
    EXPECT_FALSE(connection_.Connected());
    EXPECT_EQ(connector->DataSourcesShown.size(), 2) << "the retry window and the dialog loop";
    // Passes whether the key is missing or only lacks the CSOvro value.
    EXPECT_FALSE(TRegistry().OpenKey(kProfileKey, false) &&
                 TRegistry().ValueExists(QStringLiteral("CSOvro")));
}

// Both the deployment file and the profile point to real databases; the deployment file is tried
// first and wins.
TEST_F(ConnectorsTest, DeploymentFileComesBeforeTheSavedProfile) {
    const QString other = folder_.filePath(QStringLiteral("other.mdb"));
    jet::Database::create(other);
    WriteIniFile(ProgramCipher().EncipherText(kJet + QStringLiteral("Data Source=") + database_));
    // This profile holds a password, so it would connect if it were reached (see
    // SavedProfileConnectsOnlyWhenItHoldsAPassword).
    SaveProfileText(kJet + QStringLiteral("Data Source=") + other + QStringLiteral(";Password=x"));
    auto connector = Connector();
    EXPECT_EQ(Run(*connector), crIniFile);
    EXPECT_EQ(connection_.ConnectionProperty(QStringLiteral("Data Source")), database_);
}

// A profile without a Password entry does not connect by itself; it only prefills the window. One
// with a Password connects as crSavedProfile, and the profile is then written again without the
// Password entry.
TEST_F(ConnectorsTest, SavedProfileConnectsOnlyWhenItHoldsAPassword) {
    SaveProfileText(kJet + QStringLiteral("Data Source=") + database_);
    auto withoutPassword = Connector();
    EXPECT_EQ(Run(*withoutPassword), crNone);
    EXPECT_EQ(withoutPassword->DataSourcesShown.value(0), database_)
        << "the window starts from the saved file";

    SaveProfileText(kJet + QStringLiteral("Data Source=") + database_ +
                    QStringLiteral(";Password=x"));
    auto withPassword = Connector();
    EXPECT_EQ(Run(*withPassword), crSavedProfile);
    EXPECT_FALSE(SavedProfileText().contains(QStringLiteral("Password")));
}

// With the control key held, neither the deployment file nor the profile connects. The window is
// prefilled from the profile's /saved.mdb, not from the file named in the deployment file.
TEST_F(ConnectorsTest, ControlKeySkipsTheProfilesAndFillsTheWindowFromTheSavedOne) {
    WriteIniFile(ProgramCipher().EncipherText(kJet + QStringLiteral("Data Source=") + database_));
    SaveProfileText(kJet + QStringLiteral("Data Source=/saved.mdb;Password=x"));
    controlHeld_ = true;
    auto connector = Connector();
    connector->Answers = {Login(database_)};
    EXPECT_EQ(Run(*connector), crDialog);
    EXPECT_EQ(connector->DataSourcesShown, QStringList{QStringLiteral("/saved.mdb")});
}

// Four logins in turn: a wrong password gives the warning box; a file of 'x' bytes gives a message
// that does not mention a password; a file with the header bytes written below gives a message
// naming Microsoft Access; the right password connects. The profile then keeps the path but not
// the password.
TEST_F(ConnectorsTest, FailedLoginTellsWhyAndShowsTheWindowAgain) {
    SetDatabasePassword(QStringLiteral("secret"));
    const QString notADatabase = folder_.filePath(QStringLiteral("notes.mdb"));
    QFile text(notADatabase);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    const QString jetFile = folder_.filePath(QStringLiteral("windows.mdb"));
    QFile jet(jetFile);
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(4096, '\0'));
    jet.close();

    auto connector = Connector();
    connector->Answers = {Login(database_, QStringLiteral("wrong")), Login(notADatabase),
                          Login(jetFile), Login(database_, QStringLiteral("secret"))};
    EXPECT_EQ(Run(*connector), crDialog);
    ASSERT_EQ(answers_.Messages.size(), 3);
    EXPECT_EQ(answers_.Messages[0],
              QStringLiteral("WarningBox: Неверное имя пользователя или пароль"));
    EXPECT_FALSE(answers_.Messages[1].contains(QStringLiteral("пароль")));
    EXPECT_TRUE(answers_.Messages[2].contains(QStringLiteral("Microsoft Access")));
    EXPECT_TRUE(SavedProfileText().contains(database_));
    EXPECT_FALSE(SavedProfileText().contains(QStringLiteral("secret")))
        << "the database password is not saved";
}

// The second answer opens the database exclusively before it logs in, so that login fails as
// FileInUse. The script then runs out and the next window is cancelled. LastErrorKind keeps the
// kind of the last failure.
TEST_F(ConnectorsTest, FailuresAreToldByTheirKind) {
    SetDatabasePassword(QStringLiteral("secret"));
    jet::Database holder;
    auto connector = Connector();
    connector->Answers = {Login(database_, QStringLiteral("wrong")), [&](TScriptedConnector& c) {
                              holder.open(database_, {.password = QStringLiteral("secret"),
                                                      .shareMode = jet::ShareMode::Exclusive});
                              return Login(database_, QStringLiteral("secret"))(c);
                          }};
    EXPECT_EQ(Run(*connector), crNone);
    EXPECT_EQ(connector->LastErrorKind, jet::ErrorKind::FileInUse);
    ASSERT_EQ(answers_.Messages.size(), 2);
    EXPECT_EQ(answers_.Messages[0],
              QStringLiteral("WarningBox: Неверное имя пользователя или пароль"));
    EXPECT_TRUE(answers_.Messages[1].contains(QStringLiteral("монопольно")))
        << answers_.Messages[1].toStdString();
}

// A legacy plain-text ConnectionString value is returned, written again as an enciphered CSOvro
// value and deleted. When CSOvro already exists, a legacy value found later is deleted without
// replacing it.
TEST_F(ConnectorsTest, LegacyProfileIsConvertedOnceAndDeleted) {
    const QString legacy = kJet + QStringLiteral("Data Source=/legacy.mdb");
    {
        TRegistry registry;
        registry.OpenKey(kProfileKey, true);
        registry.WriteString(QStringLiteral("ConnectionString"), legacy);
    }
    auto connector = Connector();
    EXPECT_EQ(connector->ReadSavedProfile(), legacy);
    EXPECT_EQ(SavedProfileText(), legacy);
    TRegistry registry;
    registry.OpenKey(kProfileKey, false);
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("ConnectionString")));

    registry.WriteString(QStringLiteral("ConnectionString"),
                         QStringLiteral("Data Source=/old.mdb"));
    registry.CloseKey();
    EXPECT_EQ(connector->ReadSavedProfile(), legacy) << "an existing CSOvro is kept";
    registry.OpenKey(kProfileKey, false);
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("ConnectionString")));
}

// A 7-byte binary value, an integer value under the same name and a deployment file that is not
// cipher text all read as empty, so Run finds nothing to connect with and ends with crNone.
TEST_F(ConnectorsTest, DamagedProfilesReadAsEmpty) {
    auto connector = Connector();
    {
        TRegistry registry;
        registry.OpenKey(kProfileKey, true);
        registry.WriteBinaryData(QStringLiteral("CSOvro"), QByteArray("1234567"));
    }
    EXPECT_EQ(connector->ReadSavedProfile(), QString());
    {
        TRegistry registry;
        registry.OpenKey(kProfileKey, true);
        registry.WriteInteger(QStringLiteral("CSOvro"), 5);
    }
    EXPECT_EQ(connector->ReadSavedProfile(), QString());
    WriteIniFile(QByteArray("not a cipher text"));
    EXPECT_EQ(connector->ReadIniProfile(), QString());
    EXPECT_EQ(Run(*connector), crNone);
}

// Run throws EConnectError when there is no connection object and when the connection is already
// open.
TEST_F(ConnectorsTest, RunRefusesToStartWithoutAClosedConnection) {
    TConnectToDB_Access noConnection(nullptr);
    EXPECT_THROW(noConnection.Run(), EConnectError);
    connection_.SetConnectionString(kJet + QStringLiteral("Data Source=") + database_);
    connection_.Open();
    EXPECT_THROW(Connector()->Run(), EConnectError);
}

// The title is set first because the Application Name values below are built from it. The SQL
// Server kind puts "QMT: " before the title, and the plain OLE DB kind gets only the application
// name.
TEST(Connectors, KindsGetTheirOwnFixedProperties) {
    SetApplicationTitle(QStringLiteral("Kavrel : Семейный бюджет"));
    const struct {
        TDatabaseKind Kind;
        QStringList Fixed;
    } cases[] = {
        {dkOleDb, {QStringLiteral("Application Name=Kavrel : Семейный бюджет")}},
        {dkMSSQLServer,
         {QStringLiteral("Application Name=QMT: Kavrel : Семейный бюджет"),
          QStringLiteral("Provider=SQLOLEDB.1")}},
        {dkAccess,
         {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0"),
          QStringLiteral("Persist Security Info=False")}},
        {dkDBF,
         {QStringLiteral("Provider=VFPOLEDB.1"), QStringLiteral("Collating Sequence=MACHINE")}},
        {dkExcel,
         {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0"),
          QStringLiteral("Persist Security Info=False"),
          QStringLiteral("Extended Properties=Excel 8.0")}},
    };
    // The kind's number is printed so that a failure shows which case it was.
    for (const auto& c : cases)
        EXPECT_EQ(CreateConnector(c.Kind, nullptr)->FixedProperties, c.Fixed) << int(c.Kind);
}

// The DBF connector asks for a folder and the Excel connector asks for a file. A path that exists
// becomes the Data Source and the result is mrOk. A missing path gives a message box and mrCancel.
TEST(Connectors, FolderAndWorkbookDialogsTakeOnlyExistingPaths) {
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("book.xls"));
    QFile(book).open(QIODevice::WriteOnly);
    auto dbf = MakeConnector<TConnectToDB_DBF>(nullptr);
    auto excel = MakeConnector<TConnectToDB_Excel>(nullptr);
    dbf->AskFolder = [&] { return folder.path(); };
    excel->AskFileName = [&] { return book; };
    EXPECT_EQ(dbf->ShowLoginDialog(true), mrOk);
    EXPECT_EQ(dbf->GetProperty(QStringLiteral("Data Source")), folder.path());
    EXPECT_EQ(excel->ShowLoginDialog(true), mrOk);
    EXPECT_EQ(excel->GetProperty(QStringLiteral("Data Source")), book);

    dbf->AskFolder = [] { return QStringLiteral("/no/such/folder"); };
    excel->AskFileName = [] { return QStringLiteral("/no/book.xls"); };
    TModalAnswers answers;
    int results[2] = {};
    answers.Run([&] {
        results[0] = dbf->ShowLoginDialog(true);
        results[1] = excel->ShowLoginDialog(true);
    });
    EXPECT_EQ(results[0], mrCancel);
    EXPECT_EQ(results[1], mrCancel);
    EXPECT_EQ(answers.Messages,
              QStringList({QStringLiteral("MessageBox: Директория /no/such/folder не существует."),
                           QStringLiteral("MessageBox: Файл /no/book.xls не существует.")}));
}

} // namespace

namespace {

// The program's cipher and settings file follow its own folder and key; the
// platform below them knows neither.
TEST(ProgramSettings, NameTheSettingsFileAndTheCipherConstant) {
    // Points the settings store at the program's own file, checked by its path ending.
    UseProgramSettings();
    EXPECT_TRUE(
        TSettingsStore::Instance().FileName().endsWith(QStringLiteral("/Ovro/settings.json")))
        << TSettingsStore::Instance().FileName().toStdString();

    // While a ConnectKeyConstant value exists under ProgramSettingsKey, ProgramCipher enciphers
    // exactly as a cipher built from it does. Once the value is deleted, ProgramCipher falls back
    // to DefaultKeyConstant.
    const QByteArray constant = QByteArray::fromHex("0011223344556677");
    {
        TRegistry registry;
        registry.OpenKey(ProgramSettingsKey, true);
        registry.WriteBinaryData(QStringLiteral("ConnectKeyConstant"), constant);
    }
    EXPECT_EQ(ProgramCipher().EncipherText(QStringLiteral("x")),
              TConnectionCipher(constant).EncipherText(QStringLiteral("x")));
    TRegistry registry;
    registry.OpenKey(ProgramSettingsKey, true);
    registry.DeleteValue(QStringLiteral("ConnectKeyConstant"));
    EXPECT_EQ(ProgramCipher().EncipherText(QStringLiteral("x")),
              TConnectionCipher(TConnectionCipher::DefaultKeyConstant())
                  .EncipherText(QStringLiteral("x")));
}

} // namespace
