/*
 * Shows the history of the parent's current record as list rows and lets a comment be added to it.
 * The dialog keeps no entries of its own: a new comment goes to the parent, and the list is then
 * rebuilt from what the parent returns. The add button is enabled only when the parent grants the
 * edit right.
 */
#include "records/historique/dialog_histo_modif.h"

#include "records/compagnons/dialog_ajout_comm.h"
#include "records/historique/liste_historique.h"
#include "resource_ids.h"

#include <QWidget>

#include <algorithm>

CDialog_histo_modif::CDialog_histo_modif(ParentHistorique& parent, CWnd* fenetre_parent)
    : CDialog(IDD_HISTO_MODIF, fenetre_parent), m_parent(parent)
{
    on_command(IDC_AJOUTE_COMMENTAIRE, [this] { OnAjouteCommentaire(); });
}

bool CDialog_histo_modif::OnInitDialog()
{
    m_liste.SubclassDlgItem(IDC_LISTE_HISTORIQUE, this);
    prepare_liste_historique(m_liste, {{IDS_COLONNE_DATE, 75},
                                       {IDS_COLONNE_HEURE, 75},
                                       {IDS_COLONNE_UTILISATEUR_HISTORIQUE, 142},
                                       {IDS_COLONNE_COMMENTAIRE, 900}});
    m_liste.widget()->setMinimumSize(75 + 75 + 142 + 900 + 30, 300);
    remplit_liste();
    if (CWnd* bouton = GetDlgItem(IDC_AJOUTE_COMMENTAIRE))
        bouton->EnableWindow(m_parent.droit_edition());
    return true;
}

void CDialog_histo_modif::remplit_liste()
{
    m_liste.DeleteAllItems();
    const auto& entrees = m_parent.historique_courant();
    // The smaller of the two numbers wins: five entries with a count of three show the first
    // three, and a count above the size cannot read past the end.
    const int n = std::min(static_cast<int>(entrees.size()), m_parent.nombre_historique_courant());
    for (int i = 0; i < n; ++i) {
        const CEntree_historique& e = entrees[static_cast<std::size_t>(i)];
        const int rangee = m_liste.InsertItem(i, e.m_date);
        m_liste.SetItemText(rangee, 1, e.m_heure);
        m_liste.SetItemText(rangee, 2, e.m_utilisateur);
        m_liste.SetItemText(rangee, 3, e.m_texte);
    }
    ajuste_liste_historique(m_liste);
}

void CDialog_histo_modif::OnAjouteCommentaire()
{
    CString texte;
    CDialog_ajout_comm saisie(&texte, nullptr);
    if (saisie.DoModal() != IDOK)
        return;
    texte.Trim();
    if (texte.IsEmpty())
        return;
    // An entry the parent did not take leaves the rows as they were.
    if (m_parent.ajoute_historique(true, texte))
        remplit_liste();
}
