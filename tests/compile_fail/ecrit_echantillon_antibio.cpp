// A window's code over an inhibition-zone session: it reads the recorded
// samples through the document's list. Each `#if ECRIT == n` block writes a
// record in one of the ways a window could try, and must not compile: the
// list gives records read only, and a change goes through the model's
// traced edit (ListeEchantillonsAntibio::modifie).

#include "antibio/antibio_doc.h"

#include <cstring>
#include <utility>

float rayons_enregistres(CAntibioDoc& doc)
{
    float total = 0;
    for (const CEchantillon_antibio* e : doc.echantillons())
        total += e->m_rayons_zones[0];
    const CEchantillon_antibio& premier = *doc.echantillons().front();
    CEchantillon_antibio copie = premier;  // a working copy is the window's own
    copie.m_rayons_zones[0] = 12.0f;
    copie.m_commentaire = u"changed";
#if ECRIT == 1
    doc.echantillons().back()->m_commentaire = u"changed";
#endif
#if ECRIT == 2
    doc.echantillons()[0]->m_rayons_zones[0] = 12.0f;
#endif
#if ECRIT == 3
    for (auto* e : doc.echantillons())
        e->m_supprime = true;
#endif
#if ECRIT == 4
    CEchantillon_antibio& par_reference = *doc.echantillons()[0];
    par_reference.m_interpretations[0] = u"S";
#endif
#if ECRIT == 5
    CEchantillon_antibio* par_pointeur = doc.liste_echantillons().echantillons()[0];
    par_pointeur->m_nombre_zones = 16;
#endif
#if ECRIT == 6
    *doc.echantillons()[0] = copie;
#endif
#if ECRIT == 7
    std::swap(*doc.echantillons()[0], copie);
#endif
#if ECRIT == 8
    doc.echantillons()[0]->m_historique.push_back({});
#endif
#if ECRIT == 9
    doc.echantillons()[0]->m_numero.Empty();
#endif
#if ECRIT == 10
    doc.echantillons()[0]->copie(copie);
#endif
#if ECRIT == 11
    std::memcpy(&doc.echantillons()[0]->m_rayons_zones[0], &total, sizeof total);
#endif
#if ECRIT == 12
    doc.echantillons()[0]->m_disques[0]
        = copie.m_disques[0];
#endif
    return total + premier.m_rayons_zones[0] + copie.m_rayons_zones[0];
}
