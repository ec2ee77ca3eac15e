#include "model/reglages/jeux_parametres.h"

#include "model/reglages/champs_decrits_parametre.h"
#include "model/reglages/champs_parametre.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/modification_parametre.h"
#include "model/reglages/notifications_parametres.h"

namespace {

// The mode's notifications, when the application installed them: the other
// documents then learn what the file brought.
NotificationsCompteur* notifications_de(const Cliste_parametre*) { return notifications_compteur(); }
NotificationsAntibio* notifications_de(const Cliste_parametre_antibio*) { return notifications_antibio(); }

bool enregistre_ordre(const CReglages_application& app, const Cliste_parametre& liste)
{
    return enregistre_parametres(app, liste);
}
bool enregistre_ordre(const CReglages_application& app, const Cliste_parametre_antibio& liste)
{
    return enregistre_parametres_antibio(app, liste);
}

} // namespace

template <class Parametre>
std::vector<CString> lignes_si_tout_est_dit(const Parametre& set, const Parametre& copie,
                                            const std::vector<LigneDecrite>& lignes)
{
    if (lignes.empty() || !changements_non_dits(champs_decrits<Parametre>(), set, copie, lignes).empty())
        return {};
    return textes_lignes(lignes);
}

template <class Liste>
IssueModification JeuxParametres<Liste>::modifie(const ContexteParametres& contexte, const Parametre* set,
                                                 const Change& change)
{
    Parametre* ecrit = m_liste.ecrivable(set);
    if (!ecrit)
        return IssueModification::refusee;
    const CString nom = ecrit->m_nom;
    return modifie_parametre<Parametre>(
        contexte.audit, contexte.utilisateur, *ecrit,
        [&](Parametre& p) {
            Parametre copie(p);
            const std::vector<CString> lignes = lignes_si_tout_est_dit(p, copie, change(copie));
            // Refused: the set stays as it is, and no line is written.
            if (!lignes.empty())
                p.copie(copie);
            return lignes;
        },
        [&] { return enregistre_etat(contexte.app, nom); }, [&] { return actualise(contexte.app, ecrit, change); });
}

template <class Liste>
bool JeuxParametres<Liste>::actualise(const CReglages_application& app, Parametre* set, const Change& change)
{
    const Parametre debut(*set);
    Parametre travail(debut);
    change(travail);
    const Parametre voulu(travail);
    const bool fait = [&] {
        if (auto* n = notifications_de(&m_liste))
            return n->actualise(set, &travail, &debut);
        return actualise_parametre(app, m_liste, set, &travail, &debut) == ActualisationParametre::faite;
    }();
    // An answer that keeps another program's value leaves nothing of this
    // change to make: the set is as the file holds it.
    return fait && changements_gardes(debut, voulu, travail);
}

template <class Liste>
bool JeuxParametres<Liste>::enregistre_etat(const CReglages_application& app, const CString& nom)
{
    if (auto* n = notifications_de(&m_liste))
        return n->enregistre_etat(nom);
    return enregistre_etat_parametre(app, m_liste, nom);
}

template <class Liste>
SuppressionParametre<Liste> JeuxParametres<Liste>::supprime(const ContexteParametres& contexte, int indice,
                                                            const CString& ligne)
{
    if (indice < 0 || indice >= m_liste.GetCount())
        return {};
    const CString nom = m_liste.element(indice)->m_nom;
    return supprime_parametre(contexte.audit, contexte.utilisateur, m_liste, indice, ligne,
                              [&] { return enregistre_etat(contexte.app, nom); });
}

template <class Liste>
bool JeuxParametres<Liste>::deplace(const CReglages_application& app, int de, int a)
{
    if (de < 0 || a < 0 || de >= m_liste.GetCount() || a >= m_liste.GetCount())
        return false;
    m_liste.deplace(de, a);
    if (auto* n = notifications_de(&m_liste))
        n->signale_ordre_parametres();
    else
        enregistre_ordre(app, m_liste);
    return true;
}

template class JeuxParametres<Cliste_parametre>;
template class JeuxParametres<Cliste_parametre_antibio>;
template std::vector<CString> lignes_si_tout_est_dit(const Cparametre&, const Cparametre&,
                                                     const std::vector<LigneDecrite>&);
template std::vector<CString> lignes_si_tout_est_dit(const Cparametre_antibio&, const Cparametre_antibio&,
                                                     const std::vector<LigneDecrite>&);
