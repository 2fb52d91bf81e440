// Connectors open the program's database connection. Each database kind has
// its own class: it knows the provider properties its kind needs and the
// login window that asks the user for the rest. Run tries the sources of a
// connection string in a fixed order (command line, ConnectInfo.ini beside
// the program, the profile saved for this user, the login window) and saves
// the profile that worked, enciphered, in the user's settings.
#pragma once

#include "connect/Connect.h"
#include "platform/jet/types.h"
#include "platform/settings/registry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class TADOConnection;

// Raised when the connector cannot start at all; the message is for the user.
class EConnectError : public std::runtime_error {
public:
    explicit EConnectError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Where the connection came from (the result of Run).
enum TConnectResult : int {
    crNone = 0,
    crCommandLine = 1,
    crSavedProfile = 2,
    crIniFile = 3,
    crDialog = 4,
};

// Modal results of the login windows.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// The application title: window captions and the connectors' application name.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The command line as the program got it; element 0 is the program itself.
QStringList ProgramParameters();
// Whether the Ctrl key is held down at this moment.
bool IsControlKeyDown();
// The program file's own name: two copies under different names keep
// separate profiles.
QString ProgramFileName();
QString ProgramFolder();
// The settings key of this program's connection profile.
QString ConnectProfileKey();

// A connection string value written so that it reads back unchanged: quoted
// when it holds ";", a quote or blanks at its ends.
QString ConnectionStringText(const QString& value);

class TConnectToDB {
public:
    explicit TConnectToDB(TADOConnection* connection);
    virtual ~TConnectToDB();
    TConnectToDB(const TConnectToDB&) = delete;
    TConnectToDB& operator=(const TConnectToDB&) = delete;

    TRegistry Registry;
    QStringList Properties;
    QStringList FixedProperties;
    int ParamIndex = 1;
    TADOConnection* Connection = nullptr;
    bool UseRegistry = true;
    bool UseCommandLine = true;
    bool UseIniFile = true;
    bool AllowDialog = true;
    bool SaveToRegistry = true;

    // The surroundings the connector reads; tests put their own here.
    QStringList Parameters = ProgramParameters();
    std::function<bool()> IsControlHeld = IsControlKeyDown;
    QString ProgramDir = ProgramFolder();
    QString ProfileKey = ConnectProfileKey();

    // Why the last Connect failed; empty (and Other) after a success.
    QString LastError;
    jet::ErrorKind LastErrorKind = jet::ErrorKind::Other;

    virtual bool Connect();
    virtual QString GetApplicationName() const;
    virtual int ShowLoginDialog(bool retry);
    virtual void SetDefaultProperties();

    void SetProperty(const QString& name, const QString& value, bool fixed = false);
    void RemoveProperty(const QString& name);
    bool HasProperty(const QString& name, bool fixed = false) const;
    QString GetProperty(const QString& name) const;
    QString BuildConnectionString() const;
    void ParseConnectionString(const QString& text);

    QString ReadSavedProfile();
    QString ReadIniProfile() const;
    void SaveProfile();

    // The connect procedure; raises EConnectError when it cannot start.
    int Run();

private:
    bool ConnectFromCommandLine(int& result);
    void ConnectWithDialog(int& result);
    bool TryDialogConnection();
    bool SavedProfileUsable() const;
    QString FailureText() const;
};

// Kind 1.
class TConnectToDB_MSSQLServer : public TConnectToDB {
public:
    using TConnectToDB::TConnectToDB;
    QString GetApplicationName() const override;
    int ShowLoginDialog(bool retry) override;
    void SetDefaultProperties() override;
};

// Kind 2: a database file and its password.
class TConnectToDB_Access : public TConnectToDB {
public:
    using TConnectToDB::TConnectToDB;
    int ShowLoginDialog(bool retry) override;
    void SetDefaultProperties() override;

    // Creates an empty database file for the login window's "Создать..."
    // button; raises with a message for the user. The button is hidden
    // while this is not set.
    std::function<void(const QString& path)> CreateDatabase;
};

// Kind 3: a folder of DBF tables.
class TConnectToDB_DBF : public TConnectToDB {
public:
    using TConnectToDB::TConnectToDB;
    int ShowLoginDialog(bool retry) override;
    void SetDefaultProperties() override;

    // Replaces the folder chooser (tests); returns empty on cancel.
    std::function<QString()> AskFolder;
};

// Kind 4: an Excel workbook.
class TConnectToDB_Excel : public TConnectToDB {
public:
    using TConnectToDB::TConnectToDB;
    int ShowLoginDialog(bool retry) override;
    void SetDefaultProperties() override;

    // Replaces the file-open dialog (tests); returns empty on cancel.
    std::function<QString()> AskFileName;
};

// A connector of the given class with its default properties set.
template <typename T> std::unique_ptr<T> MakeConnector(TADOConnection* connection) {
    auto connector = std::make_unique<T>(connection);
    connector->SetDefaultProperties();
    return connector;
}

// The connector class of a database kind.
std::unique_ptr<TConnectToDB> CreateConnector(TDatabaseKind kind, TADOConnection* connection);
