#pragma once
// Every change of the account store is one of these commands: a value saying
// what the user did, applied by the model to the accounts as the store holds
// them now, under its lock. The command's trail lines come from the
// difference of every field of every account; a change that no line tells
// is refused, and the store's change and its lines are one unit (the trail
// held from the change to the lines, the store's lock held until the lines
// are written, the store put back when they cannot be). Outside the model the
// store is read only: these commands are the only way to change it.

#include "model/difference_tracee.h"
#include "model/modification_tracee.h"
#include "security/comptes/compte_utilisateur.h"
#include "security/comptes/droits_actuels.h"

#include <cstdint>
#include <functional>
#include <span>
#include <variant>
#include <vector>

// An account made by an administrator, or the first administrator (the
// store then holds the built-in entry and this account alone).
struct CreationCompte {
    CString nom;
    CString empreinte; // empreinte_mot_de_passe(nom, password)
    int niveau = NIVEAU_ANALYSTE;
    bool premier_administrateur = false;
    CString empreinte_integre; // the built-in entry's, for the first administrator
};

struct SuppressionCompte {
    CString nom;
};

// The account editor's OK: a password given by the administrator (to be
// changed at the next login) and/or a level; empty / -1 for no change.
struct ModificationCompte {
    CString nom;
    CString empreinte;
    int niveau = -1;
};

// Locked by an administrator.
struct VerrouillageCompte {
    CString nom;
};

// Unlocked by an administrator; with a new password (to be changed at the
// next login) when one is given.
struct DeverrouillageCompte {
    CString nom;
    CString empreinte;
};

// The account's own user changing its password.
struct ChangementMotDePasse {
    CString nom;
    CString empreinte;
};

// A wrong password given for the account: counted towards the lock-out
// unless `limite` (tentatives_avant_verrouillage) is 0 or the account is the
// built-in one; the attempt's line is written either way, or the lock-out's
// when it locks the account.
struct EchecConnexion {
    CString nom;
    int limite = 0;
};

// The right password given: the failures' count cleared, with the login's
// line when the login is traced. A signature's login is not: it clears the
// count alone, the one change of an account with no line of its own (the
// signed action's line follows it).
struct ConnexionReussie {
    CString nom;
    bool tracee = true;
};

// Every account deleted: the built-in entry alone stays, as installed.
struct SuppressionTousComptes {
    CString empreinte_integre;
};

using CommandeCompte = std::variant<CreationCompte, SuppressionCompte, ModificationCompte, VerrouillageCompte,
                                    DeverrouillageCompte, ChangementMotDePasse, EchecConnexion, ConnexionReussie,
                                    SuppressionTousComptes>;

// What a wrong password did to its account.
struct EchecMotDePasse {
    bool compte = false;     // counted towards the lock-out
    bool verrouille = false; // this failure locked the account
    int restantes = 0;       // attempts left when counted and not locked
};

// Why a command changed nothing.
enum class RefusCompte {
    aucun,
    sans_trace,       // the trail could not take its lines (the user told)
    non_ecrit,        // the store could not be read or written (the user told)
    compte_absent,    // no such account (deleted meanwhile)
    nom_pris,         // an account of that name exists (the user told)
    premier_pris,     // another program made the first administrator (the user told)
    non_dit,          // a change no line tells
    sans_changement,  // nothing to change and nothing to say
};

struct IssueCompte {
    RefusCompte refus = RefusCompte::aucun;
    EchecMotDePasse echec; // of an EchecConnexion
    bool faite() const { return refus == RefusCompte::aucun; }
};

namespace ligne_compte {
constexpr std::uint64_t mot_de_passe = 1u << 0;
constexpr std::uint64_t niveau = 1u << 1;
constexpr std::uint64_t verrouillage = 1u << 2;
constexpr std::uint64_t tentatives = 1u << 3;
constexpr std::uint64_t existence = 1u << 4; // an account made or deleted
constexpr std::uint64_t tout = ~std::uint64_t{0};
} // namespace ligne_compte

// Every field of an account with the kinds of line that tell its change.
// The name is none: an account is its name, made or deleted, never renamed.
const std::vector<ChampDecrit<CCompte_utilisateur>>& champs_compte();

// Who changed the accounts, which decides the lines' texts.
enum class AuteurChangement {
    administrateur, // the account console, the editor, the unlock dialog
    utilisateur,    // the account's own user (its password)
    echec,          // a wrong password (count, lock-out)
    connexion,      // a right password
};

// One line with the accounts it tells (none: every account).
struct LigneCompte {
    AuditLine ligne;
    LigneDecrite decrite;
    std::vector<CString> comptes;
};

// The lines of the store's change from `avant` to `apres`, account by
// account (by name), field by field, as `par` words them under `auteur`.
std::vector<LigneCompte> lignes_comptes(const std::vector<CCompte_utilisateur>& avant,
                                        const std::vector<CCompte_utilisateur>& apres, AuteurChangement par,
                                        const CString& auteur);

// Which accounts and fields change from `avant` to `apres` that none of
// `lignes` tells: "name: field", "name: made", "name: deleted".
std::vector<CString> changements_comptes_non_dits(const std::vector<CCompte_utilisateur>& avant,
                                                  const std::vector<CCompte_utilisateur>& apres,
                                                  const std::vector<LigneCompte>& lignes);

// Applies `commande`, made by the logged-in user `auteur`, to the store as
// it is now. What refuses it is told to the user (once the trail is let go),
// but for an account gone meanwhile and a change that is no change.
IssueCompte applique_commande_compte(CComptesUtilisateurs& magasin, AuditSink& audit, const CString& auteur,
                                     const CommandeCompte& commande);

#if defined(ZENT_MODELE_INTERNE) || defined(ZENT_TESTS)
// What a command says besides the difference's lines (a login's line, one
// line for a whole store deleted), given the store before and after.
using CompleteLignes = std::function<void(const std::vector<CCompte_utilisateur>& avant,
                                          const std::vector<CCompte_utilisateur>& apres,
                                          std::vector<LigneCompte>& lignes)>;
// The one traced change of the store the commands share: `change` edits a
// copy of the accounts as the store holds them now and gives its refusal
// (RefusCompte::aucun to go on); the lines come from the difference (and
// `complete`), a difference no line tells refuses the change, and the store
// and its lines are written as one unit. A change whose lines say nothing
// of the store (a failed login not counted) writes its lines alone.
IssueCompte modifie_comptes(CComptesUtilisateurs& magasin, AuditSink& audit, AuteurChangement par,
                            const CString& auteur,
                            const std::function<RefusCompte(std::vector<CCompte_utilisateur>&)>& change,
                            const CompleteLignes& complete = {});
#endif

// The store as the windows see it: read only, read again on demand, and
// changed through the commands above alone.
class MagasinComptes {
public:
    MagasinComptes(CComptesUtilisateurs& comptes, AuditSink& audit) : m_comptes(comptes), m_audit(audit) {}

    const CComptesUtilisateurs& comptes() const { return m_comptes; }
    // Reads the store again as it is now (CComptesUtilisateurs::relit).
    bool relit() const { return m_comptes.relit(); }
    // The actor's entry as the store holds it now (::verifie_acteur).
    ActeurActuel verifie_acteur(const CString& utilisateur, DroitRequis requis,
                                const std::function<bool(const CString&)>& est_membre_groupe,
                                int niveau_sans_compte = NIVEAU_AUCUN) const;
    IssueCompte applique(const CString& auteur, const CommandeCompte& commande) const
    {
        return applique_commande_compte(m_comptes, m_audit, auteur, commande);
    }

private:
    CComptesUtilisateurs& m_comptes;
    AuditSink& m_audit;
};
