// The session data module: it owns the program's one database connection,
// connects it at start-up through the connector of the database kind,
// identifies the user, loads the user's rights, and offers the small
// services nearly every window uses (ad-hoc queries, statements, global
// options, date literals). The standard message boxes are ShowError,
// ShowWarning and ShowInfo of platform/widgets.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class TADOConnection;
class TADOQuery;
class TConnectToDB;
class TDataSource;
class TRightChecker;

class TdmMain : public QObject {
    Q_OBJECT
public:
    using TConnectorFactory = std::function<std::unique_ptr<TConnectToDB>(TADOConnection*)>;

    explicit TdmMain(QObject* owner = nullptr);
    ~TdmMain() override;

    // The start-up: connect, identify the user, load the rights, read the
    // theme. Raises EConnectError when the connector cannot start or the file
    // is no database of the program, and a database error when the user
    // cannot be looked up.
    void DataModuleCreate();

    TADOConnection* Connection;
    TADOQuery* qryTemp;
    TDataSource* DSTemp;
    TADOQuery* qryStaff;
    TADOQuery* qryIsAdmin;
    TADOQuery* qryGetIdUser;
    TADOQuery* qryUsers;

    // True after a start that connected; false when the program must end.
    bool Connected = false;
    std::unique_ptr<TRightChecker> RightChecker;
    // The visual theme applied at start; "Zolan" unless the user chose another.
    QString ThemeName;

    int TempFileNumber() const { return tempFileNumber_; }
    void SetTempFileNumber(int number) { tempFileNumber_ = number; }

    // The surroundings the start-up reads; tests put their own here.
    QStringList Parameters;
    std::function<bool()> IsControlHeld;
    QString ProfileKey;
    TConnectorFactory ConnectorFactory;
    // The user chooser: the chosen id, the given one on cancel.
    std::function<int(int remembered)> ChooseUser;
    // Shows the splash window.
    std::function<void()> ShowSplash;

    // A free-standing query on the connection (the session's when none is
    // given), opened when asked; database errors reach the caller.
    std::unique_ptr<TADOQuery> OpenQuery(const QString& sql, bool open = true,
                                         TADOConnection* connection = nullptr);
    // Runs a statement; returns the rows it affected.
    int ExecSQL(const QString& sql, TADOConnection* connection = nullptr);
    // Column S of the option's row, the default when there is no row.
    QString GetGlobalOption(const QString& name, const QString& defaultValue);
    // The date literal of the database's dialect (-1: the current database).
    QString FormatDateLiteral(int databaseId, const QDateTime& value) const;
    // Resolves the current user for a connect result; returns the candidate id.
    int IdentifyUser(int connectResult);

private:
    int CandidateUserId(int connectResult, int remembered);
    int RememberedUserId();
    int ChooseUserInWindow(int remembered);
    static void RequireUsersTable(const TADOConnection& connection);
    void ReadUser();
    void WriteVersion();
    void ReadThemeName();
    void ConnectionAfterConnect(TADOConnection* connection);
    TADOQuery* AddQuery(const QString& name);

    int tempFileNumber_ = 0;
};

// The session module of the running program.
extern TdmMain* dmMain;
