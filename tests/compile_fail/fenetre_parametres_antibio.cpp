// A window's code over an inhibition-zone document: it reads the current set
// and the session's creator. Each `#if ECRIT == n // reason` block changes
// the set or the session in one of the ways a window could try, and must be
// refused for that reason: the document's set is read only (a set changes
// through the parameter editor's traced commands), and so is every set of
// the run's list as the windows reach it, whose writable face is the
// model's own; appending a record and
// naming the session's creator are reading a file's and ANALYSE's own
// steps, which trace what they do.

#include "antibio/antibio_doc.h"
#include "model/antibio/jeux_antibio.h"
#include "model/reglages/fichiers_parametres.h"

#include <memory>

int lit_parametres_antibio(CAntibioDoc& doc)
{
    int total = 0;
    if (const Cparametre_antibio* courant = doc.parametre())
        total += courant->m_nom.GetLength();
    total += doc.utilisateur_creation().GetLength();
#if ECRIT == 1 // read-only
    doc.parametre()->m_nom = u"changed";
#endif
#if ECRIT == 2 // private
    doc.ajoute_echantillon(std::make_unique<CEchantillon_antibio>());
#endif
#if ECRIT == 3 // private
    doc.note_creation(u"01/01/2026", u"12:00:00", u"someone", u"forged");
#endif
#if ECRIT == 4 // undeclared
    liste_parametres_antibio().element(0)->m_nom = u"changed";
#endif
#if ECRIT == 5 // read-only
    jeux_parametres_antibio().liste().element(0)->m_norme = 2;
#endif
    return total;
}
