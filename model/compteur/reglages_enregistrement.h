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
    // The roll-over: a session folder of a fixed number of pictures, the
    // robot configuration and the settings' operating mode.
    CString chemin_sca;
    int mode_robot = 0;
    int mode_fonctionnement = 0;
    int nombre_images_session = 0;
};

// Whether the automatic chain's recordings roll the session over too. SAVE's
// do; a forced count is typed by hand at the instrument, and with a robot
// configured its session is the chain's to close.
enum class BasculeChaine { comprise, exclue };

// Whether the recording that brought the session to `nombre` samples starts
// a new session: a session folder, no robot configured (or, when `chaine`
// includes it, the automatic chain), and the configured size reached. SAVE
// and the forced count both ask it.
bool session_complete(const ReglagesEnregistrement& reglages, int nombre, BasculeChaine chaine);
