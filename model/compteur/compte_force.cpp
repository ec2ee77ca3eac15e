/*
 * Checks counts typed by hand, then writes them over the sample's automatic ones.
 */
#include "model/compteur/compte_force.h"

#include "model/compteur/historique_compteur.h"
#include "model/echantillons/echantillon_compteur.h"

#include <algorithm>
#include <iterator>

bool compte_force_recevable(const CompteForce& saisie, long long compte_max)
{
    const auto dans = [compte_max](int n) { return n >= 0 && n <= compte_max; };
    // All seven class entries are checked, even those beyond nombre_classes.
    return dans(saisie.total) && std::all_of(saisie.classes.begin(), saisie.classes.end(), dans);
}

void applique_compte_force(CEchantillon_compteur& e, const CompteForce& saisie)
{
    const int n = std::clamp(saisie.nombre_classes, 0, NOMBRE_CLASSES_MAX);
    e.m_nombre_classes = n;
    e.m_nombre_ufc = saisie.total;
    e.m_commentaire = saisie.commentaire;
    // Summed wide: seven classes of up to INT_MAX each.
    long long somme = 0;
    for (int c = 1; c <= n; ++c) {
        e.m_ufc_classe[c] = saisie.classes[static_cast<size_t>(c - 1)];
        somme += e.m_ufc_classe[c];
    }
    // A total of 50 with classes 20 and 25 leaves 5 in class 0; classes adding up to 55 leave 0,
    // not -5.
    e.m_ufc_classe[0] = static_cast<int>(std::max<long long>(0, saisie.total - somme));
    e.m_compte_automatique = false;
    std::fill(std::begin(e.m_automatique_classe), std::end(e.m_automatique_classe), false);
    std::fill(std::begin(e.m_diametres_classe), std::end(e.m_diametres_classe), CDiametres{});
    // Runs last, once the counts it follows from are stored.
    concentrations_forcees(e);
}
