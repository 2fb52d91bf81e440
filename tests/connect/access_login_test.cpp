/*
 * Tests the Access connection window against a freshly created Jet file in a temporary folder.
 * SetUp creates an empty budget.mdb, points a connector at it with a CreateDatabase callback and
 * builds the window on that connector. File dialogs and the password prompt are replaced through
 * the window's Ask hooks. TModalAnswers runs a click and collects the message boxes it raises as
 * kind-and-text strings, which the tests compare with the expected messages. Whether a password
 * took effect is checked by opening the file directly with jet::Database, not through the
 * connector.
 */
#include "connect/Connectors.h"
#include "connect/f_ChangePassword.h"
#include "connect/f_ConnectAccess.h"

#include "platform/db/ado_connection.h"
#include "platform/jet/database.h"
#include "tests/support/modal_answers.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Open options carrying only a password; an empty QString opens a file that has none.
jet::OpenOptions WithPassword(const QString& password) {
    jet::OpenOptions options;
    options.password = password;
    return options;
}

class AccessLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        database_ = folder_.filePath(QStringLiteral("budget.mdb"));
        jet::Database::create(database_);
        connector_ = MakeConnector<TConnectToDB_Access>(&connection_);
        connector_->SetProperty(QStringLiteral("Data Source"), database_);
        connector_->CreateDatabase = [](const QString& path) { jet::Database::create(path); };
        form_ = std::make_unique<TFormConnectAccess>(connector_.get());
    }

    // Whether the file opens with the password (and so refuses others).
    bool OpensWith(const QString& password) {
        // Opening with a wrong password raises jet::Error, which is reported as false.
        try {
            jet::Database database;
            database.open(database_, WithPassword(password));
            return true;
        } catch (const jet::Error&) {
            return false;
        }
    }

    // Answers the password prompt with the given old and new texts, clicks the change button and
    // returns the message boxes shown, such as a single kChanged on success.
    QStringList ChangePassword(const QString& oldPassword, const QString& newPassword) {
        form_->AskPasswords = [=](QString& oldText, QString& newText) {
            oldText = oldPassword;
            newText = newPassword;
            return true;
        };
        TModalAnswers answers;
        answers.Run([this] { form_->btnChangePasswordClick(); });
        return answers.Messages;
    }

    // Declared first, so it is destroyed last, after the members that use the file.
    QTemporaryDir folder_;
    QString database_;
    TADOConnection connection_;
    // The window keeps the raw pointer from connector_.get(), so form_ is declared after
    // connector_ and destroyed before it. The connector in turn points to connection_, declared
    // earlier.
    std::unique_ptr<TConnectToDB_Access> connector_;
    std::unique_ptr<TFormConnectAccess> form_;
};

const QString kChanged = QStringLiteral("InfoBox: Пароль был успешно изменен");
const QString kNotChanged = QStringLiteral("WarningBox: Пароль не изменен");

TEST_F(AccessLoginTest, OkWritesTheLoginPropertiesFromTheWindow) {
    form_->show();
    EXPECT_EQ(form_->edDB->text(), database_) << "the window starts from the profile";
    EXPECT_FALSE(form_->edLogin->isVisible());
    // The password holds a semicolon, which must reach the property unchanged.
    form_->edPassword->setText(QStringLiteral("pa;ss"));
    form_->btnOkClick();
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_EQ(connector_->GetProperty(QStringLiteral("User ID")), QStringLiteral("admin"));
    EXPECT_EQ(connector_->GetProperty(QStringLiteral("Mode")), QStringLiteral("Share Deny None"));
    EXPECT_EQ(connector_->GetProperty(QStringLiteral("Jet OLEDB:Database Password")),
              QStringLiteral("pa;ss"));
    // The file has no password, yet connecting with these properties succeeds.
    EXPECT_TRUE(connector_->Connect());
}

TEST_F(AccessLoginTest, ChangeButtonFollowsWhetherTheFileExists) {
    // An empty name stands for a cancelled file dialog.
    form_->AskOpenFileName = [] { return QString(); };
    form_->edDBEditButtons0Click();
    EXPECT_FALSE(form_->btnChangePassword->isEnabled()) << "cancel disables it";
    form_->edDB->setText(database_);
    // Leaving the path field re-checks whether the file exists.
    form_->edDBExit();
    EXPECT_TRUE(form_->btnChangePassword->isEnabled());
    form_->edDB->setText(folder_.filePath(QStringLiteral("missing.mdb")));
    form_->edDBExit();
    EXPECT_FALSE(form_->btnChangePassword->isEnabled());
    form_->AskOpenFileName = [this] { return database_; };
    form_->edDBEditButtons0Click();
    EXPECT_EQ(form_->edDB->text(), database_);
    EXPECT_TRUE(form_->btnChangePassword->isEnabled());
}

TEST_F(AccessLoginTest, CreateMakesANewFileAndNeverOverwrites) {
    EXPECT_FALSE(form_->btnCreate->isHidden());
    const QString fresh = folder_.filePath(QStringLiteral("fresh"));
    // The name lacks an extension, and the window adds .mdb.
    form_->AskNewFileName = [&] { return fresh; };
    form_->btnCreateClick();
    EXPECT_EQ(form_->edDB->text(), fresh + QStringLiteral(".mdb"));
    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral(".mdb")));

    const QByteArray before = [&] {
        QFile file(database_);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // Choosing the existing file must raise one error box and leave both the file's bytes and the
    // path field unchanged.
    form_->AskNewFileName = [this] { return database_; };
    TModalAnswers answers;
    answers.Run([this] { form_->btnCreateClick(); });
    ASSERT_EQ(answers.Messages.size(), 1);
    EXPECT_TRUE(answers.Messages[0].startsWith(QStringLiteral("ErrorBox: ")));
    QFile after(database_);
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(form_->edDB->text(), fresh + QStringLiteral(".mdb"));

    // A connector without CreateDatabase gives a window whose create button is hidden.
    TConnectToDB_Access withoutCreator(&connection_);
    EXPECT_TRUE(TFormConnectAccess(&withoutCreator).btnCreate->isHidden());
}

TEST_F(AccessLoginTest, AnyPasswordCanBeSetChangedAndRemoved) {
    form_->edDB->setText(database_);
    // Passwords with spaces, the word null, quotes, semicolons and brackets must all round-trip.
    const QString passwords[] = {QStringLiteral("secret"), QStringLiteral(" two words "),
                                 QStringLiteral("null"), QStringLiteral("it's;[odd\""),
                                 QStringLiteral("a]b")};
    QString current;
    for (const QString& next : passwords) {
        EXPECT_EQ(ChangePassword(current, next), QStringList{kChanged}) << next.toStdString();
        EXPECT_TRUE(OpensWith(next));
        // The previous password, empty on the first pass, must no longer open the file.
        EXPECT_FALSE(OpensWith(current));
        current = next;
    }
    EXPECT_EQ(ChangePassword(current, QString()), QStringList{kChanged});
    EXPECT_TRUE(OpensWith(QString()));
    EXPECT_EQ(connector_->GetProperty(QStringLiteral("Mode")),
              QStringLiteral("Share Deny Read|Share Deny Write"))
        << "the change's properties stay until the next OK";
}

TEST_F(AccessLoginTest, WrongOldPasswordOrAnOpenFileLeavesThePasswordAlone) {
    form_->edDB->setText(database_);
    ASSERT_EQ(ChangePassword(QString(), QStringLiteral("secret")), QStringList{kChanged});
    // A wrong old password yields the warning, and the file keeps secret.
    EXPECT_EQ(ChangePassword(QStringLiteral("guess"), QStringLiteral("mine")),
              QStringList{kNotChanged});
    EXPECT_TRUE(OpensWith(QStringLiteral("secret")));

    // While another handle holds the file open, even the right old password fails.
    jet::Database holder;
    holder.open(database_, WithPassword(QStringLiteral("secret")));
    EXPECT_EQ(ChangePassword(QStringLiteral("secret"), QStringLiteral("mine")),
              QStringList{kNotChanged});
    holder.close();
    EXPECT_TRUE(OpensWith(QStringLiteral("secret")));
}

// A mismatched confirmation warns, keeps the window open and clears both fields; matching texts
// accept and close it.
TEST(ChangePasswordWindow, DifferentConfirmationKeepsTheWindowOpen) {
    TFormChangePassword form;
    form.show();
    form.edNewPassword->setText(QStringLiteral("one"));
    form.edConfNewPassword->setText(QStringLiteral("two"));
    TModalAnswers answers;
    answers.Run([&] { form.btnOk->click(); });
    EXPECT_EQ(answers.Messages,
              QStringList{QStringLiteral("WarningBox: Неправильно подтвержден пароль!!!")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.edNewPassword->text().isEmpty());
    EXPECT_TRUE(form.edConfNewPassword->text().isEmpty());

    form.edNewPassword->setText(QStringLiteral("same"));
    form.edConfNewPassword->setText(QStringLiteral("same"));
    form.btnOk->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

// An empty password becomes the bare null keyword, while the text null is quoted like any other. A
// single quote is doubled, and a bracket is left as is.
TEST(AccessPasswordLiteral, EmptyIsNullAndTextIsQuoted) {
    EXPECT_EQ(PasswordLiteral(QString()), QStringLiteral("null"));
    EXPECT_EQ(PasswordLiteral(QStringLiteral("null")), QStringLiteral("'null'"));
    EXPECT_EQ(PasswordLiteral(QStringLiteral("a b")), QStringLiteral("'a b'"));
    EXPECT_EQ(PasswordLiteral(QStringLiteral("it's]")), QStringLiteral("'it''s]'"));
}

} // namespace
