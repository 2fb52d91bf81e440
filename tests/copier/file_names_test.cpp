#include "copier/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FileNamesTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }
    void Touch(const QString& name, const QByteArray& content = "x") {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray ContentOf(const QString& name) const {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(FileNamesTest, BackupIsNamedByTheTimeOfDayAndNeverReusesAName) {
    const QTime time(9, 5, 7);
    const QString source = PathOf(QStringLiteral("Old.mdb"));
    EXPECT_EQ(BackupFileName(source, time), PathOf(QStringLiteral("Old090507.mdb")));
    Touch(QStringLiteral("Old090507.mdb"));
    EXPECT_EQ(BackupFileName(source, time), PathOf(QStringLiteral("Old090507_1.mdb")));
    Touch(QStringLiteral("Old090507_1.mdb"));
    EXPECT_EQ(BackupFileName(source, time), PathOf(QStringLiteral("Old090507_2.mdb")));
    EXPECT_EQ(BackupFileName(PathOf(QStringLiteral("Old.MDB")), QTime(23, 59, 0)),
              PathOf(QStringLiteral("Old235900.mdb")));
    EXPECT_EQ(BackupFileName(PathOf(QStringLiteral("budget.db")), time),
              PathOf(QStringLiteral("budget.db090507.mdb")));
}

TEST_F(FileNamesTest, OldDataTakesTheSmallestFreeNumber) {
    EXPECT_EQ(OldDataFileName(dir.path()), PathOf(QStringLiteral("DataOld0.mdb")));
    Touch(QStringLiteral("DataOld0.mdb"));
    Touch(QStringLiteral("DataOld2.mdb"));
    EXPECT_EQ(OldDataFileName(dir.path()), PathOf(QStringLiteral("DataOld1.mdb")));
}

TEST_F(FileNamesTest, SwapKeepsTheOldFileAndPutsTheNewOneInItsPlace) {
    Touch(QStringLiteral("Data.mdb"), "old");
    Touch(QStringLiteral("DataNew.mdb"), "new");
    Touch(QStringLiteral("DataOld0.mdb"), "older");
    SwapDatabaseFiles(PathOf(QStringLiteral("Data.mdb")), PathOf(QStringLiteral("DataNew.mdb")));
    EXPECT_EQ(ContentOf(QStringLiteral("Data.mdb")), "new");
    EXPECT_EQ(ContentOf(QStringLiteral("DataOld0.mdb")), "older");
    EXPECT_EQ(ContentOf(QStringLiteral("DataOld1.mdb")), "old");
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("DataNew.mdb"))));
}

TEST_F(FileNamesTest, SwapMovesNothingWhenAFileIsMissing) {
    Touch(QStringLiteral("DataNew.mdb"), "new");
    SwapDatabaseFiles(PathOf(QStringLiteral("Data.mdb")), PathOf(QStringLiteral("DataNew.mdb")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"DataNew.mdb"});
}

} // namespace
