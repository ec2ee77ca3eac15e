#pragma once
// What SAVE and the forced count both read of the settings and the session
// before they record: who records, how figures are written, the files the
// recording writes and the session's roll-over. One struct, filled in one
// place, so the two recordings cannot read them apart.

#include "platform/core/cstring.h"

struct ReglagesEnregistrement {
    CString utilisateur;          // who records, for the audit trail
    char16_t separateur = u'.';   // the locale's decimal sign
    bool sauvegarde = false;      // each recording saves the session file
    bool export_csv = false;      // an automatic CSV file is configured
    int nombre_exclusions = 0;    // the session's exclusion zones
    // The roll-over: a session folder of a fixed number of pictures.
    CString chemin_sca;
    int mode_robot = 0;
    int nombre_images_session = 0;
};
