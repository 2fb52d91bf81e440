/*
 * Works out where the help menu leads. Each address is read as a string value under the links key
 * and trimmed, and the default replaces it when it is missing, empty, not a string, or fails a
 * shape check. The manual's path is built from the program's data folder.
 */
#include "shell/help_links.h"

#include "connect/program_settings.h"
#include "platform/desktop/data_folder.h"
#include "platform/settings/registry.h"

namespace {

QString ReadAddress(const QString& name, const QString& defaultValue) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(LinksSettingsKey()) ||
        registry.GetDataType(name) != TRegDataType::rdString)
        return defaultValue;
    // Trimmed so that a value made only of spaces counts as empty and gets the default.
    const QString value = registry.ReadString(name).trimmed();
    return value.isEmpty() ? defaultValue : value;
}

} // namespace

QString LinksSettingsKey() {
    return ProgramSettingsKey + QStringLiteral("\\Links");
}

// Only a web page opens from here: a file or program address in the settings
// would be run by the desktop's handler.
QUrl MakerSiteUrl() {
    const QUrl url(ReadAddress(QStringLiteral("Site"), DefaultSiteAddress), QUrl::StrictMode);
    const bool web =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return web && !url.host().isEmpty() ? url : QUrl(DefaultSiteAddress);
}

QString SupportAddress() {
    const QString address = ReadAddress(QStringLiteral("Support"), DefaultSupportAddress);
    // A rough shape check: exactly one '@', not at either end, with no space and no '?', since a
    // '?' would start header fields in the mailto link. For example, "a@b@c" or "@host" fall back
    // to the default.
    const bool plausible = address.count(u'@') == 1 && !address.startsWith(u'@') &&
                           !address.endsWith(u'@') && !address.contains(u' ') &&
                           !address.contains(u'?');
    return plausible ? address : DefaultSupportAddress;
}

QUrl SupportMailUrl() {
    return QUrl(QStringLiteral("mailto:") + SupportAddress());
}

QString ManualFile() {
    return DataFolder(QStringLiteral("kavrel")) + QStringLiteral("/Manual/Kavrel-Manual.html");
}
