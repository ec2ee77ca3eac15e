// A window's code over a colony-counter session: it reads the recorded
// samples through the session's list. Each `#if ECRIT == n` block writes a
// record in one of the ways a window could try, and must not compile: the
// list gives records read only, and a change goes through the model's
// traced edit (ListeEchantillons::modifie).

#include "model/compteur/session_compteur.h"

#include <algorithm>
#include <cstring>
#include <utility>

int compte_enregistre(CSession_compteur& session)
{
    int total = 0;
    for (const auto& e : session.echantillons())
        total += e->m_nombre_ufc;
    const CEchantillon_compteur& premier = *session.echantillons()[0];
    CEchantillon_compteur copie = premier;  // a working copy is the window's own
    copie.m_nombre_ufc = 77;
#if ECRIT == 1
    session.echantillons()[0]->m_nombre_ufc = 77;
#endif
#if ECRIT == 2
    session.echantillons().back()->m_taux_dilution = copie.m_taux_dilution;
#endif
#if ECRIT == 3
    for (auto e : session.echantillons())
        e->m_supprime = true;
#endif
#if ECRIT == 4
    CEchantillon_compteur& par_reference = *session.echantillons()[0];
    par_reference.m_commentaire = u"changed";
#endif
#if ECRIT == 5
    CEchantillon_compteur* par_pointeur = session.echantillons()[0].get();
    par_pointeur->m_nombre_ufc = 77;
#endif
#if ECRIT == 6
    *session.echantillons()[0] = copie;
#endif
#if ECRIT == 7
    std::swap(*session.echantillons()[0], copie);
#endif
#if ECRIT == 8
    session.echantillons()[0]->m_historique.push_back({});
#endif
#if ECRIT == 9
    session.echantillons()[0]->m_numero.Empty();
#endif
#if ECRIT == 10
    session.echantillons()[0]->force_total(5, false);
#endif
#if ECRIT == 11
    std::memcpy(&session.echantillons()[0]->m_nombre_ufc, &total, sizeof total);
#endif
#if ECRIT == 12
    session.echantillons()[0]->m_colonies_ajoutees = copie.m_colonies_ajoutees;
#endif
#if ECRIT == 13
    session.echantillons()[0]->copie(copie);
#endif
#if ECRIT == 14
    session.echantillons()[0]->m_exclusions.copie(copie.m_exclusions);
#endif
#if ECRIT == 15
    session.echantillons()[0]->m_nombre_ufc
        = copie.m_nombre_ufc;
#endif
    return total + premier.m_nombre_ufc + copie.m_nombre_ufc;
}
