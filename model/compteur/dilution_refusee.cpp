#include "model/compteur/dilution_refusee.h"

#include "analysis/comptage/etapes_comptage.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/marque_concentration.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "model/liens/liens_externes.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <cmath>
#include <limits>

std::optional<CTauxDilution> dilution_utilisable(const CString& texte, bool locale_c, char16_t separateur)
{
    CTauxDilution taux;
    if (!CTauxDilution::analyse(texte, locale_c, separateur, taux) || !taux_donne_concentration(taux))
        return std::nullopt;
    return taux;
}

DilutionSaisie juge_dilution_saisie(const CString& texte, char16_t separateur)
{
    // A rate no record can hold (negative) is replaced like a text that is
    // no rate: the session it went into could not be read again.
    CTauxDilution taux;
    if (!CTauxDilution::analyse(texte, false, separateur, taux) || !dilution_plausible(taux))
        return DilutionSaisie::remplacee;
    return taux_donne_concentration(taux) ? DilutionSaisie::utilisable : DilutionSaisie::sans_concentration;
}

CString message_dilution_saisie(DilutionSaisie jugement, const CString& texte, const CString& gardee)
{
    switch (jugement) {
    case DilutionSaisie::remplacee:
        return format_message(load_string(IDS_DILUTION_SAISIE_INVALIDE), {texte});
    case DilutionSaisie::refusee:
        return format_message(load_string(IDS_DILUTION_SAISIE_REFUSEE), {texte, gardee});
    case DilutionSaisie::sans_concentration:
        return format_message(load_string(IDS_DILUTION_SAISIE_SANS_CONCENTRATION), {texte});
    case DilutionSaisie::utilisable:
        break;
    }
    return {};
}

DilutionDite dit_dilution_saisie(const CString& texte, char16_t separateur, CString& connue,
                                 const CTauxDilution* precedent)
{
    DilutionDite dite;
    if (texte.IsEmpty() || texte == connue)
        return dite;
    dite.jugement = juge_dilution_saisie(texte, separateur);
    if (dite.jugement == DilutionSaisie::utilisable)
        return dite;
    CString gardee;
    if (dite.jugement == DilutionSaisie::remplacee && precedent) {
        dite.jugement = DilutionSaisie::refusee;
        dite.taux = *precedent;
        gardee = precedent->texte(separateur);
    }
    dite.message = message_dilution_saisie(dite.jugement, texte, gardee);
    ui_services().message_box(dite.message, MB_OK | MB_ICONEXCLAMATION);
    if (dite.jugement == DilutionSaisie::sans_concentration)
        connue = texte;
    else if (dite.jugement == DilutionSaisie::refusee)
        connue = gardee;
    return dite;
}

float concentration_ligne_lims(float concentration, const CTauxDilution& taux, const CBDDCommunication& ligne)
{
    if (ligne.m_nom_champs_TauxDilution.IsEmpty())
        return concentration_lims(concentration);
    const std::optional<CTauxDilution> taux_ligne = dilution_utilisable(ligne.m_taux_dilution, true, u'.');
    if (!taux_ligne || !concentration_calculable(concentration))
        return std::numeric_limits<float>::quiet_NaN();
    if (taux_ligne->est_egal(taux))
        return concentration;
    // The same count and volume at the row's dilution: the figure scales
    // with the inverse of the dilution factor.
    const long double facteur = taux.applique(1.0f) / taux_ligne->applique(1.0f);
    const long double valeur = static_cast<long double>(concentration) * facteur;
    if (!std::isfinite(valeur) || valeur > static_cast<long double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(valeur);
}
