#pragma once
// The sets of one mode as the windows reach them: the list read only, and
// the model's commands, each taking a value that says what the user did.
// Only who holds the list writable (the run's own lists, a test's) makes
// one, so a window changes a set through these commands alone.
//
// A change of one set is one traced edit: the set named by the window is
// looked up in the list, takes what other programs saved of it (its lines
// then say what the file holds), the command's change is made on a copy,
// and the copy is kept only when every field it changed is told by one of
// its lines (the set's described fields, champs_decrits_parametre.h); the
// set, its lines and its file then change together, or nothing does.

#include "model/difference_tracee.h"
#include "model/modification_tracee.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/suppression_parametre.h"

#include <functional>
#include <vector>

class CReglages_application;
template <class Liste>
class NotificationsParametres;

// Who changes the sets, and where: the run's settings (the files), its
// trail and the user its lines name.
struct ContexteParametres {
    const CReglages_application& app;
    AuditSink& audit;
    CString utilisateur;
};

// What an editor's kept change goes through, given by its link: the set
// file for one change, what other programs saved of the set meanwhile (the
// user asked about a field both changed) and the settings right as the
// store holds it now. All three are given. The unit itself is applied
// here, under the trail the editor's command is given: no link can keep
// the change without its lines.
template <class Parametre>
struct VoiesEdition {
    std::function<bool(const ChangementParametre<Parametre>&)> enregistre;
    std::function<bool(const Parametre* set, Parametre& travail, const Parametre& debut)> actualise;
    std::function<bool()> verifie_droit;
};

// How an editor's kept change ended.
template <class Parametre>
struct EditionGardee {
    IssueModification issue = IssueModification::refusee;
    // The list's set the edit now is (the created one at the head).
    const Parametre* set = nullptr;
    // Nothing was kept because the file could not take it / the right was
    // refused (told there).
    bool fichier_refuse = false;
    bool droit_refuse = false;
};

template <class Liste>
class JeuxParametres {
public:
    using Parametre = std::remove_const_t<std::remove_pointer_t<decltype(std::declval<Liste&>().element(0))>>;

    explicit JeuxParametres(Liste& liste) : m_liste(liste) {}
    JeuxParametres(const JeuxParametres&) = delete;
    JeuxParametres& operator=(const JeuxParametres&) = delete;
    virtual ~JeuxParametres() = default;

    const Liste& liste() const { return m_liste; }
#ifdef ZENT_TESTS
    // The tests set their sets up in place.
    Liste& liste_des_tests() { return m_liste; }
#endif

    // The set at `indice` deleted, its line `ligne` (supprime_parametre):
    // the file written without it, or nothing done.
    SuppressionParametre<Liste> supprime(const ContexteParametres& contexte, int indice, const CString& ligne);
    // The set at `de` moved to `a`; the list's order goes to the file (and
    // to the other documents' lists). False: an index outside the list,
    // nothing moved.
    bool deplace(const CReglages_application& app, int de, int a);

    // An editor's Save of its copy `travail` of the list's `set`, begun from
    // `debut`: the set and the copy first take what other programs saved of
    // it, `debut` becomes the set as it is then traced, `lignes` are asked
    // for only when the copy differs from it as the file would hold it, and
    // the copy is refused when it changes a field none of them tells; then
    // the set, its file and the lines change together, or nothing does.
    // Nothing to keep (the same values, a set deleted meanwhile): `faite`
    // with nothing written. The lines go to `audit` under `utilisateur`.
    EditionGardee<Parametre> garde_edition(AuditSink& audit, const CString& utilisateur, const Parametre* set,
                                           Parametre& travail, Parametre& debut,
                                           const std::function<std::vector<LigneDecrite>()>& lignes,
                                           const VoiesEdition<Parametre>& voies);
    // A set created in an editor (new, duplicated) added at the head of the
    // list, its file and its one line `ligne` one unit.
    EditionGardee<Parametre> cree_edition(AuditSink& audit, const CString& utilisateur, const Parametre& nouveau,
                                          const CString& ligne, const VoiesEdition<Parametre>& voies);

protected:
    // A change's one route: `change` makes it on a copy of `set` and gives
    // its lines with what each tells. Refused (nothing kept, nothing
    // written): a set this list does not hold, a change without a line, a
    // field changed that no line tells, a new name (an editor's Save).
    using Change = std::function<std::vector<LigneDecrite>(Parametre&)>;
    IssueModification modifie(const ContexteParametres& contexte, const Parametre* set, const Change& change);
    // A set the model makes itself (not an editor's), added at the head of
    // the list, its file and its one line `ligne`, under the context's
    // user, one unit.
    EditionGardee<Parametre> cree(const ContexteParametres& contexte, const Parametre& nouveau, const CString& ligne);

    // A set this list holds apart from its file (values for the current
    // sample only): a traced change of it begins from what the file holds
    // of it, so that neither its lines nor the file take the held values;
    // then the set is held as it was, but for the fields the change wrote.
    virtual bool tenu_a_part(const Parametre*) const { return false; }

    Liste& m_liste;

private:
    // The notifications' editor works on the list it is given.
    friend class NotificationsParametres<Liste>;

    bool actualise(const CReglages_application& app, Parametre* set, const Change& change);
    bool enregistre_etat(const CReglages_application& app, const CString& nom);
    EditionGardee<Parametre> garde_cible(AuditSink& audit, const CString& utilisateur, Parametre* cible,
                                         Parametre& travail, Parametre& debut,
                                         const std::function<std::vector<LigneDecrite>()>& lignes,
                                         const VoiesEdition<Parametre>& voies);
    EditionGardee<Parametre> cree_unite(AuditSink& audit, const Parametre& nouveau, const std::vector<AuditLine>& texte,
                                        const VoiesEdition<Parametre>& voies);
    // `faire` (a traced change of `set`, telling whether it was kept) run
    // on the set as the file holds it, when it is held apart (tenu_a_part).
    bool depuis_le_fichier(Parametre* set, const std::function<bool()>& faire);
};

// The change a copy of `set` makes, when every field it changed is told by
// one of `lignes`: the lines' texts to write, none otherwise (the change is
// then refused). The one check of every set change.
template <class Parametre>
std::vector<CString> lignes_si_tout_est_dit(const Parametre& set, const Parametre& copie,
                                            const std::vector<LigneDecrite>& lignes);
