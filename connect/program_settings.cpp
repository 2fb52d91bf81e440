/*
 * Hands the settings store and connection cipher the program's own folder and key from the header.
 */
#include "connect/program_settings.h"

#include "platform/settings/settings_store.h"

void UseProgramSettings() {
    TSettingsStore::Instance().SetFileName(TSettingsStore::FileNameIn(ProgramSettingsFolder));
}

TConnectionCipher ProgramCipher() {
    return TConnectionCipher(TConnectionCipher::ConfiguredKeyConstant(ProgramSettingsKey));
}
