// A window's code over a colony-counter session: it reads the recorded
// samples through the session's list. Each `#if ECRIT == n // reason` block
// writes a record in one of the ways a window could try, and must be
// refused for that reason: the list gives records read only (their
// polygons and thumbnails too), the records' generic edit is the model's
// own, the tests' friend is the tests' build's alone, and a const_cast is
// refused by check-sources. A change goes through the model's typed edits.

#include "model/compteur/session_compteur.h"
#include "platform/core/services.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if ECRIT == 20 // private
// The tests' friend, defined again by a window: the model does not know it.
struct RecordedSamplesAccess {
    static CEchantillon_compteur& record(CSession_compteur& session) { return session.enregistrement(0); }
};
#endif

int compte_enregistre(CSession_compteur& session, AuditSink& audit)
{
    int total = 0;
    for (const auto& e : session.echantillons())
        total += e->m_nombre_ufc;
    const CEchantillon_compteur& premier = *session.echantillons()[0];
    CEchantillon_compteur copie = premier;  // a working copy is the window's own
    copie.m_nombre_ufc = 77;
#if ECRIT == 1 // read-only
    session.echantillons()[0]->m_nombre_ufc = 77;
#endif
#if ECRIT == 2 // read-only
    session.echantillons().back()->m_taux_dilution = copie.m_taux_dilution;
#endif
#if ECRIT == 3 // read-only
    for (auto e : session.echantillons())
        e->m_supprime = true;
#endif
#if ECRIT == 4 // read-only
    CEchantillon_compteur& par_reference = *session.echantillons()[0];
    par_reference.m_commentaire = u"changed";
#endif
#if ECRIT == 5 // read-only
    CEchantillon_compteur* par_pointeur = session.echantillons()[0].get();
    par_pointeur->m_nombre_ufc = 77;
#endif
#if ECRIT == 6 // read-only
    *session.echantillons()[0] = copie;
#endif
#if ECRIT == 7 // read-only
    std::swap(*session.echantillons()[0], copie);
#endif
#if ECRIT == 8 // read-only
    session.echantillons()[0]->m_historique.push_back({});
#endif
#if ECRIT == 9 // read-only
    session.echantillons()[0]->m_numero.Empty();
#endif
#if ECRIT == 10 // read-only
    session.echantillons()[0]->force_total(5, false);
#endif
#if ECRIT == 11 // read-only
    std::memcpy(&session.echantillons()[0]->m_nombre_ufc, &total, sizeof total);
#endif
#if ECRIT == 12 // read-only
    session.echantillons()[0]->m_colonies_ajoutees = copie.m_colonies_ajoutees;
#endif
#if ECRIT == 13 // read-only
    session.echantillons()[0]->copie(copie);
#endif
#if ECRIT == 14 // read-only
    session.echantillons()[0]->m_exclusions.copie(copie.m_exclusions);
#endif
#if ECRIT == 15 // read-only
    session.echantillons()[0]->m_nombre_ufc
        = copie.m_nombre_ufc;
#endif
#if ECRIT == 16 // read-only
    for (CExclusion* polygone : premier.m_exclusions)
        polygone->deplace(1, 1);
#endif
#if ECRIT == 17 // read-only
    (*session.echantillons()[0]->m_exclusions.begin())->m_fermee = false;
#endif
#if ECRIT == 18 // read-only
    session.echantillons()[0]->m_vignettes[0]->pixels()[0] = 0;
#endif
#if ECRIT == 19 // private
    session.echantillons().modifie(0, audit, [](CEchantillon_compteur& e, std::vector<AuditLine>&) {
        e.m_nombre_ufc = 77;
        return true;
    });
#endif
#if ECRIT == 21 // sources
    const_cast<CEchantillon_compteur&>(premier).m_nombre_ufc = 77;
#endif
    for (const CExclusion* polygone : premier.m_exclusions)
        total += polygone->GetSize();
    if (premier.m_vignettes[0])
        total += premier.m_vignettes[0]->pixels()[0];
    (void)audit;
    return total + premier.m_nombre_ufc + copie.m_nombre_ufc;
}
