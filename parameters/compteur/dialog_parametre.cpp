/*
 * Runs the window of the colony-counter parameter editor: each control is tied to an operation of
 * m_edition, which holds the edited set and its rules, and the pages are then redrawn from that
 * set. m_affichage is raised while the code itself writes a field or moves the slider, so that the
 * notification is not taken for the user's typing. m_texte_entree keeps a field's text from before
 * the first key, so that a refused number can be put back. Colours are chosen in a separate range
 * dialog whose notifications come back here. The classes at the end of the code supply a link that
 * outlives the window.
 */
#include "parameters/compteur/dialog_parametre.h"

#include "model/compteur/regles_reglages_compteur.h"

#include "analysis/codes/codes_analyse.h"
#include "model/liens/com_zent.h"
#include "model/saisie_nombre.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/compteur/classes_couleur.h"
#include "parameters/compteur/nombres_parametre.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_filter.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <optional>
#include <set>
#include <utility>

namespace {

// One plating type with the two controls that choose it. `type` is the code compared with
// m_type_ensemencement.
struct TypeBouton {
    int id;
    int type;
    int image;  // its picture button
};
// Buttons are found by id, so the order of the rows is free. A type without a row, such as
// ENSEMENCEMENT_INCORPORATION, shows with no button checked.
constexpr TypeBouton k_types[] = {
    {IDC_TYPE_SPIRALE, ENSEMENCEMENT_SPIRALE, IDC_IMAGE_TYPE_SPIRALE},       {IDC_TYPE_MANUEL, ENSEMENCEMENT_MANUEL, IDC_IMAGE_TYPE_MANUEL},
    {IDC_TYPE_PETRIFILM, ENSEMENCEMENT_PETRIFILM, IDC_IMAGE_TYPE_PETRIFILM},   {IDC_TYPE_SANITA_KUN, ENSEMENCEMENT_SANITA_KUN, IDC_IMAGE_TYPE_SANITA_KUN},
    {IDC_TYPE_COMPACT_DRY, ENSEMENCEMENT_COMPACT_DRY, IDC_IMAGE_TYPE_COMPACT_DRY}, {IDC_TYPE_MEMBRANES, ENSEMENCEMENT_MEMBRANES, IDC_IMAGE_TYPE_MEMBRANES},
    {IDC_TYPE_EASY_PLATE, ENSEMENCEMENT_SUPPORT_53, IDC_IMAGE_TYPE_EASY_PLATE},
};

// The groups of the Medium page, by the plating types that offer them.
enum Groupe { GELOSES, PERSONNALISES, PETRIFILM, SANITA_KUN, COMPACT_DRY, EASY_PLATE };

// A code does not identify a row by itself: code 1 stands in three rows of PERSONNALISES, told
// apart by `genre`, and once in each of three other groups. `groupe` decides which of them the
// page shows and checks.
struct MilieuBouton {
    int id;
    int code;
    int genre;
    Groupe groupe;
    int image;  // its picture button
};
// `code` and `genre` are passed on as they stand when the button is clicked, so a row's numbers
// are what the set ends up being asked to take.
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
// These labels belong to the agar media and are shown and hidden with the GELOSES group.
constexpr int k_statiques_geloses[] = {IDC_FOURNISSEUR_1, IDC_FOURNISSEUR_2, IDC_LIBELLE_PERSONNALISE};

constexpr int k_champs_page0[] = {IDC_LIBELLE_DIAMETRE, IDC_DIAMETRE_BOITE, IDC_UNITE_DIAMETRE, IDC_LIBELLE_VOLUME,
                                  IDC_VOLUME_INOCULE,   IDC_UNITE_VOLUME,   IDC_VOLUMES_SPIRALE};

// The Color page's controls by entry.
constexpr int k_noms_classes[INDICE_COULEUR_EXCLUE] = {IDC_NOM_CLASSE_0, IDC_NOM_CLASSE_1, IDC_NOM_CLASSE_2,
                                                       IDC_NOM_CLASSE_3, IDC_NOM_CLASSE_4, IDC_NOM_CLASSE_5,
                                                       IDC_NOM_CLASSE_6};
// The swatch, add and remove ids are computed, so each family must be numbered without a gap over
// the entries, the excluded colour's included. The name fields are listed one by one instead.
int id_cadre(int k) { return IDC_CADRE_CLASSE_0 + k; }
int id_ajout(int k) { return IDC_AJOUT_CLASSE_0 + k; }
int id_retrait(int k) { return IDC_RETRAIT_CLASSE_0 + k; }
// Holds the controls shared by the whole page, which are disabled together on the K3; the controls
// of each entry are handled apart.
constexpr int k_page_couleur[] = {IDC_GROUPE_CLASSES,     IDC_PLAN_LAB,           IDC_LIBELLE_SENSIBILITE_COULEUR,
                                  IDC_SENSIBILITE_MOINS,  IDC_SENSIBILITE_CURSEUR, IDC_SENSIBILITE_PLUS,
                                  IDC_SENSIBILITE_COULEUR, IDC_ANIMATION_PIPETTE, IDC_AIDE_PIPETTE_COLONIE};
constexpr COLORREF k_gris_indefini = RGB(205, 205, 205);
// Also the starting colour of the range dialog for an added class, since the dialog opens on
// whatever the swatch shows.
constexpr COLORREF k_gris_ajout = RGB(128, 128, 128);

// The marker colour buttons by value, with their bitmap names for the solid style.
struct BoutonMarqueur {
    int id;
    const char16_t* nom;
};
// The position in the array is the value stored in m_couleur_marquage: moving a row would make
// existing sets show another colour.
constexpr BoutonMarqueur k_couleurs_marqueur[NOMBRE_COULEURS_MARQUAGE] = {
    {IDC_MARQUEUR_ORVE, u"ORVE"}, {IDC_MARQUEUR_VERO, u"VERO"}, {IDC_MARQUEUR_BLRO, u"BLRO"},
    {IDC_MARQUEUR_JABL, u"JABL"}, {IDC_MARQUEUR_VIVE, u"VIVE"}};
constexpr int k_styles_marqueur[] = {IDC_STYLE_APLAT, IDC_STYLE_ENTOURAGE, IDC_STYLE_CARRE};
// The colour buttons' bitmap names follow the style: plain, "EN" (border), "CA" (frame).
CString nom_bouton_marqueur(int couleur, int style)
{
    const char16_t* suffixes[] = {u"", u"EN", u"CA"};
    // Colour 1 in style 2 gives "VEROCA". A style outside 0 to 2 falls back to the plain name
    // instead of reading past the table.
    return CString(k_couleurs_marqueur[couleur].nom) + (style >= 0 && style < 3 ? suffixes[style] : u"");
}

// The five lighting controls the instrument link can take over.
constexpr int k_controles_eclairage[] = {IDC_ECLAIRAGE_HAUT, IDC_ECLAIRAGE_BAS, IDC_FOND_BLANC, IDC_SANS_FOND,
                                         IDC_ECLAIRAGE_DEFAUT};
constexpr int k_page_eclairage[] = {IDC_GROUPE_ECLAIRAGE, IDC_GROUPE_FOND, IDC_ECLAIRAGE_DEFAUT,
                                    IDC_TEXTE_ECLAIRAGE};

// The two agar groups go together, while each of the others belongs to a single plating type. A
// type with no case here is offered no group, so its Medium page shows no medium.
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
    // Reached only by a value outside the enum.
    return false;
}

}  // namespace

// m_edition receives this dialog as its link, not `liaison`. Its calls pass through the relay
// base, which lets ferme_dialogue_parametre step in before the outside link is told.
CDialog_parametre::CDialog_parametre(LiaisonEditeurParametre& liaison, const CString& modele, CWnd* parent)
    : FenetreEditeurParametres(IDD_PARAMETRE_COMPTEUR, parent), RelaisLiaison(liaison), m_edition(*this, modele)
{
    installe();
}

CDialog_parametre::~CDialog_parametre()
{
    // The program ends or another mode took over: the unkept change is given
    // back (it never left the editor).
    m_edition.quitte_sans_fermer();
    // The range dialogs were created with this window as parent, so they go before it is
    // destroyed.
    m_choix_couleur.reset();
    m_choix_ferme.reset();
    DestroyWindow();
}

// Called from the constructor: it only records handlers by control id, and the controls themselves
// are prepared in OnInitDialog.
void CDialog_parametre::installe()
{
    // The radio and the picture button of a choice run the same operation.
    for (const TypeBouton& t : k_types)
        for (int id : {t.id, t.image})
            on_command(UINT(id), [this, type = t.type] {
                // The edit rules must know whether a set is being created before they act, so the
                // mode is copied first here and in the other operations that depend on it.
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
        // Must come before modif_diametre: afterwards the set already holds the typed value and
        // the earlier one could no longer be put back.
        garde_valeur(IDC_DIAMETRE_BOITE);
        // A returned text replaces what was typed. It is written with m_affichage raised,
        // otherwise this handler would run again on its own correction.
        if (auto texte = m_edition.modif_diametre(GetDlgItemText(IDC_DIAMETRE_BOITE))) {
            m_affichage = true;
            SetDlgItemText(IDC_DIAMETRE_BOITE, *texte);
            m_affichage = false;
        }
    });
    on_notify(IDC_VOLUME_INOCULE, EN_CHANGE, [this] {
        if (m_affichage)
            return;
        garde_valeur(IDC_VOLUME_INOCULE);
        m_edition.modif_volume(GetDlgItemText(IDC_VOLUME_INOCULE));
    });
    // Judged when the field is left, not at each key, because a number being typed passes through
    // texts that are not yet acceptable.
    for (int id : {IDC_DIAMETRE_BOITE, IDC_VOLUME_INOCULE})
        on_notify(id, EN_KILLFOCUS, [this, id] { juge_champ(id); });
    on_notify(IDC_NOM_PARAMETRE, EN_KILLFOCUS, [this] { sur_modif_nom(); });
    on_command(IDC_VOLUMES_SPIRALE, [this] { sur_volumes(); });
    on_command(IDOK, [this] { sur_enregistrer(); });
    on_command(IDCANCEL, [this] { sur_annuler(); });
    on_command(IDC_PRECEDENT, [this] { sur_precedent(); });
    on_notify(IDC_ONGLETS_PARAMETRE, TCN_SELCHANGE, [this] {
        // A page change closes the colour-range dialog first.
        detruit_choix_couleur();
        affiche_parametre();
    });
    installe_couleurs();
    for (int v = 0; v < NOMBRE_COULEURS_MARQUAGE; ++v)
        on_command(UINT(k_couleurs_marqueur[v].id), [this, v] { sur_couleur_marqueur(v); });
    for (int v = 0; v < 3; ++v)
        on_command(UINT(k_styles_marqueur[v]), [this, v] { sur_style_marqueur(v); });
    on_command(IDC_ECLAIRAGE_HAUT, [this] { sur_lumiere_haute(); });
    on_command(IDC_ECLAIRAGE_BAS, [this] { sur_lumiere_basse(); });
    on_command(IDC_FOND_BLANC, [this] { sur_fond_blanc(); });
    on_command(IDC_SANS_FOND, [this] { sur_fond_noir(); });
    on_command(IDC_ECLAIRAGE_DEFAUT, [this] { sur_eclairage_defaut(); });
}

void CDialog_parametre::installe_couleurs()
{
    for (int k = 0; k < NOMBRE_ENTREES_CLASSES; ++k) {
        on_command(UINT(id_cadre(k)), [this, k] { ouvre_choix_couleur(k); });
        on_command(UINT(id_ajout(k)), [this, k] { ajoute_classe(k); });
        on_command(UINT(id_retrait(k)), [this, k] { supprime_classe(k); });
        // The excluded colour has a swatch and buttons but no name field, so the last entry is
        // passed over.
        if (k < INDICE_COULEUR_EXCLUE)
            on_notify(UINT(k_noms_classes[k]), EN_KILLFOCUS, [this, k] { sur_modif_nom_classe(k); });
    }
    // The range dialog reports under its own dialog id, as if it were a control of this window.
    on_notify(IDD_PLAGE_COULEUR, PLAGE_COULEUR_ACCEPTEE, [this] { sur_couleur_choisie(); });
    on_notify(IDD_PLAGE_COULEUR, PLAGE_COULEUR_FERMEE, [this] { sur_fermeture_choix_couleur(); });
    on_command(IDC_SENSIBILITE_MOINS, [this] {
        // A step that changes nothing returns false and redraws nothing.
        if (m_edition.pas_sensibilite(-1))
            affiche_sensibilite(true, true);
    });
    on_command(IDC_SENSIBILITE_PLUS, [this] {
        if (m_edition.pas_sensibilite(+1))
            affiche_sensibilite(true, true);
    });
    on_notify(IDC_SENSIBILITE_CURSEUR, SLN_POSCHANGED, [this] {
        if (m_affichage)
            return;
        if (auto* curseur = item<CSliderCtrl>(IDC_SENSIBILITE_CURSEUR); curseur && m_edition.parametre())
            if (m_edition.change_sensibilite(curseur->GetPos()))
                affiche_sensibilite(true, false);
    });
    on_notify(IDC_SENSIBILITE_COULEUR, EN_CHANGE, [this] { sur_modif_sensibilite(); });
    on_notify(IDC_SENSIBILITE_COULEUR, EN_KILLFOCUS, [this] { juge_sensibilite(); });
}

// m_images owns the button; image() lends a plain pointer that stays good as long as the entry is
// not replaced.
void CDialog_parametre::charge_image(int id)
{
    auto bouton = std::make_unique<CBitmapButtonXP>();
    bouton->AutoLoad(id, this);  // a missing picture leaves the plain button
    m_images[id] = std::move(bouton);
}

CBitmapButtonXP* CDialog_parametre::image(int id) const
{
    // at() throws for an id that charge_image never loaded, so a new picture button must be loaded
    // in OnInitDialog before any display code asks for it.
    return m_images.at(id).get();
}

void CDialog_parametre::synchronise_mode()
{
    m_edition.m_mode_creation = m_mode != 0;
}

// Without a list the Lighting page is left out. It is the last one, so the numbers of the other
// pages do not move.
int CDialog_parametre::nombre_pages() const
{
    return m_edition.liste() ? 5 : 4;
}

// --- opener side ---

void CDialog_parametre::set_liste_parametre(JeuxParametres<Cliste_parametre>& jeux, int indice)
{
    m_edition.set_liste_parametre(jeux, indice);
}

void CDialog_parametre::detruit_fenetre()
{
    // The colour-range dialog is the editor's and goes first.
    m_choix_couleur.reset();
    m_choix_ferme.reset();
    FenetreEditeurParametres::detruit_fenetre();
}

// --- initialisation and display ---

bool CDialog_parametre::OnInitDialog()
{
    // The tab control is bound first, because the pages are inserted and the controls attached
    // through it below.
    m_onglets.SubclassDlgItem(IDC_ONGLETS_PARAMETRE, this);
    // The pictures are created before the loops that attach them, as image() knows only the ids
    // already loaded.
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
    for (int v = 0; v < NOMBRE_COULEURS_MARQUAGE; ++v) {
        charge_image(k_couleurs_marqueur[v].id);
        // Records the name each button was loaded with, so that renomme_boutons_marqueur leaves
        // the pictures alone while the style is the plain one.
        m_noms_marqueur[static_cast<size_t>(v)] = k_couleurs_marqueur[v].nom;
    }
    for (int id : k_styles_marqueur)
        charge_image(id);
    m_onglets.AttachControlToTab(GetDlgItem(IDC_GROUPE_COULEUR_MARQUEUR), PAGE_AFFICHAGE);
    m_onglets.AttachControlToTab(GetDlgItem(IDC_GROUPE_STYLE_MARQUEUR), PAGE_AFFICHAGE);
    prepare_couleurs();
    for (int id : k_page_couleur)
        m_onglets.AttachControlToTab(GetDlgItem(id), PAGE_COULEUR);
    prepare_eclairage();

    const CString& modele = m_edition.modele();
    // These two models keep only the spiral and manual types. The radio and the picture are both
    // disabled, since either one would make the choice.
    if (modele == u"K5" || modele == u"K3")
        for (const TypeBouton& t : k_types)
            if (t.type != ENSEMENCEMENT_SPIRALE && t.type != ENSEMENCEMENT_MANUEL) {
                GetDlgItem(t.id)->EnableWindow(false);
                image(t.image)->EnableWindow(false);
            }

    m_onglets.SetCurSel(PAGE_ENSEMENCEMENT);
    // Without a list there is no entry to rename, so the field is disabled; sur_modif_nom returns
    // early on the same condition.
    if (m_edition.liste())
        SetDlgItemText(IDC_NOM_PARAMETRE, m_edition.parametre()->m_nom);
    else
        GetDlgItem(IDC_NOM_PARAMETRE)->EnableWindow(false);
    installe_case_fermeture([this] { sur_fermeture(); });
    affiche_parametre();
    // The Color page by model: inert on the K3, else the animation plays and the hint is bold.
    if (modele_k3()) {
        for (int id : k_page_couleur)
            GetDlgItem(id)->EnableWindow(false);
    } else {
        if (m_animation)
            m_animation->start();
        if (CWnd* aide = GetDlgItem(IDC_AIDE_PIPETTE_COLONIE)) {
            QFont police(QStringLiteral("Arial"));
            police.setPixelSize(14);
            police.setBold(true);
            aide->widget()->setFont(police);
        }
    }
    GetDlgItem(IDC_PRECEDENT)->ShowWindow(SW_HIDE);
    return true;
}

namespace {

// The width a line edit needs to show `texte` whole: its frame, its margins
// and the 2-pixel inner margin on each side, as its own size hint counts them.
int largeur_edit_pour(QLineEdit& edit, const QString& texte)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // An edit without a frame must not be given room for one.
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins marges = edit.textMargins();
    const QSize contenu(edit.fontMetrics().horizontalAdvance(texte) + 2 * 2 + marges.left() + marges.right() + 1,
                        edit.fontMetrics().height());
    // The style adds its own borders around the content, so the width stays right under another
    // look.
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contenu, &edit).width();
}

} // namespace

void CDialog_parametre::prepare_couleurs()
{
    // An undefined entry's edit shows "to be defined": laid out with room
    // for it, however small the editor is made.
    const QString a_definir = to_qt(load_string(IDS_CLASSE_A_DEFINIR));
    for (int id : k_noms_classes)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id) ? GetDlgItem(id)->widget() : nullptr))
            edit->setMinimumWidth(largeur_edit_pour(*edit, a_definir));
    for (int k = 0; k < NOMBRE_ENTREES_CLASSES; ++k) {
        // The size is fixed only if the control was found and bound, since widget() is used right
        // after.
        if (m_cadres[static_cast<size_t>(k)].SubclassDlgItem(id_cadre(k), this))
            m_cadres[static_cast<size_t>(k)].widget()->setFixedSize(26, 22);
        charge_image(id_ajout(k));
        charge_image(id_retrait(k));
    }
    if (m_plan.SubclassDlgItem(IDC_PLAN_LAB, this)) {
        // The plane paints the displayable colours only: the page's background
        // is laid under the rest.
        m_plan.widget()->setAttribute(Qt::WA_OpaquePaintEvent, false);
        m_plan.widget()->setAutoFillBackground(true);
        m_plan.widget()->setFixedSize(200, 200);
    }
    if (auto* curseur = item<CSliderCtrl>(IDC_SENSIBILITE_CURSEUR)) {
        m_affichage = true;  // the range moves the position: not the user's
        curseur->SetRange(SENSIBILITE_MIN, SENSIBILITE_MAX);
        m_affichage = false;
    }
    if (auto* edit = item<CEdit>(IDC_SENSIBILITE_COULEUR))
        edit->widget()->setMaximumWidth(48);
    // The hint's red text.
    if (CWnd* aide = GetDlgItem(IDC_AIDE_PIPETTE_COLONIE)) {
        QPalette palette = aide->widget()->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 25, 50));
        aide->widget()->setPalette(palette);
    }
    // The animation of a pick: loaded in any case, played unless on the K3.
    if (auto* image = qobject_cast<QLabel*>(GetDlgItem(IDC_ANIMATION_PIPETTE)->widget()))
        if (const auto chemin = resources().animation_path(IDB_ANIMATION_PIPETTE)) {
            // The movie is a child of the label, so Qt deletes it with the label; m_animation only
            // points to it.
            m_animation = new QMovie(QString::fromStdString(chemin->string()), QByteArray(), image);
            m_animation->setCacheMode(QMovie::CacheAll);
            image->setMovie(m_animation);
            // Shows the first picture at once, which is also what remains on the K3, where the
            // animation is never started.
            m_animation->jumpToFrame(0);
        }
}

void CDialog_parametre::prepare_eclairage()
{
    // There is no Lighting tab to attach these controls to, so they are hidden directly; left
    // alone, they would show over the other pages.
    if (!m_edition.liste()) {
        for (int id : k_page_eclairage)
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        return;
    }
    for (int id : k_page_eclairage)
        m_onglets.AttachControlToTab(GetDlgItem(id), PAGE_ECLAIRAGE);
    // Over USB only the explanatory text changes here; the boxes are filled when affiche_eclairage
    // runs with the first display.
    if (lien_usb())
        SetDlgItemText(IDC_TEXTE_ECLAIRAGE, load_string(IDS_TEXTE_ECLAIRAGE_LIEN));
    else {
        const Cparametre& p = *m_edition.parametre();
        CheckDlgButton(IDC_ECLAIRAGE_HAUT, p.m_eclairage_haut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_ECLAIRAGE_BAS, p.m_eclairage_bas ? BST_CHECKED : BST_UNCHECKED);
        // The two background buttons show one field: any value but 0 checks white and clears the
        // other.
        CheckDlgButton(IDC_FOND_BLANC, p.m_fond ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_SANS_FOND, p.m_fond ? BST_UNCHECKED : BST_CHECKED);
    }
}

bool CDialog_parametre::modele_k3() const
{
    return m_edition.modele() == u"K3";
}

void CDialog_parametre::affiche_parametre()
{
    // May be called before the window exists or without a set, and then does nothing.
    if (!dialog() || !m_edition.parametre())
        return;
    // Comes first: the button's wording, the Previous button and the count before the Color page
    // all depend on the creation mode.
    synchronise_mode();
    m_edition.calcule_eclairage_defaut();
    const int page = page_courante();
    const bool creation = m_edition.m_mode_creation;
    // The flag serves once: sur_enregistrer raises it when it has already dealt with the count,
    // and the exchange lowers it, so the next redraw checks again.
    if (!std::exchange(m_compte_avant_page, false))
        compte_pour_couleurs(page);
    // In creation with five pages, pages 0 to 3 read "next" and page 4 "save". An existing set can
    // be saved from any page.
    SetDlgItemText(IDOK, load_string(creation && page < nombre_pages() - 1 ? IDS_BOUTON_SUIVANT
                                                                           : IDS_BOUTON_ENREGISTRER));
    GetDlgItem(IDC_PRECEDENT)->ShowWindow(creation && page > 0 ? SW_SHOW : SW_HIDE);
    affiche_ensemencement();
    affiche_milieu();
    affiche_affichage();
    affiche_couleurs();
    affiche_eclairage();
    GetDlgItem(IDOK)->EnableWindow(m_edition.enregistrable());
    affiche_milieux_disponibles();
    active_onglet_couleur();
}

// Colonies are picked on a counted image: in creation, the Color page
// counts the image first.
void CDialog_parametre::compte_pour_couleurs(int page)
{
    if (!m_edition.m_mode_creation || page != PAGE_COULEUR)
        return;
    // An image already counted is left as it is, so returning to the page does not start another
    // count.
    if (DocumentCompteurEditeur* doc = m_dehors.document_compteur_actif(); doc && !doc->image_comptee())
        doc->compte_et_affiche();
}

void CDialog_parametre::affiche_ensemencement()
{
    const Cparametre& p = *m_edition.parametre();
    m_affichage = true;
    SetDlgItemText(IDC_VOLUME_INOCULE, texte_g(p.m_volume_inocule));
    SetDlgItemText(IDC_DIAMETRE_BOITE, texte_g(p.m_diametre_boite));
    m_affichage = false;
    // The fields now show the set's own values, so a text kept from earlier typing is out of date
    // and must not be given back later.
    m_texte_entree.clear();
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
        // The group is tested as well as the code: for a Petrifilm set with code 1, only the row
        // of the PETRIFILM group is checked, though five other rows have that code.
        bool coche = m.code == p.m_milieu && groupe_offert(m.groupe, type);
        // The colony kind separates the three PERSONNALISES rows. In the other groups code 1 has a
        // single row, so the kind is not looked at there.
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
    // A spiral plate gets its volumes from the dialog behind this button, so the single volume
    // field is enabled for the other types only.
    GetDlgItem(IDC_VOLUMES_SPIRALE)->EnableWindow(spirale);
    for (int id : {IDC_VOLUME_INOCULE, IDC_LIBELLE_VOLUME, IDC_UNITE_VOLUME})
        GetDlgItem(id)->EnableWindow(!spirale);
    for (int id : {IDC_DIAMETRE_BOITE, IDC_LIBELLE_DIAMETRE, IDC_UNITE_DIAMETRE})
        GetDlgItem(id)->EnableWindow(diametre);
}

void CDialog_parametre::affiche_milieux_disponibles()
{
    // Showing these controls while another page is selected would lay them over that page, so
    // nothing is touched until the Medium page is shown.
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
    // Has to follow any change of medium: the Next and Previous buttons, and the colours picked on
    // the image, all ask whether this tab is enabled.
    m_onglets.EnableTab(PAGE_COULEUR, !milieu_sans_couleurs(m_edition.parametre()->m_milieu));
}

// The type decides which media are offered and the medium decides whether the Color tab is open,
// so one choice redraws all of these.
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

void CDialog_parametre::garde_valeur(int id)
{
    const Cparametre* p = m_edition.parametre();
    // Only the first change since the field was last settled is recorded. Typing 9, then 95, over
    // a field that showed 90 keeps "90".
    if (p && !m_texte_entree.contains(id))
        m_texte_entree[id] = texte_g(id == IDC_DIAMETRE_BOITE ? p->m_diametre_boite : p->m_volume_inocule);
}

// Returns true when the field holds a number the set can take, and false once an earlier text was
// put back and the user told. With 90 in the set and "abc" typed, the field shows 90 again and the
// message names both texts.
bool CDialog_parametre::juge_champ(int id)
{
    const Cparametre* p = m_edition.parametre();
    const CString texte = GetDlgItemText(id);
    const auto entree = m_texte_entree.find(id);
    const std::optional<CString> avant =
        entree == m_texte_entree.end() ? std::nullopt : std::optional<CString>(entree->second);
    // Leaving the field ends the typing, so the kept text is dropped whatever the verdict.
    m_texte_entree.erase(id);
    if (!p)
        return true;
    const bool diametre = id == IDC_DIAMETRE_BOITE;
    const std::optional<double> lu = lit_decimal(texte);
    // A number the set cannot take is told as well: the field never shows
    // a value the set does not hold.
    if (lu && (diametre ? diametre_recevable(*lu) : volume_recevable(*lu)))
        return true;
    // With no typing recorded, the set's present value is what the field returns to.
    const CString garde = avant.value_or(texte_g(diametre ? p->m_diametre_boite : p->m_volume_inocule));
    // Shown again as typed: the set takes the value back as from a key.
    SetDlgItemText(id, garde);
    // Writing the field just above set off its change handler, which recorded a text again. That
    // entry is dropped so that the next typing starts afresh.
    m_texte_entree.erase(id);
    const int champ = diametre ? IDS_CHAMP_DIAMETRE_BOITE : IDS_CHAMP_VOLUME_INOCULE;
    // Three cases: a text that is no number, a diameter out of its limits, which are quoted, and a
    // volume that cannot be taken, for which no limits are given.
    if (!lu)
        dit_nombre_refuse(champ, texte, garde);
    else if (diametre)
        dit_nombre_hors_bornes(champ, texte, texte_g(DIAMETRE_MIN), texte_g(DIAMETRE_MAX), garde);
    else
        dit_nombre_hors_bornes(champ, texte, {}, {}, garde);
    return false;
}

void CDialog_parametre::sur_enregistrer()
{
    // A save can be asked for while a field still has the focus, so the fields are judged here
    // too. The first refusal stops the chain, and the user gets one message at a time.
    if (!juge_champ(IDC_DIAMETRE_BOITE) || !juge_champ(IDC_VOLUME_INOCULE) || !juge_sensibilite())
        return;
    synchronise_mode();
    if (!m_edition.enregistrable())
        return;
    // In creation this button moves to the next page until the last one is reached, and only there
    // does it save. page_suivante is told whether the Color tab is enabled, so that a closed page
    // can be passed over.
    if (m_edition.m_mode_creation && page_courante() < nombre_pages() - 1) {
        const int suivante = page_suivante(page_courante(), nombre_pages(), m_onglets.IsTabEnabled(PAGE_COULEUR));
        // The count runs while the page the user left still shows: the
        // Color page then shows at once, drawn whole.
        compte_pour_couleurs(suivante);
        // Tells the redraw just below that the count has been seen to.
        m_compte_avant_page = true;
        m_onglets.SetCurSel(suivante);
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
    // The verdicts are not used here, unlike in a save: each field is judged, a refused text is
    // replaced by the earlier value, and the close goes on.
    juge_champ(IDC_DIAMETRE_BOITE);
    juge_champ(IDC_VOLUME_INOCULE);
    juge_sensibilite();
    synchronise_mode();
    m_edition.ferme(GetDlgItemText(IDC_NOM_PARAMETRE));
}

void CDialog_parametre::sur_modif_nom()
{
    if (!m_edition.liste())
        return;
    // The edit rules return the name they kept, which may differ from the typed one; the field is
    // then rewritten to match.
    const CString nom = m_edition.renomme(GetDlgItemText(IDC_NOM_PARAMETRE));
    if (GetDlgItemText(IDC_NOM_PARAMETRE) != nom)
        SetDlgItemText(IDC_NOM_PARAMETRE, nom);
}

void CDialog_parametre::sur_volumes()
{
    Cparametre& p = *m_edition.parametre();
    // The dialog works on the edited set itself, so a copy is taken first: apres_volumes needs the
    // earlier values to tell what changed.
    const Cparametre avant(p);
    if (execute_dialogue_spiral(p, this))
        m_edition.apres_volumes(avant);
}

void CDialog_parametre::nouveau_parametre(bool duplique)
{
    synchronise_mode();
    const CString nom = m_edition.nouveau_parametre(duplique, GetDlgItemText(IDC_NOM_PARAMETRE));
    // A new set starts on the first page, since creation goes through the pages in order.
    m_onglets.SetCurSel(PAGE_ENSEMENCEMENT);
    affiche_parametre();
    // Written separately because affiche_parametre does not touch the name field.
    SetDlgItemText(IDC_NOM_PARAMETRE, nom);
    if (CWnd* edit = GetDlgItem(IDC_NOM_PARAMETRE)) {
        edit->SetFocus();
        // Selects the whole proposed name, so that the first key typed replaces it.
        if (auto* e = dynamic_cast<CEdit*>(edit))
            e->SetSel(0, -1);
    }
}

void CDialog_parametre::selectionne_parametre(int indice)
{
    m_edition.selectionne_parametre(indice);
    // Switching to an existing set ends a creation. This must come before affiche_parametre, which
    // copies the mode to the edit rules and words the buttons from it.
    m_mode = 0;
    SetDlgItemText(IDC_NOM_PARAMETRE, m_edition.parametre()->m_nom);
    affiche_parametre();
}

// --- the close ---

void CDialog_parametre::ferme_dialogue_parametre(int indice)
{
    // Handed to ferme_apres_clic instead of being run at once, because the close may destroy this
    // dialog while one of its own handlers is still running.
    ferme_apres_clic([&dehors = m_dehors, indice] { dehors.ferme_dialogue_parametre(indice); });
}

// --- Color page ---

void CDialog_parametre::affiche_classe(int k, bool active)
{
    const CClasse_couleur& entree = m_edition.parametre()->m_classes[k];
    // An entry beyond the medium's limit is shown as undefined even if a class is stored there;
    // the set is not changed. With the limit of 2 for Petrifilm EC, entries 2 to 7 are grey and
    // disabled.
    const bool utilisee = active && entree.m_presente;
    CCadrecolore& cadre = m_cadres[static_cast<size_t>(k)];
    // The swatch of the entry the open dialog colours keeps its colour.
    if (!(m_choix_couleur && k == m_classe_coloree)) {
        const COLORREF c = utilisee ? entree.m_couleur : k_gris_indefini;
        cadre.definit_couleur(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    cadre.EnableWindow(utilisee);
    if (k < INDICE_COULEUR_EXCLUE) {
        m_affichage = true;
        SetDlgItemText(k_noms_classes[k], utilisee ? entree.m_nom : load_string(IDS_CLASSE_A_DEFINIR));
        m_affichage = false;
        GetDlgItem(k_noms_classes[k])->EnableWindow(utilisee);
    }
    image(id_retrait(k))->EnableWindow(utilisee);
    // Add and remove are never enabled together, and an entry beyond the limit gets neither.
    image(id_ajout(k))->EnableWindow(active && !entree.m_presente);
}

void CDialog_parametre::affiche_couleurs()
{
    const Cparametre& p = *m_edition.parametre();
    // The entries of the K3 are left untouched, as its Color page is inert; only the sensitivity
    // is still shown.
    if (!modele_k3()) {
        // The colours are added one by one below, so the plane's lists must be emptied first or
        // each redraw would add them again.
        m_plan.m_liste_ab.clear();
        m_plan.m_liste_couleurs.clear();
        m_plan.m_rayon_tolerance = rayon_tolerance_sensibilite(p.m_sensibilite_couleur);
        const int limite = limite_classes(p.m_milieu);
        for (int k = 0; k < NOMBRE_ENTREES_CLASSES; ++k) {
            affiche_classe(k, k < limite);
            if (k < limite && p.m_classes[k].m_presente)
                m_plan.ajoute_couleur(p.m_classes[k].m_couleur);
        }
        m_plan.Invalidate();
    }
    affiche_sensibilite(true, true);
}

// The flags let a caller leave out the control the user is working in: the slider's handler passes
// no `curseur` and the field's handler no `edit`, so neither is rewritten under the user's hand.
void CDialog_parametre::affiche_sensibilite(bool edit, bool curseur)
{
    const int s = m_edition.parametre()->m_sensibilite_couleur;
    m_affichage = true;
    if (edit) {
        SetDlgItemText(IDC_SENSIBILITE_COULEUR, CString::Formatted(u"%d", s));
        // The field shows the set's value again, so the next typing must record this one as its
        // starting point.
        m_texte_entree.erase(IDC_SENSIBILITE_COULEUR);
    }
    if (curseur)
        if (auto* c = item<CSliderCtrl>(IDC_SENSIBILITE_CURSEUR))
            c->SetPos(s);
    m_affichage = false;
    // The plane draws the tolerance around each colour, so it follows the sensitivity whichever
    // control changed it.
    m_plan.m_rayon_tolerance = rayon_tolerance_sensibilite(s);
    m_plan.Invalidate();
}

void CDialog_parametre::sur_modif_sensibilite()
{
    if (m_affichage || !m_edition.parametre())
        return;
    const int avant = m_edition.parametre()->m_sensibilite_couleur;
    // The value before the first key in the field: a text that ends as no
    // number gives it back, whatever the keys before took.
    if (!m_texte_entree.contains(IDC_SENSIBILITE_COULEUR))
        m_texte_entree[IDC_SENSIBILITE_COULEUR] = CString::Formatted(u"%d", avant);
    // A value out of the bounds is taken bounded at once, and shown so
    // when the field is left: the keys typed after it never join a
    // corrected text ("0" then ",5" is not "1,5").
    m_edition.saisit_sensibilite(GetDlgItemText(IDC_SENSIBILITE_COULEUR));
    // Only the slider follows while the user types; the field keeps the raw text until
    // juge_sensibilite settles it.
    if (m_edition.parametre()->m_sensibilite_couleur != avant)
        affiche_sensibilite(false, true);
}

// Differs from juge_champ in one rule: a number out of the bounds is accepted and shown as its
// bound, so only a text that is no number is refused.
bool CDialog_parametre::juge_sensibilite()
{
    const Cparametre* p = m_edition.parametre();
    const CString texte = GetDlgItemText(IDC_SENSIBILITE_COULEUR);
    const auto entree = m_texte_entree.find(IDC_SENSIBILITE_COULEUR);
    const CString garde =
        entree != m_texte_entree.end() ? entree->second : CString::Formatted(u"%d", p ? p->m_sensibilite_couleur : 0);
    m_texte_entree.erase(IDC_SENSIBILITE_COULEUR);
    if (!p)
        return true;
    if (m_edition.lit_sensibilite(texte)) {
        // The value taken, as the set keeps it (a value out of the bounds
        // shows its bound).
        const CString garde_set = CString::Formatted(u"%d", p->m_sensibilite_couleur);
        // The field is rewritten only when it differs, for instance when a number beyond
        // SENSIBILITE_MAX was typed and the set kept the maximum.
        if (texte != garde_set) {
            m_affichage = true;
            SetDlgItemText(IDC_SENSIBILITE_COULEUR, garde_set);
            m_affichage = false;
        }
        return true;
    }
    // Shown again as typed: the set takes the value back as from a key.
    SetDlgItemText(IDC_SENSIBILITE_COULEUR, garde);
    // The write above ran the change handler, which recorded a text once more; it is dropped as in
    // juge_champ.
    m_texte_entree.erase(IDC_SENSIBILITE_COULEUR);
    dit_nombre_refuse(IDS_CHAMP_SENSIBILITE, texte, garde, true);
    return false;
}

void CDialog_parametre::ajoute_classe(int k)
{
    if (modele_k3())
        return;
    // The swatch is greyed before the dialog opens, because ouvre_choix_couleur takes its starting
    // colour from it. The set itself does not change until a colour is accepted.
    m_cadres[static_cast<size_t>(k)].definit_couleur(GetRValue(k_gris_ajout), GetGValue(k_gris_ajout),
                                                     GetBValue(k_gris_ajout));
    ouvre_choix_couleur(k);
}

// Beside the entry's swatch, one width away.
CPoint CDialog_parametre::place_choix_couleur(int k)
{
    CRect r;
    m_cadres[static_cast<size_t>(k)].GetWindowRect(&r);
    // A swatch from x = 100 to x = 126 places the dialog at 2 * 126 - 100 = 152, which is 26 to
    // the right of its edge.
    return {2 * r.right - r.left, r.top};
}

void CDialog_parametre::ouvre_choix_couleur(int k)
{
    const COLORREF c = m_cadres[static_cast<size_t>(k)].donne_couleur();
    const CPoint place = place_choix_couleur(k);
    // Remembered before anything else, so that an accepted colour goes to this entry even when the
    // dialog was already open for another one.
    m_classe_coloree = k;
    // One range dialog serves all the entries: if it is open, it is recoloured and moved beside
    // the new swatch.
    if (m_choix_couleur) {
        m_choix_couleur->definit_couleur(GetRValue(c), GetGValue(c), GetBValue(c));
        m_choix_couleur->affiche_couleur();
        m_choix_couleur->deplace(place.x, place.y);
        return;
    }
    auto choix = std::make_unique<CRGBcolorcontrol>(this);
    choix->definit_couleur(GetRValue(c), GetGValue(c), GetBValue(c));
    choix->deplace(place.x, place.y);
    // Kept only if the window could be created; otherwise m_choix_couleur stays empty and later
    // calls act as if none were open.
    if (choix->Create(this))
        m_choix_couleur = std::move(choix);
    suit_cadres();
}

// The open range dialog follows its swatch: the editor moves, grows by an
// entry's row or lays its page out again, and the dialog goes with it.
void CDialog_parametre::suit_cadres()
{
    QWidget* fenetre = dialog();
    // The filters are installed once for the life of the dialog, otherwise each opening would add
    // another layer of them.
    if (m_suivi_cadres || !fenetre)
        return;
    m_suivi_cadres = true;
    // The swatches share their parents up to the window. Collecting them in a set gives each
    // widget a single filter.
    std::set<QWidget*> suivis;
    for (CCadrecolore& cadre : m_cadres)
        for (QWidget* w = cadre.widget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            suivis.insert(w);
    for (QWidget* w : suivis)
        new EventFilter(w, [this, fenetre = QPointer<QWidget>(fenetre)](QEvent* e) {
            if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && fenetre && !m_replace_choix) {
                // A resize brings a burst of events. The flag lets the first one book a single
                // move, run from the event loop once the layout has settled.
                m_replace_choix = true;
                // The window is the timer's context object, so Qt drops the call if the window is
                // gone by then.
                QTimer::singleShot(0, fenetre, [this] {
                    m_replace_choix = false;
                    replace_choix_couleur();
                });
            }
            // The events are only watched, never held back.
            return false;
        });
}

void CDialog_parametre::replace_choix_couleur()
{
    if (!m_choix_couleur || !m_choix_couleur->dialog() || !m_choix_couleur->dialog()->isVisible())
        return;
    const CPoint place = place_choix_couleur(m_classe_coloree);
    // An unchanged place causes no move.
    if (place != m_choix_couleur->position())
        m_choix_couleur->deplace(place.x, place.y);
}

void CDialog_parametre::detruit_choix_couleur()
{
    if (!m_choix_couleur)
        return;
    // Its own OK or Cancel may be running: the window goes once that is over.
    m_choix_couleur->ShowWindow(SW_HIDE);
    // The pointer is emptied at once, so a new range dialog can be opened while the closed one
    // waits to be destroyed.
    m_choix_ferme = std::move(m_choix_couleur);
    if (QDialog* d = dialog())
        QTimer::singleShot(0, d, [this] { m_choix_ferme.reset(); });
    else
        m_choix_ferme.reset();
}

void CDialog_parametre::sur_couleur_choisie()
{
    if (!m_choix_couleur)
        return;
    // The entry and the colour are copied before the dialog is put away, since
    // detruit_choix_couleur empties the pointer they depend on.
    const int k = m_classe_coloree;
    const COLORREF c = m_choix_couleur->donne_couleur();
    detruit_choix_couleur();
    const EditionParametre::CouleurAcceptee r = m_edition.accepte_couleur(k, c);
    // The class may end in another entry than the one coloured: ordonne_classes_ec_cc, for one,
    // swaps entries 0 and 1. What follows uses the returned entry.
    m_classe_coloree = r.classe;
    affiche_couleurs();
    // The range dialog was the active window: the editor takes its place first,
    // so that the name keeps the focus and its selection.
    if (QDialog* d = dialog())
        d->activateWindow();
    // The excluded colour has no name to edit, so the focus is left alone for it.
    if (k < INDICE_COULEUR_EXCLUE)
        if (auto* edit = item<CEdit>(k_noms_classes[r.classe])) {
            edit->SetFocus();
            if (r.nouvelle) {
                edit->SetSel(0, -1);
                // The activation's own calls come after this handler and drop
                // the selection: it is made again once they ran.
                QTimer::singleShot(0, edit->widget(), [w = QPointer<QWidget>(edit->widget())] {
                    if (auto* e = qobject_cast<QLineEdit*>(w.data()))
                        e->selectAll();
                });
            }
        }
}

void CDialog_parametre::sur_fermeture_choix_couleur()
{
    // Must come before the redraw: affiche_classe leaves a swatch alone while the range dialog is
    // open on it.
    detruit_choix_couleur();
    // The swatch the dialog coloured shows the entry again.
    affiche_couleurs();
}

void CDialog_parametre::supprime_classe(int k)
{
    if (modele_k3())
        return;
    if (m_edition.supprime_classe(k))
        affiche_couleurs();
}

void CDialog_parametre::sur_modif_nom_classe(int k)
{
    if (m_affichage || !m_edition.parametre())
        return;
    m_edition.renomme_classe(k, GetDlgItemText(k_noms_classes[k]));
}

// A colour picked on the image goes to the open range dialog if there is one; otherwise a dialog
// is opened for the first free entry.
void CDialog_parametre::sur_couleur_image(COLORREF couleur)
{
    if (!dialog() || !m_edition.parametre() || modele_k3())
        return;
    if (m_choix_couleur) {
        m_choix_couleur->definit_couleur(GetRValue(couleur), GetGValue(couleur), GetBValue(couleur));
        m_choix_couleur->affiche_couleur();
        if (QDialog* d = m_choix_couleur->dialog()) {
            d->show();
            d->raise();
        }
        return;
    }
    // A medium whose categories are not colour classes takes no colour.
    if (!m_onglets.IsTabEnabled(PAGE_COULEUR))
        return;
    m_onglets.SetCurSel(PAGE_COULEUR);
    Cparametre& p = *m_edition.parametre();
    const int k = premiere_classe_libre(p);
    const int limite = limite_classes(p.m_milieu);
    // premiere_classe_libre looks through all the entries, not just those the medium offers. On
    // Petrifilm EC with both classes used it returns 2, which reaches the limit: the user is told
    // and nothing changes.
    if (k >= limite) {
        message_box(IDS_TROP_DE_COULEURS, MB_OK, {limite});
        return;
    }
    // The entry stays undefined until a colour is accepted.
    p.m_classes[k].m_couleur = couleur;
    m_cadres[static_cast<size_t>(k)].definit_couleur(GetRValue(couleur), GetGValue(couleur), GetBValue(couleur));
    ouvre_choix_couleur(k);
}

// --- Display options page ---

void CDialog_parametre::renomme_boutons_marqueur(int style)
{
    for (int v = 0; v < NOMBRE_COULEURS_MARQUAGE; ++v) {
        const CString nom = nom_bouton_marqueur(v, style);
        CString& courant = m_noms_marqueur[static_cast<size_t>(v)];
        // Setting a name loads pictures, so buttons that already have the right one are skipped.
        if (courant == nom)
            continue;
        courant = nom;
        image(k_couleurs_marqueur[v].id)->SetWindowText(nom);  // loads the pictures of that name
    }
}

void CDialog_parametre::affiche_affichage()
{
    const Cparametre& p = *m_edition.parametre();
    for (int v = 0; v < NOMBRE_COULEURS_MARQUAGE; ++v)
        image(k_couleurs_marqueur[v].id)->SetCheck(v == p.m_couleur_marquage);
    for (int v = 0; v < 3; ++v)
        image(k_styles_marqueur[v])->SetCheck(v == p.m_type_marquage);
    renomme_boutons_marqueur(p.m_type_marquage);
}

void CDialog_parametre::sur_couleur_marqueur(int couleur)
{
    if (m_edition.choisit_couleur_marqueur(couleur))
        for (int v = 0; v < NOMBRE_COULEURS_MARQUAGE; ++v)
            image(k_couleurs_marqueur[v].id)->SetCheck(v == couleur);
    else
        image(k_couleurs_marqueur[couleur].id)->SetCheck(true);  // a click on the chosen one keeps it
}

void CDialog_parametre::sur_style_marqueur(int style)
{
    if (m_edition.choisit_style_marqueur(style)) {
        for (int v = 0; v < 3; ++v)
            image(k_styles_marqueur[v])->SetCheck(v == style);
        renomme_boutons_marqueur(style);
    } else {
        // A click on the chosen style changes nothing in the set, so the button is simply checked
        // again.
        image(k_styles_marqueur[style])->SetCheck(true);
    }
}

// --- Lighting page ---

CCom_Zent* CDialog_parametre::lien_usb()
{
    CCom_Zent* lien = m_dehors.lien_instrument();
    // Returns the link itself, or null when there is none or it is of another type, so a caller
    // can test it and use it in one step.
    return lien && lien->type_liaison() == LIAISON_USB ? lien : nullptr;
}

void CDialog_parametre::active_eclairage(bool actif)
{
    for (int id : k_controles_eclairage)
        GetDlgItem(id)->EnableWindow(actif);
}

void CDialog_parametre::montre_image_eclairage(int id_statique, int image, int& courante)
{
    // The page is redrawn often; comparing with the picture last shown avoids reading the same
    // file again. `courante` refers to the member kept for that side.
    if (image == courante)
        return;
    courante = image;
    if (auto* statique = item<CStatic>(id_statique)) {
        const auto chemin = resources().picture_path(image);
        // A picture that cannot be found empties the control, so that the previous state does not
        // stay on display.
        statique->set_picture(chemin ? QImage(QString::fromStdString(chemin->string())) : QImage());
        statique->widget()->setProperty("zent_picture", image);
        statique->Invalidate();
    }
}

void CDialog_parametre::affiche_eclairage()
{
    // Without a list there is no Lighting page, so there is nothing to refresh.
    if (!dialog() || !m_edition.parametre() || !m_edition.liste())
        return;
    const Cparametre& p = *m_edition.parametre();
    CheckDlgButton(IDC_ECLAIRAGE_HAUT, p.m_eclairage_haut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ECLAIRAGE_BAS, p.m_eclairage_bas ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FOND_BLANC, p.m_fond ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SANS_FOND, p.m_fond ? BST_UNCHECKED : BST_CHECKED);
    ImagesEclairage images = images_eclairage(p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond, m_edition.modele());
    DocumentCompteurEditeur* doc = m_dehors.document_compteur_actif();
    // Over USB the controls work only while the document shows the camera's image. With no
    // document, or with another image, they are disabled and the instrument's own pictures replace
    // those of the set.
    if (lien_usb() && !(doc && doc->image_camera())) {
        // The instrument's state only means something for the live image.
        active_eclairage(false);
        const bool k40 = m_edition.modele() == u"K40";
        images = {k40 ? IMAGE_HAUT_INSTRUMENT_K40 : IMAGE_HAUT_INSTRUMENT, k40 ? IMAGE_BAS_INSTRUMENT_K40 : IMAGE_BAS_INSTRUMENT};
    } else {
        active_onglet_couleur();
        // Also what frees the controls after a background move, when the instrument's report leads
        // back here.
        active_eclairage(true);
    }
    montre_image_eclairage(IDC_IMAGE_ECLAIRAGE_HAUT, images.haut, m_image_haut);
    montre_image_eclairage(IDC_IMAGE_ECLAIRAGE_BAS, images.bas, m_image_bas);
    if (doc)
        doc->affiche_eclairage();
}

void CDialog_parametre::sur_lumiere_haute()
{
    sur_lumiere(IDC_ECLAIRAGE_HAUT, true);
}

void CDialog_parametre::sur_lumiere_basse()
{
    sur_lumiere(IDC_ECLAIRAGE_BAS, false);
}

// Shared by both lights; `haute` picks the one meant. Ticking a light that is off over USB gives
// valeur 1: the set stores it, the box returns to its former state and the order is sent.
void CDialog_parametre::sur_lumiere(int id_case, bool haute)
{
    const int valeur = IsDlgButtonChecked(id_case) ? 1 : 0;
    Cparametre& p = *m_edition.parametre();
    // Read before the set changes, as this is what the box shows again while the instrument has
    // not reported.
    const int avant = haute ? p.m_eclairage_haut : p.m_eclairage_bas;
    haute ? m_edition.met_lumiere_haute(valeur) : m_edition.met_lumiere_basse(valeur);
    CCom_Zent* lien = lien_usb();
    // The comparison is with the instrument's state, not the set's: a light already as wanted
    // needs no order, and the page is redrawn at once.
    if (lien && (haute ? lien->etat_lumiere_haute() : lien->etat_lumiere_basse()) != (valeur != 0)) {
        // The box follows the instrument's report of the new state.
        CheckDlgButton(id_case, avant ? BST_CHECKED : BST_UNCHECKED);
        if (haute)
            valeur ? lien->allume_lumiere_haute() : lien->eteint_lumiere_haute();
        else
            valeur ? lien->allume_lumiere_basse() : lien->eteint_lumiere_basse();
    } else {
        affiche_eclairage();
    }
}

void CDialog_parametre::sur_fond_blanc()
{
    // False means the background is already this one, so no move is asked for and the controls are
    // not locked waiting for a report.
    if (!m_edition.met_fond(1))
        return;
    if (CCom_Zent* lien = lien_usb()) {
        // Enabled again by the redisplay that follows the instrument's report of the move.
        active_eclairage(false);
        CheckDlgButton(IDC_FOND_BLANC, BST_CHECKED);
        CheckDlgButton(IDC_SANS_FOND, BST_UNCHECKED);
        lien->met_fond_blanc();
    } else {
        affiche_eclairage();
    }
}

void CDialog_parametre::sur_fond_noir()
{
    if (!m_edition.met_fond(0))
        return;
    if (CCom_Zent* lien = lien_usb()) {
        // Locked before the order is sent, as in sur_fond_blanc, so that no second choice is made
        // during the move.
        active_eclairage(false);
        CheckDlgButton(IDC_SANS_FOND, BST_CHECKED);
        CheckDlgButton(IDC_FOND_BLANC, BST_UNCHECKED);
        lien->met_fond_noir();
    } else {
        affiche_eclairage();
    }
}

void CDialog_parametre::sur_eclairage_defaut()
{
    const Eclairage& defaut = m_edition.eclairage_defaut();
    const Cparametre& p = *m_edition.parametre();
    // Each default goes through the same handler as a click, and only where it differs from the
    // set, so the instrument gets no needless order.
    if (p.m_eclairage_haut != defaut.haut) {
        // The box is set first because sur_lumiere reads the wanted state from it.
        CheckDlgButton(IDC_ECLAIRAGE_HAUT, defaut.haut ? BST_CHECKED : BST_UNCHECKED);
        sur_lumiere_haute();
    }
    if (p.m_eclairage_bas != defaut.bas) {
        CheckDlgButton(IDC_ECLAIRAGE_BAS, defaut.bas ? BST_CHECKED : BST_UNCHECKED);
        sur_lumiere_basse();
    }
    // The background handlers take their value directly, so no button has to be set beforehand.
    if (p.m_fond != defaut.fond)
        defaut.fond ? sur_fond_blanc() : sur_fond_noir();
}

namespace {

// The link lives as long as the editor and goes after it: the editor's
// destruction may still write audit lines through it.
struct LiaisonPossedee {
    LiaisonPossedee(NotificationsCompteur* n, AuditSink& audit, LiaisonNotificationsCompteur::Sources sources)
        : m_liaison(n, audit, std::move(sources))
    {
    }
    LiaisonNotificationsCompteur m_liaison;
};

// The order of the bases matters: the link is built before the dialog that receives it and
// destroyed after it. Swapping them would hand the dialog a link not yet constructed.
class EditeurCompteurRun final : private LiaisonPossedee, public CDialog_parametre {
public:
    EditeurCompteurRun(NotificationsCompteur* n, AuditSink& audit, LiaisonNotificationsCompteur::Sources sources,
                       const CString& modele, CWnd* parent)
        : LiaisonPossedee(n, audit, std::move(sources)), CDialog_parametre(m_liaison, modele, parent)
    {
    }
};

}  // namespace

// The caller owns the editor returned, and the link with it. The notifications and the audit sink
// are passed by pointer and reference, so they must outlive it.
std::unique_ptr<CDialog_parametre> cree_editeur_compteur(NotificationsCompteur* notifications, AuditSink& audit,
                                                         LiaisonNotificationsCompteur::Sources sources,
                                                         const CString& modele, CWnd* parent)
{
    return std::make_unique<EditeurCompteurRun>(notifications, audit, std::move(sources), modele, parent);
}
