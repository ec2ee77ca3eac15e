/*
 * Runs edits of the counter's parameter sets through the inherited modifie and cree, and returns
 * the outcome with the effect the edit computed. In each edit a lambda changes the set it is
 * given, stores the effect in the result and returns the effect's audit. The special set goes
 * another way: assure_special finds or creates it, and its index is then passed to prepare_special
 * with the message's fields.
 */
#include "model/compteur/jeux_compteur.h"

#include "model/compteur/enregistrement.h"
#include "model/reglages/audit_parametres.h"
#include "model/reglages/fichiers_parametres.h"

JeuxCompteur::Saisie JeuxCompteur::saisit(const ContexteParametres& contexte, const Cparametre* set,
                                          ReglageSaisi champ, double valeur, bool robot)
{
    Saisie saisie;
    saisie.issue = modifie(contexte, set, [&](Cparametre& p) {
        saisie.effet = applique_saisie(p, champ, valeur, robot);
        return saisie.effet.audit;
    });
    // An effect computed before modifie reports anything but faite is dropped, so the caller never
    // acts on a change that was not made.
    if (saisie.issue != IssueModification::faite)
        saisie.effet = {};
    return saisie;
}

JeuxCompteur::CaseLimites JeuxCompteur::change_limites(const ContexteParametres& contexte, const Cparametre* set,
                                                       bool actives, const std::array<int, 4>& tapees)
{
    CaseLimites limites;
    limites.issue = modifie(contexte, set, [&](Cparametre& p) {
        limites.effet = applique_case_limites(p, actives, tapees);
        return limites.effet.audit;
    });
    if (limites.issue != IssueModification::faite)
        limites.effet = {};
    return limites;
}

ParametreSpecial JeuxCompteur::assure_special(const ContexteParametres& contexte)
{
    // A set already in the list is returned as it is, so repeated calls do not create a second
    // one.
    if (const int indice = indice_parametre_special(m_liste); indice >= 0)
        return {indice, false};
    Cparametre nouveau;
    nouveau.m_nom = NOM_PARAMETRE_GYRELLO;
    if (cree(contexte, nouveau, ligne_audit_creation(nouveau.m_nom)).issue != IssueModification::faite)
        return {-1, false};
    // Index 0 holds because cree puts the new set first; true tells that this call created it.
    return {0, true};
}

std::optional<EffetEnsemenceur> JeuxCompteur::prepare_special(int special, const ChampsEnsemenceur& champs,
                                                              const CTauxDilution& dilution)
{
    return prepare_parametre_special(m_liste, special, champs, dilution);
}

bool JeuxCompteur::tenu_a_part(const Cparametre* set) const
{
    // The special set as a plater's message finds it. Only a message
    // prepares it; unprepared, it is as its file holds it, and beginning
    // from the file changes nothing.
    const int special = indice_parametre_special(m_liste);
    // Compares addresses, not names: a copy of the special set is not recognised, and a null set
    // gives false.
    return set && special >= 0 && m_liste.element(special) == set;
}

void JeuxCompteur::recharge(const CReglages_application& app)
{
    charge_parametres(app, m_liste);
}

JeuxCompteur& jeux_parametres_compteur()
{
    static JeuxCompteur jeux(liste_parametres_compteur());
    return jeux;
}
