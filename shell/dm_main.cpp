/*
 * Implements the session module. The constructor builds the connection and the named queries and
 * installs default hooks. DataModuleCreate then runs the start-up in a fixed order: connect
 * through the factory's connector, check the database, record the version, show the splash,
 * publish the connection in ConnectInfo, identify the user, load the rights and apply the theme.
 * The user comes from the connect result, from an id remembered enciphered under the profile key,
 * or from the chooser window when Ctrl is held. The module registers itself in dmMain and
 * withdraws itself and its connection from the shared state when destroyed.
 */
#include "shell/dm_main.h"

#include "browsers/browser_utils.h"
#include "budget/database_builder.h"
#include "connect/Connectors.h"
#include "connect/program_settings.h"
#include "meta/meta_query.h"
#include "meta/right_checker.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/jet/database.h"
#include "platform/widgets/cursor_guard.h"
#include "shell/f_Splash.h"
#include "shell/themes.h"
#include "shell/utils.h"
#include "shell/version.h"
#include "sql/SQLGeneratorAccess.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Set by the constructor and cleared only by the destructor of the instance it points to.
TdmMain* dmMain = nullptr;

namespace {

// Registry value under the profile key that holds the last candidate user id, enciphered.
const QString kLikeUserValue = QStringLiteral("LikeUser");

// On a server, users are listed with their staff names when OK_Staff exists, limited to the ids
// _GetUsers returns; otherwise they are listed by login. Both forms yield the id and Name columns
// that the chooser reads.
const QString kServerUsersSQL = QStringLiteral(
    "if exists (select * from sysobjects where name = 'OK_Staff')\r\n"
    "  select U.id, S.Id idStaff,\r\n"
    "    isnull(S.Family, '') + ' ' + isnull(S.Name, '') + ' ' + isnull(S.Patronymic, '') +\r\n"
    "    ' (' + isnull(U.Login, '') + ')' Name\r\n"
    "  from _Users U\r\n"
    "  left join OK_Staff S on U.Staff_Id = S.Id\r\n"
    "  where U.id in (select id from dbo._GetUsers())\r\n"
    "  order by 3\r\n"
    "else\r\n"
    "  select U.id, u.Staff_id idStaff, Login Name from _Users U order by Login");
// A database file knows no staff table: its users are listed by login.
const QString kAccessUsersSQL =
    QStringLiteral("SELECT id, Login AS Name FROM _users WHERE Del = 0 ORDER BY Login");

// The user chooser shown when Ctrl is held at login.
class TFormSelectUser : public QDialog {
public:
    // Opens and closes the users query here, so its SQL must be set beforehand; the remembered id
    // is then selected, and IndexOfId decides which entry comes up for an id that is not listed.
    TFormSelectUser(TADOQuery& users, int selectedId) {
        setObjectName(QStringLiteral("FormSelectUser"));
        setWindowTitle(QStringLiteral("Выберите пользователя"));
        setFixedSize(450, 99);
        cbUsers = new QComboBox;
        cbUsers->setObjectName(QStringLiteral("cbUsers"));
        // Each entry shows the name column and carries the id as its data, which
        // ChooseUserInWindow returns.
        for (users.Open(); !users.Eof(); users.Next())
            cbUsers->addItem(
                users.FieldByName(QStringLiteral("name"))->AsString(),
                static_cast<int>(users.FieldByName(QStringLiteral("id"))->AsInteger()));
        users.Close();
        cbUsers->setCurrentIndex(IndexOfId(cbUsers->model(), selectedId));
        auto* ok = new QPushButton(QStringLiteral("ОК"));
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Отмена"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Пользователь")));
        row->addWidget(cbUsers, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(row);
        layout->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // Centred on the primary screen's free area; with no screen the dialog keeps its default
        // place.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }

    QComboBox* cbUsers;
};

// processEvents lets the splash paint at once, before the slower start-up steps that follow it.
void ShowSplashWindow() {
    (new TFormSplash)->show();
    QApplication::processEvents();
}

// Default connector factory: builds the connector for DatabaseKind and gives a database-file
// connector CreateBudgetDatabase as its way to create a new file.
std::unique_ptr<TConnectToDB> ConnectorOfDatabaseKind(TADOConnection* connection) {
    std::unique_ptr<TConnectToDB> connector = CreateConnector(DatabaseKind, connection);
    if (auto* access = dynamic_cast<TConnectToDB_Access*>(connector.get()))
        access->CreateDatabase = [](const QString& path) { CreateBudgetDatabase(path); };
    return connector;
}

} // namespace

// ChooseUser is set in the body rather than the initializer list because its lambda captures this.
TdmMain::TdmMain(QObject* owner)
    : QObject(owner), Parameters(ProgramParameters()), IsControlHeld(IsControlKeyDown),
      ProfileKey(ConnectProfileKey()), ConnectorFactory(ConnectorOfDatabaseKind),
      ShowSplash(ShowSplashWindow) {
    setObjectName(QStringLiteral("dmMain"));
    dmMain = this;
    ChooseUser = [this](int remembered) { return ChooseUserInWindow(remembered); };

    // Only the connector opens the connection.
    Connection = new TADOConnection(this);
    Connection->setObjectName(QStringLiteral("Connection"));
    // With the login prompt off, opening the connection never asks the user for credentials
    // itself.
    Connection->SetLoginPrompt(false);
    // Runs after every connect, so the per-kind session setting of ConnectionAfterConnect is
    // applied again on each reconnect.
    Connection->AfterConnect = [this](TADOConnection* connection) {
        ConnectionAfterConnect(connection);
    };
    qryTemp = AddQuery(QStringLiteral("qryTemp"));
    DSTemp = new TDataSource(this);
    DSTemp->setObjectName(QStringLiteral("DSTemp"));
    DSTemp->SetDataSet(qryTemp);
    qryStaff = AddQuery(QStringLiteral("qryStaff"));
    qryStaff->SQL().SetText(QStringLiteral("select id, Name, Patronymic, Family, CostCenters_ID\r\n"
                                           "from OK_Staff \r\n"
                                           "where id = (select staff_id from _users where id = "
                                           ":uid)"));
    qryIsAdmin = AddQuery(QStringLiteral("qryIsAdmin"));
    qryIsAdmin->SQL().SetText(QStringLiteral("select IsAdmin from _users where id = :uid"));
    // Both queries take :uid from ConnectInfo().UserId just before each open, so they follow
    // whichever user ReadUser last stored, including -1 when none was found.
    for (TADOQuery* query : {qryStaff, qryIsAdmin}) {
        query->BeforeOpen = [query](TDataSet*) {
            query->Parameters().ParamByName(QStringLiteral("uid"))->SetValue(ConnectInfo().UserId);
        };
    }
    qryGetIdUser = AddQuery(QStringLiteral("qryGetIdUser"));
    qryUsers = AddQuery(QStringLiteral("qryUsers"));
}

TdmMain::~TdmMain() {
    // The shared connection is cleared only while it still points to this module's connection, so
    // one published by another instance stays.
    if (ConnectInfo().Connection == Connection)
        ConnectInfo().Connection = nullptr;
    if (dmMain == this)
        dmMain = nullptr;
}

TADOQuery* TdmMain::AddQuery(const QString& name) {
    auto* query = new TADOQuery(this);
    query->setObjectName(name);
    query->SetConnection(Connection);
    return query;
}

// Connected is set true first and set false only when the connector reports crNone; an exception
// from a later step leaves it true.
void TdmMain::DataModuleCreate() {
    tempFileNumber_ = 0;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Connected = true;
    std::unique_ptr<TConnectToDB> connector = ConnectorFactory(Connection);
    // The connector receives the module's parameters, Ctrl test and profile key, so replacements
    // put on the module before this call reach it.
    connector->Parameters = Parameters;
    connector->IsControlHeld = IsControlHeld;
    connector->ProfileKey = ProfileKey;
    const int result = connector->Run();
    // Without a connection the entry sequence ends the program; the
    // connector has told the user why, or the user cancelled.
    if (result == crNone) {
        Connected = false;
        return;
    }
    // The order matters: the database is checked before the version is written and the splash
    // shown, and ConnectInfo must hold the connection before IdentifyUser, whose generator lookup
    // and query depend on it.
    RequireUsersTable(*connector->Connection);
    WriteVersion();
    ShowSplash();
    ConnectInfo().Connection = connector->Connection;
    IdentifyUser(result);
    // The connector is released once the user is known; the rights and the theme need only the
    // connection.
    connector.reset();
    RightChecker = std::make_unique<TRightChecker>();
    // The rights are read through qryTemp, which runs on the module's connection.
    RightChecker->LoadRights(*qryTemp);
    ReadThemeName();
}

// The query has no owner, so the caller owns the result. Parameter checking is off, and the wait
// cursor shows only while the query opens.
std::unique_ptr<TADOQuery> TdmMain::OpenQuery(const QString& sql, bool open,
                                              TADOConnection* connection) {
    auto query = std::make_unique<TADOQuery>();
    query->SetParamCheck(false);
    query->SetConnection(connection ? connection : Connection);
    query->SQL().SetText(sql);
    if (open) {
        TCursorGuard cursor;
        query->Open();
    }
    return query;
}

int TdmMain::ExecSQL(const QString& sql, TADOConnection* connection) {
    // Built unopened, then executed under a wait cursor; the return value is what the query's
    // ExecSQL reports.
    std::unique_ptr<TADOQuery> query = OpenQuery(sql, false, connection);
    TCursorGuard cursor;
    return query->ExecSQL();
}

// The name is trimmed and quoted but matched with LIKE, where % and _ act as patterns; with
// several matching rows the value comes from the row the open query stands on first.
QString TdmMain::GetGlobalOption(const QString& name, const QString& defaultValue) {
    std::unique_ptr<TADOQuery> query =
        OpenQuery(QStringLiteral(" SELECT S FROM _GlobalOptions WHERE Name LIKE ") +
                  QuotedStr(name.trimmed()));
    if (query->IsEmpty())
        return defaultValue;
    return query->FieldByName(QStringLiteral("s"))->AsString();
}

QString TdmMain::FormatDateLiteral(int databaseId, const QDateTime& value) const {
    return ::FormatDateLiteral(databaseId, value);
}

// The candidate from the connect result becomes the lookup's user, and ReadUser fills ConnectInfo
// from whatever row comes back. The candidate, not the user found, is stored enciphered for the
// next start, and a candidate of -1 is stored too.
int TdmMain::IdentifyUser(int connectResult) {
    const int candidate = CandidateUserId(connectResult, RememberedUserId());
    TConnectInfo& info = ConnectInfo();
    qryGetIdUser->Close();
    qryGetIdUser->SetConnection(info.Connection);
    // A database file answers through its own generator with the login of
    // the connection; a server resolves the user itself.
    const TSQLGeneratorMD serverGenerator;
    // A missing or non-file generator falls back to serverGenerator, a default-constructed local
    // that lives until the SQL text is built.
    const TSQLGeneratorMD* generator =
        dynamic_cast<const TSQLGeneratorAccessMD*>(info.CurrentMetaSQLGenerator());
    // The login is read from the connection's "User ID" property and handed to the generator along
    // with the candidate.
    const QString login = info.Connection->Properties().Value(QStringLiteral("User ID")).toString();
    qryGetIdUser->SetParamCheck(false);
    qryGetIdUser->SQL().SetText(
        (generator ? generator : &serverGenerator)->UserSQL(candidate, login));
    ReadUser();

    TRegistry registry;
    registry.OpenKey(ProfileKey, true);
    registry.WriteBinaryData(kLikeUserValue,
                             ProgramCipher().EncipherText(QString::number(candidate)));
    return candidate;
}

// Example: with the parameters prog, base and 17, a command-line connect yields 17; with two or
// fewer parameters it yields -1, and a non-numeric third parameter gives toInt's 0.
int TdmMain::CandidateUserId(int connectResult, int remembered) {
    switch (connectResult) {
    case crCommandLine:
        return Parameters.size() > 2 ? Parameters[2].toInt() : -1;
    case crSavedProfile:
    case crIniFile:
        return remembered;
    case crDialog:
        // The chooser opens only for a dialog connect with Ctrl held; otherwise the remembered id
        // is reused.
        return IsControlHeld() ? ChooseUser(remembered) : remembered;
    default:
        return -1;
    }
}

// Gives -1 when the key cannot be opened, when the value is not binary data, or when the
// deciphered text is not a number.
int TdmMain::RememberedUserId() {
    TRegistry registry;
    if (!registry.OpenKey(ProfileKey, true) ||
        registry.GetDataType(kLikeUserValue) != TRegDataType::rdBinary)
        return -1;
    bool isNumber = false;
    const int id =
        ProgramCipher().DecipherText(registry.ReadBinaryData(kLikeUserValue)).toInt(&isNumber);
    return isNumber ? id : -1;
}

// The users list follows the dialect: a database-file generator gets the login-only list, anything
// else gets the server list. Cancel keeps the remembered id, and an accepted form with an empty
// box gives -1.
int TdmMain::ChooseUserInWindow(int remembered) {
    qryUsers->Close();
    qryUsers->SetParamCheck(false);
    qryUsers->SQL().SetText(
        dynamic_cast<const TSQLGeneratorAccessMD*>(ConnectInfo().CurrentMetaSQLGenerator())
            ? kAccessUsersSQL
            : kServerUsersSQL);
    TFormSelectUser form(*qryUsers, remembered);
    if (form.exec() != QDialog::Accepted)
        return remembered;
    return form.cbUsers->currentIndex() < 0 ? -1 : form.cbUsers->currentData().toInt();
}

// An empty result resets all three fields, so no earlier user's id or login survives; otherwise
// Staff_ID, id and Login are read from the row the query stands on.
void TdmMain::ReadUser() {
    TConnectInfo& info = ConnectInfo();
    qryGetIdUser->Open();
    if (qryGetIdUser->IsEmpty()) {
        info.UserId = -1;
        info.Login.clear();
        info.StaffId = -1;
    } else {
        info.StaffId =
            static_cast<int>(qryGetIdUser->FieldByName(QStringLiteral("Staff_ID"))->AsInteger());
        info.UserId =
            static_cast<int>(qryGetIdUser->FieldByName(QStringLiteral("id"))->AsInteger());
        info.Login = qryGetIdUser->FieldByName(QStringLiteral("Login"))->AsString();
    }
    qryGetIdUser->Close();
}

// The user could not even be looked up in another program's SQLite file.
void TdmMain::RequireUsersTable(const TADOConnection& connection) {
    // Only a database file is checked; a non-empty reason from ForeignDatabaseReason becomes the
    // EConnectError message and stops the start-up.
    if (DatabaseKind != dkAccess)
        return;
    if (const QString reason = ForeignDatabaseReason(connection); !reason.isEmpty())
        throw EConnectError(reason);
}

// Records the version text under the program file's name in the shared version key.
void TdmMain::WriteVersion() {
    TRegistry registry;
    registry.OpenKey(QStringLiteral("\\Software\\Ovro\\Version"), true);
    registry.WriteString(ProgramFileName(), GetVersionText());
}

// The saved theme name is kept in ThemeName and applied at once.
void TdmMain::ReadThemeName() {
    ThemeName = SavedThemeName(ProgramSettingsKey);
    ApplyTheme(ThemeName);
}

// A server session reads uncommitted rows, as the journals expect; a
// database file has nothing to set.
void TdmMain::ConnectionAfterConnect(TADOConnection* connection) {
    // Only a server connection gets the isolation property, written into the connection's property
    // set after each connect.
    if (DatabaseKind == dkMSSQLServer)
        connection->Properties()[QStringLiteral("Autocommit Isolation Levels")] = 256;
}
