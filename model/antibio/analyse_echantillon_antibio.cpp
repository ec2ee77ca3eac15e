/*
 * Turns the measured discs of a plate into a filled sample. The set is copied and the radii
 * converted to mm first, because the diameter lines and the interpretation both read the radii
 * from the sample. Each disc is then checked as a standard plate or against its rule, which writes
 * to the sample and to the caller's disc table, and the outcome is carried over to the sample's
 * own discs at the end.
 */
#include "model/antibio/analyse_echantillon_antibio.h"

#include "model/antibio/indexe_regles.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/echelle.h"
#include "model/antibio/regles_antibiotiques.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

namespace {

// Date and time come from the analysis, not from the clock, so the entries of one analysis carry
// the same moment.
CEntree_historique entree(const AnalyseAntibiogramme& a, const CString& texte)
{
    CEntree_historique h;
    h.m_date = a.moment.date_texte();
    h.m_heure = a.moment.heure_texte();
    h.m_utilisateur = a.utilisateur;
    h.m_texte = texte;
    return h;
}

// Leaves the name to the caller: a standard plate keeps the set's name, a disc without rule has
// none.
void efface_regle(CEchantillon_antibio& e, int i)
{
    e.m_codes_antibiotiques[i].Empty();
    e.m_remarques[i].Empty();
    e.m_seuils_bas[i] = e.m_seuils_haut[i] = e.m_seuils_bas_2[i] = e.m_seuils_haut_2[i] = 0;
}

// One disc: the standard plate's check, no rule (not interpreted), or its rule.
TextesZone interprete_disque(CEchantillon_antibio& e, CDisque_antibiotique& d, int i, bool etalon,
                              const Cparametre_antibio& p, const std::vector<CRegle_antibiotique>& regles)
{
    // The sample holds radii while the interpretation takes a whole diameter: a radius of 10 mm is
    // passed on as 20.
    const int entier = diametre_entier(2 * e.m_rayons_zones[i]);
    if (etalon) {
        const ResultatZone r = interprete_etalon(entier);
        e.m_interpretations[i] = r.texte;
        d.categorie = r.code;
        efface_regle(e, i);
        // Named by the set in force, never by an earlier analysis.
        e.m_noms_antibiotiques[i] = p.m_antibiotiques[i];
        e.m_notes_regles[i].Empty();
        d.drapeaux[DISQUE_INTERPRETE] = 1;
        return {};
    }
    const int ligne = ligne_regle(p.m_antibiotiques[i], regles);
    if (ligne <= 0) {
        efface_regle(e, i);
        e.m_notes_regles[i].Empty();
        e.m_noms_antibiotiques[i].Empty();
        e.m_interpretations[i].Empty();
        d.categorie = CATEGORIE_NON_INTERPRETEE;
        d.drapeaux[DISQUE_INTERPRETE] = 0;
        return {};
    }
    // ligne_regle counts from 1 and gives 0 or less for no rule, so row 1 is regles[0].
    const CRegle_antibiotique& regle = regles[static_cast<size_t>(ligne - 1)];
    applique_regle(e, i, regle);
    const ResultatZone resultat =
        interprete_zone(entier, SeuilsZone::de_regle(regle), p.m_norme, VarianteInterpretation::analyse);
    e.m_interpretations[i] = resultat.texte;
    d.categorie = resultat.code;
    d.drapeaux[DISQUE_INTERPRETE] = 1;
    // Values are matched by position: this order must follow the fields of TextesZone, where
    // swapped breakpoints would still compile.
    return {regle.m_code,    regle.m_seuil_r,           regle.m_seuil_s, regle.m_atu_bas,
            regle.m_atu_haut, regle.m_non_interpretation, regle.m_marque};
}

} // namespace

void applique_regle(CEchantillon_antibio& e, int i, const CRegle_antibiotique& regle)
{
    e.m_codes_antibiotiques[i] = regle.m_code;
    // Code and name joined by a space: code "P" and name "Penicillin" give "P Penicillin". This
    // replaces the name the sample held.
    e.m_noms_antibiotiques[i] = regle.m_code + u" " + regle.m_nom;
    e.m_seuils_bas[i] = regle.m_seuil_r;
    e.m_seuils_haut[i] = regle.m_seuil_s;
    e.m_remarques[i] = regle.m_marque;
    e.m_seuils_bas_2[i] = regle.m_atu_bas;
    e.m_seuils_haut_2[i] = regle.m_atu_haut;
    e.m_notes_regles[i] = regle.m_non_interpretation;
}

InterpretationAnalyse interprete_analyse(CEchantillon_antibio& e, CDisque_antibiotique* disques,
                                          const AnalyseAntibiogramme& a, const Cparametre_antibio& p,
                                          const std::vector<CRegle_antibiotique>& regles)
{
    InterpretationAnalyse resultat;
    const int n = a.nombre;
    // The record names the set it is measured and interpreted with, whatever
    // route made that set current.
    e.m_parametre.copie(p);
    // Sizes and zones: radii in mm at the picture height's scale.
    e.m_largeur_image = a.largeur;
    e.m_hauteur_image = a.hauteur;
    // Covers the full table, not just n, so places past the set's antibiotics get a zero radius
    // and a blank disc instead of values from an earlier plate.
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
        const CDisque_antibiotique& d = disques[i];
        e.m_rayons_zones[i] = i < n ? static_cast<float>(pixels_en_mm(d.rayon_zone, e.m_champ_mm, a.hauteur)) : 0.0f;
        // The edited and moved flags are cleared on a copy; the caller's disc keeps its own.
        CDisque_antibiotique copie = d;
        copie.drapeaux[DISQUE_ZONE_EDITEE] = copie.drapeaux[DISQUE_DEPLACE] = 0;
        e.m_disques[i] = i < n ? copie : CDisque_antibiotique();
    }
    e.m_nombre_zones = a.trouves;
    e.m_rayon_disques = a.rayon_disque;

    // The analysis line opens the history; each diameter line (one of up to
    // 8 zones, else 6, 6 and the rest) takes its place there.
    const CString message = format_message(load_string(IDS_ANALYSE_AUTOMATIQUE), {e.m_numero, p.m_nom});
    // Drops any history the sample already had, leaving one entry for the diameter lines to
    // replace.
    e.m_historique.assign(1, entree(a, message));
    resultat.audit.push_back(message);
    // Zones are numbered from 1 in the text and from 0 in the array; a radius of 10.25 mm is
    // written as the diameter 20.5.
    const auto ligne = [&](int premier, int dernier) {
        CString texte;
        for (int k = premier; k <= dernier; ++k)
            texte += format_message(load_string(IDS_DIAMETRE_ZONE),
                                    {k, CString::Formatted(u"%.1f", 2.0 * e.m_rayons_zones[k - 1])}) +
                     u". ";
        // Each call replaces the same entry: with 14 zones the history is left with the line for
        // 13 and 14, while the audit keeps all three after the analysis message.
        e.m_historique.front() = entree(a, texte);
        resultat.audit.push_back(texte);
    };
    if (a.trouves <= 8) {
        ligne(1, a.trouves);
    } else {
        ligne(1, 6);
        ligne(7, 12);
        if (a.trouves > 12)
            ligne(13, a.trouves);
    }
    // Added after the diameter lines, which write to the front entry, so it stays second.
    if (a.eclairage_non_conforme)
        e.m_historique.push_back(entree(a, load_string(IDS_ECLAIRAGE_NON_CONFORME)));

    // Goes through the antibiotics looked for, not the discs found; places past n keep their empty
    // texts.
    for (int i = 0; i < n; ++i)
        resultat.zones[static_cast<size_t>(i)] = interprete_disque(e, disques[i], i, a.etalon, p, regles);
    // The sample's discs were copied before the interpretation, so the category and flag just set
    // in the caller's table are brought over here.
    for (int i = 0; i < n; ++i) {
        e.m_disques[i].categorie = disques[i].categorie;
        e.m_disques[i].drapeaux[DISQUE_INTERPRETE] = disques[i].drapeaux[DISQUE_INTERPRETE];
    }
    // A standard without a word of its own leaves the sample's text as it was.
    if (const CString mot = mot_norme_echantillon(p.m_norme); !mot.IsEmpty())
        e.m_norme = mot;
    e.m_libelle_regles = p.m_version_regles;
    return resultat;
}
