#pragma once
// The application's user accounts and their store: one UTF-16 text file shared
// by every user of the machine, whose first line is the MD5 of all record
// lines, and whose level, locked flag and attempt count are stored as digests
// of the user name followed by the number, so that no value can be edited by
// hand without breaking a digest.

#include "platform/core/cstring.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class CTextFileRead;

struct CCompte_utilisateur {
    CString m_nom_utilisateur;
    CString m_mot_de_passe;     // digest of the user name followed by the password
    int m_niveau_acces = 0;     // Niveau_acces
    CString m_date_mot_de_passe; // "%d-%d-%d %d:%d:%d" UTC, or "0000-00-00 00:00:00"
    int m_verrouille = 0;
    int m_nb_tentatives = 0;    // consecutive failed logins

    friend bool operator==(const CCompte_utilisateur&, const CCompte_utilisateur&) = default;
};

// Name of the built-in maker account, always entry 0 once accounts exist.
extern const char16_t* const k_compte_integre;
// The mark of a password that must be changed at the next login.
extern const char16_t* const k_date_changement_force;

// Digest of the built-in account's password: the factory value, which a
// setting may replace. Only the digest is kept, never the password itself.
extern const char16_t* const k_empreinte_integre_usine;
extern const char16_t* const k_section_securite;
extern const char16_t* const k_cle_empreinte_integre;

// The built-in account's password digest in force: the setting, else the
// factory value.
CString empreinte_compte_integre(const CString& chemin_ini);

// The built-in entry as the account dialogs (re)create it: level 0, the given
// password digest, changed now, not locked, no failed attempt.
CCompte_utilisateur compte_integre(const CString& empreinte, std::chrono::system_clock::time_point maintenant);

// Digest of a password: MD5 of the user name followed directly by it.
CString empreinte_mot_de_passe(const CString& utilisateur, const CString& mot_de_passe);

// A UTC time as the store writes it: "2026-01-05 16:09:08", zero-padded.
CString date_utc_texte(std::chrono::system_clock::time_point t);

// The store's text as its reader gives it (from the file, or from bytes in
// memory): the digest line, then a record a line. The records are added to
// `comptes` as they are read; true when each is whole and the digest
// matches them all.
bool lit_comptes_utilisateurs(CTextFileRead& lecteur, std::vector<CCompte_utilisateur>& comptes);

class CComptesUtilisateurs {
public:
    // chemin: the store file in the shared audit folder.
    explicit CComptesUtilisateurs(CString chemin);

#if defined(ZENT_MODELE_INTERNE) || defined(ZENT_SECURITE_INTERNE) || defined(ZENT_TESTS)
    // The store's writers are the model's (its account commands, each with
    // its lines) and this folder's own: a window that made a store of its
    // own from the path could otherwise save it, or change it in place,
    // with no line.
    // Writes the store, atomically and under a lock shared with the other
    // running copies: under that lock the store is read again and only the
    // changes this object made to the first m_nb_comptes records since it
    // last read or wrote the store are applied to it (applique_changements),
    // so another copy's save in between is kept; m_comptes then holds what
    // was written. A name holding ';', CR or LF would break the line format:
    // nothing is written then. An account added here under a name another
    // copy took meanwhile, or a first administrator when another copy made
    // one, is refused with that reason; a field another copy changed too is
    // asked of the user (keep theirs, or apply mine). A store that exists
    // but cannot be read as the program writes it is never written over.
    // Returns false, after telling the user, when the store was not written.
    bool enregistre_comptes_utilisateurs();
    // One change made on the store as it is now: under its lock the store is
    // read again, `change` is given its accounts and, when it says it changed
    // them, they are written back. m_comptes then holds the store as it is.
    // False, after telling the user, when the store could not be read again
    // or written (nothing is written then).
    bool modifie(const std::function<bool(std::vector<CCompte_utilisateur>&)>& change);
    // One change and what goes with it (its trail lines) as one unit: under
    // the store's lock `change` is given the accounts as the store holds
    // them now (none when there is no store yet) and, when it says it
    // changed them, they are written; `accompagne` is then called with the
    // lock still held, and when it fails the store is put back as it was
    // (removed when there was none). Another copy, which reads under the
    // lock, never sees the change without its lines. True when both were
    // done; a store that could not be written is told, a failed
    // `accompagne` is its own to tell.
    bool modifie_avec(const std::function<bool(std::vector<CCompte_utilisateur>&)>& change,
                      const std::function<bool()>& accompagne);
#endif
    // Reads the store again as it is now, under its lock, for a check (a
    // password, a right) that must see what the other running copies saved.
    // When it cannot be read or does not match its digest, the accounts held
    // stay as they were, cause_lecture() tells why, and false is returned.
    bool relit();
    // Reads the store, under the writers' lock; true when it exists and
    // matches its digest. The records read stay in m_comptes either way.
    bool charge_comptes_utilisateurs();
    // Why the last read found no store to read: the system's error for a
    // name that is missing or not a regular file (a folder, a device, a
    // pipe, a link refused); 0 when the file was read, matching or not.
    int erreur_lecture() const { return m_erreur_lecture; }
    // The same in words for a message naming the file: "it is held by
    // process 123 (flock)", "it is a folder, not a regular file", or the
    // system's text.
    const CString& cause_lecture() const { return m_cause_lecture; }

    const CString& chemin() const { return m_chemin_comptes; }
    // Whether the store's file is no longer the one last read or written
    // here (another copy saved, or it was replaced or removed): one look at
    // its status.
    bool change_depuis_lecture() const;
    // Counts the times the accounts held were replaced by the store's (read
    // or written): what was computed from them is stale once it moves.
    unsigned generation() const { return m_generation; }

    int m_nb_comptes = 0;
    std::vector<CCompte_utilisateur> m_comptes;

private:
    // The reading itself, for a caller holding the lock.
    bool lit_magasin();
    // Under the store's lock, reads it again and writes what `a_ecrire`
    // makes of it (given null when it could not be read); nothing when it
    // makes nothing. Failures are told once the lock is released.
    // `accompagne`, when given, follows the write as modifie_avec says.
    bool ecrit_sous_verrou(const std::function<std::optional<std::vector<CCompte_utilisateur>>(
                               const std::vector<CCompte_utilisateur>*)>& a_ecrire,
                           const std::function<bool()>& accompagne = {});
    // The store as read or written: held, and the base of the next changes.
    void adopte(const std::vector<CCompte_utilisateur>& comptes);

    CString m_chemin_comptes;
    int m_erreur_lecture = 0;
    CString m_cause_lecture;
    std::vector<CCompte_utilisateur> m_lus; // the store as last read or written
    // The file's status when last read or written: inode, size, change time.
    void note_etat_fichier();
    struct EtatFichier {
        unsigned long long inode = 0, taille = 0;
        long long secondes = -1, nanosecondes = 0;
        friend bool operator==(const EtatFichier&, const EtatFichier&) = default;
    };
    static EtatFichier etat_fichier(const CString& chemin);
    EtatFichier m_etat_fichier;
    unsigned m_generation = 0;
};

// What another copy saved meanwhile that this copy's changes meet.
struct ConflitsComptes {
    // Accounts added here that the store now holds under that name too.
    std::vector<CString> noms_pris;
    // Accounts whose field this copy changed and the other copy changed to
    // another value: "name: field" for the user, and the accounts' names.
    std::vector<CString> champs;
    std::vector<CString> comptes_changes;
    // This copy made the first administrator while another copy made one.
    bool premier_pris = false;
    bool vide() const { return noms_pris.empty() && champs.empty() && !premier_pris; }
};

// The store another copy left (`sur_disque`) with the changes made here from
// `lus` to `voulus`, account by account (by name): accounts added here are
// appended, those deleted here removed, and of those changed here only the
// fields changed here are replaced; everything else stays as on disk. An
// account deleted by the other copy stays deleted even when changed here.
// What the other copy did that meets these changes is given in `conflits`
// (an account added here under a name the store now holds keeps the
// store's; a field both changed keeps this copy's).
std::vector<CCompte_utilisateur> applique_changements(const std::vector<CCompte_utilisateur>& lus,
                                                      const std::vector<CCompte_utilisateur>& voulus,
                                                      const std::vector<CCompte_utilisateur>& sur_disque,
                                                      ConflitsComptes* conflits = nullptr);

// What the user is told of an account name another copy took meanwhile, and
// of a first administrator another copy made.
CString texte_nom_compte_pris(const CString& nom);
CString texte_premier_administrateur_pris();
// The question on fields ("bob: level", one a line) both this copy and
// another changed: Yes applies this copy's values, No keeps the others'.
CString texte_champs_comptes_changes(const std::vector<CString>& champs);

// Whether a password changed at `date` has outlived the validity policy
// (0: 3 months, 1: 6, 2: 12; 3 "never" is the caller's to skip).
bool mot_de_passe_expire(const CString& date, int politique, std::chrono::system_clock::time_point maintenant);
