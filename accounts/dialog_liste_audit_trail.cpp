/*
 * Lists the .log files of one folder, one row each, with a state and row colour drawn from the
 * file name alone. OnInitDialog builds the columns and the click handler, then remplit_liste()
 * scans the folder. A click hands the folder joined with the row's name cell to the host for
 * export, so the rows themselves are the only record of what was found.
 */
#include "accounts/dialog_liste_audit_trail.h"

#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/icones.h"
#include "accounts/outils_liste.h"
#include "security/audit/audit_trail.h"
#include "resource_ids.h"

#include <filesystem>

namespace {

bool extension_log(const std::string& nom)
{
    // Without this test, size() - 4 would wrap round on a shorter name and substr would throw. The
    // bare name ".log" passes.
    if (nom.size() < 4)
        return false;
    CString fin = CString::FromUtf8(nom.substr(nom.size() - 4));
    return fin.CompareNoCase(u".log") == 0;
}
} // namespace

// The order counts: the live trail's exact name is tested first, then "_C" anywhere in the name.
// "x_C1.log" is thus corrupted and "x_c1.log" an archive.
EtatFichierTrail etat_fichier_trail(const CString& nom)
{
    if (nom == CAuditTrail::k_nom_trail)
        return EtatFichierTrail::en_cours;
    if (nom.Find(u"_C") >= 0)
        return EtatFichierTrail::corrompu;
    return EtatFichierTrail::archive;
}

CDialogAffichageListeAuditTrail::CDialogAffichageListeAuditTrail(CString dossier, HoteComptes& hote, CWnd* parent)
    : CDialog(IDD, parent), m_dossier(std::move(dossier)), m_hote(hote)
{
}

bool CDialogAffichageListeAuditTrail::OnInitDialog()
{
    m_liste.SubclassDlgItem(IDC_LISTE_AUDIT_TRAIL, this);
    // The division comes before the doubling: with reste at 410, the state column gets 136 + 5 =
    // 141 and the name column 272 + 5 = 277.
    const int reste = largeur_client_liste(m_liste, 460) - largeur_defilement_vertical() - 35;
    m_liste.InsertColumn(0, u"", LVCFMT_CENTER, 35);
    m_liste.InsertColumn(1, load_string(IDS_ETAT), LVCFMT_CENTER, reste / 3 + 5);
    m_liste.InsertColumn(2, load_string(IDS_NOM_FICHIER), LVCFMT_CENTER, reste / 3 * 2 + 5);
    ordonne_colonnes(m_liste, {2, 1, 0});
    sur_clic(m_liste, [this](int rangee, int colonne) { sur_clic_liste(rangee, colonne); });
    remplit_liste();
    return false;
}

void CDialogAffichageListeAuditTrail::remplit_liste()
{
    m_liste.DeleteAllItems();
    std::error_code ec;
    // In the order the file system gives the entries: the live trail is not moved up.
    for (std::filesystem::directory_iterator it(to_fs_path(m_dossier), ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string nom = it->path().filename().string();
        // An error left in ec by is_directory does not stop the scan, as increment(ec) sets it
        // anew before the loop tests it. A folder that cannot be opened gives an empty list.
        if (it->is_directory(ec) || !extension_log(nom))
            continue;
        const CString texte = CString::FromUtf8(nom);
        const int rangee = m_liste.InsertItem(m_liste.GetItemCount(), u"", 0);
        pose_image(m_liste, rangee, 0, IDI_TRAIL);
        m_liste.SetItemText(rangee, 2, texte);
        switch (etat_fichier_trail(texte)) {
        case EtatFichierTrail::en_cours:
            m_liste.SetRowColors(rangee, k_fond_actif, RGB(0, 0, 0));
            m_liste.SetItemText(rangee, 1, load_string(IDS_EN_COURS));
            break;
        case EtatFichierTrail::corrompu:
            m_liste.SetRowColors(rangee, k_fond_verrouille, RGB(0, 0, 0));
            m_liste.SetItemText(rangee, 1, load_string(IDS_CORROMPU));
            break;
        case EtatFichierTrail::archive:
            m_liste.SetRowColors(rangee, k_fond_archive, RGB(0, 0, 0));
            m_liste.SetItemText(rangee, 1, load_string(IDS_ARCHIVE));
            break;
        }
    }
}

void CDialogAffichageListeAuditTrail::sur_clic_liste(int rangee, int colonne)
{
    // Only the icon cell exports; the dialog stays open.
    if (rangee < 0 || colonne != 0)
        return;
    // Column 2 must hold the bare file name, for the path is rebuilt from it.
    m_hote.exporte_audit_trail_pdf(join_path(m_dossier, m_liste.GetItemText(rangee, 2)));
}
