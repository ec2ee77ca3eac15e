/*
 * Fills the About box from the model and firmware strings given at construction, choosing the
 * picture and the title by model.
 */
#include "app/a_propos.h"

#include "model/export_tableur.h"
#include "model/reglages/nom_produit.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QImage>


// Matching is exact, case included; any other name, even an empty one, gets the generic picture.
int bitmap_modele(const CString& modele)
{
    if (modele == u"K3")
        return BITMAP_MODELE_K3;
    if (modele == u"K5")
        return BITMAP_MODELE_K5;
    if (modele == u"K12")
        return BITMAP_MODELE_K12;
    return BITMAP_MODELE_AUTRE;
}

CAboutDlg::CAboutDlg(CString modele, CString version_firmware, CWnd* parent)
    : CDialog(IDD, parent), m_modele(std::move(modele)), m_version_firmware(std::move(version_firmware))
{
}

bool CAboutDlg::OnInitDialog()
{
    SetDlgItemText(IDC_VERSIONS, texte_versions(m_modele, m_version_firmware));
    // Appends to the label already in the control, so running this twice would repeat the number.
    SetDlgItemText(IDC_NOYAU, GetDlgItemText(IDC_NOYAU) + u"1.2");
    if (auto* image = item<CStatic>(IDC_IMAGE)) {
        const std::vector<unsigned char> octets = resources().picture(bitmap_modele(m_modele));
        QImage picture;
        // Missing or undecodable picture data leaves the control as it was, and the dialog still
        // opens.
        if (!octets.empty() && picture.loadFromData(octets.data(), static_cast<int>(octets.size())))
            image->set_picture(picture);
    }
    SetWindowText(format_message(load_string(IDS_TITRE_A_PROPOS), {nom_produit(m_modele)}));
    return true;
}
