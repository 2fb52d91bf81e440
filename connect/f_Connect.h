// The SQL Server login window: the full layout with server, database and the
// kind of authentication, or the short one with login and password only.
// Servers are not announced on the network here, so the server list stays
// empty; the database list is read from the server when one answers.
#pragma once

#include <QComboBox>
#include <QDialog>

#include <functional>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TConnectToDB;

// A combo box that tells before its list drops down.
class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override;
};

class TFormConnect : public QDialog {
    Q_OBJECT
public:
    enum TMode { fmFull = 1, fmShort = 2 };

    TFormConnect(TConnectToDB* connector, QWidget* parent = nullptr);

    // Chooses the layout, fills the controls, shows the window and remembers
    // "IsUser"; returns the modal result (1 OK, 2 cancel).
    int Execute();
    TMode Mode() const { return mode_; }
    void SetMode(TMode mode);

    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    TDropDownComboBox* cbServerName;
    TDropDownComboBox* cbBases;
    QRadioButton* rbWindows;
    QRadioButton* rbSQLServer;
    QLineEdit* edLogin;
    QLineEdit* edSQLPassword;
    QCheckBox* cbIsUser;
    QLineEdit* edLogin1;
    QLineEdit* edSQLPassword1;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void rbWindowsClick();
    void btnOKClick();
    void cbBasesDropDown();
    void cbServerNameDropDown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildFullPanel();
    void BuildShortPanel();
    void FillControls();
    void SetAuthenticationProperties();

    TConnectToDB* connector_;
    TMode mode_ = fmFull;
};
