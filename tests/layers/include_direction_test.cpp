// Every #include "..." of the project against the layer list of
// docs/architecture.md.
#include "tests/layers/layer_list.h"
#include "tests/support/source_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Throws instead of returning an empty text, so an unreadable source fails the test rather than
// passing with no includes checked.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

// A build tree inside the checkout holds generated sources, not ours.
bool IsSourceFolder(const QFileInfo& folder) {
    // Skips hidden folders, folders whose names start with "build", and any folder holding
    // CMakeCache.txt, so a build tree of any name is left out.
    return !folder.fileName().startsWith(u'.') &&
           !folder.fileName().startsWith(QLatin1String("build")) &&
           !QFileInfo::exists(folder.filePath() + QStringLiteral("/CMakeCache.txt"));
}

// Only top-level folders are filtered, and files lying directly in the root are not listed;
// beneath a kept folder every subfolder is searched, and paths come back relative to root, such as
// "meta/BaseClasses.cpp".
QStringList SourceFiles(const QDir& root) {
    QStringList files;
    for (const QFileInfo& folder : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!IsSourceFolder(folder))
            continue;
        QDirIterator it(folder.filePath(), {"*.h", "*.hpp", "*.c", "*.cc", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
    }
    return files;
}

// The included file relative to the root: beside the including file first,
// then from the root; empty for a generated file (moc, ui) found in neither.
QString ResolvedInclude(const QDir& root, const QString& file, const QString& name) {
    // For "meta/a.cpp" including "b.h", meta/b.h is tried first, then b.h at the root; cleanPath
    // folds "../" so "meta/../x.h" becomes "x.h".
    const QString beside = QFileInfo(root.filePath(file)).dir().filePath(name);
    if (QFileInfo::exists(beside))
        return QDir::cleanPath(root.relativeFilePath(beside));
    if (QFileInfo::exists(root.filePath(name)))
        return QDir::cleanPath(name);
    return {};
}

TEST(IncludeDirection, EveryIncludeFollowsTheLayerList) {
    const QDir root(SourcePath({}));
    const TLayerList layers =
        TLayerList::FromMarkdown(ReadSourceFile(QStringLiteral("docs/architecture.md")));
    // Only quoted includes count; MultilineOption lets ^ match at every line start, and
    // angle-bracket includes of libraries are ignored.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    const QStringList files = SourceFiles(root);
    // Guards against a wrong root, which would otherwise let the test pass with nothing checked.
    ASSERT_GT(files.size(), 100) << "the source tree was not found at "
                                 << root.path().toStdString();
    for (const QString& file : files) {
        QRegularExpressionMatchIterator it = include.globalMatch(ReadText(root.filePath(file)));
        while (it.hasNext()) {
            const QString included = ResolvedInclude(root, file, it.next().captured(1));
            // Skips includes that resolve to nothing, such as generated files, and a file that
            // names itself.
            if (included.isEmpty() || included == file)
                continue;
            const QString why = layers.Violation(file, included);
            EXPECT_TRUE(why.isEmpty()) << file.toStdString() << " includes "
                                       << included.toStdString() << ": " << why.toStdString();
        }
    }
}

// The list gives base/a and base/b layer 0 (the text after # is dropped), base/a/iface.h layer 1,
// mid 2 and top 3, while "side: base" is a side program that takes no layer number.
TEST(LayerList, AllowsOnlyDownwardAndNamedIncludes) {
    const TLayerList layers = TLayerList::FromMarkdown(
        QStringLiteral("text\n```layers\nbase/a base/b  # one "
                       "layer\nbase/a/iface.h\nmid\ntop\nside: base\n```\n"));
    const struct {
        const char* File;
        const char* Included;
        bool Allowed;
    } cases[] = {
        {"mid/x.cpp", "base/a/y.h", true},
        {"base/a/y.cpp", "base/b/z.h", true}, // same line, same layer
        {"base/a/y.cpp", "mid/x.h", false},
        {"mid/x.cpp", "top/t.h", false},
        {"top/t.cpp", "mid/x.h", true},
        {"base/a/iface.h", "base/a/y.h", true}, // a file entry sits above its folder
        {"base/a/y.cpp", "base/a/iface.h", false},
        {"mid/x.cpp", "base/a/iface.h", true},
        {"other/o.cpp", "base/a/y.h", false}, // a folder missing from the list
        {"top/t.cpp", "other/o.h", false},
        {"side/s.cpp", "base/b/z.h", true},
        {"side/s.cpp", "mid/x.h", false},
        {"tests/mid/x_test.cpp", "top/t.h", true},
        {"tests/mid/x_test.cpp", "side/s.h", true},
        {"tests/mid/x_test.cpp", "tests/mid/fixture.h", true},
        {"tests/mid/x_test.cpp", "tests/support/rows.h", true},
        {"tests/mid/x_test.cpp", "tests/top/fixture.h", false},
        {"bench/one/b.cpp", "bench/support/timing.h", true},
        {"bench/one/b.cpp", "tests/support/rows.h", false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(layers.Violation(item.File, item.Included).isEmpty(), item.Allowed)
            << item.File << " -> " << item.Included;
    }
    // A text without a layers block cannot yield a list and must throw.
    EXPECT_THROW(TLayerList::FromMarkdown(QStringLiteral("no list")), std::invalid_argument);
}

} // namespace
