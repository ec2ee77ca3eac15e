#pragma once
// The bacteria named by the first line of the active inhibition-zone
// document's rules file, offered by the parameter-set editor and the
// settings view.

#include "platform/core/cstring.h"

#include <functional>
#include <optional>
#include <vector>

class CTextFileRead;

// What the bacteria list needs of the active inhibition-zone document.
class DocumentRegles {
public:
    enum : int { REGLES_INCHANGEES = 0, REGLES_MODIFIEES = 1, REGLES_ILLISIBLES = 2 };
    virtual ~DocumentRegles() = default;
    // Picks the rules file of the current set's standard and keeps its path.
    virtual void choisit_fichier_regles() = 0;
    // REGLES_INCHANGEES, REGLES_MODIFIEES or REGLES_ILLISIBLES.
    virtual int verifie_md5_regles() = 0;
    virtual CString chemin_fichier_regles() const = 0;
};

// The bacteria names in ascending ordinal order; empty while no rules file
// could be used.
extern std::vector<CString> liste_bacteries;

// The names of a rules file's first line (fields between ";", neither
// empty nor "Default"), in their order; nothing when that line is empty or
// cannot be read.
std::optional<std::vector<CString>> bacteries_regles(CTextFileRead& fichier);

// Fills liste_bacteries from the document's rules file; false when the file
// was rejected (changed or unreadable; the list is then empty).
// ferme_ecran_accueil closes the start-up splash screen when it is shown.
bool charge_liste_bacteries(DocumentRegles& document, const std::function<void()>& ferme_ecran_accueil = {});

// The notice of a rules file that cannot be read, shown once per run for
// each file: a lab without its licensed files would otherwise meet it at every
// new session, mode switch and set change. `chemin` is the file's path, or the
// "*WORD*.csv" pattern when no file of the standard was found; then the notice
// names the standard. ferme_ecran_accueil as above.
void signale_regles_illisibles(const CString& chemin, const std::function<void()>& ferme_ecran_accueil = {});
// A rules file was read: a later failure of that file is told again.
void note_regles_lisibles(const CString& chemin);
// A new run of the program: every notice may be shown again.
void oublie_regles_signalees();
