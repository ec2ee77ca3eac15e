/*
 * Edits the spiral plating fields of one parameter set, either from a listed dispenser or from
 * areas typed by hand. Choices narrow downwards: the dispenser decides the modes, dispenser and
 * mode decide the sector count and the volumes, and the volume gives the figure of each sector.
 * Handlers work on the dialog's own copies of grid, mode and volume text; stocke is the one method
 * here that writes them to the set, at OK and once on opening with a listed dispenser. That is why
 * execute_dialogue_spiral copies the set before it runs the dialog and restores the fields on a
 * cancel.
 */
#include "parameters/compteur/dialog_spiral.h"

#include "model/parametre.h"
#include "model/saisie_nombre.h"
#include "model/spirale.h"
#include "parameters/compteur/dialog_parametre.h"
#include "parameters/compteur/audit_parametre.h"
#include "parameters/compteur/nombres_parametre.h"
#include "parameters/compteur/regles_spirale.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QImage>
#include <QWidget>

namespace {

// Number of hand-typed areas the dialog has fields for; affiche_lignes shows the first six of them
// unless the dish is a large one.
constexpr int NOMBRE_AUTRES = 12;

}  // namespace

// The set is dereferenced right here, so it must not be null, and it must outlive the dialog,
// which keeps the pointer.
CDialog_spiral::CDialog_spiral(Cparametre* parametre, CWnd* parent)
    : CDialog(IDD_DIALOG_SPIRAL, parent), m_parametre(parametre), m_standard(parametre->m_grille_standard),
      m_mode(parametre->m_mode_depot)
{
    // Uses the set's stored dispenser and mode, since no list has a selection yet; sur_mode
    // recomputes the count on later changes.
    m_nombre_secteurs =
        nombre_secteurs_spirale(parametre->m_diametre_boite, parametre->m_ensemenceur, parametre->m_mode_depot);
    installe();
}

void CDialog_spiral::installe()
{
    on_command(IDC_GRILLE_STANDARD, [this] { sur_grille(true); });
    on_command(IDC_GRILLE_ENTIERE, [this] { sur_grille(false); });
    on_command(IDC_ENSEMENCEUR_FABRICANT, [this] { sur_fabricant(true); });
    on_command(IDC_ENSEMENCEUR_AUTRE, [this] { sur_fabricant(false); });
    on_notify(IDC_TYPE_ENSEMENCEUR, CBN_SELCHANGE, [this] { sur_ensemenceur(); });
    on_notify(IDC_MODE_DEPOT, CBN_SELCHANGE, [this] { sur_mode(); });
    on_notify(IDC_VOLUME_DEPOSE, CBN_SELCHANGE, [this] { sur_selection_volume(); });
    on_notify(IDC_VOLUME_DEPOSE, CBN_EDITCHANGE, [this] { sur_saisie_volume(); });
    // The area fields must have consecutive ids. The index is captured by value, while the grid is
    // read when the field gets the focus, so the picture follows a later grid change.
    for (int k = 0; k < NOMBRE_AUTRES; ++k)
        on_notify(UINT(IDC_VOLUME_AUTRE_1 + k), EN_SETFOCUS,
                  [this, k] { montre_diagramme(diagramme_secteur(k, m_standard, grande_boite())); });
}

CComboBox* CDialog_spiral::combo(int id) const
{
    return item<CComboBox>(id);
}

// A list position is not a dispenser code: this converts one to the other, and callers treat a
// negative result as no dispenser selected.
int CDialog_spiral::code_selectionne() const
{
    return code_ensemenceur(combo(IDC_TYPE_ENSEMENCEUR)->GetCurSel());
}

bool CDialog_spiral::grande_boite() const
{
    return m_parametre->m_diametre_boite >= DIAMETRE_GRANDE_BOITE;
}

// Only the modes the dispenser offers are listed, so a position in this list is not a mode number.
// sur_mode therefore finds the mode again by its name, and m_noms_modes has to be filled before
// the first call.
void CDialog_spiral::remplit_modes(int code)
{
    CComboBox* modes = combo(IDC_MODE_DEPOT);
    modes->ResetContent();
    for (int mode : modes_offerts(code))
        modes->AddString(m_noms_modes[mode]);
}

// Reads m_mode and m_nombre_secteurs, so both must be up to date before the call. The flag makes
// the volume handlers ignore notifications raised while the list is rebuilt.
void CDialog_spiral::remplit_volumes(int code)
{
    CComboBox* volumes = combo(IDC_VOLUME_DEPOSE);
    m_remplissage = true;
    volumes->ResetContent();
    for (int v : volumes_offerts(code, m_mode, m_nombre_secteurs))
        volumes->AddString(CString::Formatted(u"%d", v));
    m_remplissage = false;
}

void CDialog_spiral::affiche_lignes()
{
    const int code = m_fabricant ? code_selectionne() : m_parametre->m_ensemenceur;
    // The selected dispenser names the sectors even when the hand-typed side is active; the other
    // code serves only when nothing is selected.
    const std::vector<CString> noms = noms_secteurs_fabricant(code_selectionne() >= 0 ? code_selectionne() : code,
                                                              m_nombre_secteurs);
    const CString modele = load_string(IDS_NOM_SECTEUR);
    for (int k = 0; k < NOMBRE_SECTEURS_MAX; ++k) {
        if (k < int(noms.size()))
            SetDlgItemText(IDC_LIBELLE_SECTEUR_1 + k, format_message(modele, {noms[size_t(k)]}));
        // With 3 sectors, rows 0 to 2 are shown and the rest hidden, each row being a label, a
        // field and a unit at the same offset from three base ids.
        const int montre = k < m_nombre_secteurs ? SW_SHOW : SW_HIDE;
        for (int base : {IDC_LIBELLE_SECTEUR_1, IDC_VOLUME_SECTEUR_1, IDC_UNITE_SECTEUR_1})
            GetDlgItem(base + k)->ShowWindow(montre);
    }
    const std::vector<CString> autres = noms_secteurs_autres(grande_boite());
    for (int k = 0; k < NOMBRE_AUTRES; ++k) {
        if (k < int(autres.size()))
            SetDlgItemText(IDC_LIBELLE_AUTRE_1 + k, format_message(modele, {autres[size_t(k)]}));
        const int montre = grande_boite() || k < 6 ? SW_SHOW : SW_HIDE;
        for (int base : {IDC_LIBELLE_AUTRE_1, IDC_VOLUME_AUTRE_1, IDC_UNITE_AUTRE_1})
            GetDlgItem(base + k)->ShowWindow(montre);
    }
}

// Both sides stay on display; only the chosen one accepts input, and the other keeps its figures
// for a switch back.
void CDialog_spiral::active_choix()
{
    for (int id : {IDC_TYPE_ENSEMENCEUR, IDC_MODE_DEPOT, IDC_VOLUME_DEPOSE})
        GetDlgItem(id)->EnableWindow(m_fabricant);
    for (int k = 0; k < NOMBRE_SECTEURS_MAX; ++k)
        GetDlgItem(IDC_VOLUME_SECTEUR_1 + k)->EnableWindow(m_fabricant);
    for (int k = 0; k < NOMBRE_AUTRES; ++k)
        GetDlgItem(IDC_VOLUME_AUTRE_1 + k)->EnableWindow(!m_fabricant);
}

// Only the fields are filled, the set is untouched until stocke reads them back. A failed
// computation, a row past the sector count or a volume of 0 leaves the field empty rather than
// showing a zero.
void CDialog_spiral::calcule_volumes(double volume)
{
    float volumes[NOMBRE_SECTEURS_MAX] = {};
    const bool ok = calcule_volumes_secteurs(m_parametre->m_diametre_boite, code_selectionne(), m_mode, m_standard,
                                             static_cast<float>(volume), volumes);
    for (int k = 0; k < NOMBRE_SECTEURS_MAX; ++k)
        SetDlgItemText(IDC_VOLUME_SECTEUR_1 + k,
                       ok && k < m_nombre_secteurs && volumes[k] > 0.0f ? texte_2f(volumes[k]) : CString());
}

// An image without a file gives an empty picture, so the former diagram does not linger. The
// number is also kept as a property of the widget.
void CDialog_spiral::montre_diagramme(int image)
{
    if (auto* statique = item<CStatic>(IDC_DIAGRAMME_SPIRALE)) {
        const auto chemin = resources().picture_path(image);
        statique->set_picture(chemin ? QImage(QString::fromStdString(chemin->string())) : QImage());
        statique->widget()->setProperty("zent_picture", image);
    }
}

void CDialog_spiral::diagramme_defaut()
{
    // The leading colons pick the free function of the same name instead of this method. One
    // dispenser, ENSEMENCEUR_VORTIPLAT_KX, is passed with the same first argument as the
    // hand-typed side.
    montre_diagramme(::diagramme_defaut(m_fabricant && code_selectionne() != ENSEMENCEUR_VORTIPLAT_KX, code_selectionne(),
                                        m_mode, m_standard, grande_boite()));
}

bool CDialog_spiral::OnInitDialog()
{
    // Comes first because remplit_modes lists these names and sur_mode compares against them.
    for (int mode = 0; mode < 3; ++mode)
        m_noms_modes[mode] = nom_mode_depot(mode);
    CComboBox* ensemenceurs = combo(IDC_TYPE_ENSEMENCEUR);
    for (int i = 0; i < 5; ++i)
        ensemenceurs->AddString(nom_ensemenceur(code_ensemenceur(i)));
    const int code = m_parametre->m_ensemenceur;
    remplit_modes(code);
    remplit_volumes(code);

    // ENSEMENCEUR_AUTRE marks a set whose areas were typed by hand; the dispenser list is then
    // left without a selection.
    m_fabricant = code != ENSEMENCEUR_AUTRE;
    CheckDlgButton(IDC_ENSEMENCEUR_FABRICANT, m_fabricant ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ENSEMENCEUR_AUTRE, m_fabricant ? BST_UNCHECKED : BST_CHECKED);
    if (m_fabricant)
        ensemenceurs->SetCurSel(index_ensemenceur(code));
    active_choix();
    CheckDlgButton(IDC_GRILLE_STANDARD, m_standard ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_GRILLE_ENTIERE, m_standard ? BST_UNCHECKED : BST_CHECKED);
    affiche_lignes();
    if (grille_imposee(code_selectionne(), m_mode))
        GetDlgItem(IDC_GRILLE_STANDARD)->EnableWindow(false);

    if (m_fabricant) {
        CComboBox* modes = combo(IDC_MODE_DEPOT);
        // Searched by text because the list holds only the offered modes.
        modes->SetCurSel(modes->FindStringExact(-1, nom_mode_depot(m_mode)));
        m_texte_volume = texte_g(m_parametre->m_volume_spirale);
        // For these two dispensers a stored volume absent from the list is kept as text; for the
        // others the first listed volume replaces it.
        place_texte_volume(code == ENSEMENCEUR_GYRELLO_PLUS || code == ENSEMENCEUR_GYRELLO_DILUTE);
        // Writes the sectors just computed into the set, which may therefore differ from what it
        // held before the user touches anything.
        stocke();
    } else {
        // Hand-typed areas have no formula behind them, so they are shown straight from the set.
        for (int k = 0; k < m_nombre_secteurs && k < NOMBRE_AUTRES; ++k)
            SetDlgItemText(IDC_VOLUME_AUTRE_1 + k, texte_2f(m_parametre->m_volumes_secteurs[k]));
    }
    diagramme_defaut();
    return true;
}

// Keeps the mode chosen so far when the new dispenser also offers it, else takes the first.
// sur_mode runs even if the mode is unchanged, as sectors, grid and volumes depend on the
// dispenser too.
void CDialog_spiral::sur_ensemenceur()
{
    CComboBox* modes = combo(IDC_MODE_DEPOT);
    const CString ancien = modes->GetCurSel() >= 0 ? modes->GetLBText(modes->GetCurSel()) : CString();
    remplit_modes(code_selectionne());
    const int trouve = ancien.IsEmpty() ? -1 : modes->FindStringExact(-1, ancien);
    modes->SetCurSel(trouve >= 0 ? trouve : 0);
    sur_mode();
}

void CDialog_spiral::sur_mode()
{
    CComboBox* modes = combo(IDC_MODE_DEPOT);
    // Kept before m_mode changes, because the decision about the volume text at the end compares
    // both modes.
    const int ancien_mode = m_mode;
    const CString nom = modes->GetCurSel() >= 0 ? modes->GetLBText(modes->GetCurSel()) : CString();
    for (int mode = 0; mode < 3; ++mode)
        if (nom == m_noms_modes[mode])
            m_mode = mode;
    const int code = code_selectionne();
    // Must precede affiche_lignes and remplit_volumes, which both read the count.
    m_nombre_secteurs = nombre_secteurs_spirale(m_parametre->m_diametre_boite, code, m_mode);
    affiche_lignes();
    GetDlgItem(IDC_GRILLE_STANDARD)->EnableWindow(true);
    // Some pairs of dispenser and mode impose the whole grid. The standard button was enabled just
    // above, so a restriction left by the previous pair does not persist.
    if (grille_imposee(code, m_mode)) {
        m_standard = false;
        CheckDlgButton(IDC_GRILLE_STANDARD, BST_UNCHECKED);
        CheckDlgButton(IDC_GRILLE_ENTIERE, BST_CHECKED);
        GetDlgItem(IDC_GRILLE_STANDARD)->EnableWindow(false);
    }
    diagramme_defaut();
    remplit_volumes(code);

    // With ENSEMENCEUR_GYRELLO_DILUTE, an unlisted volume survives only if neither the old nor the
    // new mode is MODE_DEPOT_CERCLES; entering or leaving that mode falls back to the first listed
    // volume.
    place_texte_volume(code == ENSEMENCEUR_GYRELLO_PLUS ||
                       (code == ENSEMENCEUR_GYRELLO_DILUTE && ancien_mode != MODE_DEPOT_CERCLES && m_mode != MODE_DEPOT_CERCLES));
}

// Puts m_texte_volume back in a rebuilt list: an exact entry is selected, an unlisted text stays
// if `garde` is set, otherwise the first entry replaces it. If the list offers 50 and 100 and the
// text is 75, it stays 75 with `garde` and becomes 50 without.
void CDialog_spiral::place_texte_volume(bool garde)
{
    CComboBox* volumes = combo(IDC_VOLUME_DEPOSE);
    m_remplissage = true;
    const int trouve = m_texte_volume.IsEmpty() ? -1 : volumes->FindStringExact(-1, m_texte_volume);
    if (trouve >= 0) {
        volumes->SetCurSel(trouve);
    } else if (garde && !m_texte_volume.IsEmpty()) {
        volumes->SetWindowText(m_texte_volume);
    } else if (volumes->GetCount() > 0) {
        volumes->SetCurSel(0);
        m_texte_volume = volumes->GetLBText(0);
    }
    m_remplissage = false;
    // Runs in every case, since the sectors depend on the dispenser and mode even when the text is
    // the same. A text that is no number counts as 0.
    calcule_volumes(lit_decimal(m_texte_volume).value_or(0.0));
}

void CDialog_spiral::sur_selection_volume()
{
    if (m_remplissage)
        return;
    CComboBox* volumes = combo(IDC_VOLUME_DEPOSE);
    if (volumes->GetCurSel() < 0)
        return;
    m_texte_volume = volumes->GetLBText(volumes->GetCurSel());
    calcule_volumes(lit_decimal(m_texte_volume).value_or(0.0));
}

void CDialog_spiral::sur_saisie_volume()
{
    if (m_remplissage)
        return;
    CComboBox* volumes = combo(IDC_VOLUME_DEPOSE);
    if (!saisie_volume_permise(code_selectionne(), m_mode)) {
        // This dispenser and mode take listed volumes only, so the last accepted text is put back.
        // The flag keeps that write from re-entering this handler.
        m_remplissage = true;
        volumes->SetWindowText(m_texte_volume);
        m_remplissage = false;
        return;
    }
    m_texte_volume = volumes->GetWindowText();
    calcule_volumes(lit_decimal(m_texte_volume).value_or(0.0));
}

void CDialog_spiral::sur_fabricant(bool fabricant)
{
    if (m_fabricant == fabricant)
        return;
    m_fabricant = fabricant;
    active_choix();
    // The imposed grid belongs to the dispenser. Going to hand-typed areas frees the standard
    // button but leaves the whole grid selected.
    if (fabricant && grille_imposee(code_selectionne(), m_mode)) {
        m_standard = false;
        CheckDlgButton(IDC_GRILLE_STANDARD, BST_UNCHECKED);
        CheckDlgButton(IDC_GRILLE_ENTIERE, BST_CHECKED);
        GetDlgItem(IDC_GRILLE_STANDARD)->EnableWindow(false);
    } else if (!fabricant) {
        GetDlgItem(IDC_GRILLE_STANDARD)->EnableWindow(true);
    }
    diagramme_defaut();
}

void CDialog_spiral::sur_grille(bool standard)
{
    // The volumes are multiplied on each change, so pressing the grid already active must do
    // nothing or they would be scaled twice.
    if (m_standard == standard)
        return;
    m_standard = standard;
    const FacteursGrille f = facteurs_grille(code_selectionne(), m_mode, standard);
    auto multiplie = [this](int id, double facteur) {
        // A text that is not one number is left as typed, judged at OK.
        if (const std::optional<double> v = lit_decimal(GetDlgItemText(id)))
            SetDlgItemText(id, texte_2f(*v * facteur));
    };
    // Both columns are converted, whichever side is active, so a later switch of side finds
    // figures for the current grid. With a factor of 0.5, a field of 10 becomes 5.
    for (int k = 0; k < NOMBRE_SECTEURS_MAX; ++k)
        multiplie(IDC_VOLUME_SECTEUR_1 + k, f.fabricant);
    for (int k = 0; k < NOMBRE_AUTRES; ++k)
        multiplie(IDC_VOLUME_AUTRE_1 + k, f.autres);
    diagramme_defaut();
}

// Judges one area field without storing it. A refused text is replaced by the set's current value,
// then the user is told and the field gets the focus.
bool CDialog_spiral::volume_accepte(int id, float actuel)
{
    const CString texte = GetDlgItemText(id);
    // An empty area is one of 0, refused by its own rule.
    if (texte.IsEmpty() || valeur_champ(texte, actuel, texte_2f))
        return true;
    const CString garde = texte_2f(actuel);
    SetDlgItemText(id, garde);
    dit_nombre_refuse(IDS_CHAMP_VOLUME_SECTEUR, texte, garde);
    if (CWnd* w = GetDlgItem(id))
        w->SetFocus();
    return false;
}

// Checks the fields, then copies them to the set; false means the dialog must stay open. The grid
// is written before any check, so it changes even on a refusal.
bool CDialog_spiral::stocke()
{
    Cparametre& p = *m_parametre;
    p.m_grille_standard = m_standard;
    if (m_fabricant) {
        if (combo(IDC_TYPE_ENSEMENCEUR)->GetCurSel() < 0 || combo(IDC_MODE_DEPOT)->GetCurSel() < 0)
            return false;
        // Every field is one number before anything is taken.
        const std::optional<double> spirale = valeur_champ(m_texte_volume, p.m_volume_spirale, texte_g);
        if (!spirale) {
            // The field shows the volume the set keeps, and the sectors
            // follow it, before the user is told.
            const CString tape = m_texte_volume;
            // The typed text was copied beforehand because sur_saisie_volume may overwrite
            // m_texte_volume, and the message still has to quote it.
            const CString garde = texte_g(p.m_volume_spirale);
            combo(IDC_VOLUME_DEPOSE)->SetWindowText(garde);
            sur_saisie_volume();
            dit_nombre_refuse(IDS_CHAMP_VOLUME_SPIRALE, tape, garde);
            return false;
        }
        for (int k = 0; k < m_nombre_secteurs && k < NOMBRE_SECTEURS_MAX; ++k)
            if (!volume_accepte(IDC_VOLUME_SECTEUR_1 + k, p.m_volumes_secteurs[k]))
                return false;
        // Up to here only the grid has been written, so a refusal above leaves the dispenser, mode
        // and volumes of the set as they were.
        p.m_ensemenceur = code_selectionne();
        p.m_volume_spirale = static_cast<float>(*spirale);
        p.m_mode_depot = m_mode;
        for (int k = 0; k < m_nombre_secteurs && k < NOMBRE_SECTEURS_MAX; ++k)
            p.m_volumes_secteurs[k] = static_cast<float>(
                *valeur_champ(GetDlgItemText(IDC_VOLUME_SECTEUR_1 + k), p.m_volumes_secteurs[k], texte_2f));
        return true;
    }
    for (int k = 0; k < m_nombre_secteurs && k < NOMBRE_AUTRES; ++k)
        if (!volume_accepte(IDC_VOLUME_AUTRE_1 + k, p.m_volumes_secteurs[k]))
            return false;
    p.m_ensemenceur = ENSEMENCEUR_AUTRE;
    // Here the areas are stored one at a time: if the third is 0, the first two are already in the
    // set when the message names area 3.
    for (int k = 0; k < m_nombre_secteurs && k < NOMBRE_AUTRES; ++k) {
        // A field that yields no value counts as 0 and so meets the same refusal as a typed zero
        // or a negative volume.
        const float v = static_cast<float>(
            valeur_champ(GetDlgItemText(IDC_VOLUME_AUTRE_1 + k), p.m_volumes_secteurs[k], texte_2f).value_or(0.0));
        if (v <= 0.0f) {
            message_box(IDS_VOLUME_SECTEUR_NUL, MB_OK, {k + 1});
            GetDlgItem(IDC_VOLUME_AUTRE_1 + k)->SetFocus();
            return false;
        }
        p.m_volumes_secteurs[k] = v;
    }
    return true;
}

void CDialog_spiral::OnOK()
{
    // A refusal leaves the dialog open for the user to correct the field.
    if (stocke())
        EndDialog(IDOK);
}

bool execute_dialogue_spiral(Cparametre& parametre, CWnd* parent)
{
    // Taken before the dialog exists, as opening it can already change the set.
    const Cparametre avant(parametre);
    CDialog_spiral dialogue(&parametre, parent);
    if (dialogue.DoModal() == IDOK)
        return true;
    // The dialog stores as it opens and while refusing an area: a cancel
    // gives every spiral field back.
    for (int k = 0; k < NOMBRE_VOLUMES_SECTEURS; ++k)
        parametre.m_volumes_secteurs[k] = avant.m_volumes_secteurs[k];
    // Fields are restored one by one, so any further field that stocke comes to write needs its
    // own line here.
    parametre.m_volume_spirale = avant.m_volume_spirale;
    parametre.m_ensemenceur = avant.m_ensemenceur;
    parametre.m_mode_depot = avant.m_mode_depot;
    parametre.m_grille_standard = avant.m_grille_standard;
    return false;
}
