// The review workflow of the record dialog: REVIEW, SIGN REVIEW, SIGN
// APPROVAL, SIGN REJECTION, and the validation that ends a visit.

#include "records/compteur/dialog_echantillon_compteur.h"
#include "model/compteur/edition_fiche_compteur.h"

#include "model/compteur/document_fiche_compteur.h"
#include "counter/resultats_compteur.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/ligne_validation_lims.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/revision_compteur.h"
#include "model/echantillons/entree_historique.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/timestamp.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/time_value.h"
#include "platform/core/trace.h"
#include "records/compagnons/dialog_ajout_comm.h"
#include "resource_ids.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t ECHAP = 0x1B;

void boite(const CString& texte, int titre, unsigned icone)
{
    ui_services().message_box(texte, MB_OK | icone, titre, load_string(titre));
}

// A record not in the step of `bouton` is refused before any password or
// confirmation is asked.
bool dans_son_etape(int bouton, const CEchantillon_compteur& e)
{
    if (revision_eligible(bouton, e))
        return true;
    message_box(message_revision_impossible(bouton), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace

// Before a review or a validation: a drawing on the canvas is abandoned,
// the typed number is the record's once justified.
bool CDialog_echantillon_compteur::numero_justifie()
{
    if (m_fenetre_image.dessin_exclusion())
        m_fenetre_image.OnChar(ECHAP);
    note_numero_fiche(*m_echantillon, GetDlgItemText(IDC_EC_NUMERO));
    return verifie_numero();
}

void CDialog_echantillon_compteur::OnRevise(bool signe)
{
    const int bouton = signe ? BOUTON_SIGNER_REVISION : BOUTON_REVISER;
    // Told before any password is asked.
    // The step is the record's, as the model will find it.
    if (!m_echantillon || !hote() || !droit_revision_actuel(bouton, *hote()) || !enregistre() ||
        !dans_son_etape(bouton, *enregistre()) || !hote()->audit().trace_possible() || !prend_saisies() ||
        (signe && !document()->confirme_signature()) ||
        !numero_justifie())
        return;
    // The record reviewed is this one, even when the validation moved on.
    const int indice = m_indice;
    if (!valide_bdd() || !session())
        return;
    const CHorodatage moment;
    if (edition()->applique_revision(bouton, indice, {utilisateur(), moment.date_texte(), moment.heure_texte()},
                          hote()->audit()))
        m_garde = true;
}

void CDialog_echantillon_compteur::OnSigne(bool approbation)
{
    const int bouton = approbation ? BOUTON_SIGNER_APPROBATION : BOUTON_SIGNER_REJET;
    if (!m_echantillon || !hote() || !droit_revision_actuel(bouton, *hote()) || !enregistre() ||
        !dans_son_etape(bouton, *enregistre()) || !hote()->audit().trace_possible() ||
        !document()->confirme_signature())
        return;
    const CHorodatage moment;
    if (edition() && edition()->applique_revision(bouton, m_indice,
                                       {utilisateur(), moment.date_texte(), moment.heure_texte()}, hote()->audit())) {
        m_garde = true;
        EndDialog(IDOK);
    }
}

void CDialog_echantillon_compteur::OnOK()
{
    if (!m_echantillon || m_echantillon->m_supprime || !prend_saisies() || !numero_justifie())
        return;
    valide_bdd();
}

// History and JSON file of the visit; without a robot link (or stand-alone)
// the end of the dialog.
bool CDialog_echantillon_compteur::valide_bdd()
{
    note_commentaire_fiche(*m_echantillon, GetDlgItemText(IDC_EC_COMMENTAIRE));
    // A typed value refused keeps the dialog open, nothing written.
    if (!prend_saisies())
        return false;
    // Edits that cannot be traced keep the dialog open: the user may try
    // again or cancel them.
    if (!ajoute_historique(false, CString()))
        return false;
    DocumentFicheCompteur* doc = document();
    if (doc && enregistre())
        doc->exporte_json(*enregistre());
    CReglages_application* r = hote() ? &hote()->reglages() : nullptr;
    if (!r || !doc || r->mode_robot() == ROBOT_ABSENT || r->mode_fonctionnement() == MODE_AUTONOME) {
        EndDialog(IDOK);
        return true;
    }
    // The LIMS gets only what the trail holds: the validation is traced
    // first (the flag, its history entry and its line, or nothing: the
    // record then stays awaiting validation, the user told), then its row
    // written. A row not written is its own line, written before the box
    // that tells it; it takes back the flag this visit gave (a record
    // validated before keeps the row it had).
    const bool deja_valide = enregistre() && enregistre()->m_valide;
    bool valide = deja_valide;
    if (!deja_valide && session() &&
        edition()->note_validation_lims(m_indice, clock_service().now(), utilisateur(), hote()->audit())) {
        m_garde = true;
        suit_enregistre(true);
        valide = true;
    }
    if (valide) {
        EchecLims echec;
        if (ecrit_validation(*r, echec)) {
            if (!deja_valide)
                doc->note_echantillon_valide();
        } else {
            const CString note = texte_lims_non_ecrit(echec.cause);
            if (deja_valide) {
                ajoute_historique(true, note);
            } else if (edition()->retire_validation_lims(m_indice, clock_service().now(), utilisateur(), note,
                                              hote()->audit())) {
                suit_enregistre(true);
            }
            if (echec.titre)
                boite(echec.cause, echec.titre, echec.icone);
        }
    }
    // On to the next record awaiting validation, without a second history
    // comparison: this visit's entries are written.
    const int courant = m_indice;
    if (doc->nombre_a_valider() != 0) {
        m_sans_historique = true;
        navigue(VK_DOWN);
        m_sans_historique = false;
        if (m_indice != courant)
            return true;
    }
    EndDialog(IDOK);
    return true;
}

// The record's values into its LIMS row. True only when the row was written.
bool CDialog_echantillon_compteur::ecrit_validation(CReglages_application& r, EchecLims& echec)
{
    const auto echoue = [&](const CString& cause, int titre, unsigned icone) {
        echec = {cause, titre, icone};
        return false;
    };
    // The row holds the record as kept.
    const CEchantillon_compteur& e = enregistre() ? *enregistre() : *m_echantillon;
    write_tcpip_log(u"On entre dans le processus de validation : " + e.m_numero);
    CBDDCommunication* lien = r.lien_bdd();
    if (!lien)
        return echoue(u"No LIMS link", IDS_CONNEXION_BDD_ECHOUEE, MB_ICONERROR);
    if (!r.bdd_valide()) {
        try {
            r.definit_bdd_valide(lien->ouvre());
        } catch (const CDBException& x) {
            r.definit_bdd_valide(false);
            return echoue(x.m_strError, IDS_CONNEXION_BDD_ECHOUEE, MB_ICONERROR);
        }
    }
    if (!r.bdd_valide())
        return echoue(load_string(IDS_CONNEXION_BDD_ECHOUEE), 0, 0);
    try {
        // A sample without a row is the write's error below.
        lien->lit_echantillon(e.m_numero);
    } catch (const CDBException& x) {
        r.definit_bdd_valide(lien->IsOpen());
        return echoue(x.m_strError, IDS_ERREUR_LECTURE_BDD, MB_ICONEXCLAMATION);
    }
    // The row's dilution, told before the row is written; the trail says
    // what the row received once it was.
    dit_dilution_ligne_lims(e.m_numero, e.m_taux_dilution, e.m_concentration, *lien,
                            {r.mode_fonctionnement() == MODE_CHAINE_ROBOT, r.chemin_sca(), separateur_decimal()});
    const CString ligne_dilution =
        ligne_audit_dilution_lims(e.m_numero, e.m_taux_dilution, e.m_concentration, *lien, separateur_decimal());
    try {
        CTime maintenant;
        temps_courant(maintenant, hote()->heure_utc());
        const CString utilisateur_courant = utilisateur();
        lien->ecrit_echantillon(e.m_numero, [&](CBDDCommunication& l) {
            remplit_ligne_validation(l, e, maintenant, utilisateur_courant);
        });
        if (!ligne_dilution.IsEmpty())
            hote()->audit().ajoute_audit_trail(utilisateur_courant, ligne_dilution);
        write_tcpip_log(u"On a fini d'ecrire dans la bdd");
        return true;
    } catch (const CDBException& x) {
        ecrit_journal(r.chemin_sca(), load_string(IDS_ERREUR_ECRITURE_BDD));
        ecrit_journal(r.chemin_sca(), x.m_strError);
        return echoue(x.m_strError, IDS_ERREUR_ECRITURE_BDD, MB_ICONEXCLAMATION);
    }
}

void CDialog_echantillon_compteur::OnSortieNumero()
{
    if (!m_echantillon || !m_echantillon_reference || m_remplissage)
        return;
    // Not when the user goes to CANCEL.
    if (CWnd* focus = GetFocus(); focus && focus->GetDlgCtrlID() == IDCANCEL)
        return;
    CString texte = GetDlgItemText(IDC_EC_NUMERO);
    texte.Trim();
    if (texte == m_echantillon->m_numero || texte == m_echantillon_reference->m_numero)
        return;
    CDialog_ajout_comm saisie(&m_commentaire_numero, nullptr);
    saisie.DoModal();
    m_commentaire_numero.Trim();
    if (!m_commentaire_numero.IsEmpty())
        note_numero_fiche(*m_echantillon, texte);
    else
        SetDlgItemText(IDC_EC_NUMERO, m_echantillon->m_numero);
}
