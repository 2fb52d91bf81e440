// The layer list of docs/architecture.md and the include rule it sets: a
// file may include files of its own layer and of the layers above it in the
// list (the lower ones); a side program only its own folder and the folders
// it names; a test, benchmark or fuzz folder any layer, its own folder and
// its folder's support library, but no other test folder.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TLayerList {
public:
    // Reads the lines of the first ```layers block of the text. Throws
    // std::invalid_argument when there is none.
    static TLayerList FromMarkdown(const QString& text);

    // Empty when `file` may include `included` (both relative to the project
    // root), otherwise why not.
    QString Violation(const QString& file, const QString& included) const;

private:
    struct TEntry {
        QString Path; // a folder or a single file
        int Layer = 0;
    };
    struct TSideProgram {
        QString Folder;
        QStringList Allowed;
    };

    std::optional<TEntry> EntryOf(const QString& path) const;
    const TSideProgram* SideProgramOf(const QString& path) const;
    QString ViolationOfLayered(const QString& file, const QString& included) const;

    std::vector<TEntry> entries_;
    std::vector<TSideProgram> sidePrograms_;
};

// True when `path` lies in `folder` (or is that very file).
bool LiesIn(const QString& path, const QString& folder);
