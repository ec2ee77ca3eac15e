/*
 * Shows one antibiotic parameter set in a tabbed window and turns clicks, list choices and name
 * edits into calls on m_edition. The constructor binds every handler by control id, and
 * OnInitDialog then builds the tabs, picture buttons and lists those handlers use, so a set must
 * be bound before the window is initialised. Data comes back the other way: the display methods
 * read the set again from m_edition and tick, fill, show or hide controls to match. The window's
 * own mode is copied into m_edition by synchronise_mode before the operations that depend on it.
 */
#include "parameters/antibio/dialog_parametre_antibio.h"

#include "model/antibio/audit_parametre_antibio.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "resource_ids.h"

#include <QComboBox>
#include <QImage>

namespace {

// One choice of a standard or of a medium, reachable from two controls, the radio and its picture
// button. The code is the value compared with m_norme or m_gelose in the set.
struct Choix {
    int id;
    int image;  // its picture button
    int code;
};
constexpr Choix k_normes[] = {
    {IDC_NORME_CASFM, IDC_IMAGE_NORME_CASFM, 1},           {IDC_NORME_EUCAST, IDC_IMAGE_NORME_EUCAST, 2},
    {IDC_NORME_PERSONNELLE, IDC_IMAGE_NORME_PERSONNELLE, 3}, {IDC_NORME_VETERINAIRE, IDC_IMAGE_NORME_VETERINAIRE, 4},
    {IDC_NORME_CLSI, IDC_IMAGE_NORME_CLSI, 5},
};
constexpr Choix k_geloses[] = {
    {IDC_GELOSE_MUELLER_HINTON, IDC_IMAGE_GELOSE_MUELLER_HINTON, 1},
    {IDC_GELOSE_SANG, IDC_IMAGE_GELOSE_SANG, 2},
    {IDC_GELOSE_CHOCOLAT, IDC_IMAGE_GELOSE_CHOCOLAT, 3},
};

// One allowed number of discs with what the Sample page shows for it. A count of 12, for example,
// goes with its own layout picture and the 150 dish label.
struct Nombre {
    int id;
    int nombre;
    int disposition;  // the disc-layout picture
    int boite;        // the dish-size label; 0 none
};
constexpr Nombre k_nombres[] = {
    {IDC_NOMBRE_6, 6, IDB_DISPOSITION_6, IDC_BOITE_90},     {IDC_NOMBRE_7, 7, IDB_DISPOSITION_7, IDC_BOITE_90},
    {IDC_NOMBRE_8, 8, IDB_DISPOSITION_8, IDC_BOITE_100},    {IDC_NOMBRE_12, 12, IDB_DISPOSITION_12, IDC_BOITE_150},
    {IDC_NOMBRE_16, 16, IDB_DISPOSITION_16, 0},
};
// Every dish label, so that the display can hide those that do not match. For 16 discs the wanted
// label is 0, which equals none of these, and all three are hidden.
constexpr int k_boites[] = {IDC_BOITE_90, IDC_BOITE_100, IDC_BOITE_150};

// Code 2 is the radio "With Peni cylinder" (the cylinders still stand, the
// search the analysis runs for code 2), code 3 "Without Peni cylinder", as
// the stored sets and the audit name them.
constexpr std::pair<int, int> k_types[] = {
    {IDC_DISQUE_PAPIER, 0}, {IDC_DISQUE_PUITS, 1}, {IDC_AVEC_CYLINDRE, 2}, {IDC_SANS_CYLINDRE, 3}};

// The label of disc position p (1-based); 11 and 12 are the other way round.
constexpr int k_positions[NOMBRE_ANTIBIOTIQUES_MAX] = {
    IDC_POSITION_1, IDC_POSITION_2,  IDC_POSITION_3,  IDC_POSITION_4,  IDC_POSITION_5,  IDC_POSITION_6,
    IDC_POSITION_7, IDC_POSITION_8,  IDC_POSITION_9,  IDC_POSITION_10, IDC_POSITION_11, IDC_POSITION_12,
    IDC_POSITION_13, IDC_POSITION_14, IDC_POSITION_15, IDC_POSITION_16};
// Relies on the sixteen list ids being consecutive: position 1 gives IDC_ANTIBIOTIQUE_1 and
// position 16 gives that id plus 15. The position labels do not follow such a run, hence their
// table.
constexpr int liste_antibiotique(int position) { return IDC_ANTIBIOTIQUE_1 + position - 1; }
constexpr int CARACTERES_NOM_ANTIBIOTIQUE = 10;

// Tab captions, indexed by page number in OnInitDialog. Their order must follow the PAGE_
// constants, and the last entry must be the one for DERNIERE_PAGE.
constexpr int k_pages[] = {IDS_ONGLET_NORME, IDS_ONGLET_GELOSE, IDS_ONGLET_ECHANTILLON, IDS_ONGLET_ECLAIRAGE_ANTIBIO};
constexpr int DERNIERE_PAGE = PAGE_ECLAIRAGE_ANTIBIO;

// Linear search by code. The result points into the constant table, so it stays valid and must not
// be freed; it is null when no entry has the code.
template <size_t N>
const Choix* choix_de(const Choix (&table)[N], int code)
{
    for (const Choix& c : table)
        if (c.code == code)
            return &c;
    return nullptr;
}

// Same search by number of discs. Null means a count with no radio, such as 9, and callers then
// leave the controls tied to the count as they are.
const Nombre* nombre_de(int nombre)
{
    for (const Nombre& n : k_nombres)
        if (n.nombre == nombre)
            return &n;
    return nullptr;
}

// The radio and the picture button of `code` checked, the others not; a
// code outside the table changes nothing.
template <size_t N>
void coche_choix(CDialog_parametre_antibio& d, const Choix (&table)[N], int code)
{
    // The table is checked before any control is touched, so an unknown code cannot clear the
    // current tick. The window test comes first because the picture buttons exist only once
    // OnInitDialog has run.
    if (!d.dialog() || !choix_de(table, code))
        return;
    for (const Choix& c : table) {
        d.CheckDlgButton(c.id, c.code == code ? BST_CHECKED : BST_UNCHECKED);
        // The pointer from image() is used unchecked, so each table passed here must have had its
        // picture buttons created in OnInitDialog.
        d.image(c.image)->SetCheck(c.code == code);
    }
}

}  // namespace

CDialog_parametre_antibio::CDialog_parametre_antibio(LiaisonEditeurAntibio& liaison, CWnd* parent)
    : FenetreEditeurParametres(IDD_PARAMETRE_ANTIBIO, parent), RelaisLiaison(liaison), m_edition(*this, *this)
{
    // The radio and the picture button of a choice run the same operation.
    for (const Choix& c : k_normes)
        for (int id : {c.id, c.image})
            on_command(UINT(id), [this, code = c.code] {
                // Done before the choice so that m_edition works with the window's present mode.
                synchronise_mode();
                m_edition.choisit_norme(code);
                // Ticks are redrawn from the set, not from the control clicked, so the radio and
                // the picture button agree with what m_edition kept.
                affiche_norme();
            });
    for (const Choix& c : k_geloses)
        for (int id : {c.id, c.image})
            on_command(UINT(id), [this, code = c.code] {
                synchronise_mode();
                m_edition.choisit_gelose(code);
                affiche_milieu();
            });
    for (const Nombre& n : k_nombres)
        on_command(UINT(n.id), [this, nombre = n.nombre] { m_edition.choisit_nombre(nombre); });
    for (const auto& [id, type] : k_types)
        on_command(UINT(id), [this, type = type] { m_edition.choisit_type_disque(type); });
    // The position is captured by value because the handler runs long after the loop ended. The
    // index passed on counts the prompt as 0, so 1 is the first antibiotic.
    for (int p = 1; p <= NOMBRE_ANTIBIOTIQUES_MAX; ++p)
        on_notify(liste_antibiotique(p), CBN_SELCHANGE, [this, p] {
            m_edition.choisit_antibiotique(p, m_listes.at(liste_antibiotique(p))->GetCurSel());
        });
    on_notify(IDC_BACTERIE, CBN_SELCHANGE, [this] { m_edition.choisit_bacterie(m_listes.at(IDC_BACTERIE)->GetCurSel()); });
    on_notify(IDC_DIAMETRE_DISQUE, CBN_SELCHANGE,
              [this] { m_edition.choisit_diametre(m_listes.at(IDC_DIAMETRE_DISQUE)->GetCurSel()); });
    // The handler reads the box when the command arrives and passes on that state, not a toggle.
    on_command(IDC_ECLAIRAGE_HAUT, [this] { m_edition.lumiere_haute(IsDlgButtonChecked(IDC_ECLAIRAGE_HAUT) == BST_CHECKED); });
    on_command(IDC_ECLAIRAGE_BAS, [this] { m_edition.lumiere_basse(IsDlgButtonChecked(IDC_ECLAIRAGE_BAS) == BST_CHECKED); });
    on_command(IDC_FOND_BLANC, [this] { m_edition.fond_blanc(); });
    on_command(IDC_SANS_FOND, [this] { m_edition.fond_noir(); });
    on_command(IDC_ENREGISTRER_ANTIBIO, [this] { sur_enregistrer(); });
    on_command(IDC_ANNULER_ANTIBIO, [this] { sur_annuler(); });
    on_command(IDC_PRECEDENT_ANTIBIO, [this] { sur_precedent(); });
    on_notify(IDC_NOM_PARAMETRE_ANTIBIO, EN_KILLFOCUS, [this] { sur_modif_nom(); });
    on_notify(IDC_ONGLETS_ANTIBIO, TCN_SELCHANGE, [this] { sur_changement_onglet(); });
}

CDialog_parametre_antibio::~CDialog_parametre_antibio()
{
    // The program ends or another mode took over: the unkept change is given
    // back (it never left the editor).
    m_edition.quitte_sans_fermer();
    // Called here, while m_edition, the lists and the picture buttons still exist; members are
    // destroyed only after this body.
    DestroyWindow();
}

// Null when the id is not a picture button or the window has not been initialised yet.
CBitmapButtonXP* CDialog_parametre_antibio::image(int id) const
{
    const auto i = m_images.find(id);
    return i == m_images.end() ? nullptr : i->second.get();
}

// Gives 0 for a picture control that montre_image has not set yet.
int CDialog_parametre_antibio::image_affichee(int id) const
{
    const auto i = m_images_affichees.find(id);
    return i == m_images_affichees.end() ? 0 : i->second;
}

void CDialog_parametre_antibio::synchronise_mode()
{
    // Any mode other than 0 counts as creation. m_mode is the source and the flag in m_edition
    // only a copy, so a change to m_mode has no effect there until this runs.
    m_edition.m_mode_creation = m_mode != 0;
}

void CDialog_parametre_antibio::set_liste_parametre(JeuxParametres<Cliste_parametre_antibio>& jeux, int indice)
{
    // A refused index leaves nothing bound: the window is then not created.
    m_edition.set_liste_parametre(jeux, indice);
}

// --- initialisation ---

bool CDialog_parametre_antibio::OnInitDialog()
{
    // Dereferenced without a test: initialisation requires a bound set.
    const Cparametre_antibio& p = *m_edition.parametre();
    m_onglets.SubclassDlgItem(IDC_ONGLETS_ANTIBIO, this);
    for (int page = 0; page <= DERNIERE_PAGE; ++page)
        m_onglets.InsertItem(page, load_string(k_pages[page]));
    // Each radio goes on the same page as its picture button, so both appear and disappear
    // together.
    for (const auto& [table, page] : {std::pair{std::span<const Choix>(k_normes), PAGE_NORME},
                                      std::pair{std::span<const Choix>(k_geloses), PAGE_GELOSE}})
        for (const Choix& c : table) {
            auto bouton = std::make_unique<CBitmapButtonXP>();
            bouton->AutoLoad(c.image, this);  // a missing picture leaves the plain button
            // The tab control gets a plain pointer while m_images takes ownership two lines below.
            // Moving the unique_ptr does not move the button, so the pointer stays good as long as
            // the map entry does.
            m_onglets.AttachControlToTab(bouton.get(), page);
            m_onglets.AttachControlToTab(GetDlgItem(c.id), page);
            m_images[c.image] = std::move(bouton);
        }

    for (int id : {IDC_GROUPE_ANTIBIOTIQUES, IDC_GROUPE_TYPE_DISQUE, IDC_GROUPE_BACTERIE})
        m_onglets.AttachControlToTab(GetDlgItem(id), PAGE_ECHANTILLON);
    m_police_positions.CreateFont(22, FW_BOLD, false, false, u"Arial");
    // All the labels share one font, held as a member so that it lasts as long as the window.
    for (int id : k_positions)
        GetDlgItem(id)->SetFont(m_police_positions);
    for (int p_ = 1; p_ <= NOMBRE_ANTIBIOTIQUES_MAX; ++p_)
        m_listes[liste_antibiotique(p_)] = std::make_unique<CTTComboBox>();
    m_listes[IDC_BACTERIE] = std::make_unique<CTTComboBox>();
    m_listes[IDC_DIAMETRE_DISQUE] = std::make_unique<CTTComboBox>();
    // Lists must all be in the map before this loop, which ties each to the control whose id is
    // its key. Later code looks them up with at(), which throws for a missing id.
    for (auto& [id, liste] : m_listes)
        liste->SubclassDlgItem(id, this);
    // Four positions a row (16 discs stay on a small screen), each list wide
    // enough for an antibiotic's name. The positions a plate does not use
    // keep their room: the window keeps its size whatever the count, so a
    // plate of 16 discs never grows it past the screen's edge.
    for (int p_ = 1; p_ <= NOMBRE_ANTIBIOTIQUES_MAX; ++p_) {
        if (auto* boite = qobject_cast<QComboBox*>(control(liste_antibiotique(p_))))
            boite->setMinimumContentsLength(CARACTERES_NOM_ANTIBIOTIQUE);
        for (QWidget* w : {control(liste_antibiotique(p_)), control(k_positions[p_ - 1])})
            if (w) {
                // sizePolicy() returns a copy, so the changed policy has to be set back on the
                // widget to take effect.
                QSizePolicy taille = w->sizePolicy();
                taille.setRetainSizeWhenHidden(true);
                w->setSizePolicy(taille);
            }
    }
    CTTComboBox& diametres = *m_listes.at(IDC_DIAMETRE_DISQUE);
    // Names are added in code order from 0, which lets the stored diameter code serve directly as
    // the list index.
    for (int code = 0; code <= DIAMETRE_DISQUE_15_MM; ++code)
        diametres.AddString(nom_diametre_disque(code));
    diametres.SetCurSel(p.m_diametre_disque);

    for (int id : {IDC_TEXTE_ECLAIRAGE_ANTIBIO, IDC_GROUPE_ECLAIRAGE, IDC_GROUPE_FOND})
        m_onglets.AttachControlToTab(GetDlgItem(id), PAGE_ECLAIRAGE_ANTIBIO);
    if (m_edition.lien_usb()) {
        SetDlgItemText(IDC_TEXTE_ECLAIRAGE_ANTIBIO, load_string(IDS_TEXTE_ECLAIRAGE_LIEN));
    } else {
        // Without the instrument the page only recalls the set's lighting.
        GetDlgItem(IDC_ECLAIRAGE_HAUT)->EnableWindow(p.m_eclairage_haut != 0);
        GetDlgItem(IDC_ECLAIRAGE_BAS)->EnableWindow(p.m_eclairage_bas != 0);
        GetDlgItem(IDC_FOND_BLANC)->EnableWindow(p.m_fond != 0);
        GetDlgItem(IDC_SANS_FOND)->EnableWindow(p.m_fond == 0);
    }

    m_edition.charge_regles_initiales();
    SetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO, p.m_nom);
    installe_case_fermeture([this] { sur_fermeture(); });
    m_onglets.SetCurSel(PAGE_NORME);
    affiche_norme();
    coche_echantillon();
    met_a_jour_boutons();
    GetDlgItem(IDC_PRECEDENT_ANTIBIO)->ShowWindow(SW_HIDE);
    return true;
}

void CDialog_parametre_antibio::met_a_jour_boutons()
{
    // Brings the creation flag up to date before it decides the captions below.
    synchronise_mode();
    const bool creation = m_edition.m_mode_creation;
    const int page = page_courante();
    // One button has two roles. In creation it reads Next on every page but the last, where it
    // reads Save; outside creation it reads Save on every page, matching the test in
    // sur_enregistrer.
    SetDlgItemText(IDC_ENREGISTRER_ANTIBIO,
                   load_string(creation && page != DERNIERE_PAGE ? IDS_BOUTON_SUIVANT : IDS_BOUTON_ENREGISTRER));
    GetDlgItem(IDC_PRECEDENT_ANTIBIO)->ShowWindow(creation && page != PAGE_NORME ? SW_SHOW : SW_HIDE);
}

void CDialog_parametre_antibio::affiche_page()
{
    // Only the current page is refreshed; a page number outside the four does nothing.
    switch (page_courante()) {
    case PAGE_NORME: affiche_norme(); break;
    case PAGE_GELOSE: affiche_milieu(); break;
    case PAGE_ECHANTILLON: affiche_echantillon(); break;
    case PAGE_ECLAIRAGE_ANTIBIO: affiche_eclairage(); break;
    default: break;
    }
}

void CDialog_parametre_antibio::selectionne_onglet(int page)
{
    m_onglets.SetCurSel(page);
}

// --- pages ---

void CDialog_parametre_antibio::affiche_norme()
{
    if (m_edition.parametre())
        coche_choix(*this, k_normes, m_edition.parametre()->m_norme);
}

void CDialog_parametre_antibio::affiche_milieu()
{
    if (m_edition.parametre())
        coche_choix(*this, k_geloses, m_edition.parametre()->m_gelose);
}

void CDialog_parametre_antibio::coche_echantillon()
{
    // Callers make sure a set is bound; this method does not test it.
    const Cparametre_antibio& p = *m_edition.parametre();
    // A count outside the table leaves the radios untouched instead of clearing them all.
    if (nombre_de(p.m_nombre_antibiotiques))
        for (const Nombre& n : k_nombres)
            CheckDlgButton(n.id, n.nombre == p.m_nombre_antibiotiques ? BST_CHECKED : BST_UNCHECKED);
    // The range test is enough because the type codes run from 0 to 3 without a gap.
    if (p.m_type_disque >= 0 && p.m_type_disque < int(std::size(k_types)))
        for (const auto& [id, type] : k_types)
            CheckDlgButton(id, type == p.m_type_disque ? BST_CHECKED : BST_UNCHECKED);
    CTTComboBox& diametres = *m_listes.at(IDC_DIAMETRE_DISQUE);
    diametres.SetCurSel(p.m_diametre_disque);
    // The diameter can be chosen for paper discs only; for the other types the list still shows
    // the stored value but is disabled.
    diametres.EnableWindow(p.m_type_disque == DISQUE_PAPIER);
}

void CDialog_parametre_antibio::affiche_echantillon()
{
    if (!dialog() || !m_edition.parametre())
        return;
    const Cparametre_antibio& p = *m_edition.parametre();
    // The small instruments take no plate of 8 discs or more; a set that has
    // such a count still shows its own.
    if (modele_sans_grandes_boites(m_edition.modele()))
        for (const Nombre& n : k_nombres)
            if (n.nombre > 7)
                GetDlgItem(n.id)->ShowWindow(n.nombre == p.m_nombre_antibiotiques ? SW_SHOW : SW_HIDE);
    m_listes.at(IDC_BACTERIE)->SetCurSel(p.m_indice_bacterie);
    // A count outside the table leaves labels, lists and layout picture as they were.
    if (const Nombre* n = nombre_de(p.m_nombre_antibiotiques)) {
        for (int boite : k_boites)
            GetDlgItem(boite)->ShowWindow(boite == n->boite ? SW_SHOW : SW_HIDE);
        for (int pos = 1; pos <= NOMBRE_ANTIBIOTIQUES_MAX; ++pos) {
            // For 7 discs, positions 1 to 7 are shown and 8 to 16 hidden. Only the shown lists get
            // their selection from the set.
            const bool montre = pos <= n->nombre;
            GetDlgItem(k_positions[pos - 1])->ShowWindow(montre ? SW_SHOW : SW_HIDE);
            CTTComboBox& liste = *m_listes.at(liste_antibiotique(pos));
            liste.ShowWindow(montre ? SW_SHOW : SW_HIDE);
            if (montre)
                liste.SetCurSel(p.m_codes_antibiotiques[pos - 1]);
        }
        montre_image(IDC_DISPOSITION_DISQUES, n->disposition);
    }
    coche_echantillon();
}

void CDialog_parametre_antibio::affiche_eclairage()
{
    if (!dialog() || !m_edition.parametre())
        return;
    const Cparametre_antibio& p = *m_edition.parametre();
    const CString modele = m_edition.modele();
    // The background can be chosen on this model only; on others the two radios are disabled but
    // still show the set's value.
    const bool k40 = modele == u"K40";
    GetDlgItem(IDC_FOND_BLANC)->EnableWindow(k40);
    GetDlgItem(IDC_SANS_FOND)->EnableWindow(k40);
    ImagesEclairage images = images_eclairage(p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond, modele);
    CheckDlgButton(IDC_ECLAIRAGE_HAUT, p.m_eclairage_haut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ECLAIRAGE_BAS, p.m_eclairage_bas ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(p.m_fond ? IDC_FOND_BLANC : IDC_SANS_FOND, BST_CHECKED);
    DocumentEditeurAntibio* doc = m_dehors.document_actif();
    // True when the link is there and the active document does not work on a direct image; having
    // no active document also counts as true. The light boxes are then disabled and the
    // instrument's pictures replace those worked out from the set.
    const bool instrument = m_edition.lien_usb() && !(doc && doc->image_direct());
    GetDlgItem(IDC_ECLAIRAGE_HAUT)->EnableWindow(!instrument);
    GetDlgItem(IDC_ECLAIRAGE_BAS)->EnableWindow(!instrument);
    if (instrument)
        images = k40 ? ImagesEclairage{IMAGE_HAUT_INSTRUMENT_K40, IMAGE_BAS_INSTRUMENT_K40}
                     : ImagesEclairage{IMAGE_HAUT_INSTRUMENT, IMAGE_BAS_INSTRUMENT};
    montre_image(IDC_IMAGE_ECLAIRAGE_HAUT, images.haut);
    montre_image(IDC_IMAGE_ECLAIRAGE_BAS, images.bas);
}

void CDialog_parametre_antibio::montre_image(int id, int numero)
{
    auto* statique = item<CStatic>(id);
    if (!statique)
        return;
    // When no picture is found, an empty image clears the control instead of leaving the previous
    // picture. The number is recorded even so, and image_affichee reports it.
    const auto chemin = resources().picture_path(numero);
    statique->set_picture(chemin ? QImage(QString::fromStdString(chemin->string())) : QImage());
    statique->Invalidate();
    m_images_affichees[id] = numero;
}

void CDialog_parametre_antibio::remplit_bacteries()
{
    if (!dialog() || !m_edition.parametre())
        return;
    CTTComboBox& liste = *m_listes.at(IDC_BACTERIE);
    liste.ResetContent();
    // The prompt takes index 0, so the bacterium at index 0 of liste_bacteries is entry 1 of the
    // list. Stored indices count the same way.
    liste.AddString(load_string(IDS_CHOIX_BACTERIE));
    for (const CString& nom : liste_bacteries)
        liste.AddString(nom);
    // Emptying the list loses its selection, so it is set again here. The size passed leaves out
    // the prompt.
    liste.SetCurSel(m_edition.borne_bacterie(static_cast<int>(liste_bacteries.size())));
}

void CDialog_parametre_antibio::remplit_antibiotiques()
{
    if (!dialog() || !m_edition.parametre())
        return;
    // Static so that the reference below can name a lasting empty vector. Without an active
    // document each list then holds the prompt alone.
    static const std::vector<CRegle_antibiotique> aucune;
    DocumentEditeurAntibio* doc = m_dehors.document_actif();
    // The rules of the edited set, not those of the document's set.
    const std::vector<CRegle_antibiotique>& regles = doc ? doc->regles_edition() : aucune;
    // Must run before the selections are made, which then show the codes as this call leaves them
    // in the set.
    m_edition.borne_antibiotiques(static_cast<int>(regles.size()));
    const Cparametre_antibio& p = *m_edition.parametre();
    for (int pos = 1; pos <= NOMBRE_ANTIBIOTIQUES_MAX; ++pos) {
        CTTComboBox& liste = *m_listes.at(liste_antibiotique(pos));
        liste.ResetContent();
        liste.AddString(load_string(IDS_CHOIX_ANTIBIOTIQUE));
        for (const CRegle_antibiotique& r : regles)
            liste.AddString(r.m_code + u" " + r.m_nom);
        // Positions beyond the count get -1, no selection. With 6 discs, lists 7 to 16 are filled
        // but select nothing, and the set's codes for them are not read.
        liste.SetCurSel(pos <= p.m_nombre_antibiotiques ? p.m_codes_antibiotiques[pos - 1] : -1);
    }
}

// --- commands ---

void CDialog_parametre_antibio::sur_enregistrer()
{
    synchronise_mode();
    // In creation, the button moves one page on until the last, and nothing is saved on the way.
    // Otherwise the text now in the name field goes along with the save.
    if (m_edition.m_mode_creation && page_courante() != DERNIERE_PAGE) {
        m_onglets.SetCurSel(page_courante() + 1);
        affiche_page();
        met_a_jour_boutons();
        return;
    }
    m_edition.enregistre(GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO));
}

void CDialog_parametre_antibio::sur_precedent()
{
    // Stops at the first page, so the index cannot go below it.
    if (page_courante() <= PAGE_NORME)
        return;
    m_onglets.SetCurSel(page_courante() - 1);
    affiche_page();
    met_a_jour_boutons();
}

void CDialog_parametre_antibio::sur_annuler()
{
    synchronise_mode();
    m_edition.annule();
}

void CDialog_parametre_antibio::sur_fermeture()
{
    synchronise_mode();
    // Unlike Cancel, the close box passes on the name field, so a name still being typed reaches
    // m_edition.
    m_edition.ferme(GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO));
}

void CDialog_parametre_antibio::sur_modif_nom()
{
    if (!m_edition.parametre())
        return;
    // The name returned may differ from the one typed. The field is rewritten only in that case,
    // which leaves the text alone when the name was taken as it is.
    const CString nom = m_edition.renomme(GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO));
    if (GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO) != nom)
        SetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO, nom);
}

void CDialog_parametre_antibio::sur_changement_onglet()
{
    affiche_page();
}

void CDialog_parametre_antibio::nouveau_parametre(bool duplique)
{
    synchronise_mode();
    // Reads the name field before it is overwritten below with the name returned for the new set.
    const CString nom = m_edition.nouveau_parametre(duplique, GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO));
    m_onglets.SetCurSel(PAGE_NORME);
    affiche_norme();
    coche_echantillon();
    met_a_jour_boutons();
    SetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO, nom);
    if (auto* edit = item<CEdit>(IDC_NOM_PARAMETRE_ANTIBIO)) {
        edit->SetFocus();
        // Selects the whole name, so that typing replaces it. It has to follow SetDlgItemText,
        // which puts the name there.
        edit->SetSel(0, -1);
    }
}

void CDialog_parametre_antibio::selectionne_parametre(int indice)
{
    // A refused index returns before the mode or any control changes, so the window goes on
    // showing the same set.
    if (!m_edition.selectionne_parametre(indice))
        return;
    m_mode = 0;
    SetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO, m_edition.parametre()->m_nom);
    // Refreshed even when another page is in front, because lit_controles reads these radios and
    // the diameter list, not the set.
    coche_echantillon();
    affiche_page();
}

// --- AffichageParametreAntibio ---

void CDialog_parametre_antibio::coche_lumiere(bool haute, bool allumee)
{
    CheckDlgButton(haute ? IDC_ECLAIRAGE_HAUT : IDC_ECLAIRAGE_BAS, allumee ? BST_CHECKED : BST_UNCHECKED);
}

void CDialog_parametre_antibio::attend_fond(int fond)
{
    // Blocks both lights and both backgrounds while the background change is pending. In this
    // window affiche_eclairage sets their enabled state again.
    for (int id : {IDC_ECLAIRAGE_HAUT, IDC_ECLAIRAGE_BAS, IDC_FOND_BLANC, IDC_SANS_FOND})
        GetDlgItem(id)->EnableWindow(false);
    CheckDlgButton(fond ? IDC_FOND_BLANC : IDC_SANS_FOND, BST_CHECKED);
}

// Reads the Sample page's controls as they stand on screen, without consulting the set. The first
// checked count in table order is kept.
ControlesEchantillon CDialog_parametre_antibio::lit_controles()
{
    ControlesEchantillon c;
    for (const Nombre& n : k_nombres)
        if (!c.nombre && IsDlgButtonChecked(n.id) == BST_CHECKED)
            c.nombre = n.nombre;
    for (const auto& [id, type] : k_types)
        if (!c.type_disque && IsDlgButtonChecked(id) == BST_CHECKED)
            c.type_disque = type;
    c.diametre = m_listes.at(IDC_DIAMETRE_DISQUE)->GetCurSel();
    return c;
}

// --- the close ---

void CDialog_parametre_antibio::ferme_dialogue_parametre(int indice)
{
    // The deferred call captures the outside link and the index but not this window, which may be
    // gone when it runs. The link itself must therefore outlive the window.
    ferme_apres_clic([&dehors = m_dehors, indice] { dehors.ferme_dialogue_parametre(indice); });
}
