#pragma once
// Access levels of application accounts, the four rights flags, and the
// account policies (password validity, idle time, login attempts).

#include "platform/core/cstring.h"

#include <functional>

enum Niveau_acces : int {
    NIVEAU_AUCUN = -1, // before any login: no level at all
    NIVEAU_MANAGER_ADMIN = 0,
    NIVEAU_ANALYSTE = 1,
    NIVEAU_LECTEUR = 2,
    NIVEAU_ADMINISTRATEUR = 3,
    NIVEAU_MANAGER = 4,
    NIVEAU_APPROBATEUR = 5,
};
constexpr int k_nb_niveaux_acces = 6;

// String id of a level's title; 0 for a code outside the levels.
int titre_niveau(int niveau);
// Levels 0 and 3 manage accounts.
bool niveau_administrateur(int niveau);

struct Droits_utilisateur {
    bool droit_modification = false;
    bool droit_reglages = false;
    bool droit_reinitialisation = false;
    bool droit_approbation = false;
    friend bool operator==(const Droits_utilisateur&, const Droits_utilisateur&) = default;
};

// The groups that give rights when the program has no application accounts.
extern const char16_t* const k_groupe_utilisateur_limite;
extern const char16_t* const k_groupe_lecteur_donnees;
extern const char16_t* const k_groupe_approbateur;

// From the logged-in account's level when the store holds two or more
// entries, else from the user's groups (asked in the order of the rules,
// stopping at the first membership found).
Droits_utilisateur calcule_droits(int nb_comptes, int niveau_acces,
                                  const std::function<bool(const CString&)>& est_membre_groupe);

// The policy codes; each is also the index of its combo-box item.
struct PolitiquesComptes {
    int m_delai_expiration_mdp = 3; // 0: 3 months, 1: 6, 2: 12, 3: never
    int m_temps_inactivite = 3;     // 0: 15 min, 1: 30 min, 2: 1 hour, 3: never
    int m_nb_max_tentatives = 2;    // 0: 3 attempts, 1: 5, 2: unlimited
};

extern const char16_t* const k_section_politiques;
extern const char16_t* const k_cle_delai_expiration;
extern const char16_t* const k_cle_temps_inactivite;
extern const char16_t* const k_cle_nb_max_tentatives;

// The three codes from the settings file, each with its default when absent
// (those of `defaut`, else the struct's).
PolitiquesComptes lit_politiques(const CString& chemin_ini, const PolitiquesComptes& defaut = {});
// Writes one policy key; false when the settings file could not be written.
bool ecrit_politique(const char16_t* cle, int code, const CString& chemin_ini);

// Idle period of a time code in milliseconds; 0 for "never".
int duree_inactivite_ms(int code);
// Failed logins that lock an account under an attempts code; 0 for "never
// lock". A code written by hand outside 0..2 locks after 3, the strictest
// policy: an edited settings file never turns the lock-out off.
int tentatives_avant_verrouillage(int code);
