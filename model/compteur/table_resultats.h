#pragma once
// The rows of a counter session's results list, built from the samples as
// plain data: the texts of every column, the sample each row stands for, its
// picture and its colour. The list widget shows this table; the exports read
// the same table, so they write what the list shows.
//
// Samples plated at several dilutions (a run of samples sharing a number and
// a parameter set) get an average row: a weighted mean over at most two
// successive dilution levels of the records within the counting limits.

#include "model/echantillons/echantillon_compteur.h"
#include "model/echantillons/liste_echantillons.h"
#include "platform/core/cstring.h"
#include "platform/core/types.h"

#include <memory>
#include <vector>

enum MODE_AFFICHAGE : int {
    MODE_DETAILS = 0,
    MODE_ICONES = 1,
    MODE_MULTILIGNES = 2,
};

// The sample number's column.
inline constexpr int COLONNE_NUMERO = 0;
// Item data of an average row (and of its class rows).
inline constexpr long LIGNE_MOYENNE = -1;
inline constexpr int NB_COLONNES_FIXES = 20;
// Multi-line mode: the column of the class names, and its width's index.
inline constexpr int COLONNE_CLASSE = 20;
inline constexpr int INDICE_LARGEUR_CLASSE = 34;

// The pictures every list holds before the thumbnails and swatches.
enum IMAGE_RESULTAT : int {
    IMAGE_SANS_PHOTO = 0,
    IMAGE_MOYENNE = 1,
    IMAGE_SUPPRIME = 2,
    IMAGE_HALO = 3,
    IMAGE_COLONIES = 4,
    IMAGE_BULLES = 5,
    NB_IMAGES_FIXES = 6,
};

// Background colours (COLORREF, blue in the high byte).
inline constexpr COLORREF FOND_SUPPRIME = 0x9B9BFF;
inline constexpr COLORREF FOND_ECHANTILLON_MULTILIGNES = 0xFFDCDC;
inline constexpr COLORREF FOND_COLONNES_CLASSES = 0xF0E2E2;

struct ImageResultat {
    enum Genre { FIXE, VIGNETTE, PASTILLE };
    Genre genre = FIXE;
    // FIXE: an IMAGE_RESULTAT; VIGNETTE: the sample index whose thumbnails
    // are shown; PASTILLE: the class colour (COLORREF).
    long valeur = IMAGE_SANS_PHOTO;
    friend bool operator==(const ImageResultat&, const ImageResultat&) = default;
};

// A figure of a row as the record holds it, with the form it is shown in:
// each output formats it by its own rule (a list with the desktop's decimal
// sign, a CSV file with the sign its separator calls for, a workbook as a
// number), and none reads a shown text back.
struct ChiffreResultat {
    enum class Genre { aucun, entier, decimal, date, heure };
    Genre genre = Genre::aucun;
    // entier and decimal: the figure; date: the serial day; heure: the
    // fraction of a day.
    double valeur = 0;
    // How it is shown: a printf form ("%d", "%3d", "%f", "%.2f", "%3.3E").
    const char16_t* forme = u"%d";
    // The record holds it in single precision (valeur is that float).
    bool simple = false;
};

// A decimal figure the record holds in single precision.
ChiffreResultat chiffre_simple(float valeur, const char16_t* forme);

// A single-precision figure of a record as the double it stands for: its
// shortest decimal form (1.1f gives 1.1, not 1.100000023841858).
double valeur_enregistree(float valeur);
// The figure as a workbook cell holds it: a single-precision one by its
// shortest decimal form (texts are formatted from the exact value, as every
// other output of the record formats it).
double valeur_classeur(const ChiffreResultat& chiffre);

// A figure as text with `decimal` as its decimal sign; empty for none.
// Dates and times are shown by the row's text, not from here.
CString texte_chiffre(const ChiffreResultat& chiffre, const CString& decimal);

struct LigneResultat {
    // One text per column of the table (empty where nothing is written);
    // a figure's text is written with '.'.
    std::vector<CString> textes;
    // One entry per column: the figure the cell shows (Genre::aucun for a
    // text: a number, a name, a dilution, an average row's label).
    std::vector<ChiffreResultat> chiffres;
    // Index of the sample in the session (deleted ones counted), or
    // LIGNE_MOYENNE.
    long donnee = LIGNE_MOYENNE;
    ImageResultat image;
    // The sample's deleted flag (never set on average rows).
    bool supprime = false;
    // A class row of the multi-line mode (empty first column).
    bool ligne_classe = false;

    const CString& texte(int colonne) const;
    const ChiffreResultat& chiffre(int colonne) const;
};

struct TableResultats {
    int mode = MODE_DETAILS;
    // Columns inserted: 20 fixed ones, then in details mode two per class up
    // to the highest class met, in multi-line mode the "Class" column.
    int nombre_colonnes = NB_COLONNES_FIXES;
    std::vector<CString> titres;
    std::vector<LigneResultat> lignes;

    // The row a sample index starts at; -1 when none.
    int ligne_echantillon(long indice) const;
};

struct OptionsResultats {
    // A robot is configured: column 1 is the validation state.
    bool robot = false;
    // Decimal separator of the dilution texts.
    char16_t separateur = u'.';
};

// Column 1's title and the 20 fixed titles, in column order.
CString titre_colonne(int colonne, bool robot);
// Titles of the two columns of class c (1..7): count, concentration.
CString titre_colonne_classe(int classe, bool concentration);
// The multi-line mode's "Class" column.
CString titre_colonne_classe_multilignes();

// The texts of the review and approval signatures; empty when nobody signed.
CString texte_revision(const CEchantillon_compteur& e);
CString texte_approbation(const CEchantillon_compteur& e);

// Name of class c (1-based) of a sample, by its analysis type.
CString nom_classe(const CEchantillon_compteur& e, int classe);
// Picture of class c of a sample in the multi-line rows.
ImageResultat image_classe(const CEchantillon_compteur& e, int classe);

// The whole table of the list in that mode.
TableResultats construit_table_resultats(const std::vector<const CEchantillon_compteur*>& echantillons, int mode,
                                          const OptionsResultats& options = {});
// The same over the records of a session's list, or of any range of
// pointers to records.
template <class Liste>
TableResultats construit_table_resultats(const Liste& echantillons, int mode, const OptionsResultats& options = {})
{
    return construit_table_resultats(pointeurs_lecture(echantillons), mode, options);
}

