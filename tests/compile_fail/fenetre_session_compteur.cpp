// A window's code over a colony-counter document: it reads the session
// through the document. Each `#if ECRIT == n // reason` block writes the
// session in one of the ways a window could try, and must be refused for
// that reason: the session's writers (read, save, append, fill, empty) and
// the records' generic edit are reached only by the document's traced
// commands and the model.

#include "counter/compteur_doc.h"
#include "platform/core/archive.h"
#include "platform/core/services.h"

#include <memory>
#include <vector>

int lit_session(CCompteurDoc& doc, CArchive& ar, AuditSink& audit)
{
    const CSession_compteur& session = doc.session();
    int total = session.nombre() + doc.session().m_nombre_images;
    for (const auto& e : session.echantillons())
        total += e->m_nombre_ufc;
#if ECRIT == 1 // private
    doc.session().vide();
#endif
#if ECRIT == 2 // private
    doc.session().enregistre(u"copy.sca", u"Default", 0);
#endif
#if ECRIT == 3 // private
    doc.session().lit(ar, nullptr, 0);
#endif
#if ECRIT == 4 // private
    doc.session().ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>());
#endif
#if ECRIT == 5 // private
    doc.session().ajoute_dernier_echantillon(u"plates.sca");
#endif
#if ECRIT == 6 // private
    doc.session().ecrit(ar, u"Default", 0);
#endif
#if ECRIT == 7 // private
    doc.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>());
#endif
#if ECRIT == 8 // private
    doc.session().echantillons().modifie(0, audit, [](CEchantillon_compteur& e, std::vector<AuditLine>&) {
        e.m_supprime = true;
        return true;
    });
#endif
#if ECRIT == 9 // read-only
    (*doc.session().echantillons()[0]->m_exclusions.begin())->deplace(1, 1);
#endif
    (void)ar;
    (void)audit;
    return total;
}
