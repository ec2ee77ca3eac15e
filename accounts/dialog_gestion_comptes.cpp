#include "accounts/dialog_gestion_comptes.h"

#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/dialog_aide_comptes.h"
#include "security/comptes/regles_mot_de_passe.h"
#include "resource_ids.h"

#include <cerrno>
#include <vector>

namespace {

// The levels in the order of the title combo.
constexpr int k_ordre_niveaux[] = {NIVEAU_MANAGER_ADMIN, NIVEAU_ADMINISTRATEUR, NIVEAU_MANAGER,
                                   NIVEAU_ANALYSTE,      NIVEAU_LECTEUR,        NIVEAU_APPROBATEUR};
} // namespace

CDialogGestionComptesUtilisateurs::CDialogGestionComptesUtilisateurs(ContexteComptes& ctx, int mode,
                                                                     const CString& utilisateur, CWnd* parent)
    : CDialog(IDD, parent), m_utilisateur(utilisateur), m_mode(mode), m_ctx(ctx)
{
    on_command(IDC_REGLES, [this] { sur_regles(); });
}

void CDialogGestionComptesUtilisateurs::sur_regles() { montre_regles_comptes(); }

bool CDialogGestionComptesUtilisateurs::OnInitDialog()
{
    m_titre_nouveau = item<CStatic>(IDC_TITRE_NOUVEAU);
    m_titre_premier = item<CStatic>(IDC_TITRE_PREMIER);
    m_titre_modification = item<CStatic>(IDC_TITRE_MODIFICATION);
    m_edit_utilisateur = item<CEdit>(IDC_UTILISATEUR);
    m_edit_mot_de_passe = item<CEdit>(IDC_MOT_DE_PASSE);
    m_edit_confirmation = item<CEdit>(IDC_CONFIRMATION);
    m_combo_titre = item<CComboBox>(IDC_COMBO_TITRE);
    for (int niveau : k_ordre_niveaux) {
        const int i = m_combo_titre->AddString(load_string(titre_niveau(niveau)));
        m_combo_titre->SetItemData(i, static_cast<DWORD_PTR>(niveau));
    }
    m_police.CreateFont(20, FW_BOLD, false, false, u"Arial");
    for (CStatic* t : {m_titre_nouveau, m_titre_premier, m_titre_modification}) {
        t->SetFont(m_police);
        t->SetTextColor(k_vert_titre);
    }
    applique_mode();
    return false;
}

void CDialogGestionComptesUtilisateurs::applique_mode()
{
    m_titre_premier->ShowWindow(m_mode == MODE_PREMIER_ADMINISTRATEUR ? SW_SHOW : SW_HIDE);
    m_titre_nouveau->ShowWindow(m_mode == MODE_NOUVEAU_COMPTE ? SW_SHOW : SW_HIDE);
    m_titre_modification->ShowWindow(m_mode == MODE_MODIFICATION ? SW_SHOW : SW_HIDE);
    switch (m_mode) {
    case MODE_PREMIER_ADMINISTRATEUR:
        m_edit_utilisateur->SetFocus();
        m_combo_titre->SetCurSel(1);
        m_combo_titre->EnableWindow(false);
        break;
    case MODE_NOUVEAU_COMPTE:
        m_edit_utilisateur->SetFocus();
        m_combo_titre->SetCurSel(3);
        break;
    case MODE_MODIFICATION: {
        m_edit_utilisateur->SetWindowText(m_utilisateur);
        m_edit_utilisateur->EnableWindow(false);
        m_index_compte = m_ctx.index_compte(m_utilisateur);
        m_edit_mot_de_passe->SetFocus();
        // The first account made after the built-in one keeps its level for good.
        if (m_index_compte == 1)
            m_combo_titre->EnableWindow(false);
        m_combo_titre->SetCurSel(-1);
        if (m_index_compte >= 0) {
            const int niveau = m_ctx.comptes.m_comptes[static_cast<size_t>(m_index_compte)].m_niveau_acces;
            for (int i = 0; i < m_combo_titre->GetCount(); ++i)
                if (static_cast<int>(m_combo_titre->GetItemData(i)) == niveau)
                    m_combo_titre->SetCurSel(i);
        }
        m_titre_initial = m_combo_titre->GetWindowText();
        const int montre = m_combo_titre->GetCurSel();
        m_niveau_initial = montre >= 0 ? static_cast<int>(m_combo_titre->GetItemData(montre)) : -1;
        break;
    }
    default:
        break;
    }
}

void CDialogGestionComptesUtilisateurs::oublie_saisies()
{
    m_mot_de_passe.Empty();
    m_confirmation.Empty();
}

void CDialogGestionComptesUtilisateurs::OnOK()
{
    bool nom_bon = false;
    if (m_mode == MODE_PREMIER_ADMINISTRATEUR || m_mode == MODE_NOUVEAU_COMPTE) {
        m_utilisateur = m_edit_utilisateur->GetWindowText();
        nom_bon = !m_utilisateur.IsEmpty() &&
                  (m_mode == MODE_PREMIER_ADMINISTRATEUR || m_ctx.index_compte(m_utilisateur) < 0);
    } else if (m_mode == MODE_MODIFICATION) {
        nom_bon = true;
    }
    m_mot_de_passe = m_edit_mot_de_passe->GetWindowText();
    const bool mot_de_passe_bon = (m_mode == MODE_MODIFICATION && m_mot_de_passe.IsEmpty()) ||
                                  respecte_regles_mot_de_passe(m_utilisateur, m_mot_de_passe);
    m_confirmation = m_edit_confirmation->GetWindowText();
    const int selection = m_combo_titre->GetCurSel();
    m_niveau = selection >= 0 ? static_cast<int>(m_combo_titre->GetItemData(selection)) : -1;
    const CString titre = m_combo_titre->GetWindowText();

    if (!nom_bon || !mot_de_passe_bon) {
        oublie_saisies();
        montre_regles_comptes();
        (nom_bon ? m_edit_mot_de_passe : m_edit_utilisateur)->SetFocus();
        return;
    }
    if (m_confirmation != m_mot_de_passe) {
        oublie_saisies();
        message_box(IDS_ERREUR_CONFIRMATION, MB_ICONERROR);
        m_edit_confirmation->SetFocus();
        return;
    }
    const CString empreinte = empreinte_mot_de_passe(m_utilisateur, m_mot_de_passe);
    // The change applies to the store as it is now, and its lines say what
    // the store held: another program may have created that name, made the
    // first administrator, or changed this account since the dialog opened.
    const bool sans_magasin = m_mode == MODE_PREMIER_ADMINISTRATEUR && !m_ctx.magasin.relit() &&
                              m_ctx.comptes.erreur_lecture() == ENOENT;
    if (!sans_magasin && !m_ctx.relit_comptes()) {
        oublie_saisies();
        return;
    }
    if (m_mode == MODE_PREMIER_ADMINISTRATEUR && m_ctx.nb_comptes() >= 2) {
        oublie_saisies();
        message_box(texte_premier_administrateur_pris(), MB_ICONERROR);
        EndDialog(IDCANCEL);
        return;
    }
    if (m_mode == MODE_NOUVEAU_COMPTE && m_ctx.index_compte(m_utilisateur) >= 0) {
        oublie_saisies();
        message_box(texte_nom_compte_pris(m_utilisateur), MB_ICONERROR);
        m_edit_utilisateur->SetFocus();
        return;
    }
    CommandeCompte commande;
    if (m_mode == MODE_MODIFICATION) {
        m_index_compte = m_ctx.index_compte(m_utilisateur);
        // The account may have been deleted meanwhile: nothing to change then.
        if (m_index_compte < 0) {
            oublie_saisies();
            EndDialog(IDCANCEL);
            return;
        }
        const CCompte_utilisateur& c = m_ctx.comptes.m_comptes[static_cast<size_t>(m_index_compte)];
        // A level the user left as shown is no change, whatever another
        // program made of it meanwhile; one both changed is asked.
        bool niveau_change = m_niveau >= 0 && m_niveau != m_niveau_initial && c.m_niveau_acces != m_niveau;
        if (niveau_change && c.m_niveau_acces != m_niveau_initial &&
            message_box(texte_champs_comptes_changes({c.m_nom_utilisateur + u": level"}),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            niveau_change = false;
        commande = ModificationCompte{m_utilisateur, m_mot_de_passe.IsEmpty() ? CString() : empreinte,
                                      niveau_change ? m_niveau : -1};
    } else {
        if (m_mode == MODE_PREMIER_ADMINISTRATEUR)
            m_ctx.reglages.importe_reglages_compte_windows();
        commande = CreationCompte{m_utilisateur, empreinte, m_niveau, m_mode == MODE_PREMIER_ADMINISTRATEUR,
                                  m_ctx.empreinte_integre()};
    }
    oublie_saisies();
    // Nothing changed without its lines, nor lines without the change (a
    // name another program took meanwhile: told, and the dialog stays).
    const IssueCompte issue = m_ctx.commande(commande);
    if (issue.refus == RefusCompte::premier_pris) {
        EndDialog(IDCANCEL);
        return;
    }
    if (!issue.faite() && issue.refus != RefusCompte::sans_changement) {
        if (m_mode != MODE_MODIFICATION)
            m_edit_utilisateur->SetFocus();
        return;
    }
    if (m_mode == MODE_PREMIER_ADMINISTRATEUR) {
        // The creator works on under the application's user name, which the
        // trail lines, the records and the title keep: nobody logged in as
        // the new account. Its level stands for this run's until the program
        // ends (no settings view asks for a login meanwhile): an
        // Administrator manages accounts and holds no right to record, sign
        // or approve, so the rights flags are cleared (the sessions open were
        // saved before). The next start asks for a login.
        m_ctx.etat.m_connexion_faite = true;
        m_ctx.etat.m_sans_compte = true;
        m_ctx.etat.m_niveau_acces = m_ctx.comptes.m_comptes[1].m_niveau_acces;
        m_ctx.etat.m_droits = Droits_utilisateur{};
        m_ctx.etat.m_date_mot_de_passe = m_ctx.comptes.m_comptes[1].m_date_mot_de_passe;
    }
    EndDialog(IDOK);
}
