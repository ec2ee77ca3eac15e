// A window's code over a colony-counter document and its sets: it reads the
// current set and the list. Each `#if ECRIT == n // reason` block changes a
// set or the session in one of the ways a window could try, and must be
// refused for that reason: the document's sets are read only (a set changes
// through the parameter editor's traced commands), so is every set of a
// read-only list, the host's list included; the run's writable list and the
// model's generic edit of a set are the model's own, and so is the commands'
// one route (a window passes what the user did, never a change of its own);
// the document's append of the working sample is SAVE's own
// step; the friends that reach the document's inside are the tests' build's
// alone, and the batch's steps are the document's own. Casting the set's
// constness away, in any form, is refused by check-sources.

#include "counter/compteur_doc.h"
#include "model/reglages/champs_decrits_parametre.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/modification_parametre.h"

#include <cstdint>

#if ECRIT == 4 // private
struct WorkingSampleAccess {
    static void ecrit(CCompteurDoc& doc) { doc.m_echantillon.m_nombre_ufc = 1; }
};
#endif
#if ECRIT == 5 // private
class PasLotDoc {
public:
    static void ecrit(CCompteurDoc& doc) { doc.m_echantillon.m_supprime = true; }
};
#endif

int lit_parametres(CCompteurDoc& doc)
{
    int total = 0;
    if (const Cparametre* courant = doc.parametre_courant())
        total += courant->m_sensibilite;
    if (const Cparametre* choisi = doc.parametre())
        total += choisi->m_sensibilite;
    // Through a read-only list, each set is read only.
    const Cliste_parametre& liste = doc.hote().parametres();
    for (const auto& p : liste)
        total += p->m_sensibilite;
#if ECRIT == 1 // read-only
    doc.parametre_courant()->m_sensibilite = 1;
#endif
#if ECRIT == 2 // read-only
    doc.parametre()->m_sensibilite = 1;
#endif
#if ECRIT == 3 // private
    doc.ajoute_echantillon();
#endif
#if ECRIT == 6 // read-only
    liste.element(0)->m_sensibilite = 1;
#endif
#if ECRIT == 7 // read-only
    for (const auto& p : liste)
        p->m_volume_inocule = 2;
#endif
#if ECRIT == 8 // sources
    const_cast<int&>(doc.parametre_courant()->m_sensibilite) = 1;
#endif
#if ECRIT == 9 // sources
    ((Cparametre*)doc.parametre())->m_sensibilite = 1;
#endif
#if ECRIT == 10 // sources
    reinterpret_cast<Cparametre*>(reinterpret_cast<std::uintptr_t>(doc.parametre()))->m_sensibilite = 1;
#endif
#if ECRIT == 11 // read-only
    doc.hote().parametres().ecrivable(doc.parametre())->m_sensibilite = 1;
#endif
#if ECRIT == 12 // undeclared
    liste_parametres_compteur().element(0)->m_sensibilite = 1;
#endif
#if ECRIT == 13 // undeclared
    Cparametre ecrit(*doc.parametre());
    modifie_parametre<Cparametre>(
        doc.hote().audit(), u"someone", ecrit,
        [](Cparametre& p) {
            p.m_sensibilite = 1;
            return std::vector<CString>{u"a line"};
        },
        [] { return true; });
#endif
#if ECRIT == 14 // read-only
    doc.hote().jeux().liste().element(0)->m_volume_inocule = 2;
#endif
#if ECRIT == 15 // private
    doc.hote().jeux().modifie({doc.hote().reglages(), doc.hote().audit(), u"someone"}, doc.parametre(),
                              [](Cparametre& p) {
                                  p.m_sensibilite = 1;
                                  return std::vector<LigneDecrite>{{u"a line", ligne_parametre::sensibilite}};
                              });
#endif
    return total;
}
