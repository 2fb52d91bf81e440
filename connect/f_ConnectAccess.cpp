/*
 * Lets the user pick an Access database file, optionally create it, and enter or change its
 * password, writing the results into the connector's properties. OK stores the path, user admin,
 * the database password and a shared open mode; the change-password button opens the file
 * exclusively with the old password on a connection of its own and runs ALTER DATABASE PASSWORD.
 * Choosing a file, naming a new one and asking for passwords go through std::function members that
 * default to Qt dialogs and can be replaced. The change-password button is enabled only while the
 * path names an existing file, rechecked on show, when the path edit loses focus, after browsing
 * and after creating.
 */
#include "connect/f_ConnectAccess.h"

#include "connect/Connectors.h"
#include "connect/f_ChangePassword.h"
#include "platform/db/ado_connection.h"
#include "platform/widgets/message_boxes.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kDatabaseFilter = QStringLiteral("База данных Access (*.mdb)");

// Auto-default is off so a focused button does not take Enter; only OK, set as default, answers
// it.
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* AddEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// An empty password becomes the keyword null, meaning no password; any other is quoted with inner
// quotes doubled, so it's becomes 'it''s'.
QString PasswordLiteral(const QString& password) {
    if (password.isEmpty())
        return QStringLiteral("null");
    return u'\'' + QString(password).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
}

TFormConnectAccess::TFormConnectAccess(TConnectToDB_Access* connector, QWidget* parent)
    : QDialog(parent), connector_(connector) {
    setObjectName(QStringLiteral("FormConnectAccess"));
    setWindowTitle(QStringLiteral("Идентификация"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    edDB = AddEdit(this, QStringLiteral("edDB"));
    edDB->setMinimumWidth(240);
    // Watching the path edit lets eventFilter recheck the change-password button when focus leaves
    // it.
    edDB->installEventFilter(this);
    Label1 = AddLabel(this, QStringLiteral("Label1"), QStringLiteral("База данных"), edDB);
    btnBrowseDB = new QToolButton(this);
    btnBrowseDB->setObjectName(QStringLiteral("btnBrowseDB"));
    btnBrowseDB->setText(QStringLiteral("..."));
    btnCreate = AddButton(this, QStringLiteral("btnCreate"), QStringLiteral("Создать..."));
    btnCreate->setVisible(static_cast<bool>(connector_->CreateDatabase));
    edLogin = AddEdit(this, QStringLiteral("edLogin"));
    Label2 = AddLabel(this, QStringLiteral("Label2"), QStringLiteral("Пользователь"), edLogin);
    // The login row stays hidden; the user is always admin, set by the OK and change handlers.
    edLogin->hide();
    Label2->hide();
    edPassword = AddEdit(this, QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    Label3 = AddLabel(this, QStringLiteral("Label3"), QStringLiteral("Пароль"), edPassword);
    btnChangePassword =
        AddButton(this, QStringLiteral("btnChangePassword"), QStringLiteral("Сменить"));
    btnOk = AddButton(this, QStringLiteral("btnOk"), QStringLiteral("ОК"));
    btnOk->setDefault(true);
    btnCancel = AddButton(this, QStringLiteral("btnCancel"), QStringLiteral("Отмена"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edDB, 0, 1);
    grid->addWidget(btnBrowseDB, 0, 2);
    grid->addWidget(btnCreate, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edLogin, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(edPassword, 2, 1);
    grid->addWidget(btnChangePassword, 2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 4);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Defaults only; replacing these members after construction changes what the buttons ask.
    AskOpenFileName = [this] { return DefaultOpenFileName(); };
    AskNewFileName = [this] { return DefaultNewFileName(); };
    AskPasswords = [this](QString& oldPassword, QString& newPassword) {
        return DefaultAskPasswords(oldPassword, newPassword);
    };
    connect(btnBrowseDB, &QToolButton::clicked, this, &TFormConnectAccess::edDBEditButtons0Click);
    connect(btnCreate, &QPushButton::clicked, this, &TFormConnectAccess::btnCreateClick);
    connect(btnChangePassword, &QPushButton::clicked, this,
            &TFormConnectAccess::btnChangePasswordClick);
    connect(btnOk, &QPushButton::clicked, this, &TFormConnectAccess::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The path is reloaded from the connector on every show, so a retry shows the last path, and focus
// goes to the password when a path is already known.
void TFormConnectAccess::showEvent(QShowEvent* event) {
    edDB->setText(connector_->GetProperty(QStringLiteral("Data Source")));
    edDBExit();
    (edDB->text().isEmpty() ? edDB : edPassword)->setFocus();
    QDialog::showEvent(event);
}

// The base result is returned so the focus-out event still gets its normal handling.
bool TFormConnectAccess::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edDB && event->type() == QEvent::FocusOut)
        edDBExit();
    return QDialog::eventFilter(watched, event);
}

// A cancelled choice, or one that is not an existing file, leaves the typed path as it was but
// disables the change-password button.
void TFormConnectAccess::edDBEditButtons0Click() {
    const QString fileName = AskOpenFileName();
    const bool chosen = !fileName.isEmpty() && QFileInfo(fileName).isFile();
    if (chosen)
        edDB->setText(fileName);
    btnChangePassword->setEnabled(chosen);
}

void TFormConnectAccess::edDBExit() {
    btnChangePassword->setEnabled(QFileInfo(edDB->text()).isFile());
}

// A cancelled name does nothing. A name without a suffix gets .mdb, so "base" becomes "base.mdb"
// while "base.accdb" is kept. If CreateDatabase raises, its message is shown and the form is left
// unchanged.
void TFormConnectAccess::btnCreateClick() {
    QString fileName = AskNewFileName();
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".mdb");
    try {
        connector_->CreateDatabase(fileName);
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return;
    }
    edDB->setText(fileName);
    edPassword->clear();
    btnChangePassword->setEnabled(true);
}

// Nothing changes unless the password window closed with OK, which already required matching
// confirmation.
void TFormConnectAccess::btnChangePasswordClick() {
    QString oldPassword;
    QString newPassword;
    if (AskPasswords(oldPassword, newPassword))
        ChangePassword(oldPassword, newPassword);
}

// The passwords go into the statement as bracketed texts, never as typed,
// so a blank, a bracket or the word null stays part of the password.
void TFormConnectAccess::ChangePassword(const QString& oldPassword, const QString& newPassword) {
    // These properties stay on the connector; OK later resets Mode to shared access and rewrites
    // the path and password.
    try {
        connector_->SetProperty(QStringLiteral("Data Source"), ConnectionStringText(edDB->text()));
        connector_->SetProperty(QStringLiteral("User ID"), QStringLiteral("admin"));
        connector_->SetProperty(QStringLiteral("Jet OLEDB:Database Password"),
                                ConnectionStringText(oldPassword));
        connector_->SetProperty(QStringLiteral("Mode"),
                                QStringLiteral("Share Deny Read|Share Deny Write"));
        connector_->SetProperty(QStringLiteral("Jet OLEDB:Encrypt Database"),
                                QStringLiteral("False"));
        connector_->SetProperty(QStringLiteral("Password"), QString());
        connector_->SetProperty(QStringLiteral("Jet OLEDB:Create System Database"),
                                QStringLiteral("false"));
        connector_->SetProperty(QStringLiteral("Jet OLEDB:System database"), QString());
        // A connection of its own, with the login prompt off, is used here rather than the
        // connector's Connection.
        TADOConnection connection;
        connection.SetLoginPrompt(false);
        connection.SetConnectionString(connector_->BuildConnectionString());
        connection.Open();
        // The new password comes first: old empty and new pw give ALTER DATABASE PASSWORD 'pw'
        // null.
        connection.Execute(QStringLiteral("ALTER DATABASE PASSWORD ") +
                           PasswordLiteral(newPassword) + u' ' + PasswordLiteral(oldPassword));
    } catch (const std::exception&) {
        // Any failure, from opening or from the statement, gives this one warning without details.
        ShowWarning(QStringLiteral("Пароль не изменен"));
        return;
    }
    ShowInfo(QStringLiteral("Пароль был успешно изменен"));
}

// Unlike the SQL Server window, the password is not trimmed, so leading and trailing blanks stay
// part of it. Share Deny None opens the file without locking others out.
void TFormConnectAccess::btnOkClick() {
    connector_->SetProperty(QStringLiteral("Data Source"), ConnectionStringText(edDB->text()));
    connector_->SetProperty(QStringLiteral("User ID"), QStringLiteral("admin"));
    connector_->SetProperty(QStringLiteral("Jet OLEDB:Database Password"),
                            ConnectionStringText(edPassword->text()));
    connector_->SetProperty(QStringLiteral("Mode"), QStringLiteral("Share Deny None"));
    accept();
}

// The open dialog starts in the folder of the path already typed.
QString TFormConnectAccess::DefaultOpenFileName() {
    return QFileDialog::getOpenFileName(this, QString(), QFileInfo(edDB->text()).path(),
                                        kDatabaseFilter);
}

// The dialog adds mdb when no suffix is typed; value(0) gives an empty text when nothing was
// selected, which callers treat as cancel.
QString TFormConnectAccess::DefaultNewFileName() {
    QFileDialog dialog(this, QStringLiteral("Новая база данных"), QString(), kDatabaseFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Only the old and the new password are returned; the confirmation was already checked by the
// window's own close check.
bool TFormConnectAccess::DefaultAskPasswords(QString& oldPassword, QString& newPassword) {
    TFormChangePassword form(this);
    if (form.exec() != QDialog::Accepted)
        return false;
    oldPassword = form.edOldPassword->text();
    newPassword = form.edNewPassword->text();
    return true;
}
