// The programs as a package puts them on a machine: installed with
// "cmake --install" into a temporary prefix and started from there, away
// from the build tree. The window probe plugin (window_probe/) reports the
// windows they show and the icons on them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window's title exactly as the probe records it; ShownWindow compares titles with ==, so
// a change to the program's window title must be made here too.
const QString kMainTitle = QStringLiteral("Kavrel : Семейный бюджет");
const QString kCopyTitle = QStringLiteral("Подождите идет копирование БД");
// The icon widths expected on a shown window, in the ascending, comma-joined form SizesText
// writes; an icon with fewer or other sizes fails the comparison.
const QString kIconSizes = QStringLiteral("16,22,24,32,48,64,128,256");

// One tab-split line of the probe's windows.txt; a value-initialised one, with an empty Name,
// stands for "no such window".
struct TShownWindow {
    QString Name;
    QString Title;
    QString IconSizes;
};

// Joins standard output and standard error, output first, so a failure message shows both; it
// reads only what is buffered, so it is called after the process has finished.
QString ProcessText(QProcess& process) {
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Pixels as a window system gets them: a pixmap keeps its colours
// premultiplied by alpha, so a read back file differs from its source on
// translucent edges unless both are compared in that form.
QImage ComparableImage(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class InstalledProgramTest : public ::testing::Test {
protected:
    // Installs once for the whole suite into <root>/usr. A failure is only recorded in installed
    // and installOutput, so each test then stops in SetUp with the install log instead of the
    // suite aborting here; root is a static pointer so the directory lives until
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        root = std::make_unique<QTemporaryDir>();
        prefix = root->filePath(QStringLiteral("usr"));
        QProcess install;
        install.start(QStringLiteral(CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                       QStringLiteral("--prefix"), prefix});
        // Two minutes for the install; a timeout, a crash or a nonzero exit code all leave
        // installed false.
        installed = install.waitForFinished(120000) &&
                    install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        installOutput = ProcessText(install);
    }

    static void TearDownTestSuite() { root.reset(); }

    // Each test gets its own work directory with config, runtime and probe folders, so windows.txt
    // never holds lines from an earlier test.
    void SetUp() override {
        ASSERT_TRUE(installed) << installOutput.toStdString();
        ASSERT_TRUE(work.isValid());
        for (const char* folder : {"config", "runtime", "probe"})
            ASSERT_TRUE(QDir(work.path()).mkpath(QString::fromLatin1(folder)));
        // Owner-only access, the mode the XDG base directory rules require of XDG_RUNTIME_DIR,
        // which Run points at this folder.
        QFile::setPermissions(work.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
    }

    // Joins by hand under the prefix: "bin/kavrel" becomes "<root>/usr/bin/kavrel".
    static QString Installed(const QString& path) { return prefix + u'/' + path; }

    // Runs an installed program to its end with the window probe loaded,
    // offscreen and with settings of its own; false when it fails or hangs.
    bool Run(const QString& program, const QStringList& arguments, const QString& quitOn = {}) {
        // Starts from the test's own environment and overrides only what isolates the run:
        // offscreen platform, private config and runtime folders, and the probe.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           work.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           work.filePath(QStringLiteral("runtime")));
        // QT_PLUGIN_PATH lets Qt find the probe's build folder and QT_QPA_GENERIC_PLUGINS names
        // it, so the probe is loaded without any switch in the program.
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PROBE_PLUGIN_DIR));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("windowprobe"));
        environment.insert(QStringLiteral("WINDOW_PROBE_FOLDER"),
                           work.filePath(QStringLiteral("probe")));
        // With quitOn empty the probe never asks the program to quit, so the program must end on
        // its own within the timeout.
        environment.insert(QStringLiteral("WINDOW_PROBE_QUIT_ON"), quitOn);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(Installed(QStringLiteral("bin/") + program), arguments);
        // One minute per run; a hung program is killed so the test cannot block, and the run
        // counts as failed.
        const bool finished = process.waitForFinished(60000);
        if (!finished)
            process.kill();
        // Kept so a caller's assertion can print the program's output after Run returns.
        lastOutput = ProcessText(process);
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The failure is only an EXPECT, so the path is returned anyway and the caller's own ASSERT on
    // the following run stops the test.
    QString NewDatabase(const QString& name) {
        const QString path = work.filePath(name);
        EXPECT_TRUE(Run(QStringLiteral("kavrel"), {QStringLiteral("--create-database"), path}))
            << lastOutput.toStdString();
        return path;
    }

    // The connection string the program takes as its argument, with the database path appended
    // after "Data Source=".
    static QString ConnectionString(const QString& database) {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + database;
    }

    // The window of that title the probe saw; its Name empty when none.
    TShownWindow ShownWindow(const QString& title) const {
        // A missing windows.txt means the probe recorded no window, which yields the empty result.
        QFile list(work.filePath(QStringLiteral("probe/windows.txt")));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        for (const QString& line : QString::fromUtf8(list.readAll()).split(u'\n')) {
            const QStringList parts = line.split(u'\t');
            // Only lines with exactly three tab-separated parts count, and the first match wins
            // when a window was shown more than once.
            if (parts.size() == 3 && parts[1] == title)
                return {parts[0], parts[1], parts[2]};
        }
        return {};
    }

    // Reads "<object name>.png" from the probe folder; both this and InstalledIcon go through
    // ComparableImage, so == compares premultiplied pixels.
    QImage ShownIcon(const TShownWindow& window) const {
        return ComparableImage(
            work.filePath(QStringLiteral("probe/") + window.Name + QStringLiteral(".png")));
    }

    // The 32-pixel file, the size at which the probe renders the window icon.
    static QImage InstalledIcon() {
        return ComparableImage(Installed(QStringLiteral("share/kavrel/icons/kavrel-32.png")));
    }

    // Suite-wide state, set in SetUpTestSuite and read by every test; work and lastOutput below
    // belong to each test.
    static inline std::unique_ptr<QTemporaryDir> root;
    static inline QString prefix;
    static inline bool installed = false;
    static inline QString installOutput;
    QTemporaryDir work;
    QString lastOutput;
};

TEST_F(InstalledProgramTest, PutsTheProgramsSideBySideAndTheDataWhereItIsLookedFor) {
    for (const char* program : {"bin/kavrel", "bin/migrato", "bin/jetsql"})
        EXPECT_TRUE(QFileInfo(Installed(QString::fromLatin1(program))).isExecutable()) << program;
    for (const char* file :
         {"share/kavrel/icons/kavrel-16.png", "share/kavrel/icons/kavrel-256.png",
          "share/kavrel/Manual/Kavrel-Manual.html", "share/icons/hicolor/16x16/apps/kavrel.png",
          "share/icons/hicolor/256x256/apps/kavrel.png",
          "share/icons/hicolor/scalable/apps/kavrel.svg"})
        EXPECT_TRUE(QFileInfo::exists(Installed(QString::fromLatin1(file)))) << file;

    // The metainfo and the desktop entry it launches, as the software centre
    // reads them from the installed tree.
    QProcess validate;
    // Validates root, the folder that holds usr, rather than the prefix itself; --no-net keeps the
    // check offline and --pedantic makes it stricter.
    validate.start(QStringLiteral(APPSTREAMCLI),
                   {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                    QStringLiteral("--pedantic"), root->path()});
    ASSERT_TRUE(validate.waitForFinished(60000));
    // A failed validation prints the validator's combined output.
    EXPECT_EQ(validate.exitCode(), 0) << ProcessText(validate).toStdString();
}

TEST_F(InstalledProgramTest, StartsOnANewDatabaseWithTheIconOfItsDataFolder) {
    // The probe asks the program to quit as soon as FormMainWindow is shown, so the run ends
    // without anyone closing the window.
    const QString database = NewDatabase(QStringLiteral("Data.mdb"));
    ASSERT_TRUE(Run(QStringLiteral("kavrel"), {ConnectionString(database)},
                    QStringLiteral("FormMainWindow")))
        << lastOutput.toStdString();

    const TShownWindow main = ShownWindow(kMainTitle);
    ASSERT_FALSE(main.Name.isEmpty()) << "the main window was not shown";
    EXPECT_EQ(main.IconSizes.toStdString(), kIconSizes.toStdString());
    // The icon the window system received must match the installed 32-pixel file pixel for pixel.
    EXPECT_TRUE(ShownIcon(main) == InstalledIcon());
}

TEST_F(InstalledProgramTest, FindsTheIconInThePrefixAndNowhereElse) {
    const QString database = NewDatabase(QStringLiteral("Data.mdb"));
    const QString data = Installed(QStringLiteral("share/kavrel"));
    // Moves the data folder aside for the duration of the run, so the program can find its icons
    // in no other place under the prefix.
    ASSERT_TRUE(QDir().rename(data, data + QStringLiteral(".away")));
    const bool ran = Run(QStringLiteral("kavrel"), {ConnectionString(database)},
                         QStringLiteral("FormMainWindow"));
    // Renamed back before ran is checked, so a failed run cannot skip the restore and leave the
    // prefix broken for later tests.
    ASSERT_TRUE(QDir().rename(data + QStringLiteral(".away"), data));
    ASSERT_TRUE(ran) << lastOutput.toStdString();

    const TShownWindow main = ShownWindow(kMainTitle);
    ASSERT_FALSE(main.Name.isEmpty()) << "the main window was not shown";
    // An empty width list means the window got no icon at all, from any other location.
    EXPECT_EQ(main.IconSizes.toStdString(), "");
}

TEST_F(InstalledProgramTest, MigratoShowsItsProgressWithTheSameIcon) {
    const QString source = NewDatabase(QStringLiteral("Old.mdb"));
    const QString target = NewDatabase(QStringLiteral("Data.mdb"));
    // No quit window is named, so migrato must finish and exit by itself; the probe only records
    // the progress window it showed meanwhile.
    ASSERT_TRUE(Run(QStringLiteral("migrato"), {source, QStringLiteral("Null"), target,
                                                QStringLiteral("Null"), QStringLiteral("1")}))
        << lastOutput.toStdString();

    // Found by its title, compared exactly with kCopyTitle.
    const TShownWindow progress = ShownWindow(kCopyTitle);
    ASSERT_FALSE(progress.Name.isEmpty()) << "the progress window was not shown";
    EXPECT_EQ(progress.IconSizes.toStdString(), kIconSizes.toStdString());
    EXPECT_TRUE(ShownIcon(progress) == InstalledIcon());
}

} // namespace
