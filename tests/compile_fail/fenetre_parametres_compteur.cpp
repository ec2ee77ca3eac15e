// A window's code over a colony-counter document and its sets: it reads the
// current set and the list. Each `#if ECRIT == n // reason` block changes a
// set or the session in one of the ways a window could try, and must be
// refused for that reason: the document's sets are read only (a set changes
// through the parameter editor's traced commands), so is every set of a
// read-only list; the document's append of the working sample is SAVE's own
// step; the friends that reach the document's inside are the tests' build's
// alone, and the batch's steps are the document's own. Casting the set's
// constness away, in any form, is refused by check-sources.

#include "counter/compteur_doc.h"
#include "model/reglages/liste_parametre.h"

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
    return total;
}
