/*
 * Turns an account command into a change of the stored list together with the trail lines that
 * tell it. std::visit picks the overload of Commandes for the command, which gives modifie_comptes
 * a function editing a copy of the list and, where needed, one adjusting the lines. The lines are
 * derived by comparing the list before and after, then checked against that same difference, and
 * the store takes the copy once they cover it. The trail unit is opened before the store is
 * touched and released before the untold-change message is shown.
 */
#include "model/comptes/commandes_comptes.h"

#include "platform/core/audit_unit_hold.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <initializer_list>

namespace {

using C = CCompte_utilisateur;
using Liste = std::vector<CCompte_utilisateur>;

// Includes entry 0, so the built-in name counts as taken when an account is created. The pointer
// aims into `liste` and is valid until the vector is resized or reassigned.
const C* trouve(const Liste& liste, const CString& nom)
{
    // Linear search with an exact comparison of names; the first match wins.
    for (const C& c : liste)
        if (c.m_nom_utilisateur == nom)
            return &c;
    return nullptr;
}

// A user's account (never the built-in entry 0) by name.
C* compte_utilisateur(Liste& liste, const CString& nom)
{
    // Starting at 1 makes the built-in name come back as not found, which administre_compte and
    // the deletion report as compte_absent. An empty list runs no iteration.
    for (size_t i = 1; i < liste.size(); ++i)
        if (liste[i].m_nom_utilisateur == nom)
            return &liste[i];
    return nullptr;
}

// A level for which titre_niveau gives 0 is shown as its number, so a level line still has
// something to say for a value with no title.
CString texte_titre(int niveau)
{
    const int id = titre_niveau(niveau);
    return id ? load_string(id) : CString::Formatted(u"%d", niveau);
}

// The formatted text goes both into the audit line and into its description, so what is checked is
// what is written. `genres` are the kinds of change the line answers for, and `comptes` the
// accounts it covers; leaving out a kind that did change gets the whole command refused later.
LigneCompte ligne(const CString& utilisateur, int id, std::initializer_list<FormatArg> inserts, std::uint64_t genres,
                  std::vector<CString> comptes)
{
    const CString texte = format_message(load_string(id), inserts);
    return {{utilisateur, texte}, {texte, genres}, std::move(comptes)};
}

// The date counts as well as the hash: an identical hash stored with a new date is still a change
// of field, and without a line for it the command would be refused as untold.
bool mot_de_passe_change(const C& a, const C& b)
{
    return a.m_mot_de_passe != b.m_mot_de_passe || a.m_date_mot_de_passe != b.m_date_mot_de_passe;
}

// The lines of one account found before and after.
void lignes_compte(const C& a, const C& b, AuteurChangement par, const CString& auteur, std::vector<LigneCompte>& lignes)
{
    const CString& nom = b.m_nom_utilisateur;
    // The same field difference is worded according to who made it. A difference the branch does
    // not expect, such as a level changed under `utilisateur`, gets no line here and is caught by
    // changements_comptes_non_dits.
    switch (par) {
    // The lock is tested first because locking also resets the count. With a limit of 3, the third
    // failure takes the count from 2 to 0 and the lock from 0 to 1: one line carries both kinds,
    // where the count test alone would leave the lock untold.
    case AuteurChangement::echec:
        if (!a.m_verrouille && b.m_verrouille)
            lignes.push_back(ligne(nom, IDS_VERROUILLE_TENTATIVES, {nom},
                                   ligne_compte::verrouillage | ligne_compte::tentatives, {nom}));
        else if (a.m_nb_tentatives != b.m_nb_tentatives)
            lignes.push_back(ligne(nom, IDS_CONNEXION_ECHOUEE, {}, ligne_compte::tentatives, {nom}));
        break;
    case AuteurChangement::utilisateur:
        if (mot_de_passe_change(a, b))
            lignes.push_back(ligne(nom, IDS_CHANGEMENT_MOT_DE_PASSE, {}, ligne_compte::mot_de_passe, {nom}));
        break;
    case AuteurChangement::connexion:
        // A login's line is the command's own (complete).
        break;
    case AuteurChangement::administrateur:
        if (!a.m_verrouille && b.m_verrouille)
            lignes.push_back(ligne(auteur, IDS_VERROUILLE_PAR, {nom, auteur}, ligne_compte::verrouillage, {nom}));
        // The unlock and the password tests are exclusive, so an unlock with a new password gives
        // one line. A password given without an unlock falls to the second branch, whose line also
        // covers the count that ModificationCompte resets.
        if (a.m_verrouille && !b.m_verrouille) {
            // An unlock that gives a new password says it in its one line.
            const std::uint64_t avec = mot_de_passe_change(a, b) ? ligne_compte::mot_de_passe | ligne_compte::tentatives : 0;
            lignes.push_back(ligne(auteur, IDS_DEVERROUILLE_PAR, {nom, auteur}, ligne_compte::verrouillage | avec, {nom}));
        } else if (mot_de_passe_change(a, b)) {
            lignes.push_back(ligne(auteur, IDS_CHANGEMENT_MOT_DE_PASSE_COMPTE, {nom},
                                   ligne_compte::mot_de_passe | ligne_compte::tentatives, {nom}));
        }
        // Tested apart from the lock and the password, so an edit that changes both password and
        // level gives two lines.
        if (a.m_niveau_acces != b.m_niveau_acces)
            lignes.push_back(ligne(auteur, IDS_CHANGEMENT_NIVEAU,
                                   {nom, texte_titre(a.m_niveau_acces), texte_titre(b.m_niveau_acces)},
                                   ligne_compte::niveau, {nom}));
        break;
    }
}

} // namespace

// This table drives the check for untold changes. A field added to the account must be added here
// too, or its change would pass that check unseen. The kinds are matched by a shared bit with
// those a line carries; the name has 0 because accounts are paired by name and so cannot differ in
// it.
const std::vector<ChampDecrit<CCompte_utilisateur>>& champs_compte()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<ChampDecrit<C>> champs = {
        champ<C>("nom_utilisateur", [](const C& c) -> const auto& { return c.m_nom_utilisateur; }, 0),
        champ<C>("mot_de_passe", [](const C& c) -> const auto& { return c.m_mot_de_passe; }, ligne_compte::mot_de_passe),
        champ<C>("niveau_acces", [](const C& c) -> const auto& { return c.m_niveau_acces; }, ligne_compte::niveau),
        champ<C>("date_mot_de_passe", [](const C& c) -> const auto& { return c.m_date_mot_de_passe; },
                 ligne_compte::mot_de_passe),
        champ<C>("verrouille", [](const C& c) -> const auto& { return c.m_verrouille; }, ligne_compte::verrouillage),
        champ<C>("nb_tentatives", [](const C& c) -> const auto& { return c.m_nb_tentatives; }, ligne_compte::tentatives),
    };
    return champs;
}

// Pairs accounts by name, so a renamed entry would come out as one deletion and one creation.
// Lines follow the order of `apres`, with deletions last.
std::vector<LigneCompte> lignes_comptes(const Liste& avant, const Liste& apres, AuteurChangement par,
                                        const CString& auteur)
{
    std::vector<LigneCompte> lignes;
    for (const C& b : apres) {
        if (const C* a = trouve(avant, b.m_nom_utilisateur))
            lignes_compte(*a, b, par, auteur, lignes);
        // The built-in entry is made with the first administrator, whose
        // line tells it (complete); an account is made by an administrator.
        else if (par == AuteurChangement::administrateur && b.m_nom_utilisateur != k_compte_integre)
            lignes.push_back(ligne(auteur, IDS_CREATION_COMPTE, {texte_titre(b.m_niveau_acces), b.m_nom_utilisateur},
                                   ligne_compte::tout, {b.m_nom_utilisateur}));
    }
    // An account that disappears under another kind of author gets no line, which makes the change
    // refused as untold instead of passing in silence.
    if (par == AuteurChangement::administrateur)
        for (const C& a : avant)
            if (!trouve(apres, a.m_nom_utilisateur))
                lignes.push_back(ligne(auteur, IDS_COMPTE_SUPPRIME, {a.m_nom_utilisateur}, ligne_compte::tout,
                                       {a.m_nom_utilisateur}));
    return lignes;
}

// The safeguard behind the trail: it compares the two lists afresh instead of relying on how the
// lines were made. An empty result means the lines cover the whole difference.
std::vector<CString> changements_comptes_non_dits(const Liste& avant, const Liste& apres,
                                                  const std::vector<LigneCompte>& lignes)
{
    // Gathers the lines that concern one account. A line with no account listed applies to all of
    // them, as with the single line for the deletion of the whole store.
    const auto decrites = [&lignes](const CString& nom) {
        std::vector<LigneDecrite> d;
        for (const LigneCompte& l : lignes)
            if (l.comptes.empty() || std::find(l.comptes.begin(), l.comptes.end(), nom) != l.comptes.end())
                d.push_back(l.decrite);
        return d;
    };
    // One shared bit is enough. A creation or deletion line carries `tout`, which includes
    // `existence`, whereas a password line for the same account would not tell that it was made.
    const auto dit = [&](const CString& nom, std::uint64_t genres) {
        const std::vector<LigneDecrite> d = decrites(nom);
        return std::any_of(d.begin(), d.end(), [genres](const LigneDecrite& l) { return (l.genres & genres) != 0; });
    };
    std::vector<CString> non_dits;
    for (const C& b : apres) {
        const C* a = trouve(avant, b.m_nom_utilisateur);
        // A new account has no earlier fields to compare, so its existence is all that needs
        // telling, and the field check is skipped.
        if (!a) {
            if (!dit(b.m_nom_utilisateur, ligne_compte::existence))
                non_dits.push_back(b.m_nom_utilisateur + u": made");
            continue;
        }
        for (const std::string& champ :
             changements_non_dits(std::span(champs_compte()), *a, b, decrites(b.m_nom_utilisateur)))
            non_dits.push_back(b.m_nom_utilisateur + u": " + CString::FromUtf8(champ));
    }
    for (const C& a : avant)
        if (!trouve(apres, a.m_nom_utilisateur) && !dit(a.m_nom_utilisateur, ligne_compte::existence))
            non_dits.push_back(a.m_nom_utilisateur + u": deleted");
    return non_dits;
}

// `change` and `complete` run inside the store's modification, on the list it hands over, so
// decisions such as whether a name is taken rest on that list and not on one read earlier. The
// result is `aucun` when the lines were written, along with the store if it differed.
IssueCompte modifie_comptes(CComptesUtilisateurs& magasin, AuditSink& audit, AuteurChangement par,
                            const CString& auteur, const std::function<RefusCompte(Liste&)>& change,
                            const CompleteLignes& complete)
{
    IssueCompte issue;
    std::vector<CString> non_dits;
    {
        // The trail held from the change to its lines.
        const std::unique_ptr<AuditUnit> unite = audit.open_unit();
        // With no trail unit the store is not even opened for change, so nothing can be altered
        // untraced.
        if (!unite) {
            issue.refus = RefusCompte::sans_trace;
            return issue;
        }
        // Filled inside the first callback and read by the second, or after the call when the
        // lines go alone. The two flags record how far the work got, to tell the causes of failure
        // apart afterwards.
        std::vector<AuditLine> a_ecrire;
        bool lignes_seules = false, lignes_tentees = false;
        const bool ecrit = magasin.modifie_avec(
            [&](Liste& liste) {
                // Edits are made on a copy, so a refusal at any step below leaves `liste` as it
                // was, and both states are at hand for the comparison.
                Liste copie = liste;
                issue.refus = change(copie);
                if (issue.refus != RefusCompte::aucun)
                    return false;
                std::vector<LigneCompte> lignes = lignes_comptes(liste, copie, par, auteur);
                if (complete)
                    complete(liste, copie, lignes);
                // Must come after `complete`, which may add lines or replace them all; checked
                // earlier, the first administrator's built-in entry would be reported as untold.
                non_dits = changements_comptes_non_dits(liste, copie, lignes);
                if (!non_dits.empty()) {
                    issue.refus = RefusCompte::non_dit;
                    return false;
                }
                // No line and nothing untold means that no described field changed, for example
                // locking an account that is already locked.
                if (lignes.empty()) {
                    issue.refus = RefusCompte::sans_changement;
                    return false;
                }
                for (const LigneCompte& l : lignes)
                    a_ecrire.push_back(l.ligne);
                // Lines without a difference, such as a failed login on the built-in entry: the
                // store is not rewritten and the lines are written below.
                if (copie == liste) {
                    lignes_seules = true;
                    return false;
                }
                // The list is replaced only here, once every check has passed.
                liste = std::move(copie);
                return true;
            },
            [&] {
                // Set before the write, so that a failure from here on is put down to the trail
                // and not to the store.
                lignes_tentees = true;
                return unite->write(a_ecrire);
            });
        // This case comes first because `ecrit` is false here too, with no refusal set; the next
        // branch would take it for a failed store write.
        if (lignes_seules) {
            if (!unite->write(a_ecrire))
                issue.refus = RefusCompte::sans_trace;
        } else if (!ecrit && issue.refus == RefusCompte::aucun) {
            // If the lines were never attempted, the failure came from the store itself. A refusal
            // already set by the first callback is kept.
            issue.refus = lignes_tentees ? RefusCompte::sans_trace : RefusCompte::non_ecrit;
        }
    }
    // Outside the block, so the trail unit is already destroyed while the message waits for the
    // user.
    if (issue.refus == RefusCompte::non_dit) {
        CString champs;
        for (const CString& c : non_dits)
            champs += (champs.IsEmpty() ? u"" : u", ") + c;
        message_box(CString::Formatted(u"The user accounts were not changed: no trail line would tell this change "
                                       u"(%s).",
                                       champs),
                    MB_ICONERROR);
    }
    return issue;
}

namespace {

// The commands, each a change of the store's copy and what it says besides.
struct Commandes {
    CComptesUtilisateurs& magasin;
    AuditSink& audit;
    const CString& auteur;

    IssueCompte administre(const std::function<RefusCompte(Liste&)>& change, const CompleteLignes& complete = {})
    {
        return modifie_comptes(magasin, audit, AuteurChangement::administrateur, auteur, change, complete);
    }
    // A change of one user's account.
    IssueCompte administre_compte(const CString& nom, const std::function<void(C&)>& change)
    {
        // The search starts after entry 0, so the built-in entry cannot be edited, locked or
        // unlocked this way.
        return administre([&](Liste& liste) {
            C* c = compte_utilisateur(liste, nom);
            if (!c)
                return RefusCompte::compte_absent;
            change(*c);
            return RefusCompte::aucun;
        });
    }

    IssueCompte operator()(const CreationCompte& cmd)
    {
        const auto maintenant = clock_service().now();
        const IssueCompte issue = administre(
            [&](Liste& liste) {
                // A store holding at most the built-in entry is replaced by a fresh one, so the
                // new account lands at index 1. Two entries or more mean an administrator already
                // exists.
                if (cmd.premier_administrateur) {
                    // Another program made one meanwhile: its store stays.
                    if (liste.size() >= 2)
                        return RefusCompte::premier_pris;
                    liste = {compte_integre(cmd.empreinte_integre, maintenant)};
                } else if (liste.empty()) {
                    // An ordinary account needs the built-in entry already at index 0. In an empty
                    // list it would take that place, and compte_utilisateur would then never find
                    // it.
                    return RefusCompte::compte_absent;
                }
                if (trouve(liste, cmd.nom))
                    return RefusCompte::nom_pris;
                C c;
                c.m_nom_utilisateur = cmd.nom;
                c.m_mot_de_passe = cmd.empreinte;
                // The count and the lock are left at their defaults.
                c.m_niveau_acces = cmd.niveau;
                // The first account keeps the password it is given; the
                // others' is changed at their first login.
                c.m_date_mot_de_passe = liste.size() == 1 ? date_utc_texte(maintenant) : CString(k_date_changement_force);
                liste.push_back(c);
                return RefusCompte::aucun;
            },
            [&](const Liste&, const Liste&, std::vector<LigneCompte>& lignes) {
                // The first administrator's line tells the built-in entry made with it.
                if (cmd.premier_administrateur)
                    for (LigneCompte& l : lignes)
                        l.comptes.push_back(k_compte_integre);
            });
        // Shown once modifie_comptes has returned, with store and trail both released; the other
        // refusals are left to the caller.
        if (issue.refus == RefusCompte::nom_pris)
            message_box(texte_nom_compte_pris(cmd.nom), MB_ICONERROR);
        else if (issue.refus == RefusCompte::premier_pris)
            message_box(texte_premier_administrateur_pris(), MB_ICONERROR);
        return issue;
    }

    IssueCompte operator()(const SuppressionCompte& cmd)
    {
        return administre([&](Liste& liste) {
            C* c = compte_utilisateur(liste, cmd.nom);
            if (!c)
                return RefusCompte::compte_absent;
            // Turns the pointer into an index: an account at index 2 gives begin() + 2. `c` must
            // not be used after the erase.
            liste.erase(liste.begin() + (c - liste.data()));
            return RefusCompte::aucun;
        });
    }

    IssueCompte operator()(const ModificationCompte& cmd)
    {
        return administre_compte(cmd.nom, [&](C& c) {
            // An empty hash leaves password, date and count alone. If the level is also -1 or the
            // same as before, no line results and the command ends as sans_changement.
            if (!cmd.empreinte.IsEmpty()) {
                c.m_mot_de_passe = cmd.empreinte;
                c.m_date_mot_de_passe = k_date_changement_force;
                c.m_nb_tentatives = 0;
            }
            if (cmd.niveau >= 0)
                c.m_niveau_acces = cmd.niveau;
        });
    }

    IssueCompte operator()(const VerrouillageCompte& cmd)
    {
        // Leaves the failure count as it is; the administrator's lock line covers the lock alone.
        return administre_compte(cmd.nom, [](C& c) { c.m_verrouille = 1; });
    }

    IssueCompte operator()(const DeverrouillageCompte& cmd)
    {
        // On an account that is not locked, a new password is still stored and told by the
        // password line; without one, nothing changes and the result is sans_changement.
        return administre_compte(cmd.nom, [&](C& c) {
            c.m_verrouille = 0;
            if (!cmd.empreinte.IsEmpty()) {
                c.m_mot_de_passe = cmd.empreinte;
                c.m_date_mot_de_passe = k_date_changement_force;
            }
        });
    }

    IssueCompte operator()(const ChangementMotDePasse& cmd)
    {
        const CString date = date_utc_texte(clock_service().now());
        return modifie_comptes(
            magasin, audit, AuteurChangement::utilisateur, cmd.nom,
            [&](Liste& liste) {
                // Searches from entry 0, unlike the administrator's commands, since the built-in
                // entry's password can be changed by its own user.
                C* c = trouve_tout(liste, cmd.nom);
                if (!c)
                    return RefusCompte::compte_absent;
                c->m_mot_de_passe = cmd.empreinte;
                c->m_date_mot_de_passe = date;
                return RefusCompte::aucun;
            },
            [&](const Liste&, const Liste&, std::vector<LigneCompte>& lignes) {
                // The same password given again, within the second: the
                // user's change is traced all the same.
                if (lignes.empty())
                    lignes.push_back(ligne(cmd.nom, IDS_CHANGEMENT_MOT_DE_PASSE, {}, ligne_compte::mot_de_passe, {cmd.nom}));
            });
    }

    IssueCompte operator()(const EchecConnexion& cmd)
    {
        // Filled by the callback, and copied to the result only if the whole change went through.
        EchecMotDePasse r;
        IssueCompte issue = modifie_comptes(
            magasin, audit, AuteurChangement::echec, cmd.nom,
            [&](Liste& liste) {
                // Counted on the store as it is now: the failures another
                // program counted meanwhile count too.
                r = {};
                // A limit of 0, the built-in entry or an unknown name gives null. The answer is
                // then `aucun` and not compte_absent, so that the attempt still gets its line.
                C* c = cmd.limite > 0 ? compte_utilisateur(liste, cmd.nom) : nullptr;
                if (!c)
                    return RefusCompte::aucun;
                r.compte = true;
                // With a limit of 3 and a count of 0, the first failure leaves 2 attempts and the
                // second leaves 1; the third reaches 3, locks the account and puts the count back
                // to 0.
                if (++c->m_nb_tentatives >= cmd.limite) {
                    c->m_verrouille = 1;
                    c->m_nb_tentatives = 0;
                    r.verrouille = true;
                } else {
                    r.restantes = cmd.limite - c->m_nb_tentatives;
                }
                return RefusCompte::aucun;
            },
            [&](const Liste&, const Liste&, std::vector<LigneCompte>& lignes) {
                // Not counted: the attempt's line alone.
                if (lignes.empty())
                    lignes.push_back(ligne(cmd.nom, IDS_CONNEXION_ECHOUEE, {}, 0, {cmd.nom}));
            });
        // Nothing counted without its line.
        if (issue.faite())
            issue.echec = r;
        return issue;
    }

    IssueCompte operator()(const ConnexionReussie& cmd)
    {
        if (!cmd.tracee) {
            // A signature's login has no line of its own (the signed
            // action's follows): the right password clears the failures'
            // count, and nothing else, on the store as it is now.
            magasin.modifie([&](Liste& liste) {
                C* c = trouve_tout(liste, cmd.nom);
                // With no account or a count already at 0 there is nothing to clear, and false
                // tells the store so.
                if (!c || c->m_nb_tentatives == 0)
                    return false;
                c->m_nb_tentatives = 0;
                return true;
            });
            return {};
        }
        return modifie_comptes(
            magasin, audit, AuteurChangement::connexion, cmd.nom,
            [&](Liste& liste) {
                // An unknown name is not refused here: the login line is written all the same.
                if (C* c = trouve_tout(liste, cmd.nom))
                    c->m_nb_tentatives = 0;
                return RefusCompte::aucun;
            },
            [&](const Liste&, const Liste&, std::vector<LigneCompte>& lignes) {
                // Lines derived for a login are empty, so this one must carry `tentatives` to tell
                // a cleared count. If the count was already 0, the line is written alone.
                lignes.insert(lignes.begin(), ligne(cmd.nom, IDS_CONNEXION_REUSSIE, {}, ligne_compte::tentatives, {cmd.nom}));
            });
    }

    IssueCompte operator()(const SuppressionTousComptes& cmd)
    {
        return administre(
            [&](Liste& liste) {
                // Keeps entry 0 and drops the rest; on an empty list it creates a default entry,
                // so liste[0] exists either way. The reference is taken after the resize, which
                // could otherwise invalidate it.
                liste.resize(1);
                C& integre = liste[0];
                integre.m_nom_utilisateur = k_compte_integre;
                integre.m_mot_de_passe = cmd.empreinte_integre;
                integre.m_niveau_acces = NIVEAU_MANAGER_ADMIN;
                return RefusCompte::aucun;
            },
            [&](const Liste&, const Liste&, std::vector<LigneCompte>& lignes) {
                // One line tells the whole store's deletion.
                lignes = {ligne(auteur, IDS_TOUS_COMPTES_SUPPRIMES, {}, ligne_compte::tout, {})};
            });
    }

    // Any entry by name (a user changing its own password, the built-in
    // entry's included).
    static C* trouve_tout(Liste& liste, const CString& nom)
    {
        for (C& c : liste)
            if (c.m_nom_utilisateur == nom)
                return &c;
        return nullptr;
    }
};

} // namespace

// The Commandes object holds references and lives for this one call. A command type added to the
// variant needs its own operator(), or std::visit does not compile.
IssueCompte applique_commande_compte(CComptesUtilisateurs& magasin, AuditSink& audit, const CString& auteur,
                                     const CommandeCompte& commande)
{
    Commandes commandes{magasin, audit, auteur};
    return std::visit(commandes, commande);
}

ActeurActuel MagasinComptes::verifie_acteur(const CString& utilisateur, DroitRequis requis,
                                            const std::function<bool(const CString&)>& est_membre_groupe,
                                            int niveau_sans_compte) const
{
    // The leading :: is needed: inside the class, the member of the same name hides the free
    // function.
    return ::verifie_acteur(m_comptes, utilisateur, requis, est_membre_groupe, niveau_sans_compte);
}
