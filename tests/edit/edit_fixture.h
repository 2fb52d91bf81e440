// The demo database made by the program's own builder in a temporary folder,
// registered as the current Access database with the administrator signed
// in, and the message boxes a step opens answered and recorded.
#pragma once

#include "budget/database_builder.h"
#include "connect/Connect.h"
#include "edit/f_EditTemplate.h"
#include "meta/MetaRegistrator.h"
#include "platform/db/ado_connection.h"
#include "platform/jet/database.h"
#include "sql/SQLGeneratorAccess.h"
#include "tests/support/modal_answers.h"
#include "tests/support/session_database.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

class TDemoDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        const QString path = Dir.filePath(QStringLiteral("demo.mdb"));
        CreateBudgetDatabase(path, TDatabaseContent::Demo);
        OpenSessionDatabase(Connection, Generator, MetaGenerator, path);
        DatabaseKind = dkAccess;
        ConnectInfo().Login = QStringLiteral("admin");
    }

    void TearDown() override {
        for (const char* name : {"Account", "Course", "Events"})
            MetaRegistrator().Remove(QString::fromLatin1(name), TMetaClass::Dictionary);
        CloseSessionDatabase();
    }

    // The first column of the first row as plain text; "<none>" without rows.
    QString Scalar(const QString& sql) {
        jet::Statement statement = Connection.Database().prepare(sql);
        return statement.next() ? statement.plainText(0) : QStringLiteral("<none>");
    }

    // Runs the step and returns the texts of the message boxes it showed.
    QStringList Answered(const std::function<void()>& step) {
        TModalAnswers answers;
        answers.Run(step);
        return answers.Messages;
    }

    // Runs the step on the record editor the command opens (any other dialog
    // is turned down); the messages shown. The step runs once the editor is
    // up, so the message boxes it opens are answered too.
    QStringList InEditor(const std::function<void()>& command,
                         const std::function<void(TFormEditTemplate&)>& step) {
        TModalAnswers answers;
        bool opened = false;
        answers.OnDialog = [&](QDialog* dialog) {
            auto* form = qobject_cast<TFormEditTemplate*>(dialog);
            if (!form) {
                dialog->reject();
                return;
            }
            opened = true;
            QTimer::singleShot(0, form, [form, &step] {
                step(*form);
                if (form->isVisible())
                    form->reject();
            });
        };
        answers.Run(command);
        EXPECT_TRUE(opened) << "no editor opened";
        return answers.Messages;
    }

    QTemporaryDir Dir;
    TADOConnection Connection;
    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
};
