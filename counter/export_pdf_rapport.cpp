// The PDF reports of the counter report view: the audit trail (the shared
// writer, with this session's language, user and audit trail) and the
// session, one record page per sample.

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "reports/audit_trail_pdf.h"

void CRapportCompteurView::exporte_audit_trail_pdf(const CString& chemin_trail, int pages_par_fichier)
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    HoteCompteur& h = doc->hote();
    // The save-file callback holds the host by reference, so the context serves this call and must
    // not outlive the document. The leading :: on the call below picks the shared writer; without
    // it the method would call itself.
    const ContexteAuditTrailPdf contexte{h.code_langue(), h.reglages(), h.audit(),
                                            [&h](CString& nom) { return h.choisir_fichier_pdf(nom); }};
    ::exporte_audit_trail_pdf(contexte, chemin_trail, pages_par_fichier);
}

void CRapportCompteurView::exporte_session_pdf()
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    const auto& echantillons = doc->session().echantillons();
    int nombre = 0;
    long premier = -1;
    // Finds the first navigable sample and the page count in one pass: with samples (no, yes,
    // yes), premier is 1 and nombre is 2.
    for (size_t i = 0; i < echantillons.size(); ++i)
        if (echantillon_navigable(*echantillons[i])) {
            if (premier < 0)
                premier = static_cast<long>(i);
            ++nombre;
        }
    // Tested before the file chooser, so the user is not asked for a name when there is nothing to
    // print.
    if (nombre == 0 || !m_resultats.m_fabrique_dialogue)
        return;
    CString nom;
    if (!doc->hote().choisir_fichier_pdf(nom))
        return;
    std::unique_ptr<DialogueEchantillonCompteur> dialogue = m_resultats.m_fabrique_dialogue(m_resultats);
    if (!dialogue)
        return;
    m_resultats.m_position_courante = premier;
    if (!dialogue->charge_echantillon(*echantillons[static_cast<size_t>(premier)]))
        return;
    // premier indexes the session's samples, not the table's rows, hence the conversion.
    m_resultats.selectionne_ligne(m_resultats.table().ligne_echantillon(premier));
    dialogue->construit_pdf(nom, nombre);
}
