/*
 * Collects the SQL Server login from the user into the connector's properties. Execute picks the
 * full or short layout from the IsUser value saved under the connector's profile key, FillControls
 * copies the current properties into the controls, and btnOKClick writes the entered values back
 * before accepting; the caller builds the connection string from the connector afterwards.
 * Dropping down the database list writes server, master and credentials into the connector and
 * opens its shared connection to read the names. Those properties stay on the connector, so OK
 * must rewrite them.
 */
#include "connect/f_Connect.h"

#include "connect/Connectors.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/cursor_guard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Registry value that remembers the "do not show SQL Server settings again" check box; true
// selects the short layout next time.
const QString kIsUserValue = QStringLiteral("IsUser");

// Sets the object name and returns the same widget, so creating and naming fit in one expression.
template <typename T> T* Named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QFrame* Panel(const QString& name) {
    return Named(new QFrame, name);
}

QLineEdit* PasswordEdit(const QString& name) {
    auto* edit = Named(new QLineEdit, name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// The handler runs before the popup opens, so items it adds are already in the list the user sees;
// without a handler this is a plain combo box.
void TDropDownComboBox::showPopup() {
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

TFormConnect::TFormConnect(TConnectToDB* connector, QWidget* parent)
    : QDialog(parent), connector_(connector) {
    setObjectName(QStringLiteral("FormConnect"));
    setWindowTitle(QStringLiteral("Идентификация"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // The panels are built before the signals are connected and before rbWindowsClick runs,
    // because both use the widgets they create.
    BuildFullPanel();
    BuildShortPanel();
    Panel1 = Panel(QStringLiteral("Panel1"));
    btnOK = Named(new QPushButton(QStringLiteral("ОК")), QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("Отмена")), QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel2);
    layout->addWidget(Panel3);
    layout->addWidget(Panel1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both radio buttons share one handler, which reads rbSQLServer's state rather than the
    // sender.
    connect(rbWindows, &QRadioButton::clicked, this, &TFormConnect::rbWindowsClick);
    connect(rbSQLServer, &QRadioButton::clicked, this, &TFormConnect::rbWindowsClick);
    connect(btnOK, &QPushButton::clicked, this, &TFormConnect::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    cbBases->OnDropDown = [this] { cbBasesDropDown(); };
    cbServerName->OnDropDown = [this] { cbServerNameDropDown(); };
    // Brings the login and password edits in line with the default Windows choice before anything
    // is shown.
    rbWindowsClick();
    cbServerName->setCurrentIndex(-1);
    cbBases->setCurrentIndex(-1);
    SetMode(fmFull);
}

void TFormConnect::BuildFullPanel() {
    Panel2 = Panel(QStringLiteral("Panel2"));
    cbServerName = Named(new TDropDownComboBox, QStringLiteral("cbServerName"));
    cbBases = Named(new TDropDownComboBox, QStringLiteral("cbBases"));
    cbServerName->setEditable(true);
    cbBases->setEditable(true);
    rbWindows = Named(new QRadioButton(QStringLiteral("Пользователь Windows NT")),
                      QStringLiteral("rbWindows"));
    rbWindows->setChecked(true);
    rbSQLServer = Named(new QRadioButton(QStringLiteral("Пользователь SQL Server")),
                        QStringLiteral("rbSQLServer"));
    edLogin = Named(new QLineEdit, QStringLiteral("edLogin"));
    edSQLPassword = PasswordEdit(QStringLiteral("edSQLPassword"));
    cbIsUser = Named(new QCheckBox(QStringLiteral("Не показывать больше настройки SQL сервера")),
                     QStringLiteral("cbIsUser"));
    auto* form = new QFormLayout(Panel2);
    form->addRow(QStringLiteral("SQL Сервер"), cbServerName);
    form->addRow(QStringLiteral("База данных"), cbBases);
    form->addRow(rbWindows);
    form->addRow(rbSQLServer);
    form->addRow(QStringLiteral("Пользователь"), edLogin);
    form->addRow(QStringLiteral("Пароль"), edSQLPassword);
    form->addRow(cbIsUser);
}

void TFormConnect::BuildShortPanel() {
    Panel3 = Panel(QStringLiteral("Panel3"));
    edLogin1 = Named(new QLineEdit, QStringLiteral("edLogin1"));
    edSQLPassword1 = PasswordEdit(QStringLiteral("edSQLPassword1"));
    auto* form = new QFormLayout(Panel3);
    form->addRow(QStringLiteral("Пользователь"), edLogin1);
    form->addRow(QStringLiteral("Пароль"), edSQLPassword1);
}

void TFormConnect::SetMode(TMode mode) {
    mode_ = mode;
    Panel2->setVisible(mode == fmFull);
    Panel3->setVisible(mode == fmShort);
    // The full layout frames the button panel and the settings panel; the short layout draws no
    // frame around them.
    const QFrame::Shape shape = mode == fmFull ? QFrame::Panel : QFrame::NoFrame;
    Panel1->setFrameStyle(shape | QFrame::Raised);
    Panel2->setFrameStyle(shape | QFrame::Sunken);
}

// The full layout is used unless IsUser exists as a boolean and is true; holding Ctrl while the
// window opens always gives the full layout, so the settings can be reached again.
int TFormConnect::Execute() {
    TMode mode = fmFull;
    TRegistry& registry = connector_->Registry;
    if (registry.OpenKey(connector_->ProfileKey, true) && registry.ValueExists(kIsUserValue) &&
        registry.GetDataType(kIsUserValue) == TRegDataType::rdBoolean)
        mode = registry.ReadBool(kIsUserValue) ? fmShort : fmFull;
    if (connector_->IsControlHeld())
        mode = fmFull;
    SetMode(mode);
    FillControls();
    // Accepted maps to mrOk; a reject, Escape or the close box maps to mrCancel.
    const int result = exec() == QDialog::Accepted ? mrOk : mrCancel;
    // The check box state is written on OK and on cancel alike; the key is reopened first since
    // the earlier open may not have succeeded.
    registry.OpenKey(connector_->ProfileKey, true);
    registry.WriteBool(kIsUserValue, cbIsUser->isChecked());
    return result;
}

// Windows authentication is recognised only when Integrated Security is exactly "SSPI". The short
// layout prefills only the login; no password is ever prefilled.
void TFormConnect::FillControls() {
    const bool windowsUser =
        connector_->GetProperty(QStringLiteral("Integrated Security")) == QStringLiteral("SSPI");
    const QString login = connector_->GetProperty(QStringLiteral("User ID"));
    if (mode_ == fmShort) {
        edLogin1->setText(login);
        return;
    }
    cbServerName->setEditText(connector_->GetProperty(QStringLiteral("Data Source")));
    cbBases->setEditText(connector_->GetProperty(QStringLiteral("Initial Catalog")));
    rbWindows->setChecked(windowsUser);
    rbSQLServer->setChecked(!windowsUser);
    edLogin->setText(windowsUser ? QString() : login);
    // Re-applies the enabled state now that the radio buttons reflect the profile.
    rbWindowsClick();
}

// Focus is set after the base show. The short layout focuses the login when it is empty, otherwise
// the password; the full layout focuses the password only for SQL Server authentication.
void TFormConnect::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (mode_ == fmShort)
        (edLogin1->text().isEmpty() ? edLogin1 : edSQLPassword1)->setFocus();
    else if (rbSQLServer->isChecked())
        edSQLPassword->setFocus();
}

// Login and password apply only to SQL Server authentication; disabled edits take the button
// background so they look inactive.
void TFormConnect::rbWindowsClick() {
    const bool serverUser = rbSQLServer->isChecked();
    for (QLineEdit* edit : {edLogin, edSQLPassword}) {
        edit->setEnabled(serverUser);
        edit->setBackgroundRole(serverUser ? QPalette::Base : QPalette::Button);
    }
}

// Each branch removes the other kind's properties, so the string never carries both a login and
// SSPI. Texts are trimmed and passed through ConnectionStringText, so a password such as a;b is
// written quoted and reads back whole.
void TFormConnect::SetAuthenticationProperties() {
    if (rbWindows->isChecked()) {
        connector_->SetProperty(QStringLiteral("Persist Security Info"), QStringLiteral("false"));
        connector_->SetProperty(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
        connector_->RemoveProperty(QStringLiteral("User ID"));
        connector_->RemoveProperty(QStringLiteral("Password"));
        return;
    }
    connector_->SetProperty(QStringLiteral("Persist Security Info"), QStringLiteral("true"));
    connector_->SetProperty(QStringLiteral("User ID"),
                            ConnectionStringText(edLogin->text().trimmed()));
    connector_->SetProperty(QStringLiteral("Password"),
                            ConnectionStringText(edSQLPassword->text().trimmed()));
    connector_->RemoveProperty(QStringLiteral("Integrated Security"));
}

// The full layout writes server, database and authentication; the short one writes only login and
// password and keeps the rest of the loaded profile.
void TFormConnect::btnOKClick() {
    if (mode_ == fmFull) {
        connector_->SetProperty(QStringLiteral("Initial Catalog"),
                                ConnectionStringText(cbBases->currentText().trimmed()));
        connector_->SetProperty(QStringLiteral("Data Source"),
                                ConnectionStringText(cbServerName->currentText().trimmed()));
        SetAuthenticationProperties();
    } else {
        connector_->SetProperty(QStringLiteral("User ID"),
                                ConnectionStringText(edLogin1->text().trimmed()));
        connector_->SetProperty(QStringLiteral("Password"),
                                ConnectionStringText(edSQLPassword1->text().trimmed()));
    }
    accept();
}

// Lists databases by connecting to master on the typed server. Initial Catalog is left as "master"
// on the connector until OK writes the chosen database.
void TFormConnect::cbBasesDropDown() {
    TCursorGuard cursor;
    cbBases->clear();
    connector_->SetProperty(QStringLiteral("Data Source"),
                            ConnectionStringText(cbServerName->currentText().trimmed()));
    connector_->SetProperty(QStringLiteral("Initial Catalog"), QStringLiteral("master"));
    SetAuthenticationProperties();
    TADOConnection* connection = connector_->Connection;
    try {
        connection->SetConnectionString(connector_->BuildConnectionString());
        connection->Open();
        TADOQuery query;
        query.SetConnection(connection);
        query.SQL().SetText(QStringLiteral("select * from sysdatabases\r\norder by name"));
        query.Open();
        // Each row adds its Name column; an error midway keeps the names already added.
        for (query.First(); !query.Eof(); query.Next())
            cbBases->addItem(query.FieldByName(QStringLiteral("Name"))->AsString());
    } catch (const std::exception&) {
        // A server that does not answer leaves the list as far as it was filled.
    }
    // Closed after success and after failure alike, so the connector's connection is not left open
    // for its later Connect.
    connection->Close();
}

// No server announces itself on this platform's network, so the list stays
// empty and a typed name that is not in it is cleared, as on a network that
// does not know that server.
void TFormConnect::cbServerNameDropDown() {
    // The typed text is kept first because clear() also empties the edit text.
    const QString typed = cbServerName->currentText();
    TCursorGuard cursor;
    cbServerName->clear();
    cbServerName->setCurrentIndex(cbServerName->findText(typed));
    if (cbServerName->currentIndex() < 0)
        cbServerName->setEditText(QString());
}
