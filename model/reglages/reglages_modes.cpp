/*
 * Loads and stores the settings of two modes, one profile section each, in globals shared with
 * other code. For the column tables, the built-in layout is written first, then each entry is
 * replaced from its numbered key. Only the colony-counter tables are checked afterwards, and one
 * bad entry there brings back the whole built-in layout. Reading and writing spell out the same
 * key texts separately, so a key must be changed in both.
 */
#include "model/reglages/reglages_modes.h"

#include "analysis/fourier/plans_fftw.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <numeric>
#include <span>

CString nom_parametre_defaut;
// The same ROI values are the fallbacks in lit_reglages_compteur, so absent keys give the same
// region; change both together.
int roi_centre_x = 0, roi_centre_y = 0, roi_taille_x = 7690, roi_taille_y = 7690;
bool rappel_eclairage = true;
int largeurs_colonnes[NB_LARGEURS_COLONNES];
int positions_colonnes_details[NB_POSITIONS_DETAILS];
int positions_colonnes_multilignes[NB_POSITIONS_MULTILIGNES];

CString nom_parametre_defaut_antibio;
bool rappel_eclairage_antibio = true;
int largeurs_colonnes_antibio[NB_LARGEURS_COLONNES_ANTIBIO];
int positions_colonnes_details_antibio[NB_POSITIONS_DETAILS_ANTIBIO];
int positions_colonnes_multilignes_antibio[NB_POSITIONS_MULTILIGNES_ANTIBIO];

namespace {

constexpr const char16_t* SECTION_COMPTEUR = u"ColonyCounter";
constexpr const char16_t* SECTION_ANTIBIO = u"Antibio";

CString cle(const char16_t* format, int indice)
{
    CString texte;
    texte.Format(format, indice);
    return texte;
}

// Reads one table of keys "<prefix> <i>", each defaulting to `defaut(i)`.
void lit_table(const CReglages_application& app, const char16_t* section, const char16_t* format,
               std::span<int> table, const std::function<int(int)>& defaut)
{
    // defaut(i) runs for every entry, found or not, and before table[i] is assigned, so a callback
    // may return the table's own current value.
    for (int i = 0; i < int(table.size()); ++i)
        table[i] = app.GetProfileInt(section, cle(format, i), defaut(i));
}

void ecrit_table(CReglages_application& app, const char16_t* section, const char16_t* format,
                 std::span<const int> table)
{
    for (int i = 0; i < int(table.size()); ++i)
        app.WriteProfileInt(section, cle(format, i), table[i]);
}

// Each value must lie in 0..size-1 and occur once; with as many entries as values, none can then
// be missing. {0, 2, 1} passes, {0, 2, 2} stops at the second 2.
bool est_permutation(std::span<const int> table)
{
    std::vector<bool> vu(table.size(), false);
    for (const int v : table) {
        // The range tests come first: vu[v] has no bounds check, and a stored value can be any
        // int.
        if (v < 0 || v >= int(table.size()) || vu[v])
            return false;
        vu[v] = true;
    }
    return true;
}

} // namespace

int largeur_colonne_defaut(int indice)
{
    static constexpr int largeurs[19] = {140, 210, 80, 75, 85, 85, 85, 100, 85, 85, 90, 125, 110, 110, 125, 85, 70, 60, 85};
    if (indice < 0 || indice >= NB_LARGEURS_COLONNES)
        return 0;
    if (indice < 19)
        return largeurs[indice];
    // Past the table, 19..32 give 75, 33 gives 140 and 34 gives 210.
    return indice < 33 ? 75 : indice == 33 ? 140 : 210;
}

// Overwrites all three counter tables. The runs of the detailed table write 5 + 15 + 14 = 34
// entries, exactly NB_POSITIONS_DETAILS; a longer run would write past its end.
void colonnes_par_defaut(bool option_concentration)
{
    // Detailed: 0..4, then the colour-class columns 19..33, then 5..18.
    int* p = positions_colonnes_details;
    for (int c = 0; c <= 4; ++c)
        *p++ = c;
    for (int c = 19; c <= 33; ++c)
        *p++ = c;
    for (int c = 5; c <= 18; ++c)
        *p++ = c;
    // Multi-line: 0, 2..20, 1.
    positions_colonnes_multilignes[0] = 0;
    // Column c lands at place c - 1: 2 goes to 1 and 20 to 19, which leaves the last place for
    // column 1.
    for (int c = 2; c <= 20; ++c)
        positions_colonnes_multilignes[c - 1] = c;
    positions_colonnes_multilignes[20] = 1;
    for (int i = 0; i < NB_LARGEURS_COLONNES; ++i)
        largeurs_colonnes[i] = largeur_colonne_defaut(i);
    // Hiding is done by width alone; the column keeps its place in the position tables, which must
    // stay permutations.
    if (!option_concentration)
        largeurs_colonnes[COLONNE_CONCENTRATION] = 0;
}

int largeur_colonne_defaut_antibio(int indice)
{
    static constexpr int debut[16] = {140, 105, 140, 145, 145, 60, 70, 70, 85, 70, 85, 70, 70, 85, 140, 105};
    static constexpr int fin[6] = {85, 70, 85, 70, 70, 85};
    static constexpr int disque[3] = {105, 145, 60};
    if (indice < 0 || indice >= NB_LARGEURS_COLONNES_ANTIBIO)
        return 0;
    if (indice < 16)
        return debut[indice];
    if (indice >= NB_LARGEURS_COLONNES_ANTIBIO - 6)
        return fin[indice - (NB_LARGEURS_COLONNES_ANTIBIO - 6)];
    // Entries 16..63 repeat 105, 145, 60 in 16 whole groups: index 20 gives (20 - 16) % 3 = 1, so
    // 145.
    return disque[(indice - 16) % 3];
}

void colonnes_par_defaut_antibio()
{
    std::iota(std::begin(positions_colonnes_details_antibio), std::end(positions_colonnes_details_antibio), 0);
    std::iota(std::begin(positions_colonnes_multilignes_antibio), std::end(positions_colonnes_multilignes_antibio), 0);
    for (int i = 0; i < NB_LARGEURS_COLONNES_ANTIBIO; ++i)
        largeurs_colonnes_antibio[i] = largeur_colonne_defaut_antibio(i);
}

bool verifie_colonnes()
{
    return est_permutation(positions_colonnes_details) && est_permutation(positions_colonnes_multilignes);
}

void lit_reglages_compteur(const CReglages_application& app)
{
    nom_parametre_defaut =
        app.GetProfileString(SECTION_COMPTEUR, u"Default parameter", load_string(IDS_PARAMETRES_DEFAUT));
    roi_centre_x = app.GetProfileInt(SECTION_COMPTEUR, u"X coord. of ROI center", 0);
    roi_centre_y = app.GetProfileInt(SECTION_COMPTEUR, u"Y coord. of ROI center", 0);
    roi_taille_x = app.GetProfileInt(SECTION_COMPTEUR, u"X coord. of ROI size", 7690);
    roi_taille_y = app.GetProfileInt(SECTION_COMPTEUR, u"Y coord. of ROI size", 7690);
    rappel_eclairage = app.GetProfileInt(SECTION_COMPTEUR, u"Message rappel eclairage", 1) != 0;

    // The built-in layout must be in place before the reads, since the position callbacks fall
    // back on it.
    colonnes_par_defaut(app.option_concentration());
    // -1 marks a width whose key was not found, distinct from a stored 0, which is a hidden
    // column.
    lit_table(app, SECTION_COMPTEUR, u"Largeur colonne %d", largeurs_colonnes, [](int) { return -1; });
    lit_table(app, SECTION_COMPTEUR, u"Position colonne details %d", positions_colonnes_details,
              [](int i) { return positions_colonnes_details[i]; });
    lit_table(app, SECTION_COMPTEUR, u"Position colonne multilignes %d", positions_colonnes_multilignes,
              [](int i) { return positions_colonnes_multilignes[i]; });
    // Resets all three tables, not just the faulty one. A missing position key can also lead here:
    // if detailed place 1 is stored as 2 and place 2 is absent, its built-in 2 makes a duplicate.
    if (!verifie_colonnes() || std::ranges::find(largeurs_colonnes, -1) != std::end(largeurs_colonnes))
        colonnes_par_defaut(app.option_concentration());
    // Repeated after the reads, as the stored width may come from a run with the option on.
    if (!app.option_concentration())
        largeurs_colonnes[COLONNE_CONCENTRATION] = 0;
}

void ecrit_reglages_compteur(CReglages_application& app)
{
    app.WriteProfileInt(SECTION_COMPTEUR, u"X coord. of ROI center", roi_centre_x);
    app.WriteProfileInt(SECTION_COMPTEUR, u"Y coord. of ROI center", roi_centre_y);
    app.WriteProfileInt(SECTION_COMPTEUR, u"X coord. of ROI size", roi_taille_x);
    app.WriteProfileInt(SECTION_COMPTEUR, u"Y coord. of ROI size", roi_taille_y);
    app.WriteProfileString(SECTION_COMPTEUR, u"Default parameter", nom_parametre_defaut);
    app.WriteProfileInt(SECTION_COMPTEUR, u"Message rappel eclairage", rappel_eclairage ? 1 : 0);
    // Every width gets a key, which the read relies on: a single absent one makes it drop the
    // stored layout.
    ecrit_table(app, SECTION_COMPTEUR, u"Largeur colonne %d", largeurs_colonnes);
    ecrit_table(app, SECTION_COMPTEUR, u"Position colonne details %d", positions_colonnes_details);
    ecrit_table(app, SECTION_COMPTEUR, u"Position colonne multilignes %d", positions_colonnes_multilignes);
}

void lit_reglages_antibio(const CReglages_application& app)
{
    nom_parametre_defaut_antibio =
        app.GetProfileString(SECTION_ANTIBIO, u"Default parameter", load_string(IDS_PARAMETRES_DEFAUT_ANTIBIO));
    rappel_eclairage_antibio = app.GetProfileInt(SECTION_ANTIBIO, u"Message rappel eclairage", 1) != 0;
    // The inhibition-zone tables are used as read, without a check.
    colonnes_par_defaut_antibio();
    // Here a missing width takes its built-in value and the other entries stay as read.
    lit_table(app, SECTION_ANTIBIO, u"Largeur colonne %d", largeurs_colonnes_antibio,
              [](int i) { return largeurs_colonnes_antibio[i]; });
    lit_table(app, SECTION_ANTIBIO, u"Position colonne details %d", positions_colonnes_details_antibio,
              [](int i) { return positions_colonnes_details_antibio[i]; });
    lit_table(app, SECTION_ANTIBIO, u"Position colonne multilignes %d", positions_colonnes_multilignes_antibio,
              [](int i) { return positions_colonnes_multilignes_antibio[i]; });
}

void ecrit_reglages_antibio(CReglages_application& app)
{
    app.WriteProfileString(SECTION_ANTIBIO, u"Default parameter", nom_parametre_defaut_antibio);
    app.WriteProfileInt(SECTION_ANTIBIO, u"Message rappel eclairage", rappel_eclairage_antibio ? 1 : 0);
    ecrit_table(app, SECTION_ANTIBIO, u"Largeur colonne %d", largeurs_colonnes_antibio);
    ecrit_table(app, SECTION_ANTIBIO, u"Position colonne details %d", positions_colonnes_details_antibio);
    ecrit_table(app, SECTION_ANTIBIO, u"Position colonne multilignes %d", positions_colonnes_multilignes_antibio);
}

void enregistre_fichier_wisdom(const CReglages_application& app)
{
    // An empty folder name means there is nowhere to write, and the export is skipped.
    if (const CString dossier = app.dossier_donnees_utilisable(); !dossier.IsEmpty())
        exporte_wisdom_fftw(join_path(dossier, u"wisdom.dat"));
}
