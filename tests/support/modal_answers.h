// Answers the modal windows a step opens, so that tests never wait for a
// person: every message box is recorded and closed with its default button,
// every other dialog is handed to OnDialog (rejected when none is set).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

class TModalAnswers {
public:
    // Each seen box as its objectName, ": " and its text.
    QStringList Messages;
    std::function<void(QDialog*)> OnDialog;

    void Run(const std::function<void()>& step) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { AnswerOpenWindow(); });
        poll.start(5);
        step();
    }

private:
    void AnswerOpenWindow() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == answered_)
            return;
        answered_ = dialog;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            Messages.append(box->objectName() + QStringLiteral(": ") + box->text());
            box->defaultButton() ? box->defaultButton()->click() : box->reject();
        } else if (OnDialog) {
            OnDialog(dialog);
        } else {
            dialog->reject();
        }
    }

    QPointer<QDialog> answered_;
};
