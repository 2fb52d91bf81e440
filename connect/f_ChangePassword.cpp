/*
 * Builds the password change window and guards how it closes: every way of ending the dialog (OK,
 * Cancel, Escape or the close box) reaches done, which asks FormCloseQuery first. Only an accepted
 * close is checked, and while the new password and its confirmation differ the window stays open.
 */
#include "connect/f_ChangePassword.h"

#include "platform/widgets/message_boxes.h"
#include "platform/widgets/window_utils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each edit hides what is typed and gets an object name, so the field can be looked up by name.
QLineEdit* AddPasswordEdit(QFormLayout* form, const QString& name, const QString& caption) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    form->addRow(caption, edit);
    return edit;
}

} // namespace

TFormChangePassword::TFormChangePassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormChangePassword"));
    setWindowTitle(QStringLiteral("Смена пароля БД"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* form = new QFormLayout(this);
    edOldPassword =
        AddPasswordEdit(form, QStringLiteral("edOldPassword"), QStringLiteral("Старый пароль"));
    edNewPassword =
        AddPasswordEdit(form, QStringLiteral("edNewPassword"), QStringLiteral("Новый пароль"));
    edConfNewPassword =
        AddPasswordEdit(form, QStringLiteral("edConfNewPassword"), QStringLiteral("Подтверждение"));
    QHBoxLayout* buttons = AddOkCancelRow(btnOk, QStringLiteral("btnOk"), btnCancel);
    form->addRow(buttons);
    form->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// accept() and reject() both end here, so the check cannot be bypassed by any of the buttons.
void TFormChangePassword::done(int result) {
    if (FormCloseQuery(result))
        QDialog::done(result);
}

// Returns true to let the close go on. A cancel always passes; OK with "abc" and "abd" warns,
// clears both fields and returns false.
bool TFormChangePassword::FormCloseQuery(int result) {
    if (result != QDialog::Accepted || edNewPassword->text() == edConfNewPassword->text())
        return true;
    ShowWarning(QStringLiteral("Неправильно подтвержден пароль!!!"));
    edNewPassword->clear();
    edConfNewPassword->clear();
    edNewPassword->setFocus();
    return false;
}
