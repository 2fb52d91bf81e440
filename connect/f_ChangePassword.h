// The database password change window: old password, new password and its
// confirmation. Closing with OK is refused while the two new ones differ.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangePassword(QWidget* parent = nullptr);

    QLineEdit* edOldPassword;
    QLineEdit* edNewPassword;
    QLineEdit* edConfNewPassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void done(int result) override;

private:
    bool FormCloseQuery(int result);
};
