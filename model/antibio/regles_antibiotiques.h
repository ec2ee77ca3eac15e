#pragma once
// The breakpoints an inhibition-zone session interprets against: the rules
// file of the current set's standard (found in the program folder or its
// "Antibiotic Rules" subfolder), checked against its recorded MD5 digest, and
// its rows for one bacterium read into a table sorted by antibiotic name.
//
// Rules files are ";"-separated text in any encoding the text reader knows.
// Line 1 names the bacteria; every further line is code, name, then one cell
// per bacterium: "R-S" with optional marks, an uncertainty range in
// parentheses, "noi", or "/" for no rule.

#include "model/reglages/liste_bacteries.h"
#include "platform/core/cstring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class CTextFileRead;

// One antibiotic of a rules file, for one bacterium.
struct CRegle_antibiotique {
    CString m_code;
    CString m_nom;
    int m_seuil_r = 0;  // mm; 0: none
    int m_seuil_s = 0;  // mm; 0: none
    CString m_marque;   // "*", "!", "^", "b", "*^", "*!", "*b", "^b", "*^b", "sdd" or empty
    int m_atu_bas = 0;  // area of technical uncertainty, mm; 0: none
    int m_atu_haut = 0;
    CString m_non_interpretation;  // "noi" or empty

    friend bool operator==(const CRegle_antibiotique&, const CRegle_antibiotique&) = default;
};

// Interpretation standards of a parameter set (its m_norme).
enum NormeRegles : int {
    NORME_CASFM = 1,
    NORME_EUCAST = 2,
    NORME_PERSONNELLE = 3,  // the lab's own CUSTOM.csv, never digest-checked
    NORME_VETERINAIRE = 4,
    NORME_CLSI = 5,
};

// Recorded MD5 digests of the standards' files, indexed by standard code
// (entries 0 and 3 unused).
using EmpreintesRegles = std::array<CString, 6>;
// The digests of the published files the program accepts. Built in on
// purpose: a digest anyone could edit would prove nothing.
const EmpreintesRegles& empreintes_regles_officielles();

// Name of the rules subfolder of the program folder.
inline constexpr const char16_t* DOSSIER_REGLES = u"Antibiotic Rules";

// Reads the cell syntax of one bacterium's cell into the rule's breakpoints,
// marks, uncertainty range and no-interpretation text. Any text is accepted:
// positions the syntax computes are clamped to the cell.
void lit_cellule_regle(const CString& cellule, CRegle_antibiotique& regle);

// The table of one bacterium from a rules file open for reading:
// bacterie_plus_un 1 takes column 2, otherwise the header cell equal to
// nom_bacterie (blanks and case ignored), column 2 when none is. Sorted by
// name in ordinal UTF-16 order; equal names keep the file's order.
// A breakpoint or uncertainty bound of the bacterium's column beyond what a
// session records (seuil_plausible) refuses the whole table: nothing is
// returned and `ligne_refusee`, when given, gets that line's number (from 1,
// the header's; 0 when the table is taken).
std::vector<CRegle_antibiotique> lit_regles_antibiotiques(CTextFileRead& fichier, int bacterie_plus_un,
                                                          const CString& nom_bacterie, int* ligne_refusee = nullptr);
// The same from a file's bytes: the entry point for damaged and random input.
std::vector<CRegle_antibiotique> lit_regles_antibiotiques(std::span<const std::uint8_t> octets, int bacterie_plus_un,
                                                          const CString& nom_bacterie, int* ligne_refusee = nullptr);

// The rules state of an inhibition-zone document: which file the set's
// standard uses, whether it is the recorded one, and the table read from it.
class CReglesAntibio {
public:
    // MD5 of a file's bytes as 32 hexadecimal digits; nothing when it cannot
    // be read.
    using Md5Fichier = std::function<std::optional<CString>(const CString& chemin)>;

    CReglesAntibio(CString dossier_programme, Md5Fichier md5_fichier,
                   EmpreintesRegles empreintes = empreintes_regles_officielles());

    // Lists the "*.csv" files of the program folder then of the rules folder
    // into m_fichiers_regles and sets m_chemin_regles and `libelle_version`
    // for standard `norme`; both are emptied when no file of the standard is
    // found or the code is unknown.
    void choisit_fichier_regles(int norme, CString& libelle_version);
    // REGLES_INCHANGEES when m_chemin_regles is the recorded file of `norme`
    // (or any readable file for the lab's own standard), REGLES_MODIFIEES
    // when its digest is not the recorded one or the code is unknown,
    // REGLES_ILLISIBLES when it cannot be read.
    int verifie_md5_regles(int norme) const;
    // Chooses, checks and reads: a refused file shows message 451 (changed),
    // IDS_FICHIER_ABSENT (unreadable; ferme_ecran_accueil first) or
    // IDS_REGLES_HORS_BORNES (a breakpoint no session can record, file and
    // line named) and empties m_regles.
    void charge_regles_antibiotiques(int norme, CString& libelle_version, int bacterie_plus_un,
                                     const CString& nom_bacterie, const std::function<void()>& ferme_ecran_accueil = {});

    const CString& dossier_programme() const { return m_dossier_programme; }
    CString dossier_regles() const;
    const EmpreintesRegles& empreintes() const { return m_empreintes; }

    std::vector<CRegle_antibiotique> m_regles;
    std::vector<CString> m_fichiers_regles;
    CString m_chemin_regles;
    // What the last choice looked for, for the unreadable-file message when
    // nothing was found (e.g. "*EUCAST*.csv").
    CString m_motif_recherche;

private:
    CString m_dossier_programme;
    Md5Fichier m_md5_fichier;
    EmpreintesRegles m_empreintes;
};

// The word a standard's file name contains; empty for an unknown code.
CString mot_norme(int norme);
// " " and the 7 characters that end 4 before the end of the name (its first
// 7 when shorter than 11): the version label shown with the results.
CString libelle_version_regles(const CString& nom_fichier);
