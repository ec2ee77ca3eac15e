// A window's code over an inhibition-zone session: it reads the recorded
// samples through the document's list. Each `#if ECRIT == n // reason`
// block writes a record in one of the ways a window could try, and must be
// refused for that reason: the list gives records read only (their
// thumbnails too), the list's generic edit and its fillers are the model's
// and the document's own, and a const_cast is refused by check-sources. A change goes through
// the model's typed edits.

#include "antibio/antibio_doc.h"

#include <cstring>
#include <memory>
#include <utility>

float rayons_enregistres(CAntibioDoc& doc, AuditSink& audit)
{
    float total = 0;
    for (const CEchantillon_antibio* e : doc.echantillons())
        total += e->m_rayons_zones[0];
    const CEchantillon_antibio& premier = *doc.echantillons().front();
    CEchantillon_antibio copie = premier;  // a working copy is the window's own
    copie.m_rayons_zones[0] = 12.0f;
    copie.m_commentaire = u"changed";
#if ECRIT == 1 // read-only
    doc.echantillons().back()->m_commentaire = u"changed";
#endif
#if ECRIT == 2 // read-only
    doc.echantillons()[0]->m_rayons_zones[0] = 12.0f;
#endif
#if ECRIT == 3 // read-only
    for (auto* e : doc.echantillons())
        e->m_supprime = true;
#endif
#if ECRIT == 4 // read-only
    CEchantillon_antibio& par_reference = *doc.echantillons()[0];
    par_reference.m_interpretations[0] = u"S";
#endif
#if ECRIT == 5 // read-only
    CEchantillon_antibio* par_pointeur = doc.liste_echantillons().echantillons()[0];
    par_pointeur->m_nombre_zones = 16;
#endif
#if ECRIT == 6 // read-only
    *doc.echantillons()[0] = copie;
#endif
#if ECRIT == 7 // read-only
    std::swap(*doc.echantillons()[0], copie);
#endif
#if ECRIT == 8 // read-only
    doc.echantillons()[0]->m_historique.push_back({});
#endif
#if ECRIT == 9 // read-only
    doc.echantillons()[0]->m_numero.Empty();
#endif
#if ECRIT == 10 // read-only
    doc.echantillons()[0]->copie(copie);
#endif
#if ECRIT == 11 // read-only
    std::memcpy(&doc.echantillons()[0]->m_rayons_zones[0], &total, sizeof total);
#endif
#if ECRIT == 12 // read-only
    doc.echantillons()[0]->m_disques[0]
        = copie.m_disques[0];
#endif
#if ECRIT == 13 // read-only
    doc.echantillons()[0]->m_vignettes[1]->pixels()[0] = 0;
#endif
#if ECRIT == 14 // private
    doc.liste_echantillons().modifie(premier, audit, [](CEchantillon_antibio& e, std::vector<AuditLine>&) {
        e.m_rayons_zones[0] = 99.0f;
        return true;
    });
#endif
#if ECRIT == 16 // private
    doc.liste_echantillons().vide();
#endif
#if ECRIT == 17 // private
    doc.liste_echantillons().ajoute(std::make_unique<CEchantillon_antibio>());
#endif
#if ECRIT == 15 // sources
    const_cast<CEchantillon_antibio&>(premier).m_rayons_zones[0] = 99.0f;
#endif
    if (premier.m_vignettes[0])
        total += premier.m_vignettes[0]->pixels()[0];
    (void)audit;
    return total + premier.m_rayons_zones[0] + copie.m_rayons_zones[0];
}
