/*
 * Answers the spiral dialog's questions from fixed tables, keyed by plater code, deposition mode,
 * area count and dish size. The functions keep no state and can be called in any order. An unknown
 * plater code gives -1 or an empty list rather than an error, and the circle mode of the dilute
 * plater is a special case in several of them.
 */
#include "parameters/compteur/regles_spirale.h"

#include "resource_ids.h"

namespace {

// The order matters: the last six names, 3c to 4a, are the ones kept when only half the areas are
// shown.
const char16_t* const k_quadrants[] = {u"1c", u"1b", u"1a", u"2c", u"2b", u"2a",
                                       u"3c", u"3b", u"3a", u"4c", u"4b", u"4a"};

std::vector<CString> numeros(int premier, int dernier)
{
    std::vector<CString> noms;
    for (int n = premier; n <= dernier; ++n)
        noms.push_back(CString::Formatted(u"%d", n));
    return noms;
}

std::vector<CString> quadrants(bool tous)
{
    return std::vector<CString>(std::begin(k_quadrants) + (tous ? 0 : 6), std::end(k_quadrants));
}

}  // namespace

int index_ensemenceur(int code)
{
    switch (code) {
    case ENSEMENCEUR_GYRELLO_DILUTE: return 0;
    case ENSEMENCEUR_GYRELLO_PLUS: return 1;
    case ENSEMENCEUR_GYRELLO: return 2;
    case ENSEMENCEUR_VORTIPLAT_KX_PLUS: return 3;
    case ENSEMENCEUR_VORTIPLAT_KX: return 4;
    default: return -1;
    }
}

int code_ensemenceur(int index)
{
    // Must stay in the order of index_ensemenceur, whose inverse this is: index 3 gives the KX+
    // code and that code gives 3 back. ENSEMENCEUR_AUTRE has no place in the list, so both ways
    // answer -1 for it.
    constexpr int codes[] = {ENSEMENCEUR_GYRELLO_DILUTE, ENSEMENCEUR_GYRELLO_PLUS, ENSEMENCEUR_GYRELLO, ENSEMENCEUR_VORTIPLAT_KX_PLUS,
                             ENSEMENCEUR_VORTIPLAT_KX};
    return index >= 0 && index < 5 ? codes[index] : -1;
}

std::vector<int> modes_offerts(int code)
{
    switch (code) {
    case ENSEMENCEUR_VORTIPLAT_KX_PLUS: return {MODE_DEPOT_EXPONENTIEL, MODE_DEPOT_PROPORTIONNEL};
    case ENSEMENCEUR_VORTIPLAT_KX: return {MODE_DEPOT_EXPONENTIEL};
    case ENSEMENCEUR_GYRELLO_PLUS:
    case ENSEMENCEUR_GYRELLO:
    case ENSEMENCEUR_AUTRE:
    case ENSEMENCEUR_GYRELLO_DILUTE: return {MODE_DEPOT_EXPONENTIEL, MODE_DEPOT_CERCLES};
    default: return {};
    }
}

std::vector<int> volumes_offerts(int code, int mode, int secteurs)
{
    switch (code) {
    case ENSEMENCEUR_GYRELLO_PLUS:
    case ENSEMENCEUR_AUTRE: return {50, 100, 200};
    case ENSEMENCEUR_GYRELLO: return {50, 100};
    case ENSEMENCEUR_VORTIPLAT_KX_PLUS: return mode == MODE_DEPOT_PROPORTIONNEL ? std::vector<int>{20} : std::vector<int>{50, 100};
    case ENSEMENCEUR_VORTIPLAT_KX: return {50};
    case ENSEMENCEUR_GYRELLO_DILUTE:
        // In circle mode the volumes follow the number of areas, and the three-area list is the
        // end of the six-area one. Another area count falls through to the ordinary volumes.
        if (mode == MODE_DEPOT_CERCLES && secteurs == 3)
            return {51, 26, 10};
        if (mode == MODE_DEPOT_CERCLES && secteurs == 6)
            return {255, 155, 91, 51, 26, 10};
        return {50, 100, 200};
    default: return {};
    }
}

bool saisie_volume_permise(int code, int mode)
{
    return code == ENSEMENCEUR_GYRELLO_PLUS || (code == ENSEMENCEUR_GYRELLO_DILUTE && mode == MODE_DEPOT_EXPONENTIEL);
}

bool grille_imposee(int code, int mode)
{
    return code == ENSEMENCEUR_GYRELLO_DILUTE && mode == MODE_DEPOT_CERCLES;
}

std::vector<CString> noms_secteurs_fabricant(int code, int secteurs)
{
    switch (code) {
    case ENSEMENCEUR_GYRELLO_PLUS:
    case ENSEMENCEUR_GYRELLO:
    case ENSEMENCEUR_GYRELLO_DILUTE: return numeros(1, secteurs);
    // Both bounds are included, so a small count gives the six names 8 to 13 and a larger one
    // gives 1 to 13, whatever the exact value of `secteurs`.
    case ENSEMENCEUR_VORTIPLAT_KX_PLUS: return secteurs > 6 ? numeros(1, 13) : numeros(8, 13);
    case ENSEMENCEUR_VORTIPLAT_KX: return quadrants(secteurs > 6);
    default: return {};
    }
}

std::vector<CString> noms_secteurs_autres(bool grande_boite)
{
    return quadrants(grande_boite);
}

FacteursGrille facteurs_grille(int code, int mode, bool vers_standard)
{
    // The forced grid is tested here too, so volumes are never rescaled for a grid the user cannot
    // change.
    if (code < 0 || grille_imposee(code, mode))
        return {1.0, 1.0};
    if (vers_standard)
        return code == ENSEMENCEUR_VORTIPLAT_KX ? FacteursGrille{0.25, 0.25} : FacteursGrille{0.5, 0.25};
    // These are the inverses of the factors above, so switching the grid there and back cancels
    // out: a maker's volume of 40 becomes 20, then 40 again.
    return code == ENSEMENCEUR_VORTIPLAT_KX ? FacteursGrille{4.0, 4.0} : FacteursGrille{2.0, 4.0};
}

int diagramme_defaut(bool fabricant, int code, int mode, bool standard, bool grande)
{
    if (fabricant) {
        // Has to come before the next test, which also accepts the dilute plater. `standard` is
        // ignored because this mode forces the grid.
        if (code == ENSEMENCEUR_GYRELLO_DILUTE && mode == MODE_DEPOT_CERCLES)
            return grande ? IDB_DIAGRAMME_GYRELLO_DILUE_CERCLES_L : IDB_DIAGRAMME_GYRELLO_DILUE_CERCLES;
        if (code == ENSEMENCEUR_GYRELLO_DILUTE || code == ENSEMENCEUR_GYRELLO_PLUS || code == ENSEMENCEUR_GYRELLO)
            return standard ? (grande ? IDB_DIAGRAMME_GYRELLO_STANDARD_L : IDB_DIAGRAMME_GYRELLO_STANDARD)
                            : (grande ? IDB_DIAGRAMME_GYRELLO_SECTEURS_L : IDB_DIAGRAMME_GYRELLO_SECTEURS);
        if (code == ENSEMENCEUR_VORTIPLAT_KX_PLUS)
            return standard ? (grande ? IDB_DIAGRAMME_VORTIPLAT_STANDARD_L : IDB_DIAGRAMME_VORTIPLAT_STANDARD)
                            : (grande ? IDB_DIAGRAMME_VORTIPLAT_SECTEURS_L : IDB_DIAGRAMME_VORTIPLAT_SECTEURS);
    }
    // Reached by another plater, and also by a maker's plater without pictures of its own, such as
    // the KX.
    return standard ? (grande ? IDB_DIAGRAMME_STANDARD_L : IDB_DIAGRAMME_STANDARD)
                    : (grande ? IDB_DIAGRAMME_SECTEURS_L : IDB_DIAGRAMME_SECTEURS);
}

int diagramme_secteur(int k, bool standard, bool grande)
{
    const int premier = standard ? (grande ? IDB_DIAGRAMME_STANDARD_L_PREMIER_SECTEUR : IDB_DIAGRAMME_STANDARD_PREMIER_SECTEUR)
                                 : (grande ? IDB_DIAGRAMME_SECTEURS_L_PREMIER_SECTEUR : IDB_DIAGRAMME_SECTEURS_PREMIER_SECTEUR);
    // Relies on the area pictures having consecutive resource ids in each of the four series. k
    // counts from 0 and is not checked, so the caller must keep it within the series.
    return premier + k;
}
