#include "platform/settings/settings_store.h"

#include "platform/settings/settings_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

TSettingsStore& TSettingsStore::Instance() {
    static TSettingsStore store;
    return store;
}

QString TSettingsStore::DefaultFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Ovro/settings.json");
}

TSettingsStore::TSettingsStore() : m_fileName(DefaultFileName()) {}

void TSettingsStore::SetFileName(const QString& fileName) {
    m_fileName = fileName;
    m_root = TSettingsKey();
    m_loaded = false;
    m_changed = false;
}

TSettingsKey& TSettingsStore::Root() {
    if (!m_loaded) {
        Load();
    }
    return m_root;
}

void TSettingsStore::Refresh() {
    if (!m_loaded || (!m_changed && CurrentStamp() != m_stamp)) {
        Load();
    }
}

bool TSettingsStore::Save() {
    if (!m_changed) {
        return true;
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(SettingsToJson(m_root));
    if (!file.commit()) {
        return false;
    }
    m_changed = false;
    m_stamp = CurrentStamp();
    return true;
}

TSettingsStore::TFileStamp TSettingsStore::CurrentStamp() const {
    const QFileInfo info(m_fileName);
    if (!info.exists()) {
        return {};
    }
    return {true, info.size(), info.lastModified()};
}

void TSettingsStore::Load() {
    m_root = TSettingsKey();
    m_loaded = true;
    m_changed = false;
    m_stamp = CurrentStamp();
    QFile file(m_fileName);
    if (!m_stamp.Exists || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    if (auto root = SettingsFromJson(file.readAll())) {
        m_root = std::move(*root);
    } else {
        file.close();
        SetAsideUnreadableFile();
    }
}

// A damaged file is kept beside the new one as "settings.json.bad" rather than
// overwritten by the next save, so whatever it still holds can be recovered.
void TSettingsStore::SetAsideUnreadableFile() {
    const QString aside = m_fileName + QStringLiteral(".bad");
    QFile::remove(aside);
    QFile::rename(m_fileName, aside);
    m_stamp = CurrentStamp();
}
