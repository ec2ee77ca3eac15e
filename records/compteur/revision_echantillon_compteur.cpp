// The review workflow of the record dialog: REVIEW, SIGN REVIEW, SIGN
// APPROVAL, SIGN REJECTION, and the validation that ends a visit.

#include "records/compteur/dialog_echantillon_compteur.h"

#include "counter/compteur_doc.h"
#include "counter/confirmation_signature.h"
#include "counter/resultats_compteur.h"
#include "model/compteur/revision_compteur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/horodatage.h"
#include "records/compagnons/dialog_ajout_comm.h"
#include "resource_ids.h"

namespace {

constexpr char16_t ECHAP = 0x1B;

} // namespace

void CDialog_echantillon_compteur::OnRevise(bool signe)
{
    if (!m_echantillon || !hote() || (signe && !confirme_signature(*hote())))
        return;
    if (m_fenetre_image.dessin_exclusion())
        m_fenetre_image.OnChar(ECHAP);
    m_echantillon->m_numero = GetDlgItemText(IDC_EC_NUMERO);
    if (!verifie_numero())
        return;
    valide_bdd();
    const CHorodatage moment;
    applique_revision(signe ? BOUTON_SIGNER_REVISION : BOUTON_REVISER, *m_echantillon,
                      {utilisateur(), moment.date_texte(), moment.heure_texte()}, hote()->audit());
}

void CDialog_echantillon_compteur::OnSigne(bool approbation)
{
    if (!m_echantillon || !hote() || !confirme_signature(*hote()))
        return;
    const CHorodatage moment;
    applique_revision(approbation ? BOUTON_SIGNER_APPROBATION : BOUTON_SIGNER_REJET, *m_echantillon,
                      {utilisateur(), moment.date_texte(), moment.heure_texte()}, hote()->audit());
    EndDialog(IDOK);
}

void CDialog_echantillon_compteur::OnOK()
{
    if (!m_echantillon || m_echantillon->m_supprime)
        return;
    if (m_fenetre_image.dessin_exclusion())
        m_fenetre_image.OnChar(ECHAP);
    m_echantillon->m_numero = GetDlgItemText(IDC_EC_NUMERO);
    if (!verifie_numero())
        return;
    valide_bdd();
}

// History and JSON file of the visit; without a robot link (or stand-alone)
// the end of the dialog.
void CDialog_echantillon_compteur::valide_bdd()
{
    m_echantillon->m_commentaire = GetDlgItemText(IDC_EC_COMMENTAIRE);
    ajoute_historique(false, CString());
    if (CCompteurDoc* doc = document())
        doc->exporte_json(*m_echantillon);
    EndDialog(IDOK);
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
        m_echantillon->m_numero = texte;
    else
        SetDlgItemText(IDC_EC_NUMERO, m_echantillon->m_numero);
}
