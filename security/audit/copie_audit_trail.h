#pragma once
// The audit trail's backup archive and the copy a user takes of it to the
// desktop (a command of both modes).

#include "platform/core/cstring.h"

// "svg_at_vel.zip" in the common documents folder: the archive each
// truncation of the live trail is first copied into.
CString chemin_sauvegarde_audit_trail();

// The backup this user writes and reads at `commune` (the name above): that
// name while it is free or this user's; once another user's file stands
// there (in the shared, sticky folder only its owner may replace it), this
// user's own "<name>.<uid>.zip" beside it.
CString sauvegarde_audit_trail_utilisateur(const CString& commune);

// Copies that backup to "zent_audit_trail.zip" on the desktop, replacing the
// former copy atomically. False when it could not (nothing is shown: the
// command ignores errors).
bool copie_sauvegarde_audit_trail_bureau();
