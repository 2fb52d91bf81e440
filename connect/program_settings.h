// Where Kavrel keeps its settings, handed to the platform's settings store
// and connection cipher, which know no program of their own.
#pragma once

#include "platform/crypto/connection_cipher.h"

#include <QString>

// The folder of the settings file under the user's config folder.
inline const QString ProgramSettingsFolder = QStringLiteral("Ovro");
// The key every setting of the program lives under.
inline const QString ProgramSettingsKey = QStringLiteral("\\Software\\Ovro");

// Points the settings store at the program's file; called once at start,
// before any setting is read.
void UseProgramSettings();

// The cipher of connection profiles under the key constant the program's
// settings name (the default one when they name none).
TConnectionCipher ProgramCipher();
