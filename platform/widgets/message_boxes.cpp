#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kAttention = QStringLiteral("Внимание");

// The window a box stands over: the active one, unless that is a splash
// window, which closes itself on a timer and would take the box along.
QWidget* OwnerWindow() {
    QWidget* active = QApplication::activeWindow();
    if (active && active->windowType() == Qt::SplashScreen)
        return nullptr;
    return active;
}

// Button texts are set here: without a translation installed Qt would show
// its own English ones. The box lives on the heap and is watched: a window
// that closes and deletes itself while the box is open deletes the box with
// it, which a box on the stack would not survive.
bool RunBox(const QString& objectName, const QString& caption, const QString& text,
            QMessageBox::Icon icon, bool withCancel) {
    QPointer<QMessageBox> box =
        new QMessageBox(icon, caption, text, QMessageBox::NoButton, OwnerWindow());
    box->setObjectName(objectName);
    QPushButton* ok = box->addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    if (withCancel) {
        box->setEscapeButton(box->addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole));
    } else {
        box->setEscapeButton(ok);
    }
    box->exec();
    if (!box)
        return false;
    const bool confirmed = box->clickedButton() == ok;
    delete box;
    return confirmed;
}

} // namespace

void ShowError(const QString& text) {
    RunBox(QStringLiteral("ErrorBox"), kAttention, text, QMessageBox::Critical, false);
}

void ShowWarning(const QString& text) {
    RunBox(QStringLiteral("WarningBox"), kAttention, text, QMessageBox::Warning, false);
}

void ShowInfo(const QString& text) {
    RunBox(QStringLiteral("InfoBox"), QStringLiteral("Информация"), text, QMessageBox::Information,
           false);
}

bool ShowConfirmation(const QString& text, QMessageBox::Icon icon) {
    return RunBox(QStringLiteral("ConfirmBox"), kAttention, text, icon, true);
}

void ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon) {
    RunBox(QStringLiteral("MessageBox"), caption, text, icon, false);
}
