#pragma once
// Settings arranged as the program finds them: keys of the settings file of
// the data folder, read back by the settings' own start-up steps
// (lit_configuration, lit_configuration_antibio).

#include "model/reglages/reglages_application.h"

#include <vector>

// One key of the settings file, as a lab's administrator writes it.
struct SettingsKey {
    const char16_t* section;
    const char16_t* key;
    CString value;
};

// Points `settings` at the settings file of its data folder, as the start-up
// does once that folder is known, and writes `keys` into that file.
inline void write_settings_file(CReglages_application& settings, const std::vector<SettingsKey>& keys = {})
{
    settings.chemin_fichier_ini_donnees();
    for (const SettingsKey& k : keys)
        settings.WriteProfileString(k.section, k.key, k.value);
}
