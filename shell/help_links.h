// Where the help menu leads: the user manual among the program's data and
// the maker's addresses, which the user's settings may change.
#pragma once

#include <QString>
#include <QUrl>

// The settings key of the addresses: "Site" (a web address) and "Support"
// (an e-mail address).
QString LinksSettingsKey();
inline const QString DefaultSiteAddress = QStringLiteral("https://kavrel.example.org");
inline const QString DefaultSupportAddress = QStringLiteral("support@kavrel.example.org");

// The maker's web site; the default one when the setting is missing or is
// not an http or https address.
QUrl MakerSiteUrl();
// The support address as the user's mail program takes it.
QUrl SupportMailUrl();
QString SupportAddress();

// The manual in the program's data folder (it may be missing).
QString ManualFile();
