#pragma once
// The audit trail's backup archive and the copy a user takes of it to the
// desktop (a command of both modes).

#include "platform/core/cstring.h"

// "svg_at_vel.zip" in the common documents folder: the archive each
// truncation of the live trail is first copied into.
CString chemin_sauvegarde_audit_trail();

// Copies that backup to "zent_audit_trail.zip" on the desktop, replacing the
// former copy atomically. False when it could not (nothing is shown: the
// command ignores errors).
bool copie_sauvegarde_audit_trail_bureau();
