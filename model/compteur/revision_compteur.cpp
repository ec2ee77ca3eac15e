/*
 * Moves counter samples through review, signature, approval and rejection, and deletes or restores
 * them, leaving a history entry and an audit line for each change. An edit goes through the
 * session's modifie(), whose callback alters the record and fills the audit lines together, and
 * the result is reported as a bool. Review status, deletion and restoring first test the record
 * through lu(). The rest decides which buttons a user sees and may use, and walks the record
 * dialog through samples that are shown in the results table.
 */
#include "model/compteur/revision_compteur.h"
#include "model/modification_tracee.h"

#include "model/numero_echantillon.h"
#include "model/session/hote_session.h"
#include "platform/core/timestamp.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"
#include "security/comptes/droits.h"

#include <utility>

// Date and time are turned into text once here, so the history entry and the review fields of one
// change bear the same moment.
AuteurModification auteur_a(const CString& utilisateur, const CHorodatage& moment)
{
    return {utilisateur, moment.date_texte(), moment.heure_texte()};
}

// A rejected sample can be reviewed again, while a signed one waits for approval or rejection and
// an approved one takes no button. An unknown button gives false, which applique_revision relies
// on before it indexes its table.
bool revision_eligible(int bouton, const CEchantillon_compteur& e)
{
    if (e.m_supprime)
        return false;
    const int s = e.m_statut_revision;
    switch (bouton) {
    case BOUTON_REVISER:
    case BOUTON_SIGNER_REVISION:
        return s == STATUT_NON_REVISE || s == STATUT_REVISE || s == STATUT_REJETE;
    case BOUTON_SIGNER_APPROBATION:
    case BOUTON_SIGNER_REJET:
        return s == STATUT_REVISION_SIGNEE;
    default:
        return false;
    }
}

bool revision_signee(int bouton) { return bouton != BOUTON_REVISER; }

int message_revision_impossible(int bouton)
{
    return bouton == BOUTON_REVISER ? IDS_REVISION_IMPOSSIBLE : IDS_SIGNATURE_IMPOSSIBLE;
}

namespace {

// Adds to the history without an audit line: the callers add their own, since its wording differs.
void ajoute_entree(CEchantillon_compteur& e, const CString& texte, const AuteurModification& auteur)
{
    CEntree_historique entree;
    entree.m_date = auteur.date;
    entree.m_heure = auteur.heure;
    entree.m_utilisateur = auteur.utilisateur;
    entree.m_texte = texte;
    ++e.m_nombre_modifications;
    e.m_historique.push_back(entree);
}

// The history entry and its line "Sample N° <number>. <text>".
void note_modification(CEchantillon_compteur& e, const CString& texte, const AuteurModification& auteur,
                       std::vector<AuditLine>& lignes)
{
    ajoute_entree(e, texte, auteur);
    lignes.push_back({auteur.utilisateur, load_string(IDS_NUMERO_ECHANTILLON) + CString::Formatted(u" %s. ", e.m_numero) + texte});
}

// The status must already be set, because the text is chosen from it. That text is built with the
// sample number, so the audit line takes no number prefix as note_modification gives it.
void note_revision(CEchantillon_compteur& e, const AuteurModification& auteur, std::vector<AuditLine>& lignes)
{
    const CString texte = commentaire_revision(e);
    ajoute_entree(e, texte, auteur);
    lignes.push_back({auteur.utilisateur, texte});
}

// Any other outcome of the traced edit is reported to the callers as false.
bool faite(IssueModification issue) { return issue == IssueModification::faite; }

// The session's record at `indice`; null when there is none.
const CEchantillon_compteur* lu(const CSession_compteur& session, int indice)
{
    return indice >= 0 && indice < session.nombre() ? session.echantillons()[static_cast<size_t>(indice)].get()
                                                    : nullptr;
}

} // namespace

bool applique_revision(int bouton, CSession_compteur& session, int indice, const AuteurModification& auteur,
                       AuditSink& audit)
{
    // This pointer serves the test alone; the changes are made on the record that modifie() hands
    // to the callback.
    const CEchantillon_compteur* e = lu(session, indice);
    if (!e || !revision_eligible(bouton, *e))
        return false;
    return faite(session.echantillons().modifie(indice, audit, [&](CEchantillon_compteur& x, std::vector<AuditLine>& lignes) {
        // Indexed by the button, so the order must follow BOUTON_REVISION: button 2, the approval,
        // gives STATUT_APPROUVE. The eligibility test above keeps the index within 0 to 3.
        static constexpr int k_statuts[] = {STATUT_REVISE, STATUT_REVISION_SIGNEE, STATUT_APPROUVE, STATUT_REJETE};
        x.m_statut_revision = k_statuts[bouton];
        if (bouton == BOUTON_REVISER || bouton == BOUTON_SIGNER_REVISION) {
            x.m_reviseur = auteur.utilisateur;
            x.m_date_revision = auteur.date;
            x.m_heure_revision = auteur.heure;
        }
        else {
            // A rejection is recorded in the approver's fields too; the status tells the two
            // apart.
            x.m_approbateur = auteur.utilisateur;
            x.m_date_approbation = auteur.date;
            x.m_heure_approbation = auteur.heure;
        }
        // Comes after the status change, since the comment is worded from the new status.
        note_revision(x, auteur, lignes);
        return true;
    }));
}

bool ajoute_modification(CSession_compteur& session, int indice, const CString& texte,
                         const AuteurModification& auteur, AuditSink& audit)
{
    return faite(session.echantillons().modifie(indice, audit, [&](CEchantillon_compteur& x, std::vector<AuditLine>& lignes) {
        note_modification(x, texte, auteur, lignes);
        return true;
    }));
}

CString commentaire_revision(const CEchantillon_compteur& e)
{
    int id = 0;
    switch (e.m_statut_revision) {
    case STATUT_REVISE: id = IDS_HISTORIQUE_REVISION; break;
    case STATUT_REVISION_SIGNEE: id = IDS_HISTORIQUE_REVISION_SIGNEE; break;
    case STATUT_APPROUVE: id = IDS_HISTORIQUE_APPROBATION; break;
    case STATUT_REJETE: id = IDS_HISTORIQUE_REJET; break;
    default: return {};
    }
    return format_message(load_string(id), {e.m_numero});
}

bool ajoute_modification_revision(CSession_compteur& session, int indice, const AuteurModification& auteur,
                                  AuditSink& audit)
{
    return faite(session.echantillons().modifie(indice, audit, [&](CEchantillon_compteur& x, std::vector<AuditLine>& lignes) {
        note_revision(x, auteur, lignes);
        return true;
    }));
}

bool supprime_echantillon(CSession_compteur& session, int indice, const AuteurModification& auteur, AuditSink& audit)
{
    const CEchantillon_compteur* e = lu(session, indice);
    if (!e || e->m_supprime)
        return false;
    return faite(session.echantillons().modifie(indice, audit, [&](CEchantillon_compteur& x, std::vector<AuditLine>& lignes) {
        x.m_supprime = true;
        note_modification(x, load_string(IDS_ENREGISTREMENT_SUPPRIME), auteur, lignes);
        // Marked after the note, so that the audit line names the sample by its plain number:
        // sample 12 is logged as 12, then becomes X12X.
        x.m_numero = numero_marque_supprime(x.m_numero);
        return true;
    }));
}

bool restaure_echantillon(CSession_compteur& session, int indice, const AuteurModification& auteur, AuditSink& audit)
{
    const CEchantillon_compteur* e = lu(session, indice);
    if (!e || !e->m_supprime)
        return false;
    return faite(session.echantillons().modifie(indice, audit, [&](CEchantillon_compteur& x, std::vector<AuditLine>& lignes) {
        x.m_supprime = false;
        // The reverse order of a deletion: the marks go first, so that the audit line again bears
        // the plain number.
        x.m_numero = numero_sans_marques(x.m_numero);
        note_modification(x, load_string(IDS_ENREGISTREMENT_RESTAURE), auteur, lignes);
        return true;
    }));
}

// With several accounts the two rights are ignored, and an access level not listed here sees no
// review button.
BoutonsRevision boutons_revision_visibles(int nombre_comptes, int niveau_acces, bool droit_edition,
                                           bool droit_approbation)
{
    BoutonsRevision b;
    if (nombre_comptes < 2) {
        b.reviser = b.signer_revision = droit_edition;
        b.signer_approbation = b.signer_rejet = droit_approbation;
        return b;
    }
    switch (niveau_acces) {
    case NIVEAU_MANAGER_ADMIN:
    case NIVEAU_ANALYSTE:
    case NIVEAU_MANAGER:
        b.reviser = b.signer_revision = true;
        break;
    case NIVEAU_APPROBATEUR:
        b.signer_approbation = b.signer_rejet = true;
        break;
    default:
        break;
    }
    return b;
}

// The first picture decides; a sample with a path only in a later one is passed over.
bool echantillon_navigable(const CEchantillon_compteur& e)
{
    return !e.m_supprime && !e.m_images[0].chemin.IsEmpty();
}

// The table and the current index are held by reference, and the samples by plain pointers: all
// must outlive this object. A move is seen at once in the caller's index.
NavigationEchantillons::NavigationEchantillons(std::vector<const CEchantillon_compteur*> echantillons,
                                                 const TableResultats& table, long& courant)
    : m_echantillons(std::move(echantillons)), m_table(table), m_courant(courant)
{
}

// The bounds are tested first, as the next tests index the list.
bool NavigationEchantillons::atteignable(long i) const
{
    return i >= 0 && i < static_cast<long>(m_echantillons.size()) && echantillon_navigable(*m_echantillons[i]) &&
           m_table.ligne_echantillon(i) >= 0;
}

// Tries samples from `depart` in steps of `pas` until one is reachable, and sets the current index
// only then. `pas` must not be 0, or an unreachable start would loop forever.
long NavigationEchantillons::cherche(long depart, int pas)
{
    const long n = static_cast<long>(m_echantillons.size());
    for (long i = depart; i >= 0 && i < n; i += pas)
        if (atteignable(i)) {
            m_courant = i;
            return i;
        }
    return -1;
}

long NavigationEchantillons::premier()
{
    if (m_echantillons.empty() || m_courant == 0)
        return -1;
    m_courant = 0;
    return cherche(0, 1);
}

// With sample 2 current and 3 deleted, the search starts at 3 and reaches 4 if it has a picture
// and a row.
long NavigationEchantillons::suivant()
{
    return m_courant < 0 ? cherche(0, 1) : cherche(m_courant + 1, 1);
}

long NavigationEchantillons::precedent()
{
    return m_courant <= 0 ? -1 : cherche(m_courant - 1, -1);
}

long NavigationEchantillons::dernier()
{
    const long fin = static_cast<long>(m_echantillons.size()) - 1;
    if (fin < 0 || m_courant == fin)
        return -1;
    m_courant = fin;
    return cherche(fin, -1);
}

// A button other than the two review ones is held to the approval right.
int droit_manquant_revision(int bouton, bool droit_edition, bool droit_approbation)
{
    if (bouton == BOUTON_REVISER || bouton == BOUTON_SIGNER_REVISION)
        return droit_edition ? 0 : IDS_REVISION_SANS_DROIT;
    return droit_approbation ? 0 : IDS_APPROBATION_SANS_DROIT;
}

bool droit_revision_actuel(int bouton, HoteSession& hote)
{
    // The missing right is a message id, so a non-zero value is both the refusal and the text to
    // show.
    if (const int manquant = droit_manquant_revision(bouton, hote.droit_edition(), hote.droit_approbation())) {
        message_box(manquant, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const bool revision = bouton == BOUTON_REVISER || bouton == BOUTON_SIGNER_REVISION;
    return hote.verifie_droit(revision ? DroitRequis::modification : DroitRequis::approbation);
}
