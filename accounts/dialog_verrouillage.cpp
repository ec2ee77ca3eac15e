/*
 * Tells the user that an account is locked and lets an administrator unlock it on the spot by
 * giving it a new password. The notice's button closes it and opens the unlock dialog, handing on
 * m_utilisateur, which the caller must set before DoModal because both OnInitDialog methods
 * display it. The unlock dialog's OnOK authenticates the administrator against the reloaded
 * accounts, then checks the new password and its confirmation, and sends one command that carries
 * the account's name and new digest.
 */
#include "accounts/dialog_verrouillage.h"

#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/dialog_aide_comptes.h"
#include "accounts/icones.h"
#include "security/comptes/regles_mot_de_passe.h"
#include "resource_ids.h"

CDialogVerrouillageCompteUtilisateur::CDialogVerrouillageCompteUtilisateur(ContexteComptes& ctx, CWnd* parent)
    : CDialog(IDD, parent), m_ctx(ctx)
{
    on_command(IDC_DEVERROUILLER_AVIS, [this] { sur_deverrouiller(); });
}

bool CDialogVerrouillageCompteUtilisateur::OnInitDialog()
{
    pose_icone(*this, IDC_DEVERROUILLER_AVIS, IDI_DEVERROUILLER);
    m_police_titre.CreateFont(21, FW_BOLD, false, false, u"Arial");
    m_police_texte.CreateFont(15, FW_BOLD, false, false, u"Arial");
    if (CWnd* titre = GetDlgItem(IDC_TITRE_VERROUILLE)) {
        titre->SetFont(m_police_titre);
        titre->SetTextColor(k_rouge_alerte);
    }
    if (CWnd* texte = GetDlgItem(IDC_TEXTE_VERROUILLE)) {
        texte->SetWindowText(format_message(load_string(IDS_COMPTE_VERROUILLE), {m_utilisateur}));
        texte->SetFont(m_police_texte);
    }
    // Enter then opens the unlock dialog instead of just closing the notice.
    SetDefID(IDC_DEVERROUILLER_AVIS);
    return true;
}

// The notice ends with IDCANCEL whatever the unlock dialog returns. Its object still exists after
// EndDialog, so m_utilisateur can be copied from it.
void CDialogVerrouillageCompteUtilisateur::sur_deverrouiller()
{
    EndDialog(IDCANCEL);
    CDialogDeverrouillageCompteUtilisateur dlg(m_ctx);
    dlg.m_utilisateur = m_utilisateur;
    dlg.DoModal();
}

CDialogDeverrouillageCompteUtilisateur::CDialogDeverrouillageCompteUtilisateur(ContexteComptes& ctx, CWnd* parent)
    : CDialog(IDD, parent), m_ctx(ctx)
{
}

bool CDialogDeverrouillageCompteUtilisateur::OnInitDialog()
{
    m_edit_administrateur = item<CEdit>(IDC_ADMINISTRATEUR);
    m_edit_mdp_administrateur = item<CEdit>(IDC_MDP_ADMINISTRATEUR);
    m_edit_utilisateur = item<CEdit>(IDC_UTILISATEUR_DEVERROUILLAGE);
    m_edit_nouveau = item<CEdit>(IDC_NOUVEAU_DEVERROUILLAGE);
    m_edit_confirmation = item<CEdit>(IDC_CONFIRMATION_DEVERROUILLAGE);
    // For display: OnOK never reads this edit back, so the account to unlock stays the one the
    // opener set.
    m_edit_utilisateur->SetWindowText(m_utilisateur);
    m_edit_administrateur->SetFocus();
    pose_icone(*this, IDOK, IDI_VALIDER);
    pose_icone(*this, IDCANCEL, IDI_ANNULER);
    m_police_titres.CreateFont(16, FW_BOLD, false, false, u"Arial");
    m_police_texte.CreateFont(15, FW_BOLD, false, false, u"Arial");
    if (CWnd* t = GetDlgItem(IDC_TITRE_ADMINISTRATEUR)) {
        t->SetFont(m_police_titres);
        t->SetTextColor(k_vert_titre);
    }
    if (CWnd* t = GetDlgItem(IDC_TITRE_COMPTE)) {
        t->SetFont(m_police_titres);
        t->SetTextColor(k_rouge_alerte);
    }
    if (CWnd* c = GetDlgItem(IDC_CONSIGNE)) {
        c->SetFont(m_police_texte);
        c->SetWindowText(format_message(load_string(IDS_CONSIGNE_DEVERROUILLAGE), {m_utilisateur}));
    }
    return false;
}

// Called on each way out of OnOK. The two names are kept, as they are no secret and the messages
// need them.
void CDialogDeverrouillageCompteUtilisateur::oublie_saisies()
{
    m_mdp_administrateur.Empty();
    m_nouveau_mot_de_passe.Empty();
    m_confirmation.Empty();
}

void CDialogDeverrouillageCompteUtilisateur::OnOK()
{
    m_administrateur = m_edit_administrateur->GetWindowText();
    m_mdp_administrateur = m_edit_mdp_administrateur->GetWindowText();
    m_nouveau_mot_de_passe = m_edit_nouveau->GetWindowText();
    // Worked out here but reported only after the administrator has been authenticated, so a wrong
    // administrator password is told and counted even when the new password breaks the rules too.
    const bool regles = respecte_regles_mot_de_passe(m_utilisateur, m_nouveau_mot_de_passe);
    // The administrator is checked against the store as it is now.
    if (!m_ctx.relit_comptes()) {
        oublie_saisies();
        m_edit_mdp_administrateur->SetFocus();
        return;
    }

    // Only an unlocked Manager-Admin or Administrator may unlock: entries of
    // that name that are locked or of another level are passed over.
    int admin = -1;
    // Walks the entries itself because the lock and the level count as well as the name: if entry
    // 0 bears the name but is locked and entry 2 bears it as an unlocked Administrator, admin
    // becomes 2. The first match wins.
    for (int i = 0; i < m_ctx.nb_comptes(); ++i) {
        const CCompte_utilisateur& c = m_ctx.comptes.m_comptes[static_cast<size_t>(i)];
        if (c.m_nom_utilisateur == m_administrateur && !c.m_verrouille && niveau_administrateur(c.m_niveau_acces)) {
            admin = i;
            break;
        }
    }
    m_confirmation = m_edit_confirmation->GetWindowText();

    // A locked administrator or an account of another level ends here too, with the same message
    // as an unknown name, and no failed attempt is counted.
    if (admin < 0) {
        oublie_saisies();
        m_edit_administrateur->SetFocus();
        message_box(IDS_ADMINISTRATEUR_INCONNU, MB_ICONERROR);
        return;
    }
    // The digest is made with the administrator's own name; the one stored below is made with the
    // unlocked user's name. Swapping the names would make the comparison fail.
    if (m_ctx.comptes.m_comptes[static_cast<size_t>(admin)].m_mot_de_passe !=
        empreinte_mot_de_passe(m_administrateur, m_mdp_administrateur)) {
        oublie_saisies();
        // A wrong administrator password is a failed login of that account.
        refuse_mot_de_passe(m_ctx, m_administrateur, *m_edit_mdp_administrateur, IDS_MDP_ADMINISTRATEUR_FAUX);
        return;
    }
    if (!regles) {
        oublie_saisies();
        m_edit_nouveau->SetFocus();
        message_box(IDS_REGLES_NON_RESPECTEES, MB_ICONERROR, {m_utilisateur});
        montre_regles_comptes();
        return;
    }
    if (m_confirmation != m_nouveau_mot_de_passe) {
        oublie_saisies();
        message_box(IDS_ERREUR_CONFIRMATION, MB_ICONERROR);
        m_edit_confirmation->SetFocus();
        return;
    }
    // The account may have been deleted meanwhile: nothing to unlock then.
    const int index = m_ctx.index_compte(m_utilisateur);
    // The index serves only as proof that the account exists, since the command finds it by name.
    if (index < 0) {
        oublie_saisies();
        EndDialog(IDCANCEL);
        return;
    }
    // The administrator named here is the line's author.
    m_ctx.commande(m_administrateur,
                   DeverrouillageCompte{m_utilisateur, empreinte_mot_de_passe(m_utilisateur, m_nouveau_mot_de_passe)});
    // Must follow the command, whose digest is made from m_nouveau_mot_de_passe.
    oublie_saisies();
    EndDialog(IDOK);
}
