/*
 * Checks the database file naming and swap helpers against real files in a temporary folder. The
 * fixture creates and reads files by name. Each test lays out files, calls BackupFileName,
 * OldDataFileName or SwapDatabaseFiles, then checks which names and contents are left. Swap
 * failures arrive as jet::Error, and SwapError turns them into their message so a test can compare
 * it with the expected text.
 */
#include "copier/file_names.h"

#include "platform/files/complete_file.h"
#include "platform/jet/database.h"
#include "platform/jet/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

class FileNamesTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }
    // The ASSERT only leaves this helper on failure and the calling test carries on, so a failed
    // write shows up later as a wrong name or content.
    void Touch(const QString& name, const QByteArray& content = "x") {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray ContentOf(const QString& name) const {
        QFile file(PathOf(name));
        // A file that cannot be opened reads as "<missing>", so an absent file fails a content
        // check with a visible value rather than an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Each test gets its own fresh folder, removed along with the fixture.
    QTemporaryDir dir;
};

TEST_F(FileNamesTest, BackupIsNamedByTheTimeOfDayAndNeverReusesAName) {
    const QTime time(9, 5, 7);
    const QString source = PathOf(QStringLiteral("Old.mdb"));
    // 9:05:07 gives the digits 090507, which are appended to the base name before ".mdb".
    EXPECT_EQ(BackupFileName(source, time), PathOf(QStringLiteral("Old090507.mdb")));
    Touch(QStringLiteral("Old090507.mdb"));
    // Once that name exists a suffix _1 is added, then _2, so an existing backup is never
    // overwritten.
    EXPECT_EQ(BackupFileName(source, time), PathOf(QStringLiteral("Old090507_1.mdb")));
    Touch(QStringLiteral("Old090507_1.mdb"));
    EXPECT_EQ(BackupFileName(source, time), PathOf(QStringLiteral("Old090507_2.mdb")));
    // An upper-case ".MDB" is dropped and the result ends in lower-case ".mdb".
    EXPECT_EQ(BackupFileName(PathOf(QStringLiteral("Old.MDB")), QTime(23, 59, 0)),
              PathOf(QStringLiteral("Old235900.mdb")));
    // Any other extension, such as ".db", stays part of the base name.
    EXPECT_EQ(BackupFileName(PathOf(QStringLiteral("budget.db")), time),
              PathOf(QStringLiteral("budget.db090507.mdb")));
}

TEST_F(FileNamesTest, OldDataTakesTheSmallestFreeNumber) {
    EXPECT_EQ(OldDataFileName(dir.path()), PathOf(QStringLiteral("DataOld0.mdb")));
    Touch(QStringLiteral("DataOld0.mdb"));
    Touch(QStringLiteral("DataOld2.mdb"));
    // Numbers are tried from 0 upward, so the gap at 1 is taken before anything past 2.
    EXPECT_EQ(OldDataFileName(dir.path()), PathOf(QStringLiteral("DataOld1.mdb")));
}

TEST_F(FileNamesTest, SwapKeepsTheOldFileAndPutsTheNewOneInItsPlace) {
    Touch(QStringLiteral("Data.mdb"), "old");
    Touch(QStringLiteral("DataNew.mdb"), "new");
    Touch(QStringLiteral("DataOld0.mdb"), "older");
    // The old Data.mdb goes to the first free DataOld name, DataOld1 here since DataOld0 is taken,
    // and DataNew.mdb takes its place, while the earlier DataOld0 is left untouched.
    SwapDatabaseFiles(PathOf(QStringLiteral("Data.mdb")), PathOf(QStringLiteral("DataNew.mdb")));
    EXPECT_EQ(ContentOf(QStringLiteral("Data.mdb")), "new");
    EXPECT_EQ(ContentOf(QStringLiteral("DataOld0.mdb")), "older");
    EXPECT_EQ(ContentOf(QStringLiteral("DataOld1.mdb")), "old");
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("DataNew.mdb"))));
}

TEST_F(FileNamesTest, SwapMovesNothingWhenAFileIsMissing) {
    Touch(QStringLiteral("DataNew.mdb"), "new");
    // Data.mdb does not exist, and the call returns without throwing and leaves DataNew.mdb where
    // it was.
    SwapDatabaseFiles(PathOf(QStringLiteral("Data.mdb")), PathOf(QStringLiteral("DataNew.mdb")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"DataNew.mdb"});
}

// Returns the message of the jet::Error thrown by the swap, or an empty string when none is
// thrown, so a test can compare the outcome with one expected text.
QString SwapError(const QString& source, const QString& target, const TRenameFile& rename = {}) {
    try {
        SwapDatabaseFiles(source, target, rename);
    } catch (const jet::Error& error) {
        return error.message();
    }
    return QString();
}

// A file still open elsewhere, or one whose journal is still beside it, is
// not moved: the journal would stay under the old name.
TEST_F(FileNamesTest, SwapRefusesAFileInUseAndMovesNothing) {
    Touch(QStringLiteral("Data.mdb"), "old");
    Touch(QStringLiteral("DataNew.mdb"), "new");
    const QString source = PathOf(QStringLiteral("Data.mdb"));
    const QString target = PathOf(QStringLiteral("DataNew.mdb"));
    // The lock lives for one loop pass, so each file is checked alone: first with only the source
    // held, then with only the target held.
    for (const QString& busy : {source, target}) {
        jet::FileLock reader;
        ASSERT_TRUE(reader.acquire(busy, false));
        EXPECT_EQ(SwapError(source, target), FileInUseMessage(busy));
    }
    Touch(QStringLiteral("Data.mdb-wal"), "rows");
    // No lock is held now, and the journal file beside Data.mdb is enough to refuse the swap.
    EXPECT_EQ(SwapError(source, target), FileInUseMessage(source));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"Data.mdb", "Data.mdb-wal", "DataNew.mdb"}));
    EXPECT_EQ(ContentOf(QStringLiteral("Data.mdb")), "old");
}

TEST_F(FileNamesTest, AFailedRenameIsUndone) {
    Touch(QStringLiteral("Data.mdb"), "old");
    Touch(QStringLiteral("DataNew.mdb"), "new");
    const QString source = PathOf(QStringLiteral("Data.mdb"));
    const QString target = PathOf(QStringLiteral("DataNew.mdb"));
    // Renames fail on the given calls.
    const auto failingOn = [](std::set<int> failing) {
        return
            [failing, calls = 0](const QString& from, const QString& to, QString* reason) mutable {
                // calls counts every rename, starting at 1: call 1 moves the source to DataOld0,
                // call 2 moves the target to the source name, and call 3 is the undo that moves
                // DataOld0 back. Each failingOn result has its own counter, and calls that are not
                // listed go to the real RenameWithoutReplacing.
                if (failing.count(++calls)) {
                    *reason = QStringLiteral("нет прав на запись в папку");
                    return false;
                }
                return RenameWithoutReplacing(from, to, reason);
            };
    };
    // Every run before the last is fully undone, so DataOld0 is still free and each run picks it.
    const QString oldFile = PathOf(QStringLiteral("DataOld0.mdb"));

    EXPECT_EQ(SwapError(source, target, failingOn({1})),
              QStringLiteral("Не удалось переименовать базу данных «%1» в «%2»: нет прав на "
                             "запись в папку. Файлы остались на своих местах.")
                  .arg(source, oldFile));
    // Here the second rename fails after the first succeeded, and the undo on call 3 puts Data.mdb
    // back, so the message still says the files stayed in place.
    EXPECT_EQ(SwapError(source, target, failingOn({2})),
              QStringLiteral("Не удалось переименовать базу данных «%1» в «%2»: нет прав на "
                             "запись в папку. Файлы остались на своих местах.")
                  .arg(target, source));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Data.mdb", "DataNew.mdb"}));
    EXPECT_EQ(ContentOf(QStringLiteral("Data.mdb")), "old");
    EXPECT_EQ(ContentOf(QStringLiteral("DataNew.mdb")), "new");

    // When the undo fails too, the old data keeps the name it was given.
    EXPECT_EQ(SwapError(source, target, failingOn({2, 3})),
              QStringLiteral("Не удалось переименовать базу данных «%1» в «%2»: нет прав на "
                             "запись в папку. Старая база данных сохранена под именем «%3».")
                  .arg(target, source, oldFile));
    EXPECT_EQ(ContentOf(QStringLiteral("DataOld0.mdb")), "old");
    EXPECT_EQ(ContentOf(QStringLiteral("DataNew.mdb")), "new");
}

} // namespace
