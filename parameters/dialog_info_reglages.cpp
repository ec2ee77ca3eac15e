/*
 * Reminds the user which lights and background a parameter set calls for, with check boxes and two
 * pictures. The caller passes the answer of a test such as `rappel_eclairage_a_montrer` to
 * `montre_rappel_eclairage`, which runs the dialog and afterwards asks for the parameter editor if
 * that was the result. Each constructor stores one kind of set, and `OnInitDialog` reads it
 * according to `mode_compteur`.
 */
#include "parameters/dialog_info_reglages.h"

#include "model/parametre.h"
#include "model/parametre_antibio.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QAbstractButton>
#include <QImage>

// The background changes only the lower picture. For example, upper light 0, lower light 1,
// background 1 and model "K40" give IMAGE_HAUT_ETEINT_K40 and IMAGE_BAS_ALLUME_FOND_K40; a model
// name other than exactly "K40" takes the plain pictures.
ImagesEclairage images_eclairage(int eclairage_haut, int eclairage_bas, int fond, const CString& modele)
{
    const bool k40 = modele == CString(u"K40");
    ImagesEclairage i{};
    i.haut = eclairage_haut ? (k40 ? IMAGE_HAUT_ALLUME_K40 : IMAGE_HAUT_ALLUME)
                            : (k40 ? IMAGE_HAUT_ETEINT_K40 : IMAGE_HAUT_ETEINT);
    if (eclairage_bas)
        i.bas = fond ? (k40 ? IMAGE_BAS_ALLUME_FOND_K40 : IMAGE_BAS_ALLUME_FOND)
                     : (k40 ? IMAGE_BAS_ALLUME_K40 : IMAGE_BAS_ALLUME);
    else
        i.bas = fond ? (k40 ? IMAGE_BAS_ETEINT_FOND_K40 : IMAGE_BAS_ETEINT_FOND)
                     : (k40 ? IMAGE_BAS_ETEINT_K40 : IMAGE_BAS_ETEINT);
    return i;
}

bool rappel_eclairage_a_montrer(bool drapeau_mode, bool lien_present, int type_liaison)
{
    return drapeau_mode && lien_present && type_liaison != LIAISON_USB;
}

CDialog_info_reglages::CDialog_info_reglages(const Cparametre* parametre, const EtatInfoReglages& etat, CWnd* parent)
    : CDialog(IDD_INFO_REGLAGES, parent), m_parametre(parametre), m_etat(etat)
{
    installe();
}

CDialog_info_reglages::CDialog_info_reglages(const Cparametre_antibio* parametre, int, const EtatInfoReglages& etat,
                                             CWnd* parent)
    : CDialog(IDD_INFO_REGLAGES, parent), m_parametre_antibio(parametre), m_etat(etat)
{
    installe();
}

// The two background boxes are written as opposites, so exactly one of them is checked.
void CDialog_info_reglages::affiche_etat()
{
    CheckDlgButton(IDC_ECLAIRAGE_HAUT, m_haut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ECLAIRAGE_BAS, m_bas ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FOND_BLANC, m_fond ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SANS_FOND, m_fond ? BST_UNCHECKED : BST_CHECKED);
}

void CDialog_info_reglages::installe()
{
    // The boxes and buttons only show the set's state: a click puts it back.
    for (int id : {IDC_ECLAIRAGE_HAUT, IDC_ECLAIRAGE_BAS, IDC_FOND_BLANC, IDC_SANS_FOND})
        on_command(static_cast<UINT>(id), [this] { affiche_etat(); });
    on_command(IDC_OUVRE_PARAMETRES, [this] { OnParametres(); });
    on_command(IDC_NE_PLUS_AFFICHER_ECLAIRAGE, [this] { OnNePlusAfficher(); });
}

// Clears the flag of the current mode only, and leaves the window open.
void CDialog_info_reglages::OnNePlusAfficher()
{
    (m_etat.mode_compteur ? rappel_eclairage : rappel_eclairage_antibio) = false;
}

bool CDialog_info_reglages::OnInitDialog()
{
    CString nom;
    int haut = 0, bas = 0, fond = 0;
    // When the mode and the stored set do not match, nothing is read: the name stays empty and
    // both lights and the background show as off.
    if (m_etat.mode_compteur && m_parametre) {
        nom = m_parametre->m_nom;
        haut = m_parametre->m_eclairage_haut;
        bas = m_parametre->m_eclairage_bas;
        fond = m_parametre->m_fond;
    } else if (!m_etat.mode_compteur && m_parametre_antibio) {
        nom = m_parametre_antibio->m_nom;
        haut = m_parametre_antibio->m_eclairage_haut;
        bas = m_parametre_antibio->m_eclairage_bas;
        fond = m_parametre_antibio->m_fond;
    }
    SetDlgItemText(IDC_NOM_PARAMETRE_ECLAIRAGE, nom);
    m_haut = haut != 0;
    m_bas = bas != 0;
    m_fond = fond != 0;
    affiche_etat();

    const ImagesEclairage images = images_eclairage(haut, bas, fond, m_etat.modele);
    for (auto [id, image] : {std::pair{IDC_IMAGE_ECLAIRAGE_HAUT, images.haut}, std::pair{IDC_IMAGE_ECLAIRAGE_BAS, images.bas}})
        if (auto* statique = item<CStatic>(id)) {
            const auto chemin = resources().picture_path(image);
            // A picture without a path clears the control instead of leaving an earlier image
            // there.
            statique->set_picture(chemin ? QImage(QString::fromStdString(chemin->string())) : QImage());
            statique->widget()->setProperty("zent_picture", image);
        }

    // With two accounts or more the user's right decides; with one or none, `droit_reglages` is
    // ignored and only `parametre_persistant` counts.
    if (CWnd* parametres = GetDlgItem(IDC_OUVRE_PARAMETRES))
        parametres->EnableWindow(m_etat.nombre_comptes > 1 ? m_etat.droit_reglages : m_etat.parametre_persistant);
    return true;
}

INT_PTR montre_rappel_eclairage(CDialog_info_reglages& dialogue, bool a_montrer)
{
    if (!a_montrer)
        return 0;
    const INT_PTR r = dialogue.DoModal();
    // The command is posted once DoModal has returned, so the editor does not open on top of this
    // modal dialog.
    if (r == RESULTAT_PARAMETRES)
        post_command(ID_OUVRE_EDITEUR_PARAMETRES);
    return r;
}
