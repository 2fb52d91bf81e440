/*
 * Checks, inside a temporary folder tree, where the program looks for its data and how its icon is
 * built. FindDataFolder takes the bin folder and a program name. It prefers share/<name> under the
 * bin folder's parent, accepts a trailing slash, and falls back to the bin folder itself when that
 * folder is missing, even if share holds other programs. LoadProgramIcon collects the files named
 * <name>-<size>.png and gives a null icon for a missing folder.
 */
#include "platform/desktop/data_folder.h"
#include "platform/desktop/program_icon.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString MakeFolder(const QString& path) {
        EXPECT_TRUE(QDir(root.path()).mkpath(path));
        return root.filePath(path);
    }

    // Draws a square image whose pixel size matches the size written in the file name.
    void MakeIcon(const QString& folder, const QString& file, int size) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(folder + u'/' + file));
    }

    QTemporaryDir root;
};

TEST_F(DesktopTest, AnInstalledProgramFindsItsDataInTheShareFolderOfItsPrefix) {
    const QString bin = MakeFolder(QStringLiteral("usr/bin"));
    const QString data = MakeFolder(QStringLiteral("usr/share/kavrel"));
    EXPECT_EQ(FindDataFolder(bin, QStringLiteral("kavrel")), data);
    EXPECT_EQ(FindDataFolder(bin + u'/', QStringLiteral("kavrel")), data);
}

TEST_F(DesktopTest, AProgramWithoutAShareFolderFindsItsDataBesideItself) {
    const QString bin = MakeFolder(QStringLiteral("build/bin"));
    MakeFolder(QStringLiteral("build/share/other"));
    EXPECT_EQ(FindDataFolder(bin, QStringLiteral("kavrel")), bin);
}

// migrato-32.png belongs to another name, so only 16 and 48 are expected.
TEST_F(DesktopTest, TheIconHoldsEverySizeDrawnForItsName) {
    const QString icons = MakeFolder(QStringLiteral("icons"));
    MakeIcon(icons, QStringLiteral("kavrel-16.png"), 16);
    MakeIcon(icons, QStringLiteral("kavrel-48.png"), 48);
    MakeIcon(icons, QStringLiteral("migrato-32.png"), 32);
    EXPECT_EQ(LoadProgramIcon(icons, QStringLiteral("kavrel")).availableSizes(),
              QList<QSize>({QSize(16, 16), QSize(48, 48)}));
    EXPECT_TRUE(
        LoadProgramIcon(root.filePath(QStringLiteral("none")), QStringLiteral("kavrel")).isNull());
}

} // namespace
