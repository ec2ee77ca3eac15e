#pragma once
// How a workbook reaches the user: written as .xlsx under a new name in a
// private folder of the user inside the system's temporary folder, left
// there only with its trail line, then opened with the desktop's spreadsheet
// application, where the user saves it. Nothing goes to the user's documents.

#include "platform/core/cstring.h"

#include <filesystem>
#include <optional>

class AuditSink;
class CClasseur;

// The trail a file written for the user is traced in, and the user its line
// names. Without a trail nothing is written.
struct TraceExport {
    AuditSink* audit = nullptr;
    CString utilisateur;
};

inline constexpr const char16_t* type_mime_xlsx = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// True when the desktop names a default application for .xlsx files.
bool tableur_disponible();

// The folder the private folder is made in: the system's temporary folder
// unless tests set another (nothing: back to the system's).
void fixe_racine_classeurs(std::optional<std::filesystem::path> racine);

// Makes (or checks) the private folder: a folder of this user only, mode
// 0700, never a link. Nothing, with one message naming the folder, when it
// cannot be used.
std::optional<std::filesystem::path> prepare_dossier_classeurs();

// Writes the workbook under a new name made from the present date and time,
// never over an existing file, as one traced unit with its line, and once
// the trail is let go opens it with the desktop's application. A failure is
// reported once, with the file name and the cause (a line refused: by the
// trail); a failed write, or a line not written, leaves no file. Returns the
// file written, nothing when none is left.
std::optional<std::filesystem::path> publie_classeur(const CClasseur& classeur, const std::filesystem::path& dossier,
                                                     const TraceExport& trace);

// Both steps for an export that uses the workbook directly.
std::optional<std::filesystem::path> publie_classeur(const CClasseur& classeur, const TraceExport& trace);
