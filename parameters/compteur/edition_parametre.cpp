/*
 * Turns the user's edits into changes of the bound Cparametre. An edit writes its field first,
 * then brings the values derived from it up to date, and calls change() last with the MODIF_ code
 * of what was touched. The free functions hold the rules that need no editor: accepted numbers,
 * default lighting, media of ready-made plates, page order. The flags m_presente are the source
 * for the class count, the index list and the excluded flag, so reconstruit_classes has to follow
 * a change of those flags. m_eclairage_defaut is shared by binding, type choice and medium choice.
 */
#include "parameters/compteur/edition_parametre.h"

#include "model/compteur/regles_reglages_compteur.h"
#include "model/reglages/liste_parametre.h"
#include "model/spirale.h"
#include "parameters/compteur/audit_parametre.h"
#include "parameters/compteur/classes_couleur.h"
#include "parameters/compteur/nombres_parametre.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "platform/core/types.h"
#include "resource_ids.h"

#include <algorithm>

namespace {

void recalcule_secteurs(Cparametre& p)
{
    calcule_volumes_secteurs(p.m_diametre_boite, p.m_ensemenceur, p.m_mode_depot, p.m_grille_standard,
                             p.m_volume_spirale, p.m_volumes_secteurs);
}

}  // namespace

bool diametre_recevable(double mm)
{
    // The comparison is made in float, the precision modif_diametre works in, so both agree at the
    // limit. There is no upper test because modif_diametre lowers a larger number: 200 passes here
    // and is stored as 160.
    return static_cast<float>(mm) >= DIAMETRE_MIN;
}

bool volume_recevable(double ml)
{
    // A positive double too small for a float becomes 0 in the cast and is refused, as in
    // modif_volume.
    return static_cast<float>(ml) > 0.0f;
}

std::optional<Eclairage> eclairage_defaut_milieu(int milieu, int genre, const CString& modele)
{
    // Only the exact text "K40" counts as that model; an empty or different one takes the other
    // branch. The triples below are top light, bottom light, background: medium 20 gives {1, 0, 1}
    // on a K40 and {0, 1, 1} elsewhere.
    const int k40 = modele == u"K40" ? 1 : 0;
    const int autre = 1 - k40;
    switch (milieu) {
    case 1:
        return genre == 0 ? Eclairage{1, 1, 0} : Eclairage{1, autre, 1};
    case 2:
        return Eclairage{0, 1, 0};
    case 3:
        return Eclairage{0, autre, 1};
    case 4: case 5: case 22: case 24: case 25: case 26:
        return Eclairage{1, autre, 1};
    case 6:
        return Eclairage{1, autre, 0};
    case 7: case 8: case 9: case 10: case 11: case 16: case 17: case 18: case 19:
        return Eclairage{1, 0, 1};
    case 12: case 13: case 14: case 15: case 29: case 30: case 31: case 32:
        return Eclairage{1, 0, 0};
    case 20: case 27: case 28:
        return Eclairage{k40, autre, 1};
    case 23:
        return Eclairage{1, 1, 1};
    default:
        return std::nullopt;
    }
}

bool type_pret_a_l_emploi(int type)
{
    return milieu_du_type(type) != 0;
}

int milieu_du_type(int type)
{
    switch (type) {
    case ENSEMENCEMENT_PETRIFILM: return 7;
    case ENSEMENCEMENT_SANITA_KUN: return 12;
    case ENSEMENCEMENT_COMPACT_DRY: return 16;
    case ENSEMENCEMENT_SUPPORT_53: return 29;
    default: return 0;
    }
}

bool milieu_sans_couleurs(int milieu)
{
    return milieu == MILIEU_PETRIFILM_ENTERO || milieu == MILIEU_PETRIFILM_CC || milieu == MILIEU_BAIRD_PARKER;
}

void reconstruit_classes(Cparametre& p)
{
    // Packs the indices of the used entries at the front of m_indices_classes and leaves 0 behind
    // them. With entries 0, 2 and 5 used, the count is 3 and the list starts 0, 2, 5. Clearing
    // slot i in the same pass cannot erase a packed index, since at that point the count is at
    // most i.
    p.m_nombre_classes_definies = 0;
    p.m_couleur_exclue = false;
    for (int i = 0; i < NOMBRE_ENTREES_CLASSES; ++i) {
        p.m_indices_classes[i] = 0;
        if (p.m_classes[i].m_presente) {
            p.m_indices_classes[p.m_nombre_classes_definies++] = i;
            if (i == INDICE_COULEUR_EXCLUE)
                p.m_couleur_exclue = true;
        }
    }
}

void limite_classes_milieu(Cparametre& p)
{
    // This start value makes the loop below do nothing, so a medium without limits keeps its
    // classes. A start of 2 keeps entries 0 and 1 and drops the rest, the excluded colour
    // included.
    int premiere = NOMBRE_ENTREES_CLASSES;
    if (milieu_sans_couleurs(p.m_milieu))
        premiere = 0;
    else if (p.m_milieu == MILIEU_PETRIFILM_EC_CC)
        premiere = 2;
    for (int i = premiere; i < NOMBRE_ENTREES_CLASSES; ++i)
        p.m_classes[i].m_presente = false;
    reconstruit_classes(p);
}

int page_suivante(int page, int nombre, bool couleur_active)
{
    // With the Color page off, page 2 leads to 4. On the last page the result would reach
    // `nombre`, so the same page comes back and the caller can tell there is no next one.
    int suivante = page + 1;
    if (suivante == PAGE_COULEUR && !couleur_active)
        ++suivante;
    return suivante < nombre ? suivante : page;
}

int page_precedente(int page, bool couleur_active)
{
    if (page <= 0)
        return 0;
    int precedente = page - 1;
    if (precedente == PAGE_COULEUR && !couleur_active)
        --precedente;
    return precedente;
}

EditionParametre::EditionParametre(LiaisonEditeurParametre& liaison, CString modele)
    : EditionParametres(liaison), m_modele(std::move(modele))
{
}

EditionParametre::~EditionParametre() = default;

void EditionParametre::set_parametre(Cparametre* parametre)
{
    lie(parametre);
}

void EditionParametre::apres_liaison(bool premiere)
{
    // Before any medium with a default lighting, "Set to default" keeps the set's own.
    if (premiere)
        m_eclairage_defaut = {m_parametre->m_eclairage_haut, m_parametre->m_eclairage_bas, m_parametre->m_fond};
    // A medium with a default lighting replaces the value seeded above. On a later binding, a
    // medium without one leaves the previous default in place.
    calcule_eclairage_defaut();
}

void EditionParametre::calcule_eclairage_defaut()
{
    if (auto e = eclairage_defaut_milieu(m_parametre->m_milieu, m_parametre->m_type_milieu_personnalise, m_modele))
        m_eclairage_defaut = *e;
}

std::vector<LigneDecrite> EditionParametre::lignes_modification(const CString& nom)
{
    return lignes_audit_parametre(*m_parametre, *m_copie_parametre, nom);
}

// The documents on the saved set take it: the counting area, the medium
// and lighting, the display and the limits, each once.
void EditionParametre::apres_application(int indice)
{
    for (int nature : {MODIF_ENSEMENCEMENT, MODIF_MILIEU, MODIF_COULEURS, MODIF_MARQUAGE, MODIF_LIMITES})
        m_liaison.signale_modif_parametre(indice, nature);
}

CString EditionParametre::ligne_creation()
{
    return ligne_creation_parametre(*m_parametre);
}

void EditionParametre::applique_eclairage_defaut(int genre)
{
    // The colony kind must be stored before the recomputation, which reads it back from the set;
    // it makes a difference for medium 1 only. If the medium has no default, the lighting last
    // held in m_eclairage_defaut is what gets applied.
    m_parametre->m_type_milieu_personnalise = genre;
    calcule_eclairage_defaut();
    m_parametre->m_eclairage_haut = m_eclairage_defaut.haut;
    m_parametre->m_eclairage_bas = m_eclairage_defaut.bas;
    m_parametre->m_fond = m_eclairage_defaut.fond;
}

void EditionParametre::choisit_type(int type)
{
    Cparametre& p = *m_parametre;
    if (p.m_type_ensemencement == type)
        return;
    // Three cases: a ready-made type imposes its medium, an ordinary type chosen after a
    // ready-made one returns to MILIEU_PCA_TSA lit from below, and a move between two ordinary
    // types keeps medium and lighting. The second case tests the old type, so this must stay ahead
    // of the assignment of m_type_ensemencement.
    const int milieu = milieu_du_type(type);
    if (milieu != 0) {
        p.m_milieu = milieu;
    } else if (type_pret_a_l_emploi(p.m_type_ensemencement)) {
        p.m_milieu = MILIEU_PCA_TSA;
        p.m_eclairage_haut = 0;
        p.m_eclairage_bas = 1;
        p.m_fond = 0;
    }
    p.m_type_ensemencement = type;
    p.calcule_surface();
    if (type == ENSEMENCEMENT_SPIRALE)
        recalcule_secteurs(p);
    // The medium was stored above, so the lookup finds the lighting of the new plate. Kind 1 is
    // also written to the set.
    if (milieu != 0)
        applique_eclairage_defaut(1);
    change(MODIF_ENSEMENCEMENT);
}

void EditionParametre::choisit_milieu(int code, int genre)
{
    Cparametre& p = *m_parametre;
    // The colony kind distinguishes two choices only for MILIEU_PERSONNALISE; for another medium,
    // picking the same code again is no change even if `genre` differs.
    if (p.m_milieu == code && (code != MILIEU_PERSONNALISE || p.m_type_milieu_personnalise == genre))
        return;
    p.m_milieu = code;
    if (code == MILIEU_BAIRD_PARKER)
        limite_classes_milieu(p);
    applique_eclairage_defaut(genre);
    if (code == MILIEU_PETRIFILM_ENTERO || code == MILIEU_PETRIFILM_CC || code == MILIEU_PETRIFILM_EC_CC) {
        limite_classes_milieu(p);
        // The two starting classes are given only when the cut left nothing, so a class the user
        // already has in entry 0 or 1 survives. The rebuild is needed again because the flags were
        // just set.
        if (code == MILIEU_PETRIFILM_EC_CC && p.m_nombre_classes_definies == 0) {
            p.m_classes[0] = {true, RGB(69, 115, 144), CString(u"E. Coli")};
            p.m_classes[1] = {true, RGB(202, 91, 50), CString(u"Coliforms")};
            reconstruit_classes(p);
        }
    }
    if (code == 26)
        p.m_diametre_debris = 0.5f;
    change(MODIF_MILIEU);
}

std::optional<CString> EditionParametre::modif_diametre(const CString& texte)
{
    Cparametre& p = *m_parametre;
    // A text that is not one number changes nothing; the window tells it
    // when the field is left.
    const std::optional<double> lu = lit_decimal(texte);
    if (!lu)
        return std::nullopt;
    // Narrowed to float before comparing, so typing the stored value again is seen as equal and
    // commits nothing.
    float valeur = static_cast<float>(*lu);
    std::optional<CString> a_afficher;
    // The upper limit is applied before the comparison. Typing 200 in a set already at 160 commits
    // nothing but still returns "160" for the field; typing 5 stores nothing and returns no text.
    if (valeur > DIAMETRE_MAX) {
        valeur = DIAMETRE_MAX;
        a_afficher = texte_g(valeur);
    }
    if (valeur != p.m_diametre_boite && valeur >= DIAMETRE_MIN) {
        p.m_diametre_boite = valeur;
        p.calcule_surface();
        // The area volumes are computed from the dish diameter, so they must follow it before the
        // change is announced.
        recalcule_secteurs(p);
        change(MODIF_DIAMETRE);
    }
    return a_afficher;
}

void EditionParametre::modif_volume(const CString& texte)
{
    const std::optional<double> lu = lit_decimal(texte);
    if (!lu)
        return;
    const float valeur = static_cast<float>(*lu);
    // Zero, negative and unchanged volumes are dropped without an answer, so the caller gets no
    // sign that the text was not taken.
    if (valeur > 0.0f && valeur != m_parametre->m_volume_inocule) {
        m_parametre->m_volume_inocule = valeur;
        change(MODIF_VOLUME);
    }
}

void EditionParametre::apres_volumes(const Cparametre& avant)
{
    // Nothing is announced for a set bound without a list, nor when OK left the set equal to the
    // copy taken before the dialog.
    if (!m_liste_parametre || m_parametre->est_egal(avant))
        return;
    // A new grid, plater or mode changes how the plate is counted and is announced as a plating
    // change; when these three match, the difference is announced as a volume change.
    const bool meme_depot = m_parametre->m_grille_standard == avant.m_grille_standard &&
                            m_parametre->m_ensemenceur == avant.m_ensemenceur &&
                            m_parametre->m_mode_depot == avant.m_mode_depot;
    change(meme_depot ? MODIF_VOLUME : MODIF_ENSEMENCEMENT);
}

// --- Color page ---

EditionParametre::CouleurAcceptee EditionParametre::accepte_couleur(int k, COLORREF c)
{
    Cparametre& p = *m_parametre;
    CouleurAcceptee r;
    r.classe = k;
    CClasse_couleur& entree = p.m_classes[k];
    // The same colour again on a used entry returns with `change` false and commits nothing. An
    // unused entry goes on even if its old colour equals c, because it still has to become used.
    if (entree.m_presente && entree.m_couleur == c)
        return r;
    if (!entree.m_presente) {
        r.nouvelle = true;
        // The name is chosen while the entry is still marked unused. The excluded colour gets no
        // name.
        if (k < INDICE_COULEUR_EXCLUE)
            entree.m_nom = nom_nouvelle_classe(p, c);
        entree.m_presente = true;
        reconstruit_classes(p);
    }
    entree.m_couleur = c;
    // Runs after the colour is stored, since the order is decided on the set itself. When the two
    // classes trade places, the colour just accepted sits in the other entry: for k = 0 the answer
    // is 1, and the caller should select that one.
    if (p.m_milieu == MILIEU_PETRIFILM_EC_CC && p.m_nombre_classes_definies == 2 && k < 2 &&
        ordonne_classes_ec_cc(p))
        r.classe = 1 - k;
    r.change = true;
    change(MODIF_COULEURS);
    return r;
}

bool EditionParametre::supprime_classe(int k)
{
    Cparametre& p = *m_parametre;
    if (!p.m_classes[k].m_presente)
        return false;
    p.m_classes[k].m_presente = false;
    reconstruit_classes(p);
    change(MODIF_COULEURS);
    return true;
}

bool EditionParametre::renomme_classe(int k, const CString& texte)
{
    CClasse_couleur& entree = m_parametre->m_classes[k];
    if (k >= INDICE_COULEUR_EXCLUE || !entree.m_presente || entree.m_nom == texte)
        return false;
    entree.m_nom = texte;
    change(MODIF_COULEURS);
    return true;
}

bool EditionParametre::pas_sensibilite(int pas)
{
    const int s = m_parametre->m_sensibilite_couleur;
    // Only the direction of travel is tested: at the maximum, plus is refused while minus still
    // works.
    if ((pas < 0 && s <= SENSIBILITE_MIN) || (pas > 0 && s >= SENSIBILITE_MAX))
        return false;
    return change_sensibilite(s + pas);
}

bool EditionParametre::change_sensibilite(int valeur)
{
    // Stops a commit when the value is the one already held, for the buttons, the trackbar and the
    // typed text alike, as all three end here.
    if (valeur == m_parametre->m_sensibilite_couleur)
        return false;
    m_parametre->m_sensibilite_couleur = valeur;
    change(MODIF_COULEURS);
    return true;
}

std::optional<long long> EditionParametre::lit_sensibilite(const CString& texte)
{
    return read_whole_integer_held(texte.view(), 1000);
}

std::optional<CString> EditionParametre::saisit_sensibilite(const CString& texte)
{
    // A text that is not one whole number (an empty field, "86,5") waits:
    // it is told when the field is left.
    const std::optional<long long> lu = lit_sensibilite(texte);
    if (!lu)
        return std::nullopt;
    // Reading holds a huge number at 1000 and max() lifts a negative one to 0, so the cast cannot
    // overflow. borne_sensibilite then corrects `valeur` in place, and the corrected value is both
    // shown and stored.
    int valeur = static_cast<int>(std::max(*lu, 0LL));
    // The bounds of every sensitivity a window takes.
    std::optional<CString> affiche;
    if (borne_sensibilite(valeur))
        affiche = CString::Formatted(u"%d", valeur);
    change_sensibilite(valeur);
    return affiche;
}

// --- Display options page ---

bool EditionParametre::choisit_couleur_marqueur(int couleur)
{
    if (m_parametre->m_couleur_marquage == couleur)
        return false;
    m_parametre->m_couleur_marquage = couleur;
    change(MODIF_MARQUAGE);
    return true;
}

bool EditionParametre::choisit_style_marqueur(int style)
{
    if (m_parametre->m_type_marquage == style)
        return false;
    m_parametre->m_type_marquage = style;
    change(MODIF_MARQUAGE);
    return true;
}

// --- Lighting page ---

void EditionParametre::met_lumiere_haute(int valeur)
{
    // Unlike met_fond, the two light setters commit even when the value is the one already set.
    m_parametre->m_eclairage_haut = valeur;
    change(MODIF_ECLAIRAGE);
}

void EditionParametre::met_lumiere_basse(int valeur)
{
    m_parametre->m_eclairage_bas = valeur;
    change(MODIF_ECLAIRAGE);
}

bool EditionParametre::met_fond(int fond)
{
    if (m_parametre->m_fond == fond)
        return false;
    m_parametre->m_fond = fond;
    change(MODIF_ECLAIRAGE);
    return true;
}
