// Corrections of a colony count by hand: a forced total, a class count
// typed or emptied, a colony mark added or removed on the canvas.

#include "model/echantillons/echantillon_compteur.h"

#include <algorithm>

namespace {

// Caps the class count so that loops from 1 to it stay inside the class arrays; a record without
// classes gives 0 or less and the loops do not run.
int classes_resultat(const CEchantillon_compteur& e) { return std::min(e.m_nombre_classes, NOMBRE_CLASSES_MAX); }

} // namespace

// Typing the figure already shown changes nothing, except with `repartition` on an automatic
// count: the count then becomes forced at that same figure. The automatic flag is cleared before
// the sharing out, because repartit_compte_force refuses an automatic count.
CEchantillon_compteur::EffetCorrection CEchantillon_compteur::force_total(int total, bool repartition)
{
    EffetCorrection effet;
    if (total == m_nombre_ufc && !(m_compte_automatique && repartition))
        return effet;
    effet.applique = true;
    if (m_compte_automatique) {
        m_compte_automatique = false;
        std::fill(std::begin(m_automatique_classe), std::end(m_automatique_classe), false);
        // The marks added by hand belong to the automatic count.
        m_colonies_ajoutees.RemoveAll();
        effet.devient_force = true;
    }
    m_nombre_ufc = total;
    if (repartition)
        repartit_compte_force();
    return effet;
}

// Classes keep their counts in order until the running sum would pass the total; the class that
// passes it is cut to what is left, and slot 0 takes the remainder. With classes 6, 5 and 3, a
// total of 10 gives 6, 4, 0 and 0 in slot 0, and returns true; a total of 20 cuts nothing and puts
// 6 in slot 0.
bool CEchantillon_compteur::repartit_compte_force()
{
    const int n = classes_resultat(*this);
    if (m_compte_automatique || n < 1)
        return false;
    // This total is not shared out: slot 0 and each class take the same figure, so here the
    // classes do not add up to the total.
    if (m_nombre_ufc == 9999) {
        for (int c = 0; c <= n; ++c)
            m_ufc_classe[c] = 9999;
        return true;
    }
    bool coupe = false;
    int somme = 0;
    for (int c = 1; c <= n; ++c) {
        if (somme + m_ufc_classe[c] > m_nombre_ufc) {
            m_ufc_classe[c] = std::max(0, m_nombre_ufc - somme);
            coupe = true;
        }
        somme += m_ufc_classe[c];
    }
    m_ufc_classe[0] = m_nombre_ufc - somme;
    return coupe;
}

int CEchantillon_compteur::somme_classes() const
{
    int somme = 0;
    for (int c = 1; c <= classes_resultat(*this); ++c)
        somme += m_ufc_classe[c];
    return somme;
}

CEchantillon_compteur::EffetCorrection CEchantillon_compteur::corrige_classe(int classe, std::optional<int> compte)
{
    EffetCorrection effet;
    const int n = classes_resultat(*this);
    if (classe < 1 || classe > n)
        return effet;
    effet.applique = true;
    // An emptied count hands the class back to the automatic count. No figure changes here:
    // `recompte` tells the caller that a new count is due.
    if (!compte) {
        m_automatique_classe[classe] = true;
        if (!m_compte_automatique) {
            m_compte_automatique = true;
            m_automatique_classe[0] = true;
            effet.devient_automatique = true;
        }
        effet.recompte = true;
        return effet;
    }
    const bool etait_automatique = m_automatique_classe[classe];
    m_automatique_classe[classe] = false;
    m_ufc_classe[classe] = *compte;
    // Slot 0 is left out of the search, so its flag alone does not keep the count automatic. Once
    // the last automatic class is typed, the total becomes the sum of the classes: 12, 5 and 3
    // give 20.
    const bool encore = std::any_of(m_automatique_classe + 1, m_automatique_classe + n + 1, [](bool a) { return a; });
    if (encore) {
        // The class's own marks no longer count once its count is typed.
        if (etait_automatique) {
            CListe_colonies reste;
            for (const CMarque_colonie& m : m_colonies_ajoutees)
                if (m.classe != classe)
                    reste.AddTail(m);
            m_colonies_ajoutees = reste;
        }
    } else if (m_compte_automatique) {
        m_compte_automatique = false;
        m_nombre_ufc = somme_classes();
        m_colonies_ajoutees.RemoveAll();
        effet.devient_force = true;
    }
    return effet;
}

void CEchantillon_compteur::compte_colonie_manuelle(int categorie, int pas, bool compte, bool halo)
{
    const int c = std::clamp(categorie, 0, NOMBRE_CATEGORIES_MAX - 1);
    if (compte)
        m_nombre_ufc += pas;
    m_ufc_classe[c] += pas;
    // The halo goes to the last mark of the list, so a new colony's mark has to be added before
    // this call.
    if (halo && !m_colonies_ajoutees.IsEmpty()) {
        CMarque_colonie* derniere = nullptr;
        for (CMarque_colonie& m : m_colonies_ajoutees)
            derniere = &m;
        derniere->valeur = 1;
    }
}

bool CEchantillon_compteur::colonie_a_halo(int categorie) const
{
    return categorie == 1 && m_parametre.m_milieu == MILIEU_BAIRD_PARKER;
}
