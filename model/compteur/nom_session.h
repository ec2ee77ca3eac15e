#pragma once
// Names of session files: the date-and-time title of a new session saved
// without a dialog, the name a chooser offers for a session's file, a
// counter session's path in the session folder, and the "_Old" name a fully
// validated session takes when saved in the robot chain.

#include "platform/core/cstring.h"

#include <chrono>

// The local time as "%Y-%m-%d-%H-%M-%S".
CString titre_horodate(std::chrono::system_clock::time_point instant);

// The name a chooser offers for a file of the session titled `titre`: the
// title up to any ':', '/' or '\\' (a title is no path), then `extension`
// (".sca", ".bio", ".csv"): the session file and its exports share a name.
CString nom_fichier_session(const CString& titre, const CString& extension);

// The session folder joined with the title, followed by ".sca" unless the
// title already ends in ".sca" (exact case).
CString chemin_session_dossier(const CString& dossier, const CString& titre);

// The "_Old" name of a session file: its path without the last four
// characters (the extension), then "_Old.sca".
CString chemin_session_ancienne(const CString& chemin_session);

// Renames a file unless the new name exists: an existing file is never
// replaced. False when not renamed.
bool renomme_sans_remplacer(const CString& de, const CString& vers);
