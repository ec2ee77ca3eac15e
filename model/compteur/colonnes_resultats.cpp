/*
 * Keeps the column order, widths and menu of the counter results lists in shared tables, so a
 * change made through one list reaches the others that read them. The mode picks the position
 * table, while one width table serves the modes. A drag in details mode is first turned into a
 * stored position, which deplace_colonne can then take. A menu choice goes through
 * bascule_colonne, which builds the menu again to find the item. A width of 0 means a hidden
 * column throughout.
 */
#include "model/compteur/colonnes_resultats.h"

#include "model/colonnes_positions.h"
#include "model/compteur/table_resultats.h"
#include "model/reglages/reglages_modes.h"

#include <algorithm>

int nombre_positions(int mode) { return mode == MODE_DETAILS ? NB_POSITIONS_DETAILS : NB_POSITIONS_MULTILIGNES; }

// Gives the shared table itself, whose length is nombre_positions for the same mode.
int* positions_colonnes(int mode)
{
    return mode == MODE_DETAILS ? positions_colonnes_details : positions_colonnes_multilignes;
}

std::vector<int> ordre_colonnes(int mode, int nombre_colonnes)
{
    std::vector<int> ordre = ordre_positions(positions_colonnes(mode), nombre_positions(mode));
    std::erase_if(ordre, [&](int c) { return c >= nombre_colonnes; });
    return ordre;
}

int indice_largeur(int mode, int colonne)
{
    if (mode == MODE_MULTILIGNES && colonne == COLONNE_CLASSE)
        return INDICE_LARGEUR_CLASSE;
    return colonne;
}

void stocke_largeur(int mode, int colonne, int largeur)
{
    if (mode == MODE_ICONES)
        return;
    const int i = indice_largeur(mode, colonne);
    // A negative width becomes 0, which the menu reads as hidden; an index outside the table
    // stores nothing.
    if (i >= 0 && i < NB_LARGEURS_COLONNES)
        largeurs_colonnes[i] = std::max(0, largeur);
}

void deplace_colonne(int mode, int colonne, int cible)
{
    deplace_position(positions_colonnes(mode), nombre_positions(mode), colonne, cible);
}

int cible_glissement_details(const std::vector<int>& ordre, int colonne, int nouvelle_place)
{
    const int n = static_cast<int>(ordre.size());
    if (nouvelle_place < 0 || n == 0)
        return -1;
    if (nouvelle_place >= n - 1)
        return NB_POSITIONS_DETAILS - 1;
    const auto it = std::find(ordre.begin(), ordre.end(), colonne);
    if (it == ordre.end())
        return -1;
    const int ancienne_place = static_cast<int>(it - ordre.begin());
    // Going right, the target is just before the next shown column, past any absent class columns.
    // With columns 0, 1, 2 stored at 0, 3, 5, dropping column 0 at place 1 gives 5 - 1 = 4. The
    // last place has returned above, so the next entry exists.
    if (nouvelle_place > ancienne_place)
        return positions_colonnes_details[ordre[nouvelle_place + 1]] - 1;
    return positions_colonnes_details[ordre[nouvelle_place]];
}

namespace {

struct Entree {
    int colonne;  // -1: an item without a column of its own
    int largeur;
    int classe;   // class columns: 1..7 and whether it is the concentration
    bool concentration;
};

std::vector<Entree> entrees_menu(int mode)
{
    std::vector<Entree> e;
    if (mode == MODE_DETAILS) {
        for (int c = 0; c <= 4; ++c)
            e.push_back({c, c, 0, false});
        // Each class has two columns, the odd offset being its concentration: offset 3 gives class
        // 3 / 2 + 1 = 2, concentration.
        for (int c = NB_COLONNES_FIXES; c < NB_POSITIONS_DETAILS; ++c)
            e.push_back({c, c, (c - NB_COLONNES_FIXES) / 2 + 1, (c - NB_COLONNES_FIXES) % 2 == 1});
        for (int c = 5; c < NB_COLONNES_FIXES; ++c)
            e.push_back({c, c, 0, false});
    }
    else {
        e.push_back({0, 0, 0, false});
        e.push_back({COLONNE_CLASSE, INDICE_LARGEUR_CLASSE, 0, false});
        for (int c = 1; c < NB_COLONNES_FIXES; ++c)
            e.push_back({c, c, 0, false});
    }
    return e;
}

} // namespace

std::vector<ElementMenuColonne> menu_colonnes(int mode, int nombre_colonnes, bool robot)
{
    std::vector<ElementMenuColonne> menu;
    int id = 0;
    for (const Entree& e : entrees_menu(mode)) {
        ElementMenuColonne m;
        // Ids count absent class columns too, so an id means the same column whatever
        // nombre_colonnes is.
        m.id = ++id;
        m.largeur = e.largeur;
        if (e.classe)
            m.titre = titre_colonne_classe(e.classe, e.concentration);
        else if (mode == MODE_MULTILIGNES && e.colonne == COLONNE_CLASSE)
            m.titre = titre_colonne_classe_multilignes();
        else
            m.titre = titre_colonne(e.colonne, robot);
        m.coche = largeurs_colonnes[e.largeur] != 0 && (!e.classe || e.colonne < nombre_colonnes);
        menu.push_back(m);
    }
    return menu;
}

bool bascule_colonne(int mode, int nombre_colonnes, bool robot, int id)
{
    for (const ElementMenuColonne& m : menu_colonnes(mode, nombre_colonnes, robot)) {
        if (m.id != id)
            continue;
        largeurs_colonnes[m.largeur] = m.coche ? 0 : largeur_colonne_defaut(m.largeur);
        return true;
    }
    return false;
}
