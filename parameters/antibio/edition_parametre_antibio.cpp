/*
 * Carries each choice made in the inhibition-zone editor into the edited set, then on to the
 * window, the active document's view and, for lighting, the instrument. A choice changes its
 * field, refreshes what shows it and calls change() with the kind of change. Choosing a standard
 * or a bacterium also reloads the editor's rules, and the set's indexes are rebuilt from them
 * before the antibiotic lists are refilled. On save, the kept copy is compared with the saved set
 * to work out which kinds to signal. The document and its view may both be absent, so their
 * pointers are tested before use.
 */
#include "parameters/antibio/edition_parametre_antibio.h"

#include "model/antibio/audit_parametre_antibio.h"
#include "model/antibio/indexe_regles.h"
#include "model/antibio/modification_parametre_antibio.h"
#include "model/reglages/audit_parametres.h"
#include "model/reglages/liste_parametre.h"

// The match is exact: "K40", an empty name or a model not listed here returns false.
bool modele_sans_grandes_boites(const CString& modele)
{
    return modele == u"K3" || modele == u"K5" || modele == u"K12";
}

// The same link is kept twice: the base holds it under its general type, and m_liaison_antibio
// reaches the document and the instrument. Both arguments are held by reference, so they must
// outlive this object.
EditionParametreAntibio::EditionParametreAntibio(LiaisonEditeurAntibio& liaison, AffichageParametreAntibio& affichage)
    : EditionParametres(liaison), m_liaison_antibio(liaison), m_affichage(affichage)
{
}

// Defined here because the header only forward-declares Cliste_parametre_antibio, while
// liste_parametre.h is included above.
EditionParametreAntibio::~EditionParametreAntibio() = default;

// Both pointers are dereferenced untested, so a set must be bound and its copy taken before the
// lines are asked for.
std::vector<LigneDecrite> EditionParametreAntibio::lignes_modification(const CString& nom)
{
    return lignes_audit_parametre_antibio(*m_parametre, *m_copie_parametre, nom);
}

CString EditionParametreAntibio::ligne_creation()
{
    return ligne_audit_creation(m_parametre->m_nom);
}

// A true result also tells the callers that the link is not null, which is why lumiere and
// choisit_fond use it without a test of their own.
bool EditionParametreAntibio::lien_usb()
{
    CCom_Zent* lien = m_liaison_antibio.lien_instrument();
    return lien && lien->type_liaison() == LIAISON_USB;
}

// Asked for again at each use rather than stored, so it follows a change of active document.
VueReglagesAntibio* EditionParametreAntibio::vue()
{
    DocumentEditeurAntibio* doc = m_liaison_antibio.document_actif();
    return doc ? doc->vue_reglages_antibio() : nullptr;
}

// The editor's own rules (those of the set it edits); the document's
// table, which an analysis uses, stays that of its set.
const std::vector<CRegle_antibiotique>& EditionParametreAntibio::regles()
{
    // Static because the function returns a reference: without a document the caller still gets a
    // valid, empty list that outlives the call.
    static const std::vector<CRegle_antibiotique> aucune;
    DocumentEditeurAntibio* doc = m_liaison_antibio.document_actif();
    return doc ? doc->regles_edition() : aucune;
}

// The indexes of the edited set, in the editor's own rules.
void EditionParametreAntibio::indexe_bacterie() { ::indexe_bacterie(*m_parametre, liste_bacteries); }

// The leading :: reaches the free function; without it the member of the same name would hide it.
void EditionParametreAntibio::indexe_antibiotiques() { ::indexe_antibiotiques(*m_parametre, regles()); }

// Leaves the set and the lists as they are when there is no set, no document or no bacteria list
// to load. Otherwise the bacteria come first, since the rules are loaded for one bacterium of that
// list.
void EditionParametreAntibio::charge_regles_initiales()
{
    DocumentEditeurAntibio* doc = m_liaison_antibio.document_actif();
    if (!m_parametre || !doc || !doc->charge_bacteries_edition(*m_parametre))
        return;
    m_affichage.remplit_bacteries();
    // The document takes the bacterium's index one higher than the set stores it: a stored 3 is
    // passed as 4, and 0 (none) as 1.
    doc->charge_regles_edition(*m_parametre, m_parametre->m_indice_bacterie + 1, m_parametre->m_bacterie);
    // The set's bacterium and antibiotics as rows of the editor's own rules.
    indexe_bacterie();
    indexe_antibiotiques();
    m_affichage.remplit_antibiotiques();
}

// Each field is written only when its control reports a value, so an empty optional leaves the
// set's value alone. No change is signalled from here.
void EditionParametreAntibio::lit_controles()
{
    const ControlesEchantillon c = m_affichage.lit_controles();
    if (c.nombre)
        m_parametre->m_nombre_antibiotiques = *c.nombre;
    if (c.type_disque)
        m_parametre->m_type_disque = *c.type_disque;
    // No item selected keeps the code, as unchecked radios do.
    if (c.diametre && *c.diametre >= 0)
        m_parametre->m_diametre_disque = *c.diametre;
}

// The bacteria list the editor showed goes back to the document's set.
void EditionParametreAntibio::apres_restauration()
{
    if (DocumentEditeurAntibio* doc = m_liaison_antibio.document_actif())
        doc->recharge_regles();
}

// The documents take the saved set: the document's rules first (its
// standard or bacterium may have changed), then each kind of change made.
void EditionParametreAntibio::apres_application(int indice)
{
    if (DocumentEditeurAntibio* doc = m_liaison_antibio.document_actif())
        doc->recharge_regles();
    const Cparametre_antibio& avant = *m_copie_parametre;
    const Cparametre_antibio& apres = *m_cible;
    std::vector<int> natures;
    if (avant.m_norme != apres.m_norme)
        natures.push_back(MODIF_NORME);
    if (avant.m_gelose != apres.m_gelose)
        natures.push_back(MODIF_GELOSE);
    // The count and the disc type share one kind, so changing both in one edit still signals
    // MODIF_DISPOSITION once.
    if (avant.m_nombre_antibiotiques != apres.m_nombre_antibiotiques || avant.m_type_disque != apres.m_type_disque)
        natures.push_back(MODIF_DISPOSITION);
    if (avant.m_diametre_disque != apres.m_diametre_disque)
        natures.push_back(MODIF_DIAMETRE_DISQUE);
    // The name is compared as well as the index, because the same index can stand for another
    // bacterium once the standard has changed the list.
    if (avant.m_indice_bacterie != apres.m_indice_bacterie || avant.m_bacterie != apres.m_bacterie)
        natures.push_back(MODIF_BACTERIE);
    // Pushed without a comparison, so a save signals at least this kind.
    natures.push_back(MODIF_ANTIBIOTIQUES);
    for (int nature : natures)
        m_liaison.signale_modif_parametre(indice, nature);
    if (VueReglagesAntibio* v = vue()) {
        v->affiche_standard();
        v->affiche_milieu();
        v->affiche_disposition();
        v->affiche_eclairage();
    }
}

void EditionParametreAntibio::avant_fermeture(bool confirme)
{
    if (VueReglagesAntibio* v = vue())
        v->fin_edition_parametre(confirme);
}

void EditionParametreAntibio::choisit_norme(int norme)
{
    Cparametre_antibio& p = *m_parametre;
    if (choisit_norme_parametre(p, norme))
        if (VueReglagesAntibio* v = vue())
            v->affiche_standard();
    // Every choice, the same standard too, reloads the rules: the file may
    // have changed since.
    DocumentEditeurAntibio* doc = m_liaison_antibio.document_actif();
    // False both when there is no document and when its list cannot be loaded. The editor's rules
    // are emptied only in the second case; in the first, regles() already gives an empty list.
    const bool lisible = doc && doc->charge_bacteries_edition(p);
    if (doc && !lisible)
        doc->vide_regles_edition();
    m_affichage.remplit_bacteries();
    // Must precede the reading of m_indice_bacterie below: the index has to refer to the list just
    // loaded, not to that of the previous standard.
    indexe_bacterie();
    if (lisible) {
        const int i = p.m_indice_bacterie;
        // Index 0 means none and entry 0 of the list has index 1. With 12 bacteria, index 12 reads
        // entry 11, while 0 or 13 gives an empty name.
        p.m_bacterie = i > 0 && i <= static_cast<int>(liste_bacteries.size()) ? liste_bacteries[size_t(i - 1)]
                                                                               : CString();
        doc->charge_regles_edition(p, i + 1, p.m_bacterie);
    }
    // Runs after the rules were reloaded or emptied, since the antibiotics' indexes are rows of
    // those rules.
    indexe_antibiotiques();
    m_affichage.remplit_antibiotiques();
    for (int nature : {MODIF_ANTIBIOTIQUES, MODIF_BACTERIE, MODIF_NORME})
        change(nature);
}

void EditionParametreAntibio::choisit_gelose(int gelose)
{
    // Only a real change redraws the view, but the kind is signalled below even when the same
    // medium is chosen again.
    if (m_parametre->m_gelose != gelose) {
        m_parametre->m_gelose = gelose;
        if (VueReglagesAntibio* v = vue())
            v->affiche_milieu();
    }
    change(MODIF_GELOSE);
}

void EditionParametreAntibio::choisit_nombre(int nombre)
{
    // Choosing the count already set stops here, so it neither redraws nor signals.
    if (m_parametre->m_nombre_antibiotiques == nombre)
        return;
    m_parametre->m_nombre_antibiotiques = nombre;
    m_affichage.affiche_echantillon();
    change(MODIF_DISPOSITION);
    // The medium picture shows the dish: a square one for 16 discs.
    if (VueReglagesAntibio* v = vue()) {
        v->affiche_disposition();
        v->affiche_milieu();
    }
}

void EditionParametreAntibio::choisit_type_disque(int type)
{
    if (m_parametre->m_type_disque == type)
        return;
    m_parametre->m_type_disque = type;
    m_affichage.affiche_echantillon();
    change(MODIF_DISPOSITION);
}

void EditionParametreAntibio::choisit_antibiotique(int position, int item)
{
    if (choisit_antibiotique_parametre(*m_parametre, position, item, regles()))
        change(MODIF_ANTIBIOTIQUES);
}

void EditionParametreAntibio::choisit_bacterie(int item)
{
    // A list with no selection gives -1, which must not reach the set.
    if (item < 0)
        return;
    Cparametre_antibio& p = *m_parametre;
    p.m_indice_bacterie = item;
    // Item 2 names entry 1 of the list and is passed to the document as 3. Item 0 gives an empty
    // name.
    p.m_bacterie = item > 0 && item <= static_cast<int>(liste_bacteries.size()) ? liste_bacteries[size_t(item - 1)]
                                                                                 : CString();
    if (DocumentEditeurAntibio* doc = m_liaison_antibio.document_actif())
        doc->charge_regles_edition(p, item + 1, p.m_bacterie);
    // The rules were just reloaded for the new bacterium, so indexes taken from the former rows no
    // longer hold.
    indexe_antibiotiques();
    indexe_bacterie();
    m_affichage.remplit_antibiotiques();
    for (int nature : {MODIF_ANTIBIOTIQUES, MODIF_BACTERIE})
        change(nature);
}

void EditionParametreAntibio::choisit_diametre(int item)
{
    if (item < 0 || item == m_parametre->m_diametre_disque)
        return;
    m_parametre->m_diametre_disque = item;
    change(MODIF_DIAMETRE_DISQUE);
}

int EditionParametreAntibio::borne_bacterie(int nombre_bacteries)
{
    // A reference, so the correction lands in the set itself. The upper bound is included because
    // 0 is the "none" item: with 12 bacteria, 0 to 12 are kept and 13 becomes 0.
    int& i = m_parametre->m_indice_bacterie;
    if (i < 0 || i > nombre_bacteries)
        i = 0;
    return i;
}

void EditionParametreAntibio::borne_antibiotiques(int nombre_regles)
{
    // Only the positions that positions_antibiotiques gives for the set are bounded; codes beyond
    // them are left as stored.
    for (int p = 0; p < positions_antibiotiques(*m_parametre); ++p) {
        int& i = m_parametre->m_codes_antibiotiques[p];
        if (i < 0 || i > nombre_regles)
            i = 0;
    }
}

// The set takes the wanted state at once, whatever the instrument does. Ticking a light that is
// off over USB stores 1, shows the box unticked again and sends the order.
void EditionParametreAntibio::lumiere(bool haute, bool allumee)
{
    (haute ? m_parametre->m_eclairage_haut : m_parametre->m_eclairage_bas) = allumee ? 1 : 0;
    change(MODIF_ANTIBIO_ECLAIRAGE);
    CCom_Zent* lien = m_liaison_antibio.lien_instrument();
    if (lien_usb()) {
        const bool etat = haute ? lien->etat_lumiere_haute() : lien->etat_lumiere_basse();
        // The light is already as wanted, so no order is sent and the page is simply redrawn.
        if (etat == allumee) {
            m_affichage.affiche_eclairage();
        } else {
            // The box follows the instrument once it reports the new state.
            m_affichage.coche_lumiere(haute, etat);
            if (haute)
                allumee ? lien->allume_lumiere_haute() : lien->eteint_lumiere_haute();
            else
                allumee ? lien->allume_lumiere_basse() : lien->eteint_lumiere_basse();
        }
    } else {
        m_affichage.affiche_eclairage();
    }
    if (VueReglagesAntibio* v = vue())
        v->affiche_eclairage();
}

void EditionParametreAntibio::lumiere_haute(bool allumee)
{
    lumiere(true, allumee);
}

void EditionParametreAntibio::lumiere_basse(bool allumee)
{
    lumiere(false, allumee);
}

// Stores 1 for white and 0 for black; the background already set ends the call, so the instrument
// is not asked to move for nothing.
void EditionParametreAntibio::choisit_fond(int fond)
{
    if (m_parametre->m_fond == fond)
        return;
    m_parametre->m_fond = fond;
    change(MODIF_ANTIBIO_ECLAIRAGE);
    if (lien_usb()) {
        // The controls are put on hold before the order goes out, so that a quick report finds
        // them already waiting.
        m_affichage.attend_fond(fond);
        CCom_Zent* lien = m_liaison_antibio.lien_instrument();
        fond ? lien->met_fond_blanc() : lien->met_fond_noir();
    } else {
        m_affichage.affiche_eclairage();
    }
    if (VueReglagesAntibio* v = vue())
        v->affiche_eclairage();
}
