/*
 * Keeps the process's one settings tree in step with its JSON file. Root loads the file lazily on
 * first use. Refresh reloads only when nothing is pending and the file's stamp (existence, size,
 * modification time) differs from the one taken at the last load or save. Save writes through
 * QSaveFile and then takes a new stamp, so its own write is not mistaken for an outside change.
 * Callers change the tree through Root and must call MarkChanged before Save writes anything.
 */
#include "platform/settings/settings_store.h"

#include "platform/settings/settings_json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

TSettingsStore& TSettingsStore::Instance() {
    // The store is built on the first call, so its file name comes from the application name as
    // set at that moment.
    static TSettingsStore store;
    return store;
}

QString TSettingsStore::FileNameIn(const QString& folderName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           folderName + QStringLiteral("/settings.json");
}

TSettingsStore::TSettingsStore() : fileName_(FileNameIn(QCoreApplication::applicationName())) {}

void TSettingsStore::SetFileName(const QString& fileName) {
    fileName_ = fileName;
    root_ = TSettingsKey();
    loaded_ = false;
    changed_ = false;
}

TSettingsKey& TSettingsStore::Root() {
    if (!loaded_) {
        Load();
    }
    return root_;
}

void TSettingsStore::Refresh() {
    // Unsaved changes block the reload, so an outside edit never discards them; the next Save then
    // writes over that edit.
    if (!loaded_ || (!changed_ && CurrentStamp() != stamp_)) {
        Load();
    }
}

bool TSettingsStore::Save() {
    if (!changed_) {
        // With nothing pending this succeeds without touching the disk, so an unchanged file is
        // never rewritten.
        return true;
    }
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(SettingsToJson(root_));
    // If the commit fails, changed_ stays set and the stamp stays old, so the next Save tries
    // again.
    if (!file.commit()) {
        return false;
    }
    changed_ = false;
    stamp_ = CurrentStamp();
    return true;
}

TSettingsStore::TFileStamp TSettingsStore::CurrentStamp() const {
    const QFileInfo info(fileName_);
    if (!info.exists()) {
        // A missing file gives the default stamp, so a file that appears later compares unequal
        // and Refresh loads it.
        return {};
    }
    return {true, info.size(), info.lastModified()};
}

void TSettingsStore::Load() {
    // The tree is reset first, so a missing, unopenable or unreadable file leaves an empty tree
    // that still counts as loaded.
    root_ = TSettingsKey();
    loaded_ = true;
    changed_ = false;
    stamp_ = CurrentStamp();
    QFile file(fileName_);
    if (!stamp_.Exists || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    if (auto root = SettingsFromJson(file.readAll())) {
        root_ = std::move(*root);
    } else {
        file.close();
        SetAsideUnreadableFile();
    }
}

// A damaged file is kept beside the new one as "settings.json.bad" rather than
// overwritten by the next save, so whatever it still holds can be recovered.
void TSettingsStore::SetAsideUnreadableFile() {
    const QString aside = fileName_ + QStringLiteral(".bad");
    // An older .bad file is removed first because QFile::rename does not replace an existing
    // target.
    QFile::remove(aside);
    QFile::rename(fileName_, aside);
    // Afterwards the stamp shows no file, so Refresh does not reload and the next Save writes a
    // new file.
    stamp_ = CurrentStamp();
}
