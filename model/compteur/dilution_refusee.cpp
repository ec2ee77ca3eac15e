/*
 * Judges dilution rates, typed by the user or held by a LIMS row, and words what is said when one
 * cannot be used. A typed text goes through juge_dilution_saisie, and dit_dilution_saisie adds the
 * message box and the memory of what was already told. For a LIMS row, compare_dilution_ligne_lims
 * gives one verdict that both the message and the audit line switch on. The concentration the row
 * receives is worked out separately, and a refused dilution turns it into NaN.
 */
#include "model/compteur/dilution_refusee.h"

#include "analysis/comptage/etapes_comptage.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/marque_concentration.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "model/liens/liens_externes.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<CTauxDilution> dilution_utilisable(const CString& texte, bool locale_c, char16_t separateur)
{
    CTauxDilution taux;
    if (!CTauxDilution::analyse(texte, locale_c, separateur, taux) || !taux_donne_concentration(taux))
        return std::nullopt;
    return taux;
}

std::optional<CTauxDilution> dilution_lims(const CString& texte, bool* plus)
{
    CTauxDilution taux;
    bool entier = false;
    const bool lu = CTauxDilution::analyse_pair(texte, taux, &entier);
    // Set even when nothing is returned; a text that could not be read at all gives false.
    if (plus)
        *plus = lu && !entier;
    if (!lu || !taux_donne_concentration(taux))
        return std::nullopt;
    return taux;
}

bool meme_taux(const CTauxDilution& a, const CTauxDilution& b)
{
    if (a.est_egal(b))
        return true;
    const long double x = a.applique(1.0f), y = b.applique(1.0f);
    // The tolerance is relative, so small rates are held to the same precision as large ones:
    // around 100 the gap may be 0.0001, around 0.01 only 0.00000001. The <= lets two zero results
    // match.
    return std::fabs(x - y) <= 1e-6L * std::max(std::fabs(x), std::fabs(y));
}

DilutionSaisie juge_dilution_saisie(const CString& texte, char16_t separateur)
{
    // A rate no record can hold (negative) is replaced like a text that is
    // no rate: the session it went into could not be read again.
    CTauxDilution taux;
    // This test comes before the concentration one, so a negative rate is replaced and not merely
    // reported as giving no concentration.
    if (!CTauxDilution::analyse(texte, false, separateur, taux) || !dilution_plausible(taux))
        return DilutionSaisie::remplacee;
    return taux_donne_concentration(taux) ? DilutionSaisie::utilisable : DilutionSaisie::sans_concentration;
}

CString message_dilution_saisie(DilutionSaisie jugement, const CString& texte, const CString& gardee, bool fiche)
{
    switch (jugement) {
    case DilutionSaisie::remplacee:
        return format_message(load_string(IDS_DILUTION_SAISIE_INVALIDE), {texte});
    case DilutionSaisie::refusee:
        return format_message(load_string(fiche ? IDS_DILUTION_SAISIE_REFUSEE : IDS_DILUTION_SAISIE_GARDEE),
                              {texte, gardee});
    case DilutionSaisie::sans_concentration:
        return format_message(load_string(IDS_DILUTION_SAISIE_SANS_CONCENTRATION), {texte});
    case DilutionSaisie::utilisable:
        break;
    }
    return {};
}

DilutionDite dit_dilution_saisie(const CString& texte, char16_t separateur, CString& connue,
                                 const CTauxDilution* precedent, bool fiche)
{
    DilutionDite dite;
    // The default answer is `utilisable`, so for a known text it means there is nothing more to
    // tell, not that the rate gives a concentration. An empty text is judged even when `connue` is
    // empty too.
    if (!texte.IsEmpty() && texte == connue)
        return dite;
    dite.jugement = juge_dilution_saisie(texte, separateur);
    if (dite.jugement == DilutionSaisie::utilisable)
        return dite;
    CString gardee;
    // With a previous rate to fall back on, a replacement becomes a refusal that carries that
    // rate. For the other verdicts `taux` stays at 1/1, so it must not be taken for the typed
    // rate.
    if (dite.jugement == DilutionSaisie::remplacee && precedent) {
        dite.jugement = DilutionSaisie::refusee;
        dite.taux = *precedent;
        gardee = precedent->texte(separateur);
    }
    dite.message = message_dilution_saisie(dite.jugement, texte, gardee, fiche);
    ui_services().message_box(dite.message, MB_OK | MB_ICONEXCLAMATION);
    // A replaced text is not remembered, so typing it again brings the box back.
    if (dite.jugement == DilutionSaisie::sans_concentration)
        connue = texte;
    else if (dite.jugement == DilutionSaisie::refusee)
        connue = gardee;
    return dite;
}

DilutionLigneLims compare_dilution_ligne_lims(const CTauxDilution& taux, const CBDDCommunication& ligne)
{
    // Without a dilution column the row's text is not looked at, so it cannot count as refused.
    if (ligne.m_nom_champs_TauxDilution.IsEmpty())
        return DilutionLigneLims::sans_colonne;
    const std::optional<CTauxDilution> taux_ligne = dilution_lims(ligne.m_taux_dilution);
    if (!taux_ligne)
        return DilutionLigneLims::refusee;
    return meme_taux(*taux_ligne, taux) ? DilutionLigneLims::egale : DilutionLigneLims::differente;
}

float concentration_ligne_lims(float concentration, const CBDDCommunication& ligne)
{
    // The row's dilution only decides whether a figure is sent: a different but usable rate leaves
    // the record's own concentration unchanged.
    if (!ligne.m_nom_champs_TauxDilution.IsEmpty() && !dilution_lims(ligne.m_taux_dilution))
        return std::numeric_limits<float>::quiet_NaN();
    return concentration_lims(concentration);
}

CString dit_dilution_ligne_lims(const CString& numero, const CTauxDilution& taux, float concentration,
                                const CBDDCommunication& ligne, const DitLigneLims& contexte)
{
    const CString echantillon = ligne.m_nom_champs_CodeDataMatrix + u" = " + numero;
    CString texte;
    switch (compare_dilution_ligne_lims(taux, ligne)) {
    case DilutionLigneLims::differente:
        // No figure goes (the record's mark was told when it was counted).
        if (!concentration_calculable(concentration))
            return texte;
        texte = format_message(load_string(IDS_LIMS_DILUTION_DIFFERENTE),
                               {echantillon, ligne.m_taux_dilution, taux.texte(contexte.separateur)});
        // The robot chain gets a journal line because a box would wait for a user.
        if (contexte.chaine)
            ecrit_journal(contexte.chemin_sca, texte);
        else
            ui_services().message_box(texte, MB_OK | MB_ICONINFORMATION, IDS_LIMS_DILUTION_DIFFERENTE);
        break;
    // This text is only returned: no box is shown and no journal line is written here.
    case DilutionLigneLims::refusee:
        texte = format_message(load_string(IDS_LIMS_DILUTION_SANS_CONCENTRATION), {echantillon, ligne.m_taux_dilution});
        break;
    case DilutionLigneLims::sans_colonne:
    case DilutionLigneLims::egale:
        return texte;
    }
    return texte;
}

CString ligne_audit_dilution_lims(const CString& numero, const CTauxDilution& taux, float concentration,
                                  const CBDDCommunication& ligne, char16_t separateur)
{
    const CString echantillon = ligne.m_nom_champs_CodeDataMatrix + u" = " + numero;
    switch (compare_dilution_ligne_lims(taux, ligne)) {
    case DilutionLigneLims::differente:
        if (!concentration_calculable(concentration))
            return {};
        // The figure passes through concentration_lims as in concentration_ligne_lims, so the
        // trail shows what the row receives.
        return format_message(load_string(IDS_AUDIT_LIMS_DILUTION_ECRITE),
                              {echantillon, ligne.m_taux_dilution, taux.texte(separateur),
                               chiffre_concentration(concentration_lims(concentration))});
    case DilutionLigneLims::refusee:
        return format_message(load_string(IDS_AUDIT_LIMS_DILUTION_SANS_CONCENTRATION),
                              {echantillon, ligne.m_taux_dilution});
    case DilutionLigneLims::sans_colonne:
    case DilutionLigneLims::egale:
        break;
    }
    return {};
}
