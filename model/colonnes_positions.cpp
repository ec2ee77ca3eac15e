/*
 * Handles a column order stored as positions[column] = place, so column indexes stay fixed while
 * places move.
 */
#include "model/colonnes_positions.h"

#include <algorithm>

std::vector<int> ordre_positions(const int* positions, int nombre)
{
    std::vector<int> ordre(static_cast<size_t>(std::max(nombre, 0)), -1);
    // If two columns claim one place the later one wins; unclaimed places are dropped below, so
    // the result can be shorter than nombre.
    for (int i = 0; i < nombre; ++i)
        if (positions[i] >= 0 && positions[i] < nombre)
            ordre[static_cast<size_t>(positions[i])] = i;
    std::erase(ordre, -1);
    return ordre;
}

void deplace_position(int* positions, int nombre, int colonne, int cible)
{
    if (colonne < 0 || colonne >= nombre || cible < 0 || cible >= nombre)
        return;
    const int ancienne = positions[colonne];
    // Columns between the old and new place shift by one: {0, 1, 2, 3} with column 0 sent to 2
    // becomes {2, 0, 1, 3}.
    for (int i = 0; i < nombre; ++i) {
        if (ancienne < cible && positions[i] > ancienne && positions[i] <= cible)
            --positions[i];
        else if (cible < ancienne && positions[i] >= cible && positions[i] < ancienne)
            ++positions[i];
    }
    positions[colonne] = cible;
}

void reordonne_positions(int* positions, int nombre, const std::vector<int>& colonnes)
{
    std::vector<int> places;
    for (int c : colonnes) {
        if (c < 0 || c >= nombre)
            return;
        places.push_back(positions[c]);
    }
    // The listed columns share out the places they already hold, lowest place to the first listed.
    std::sort(places.begin(), places.end());
    for (size_t i = 0; i < colonnes.size(); ++i)
        positions[colonnes[i]] = places[i];
}
