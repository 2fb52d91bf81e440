/*
 * Tests for the message box helpers, which open a modal box and block until it is answered. Answer
 * drives each box with a timer that polls for the active modal widget. When it finds one, it
 * records the box's object name, caption, text, icon and button texts, then clicks the requested
 * button or closes the box. The table-driven cases compare that snapshot and the helper's return
 * value against the expected kind. The last test closes and deletes the window that was active
 * under the box, so that the box is answered only if it survives the close.
 */
#include "platform/widgets/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the box looked like at the moment it was answered; Buttons keeps the texts in the order
// box->buttons() returns them. If no box appears, it stays default-built: empty strings and
// NoIcon.
struct TSeenBox {
    QString ObjectName;
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
};

// Runs show() and answers the message box it opens by clicking the button
// with the given text (or closing the box when the text is empty), telling
// what the box looked like.
TSeenBox Answer(const std::function<void()>& show, const QString& button) {
    TSeenBox seen;
    QTimer poll;
    // The timer can fire only while show() runs an event loop, so the box is read and answered
    // from inside the helper's modal wait.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        // Stopping first makes each call read and answer exactly one box; a later tick would
        // otherwise act on whatever modal widget comes next.
        poll.stop();
        seen = {box->objectName(), box->windowTitle(), box->text(), box->icon(), {}};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* candidate : box->buttons()) {
            seen.Buttons.append(candidate->text());
            if (candidate->text() == button) {
                chosen = candidate;
            }
        }
        // When no button has the requested text (an empty text in the confirmation test), closing
        // the box stands for dismissing it without a choice.
        chosen ? chosen->click() : void(box->close());
    });
    poll.start(10);
    show();
    // The snapshot was filled inside the lambda before show() returned; if no box ever opened, it
    // is still empty.
    return seen;
}

// The three kinds differ only in object name, caption and icon; each must offer exactly one ОК
// button and show the caller's text unchanged.
TEST(MessageBoxes, CaptionIconAndOkButtonByKind) {
    struct TCase {
        void (*Show)(const QString&);
        QString ObjectName;
        QString Caption;
        QMessageBox::Icon Icon;
    };
    const TCase cases[] = {
        {ShowError, "ErrorBox", "Внимание", QMessageBox::Critical},
        {ShowWarning, "WarningBox", "Внимание", QMessageBox::Warning},
        {ShowInfo, "InfoBox", "Информация", QMessageBox::Information},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ObjectName.toStdString());
        const TSeenBox seen = Answer([&] { c.Show("Нет соединения с базой данных"); }, "ОК");
        EXPECT_EQ(seen.ObjectName, c.ObjectName);
        EXPECT_EQ(seen.Caption, c.Caption);
        EXPECT_EQ(seen.Text, QStringLiteral("Нет соединения с базой данных"));
        EXPECT_EQ(seen.Icon, c.Icon);
        EXPECT_EQ(seen.Buttons, QStringList{"ОК"});
    }
}

TEST(MessageBoxes, ConfirmationIsTrueOnlyForOk) {
    struct TCase {
        QString Button;
        bool Expected;
    };
    // The empty text closes the box rather than clicking, so dismissal must also count as not
    // confirmed.
    const TCase cases[] = {{"ОК", true}, {"Отмена", false}, {"", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Button.toStdString());
        // Starting from the opposite of the expected value makes a call that never assigns
        // confirmed fail the check.
        bool confirmed = !c.Expected;
        const TSeenBox seen =
            Answer([&] { confirmed = ShowConfirmation("Вы хотите удалить запись?"); }, c.Button);
        EXPECT_EQ(confirmed, c.Expected);
        EXPECT_EQ(seen.ObjectName, QStringLiteral("ConfirmBox"));
        EXPECT_EQ(seen.Caption, QStringLiteral("Внимание"));
        EXPECT_EQ(seen.Icon, QMessageBox::Question);
        EXPECT_EQ(seen.Buttons, (QStringList{"ОК", "Отмена"}));
    }
}

// The optional icon argument replaces the Question icon, and ShowMessageBox shows the caption it
// is given.
TEST(MessageBoxes, ConfirmationAndPlainBoxTakeTheCallersIconAndCaption) {
    EXPECT_EQ(Answer([] { ShowConfirmation("Вы уверенны", QMessageBox::Warning); }, "ОК").Icon,
              QMessageBox::Warning);
    const TSeenBox seen = Answer(
        [] { ShowMessageBox("Внимание!", "Директория не существует.", QMessageBox::Critical); },
        "ОК");
    EXPECT_EQ(seen.Caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
}

// A window that closes and deletes itself (a splash on its timer) while a box
// stands over it: the program must not crash. A splash never owns the box, so
// the message stays on screen until it is answered; a plain window takes its
// box along.
TEST(MessageBoxes, SurviveTheActiveWindowClosingItselfUnderThem) {
    struct TCase {
        Qt::WindowType Type;
        // True when the box is still modal after the window is deleted, and therefore gets
        // answered.
        bool BoxOutlivesWindow;
    };
    const TCase cases[] = {{Qt::SplashScreen, true}, {Qt::Window, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        auto* window = new QWidget(nullptr, c.Type);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // WA_DeleteOnClose deletes the window on close, so this guard turns null once that
        // happens.
        const QPointer<QWidget> watched(window);

        bool answeredAfterClose = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The first tick that finds the box closes the window and returns. Only a later tick,
            // with the window gone and the box still modal, answers it.
            if (watched) {
                watched->close();
                return;
            }
            answeredAfterClose = true;
            // In the splash case confirmed is expected to be true, so the default button of the
            // confirmation box is the one that confirms.
            box->defaultButton()->click();
        });
        poll.start(10);
        const bool confirmed = ShowConfirmation("Нет соединения с базой данных");
        poll.stop();
        EXPECT_TRUE(watched.isNull());
        EXPECT_EQ(answeredAfterClose, c.BoxOutlivesWindow);
        // For a plain window the box goes with the window unanswered, so ShowConfirmation returns
        // false and answeredAfterClose stays false.
        EXPECT_EQ(confirmed, c.BoxOutlivesWindow);
    }
}

} // namespace
