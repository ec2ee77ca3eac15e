/*
 * Looks up display colours in a fixed table with one row per marking-colour choice, and reads the
 * two halo category names from the resources. Every colour function goes through the same checked
 * row lookup, so a bad index throws instead of reading outside the table.
 */
#include "analysis/comptage/couleurs_marquage.h"

#include "platform/core/resources.h"
#include "resource_ids.h"

#include <stdexcept>

namespace {

struct LigneMarquage {
    COLORREF premiere, seconde, legende;
};

// The index picks the row by position, so the rows must stay in the order of the marking-colour
// codes.
constexpr LigneMarquage lignes[NOMBRE_COULEURS_MARQUAGE] = {
    {RGB(0, 255, 128), RGB(243, 126, 8), RGB(128, 0, 64)},    // MARQUAGE_VERT_ORANGE
    {RGB(255, 0, 0), RGB(0, 255, 0), RGB(112, 154, 209)},     // MARQUAGE_ROUGE_VERT
    {RGB(255, 0, 0), RGB(32, 222, 255), RGB(0, 160, 0)},      // MARQUAGE_ROUGE_CYAN
    {RGB(0, 128, 255), RGB(255, 255, 0), RGB(182, 35, 35)},   // MARQUAGE_BLEU_JAUNE
    {RGB(0, 255, 0), RGB(255, 0, 255), RGB(30, 80, 200)},     // MARQUAGE_VERT_MAGENTA
};

const LigneMarquage& ligne(int indice)
{
    if (indice < 0 || indice >= NOMBRE_COULEURS_MARQUAGE)
        throw std::out_of_range("marking colour index outside 0..4");
    return lignes[indice];
}

}  // namespace

COLORREF premiere_couleur_marquage(int indice)
{
    return ligne(indice).premiere;
}

COLORREF seconde_couleur_marquage(int indice)
{
    return ligne(indice).seconde;
}

void couleurs_legende_halo(int indice, COLORREF couleurs[4])
{
    // The lookup comes first: on a bad index it throws before the caller's array is touched.
    const LigneMarquage& l = ligne(indice);
    couleurs[0] = l.premiere;
    couleurs[1] = l.seconde;
    couleurs[2] = l.premiere;
    couleurs[3] = l.legende;
}

std::pair<CString, CString> libelles_halo() { return {load_string(IDS_AVEC_HALO), load_string(IDS_SANS_HALO)}; }
