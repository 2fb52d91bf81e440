// Qt's own dialogs inside the Russian program speak Russian: the file
// dialogs the login window opens from "..." and "Создать...".
#include "connect/Connectors.h"
#include "connect/f_ConnectAccess.h"

#include "platform/db/ado_connection.h"
#include "platform/desktop/window_application.h"
#include "platform/jet/database.h"
#include "tests/support/modal_answers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The captions of the dialog's labels and buttons.
QStringList TextsOf(const QWidget* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        texts << button->text();
    return texts;
}

TEST(QtTranslations, TheLoginWindowsFileDialogsSpeakRussian) {
    // Qt's own dialog, as the desktop shows it where there is no native one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ASSERT_TRUE(InstallQtTranslations()) << "qtbase_ru.qm is not installed";
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("budget.mdb"));
    jet::Database::create(database);
    TADOConnection connection;
    auto connector = MakeConnector<TConnectToDB_Access>(&connection);
    connector->SetProperty(QStringLiteral("Data Source"), database);
    connector->CreateDatabase = [](const QString& path) { jet::Database::create(path); };
    TFormConnectAccess form(connector.get());

    for (QAbstractButton* button : {static_cast<QAbstractButton*>(form.btnBrowseDB),
                                    static_cast<QAbstractButton*>(form.btnCreate)}) {
        QStringList texts;
        TModalAnswers answers;
        answers.OnDialog = [&texts](QDialog* dialog) {
            texts = TextsOf(dialog);
            dialog->reject();
        };
        answers.Run([button] { button->click(); });
        for (const char* text : {"Перейти к:", "&Имя файла:", "Типы файлов:", "Отмена"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
                << text << " not in " << texts.join(u'|').toStdString();
    }
}

} // namespace
