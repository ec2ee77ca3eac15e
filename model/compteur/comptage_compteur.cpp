#include "model/compteur/comptage_compteur.h"

#include "model/adaptateurs_moteur/resultats_comptage.h"

#include <algorithm>
#include <iterator>

bool localise_mire_avant_comptage(bool calcul_mire_automatique, bool apercu, bool modele_k40, bool spirale,
                                  bool diametre_mesure)
{
    return calcul_mire_automatique && !apercu && (!modele_k40 || (!spirale && diametre_mesure));
}

void adopte_comptage(CEchantillon_compteur& echantillon, const CResultat_comptage& resultat, int nombre_classes)
{
    applique_comptage(echantillon, resultat);
    echantillon.m_nombre_classes = std::min(nombre_classes, NOMBRE_CLASSES_MAX);
    echantillon.m_compte_automatique = true;
    for (bool& automatique : echantillon.m_automatique_classe)
        automatique = true;
}

void reapplique_corrections_apercu(CEchantillon_compteur& echantillon)
{
    bool visibles[NOMBRE_CATEGORIES_MAX + 1];
    std::fill(std::begin(visibles), std::end(visibles), true);
    CListe_colonies gardees;
    for (const CMarque_colonie& retiree : echantillon.m_colonies_supprimees) {
        CMarque_colonie* trouvee = echantillon.m_colonies_detectees.plus_proche(visibles, retiree.x, retiree.y, 3);
        if (!trouvee)
            continue;
        if (trouvee->classe >= 0 && trouvee->classe < NOMBRE_CATEGORIES_MAX)
            --echantillon.m_ufc_classe[trouvee->classe];
        if (trouvee->compte)
            --echantillon.m_nombre_ufc;
        CListe_colonies reste;
        for (const CMarque_colonie& m : echantillon.m_colonies_detectees)
            if (&m != trouvee)
                reste.AddTail(m);
        echantillon.m_colonies_detectees.RemoveAll();
        echantillon.m_colonies_detectees.copie(reste);
        gardees.AddTail(retiree);
    }
    echantillon.m_colonies_supprimees.RemoveAll();
    echantillon.m_colonies_supprimees.copie(gardees);
    echantillon.m_nombre_ufc += echantillon.m_colonies_ajoutees.GetCount();
    for (const CMarque_colonie& ajoutee : echantillon.m_colonies_ajoutees)
        if (ajoutee.classe >= 0 && ajoutee.classe < NOMBRE_CATEGORIES_MAX)
            ++echantillon.m_ufc_classe[ajoutee.classe];
}
