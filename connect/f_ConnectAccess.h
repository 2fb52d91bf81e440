// The login window of the Access connector: the database file, its password,
// the password change and the creation of a new, empty database file.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TConnectToDB_Access;

class TFormConnectAccess : public QDialog {
    Q_OBJECT
public:
    TFormConnectAccess(TConnectToDB_Access* connector, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edDB;
    QToolButton* btnBrowseDB;
    QPushButton* btnCreate;
    QLabel* Label2;
    QLineEdit* edLogin;
    QLabel* Label3;
    QLineEdit* edPassword;
    QPushButton* btnChangePassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // The file dialogs, replaceable in tests; they return empty on cancel.
    std::function<QString()> AskOpenFileName;
    std::function<QString()> AskNewFileName;
    // The password-change window; false on cancel.
    std::function<bool(QString& oldPassword, QString& newPassword)> AskPasswords;

    void edDBEditButtons0Click();
    void edDBExit();
    void btnCreateClick();
    void btnChangePasswordClick();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString DefaultOpenFileName();
    QString DefaultNewFileName();
    bool DefaultAskPasswords(QString& oldPassword, QString& newPassword);
    void ChangePassword(const QString& oldPassword, const QString& newPassword);

    TConnectToDB_Access* connector_;
};

// A password as ALTER DATABASE PASSWORD takes it: null when empty, otherwise
// a quoted text (quotes doubled), so that blanks, brackets or the word null
// stay part of the password.
QString PasswordLiteral(const QString& password);
