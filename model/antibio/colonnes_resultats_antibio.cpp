/*
 * Maps grid columns to entries of the shared width and position tables, and reads or changes the
 * layout through that mapping. The other functions go through indice_position_antibio, directly or
 * by way of indice_largeur_antibio, and treat -1 as a column without storage. The tables are
 * global, so a change made for one grid is what the next grid reads.
 */
#include "model/antibio/colonnes_resultats_antibio.h"

#include "model/antibio/table_resultats_antibio.h"
#include "model/colonnes_positions.h"
#include "model/reglages/reglages_modes.h"

#include <algorithm>

namespace {

// The width table holds the multi-line widths first and the details widths after them, while
// positions have a separate table for each mode.
constexpr int PREMIERE_LARGEUR_DETAILS = NB_POSITIONS_MULTILIGNES_ANTIBIO;

int* positions_mode(int mode)
{
    return mode == MODE_DETAILS ? positions_colonnes_details_antibio : positions_colonnes_multilignes_antibio;
}

int nombre_positions_mode(int mode)
{
    return mode == MODE_DETAILS ? NB_POSITIONS_DETAILS_ANTIBIO : NB_POSITIONS_MULTILIGNES_ANTIBIO;
}

} // namespace

int indice_position_antibio(int mode, int colonne, int n)
{
    if (mode == MODE_ICONES || colonne < 0 || colonne >= n)
        return -1;
    if (mode == MODE_MULTILIGNES)
        return colonne < NB_POSITIONS_MULTILIGNES_ANTIBIO ? colonne : -1;
    // The last columns are counted from the end of the table. With 4 antibiotics n is 20: column
    // 13 keeps entry 13, while column 19 takes the table's last entry, so the unused antibiotic
    // entries in between are skipped.
    const int i = colonne < n - NB_COLONNES_FIN_ANTIBIO ? colonne : NB_POSITIONS_DETAILS_ANTIBIO - (n - colonne);
    return i >= 0 && i < NB_POSITIONS_DETAILS_ANTIBIO ? i : -1;
}

int indice_largeur_antibio(int mode, int colonne, int n)
{
    const int p = indice_position_antibio(mode, colonne, n);
    if (p < 0)
        return -1;
    return mode == MODE_MULTILIGNES ? p : PREMIERE_LARGEUR_DETAILS + p;
}

std::vector<int> ordre_colonnes_antibio(int mode, int n)
{
    std::vector<int> ordre;
    if (mode == MODE_ICONES)
        return ordre;
    const int* positions = positions_mode(mode);
    for (int c = 0; c < n; ++c)
        if (indice_position_antibio(mode, c, n) >= 0)
            ordre.push_back(c);
    // Stored positions may have gaps in a short grid, so only their relative order counts. The
    // stable sort leaves columns with equal positions in column order.
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) {
        return positions[indice_position_antibio(mode, a, n)] < positions[indice_position_antibio(mode, b, n)];
    });
    return ordre;
}

void stocke_largeur_antibio(int mode, int colonne, int n, int largeur)
{
    const int i = indice_largeur_antibio(mode, colonne, n);
    if (i >= 0)
        largeurs_colonnes_antibio[i] = std::max(0, largeur);
}

void stocke_ordre_antibio(int mode, int n, const std::vector<int>& ordre)
{
    if (mode == MODE_ICONES)
        return;
    std::vector<int> stockes;
    for (int c : ordre) {
        const int p = indice_position_antibio(mode, c, n);
        // One column without an entry abandons the whole change. Nothing has been written yet, so
        // the stored order stays intact.
        if (p < 0)
            return;
        stockes.push_back(p);
    }
    reordonne_positions(positions_mode(mode), nombre_positions_mode(mode), stockes);
}

std::vector<ElementColonneAntibio> menu_colonnes_antibio(int mode, const std::vector<CString>& titres)
{
    std::vector<ElementColonneAntibio> menu;
    const int n = static_cast<int>(titres.size());
    for (int c = 0; c < n; ++c) {
        const int i = indice_largeur_antibio(mode, c, n);
        if (i < 0)
            continue;
        menu.push_back({c + 1, titres[static_cast<size_t>(c)], largeurs_colonnes_antibio[i] != 0});
    }
    return menu;
}

bool bascule_colonne_antibio(int mode, int n, int id)
{
    const int i = indice_largeur_antibio(mode, id - 1, n);
    if (i < 0)
        return false;
    // Width 0 is the only mark of a hidden column, so hiding loses the user's width and showing it
    // again brings back the default.
    largeurs_colonnes_antibio[i] = largeurs_colonnes_antibio[i] != 0 ? 0 : largeur_colonne_defaut_antibio(i);
    return true;
}
