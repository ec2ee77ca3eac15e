#include "parameters/compteur/dialog_parametre.h"

#include "model/reglages/liste_parametre.h"
#include "parameters/compteur/nombres_parametre.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "resource_ids.h"

#include <QDialog>

namespace {

struct TypeBouton {
    int id;
    int type;
    int image;  // its picture button
};
constexpr TypeBouton k_types[] = {
    {IDC_TYPE_SPIRALE, ENSEMENCEMENT_SPIRALE, IDC_IMAGE_TYPE_SPIRALE},       {IDC_TYPE_MANUEL, ENSEMENCEMENT_MANUEL, IDC_IMAGE_TYPE_MANUEL},
    {IDC_TYPE_PETRIFILM, ENSEMENCEMENT_PETRIFILM, IDC_IMAGE_TYPE_PETRIFILM},   {IDC_TYPE_SANITA_KUN, ENSEMENCEMENT_SANITA_KUN, IDC_IMAGE_TYPE_SANITA_KUN},
    {IDC_TYPE_COMPACT_DRY, ENSEMENCEMENT_COMPACT_DRY, IDC_IMAGE_TYPE_COMPACT_DRY}, {IDC_TYPE_MEMBRANES, ENSEMENCEMENT_MEMBRANES, IDC_IMAGE_TYPE_MEMBRANES},
    {IDC_TYPE_EASY_PLATE, ENSEMENCEMENT_SUPPORT_53, IDC_IMAGE_TYPE_EASY_PLATE},
};

// The groups of the Medium page, by the plating types that offer them.
enum Groupe { GELOSES, PERSONNALISES, PETRIFILM, SANITA_KUN, COMPACT_DRY, EASY_PLATE };

struct MilieuBouton {
    int id;
    int code;
    int genre;
    Groupe groupe;
    int image;  // its picture button
};
constexpr MilieuBouton k_milieux[] = {
    {IDC_MILIEU_PCA, 2, 0, GELOSES, IDC_IMAGE_MILIEU_PCA},           {IDC_MILIEU_PCA_FOND_BLANC, 20, 1, GELOSES, IDC_IMAGE_MILIEU_PCA_FOND_BLANC},
    {IDC_MILIEU_MRS, 3, 1, GELOSES, IDC_IMAGE_MILIEU_MRS},           {IDC_MILIEU_VRBL, 4, 1, GELOSES, IDC_IMAGE_MILIEU_VRBL},
    {IDC_MILIEU_TBX, 5, 1, GELOSES, IDC_IMAGE_MILIEU_TBX},           {IDC_MILIEU_LISTERIA, 22, 0, GELOSES, IDC_IMAGE_MILIEU_LISTERIA},
    {IDC_MILIEU_BAIRD_PARKER, 23, 1, GELOSES, IDC_IMAGE_MILIEU_BAIRD_PARKER}, {IDC_MILIEU_GVPC, 24, 0, GELOSES, IDC_IMAGE_MILIEU_GVPC},
    {IDC_MILIEU_TSC, 25, 1, GELOSES, IDC_IMAGE_MILIEU_TSC},          {IDC_MILIEU_YM, 6, 0, GELOSES, IDC_IMAGE_MILIEU_YM},
    {IDC_MILIEU_RAPID_ENTERO, 26, 1, GELOSES, IDC_IMAGE_MILIEU_RAPID_ENTERO}, {IDC_MILIEU_COMPASS_CEREUS, 27, 1, GELOSES, IDC_IMAGE_MILIEU_COMPASS_CEREUS},
    {IDC_MILIEU_RHAPSODY, 28, 1, GELOSES, IDC_IMAGE_MILIEU_RHAPSODY},
    {IDC_MILIEU_COL_CLAIRES, 1, 0, PERSONNALISES, IDC_IMAGE_MILIEU_COL_CLAIRES}, {IDC_MILIEU_COL_FONCEES, 1, 1, PERSONNALISES, IDC_IMAGE_MILIEU_COL_FONCEES},
    {IDC_MILIEU_COL_DEUX, 1, 2, PERSONNALISES, IDC_IMAGE_MILIEU_COL_DEUX},
    {IDC_MILIEU_PETRIFILM_AC, 7, 1, PETRIFILM, IDC_IMAGE_MILIEU_PETRIFILM_AC}, {IDC_MILIEU_PETRIFILM_EB, 8, 1, PETRIFILM, IDC_IMAGE_MILIEU_PETRIFILM_EB},
    {IDC_MILIEU_PETRIFILM_CC, 9, 1, PETRIFILM, IDC_IMAGE_MILIEU_PETRIFILM_CC}, {IDC_MILIEU_PETRIFILM_EC, 10, 1, PETRIFILM, IDC_IMAGE_MILIEU_PETRIFILM_EC},
    {IDC_MILIEU_PETRIFILM_SEC, 11, 1, PETRIFILM, IDC_IMAGE_MILIEU_PETRIFILM_SEC}, {IDC_MILIEU_PETRIFILM_AUTRES, 1, 1, PETRIFILM, IDC_IMAGE_MILIEU_PETRIFILM_AUTRES},
    {IDC_MILIEU_SANITA_RAC, 12, 1, SANITA_KUN, IDC_IMAGE_MILIEU_SANITA_RAC}, {IDC_MILIEU_SANITA_CC, 13, 1, SANITA_KUN, IDC_IMAGE_MILIEU_SANITA_CC},
    {IDC_MILIEU_SANITA_EC, 14, 1, SANITA_KUN, IDC_IMAGE_MILIEU_SANITA_EC},  {IDC_MILIEU_SANITA_SA, 15, 1, SANITA_KUN, IDC_IMAGE_MILIEU_SANITA_SA},
    {IDC_MILIEU_SANITA_AUTRES, 1, 1, SANITA_KUN, IDC_IMAGE_MILIEU_SANITA_AUTRES},
    {IDC_MILIEU_CD_TC, 16, 1, COMPACT_DRY, IDC_IMAGE_MILIEU_CD_TC}, {IDC_MILIEU_CD_CF, 17, 1, COMPACT_DRY, IDC_IMAGE_MILIEU_CD_CF},
    {IDC_MILIEU_CD_EC, 18, 1, COMPACT_DRY, IDC_IMAGE_MILIEU_CD_EC}, {IDC_MILIEU_CD_ETB, 19, 1, COMPACT_DRY, IDC_IMAGE_MILIEU_CD_ETB},
    {IDC_MILIEU_CD_AUTRES, 1, 1, COMPACT_DRY, IDC_IMAGE_MILIEU_CD_AUTRES},
    {IDC_MILIEU_EASY_AC, 29, 1, EASY_PLATE, IDC_IMAGE_MILIEU_EASY_AC}, {IDC_MILIEU_EASY_CC, 30, 1, EASY_PLATE, IDC_IMAGE_MILIEU_EASY_CC},
    {IDC_MILIEU_EASY_EC, 31, 1, EASY_PLATE, IDC_IMAGE_MILIEU_EASY_EC}, {IDC_MILIEU_EASY_SA, 32, 1, EASY_PLATE, IDC_IMAGE_MILIEU_EASY_SA},
};
constexpr int k_statiques_geloses[] = {IDC_FOURNISSEUR_1, IDC_FOURNISSEUR_2, IDC_LIBELLE_PERSONNALISE};

constexpr int k_champs_page0[] = {IDC_LIBELLE_DIAMETRE, IDC_DIAMETRE_BOITE, IDC_UNITE_DIAMETRE, IDC_LIBELLE_VOLUME,
                                  IDC_VOLUME_INOCULE,   IDC_UNITE_VOLUME,   IDC_VOLUMES_SPIRALE};

bool groupe_offert(Groupe g, int type)
{
    switch (g) {
    case GELOSES:
    case PERSONNALISES:
        return type == ENSEMENCEMENT_SPIRALE || type == ENSEMENCEMENT_MANUEL || type == ENSEMENCEMENT_MEMBRANES;
    case PETRIFILM: return type == ENSEMENCEMENT_PETRIFILM;
    case SANITA_KUN: return type == ENSEMENCEMENT_SANITA_KUN;
    case COMPACT_DRY: return type == ENSEMENCEMENT_COMPACT_DRY;
    case EASY_PLATE: return type == ENSEMENCEMENT_SUPPORT_53;
    }
    return false;
}

}  // namespace

CDialog_parametre::CDialog_parametre(LiaisonEditeurParametre& liaison, const CString& modele, CWnd* parent)
    : FenetreEditeurParametres(IDD_PARAMETRE_COMPTEUR, parent), RelaisLiaison(liaison), m_edition(*this, modele)
{
    installe();
}

CDialog_parametre::~CDialog_parametre()
{
    // Another mode took over: the changes already in the file get their lines.
    m_edition.quitte_sans_fermer();
    DestroyWindow();
}

void CDialog_parametre::installe()
{
    // The radio and the picture button of a choice run the same operation.
    for (const TypeBouton& t : k_types)
        for (int id : {t.id, t.image})
            on_command(UINT(id), [this, type = t.type] {
                synchronise_mode();
                m_edition.choisit_type(type);
                apres_choix();
            });
    for (const MilieuBouton& m : k_milieux)
        for (int id : {m.id, m.image})
            on_command(UINT(id), [this, code = m.code, genre = m.genre] {
                synchronise_mode();
                m_edition.choisit_milieu(code, genre);
                apres_choix();
            });
    on_notify(IDC_DIAMETRE_BOITE, EN_CHANGE, [this] {
        if (m_affichage)
            return;
        if (auto texte = m_edition.modif_diametre(GetDlgItemText(IDC_DIAMETRE_BOITE))) {
            m_affichage = true;
            SetDlgItemText(IDC_DIAMETRE_BOITE, *texte);
            m_affichage = false;
        }
    });
    on_notify(IDC_VOLUME_INOCULE, EN_CHANGE, [this] {
        if (!m_affichage)
            m_edition.modif_volume(GetDlgItemText(IDC_VOLUME_INOCULE));
    });
    on_notify(IDC_NOM_PARAMETRE, EN_KILLFOCUS, [this] { sur_modif_nom(); });
    on_command(IDC_VOLUMES_SPIRALE, [this] { sur_volumes(); });
    on_command(IDOK, [this] { sur_enregistrer(); });
    on_command(IDCANCEL, [this] { sur_annuler(); });
    on_command(IDC_PRECEDENT, [this] { sur_precedent(); });
    on_notify(IDC_ONGLETS_PARAMETRE, TCN_SELCHANGE, [this] { affiche_parametre(); });
}

void CDialog_parametre::charge_image(int id)
{
    auto bouton = std::make_unique<CBitmapButtonXP>();
    bouton->AutoLoad(id, this);  // a missing picture leaves the plain button
    m_images[id] = std::move(bouton);
}

CBitmapButtonXP* CDialog_parametre::image(int id) const
{
    return m_images.at(id).get();
}

void CDialog_parametre::synchronise_mode()
{
    m_edition.m_mode_creation = m_mode != 0;
}

int CDialog_parametre::nombre_pages() const
{
    return m_edition.liste() ? 5 : 4;
}

// --- opener side ---

void CDialog_parametre::set_liste_parametre(Cliste_parametre* liste, int indice)
{
    m_edition.set_liste_parametre(liste, indice);
}

// --- initialisation and display ---

bool CDialog_parametre::OnInitDialog()
{
    m_onglets.SubclassDlgItem(IDC_ONGLETS_PARAMETRE, this);
    for (const TypeBouton& t : k_types)
        charge_image(t.image);
    for (const MilieuBouton& m : k_milieux)
        charge_image(m.image);
    const int pages[] = {IDS_ONGLET_ENSEMENCEMENT, IDS_ONGLET_MILIEU, IDS_ONGLET_AFFICHAGE, IDS_ONGLET_COULEUR,
                         IDS_ONGLET_ECLAIRAGE};
    for (int p = 0; p < nombre_pages(); ++p)
        m_onglets.InsertItem(p, load_string(pages[p]));
    for (const TypeBouton& t : k_types) {
        m_onglets.AttachControlToTab(GetDlgItem(t.id), PAGE_ENSEMENCEMENT);
        m_onglets.AttachControlToTab(image(t.image), PAGE_ENSEMENCEMENT);
    }
    for (int id : k_champs_page0)
        m_onglets.AttachControlToTab(GetDlgItem(id), PAGE_ENSEMENCEMENT);
    for (const MilieuBouton& m : k_milieux) {
        m_onglets.AttachControlToTab(GetDlgItem(m.id), PAGE_MILIEU);
        m_onglets.AttachControlToTab(image(m.image), PAGE_MILIEU);
    }
    for (int id : k_statiques_geloses)
        m_onglets.AttachControlToTab(GetDlgItem(id), PAGE_MILIEU);
    // The display, colour and lighting pages come later; each holds its place.
    m_onglets.AttachControlToTab(GetDlgItem(IDC_PAGE_AFFICHAGE), PAGE_AFFICHAGE);
    m_onglets.AttachControlToTab(GetDlgItem(IDC_PAGE_COULEUR), PAGE_COULEUR);
    if (m_edition.liste())
        m_onglets.AttachControlToTab(GetDlgItem(IDC_PAGE_ECLAIRAGE), PAGE_ECLAIRAGE);
    else
        GetDlgItem(IDC_PAGE_ECLAIRAGE)->ShowWindow(SW_HIDE);

    const CString& modele = m_edition.modele();
    if (modele == u"K5" || modele == u"K3")
        for (const TypeBouton& t : k_types)
            if (t.type != ENSEMENCEMENT_SPIRALE && t.type != ENSEMENCEMENT_MANUEL) {
                GetDlgItem(t.id)->EnableWindow(false);
                image(t.image)->EnableWindow(false);
            }

    m_onglets.SetCurSel(PAGE_ENSEMENCEMENT);
    if (m_edition.liste())
        SetDlgItemText(IDC_NOM_PARAMETRE, m_edition.parametre()->m_nom);
    else
        GetDlgItem(IDC_NOM_PARAMETRE)->EnableWindow(false);
    installe_case_fermeture([this] { sur_fermeture(); });
    affiche_parametre();
    GetDlgItem(IDC_PRECEDENT)->ShowWindow(SW_HIDE);
    return true;
}

void CDialog_parametre::affiche_parametre()
{
    if (!dialog() || !m_edition.parametre())
        return;
    synchronise_mode();
    m_edition.calcule_eclairage_defaut();
    const int page = page_courante();
    const bool creation = m_edition.m_mode_creation;
    SetDlgItemText(IDOK, load_string(creation && page < nombre_pages() - 1 ? IDS_BOUTON_SUIVANT
                                                                           : IDS_BOUTON_ENREGISTRER));
    GetDlgItem(IDC_PRECEDENT)->ShowWindow(creation && page > 0 ? SW_SHOW : SW_HIDE);
    affiche_ensemencement();
    affiche_milieu();
    GetDlgItem(IDOK)->EnableWindow(m_edition.enregistrable());
    affiche_milieux_disponibles();
    active_onglet_couleur();
}

void CDialog_parametre::affiche_ensemencement()
{
    const Cparametre& p = *m_edition.parametre();
    m_affichage = true;
    SetDlgItemText(IDC_VOLUME_INOCULE, texte_g(p.m_volume_inocule));
    SetDlgItemText(IDC_DIAMETRE_BOITE, texte_g(p.m_diametre_boite));
    m_affichage = false;
    for (const TypeBouton& t : k_types) {
        CheckDlgButton(t.id, t.type == p.m_type_ensemencement ? BST_CHECKED : BST_UNCHECKED);
        image(t.image)->SetCheck(t.type == p.m_type_ensemencement);
    }
    active_champs_ensemencement();
}

void CDialog_parametre::affiche_milieu()
{
    const Cparametre& p = *m_edition.parametre();
    const int type = p.m_type_ensemencement;
    for (const MilieuBouton& m : k_milieux) {
        bool coche = m.code == p.m_milieu && groupe_offert(m.groupe, type);
        if (coche && m.code == MILIEU_PERSONNALISE && m.groupe == PERSONNALISES)
            coche = m.genre == p.m_type_milieu_personnalise;
        CheckDlgButton(m.id, coche ? BST_CHECKED : BST_UNCHECKED);
        image(m.image)->SetCheck(coche);
    }
}

void CDialog_parametre::active_champs_ensemencement()
{
    const int type = m_edition.parametre()->m_type_ensemencement;
    const bool spirale = type == ENSEMENCEMENT_SPIRALE;
    const bool diametre = spirale || type == ENSEMENCEMENT_MANUEL || type == ENSEMENCEMENT_MEMBRANES;
    GetDlgItem(IDC_VOLUMES_SPIRALE)->EnableWindow(spirale);
    for (int id : {IDC_VOLUME_INOCULE, IDC_LIBELLE_VOLUME, IDC_UNITE_VOLUME})
        GetDlgItem(id)->EnableWindow(!spirale);
    for (int id : {IDC_DIAMETRE_BOITE, IDC_LIBELLE_DIAMETRE, IDC_UNITE_DIAMETRE})
        GetDlgItem(id)->EnableWindow(diametre);
}

void CDialog_parametre::affiche_milieux_disponibles()
{
    if (page_courante() != PAGE_MILIEU)
        return;
    const int type = m_edition.parametre()->m_type_ensemencement;
    for (const MilieuBouton& m : k_milieux) {
        GetDlgItem(m.id)->ShowWindow(groupe_offert(m.groupe, type) ? SW_SHOW : SW_HIDE);
        image(m.image)->ShowWindow(groupe_offert(m.groupe, type) ? SW_SHOW : SW_HIDE);
    }
    for (int id : k_statiques_geloses)
        GetDlgItem(id)->ShowWindow(groupe_offert(GELOSES, type) ? SW_SHOW : SW_HIDE);
}

void CDialog_parametre::active_onglet_couleur()
{
    m_onglets.EnableTab(PAGE_COULEUR, !milieu_sans_couleurs(m_edition.parametre()->m_milieu));
}

void CDialog_parametre::apres_choix()
{
    affiche_ensemencement();
    affiche_milieu();
    affiche_milieux_disponibles();
    active_onglet_couleur();
}

void CDialog_parametre::selectionne_onglet(int page)
{
    m_onglets.SetCurSel(page);
}

// --- commands ---

void CDialog_parametre::sur_enregistrer()
{
    synchronise_mode();
    if (!m_edition.enregistrable())
        return;
    if (m_edition.m_mode_creation && page_courante() < nombre_pages() - 1) {
        m_onglets.SetCurSel(page_suivante(page_courante(), nombre_pages(), m_onglets.IsTabEnabled(PAGE_COULEUR)));
        affiche_parametre();
        return;
    }
    m_edition.enregistre(GetDlgItemText(IDC_NOM_PARAMETRE));
}

void CDialog_parametre::sur_precedent()
{
    if (page_courante() <= 0)
        return;
    m_onglets.SetCurSel(page_precedente(page_courante(), m_onglets.IsTabEnabled(PAGE_COULEUR)));
    affiche_parametre();
}

void CDialog_parametre::sur_annuler()
{
    synchronise_mode();
    m_edition.annule();
}

void CDialog_parametre::sur_fermeture()
{
    synchronise_mode();
    m_edition.ferme(GetDlgItemText(IDC_NOM_PARAMETRE));
}

void CDialog_parametre::sur_modif_nom()
{
    if (!m_edition.liste())
        return;
    const CString nom = m_edition.renomme(GetDlgItemText(IDC_NOM_PARAMETRE));
    if (GetDlgItemText(IDC_NOM_PARAMETRE) != nom)
        SetDlgItemText(IDC_NOM_PARAMETRE, nom);
}

void CDialog_parametre::sur_volumes()
{
    Cparametre& p = *m_edition.parametre();
    const Cparametre avant(p);
    if (execute_dialogue_spiral(p, this))
        m_edition.apres_volumes(avant);
}

void CDialog_parametre::nouveau_parametre(bool duplique)
{
    synchronise_mode();
    const CString nom = m_edition.nouveau_parametre(duplique, GetDlgItemText(IDC_NOM_PARAMETRE));
    m_onglets.SetCurSel(PAGE_ENSEMENCEMENT);
    affiche_parametre();
    SetDlgItemText(IDC_NOM_PARAMETRE, nom);
    if (CWnd* edit = GetDlgItem(IDC_NOM_PARAMETRE)) {
        edit->SetFocus();
        if (auto* e = dynamic_cast<CEdit*>(edit))
            e->SetSel(0, -1);
    }
}

void CDialog_parametre::selectionne_parametre(int indice)
{
    m_edition.selectionne_parametre(indice);
    m_mode = 0;
    SetDlgItemText(IDC_NOM_PARAMETRE, m_edition.parametre()->m_nom);
    affiche_parametre();
}

// --- the close ---

void CDialog_parametre::ferme_dialogue_parametre(int indice)
{
    ferme_apres_clic([&dehors = m_dehors, indice] { dehors.ferme_dialogue_parametre(indice); });
}
