/*
 * Turns the active document of either mode into one common session record and shows it in a modal
 * history dialog. The dialog reads everything through a host object that forwards to the
 * application, so it needs to know neither document type.
 */
#include "app/historique_session_application.h"

#include "antibio/antibio_doc.h"
#include "app/zent_app.h"
#include "counter/compteur_doc.h"
#include "records/historique/dialog_histo_session_modif.h"

std::optional<SessionHistorique> session_historique_document(const CDocument* document)
{
    // Each mode keeps its creation data differently: the counter in a session structure, the zone
    // mode behind accessors. A null document fails both casts and gives no session, like one of
    // another type.
    if (const auto* compteur = dynamic_cast<const CCompteurDoc*>(document)) {
        const CSession_compteur& s = compteur->session();
        return session_historique(s.m_date_creation, s.m_heure_creation, s.m_utilisateur_creation,
                                  s.m_commentaire_creation, compteur->echantillons());
    }
    if (const auto* antibio = dynamic_cast<const CAntibioDoc*>(document))
        return session_historique(antibio->date_creation(), antibio->heure_creation(),
                                  antibio->utilisateur_creation(), antibio->commentaire_creation(),
                                  antibio->echantillons());
    return std::nullopt;
}

std::optional<SessionHistorique> HoteHistoriqueApplication::session_active() const
{
    return session_historique_document(m_app.document_actif());
}

// Returned by reference, so a change made by the dialog lands in the application's own flag.
bool& HoteHistoriqueApplication::avertissement_tableur() { return m_app.avertissement_tableur(); }

CString HoteHistoriqueApplication::code_langue() const { return m_app.code_langue(); }

CString HoteHistoriqueApplication::dossier_documents() const { return m_app.dossier_documents(); }

bool HoteHistoriqueApplication::dossier_documents_propose() const { return m_app.dossier_documents_propose(); }

void HoteHistoriqueApplication::marque_dossier_documents_propose() { m_app.marque_dossier_documents_propose(); }

AuditSink& HoteHistoriqueApplication::audit() { return m_app; }

CString HoteHistoriqueApplication::nom_utilisateur() const { return m_app.nom_utilisateur(); }

void affiche_historique_session(CZentApp& app)
{
    // The host is declared before the dialog so that it is destroyed after it.
    HoteHistoriqueApplication hote(app);
    CDialog_histo_session_modif dialogue(hote);
    dialogue.DoModal();
}
