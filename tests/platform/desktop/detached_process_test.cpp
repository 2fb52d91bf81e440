#include "platform/desktop/detached_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray WaitForContent(const QString& path, const QByteArray& expected) {
    QElapsedTimer timer;
    timer.start();
    QByteArray content;
    while (timer.elapsed() < 10000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
        if (content == expected)
            break;
        QThread::msleep(10);
    }
    return content;
}

// tee copies its input into the file named by its argument: the name with a
// blank arrives as one argument, relative to the folder it runs in, and the
// input arrives whole and ends, or tee would never finish writing it.
TEST(DetachedProcessTest, TheProgramGetsItsArgumentsFolderAndInput) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray input = "мой пароль\nвторой\n";
    qint64 pid = 0;
    ASSERT_TRUE(StartDetachedWithInput(QStringLiteral("/usr/bin/tee"),
                                       {QStringLiteral("вход и выход.txt")}, folder.path(), input,
                                       &pid));
    EXPECT_GT(pid, 0);
    EXPECT_EQ(WaitForContent(folder.filePath(QStringLiteral("вход и выход.txt")), input), input);

    EXPECT_FALSE(StartDetachedWithInput(folder.filePath(QStringLiteral("нет такой программы")), {},
                                        folder.path(), input));
    EXPECT_FALSE(StartDetachedWithInput(QStringLiteral("/usr/bin/tee"), {}, folder.path(),
                                        QByteArray(1 << 20, 'x')))
        << "input beyond the pipe's buffer is refused, not waited on";
}

} // namespace
