/*
 * Tests the helpers for writing a file under a temporary name and then moving it into place.
 * TemporarySiblingPath gives a hidden name in the same folder, starting with a dot and the final
 * name and ending in .part. That name does not exist yet and changes between calls.
 * RenameWithoutReplacing moves a file only when the target is absent. Otherwise it fails, leaves
 * both files as they were and reports a reason.
 */
#include "platform/files/complete_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CompleteFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }
    void Write(const QString& name, const QByteArray& content) {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A missing file reads as "<missing>", which no written content equals, so absence shows up as
    // a failed comparison.
    QByteArray ContentOf(const QString& name) const {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(CompleteFileTest, TemporaryNameIsAFreeHiddenNameInTheSameFolder) {
    const QString finalPath = PathOf(QStringLiteral("Data.mdb"));
    const QString first = TemporarySiblingPath(finalPath);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(finalPath).absolutePath());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral(".Data.mdb.")));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".part")));
    EXPECT_FALSE(QFileInfo::exists(first));
    // The first name was never created, yet a second call still gives a different one, so
    // uniqueness does not depend on the file existing.
    EXPECT_NE(TemporarySiblingPath(finalPath), first);
}

TEST_F(CompleteFileTest, RenameMovesTheFileButNeverReplacesOne) {
    Write(QStringLiteral("new.part"), "new");
    ASSERT_TRUE(RenameWithoutReplacing(PathOf("new.part"), PathOf("Data.mdb")));
    EXPECT_EQ(ContentOf(QStringLiteral("Data.mdb")), "new");
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("new.part"))));

    Write(QStringLiteral("other.part"), "other");
    QString reason;
    EXPECT_FALSE(RenameWithoutReplacing(PathOf("other.part"), PathOf("Data.mdb"), &reason));
    EXPECT_EQ(reason, QStringLiteral("файл с таким именем уже существует"));
    EXPECT_EQ(ContentOf(QStringLiteral("Data.mdb")), "new");
    EXPECT_EQ(ContentOf(QStringLiteral("other.part")), "other");

    // A missing source gives its own reason, distinct from the existing-target case.
    EXPECT_FALSE(RenameWithoutReplacing(PathOf("gone.part"), PathOf("x.mdb"), &reason));
    EXPECT_EQ(reason, QStringLiteral("файл не найден"));
}

} // namespace
