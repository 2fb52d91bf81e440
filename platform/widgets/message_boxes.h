#pragma once

#include <QMessageBox>
#include <QString>

// Modal message boxes over the active window, with Russian captions and
// buttons. Each box carries an objectName ("ErrorBox", "WarningBox",
// "InfoBox", "ConfirmBox", "MessageBox") by which tests find and answer it.

// Caption "Внимание", error icon.
void ShowError(const QString& text);
// Caption "Внимание", warning icon.
void ShowWarning(const QString& text);
// Caption "Информация", information icon.
void ShowInfo(const QString& text);
// Caption "Внимание" with "ОК" and "Отмена"; true when the user chose "ОК".
bool ShowConfirmation(const QString& text, QMessageBox::Icon icon = QMessageBox::Question);
// A box with the "ОК" button and a caption of the caller's choosing.
void ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon);
