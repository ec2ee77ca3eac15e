#pragma once
// The rows of an inhibition-zone session's results grid, built from the
// samples as plain data: the texts of every column, the sample each row
// stands for, its picture, its background and the footnotes its marks call
// for. The grid widget shows this table; the clipboard copy and the exports
// read the same table, so they write what the grid shows.

#include "model/compteur/table_resultats.h"
#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/cstring.h"
#include "platform/core/locale_info.h"
#include "platform/core/types.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The grid's display modes are the counter list's (MODE_DETAILS, MODE_ICONES,
// MODE_MULTILIGNES).

inline constexpr int NB_COLONNES_MULTILIGNES_ANTIBIO = 14;
// Details: two leading columns, three per antibiotic, six trailing.
inline constexpr int NB_COLONNES_FIN_ANTIBIO = 6;
int nombre_colonnes_details_antibio(int antibiotiques);
// Zone z's three columns of the details display.
constexpr int colonne_antibiotique_details(int z) { return 2 + 3 * z; }
constexpr int colonne_diametre_details(int z) { return 3 + 3 * z; }
constexpr int colonne_categorie_details(int z) { return 4 + 3 * z; }

// Multi-line columns.
enum COLONNE_MULTILIGNES_ANTIBIO : int {
    COL_NUMERO = 0,
    COL_BACTERIE = 1,
    COL_ANTIBIOTIQUE = 2,
    COL_DIAMETRE = 3,
    COL_RETENU = 4,
    COL_CATEGORIE = 5,
    COL_SEUILS = 6,
    COL_INCERTITUDE = 7,
    COL_PARAMETRES = 8,
    COL_NORME = 9,
    COL_COMMENTAIRE = 10,
    COL_DATE = 11,
    COL_HEURE = 12,
    COL_VALIDE_PAR = 13,
};

// The pictures every grid holds before the thumbnails.
enum IMAGE_RESULTAT_ANTIBIO : int {
    IMAGE_ANTIBIO_SANS_PHOTO = 0,
    IMAGE_ANTIBIO_SUPPRIME = 1,
};

// Backgrounds (COLORREF, blue in the high byte): a deleted sample, and a
// sample row of the multi-line display.
inline constexpr COLORREF FOND_ANTIBIO_SUPPRIME = 0x9B9BFF;      // RGB(255, 155, 155)
inline constexpr COLORREF FOND_ANTIBIO_ECHANTILLON = 0xFFDCDC;   // RGB(220, 220, 255)

// The footnote lines a mark calls for.
enum NOTE_MARQUE : unsigned {
    NOTE_ETOILE = 1u,        // line 503
    NOTE_EXCLAMATION = 2u,   // line 518
    NOTE_CIRCONFLEXE = 4u,   // line 523
    NOTE_B = 8u,             // line 529
};

struct EffetMarque {
    CString suffixe;     // after the breakpoints in "Min/Max"
    unsigned notes = 0;  // NOTE_MARQUE flags
};
// What a zone's mark text (exact, case-sensitive) gives with its category code.
EffetMarque effet_marque(const CString& marque, int categorie);

struct LigneResultatAntibio {
    // One text per column; a figure's text is written with '.'.
    std::vector<CString> textes;
    // One entry per column: the figure the cell shows (the diameters, the
    // date and time), Genre::aucun for a text.
    std::vector<ChiffreResultat> chiffres;
    long donnee = -1;  // index of the sample in the session (deleted ones counted)
    int zone = -1;     // multi-line zone row: the zone's index
    // FIXE: an IMAGE_RESULTAT_ANTIBIO; VIGNETTE: the sample's thumbnails.
    ImageResultat image{ImageResultat::FIXE, IMAGE_ANTIBIO_SANS_PHOTO};
    bool supprime = false;
    std::optional<COLORREF> fond;

    const CString& texte(int colonne) const;
    const ChiffreResultat& chiffre(int colonne) const;
};

struct TableResultatsAntibio {
    int mode = MODE_MULTILIGNES;
    int nombre_colonnes = NB_COLONNES_MULTILIGNES_ANTIBIO;
    std::vector<CString> titres;
    std::vector<LigneResultatAntibio> lignes;
    // Footnote lines raised by the rows (multi-line display only).
    unsigned notes = 0;
    // (sample index, zone) -> row of that zone in the multi-line display.
    std::map<std::pair<long, int>, int> lignes_zones;

    int ligne_echantillon(long indice) const;
    int ligne_zone(long indice, int zone) const;
    // Column of the "Comment", "Date" and "Time" of this table.
    int colonne_commentaire() const { return nombre_colonnes - 4; }
    int colonne_date() const { return nombre_colonnes - 3; }
    int colonne_heure() const { return nombre_colonnes - 2; }
};

// The figures of zone z of a sample: its calculated diameter (mm, shown
// with one decimal in every session, whatever analysis ran when the grid
// was filled) and its retained one (whole mm).
ChiffreResultat chiffre_diametre_zone(const CEchantillon_antibio& e, int z);
ChiffreResultat chiffre_diametre_retenu(const CEchantillon_antibio& e, int z);
// Cell texts of zone z of a sample.
CString texte_diametre_zone(const CEchantillon_antibio& e, int z);
CString texte_diametre_retenu(const CEchantillon_antibio& e, int z);
CString texte_seuils_zone(const CEchantillon_antibio& e, int z);
CString texte_incertitude_zone(const CEchantillon_antibio& e, int z);
CString texte_auto_manuel(const CEchantillon_antibio& e, int z);
bool zone_interpretee(const CEchantillon_antibio& e, int z);
// The standard word followed directly by the rules version label.
CString texte_norme(const CEchantillon_antibio& e);
// The footnotes a sample's interpreted zones call for.
unsigned notes_echantillon(const CEchantillon_antibio& e);

// Column titles of a grid: 14 multi-line ones, or the details titles of a
// grid of K antibiotics.
std::vector<CString> titres_multilignes_antibio();
std::vector<CString> titres_details_antibio(int antibiotiques);

// The table of a session's records, in display `mode`; the same from a list
// of records owned by the caller.
TableResultatsAntibio construit_table_resultats_antibio(const std::vector<const CEchantillon_antibio*>& echantillons,
                                                        int mode);
TableResultatsAntibio construit_table_resultats_antibio(
    const std::vector<std::unique_ptr<CEchantillon_antibio>>& echantillons, int mode);

// The clipboard text of the whole table: titles, then one line per row in
// column-index order; a deleted sample gives an empty line. Figures as the
// grid shows them.
CString texte_copie_resultats_antibio(const TableResultatsAntibio& table, const Locale& locale = current_locale());
