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

protected:
    // A change's one route: `change` makes it on a copy of `set` and gives
    // its lines with what each tells. Refused (nothing kept, nothing
    // written): a set this list does not hold, a change without a line, a
    // field changed that no line tells.
    using Change = std::function<std::vector<LigneDecrite>(Parametre&)>;
    IssueModification modifie(const ContexteParametres& contexte, const Parametre* set, const Change& change);

    Liste& m_liste;

private:
    // The notifications' editor works on the list it is given.
    friend class NotificationsParametres<Liste>;

    bool actualise(const CReglages_application& app, Parametre* set, const Change& change);
    bool enregistre_etat(const CReglages_application& app, const CString& nom);
};

// The change a copy of `set` makes, when every field it changed is told by
// one of `lignes`: the lines' texts to write, none otherwise (the change is
// then refused). The one check of every set change.
template <class Parametre>
std::vector<CString> lignes_si_tout_est_dit(const Parametre& set, const Parametre& copie,
                                            const std::vector<LigneDecrite>& lignes);
