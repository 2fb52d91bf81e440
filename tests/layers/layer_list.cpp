/*
 * Reads the layers block of a markdown text into numbered entries and side programs, and decides
 * whether one file may include another. FromMarkdown gives each non-empty line one layer number,
 * counting down the block. Violation first sorts the including file as a harness file, a
 * side-program file or a layered file; for a layered file, ViolationOfLayered compares the layers
 * of the most specific entries EntryOf finds for both paths. Paths are plain strings relative to
 * the project root, compared through LiesIn.
 */
#include "tests/layers/layer_list.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

// Folders whose files test or measure the layers rather than sit on them.
const QStringList HarnessFolders = {QStringLiteral("tests"), QStringLiteral("bench"),
                                    QStringLiteral("fuzz")};

// "tests/platform/db/x.cpp" -> "tests/platform/db"; the own folder of a
// harness file, whose files it may include.
QString FolderOf(const QString& path) {
    // A path without '/' makes lastIndexOf return -1, and left(-1) returns the whole string, so
    // "x.cpp" yields "x.cpp".
    return path.left(path.lastIndexOf(u'/'));
}

} // namespace

bool LiesIn(const QString& path, const QString& folder) {
    // The added '/' keeps "base/ab" out of the folder "base/a".
    return path == folder || path.startsWith(folder + u'/');
}

TLayerList TLayerList::FromMarkdown(const QString& text) {
    // Non-greedy, so only the first block is read, and a newline must follow "```layers" directly.
    static const QRegularExpression block(QStringLiteral("```layers\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = block.match(text);
    if (!match.hasMatch())
        throw std::invalid_argument("no ```layers block");
    TLayerList list;
    int layer = 0;
    for (QString line : match.captured(1).split(u'\n')) {
        // Everything from '#' on is a comment.
        line = line.section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        // A colon marks a side program: "side: base" gives folder "side" with allowed ["base"],
        // and the layer counter does not advance.
        if (line.contains(u':')) {
            list.sidePrograms_.push_back({line.section(u':', 0, 0).trimmed(),
                                          line.section(u':', 1).split(u' ', Qt::SkipEmptyParts)});
            continue;
        }
        // All paths on one line share a layer; the counter advances once per line, so "base/a
        // base/b" are both layer 0.
        for (const QString& path : line.split(u' ', Qt::SkipEmptyParts))
            list.entries_.push_back({path, layer});
        ++layer;
    }
    return list;
}

// The most specific entry: a file entry wins over its folder.
std::optional<TLayerList::TEntry> TLayerList::EntryOf(const QString& path) const {
    std::optional<TEntry> found;
    for (const TEntry& entry : entries_) {
        // The longest matching path wins, and equal lengths keep the first. For "base/a/iface.h",
        // the entry base/a/iface.h (14 characters) beats base/a (6).
        if (LiesIn(path, entry.Path) && (!found || entry.Path.size() > found->Path.size()))
            found = entry;
    }
    return found;
}

const TLayerList::TSideProgram* TLayerList::SideProgramOf(const QString& path) const {
    // The first side program in list order whose folder holds the path.
    for (const TSideProgram& program : sidePrograms_) {
        if (LiesIn(path, program.Folder))
            return &program;
    }
    return nullptr;
}

QString TLayerList::Violation(const QString& file, const QString& included) const {
    // The first path segment, such as "tests" for "tests/mid/x_test.cpp".
    const QString harness = file.section(u'/', 0, 0);
    if (HarnessFolders.contains(harness)) {
        // A harness file may include any path listed as a layer or side program, whatever its
        // layer.
        if (!HarnessFolders.contains(included.section(u'/', 0, 0)))
            return EntryOf(included) || SideProgramOf(included)
                       ? QString()
                       : QStringLiteral("includes a folder missing from the layer list");
        const QString support = harness + QStringLiteral("/support");
        // For "tests/mid/x_test.cpp", only tests/mid and tests/support are open among the harness
        // folders.
        if (LiesIn(included, FolderOf(file)) || LiesIn(included, support))
            return {};
        return QStringLiteral("includes another test folder; shared helpers go into ") + support;
    }
    // A side-program file may include only its own folder and the folders it names.
    if (const TSideProgram* program = SideProgramOf(file)) {
        if (LiesIn(included, program->Folder))
            return {};
        for (const QString& folder : program->Allowed) {
            if (LiesIn(included, folder))
                return {};
        }
        return program->Folder + QStringLiteral(" may include only ") +
               program->Allowed.join(QStringLiteral(", "));
    }
    return ViolationOfLayered(file, included);
}

QString TLayerList::ViolationOfLayered(const QString& file, const QString& included) const {
    const std::optional<TEntry> from = EntryOf(file);
    if (!from)
        return QStringLiteral("the file's folder is missing from the layer list");
    const std::optional<TEntry> to = EntryOf(included);
    if (!to)
        return QStringLiteral("includes a folder missing from the layer list");
    // A larger number lies lower in the list: mid (2) including top (3) is refused, while top
    // including mid passes.
    if (to->Layer > from->Layer)
        return from->Path + QStringLiteral(" lies below ") + to->Path;
    return {};
}
