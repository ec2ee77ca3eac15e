#pragma once
// The instrument's boot-loader program, started after the update-mode
// command. It is not shipped: when the program folder has no
// "HIDBootLoader/HIDBootloader", nothing more happens.

#include "platform/core/cstring.h"

// True when the program was found and started (detached).
bool lance_chargeur_amorcage(const CString& dossier_programme);
