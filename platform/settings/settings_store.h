#pragma once

#include "platform/settings/settings_key.h"

#include <QDateTime>
#include <QString>

// The current user's settings: one tree per process, kept in one file in the
// user's config folder and shared by every TRegistry. The tree is re-read when
// the file changed on disk while nothing here waits to be saved; pending
// changes win over a concurrent change of the file. The file is replaced
// atomically, so a crash leaves either the old or the new settings, and only
// its owner may read it: it holds the enciphered connection profile.
// Used from the user-interface thread only.
class TSettingsStore {
public:
    static TSettingsStore& Instance();

    // ~/.config/<folderName>/settings.json, or the same under
    // $XDG_CONFIG_HOME. The program names its folder (SetFileName); until it
    // does, the application's name does.
    static QString FileNameIn(const QString& folderName);

    QString FileName() const { return fileName_; }
    // Points the store at another file (tests, tools); changes not yet saved
    // are dropped and the tree is read anew from that file.
    void SetFileName(const QString& fileName);

    // The tree as it is in memory.
    TSettingsKey& Root();
    // Re-reads the file when it changed on disk and nothing waits to be saved.
    void Refresh();
    void MarkChanged() { changed_ = true; }
    // Writes pending changes; false when the file could not be written, in
    // which case they stay pending and the next Save tries again.
    bool Save();

private:
    struct TFileStamp {
        bool Exists = false;
        qint64 Size = 0;
        QDateTime Modified;
        bool operator==(const TFileStamp&) const = default;
    };

    TSettingsStore();
    TFileStamp CurrentStamp() const;
    void Load();
    void SetAsideUnreadableFile();

    QString fileName_;
    TSettingsKey root_;
    bool loaded_ = false;
    bool changed_ = false;
    TFileStamp stamp_;
};
