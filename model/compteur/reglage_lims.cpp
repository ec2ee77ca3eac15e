/*
 * Turns one LIMS row into settings the counter form can apply, or into texts that say why it
 * cannot. lit_reglage_lims opens the link if needed, reads the row and hands it to lit_ligne,
 * which looks for the parameter set first and reads volume and dilution only once a set is found.
 * Database exceptions become entries in `messages`, while a missing row or an unusable value is
 * described in `erreur`. The link object is changed too: a valid dilution is written back to it in
 * the form's notation.
 */
#include "model/compteur/reglage_lims.h"

#include "model/compteur/dilution_refusee.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The set named by the row: its medium code first, else its germ code.
// colonne and valeur say what was looked for.
int parametre_de_la_ligne(const CBDDCommunication& lien, const Cliste_parametre& liste, CString& colonne,
                          CString& valeur)
{
    int indice = -1;
    // An empty column name skips its lookup. When nothing is found, colonne and valeur describe
    // the last lookup made, and both stay empty if neither column is named.
    if (!lien.m_nom_champs_CodeMilieu.IsEmpty()) {
        colonne = lien.m_nom_champs_CodeMilieu;
        valeur = lien.m_code_milieu;
        valeur.TrimRight();
        indice = liste.cherche_nom(valeur);
    }
    if (indice < 0 && !lien.m_nom_champs_CodeGerme.IsEmpty()) {
        colonne = lien.m_nom_champs_CodeGerme;
        valeur = lien.m_code_germe;
        indice = liste.cherche_nom(valeur);
    }
    return indice;
}

void ajoute_erreur(ReglageLims& r, const CString& texte)
{
    if (!r.erreur.IsEmpty())
        r.erreur += u"\n";
    r.erreur += texte;
}

void lit_ligne(CBDDCommunication& lien, const CString& numero, const Cliste_parametre& liste, char16_t separateur,
               ReglageLims& r)
{
    CString colonne, valeur;
    const int indice = parametre_de_la_ligne(lien, liste, colonne, valeur);
    if (indice < 0) {
        r.erreur = load_string(IDS_AUCUN_PARAMETRE_BDD) + u" : " + colonne + u" = " + valeur;
        return;
    }
    r.indice_parametre = indice;
    const CString echantillon = lien.m_nom_champs_CodeDataMatrix + u" = " + numero;
    const Cparametre& parametre = *liste.element(indice);
    // The type tested is that of the set just found, so the set has to be known first; for a
    // spiral set r.volume stays empty even if the row holds one.
    if (!lien.m_nom_champs_Volume.IsEmpty() && parametre.m_type_ensemencement != ENSEMENCEMENT_SPIRALE) {
        // A value that is no volume keeps the set's own, and the user is told.
        r.volume = volume_lims(lien.m_texte_volume);
        if (!r.volume)
            ajoute_erreur(r, format_message(load_string(IDS_LIMS_VOLUME_INVALIDE),
                                            {lien.m_texte_volume, echantillon,
                                             CString::Formatted(u"%g", static_cast<double>(parametre.m_volume_inocule))}));
    }
    // Set before the dilution column is looked at, so each early return below leaves the neutral
    // rate in place.
    r.dilution = CTauxDilution(1, 1);
    if (lien.m_nom_champs_TauxDilution.IsEmpty())
        return;
    if (lien.m_taux_dilution.IsEmpty()) {
        r.dilution_remplacee = format_message(load_string(IDS_ERREUR_DILUTION_BDD), {echantillon});
        ajoute_erreur(r, r.dilution_remplacee);
        return;
    }
    bool plus = false;
    const std::optional<CTauxDilution> taux = dilution_lims(lien.m_taux_dilution, &plus);
    if (!taux) {
        // The neutral rate, said with the value sent; the row keeps its text
        // (and so gets no concentration) and the record says so.
        r.dilution_remplacee =
            format_message(load_string(IDS_LIMS_DILUTION_INVALIDE), {lien.m_taux_dilution, echantillon});
        ajoute_erreur(r, r.dilution_remplacee);
        r.texte_dilution = r.dilution.texte(separateur);
        return;
    }
    r.dilution = *taux;
    // Read as it always was, and the trail says from what.
    if (plus)
        r.dilution_lue = format_message(load_string(IDS_LIMS_DILUTION_LUE),
                                        {lien.m_taux_dilution, echantillon, r.dilution.texte(u'.')});
    // Overwritten only now, because dilution_lue above quotes the text as the row sent it.
    lien.m_taux_dilution = r.dilution.texte(separateur);
    r.texte_dilution = lien.m_taux_dilution;
}

} // namespace

std::optional<float> volume_lims(const CString& texte)
{
    CString t = texte;
    t.Trim();
    const std::string octets = t.ToUtf8();
    double valeur = 0;
    const char* fin = octets.data() + octets.size();
    // from_chars takes '.' as the decimal sign whatever the locale, and must reach the end of the
    // text: "0.5 ml" stops at the space and "0,5" at the comma, so both are refused.
    const auto [p, erreur] = std::from_chars(octets.data(), fin, valeur);
    // from_chars also accepts "inf" and "nan", hence the finiteness test; the upper bound keeps
    // the cast to float in range.
    if (octets.empty() || erreur != std::errc() || p != fin || !std::isfinite(valeur) || valeur <= 0 ||
        valeur > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(valeur);
}

ReglageLims lit_reglage_lims(CBDDCommunication* lien, bool bdd_valide, const CString& numero,
                              const Cliste_parametre& liste, char16_t separateur)
{
    ReglageLims r;
    r.bdd_valide = bdd_valide;
    // Without a link, bdd_valide goes back as the caller passed it.
    if (!lien) {
        r.erreur_bdd = true;
        return r;
    }
    if (!r.bdd_valide) {
        bool ouvert = false;
        try {
            ouvert = lien->ouvre();
        } catch (const CDBException& e) {
            r.messages.push_back({IDS_CONNEXION_BDD_ECHOUEE, e.m_strError, MB_ICONSTOP});
        }
        r.bdd_valide = ouvert;
        // A false return from ouvre without an exception sets erreur_bdd but adds no message. The
        // state reported afterwards is asked of the link itself.
        if (!ouvert) {
            r.erreur_bdd = true;
            r.bdd_valide = lien->IsOpen();
            return r;
        }
    }
    long lignes = 0;
    try {
        lignes = lien->lit_echantillon(numero);
    } catch (const CDBException& e) {
        r.messages.push_back({IDS_ERREUR_LECTURE_BDD, e.m_strError, MB_ICONEXCLAMATION});
        r.erreur_bdd = true;
        r.bdd_valide = lien->IsOpen();
        return r;
    }
    // The link worked but gave no row: the text goes to `erreur` rather than `messages`, and
    // bdd_valide stays true.
    if (lignes <= 0) {
        r.erreur = load_string(IDS_ERREUR_LECTURE_BDD) + u" : " + lien->m_nom_champs_CodeDataMatrix + u" = " + numero;
        r.erreur_bdd = true;
        return r;
    }
    lit_ligne(*lien, numero, liste, separateur, r);
    return r;
}
