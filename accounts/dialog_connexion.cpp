#include "accounts/dialog_connexion.h"

#include "platform/core/message_box.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/dialog_mot_de_passe.h"
#include "accounts/dialog_verrouillage.h"
#include "accounts/icones.h"
#include "resource_ids.h"

#include <optional>

CString titre_application(const ContexteComptes& ctx)
{
    // Without an instrument there is no serial number: no empty field
    // between two separators.
    const CString numero = ctx.hote.numero_serie();
    return u"ZENT " + ctx.reglages.modele() + (numero.IsEmpty() ? CString() : u" - " + numero) + u" - " +
           ctx.utilisateur_courant();
}

CDialogConnexion::CDialogConnexion(ContexteComptes& ctx, CWnd* parent) : CDialog(IDD, parent), m_ctx(ctx)
{
    on_command(IDC_CHANGER, [this] { sur_changer_mot_de_passe(); });
}

bool CDialogConnexion::OnInitDialog()
{
    m_edit_utilisateur = item<CEdit>(IDC_UTILISATEUR);
    m_edit_mot_de_passe = item<CEdit>(IDC_MOT_DE_PASSE);
    m_edit_utilisateur->SetFocus();
    pose_icone(*this, IDOK, IDI_VALIDER);
    pose_icone(*this, IDCANCEL, IDI_ANNULER);
    pose_icone(*this, IDC_CHANGER, IDI_CHANGER_MOT_DE_PASSE);
    m_police.CreateFont(24, FW_BOLD, false, false, u"Arial");
    CWnd* titre = GetDlgItem(IDC_TITRE);
    titre->SetFont(m_police);
    titre->SetTextColor(k_vert_titre);
    for (int id : {IDC_AVIS_INACTIVITE, IDC_AVIS_SIGNATURE})
        GetDlgItem(id)->SetTextColor(k_rouge_alerte);

    const EtatConnexion& etat = m_ctx.etat;
    if (etat.m_reconnexion || etat.m_signature) {
        titre->ShowWindow(SW_HIDE);
        if (etat.m_reconnexion) {
            GetDlgItem(IDC_AVIS_INACTIVITE)->ShowWindow(SW_SHOW);
        } else {
            GetDlgItem(IDC_CHANGER)->ShowWindow(SW_HIDE);
            m_edit_utilisateur->EnableWindow(false);
            GetDlgItem(IDC_AVIS_SIGNATURE)->ShowWindow(SW_SHOW);
            SetWindowText(u"");
        }
        m_edit_utilisateur->SetWindowText(m_ctx.utilisateur_courant());
        m_edit_mot_de_passe->SetFocus();
    }
    return false;
}

void CDialogConnexion::sur_changer_mot_de_passe()
{
    CDialogChangementMotDePasse dlg(m_ctx);
    dlg.DoModal();
    m_edit_utilisateur->SetFocus();
}

void CDialogConnexion::montre_verrouillage()
{
    m_edit_mot_de_passe->SetWindowText(u"");
    m_edit_mot_de_passe->SetFocus();
    CDialogVerrouillageCompteUtilisateur dlg(m_ctx);
    dlg.m_utilisateur = m_utilisateur;
    dlg.DoModal();
}

void CDialogConnexion::OnOK()
{
    m_utilisateur = m_edit_utilisateur->GetWindowText();
    m_mot_de_passe = m_edit_mot_de_passe->GetWindowText();
    const CString empreinte = empreinte_mot_de_passe(m_utilisateur, m_mot_de_passe);
    m_mot_de_passe.Empty();

    EtatConnexion& etat = m_ctx.etat;
    // The password is checked against the store as it is now: another copy
    // may have changed it, locked the account or deleted it.
    if (!m_ctx.relit_comptes()) {
        m_edit_mot_de_passe->SetFocus();
        return;
    }
    const int index = m_ctx.index_compte(m_utilisateur);
    const std::optional<CCompte_utilisateur> compte =
        index >= 0 ? std::optional(m_ctx.comptes.m_comptes[static_cast<size_t>(index)]) : std::nullopt;
    const bool bon = compte && compte->m_mot_de_passe == empreinte;

    if (compte && compte->m_verrouille) {
        montre_verrouillage();
        return;
    }
    if (!compte) {
        // The attempt's line when it is made, before any box.
        m_ctx.trace(m_utilisateur, IDS_CONNEXION_ECHOUEE);
        m_edit_utilisateur->SetFocus();
        message_box(IDS_MAUVAIS_UTILISATEUR, MB_ICONERROR);
        return;
    }
    if (bon) {
        m_ctx.reglages.definit_nom_utilisateur(m_utilisateur);
        etat.m_date_mot_de_passe = compte->m_date_mot_de_passe;
        etat.m_niveau_acces = compte->m_niveau_acces;
        // The login's line and the failures' count cleared, one unit (a
        // signature's login has no line of its own).
        m_ctx.commande(m_utilisateur, ConnexionReussie{m_utilisateur, !etat.m_signature});
        EndDialog(IDOK);
        if (etat.m_reconnexion) {
            etat.m_reconnexion = false;
            m_ctx.calcule_droits();
            m_ctx.hote.applique_droits_document_actif();
            m_ctx.hote.titre_fenetre_principale(titre_application(m_ctx));
        }
        etat.m_signature = false;
        return;
    }
    // Counted at once with the attempt's line (or the lock-out's, which
    // tells the attempt that locks the account), before any box.
    const EchecMotDePasse echec = compte_echec_mot_de_passe(m_ctx, m_utilisateur);
    if (!echec.compte) {
        m_edit_mot_de_passe->SetFocus();
        message_box(IDS_MAUVAIS_MOT_DE_PASSE, MB_ICONERROR);
    } else if (echec.verrouille) {
        montre_verrouillage();
    } else {
        m_edit_mot_de_passe->SetFocus();
        message_box(IDS_TENTATIVES_RESTANTES, MB_ICONWARNING, {echec.restantes});
    }
}
