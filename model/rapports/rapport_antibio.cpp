/*
 * Fills the named text fields of an antibiotic susceptibility report for one sample.
 * remplit_rapport adds the headings, the legend of the sample's standard, the sample's own data,
 * one group of fields per disc and finally the footnotes. A disc's mark and category are read
 * twice, by suffixe for the sign after its thresholds and by notes for the footnotes, so a new
 * mark has to be added to both. modele_rapport_antibio is separate and only maps a number of
 * antibiotics to a report number.
 */
#include "model/rapports/rapport_antibio.h"

#include "model/antibio/interpretation_antibio.h"
#include "model/antibio/regles_antibiotiques.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <array>

namespace {

// For headings that stand before a value; column headings are loaded directly, without the colon.
CString titre(int id) { return load_string(id) + u" :"; }

// Both members are string resource ids: the category's abbreviation and the sentence that explains
// it.
struct LigneLegende {
    int abreviation;
    int sens;
};

// Legend lines 1 to 7 of a standard; 0: the line keeps the template's text.
std::array<LigneLegende, 7> legende(int norme)
{
    switch (norme) {
    case NORME_CASFM:
        return {{{IDS_CATEGORIE_R, IDS_LEGENDE_RESISTANT},
                 {IDS_CATEGORIE_SFP, IDS_LEGENDE_SFP},
                 {IDS_CATEGORIE_S, IDS_LEGENDE_S_POSOLOGIE},
                 {IDS_CATEGORIE_UND, IDS_LEGENDE_INDEFINI},
                 {IDS_CATEGORIE_NC, IDS_LEGENDE_NON_CATEGORISABLE},
                 {0, 0},
                 {0, 0}}};
    case NORME_EUCAST:
        return {{{IDS_CATEGORIE_R, IDS_LEGENDE_RESISTANT},
                 {IDS_CATEGORIE_I, IDS_LEGENDE_I_EXPOSITION},
                 {IDS_CATEGORIE_S, IDS_LEGENDE_S_POSOLOGIE},
                 {IDS_CATEGORIE_UND, IDS_LEGENDE_INDEFINI},
                 {IDS_CATEGORIE_NC, IDS_LEGENDE_NON_CATEGORISABLE},
                 {0, 0},
                 {0, 0}}};
    case NORME_PERSONNELLE:
    case NORME_VETERINAIRE:
    case NORME_CLSI: {
        std::array<LigneLegende, 7> l{{{IDS_CATEGORIE_R, IDS_LEGENDE_RESISTANT_TABLE},
                                        {IDS_CATEGORIE_I, IDS_LEGENDE_INTERMEDIAIRE},
                                        {IDS_CATEGORIE_S, IDS_LEGENDE_SENSIBLE},
                                        {IDS_CATEGORIE_UND, IDS_LEGENDE_INDETERMINE},
                                        {IDS_CATEGORIE_NC, IDS_LEGENDE_NON_CATEGORISABLE},
                                        {0, 0},
                                        {0, 0}}};
        if (norme == NORME_VETERINAIRE)
            l[5] = {IDS_CATEGORIE_NOI, IDS_LEGENDE_NON_INTERPRETE};
        if (norme == NORME_CLSI) {
            l[5] = {IDS_CATEGORIE_NS, IDS_LEGENDE_NON_SENSIBLE};
            l[6] = {IDS_CATEGORIE_SDD, IDS_LEGENDE_SDD};
        }
        return l;
    }
    default:
        // An unknown standard gets zeros throughout, so no legend field is added.
        return {};
    }
}

// The footnotes ("Annotation", "Annotation 2", "Annotation 3") that a disc's
// marks call for; 0 where the disc sets none.
std::array<int, 3> notes(const CString& m, int c)
{
    const std::u16string_view v = m.view();
    const int urine = c == CATEGORIE_I ? IDS_NOTE_URINE : 0;
    const int indication = c != CATEGORIE_R ? IDS_NOTE_INDICATION : 0;
    // Marks are compared whole, not sign by sign: a combination in another order, such as "^*",
    // matches nothing and gives no note.
    if (v == u"*" || v == u"sdd")
        return {IDS_NOTE_ETOILE, 0, 0};
    if (v == u"!")
        return {0, indication, 0};
    if (v == u"^")
        return {0, urine, 0};
    if (v == u"*^")
        return {IDS_NOTE_ETOILE, urine, 0};
    if (v == u"*!")
        return {IDS_NOTE_ETOILE, indication, 0};
    if (v == u"b")
        return {0, 0, IDS_NOTE_VOIES_URINAIRES};
    if (v == u"*b")
        return {IDS_NOTE_ETOILE, 0, IDS_NOTE_VOIES_URINAIRES};
    if (v == u"^b")
        return {0, urine, IDS_NOTE_VOIES_URINAIRES};
    if (v == u"*^b")
        return {IDS_NOTE_ETOILE, urine, IDS_NOTE_VOIES_URINAIRES};
    return {0, 0, 0};
}

CString suffixe(const CString& m, int c)
{
    const std::u16string_view v = m.view();
    const bool i = c == CATEGORIE_I;
    if (v == u"!")
        return c == CATEGORIE_I || c == CATEGORIE_S ? u"!" : u"";
    if (v == u"^")
        return i ? u"^" : u"";
    if (v == u"*^")
        return i ? u"*^" : u"*";
    if (v == u"*!")
        return c == CATEGORIE_R ? u"*" : u"*!";
    if (v == u"*" || v == u"sdd")
        return u"*";
    if (v == u"b" || v == u"*b")
        return m;
    if (v == u"^b")
        return i ? u"^b" : u"b";
    if (v == u"*^b")
        return i ? u"*^b" : u"*b";
    return {};
}

// A threshold of 0 stands for none and is shown as dashes.
CString seuil(int s) { return s == 0 ? CString(u"--") : CString::Formatted(u"%d", s); }

} // namespace

int modele_rapport_antibio(int nombre_antibiotiques)
{
    // Only these five sizes have a number; there is no nearest match, so 10 antibiotics give 0,
    // and a caller must be ready for it.
    switch (nombre_antibiotiques) {
    case 6:
        return 144;
    case 7:
        return 145;
    case 8:
        return 146;
    case 12:
        return 147;
    case 16:
        return 148;
    default:
        return 0;
    }
}

CString texte_seuils_antibio(int seuil_r, int seuil_s, const CString& marques, int categorie)
{
    // Thresholds 0 and 20 with the mark "^" give "-- / 20^" for category I, and "-- / 20" for the
    // others.
    return seuil(seuil_r) + u" / " + seuil(seuil_s) + suffixe(marques, categorie);
}

RapportEchantillon remplit_rapport(const CEchantillon_antibio& e, const ContexteRapport& contexte)
{
    RapportEchantillon r;
    r.ajoute(u"Titre Num Echantillon_antibio", titre(IDS_NUMERO_ECHANTILLON));
    r.ajoute(u"Titre Norme", titre(IDS_RAPPORT_NORME));
    r.ajoute(u"Titre Bacterie", titre(IDS_RAPPORT_BACTERIE));
    r.ajoute(u"Titre Commentaires", titre(IDS_COLONNE_COMMENTAIRE));
    r.ajoute(u"Titre Date et Heure", load_string(IDS_COLONNE_DATE) + u" " + load_string(IDS_COLONNE_HEURE) + u" :");
    r.ajoute(u"Titre Nom", titre(IDS_RAPPORT_VALIDE_PAR));
    r.ajoute(u"Titre Image 1", load_string(IDS_RAPPORT_TITRE_ECHANTILLON));
    // Each column heading exists under two field names, and both receive the same text.
    for (const char16_t* nom : {u"Titre Antibiotique", u"Titre Antibiotique 2"})
        r.ajoute(nom, load_string(IDS_COLONNE_ANTIBIOTIQUE));
    for (const char16_t* nom : {u"Titre Categorie", u"Titre Categorie 2"})
        r.ajoute(nom, load_string(IDS_COLONNE_CATEGORIE));
    for (const char16_t* nom : {u"Titre Diametre", u"Titre Diametre 2"})
        r.ajoute(nom, load_string(IDS_RAPPORT_DIAMETRE_RETENU));
    r.ajoute(u"Titre Min Max", load_string(IDS_RAPPORT_MIN_MAX));
    r.ajoute(u"Titre Image 2", titre_analyse(contexte));
    const std::array<LigneLegende, 7> lignes = legende(e.m_parametre.m_norme);
    // The field number follows the position in the array, so a line left at 0 adds no field and
    // doesn't shift the numbers after it.
    for (size_t i = 0; i < lignes.size(); ++i)
        if (lignes[i].abreviation != 0)
            r.ajoute(CString::Formatted(u"Titre Legende %d", static_cast<int>(i + 1)),
                     CString::Formatted(u"%s : %s", load_string(lignes[i].abreviation), load_string(lignes[i].sens)));
    r.ajoute(u"Titre Page", texte_page_rapport(contexte.page, contexte.pages));
    r.ajoute(u"Num Echantillon_antibio", e.m_numero);
    r.ajoute(u"Norme", e.m_norme + e.m_libelle_regles);
    r.ajoute(u"Bacterie", e.m_parametre.m_bacterie);
    r.ajoute(u"Commentaires", e.m_commentaire);
    // back() may not be called on an empty history, hence the null pointer; date and name are then
    // added as empty texts. The pointer stays valid because the sample isn't changed here.
    const CEntree_historique* derniere = e.m_historique.empty() ? nullptr : &e.m_historique.back();
    r.ajoute(u"Date et Heure", derniere ? derniere->m_date + u" " + derniere->m_heure : CString());
    r.ajoute(u"Nom", derniere ? derniere->m_utilisateur : CString());

    // A damaged record may claim more discs than a record holds.
    const int disques = std::clamp(e.m_nombre_zones, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    const CString mm = load_string(IDS_RAPPORT_MM);
    for (int j = 0; j < disques; ++j) {
        const int n = j + 1;
        // For a disc without this flag the category and thresholds are left empty, but its
        // diameter and unit are still written.
        const bool present = e.m_disques[j].drapeaux[DISQUE_INTERPRETE] != 0;
        const int categorie = e.m_disques[j].categorie;
        // Labels and categories are data: placed as they stand. A control
        // plate's disc has no rule code: it is named as the grid names it.
        const CString& code = e.m_codes_antibiotiques[j].IsEmpty() ? e.m_noms_antibiotiques[j] : e.m_codes_antibiotiques[j];
        // The generic label with the disc's number serves when the disc isn't interpreted, and
        // also when both its code and its name are empty.
        r.ajoute(CString::Formatted(u"Titre Code %d", n),
                 (present && !code.IsEmpty() ? code : format_message(load_string(IDS_RAPPORT_ANTIBIOTIQUE_N), {n})) +
                     u" : ");
        r.ajoute(CString::Formatted(u"S %d", n), present ? e.m_interpretations[j] : CString());
        // The record holds radii. Doubling comes before the conversion to a whole number, so a
        // radius of 9.4 is passed on as 18.8 and not cut beforehand.
        r.ajoute(CString::Formatted(u"Compte %d", n), CString::Formatted(u"%d", diametre_entier(2 * e.m_rayons_zones[j])));
        r.ajoute(CString::Formatted(u"Unite %d", n), mm);
        // The low threshold takes the R place, on the left, and the high one the S place.
        r.ajoute(CString::Formatted(u"MinMax %d", n),
                 present ? texte_seuils_antibio(e.m_seuils_bas[j], e.m_seuils_haut[j], e.m_remarques[j], categorie)
                         : CString());
    }
    // The three footnote fields belong to the whole report, not to one disc, so several discs may
    // add the same field. The second can receive the urine text from one disc and the indication
    // text from another, in disc order.
    for (int j = 0; j < disques; ++j) {
        const std::array<int, 3> n = notes(e.m_remarques[j], e.m_disques[j].categorie);
        const char16_t* champs[3] = {u"Annotation", u"Annotation 2", u"Annotation 3"};
        for (int k = 0; k < 3; ++k)
            if (n[static_cast<size_t>(k)] != 0)
                r.ajoute(champs[k], load_string(n[static_cast<size_t>(k)]));
    }
    ajoute_champs_fichier(r, contexte);
    r.image_avec = true;
    return r;
}
