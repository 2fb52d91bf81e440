/*
 * Connects a TADOConnection by building an OLE DB connection string from two property lists: fixed
 * entries that each database kind sets in SetDefaultProperties, and the connector's own entries,
 * filled from profiles, the command line or a login dialog. Run tries these sources in turn: the
 * command line, the ini file, the enciphered registry profile, then the login dialog until it
 * connects or is cancelled. A successful source is saved back to the registry without passwords.
 * The subclasses differ only in their defaults and in how the login dialog gathers the data
 * source, and CreateConnector picks one by database kind.
 */
#include "connect/Connectors.h"

#include "connect/f_Connect.h"
#include "connect/f_ConnectAccess.h"
#include "connect/f_SelectDir.h"
#include "connect/program_settings.h"
#include "platform/db/ado_connection.h"
#include "platform/db/db_types.h"
#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace {

// The title shared by ApplicationTitle and SetApplicationTitle; it is empty until it is set.
QString& TitleStore() {
    static QString title;
    return title;
}

const QString kProfileValue = QStringLiteral("CSOvro");
const QString kLegacyProfileValue = QStringLiteral("ConnectionString");
const QString kIniFileName = QStringLiteral("ConnectInfo.ini");

// The text before the first '=', trimmed: "Data Source = x" gives "Data Source".
QString EntryName(const QString& entry) {
    return entry.section(u'=', 0, 0).trimmed();
}

// A prefix test on the whole entry, so the name "Data" would also find "Data Source=..."; entries
// are kept trimmed, so a leading space never hides a match.
int IndexOfEntry(const QStringList& list, const QString& name, Qt::CaseSensitivity sensitivity) {
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].startsWith(name, sensitivity))
            return i;
    }
    return -1;
}

// The pieces between semicolons; a value in quotes (a quote doubled inside)
// may hold semicolons.
QStringList SplitConnectionString(const QString& text) {
    // Each piece keeps its text verbatim, quotes included; only the splitting honours the quoting.
    // `Data Source="a;b";User ID=x` gives `Data Source="a;b"` and `User ID=x`.
    QStringList pieces;
    QString piece;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // A doubled quote inside a quoted value is stepped over as a pair, so it neither
            // closes the value nor loses a character; both quotes reach the piece.
            if (c == quote && i + 1 < text.size() && text[i + 1] == quote) {
                piece.append(c);
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
        } else if ((c == u'"' || c == u'\'') && piece.contains(u'=') &&
                   piece.section(u'=', 1).trimmed().isEmpty()) {
            quote = c;
        } else if (c == u';') {
            pieces.append(piece);
            piece.clear();
            continue;
        }
        piece.append(c);
    }
    // The last piece is appended even when empty, for example after a trailing ';'; callers skip
    // blank pieces.
    pieces.append(piece);
    return pieces;
}

QString Unquoted(const QString& value) {
    // Outer quotes are stripped only when both ends carry the same quote character, and doubled
    // inner quotes are halved: `"a""b"` gives `a"b`.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        const QString quote(value.front());
        return value.mid(1, value.size() - 2).replace(quote + quote, quote);
    }
    return value;
}

// Passwords never reach the saved profile: the Access password travels as
// "Jet OLEDB:Database Password", which the profile has no use for.
bool IsPasswordEntry(const QString& entry) {
    return EntryName(entry).contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

} // namespace

// The message is stored through toStdString, as UTF-8.
EConnectError::EConnectError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ApplicationTitle() {
    return TitleStore();
}

void SetApplicationTitle(const QString& title) {
    TitleStore() = title;
}

QStringList ProgramParameters() {
    return QCoreApplication::arguments();
}

bool IsControlKeyDown() {
    // queryKeyboardModifiers asks for the keys held now, not the state of the last event, so this
    // works before any window has received input.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

QString ProgramFileName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

QString ConnectProfileKey() {
    // One key per executable file name, so each program keeps its own saved profile.
    return QStringLiteral("\\Software\\Ovro\\Connect\\") + ProgramFileName();
}

QString ConnectionStringText(const QString& value) {
    // A value is left as it is unless it holds ';', has surrounding spaces or starts with a quote.
    // In that case it is wrapped in double quotes with inner ones doubled, which
    // SplitConnectionString and Unquoted read back: `C:\a;b` becomes `"C:\a;b"`.
    const bool plain = !value.contains(u';') && value.trimmed() == value &&
                       !value.startsWith(u'"') && !value.startsWith(u'\'');
    if (plain)
        return value;
    return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

TConnectToDB::TConnectToDB(TADOConnection* connection) : Connection(connection) {
    Registry.SetRootKey(HKEY_CURRENT_USER);
}

TConnectToDB::~TConnectToDB() = default;

bool TConnectToDB::Connect() {
    // An open connection is reported at once, leaving the properties and the last error untouched.
    if (Connection->Connected())
        return true;
    // Dropped from the own entries on every attempt, so a Workstation ID carried in from a profile
    // or the command line never reaches the connection string.
    RemoveProperty(QStringLiteral("Workstation ID"));
    // The error is reset before each attempt, so FailureText reports only the latest try.
    LastError.clear();
    LastErrorKind = jet::ErrorKind::Other;
    try {
        Connection->SetConnectionString(BuildConnectionString());
        Connection->Open();
    } catch (const EDatabaseError& error) {
        LastError = error.Message();
        LastErrorKind = error.Kind();
    } catch (const std::exception& error) {
        LastError = QString::fromUtf8(error.what());
    }
    // Success is judged by the connection's state, not by the absence of an exception.
    return Connection->Connected();
}

QString TConnectToDB::GetApplicationName() const {
    return ApplicationTitle();
}

// The generic kind edits the whole connection string.
int TConnectToDB::ShowLoginDialog(bool) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), ApplicationTitle(),
                                               QStringLiteral("Строка подключения"),
                                               QLineEdit::Normal, BuildConnectionString(), &ok);
    if (!ok)
        return mrCancel;
    // The text replaces all own entries. It also holds the fixed entries shown in the dialog, but
    // BuildConnectionString skips own entries that carry a fixed name.
    ParseConnectionString(text);
    return mrOk;
}

void TConnectToDB::SetDefaultProperties() {
    SetProperty(QStringLiteral("Application Name"), GetApplicationName(), true);
}

void TConnectToDB::SetProperty(const QString& name, const QString& value, bool fixed) {
    QStringList& list = fixed ? FixedProperties : Properties;
    const QString entry = name + u'=' + value;
    // Replaces the first entry whose text starts with the name, matching case; otherwise the entry
    // is appended.
    const int index = IndexOfEntry(list, name, Qt::CaseSensitive);
    if (index >= 0)
        list[index] = entry;
    else
        list.append(entry);
}

void TConnectToDB::RemoveProperty(const QString& name) {
    // Only own entries can be removed; fixed ones stay for the connector's lifetime.
    const int index = IndexOfEntry(Properties, name, Qt::CaseSensitive);
    if (index >= 0)
        Properties.removeAt(index);
}

bool TConnectToDB::HasProperty(const QString& name, bool fixed) const {
    // Unlike GetProperty, SetProperty and RemoveProperty, this test ignores case.
    return IndexOfEntry(fixed ? FixedProperties : Properties, name, Qt::CaseInsensitive) >= 0;
}

QString TConnectToDB::GetProperty(const QString& name) const {
    const int index = IndexOfEntry(Properties, name, Qt::CaseSensitive);
    if (index < 0)
        return {};
    // The value after the first '=', trimmed and unquoted; an absent entry gives the same empty
    // string as an empty value.
    return Unquoted(Properties[index].section(u'=', 1).trimmed());
}

QString TConnectToDB::BuildConnectionString() const {
    QString fixedPart;
    QStringList fixedNames;
    for (const QString& entry : FixedProperties) {
        fixedPart += entry + u';';
        fixedNames.append(EntryName(entry));
    }
    QString ownPart;
    // Own entries whose name matches a fixed one, ignoring case, are left out, so fixed values
    // always win. Fixed "Provider=SQLOLEDB.1" with own "provider=X;Data Source=srv" gives
    // "Provider=SQLOLEDB.1;Data Source=srv;".
    for (const QString& entry : Properties) {
        if (!fixedNames.contains(EntryName(entry), Qt::CaseInsensitive))
            ownPart += entry + u';';
    }
    // Fixed entries alone count as no connection string; Run and SavedProfileUsable test for this
    // empty result.
    if (ownPart.trimmed().isEmpty())
        return {};
    return fixedPart + ownPart;
}

void TConnectToDB::ParseConnectionString(const QString& text) {
    Properties.clear();
    for (const QString& piece : SplitConnectionString(text + u';')) {
        if (!piece.trimmed().isEmpty())
            Properties.append(piece.trimmed());
    }
}

QString TConnectToDB::ReadSavedProfile() {
    try {
        // A missing or unopenable key means there is no profile.
        if (!Registry.KeyExists(ProfileKey) || !Registry.OpenKey(ProfileKey, false))
            return {};
        const TConnectionCipher cipher = ProgramCipher();
        // A value under the old name is moved once: it is deleted, and written enciphered under
        // the new name only when no new value exists and saving is allowed.
        if (Registry.ValueExists(kLegacyProfileValue)) {
            const QString legacy = Registry.ReadString(kLegacyProfileValue);
            Registry.DeleteValue(kLegacyProfileValue);
            if (!Registry.ValueExists(kProfileValue) && SaveToRegistry)
                Registry.WriteBinaryData(kProfileValue, cipher.EncipherText(legacy));
        }
        if (!Registry.ValueExists(kProfileValue))
            return {};
        const QString profile = cipher.DecipherText(Registry.ReadBinaryData(kProfileValue));
        // A profile that deciphers to blanks counts as none.
        return profile.trimmed().isEmpty() ? QString() : profile;
    } catch (const std::exception&) {
        return {};
    }
}

QString TConnectToDB::ReadIniProfile() const {
    QFile file(QDir(ProgramDir).filePath(kIniFileName));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    try {
        return ProgramCipher().DecipherText(file.readAll());
    } catch (const std::exception&) {
        return {};
    }
}

void TConnectToDB::SaveProfile() {
    QString profile;
    // The built string is split again so that every entry whose name mentions a password is
    // dropped; the fixed entries are saved along with the own ones.
    for (const QString& entry : SplitConnectionString(BuildConnectionString())) {
        if (!entry.trimmed().isEmpty() && !IsPasswordEntry(entry))
            profile += entry + u';';
    }
    // The key is created when it does not yet exist.
    Registry.OpenKey(ProfileKey, true);
    Registry.WriteBinaryData(kProfileValue, ProgramCipher().EncipherText(profile));
    Registry.CloseKey();
}

int TConnectToDB::Run() {
    // A connector needs a connection that is still closed; either failure is an EConnectError
    // rather than a result code.
    if (!Connection)
        throw EConnectError(QStringLiteral("Missing Connection or ConnectionString."));
    if (Connection->Connected())
        throw EConnectError(
            QStringLiteral("Ваш ADOConnection в вашем dm_main приконекчен\r\nк базе "
                           "в Design time.\r\nОтключите конект и перекомпилируйте "
                           "проект."));
    int result = crNone;
    if (ConnectFromCommandLine(result))
        return result;

    // With Ctrl held the user wants the login window, filled from the profile.
    const bool skipProfiles = IsControlHeld();
    // With Ctrl held, the saved profile only prefills the login window; no connection is tried
    // from it.
    if (skipProfiles)
        ParseConnectionString(ReadSavedProfile());
    // Once the retry dialog has connected, the profiles must not replace what
    // worked: it is what gets saved.
    if (UseIniFile && !skipProfiles && result == crNone) {
        ParseConnectionString(ReadIniProfile());
        // The ini file is tried before the registry, and the registry is read only when the ini
        // file did not connect.
        if (!BuildConnectionString().isEmpty() && Connect())
            result = crIniFile;
    }
    if (UseRegistry && !skipProfiles && result == crNone) {
        ParseConnectionString(ReadSavedProfile());
        if (SavedProfileUsable() && Connect())
            result = crSavedProfile;
    }
    // No password is offered in the login window. ConnectWithDialog loops only while the
    // connection is closed, so a source that already connected skips the dialog.
    RemoveProperty(QStringLiteral("Password"));
    if (AllowDialog)
        ConnectWithDialog(result);
    // Only a connected result is saved. Password entries are filtered again in SaveProfile,
    // whatever their case.
    if (result != crNone) {
        RemoveProperty(QStringLiteral("Password"));
        if (SaveToRegistry)
            SaveProfile();
    }
    return result;
}

// True when the command line connected; a failed command line may still be
// answered through the login window, which sets the result to 4.
bool TConnectToDB::ConnectFromCommandLine(int& result) {
    // Nothing happens without a parameter at ParamIndex.
    if (!UseCommandLine || Parameters.size() <= ParamIndex)
        return false;
    ParseConnectionString(Parameters[ParamIndex]);
    if (Connect()) {
        result = crCommandLine;
        return true;
    }
    QString message = QStringLiteral("Нет соединения с базой данных");
    if (!LastError.isEmpty())
        message += QStringLiteral("\n\n") + LastError;
    ShowError(message);
    // A successful dialog sets crDialog but still returns false. Run then skips the ini file and
    // the registry because result is set, and skips the dialog loop because the connection is
    // open.
    if (AllowDialog && ShowLoginDialog(true) == mrOk && TryDialogConnection())
        result = crDialog;
    return false;
}

void TConnectToDB::ConnectWithDialog(int& result) {
    // The loop ends on a connection or a cancel; on a cancel the result stays as it was.
    while (!Connection->Connected()) {
        if (ShowLoginDialog(true) != mrOk)
            return;
        if (TryDialogConnection()) {
            result = crDialog;
            return;
        }
        ShowWarning(FailureText());
    }
}

bool TConnectToDB::TryDialogConnection() {
    // Rebuilds the own list from the full string, trimmed and without blanks, so what the dialog
    // set is combined with the fixed entries before connecting.
    ParseConnectionString(BuildConnectionString());
    return Connect();
}

// A profile that would need a password connects only when it holds one,
// which a saved profile never does.
bool TConnectToDB::SavedProfileUsable() const {
    if (BuildConnectionString().isEmpty())
        return false;
    // Integrated security needs no password, so such a profile is usable as saved.
    if (GetProperty(QStringLiteral("Integrated Security")) == QStringLiteral("SSPI"))
        return true;
    return HasProperty(QStringLiteral("Password"));
}

// A wrong password is told as such; a file that cannot be opened at all
// (missing, locked, not a database) is told by the reason itself.
QString TConnectToDB::FailureText() const {
    if (LastError.isEmpty() || LastErrorKind == jet::ErrorKind::WrongPassword)
        return QStringLiteral("Неверное имя пользователя или пароль");
    return LastError;
}

QString TConnectToDB_MSSQLServer::GetApplicationName() const {
    return QStringLiteral("QMT: ") + ApplicationTitle();
}

int TConnectToDB_MSSQLServer::ShowLoginDialog(bool) {
    TFormConnect form(this, QApplication::activeWindow());
    return form.Execute();
}

void TConnectToDB_MSSQLServer::SetDefaultProperties() {
    SetProperty(QStringLiteral("Application Name"), GetApplicationName(), true);
    SetProperty(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB.1"), true);
}

int TConnectToDB_Access::ShowLoginDialog(bool) {
    TFormConnectAccess form(this, QApplication::activeWindow());
    // The dialog's accept or reject is turned into the mrOk and mrCancel codes that Run expects.
    return form.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void TConnectToDB_Access::SetDefaultProperties() {
    SetProperty(QStringLiteral("Provider"), QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true);
    SetProperty(QStringLiteral("Persist Security Info"), QStringLiteral("False"), true);
}

int TConnectToDB_DBF::ShowLoginDialog(bool) {
    // An AskFolder hook, when set, takes the place of the folder selection form; an empty answer
    // counts as a cancel.
    const QString folder = AskFolder ? AskFolder() : TFormSelectDir::Choose();
    if (folder.isEmpty())
        return mrCancel;
    // A path that is not a folder is reported and cancels without changing Data Source.
    if (!QFileInfo(folder).isDir()) {
        ShowMessageBox(QStringLiteral("Внимание!"),
                       QStringLiteral("Директория ") + folder + QStringLiteral(" не существует."),
                       QMessageBox::Critical);
        return mrCancel;
    }
    SetProperty(QStringLiteral("Data Source"), ConnectionStringText(folder));
    return mrOk;
}

void TConnectToDB_DBF::SetDefaultProperties() {
    SetProperty(QStringLiteral("Provider"), QStringLiteral("VFPOLEDB.1"), true);
    SetProperty(QStringLiteral("Collating Sequence"), QStringLiteral("MACHINE"), true);
}

int TConnectToDB_Excel::ShowLoginDialog(bool) {
    const QString fileName =
        AskFileName
            ? AskFileName()
            : QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                           QStringLiteral("Книга Microsoft Excel (*.xls)"));
    if (fileName.isEmpty())
        return mrCancel;
    // A file that does not exist is reported and cancels, and Data Source stays as it was.
    if (!QFileInfo::exists(fileName)) {
        ShowMessageBox(QStringLiteral("Вгимание!"),
                       QStringLiteral("Файл ") + fileName + QStringLiteral(" не существует."),
                       QMessageBox::Critical);
        return mrCancel;
    }
    SetProperty(QStringLiteral("Data Source"), ConnectionStringText(fileName));
    return mrOk;
}

void TConnectToDB_Excel::SetDefaultProperties() {
    SetProperty(QStringLiteral("Provider"), QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true);
    SetProperty(QStringLiteral("Persist Security Info"), QStringLiteral("False"), true);
    SetProperty(QStringLiteral("Extended Properties"), QStringLiteral("Excel 8.0"), true);
}

std::unique_ptr<TConnectToDB> CreateConnector(TDatabaseKind kind, TADOConnection* connection) {
    switch (kind) {
    case dkMSSQLServer:
        return MakeConnector<TConnectToDB_MSSQLServer>(connection);
    case dkAccess:
        return MakeConnector<TConnectToDB_Access>(connection);
    case dkDBF:
        return MakeConnector<TConnectToDB_DBF>(connection);
    case dkExcel:
        return MakeConnector<TConnectToDB_Excel>(connection);
    // dkOleDb and any unlisted kind get the generic connector, whose login window edits the whole
    // string.
    default:
        return MakeConnector<TConnectToDB>(connection);
    }
}
