#include "model/reglages/jeux_parametres.h"

#include "model/reglages/champs_decrits_parametre.h"
#include "model/reglages/champs_parametre.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/forme_stockee.h"
#include "model/reglages/modification_parametre.h"
#include "model/reglages/notifications_parametres.h"

namespace {

// The mode's notifications, when the application installed them: the other
// documents then learn what the file brought.
NotificationsCompteur* notifications_de(const Cliste_parametre*) { return notifications_compteur(); }
NotificationsAntibio* notifications_de(const Cliste_parametre_antibio*) { return notifications_antibio(); }

// The unit of an editor's kept change, once it is built: the right as the
// store holds it now, then the unit and its lines under the trail held once.
template <class Parametre>
EditionGardee<Parametre> applique_edition(AuditSink& audit, ModificationFonctions& unite,
                                          const VoiesEdition<Parametre>& voies, EditionGardee<Parametre> issue)
{
    // A user demoted, locked or deleted by another program since the editor
    // opened keeps nothing (told there).
    if (!voies.verifie_droit()) {
        issue.droit_refuse = true;
        return issue;
    }
    issue.issue = applique_modification(audit, unite);
    return issue;
}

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
    IssueModification issue = IssueModification::refusee;
    depuis_le_fichier(ecrit, [&] {
        issue = modifie_parametre<Parametre>(
            contexte.audit, contexte.utilisateur, *ecrit,
            [&](Parametre& p) {
                Parametre copie(p);
                std::vector<CString> lignes = lignes_si_tout_est_dit(p, copie, change(copie));
                // The file keeps a set by its name: a new name is an editor's
                // Save, which writes the set under the name it had.
                if (copie.m_nom != p.m_nom)
                    lignes.clear();
                // Refused: the set stays as it is, and no line is written.
                if (!lignes.empty())
                    p.copie(copie);
                return lignes;
            },
            [&] { return enregistre_etat(contexte.app, nom); }, [&] { return actualise(contexte.app, ecrit, change); });
        return issue == IssueModification::faite;
    });
    return issue;
}

template <class Liste>
bool JeuxParametres<Liste>::depuis_le_fichier(Parametre* set, const std::function<bool()>& faire)
{
    const Parametre* base = m_liste.base(set);
    if (!base || !tenu_a_part(set))
        return faire();
    const Parametre tenu(*set);
    const Parametre depart(*base);
    set->copie(depart);
    const bool garde = faire();
    if (m_liste.indice(set) < 0)
        return garde;
    // The set is held as it was, but for the fields the kept change wrote
    // (and those another program saved meanwhile): the file's values.
    Parametre tenu_ensuite(tenu);
    if (garde)
        for (const ChampParametre<Parametre>& c : champs_de<Parametre>())
            if (!c.egal(*set, depart))
                c.prend(tenu_ensuite, *set);
    set->copie(tenu_ensuite);
    return garde;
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

template <class Liste>
EditionGardee<typename JeuxParametres<Liste>::Parametre>
JeuxParametres<Liste>::garde_edition(AuditSink& audit, const CString& utilisateur, const Parametre* set,
                                     Parametre& travail, Parametre& debut,
                                     const std::function<std::vector<LigneDecrite>()>& lignes,
                                     const VoiesEdition<Parametre>& voies)
{
    EditionGardee<Parametre> issue;
    Parametre* cible = m_liste.ecrivable(set);
    // A set deleted meanwhile keeps nothing of the edit.
    if (!cible) {
        issue.issue = IssueModification::faite;
        return issue;
    }
    // A set held apart from its file is edited from what the file holds:
    // its lines then tell every value the file takes.
    depuis_le_fichier(cible, [&] {
        issue = garde_cible(audit, utilisateur, cible, travail, debut, lignes, voies);
        return issue.issue == IssueModification::faite && issue.set;
    });
    return issue;
}

template <class Liste>
EditionGardee<typename JeuxParametres<Liste>::Parametre>
JeuxParametres<Liste>::garde_cible(AuditSink& audit, const CString& utilisateur, Parametre* cible,
                                   Parametre& travail, Parametre& debut,
                                   const std::function<std::vector<LigneDecrite>()>& lignes,
                                   const VoiesEdition<Parametre>& voies)
{
    using N = NatureChangementParametre;
    EditionGardee<Parametre> issue;
    // The set and the edit first take what other programs saved of it
    // meanwhile: the lines then tell what the file holds.
    if (!voies.actualise(cible, travail, debut)) {
        issue.fichier_refuse = true;
        return issue;
    }
    debut = *cible;
    // What the file holds is compared, field by field: what reading it
    // computes again (the surface, the classes' indexes) follows the rest,
    // and a set that ends as the file would give it back writes nothing.
    const Parametre cible_lu = tel_que_lu(*cible);
    const Parametre travail_lu = tel_que_lu(travail);
    if (changements_non_dits(champs_decrits<Parametre>(), cible_lu, travail_lu, {}).empty()) {
        issue.issue = IssueModification::faite;
        return issue;
    }
    // A field changed that none of the lines tells keeps nothing of the
    // edit (refused, told there as a change not kept).
    const std::vector<AuditLine> texte =
        lignes_signees(utilisateur, lignes_si_tout_est_dit(cible_lu, travail_lu, lignes()));
    if (texte.empty())
        return issue;
    const Parametre avant(*cible);
    bool refuse = false;
    ModificationFonctions unite;
    unite.fait = [&] {
        cible->copie(travail);
        if (voies.enregistre(ChangementParametre<Parametre>{N::modification, avant.m_nom, cible}))
            return true;
        cible->copie(avant);
        refuse = true;
        return false;
    };
    unite.defait = [&] {
        const CString nom_garde = cible->m_nom;
        cible->copie(avant);
        voies.enregistre(ChangementParametre<Parametre>{N::modification, nom_garde, cible});
    };
    unite.donne_lignes = [&] { return texte; };
    issue = applique_edition(audit, unite, voies, issue);
    issue.fichier_refuse = refuse;
    if (issue.issue == IssueModification::faite)
        issue.set = cible;
    return issue;
}

template <class Liste>
EditionGardee<typename JeuxParametres<Liste>::Parametre>
JeuxParametres<Liste>::cree_edition(AuditSink& audit, const CString& utilisateur, const Parametre& nouveau,
                                    const CString& ligne, const VoiesEdition<Parametre>& voies)
{
    return cree_unite(audit, nouveau, lignes_signees(utilisateur, {ligne}), voies);
}

template <class Liste>
EditionGardee<typename JeuxParametres<Liste>::Parametre>
JeuxParametres<Liste>::cree(const ContexteParametres& contexte, const Parametre& nouveau, const CString& ligne)
{
    VoiesEdition<Parametre> voies;
    voies.enregistre = [&](const ChangementParametre<Parametre>& c) {
        if (auto* n = notifications_de(&m_liste))
            return n->enregistre_changement(c);
        return enregistre_changement(contexte.app, m_liste, c);
    };
    // A new set has nothing another program saved of it yet.
    voies.actualise = [](const Parametre*, Parametre&, const Parametre&) { return true; };
    // The caller asks for a right where one is needed.
    voies.verifie_droit = [] { return true; };
    return cree_unite(contexte.audit, nouveau, lignes_signees(contexte.utilisateur, {ligne}), voies);
}

template <class Liste>
EditionGardee<typename JeuxParametres<Liste>::Parametre>
JeuxParametres<Liste>::cree_unite(AuditSink& audit, const Parametre& nouveau, const std::vector<AuditLine>& texte,
                                  const VoiesEdition<Parametre>& voies)
{
    using N = NatureChangementParametre;
    const CString nom_cree = nouveau.m_nom;
    const Parametre* ajoute = nullptr;
    bool refuse = false;
    ModificationFonctions unite;
    unite.fait = [&] {
        auto set = std::make_unique<Parametre>(nouveau);
        set->m_persistant = true;
        Parametre* p = set.get();
        // New sets go to the head of the list.
        m_liste.ajoute(std::move(set));
        m_liste.deplace(m_liste.GetCount() - 1, 0);
        if (voies.enregistre(ChangementParametre<Parametre>{N::ajout, {}, p})) {
            ajoute = p;
            return true;
        }
        m_liste.retire(m_liste.indice(p));
        refuse = true;
        return false;
    };
    unite.defait = [&] {
        if (const int i = m_liste.cherche_nom(nom_cree); i >= 0) {
            m_liste.retire(i);
            voies.enregistre(ChangementParametre<Parametre>{N::suppression, nom_cree, nullptr});
        }
        ajoute = nullptr;
    };
    unite.donne_lignes = [&] { return texte; };
    EditionGardee<Parametre> issue = applique_edition(audit, unite, voies, EditionGardee<Parametre>{});
    issue.fichier_refuse = refuse;
    if (issue.issue == IssueModification::faite)
        issue.set = ajoute;
    return issue;
}

template class JeuxParametres<Cliste_parametre>;
template class JeuxParametres<Cliste_parametre_antibio>;
template std::vector<CString> lignes_si_tout_est_dit(const Cparametre&, const Cparametre&,
                                                     const std::vector<LigneDecrite>&);
template std::vector<CString> lignes_si_tout_est_dit(const Cparametre_antibio&, const Cparametre_antibio&,
                                                     const std::vector<LigneDecrite>&);
