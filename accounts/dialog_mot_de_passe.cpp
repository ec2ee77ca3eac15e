/*
 * Runs the two password changes through one OnOK: the derived dialogs only choose the template,
 * the expiration flag and the first focus. OnOK reads the four edits, reloads the accounts, then
 * checks in turn the name, the current password, the new one and its confirmation; the first
 * failure ends the attempt and leaves the dialog open. Only the digest of the new password goes on
 * to change_mot_de_passe(), whose success closes the dialog.
 */
#include "accounts/dialog_mot_de_passe.h"

#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/dialog_aide_comptes.h"
#include "security/comptes/regles_mot_de_passe.h"
#include "resource_ids.h"

CDialogNouveauMotDePasse::CDialogNouveauMotDePasse(UINT id, ContexteComptes& ctx, bool expiration, CWnd* parent)
    : CDialog(id, parent), m_ctx(ctx), m_expiration(expiration)
{
    on_command(IDC_REGLES, [this] { sur_regles(); });
}

// Each derived OnInitDialog calls this first: the edit pointers are null until then, and OnOK uses
// them without a test.
void CDialogNouveauMotDePasse::garde_controles()
{
    m_edit_utilisateur = item<CEdit>(IDC_UTILISATEUR);
    m_edit_actuel = item<CEdit>(IDC_ACTUEL);
    m_edit_nouveau = item<CEdit>(IDC_NOUVEAU);
    m_edit_confirmation = item<CEdit>(IDC_CONFIRMATION_NOUVEAU);
}

void CDialogNouveauMotDePasse::sur_regles() { montre_regles_comptes(); }

// Empties the string members only; the edit controls are not touched. Every way out of OnOK passes
// here once the texts have been read.
void CDialogNouveauMotDePasse::oublie_saisies()
{
    m_mot_de_passe_actuel.Empty();
    m_nouveau_mot_de_passe.Empty();
    m_confirmation.Empty();
}

void CDialogNouveauMotDePasse::OnOK()
{
    m_utilisateur = m_edit_utilisateur->GetWindowText();
    m_mot_de_passe_actuel = m_edit_actuel->GetWindowText();
    m_nouveau_mot_de_passe = m_edit_nouveau->GetWindowText();
    m_confirmation = m_edit_confirmation->GetWindowText();

    // The current password is checked against the store as it is now.
    if (!m_ctx.relit_comptes()) {
        oublie_saisies();
        m_edit_actuel->SetFocus();
        return;
    }
    // Looked up after the reload, since a position found earlier could belong to another account
    // by now.
    const int index = m_ctx.index_compte(m_utilisateur);
    if (index < 0) {
        oublie_saisies();
        m_edit_utilisateur->SetFocus();
        message_box(IDS_MAUVAIS_UTILISATEUR, MB_ICONERROR);
        return;
    }
    const CCompte_utilisateur& compte = m_ctx.comptes.m_comptes[static_cast<size_t>(index)];
    if (compte.m_mot_de_passe != empreinte_mot_de_passe(m_utilisateur, m_mot_de_passe_actuel)) {
        oublie_saisies();
        // A wrong current password is a failed login: counted and traced, so
        // that this dialog cannot be used to guess passwords.
        refuse_mot_de_passe(m_ctx, m_utilisateur, *m_edit_actuel, IDS_MAUVAIS_MOT_DE_PASSE_ACTUEL);
        return;
    }
    // Needs both passwords in clear, so it comes before they are emptied. In the voluntary change
    // m_expiration is false and this test is skipped.
    if (m_expiration && !mot_de_passe_different(m_utilisateur, m_mot_de_passe_actuel, m_nouveau_mot_de_passe)) {
        oublie_saisies();
        message_box(IDS_MOT_DE_PASSE_IDENTIQUE, MB_ICONERROR);
        m_edit_nouveau->SetFocus();
        return;
    }
    if (!respecte_regles_mot_de_passe(m_utilisateur, m_nouveau_mot_de_passe)) {
        oublie_saisies();
        montre_regles_comptes();
        m_edit_nouveau->SetFocus();
        return;
    }
    if (m_confirmation != m_nouveau_mot_de_passe) {
        oublie_saisies();
        message_box(IDS_ERREUR_CONFIRMATION, MB_ICONERROR);
        m_edit_confirmation->SetFocus();
        return;
    }
    // Computed before oublie_saisies(), which empties the text it is made from. The user name goes
    // into the call too, as it does when the current password is checked.
    const CString empreinte = empreinte_mot_de_passe(m_utilisateur, m_nouveau_mot_de_passe);
    oublie_saisies();
    // On a refusal the dialog stays open, and the next OK reads the edits and the accounts afresh.
    if (change_mot_de_passe(empreinte))
        EndDialog(IDOK);
}

// The new password is kept only with its line, and said only then. A store
// that cannot be written, or a line that cannot, leaves the former password
// in force (the user told why).
bool CDialogNouveauMotDePasse::change_mot_de_passe(const CString& empreinte)
{
    // The name typed in the dialog is passed as the author, because this change can be made from
    // the login dialog before anyone is logged in.
    if (!m_ctx.commande(m_utilisateur, ChangementMotDePasse{m_utilisateur, empreinte}).faite())
        return false;
    message_box(IDS_MOT_DE_PASSE_CHANGE, MB_ICONINFORMATION);
    return true;
}

CDialogChangementMotDePasse::CDialogChangementMotDePasse(ContexteComptes& ctx, CWnd* parent)
    : CDialogNouveauMotDePasse(IDD, ctx, false, parent)
{
}

bool CDialogChangementMotDePasse::OnInitDialog()
{
    garde_controles();
    m_edit_utilisateur->SetFocus();
    return false;
}

CDialogExpirationMotDePasse::CDialogExpirationMotDePasse(ContexteComptes& ctx, CWnd* parent)
    : CDialogNouveauMotDePasse(IDD, ctx, true, parent)
{
}

bool CDialogExpirationMotDePasse::OnInitDialog()
{
    garde_controles();
    // Only a prefill: OnOK takes the name back from this edit, not from the context.
    m_edit_utilisateur->SetWindowText(m_ctx.utilisateur_courant());
    m_edit_actuel->SetFocus();
    m_police.CreateFont(16, FW_BOLD, false, false, u"Arial");
    if (CWnd* avis = GetDlgItem(IDC_AVIS_EXPIRATION)) {
        avis->SetFont(m_police);
        avis->SetTextColor(k_rouge_alerte);
    }
    return false;
}
