#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QPushButton>

namespace {

const QString kAttention = QStringLiteral("Внимание");

// Button texts are set here: without a translation installed Qt would show
// its own English ones.
bool RunBox(const QString& objectName, const QString& caption, const QString& text,
            QMessageBox::Icon icon, bool withCancel) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(objectName);
    QPushButton* ok = box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    if (withCancel) {
        box.setEscapeButton(box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole));
    } else {
        box.setEscapeButton(ok);
    }
    box.exec();
    return box.clickedButton() == ok;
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
