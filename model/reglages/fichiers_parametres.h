#pragma once
// The parameter-set files of both modes: where they lie, loading (with the
// read-only merge of the machine's common sets) and saving.
//
// Where the files lie:
//   with application accounts      the common folder (Zent_Velmorantics)
//   without, for everyone else     the data folder: the administrator's is in
//                                  the common application data, a user's in
//                                  that user's own application data
//   common sets (users who are not administrators, without accounts): the
//   administrator's files, so that what the administrator saves is what
//   every other user sees, read-only.

#include "model/reglages/liste_parametre.h"

class CReglages_application;

// The two lists of the run: the model's own (and the tests'). Windows read
// them, and change them, through jeux_parametres_compteur() and
// jeux_parametres_antibio().
#if defined(ZENT_MODELE_INTERNE) || defined(ZENT_TESTS)
Cliste_parametre& liste_parametres_compteur();
Cliste_parametre_antibio& liste_parametres_antibio();
#endif

CString chemin_parametres(const CReglages_application& app);
CString chemin_parametres_antibio(const CReglages_application& app);
CString chemin_parametres_communs(const CReglages_application& app);
CString chemin_parametres_antibio_communs(const CReglages_application& app);

// Empty the mode's list and load it from the mode's file, merging the common
// sets when they apply; the list is never left empty. A file that cannot be
// read or is damaged is reported, left as it is, and the factory sets take
// its place for the run.
void charge_parametres(const CReglages_application& app);
// The same into a given list (the run's list is the one above).
void charge_parametres(const CReglages_application& app, Cliste_parametre& liste);
void charge_parametres_antibio(const CReglages_application& app);

// Load the mode's common file, when it exists, with m_persistant = false.
void lit_parametres_communs(const CReglages_application& app, Cliste_parametre& liste);
void lit_parametres_antibio_communs(const CReglages_application& app, Cliste_parametre_antibio& liste);

// The list's order to the mode's file (a reorder, a set the plater added):
// the file is read again under its lock and takes the list's order for the
// sets both hold; the values of those sets stay the file's, a set another
// program deleted stays deleted, a set this program made that the file
// never held is added, and the sets other programs added stay after the
// list's. A missing file is written whole from the list. A file that
// cannot be read, or written, is told, keeps what it held, and gives false.
// Folders are not created here.
bool enregistre_parametres(const CReglages_application& app, const Cliste_parametre& liste);
bool enregistre_parametres_antibio(const CReglages_application& app, const Cliste_parametre_antibio& liste);

// One change of one set of this program's list: what the file gets of it.
enum class NatureChangementParametre { ajout, modification, suppression };
template <class Parametre>
struct ChangementParametre {
    NatureChangementParametre nature = NatureChangementParametre::modification;
    // The set's name in the file before the change (modification, deletion).
    CString nom;
    // Its values after the change (addition, modification).
    const Parametre* valeurs = nullptr;
    // The set as the change began (modification): only the fields that
    // differ from it reach the file. None: the list's base of `valeurs`
    // (the set as this program last read or wrote it).
    const Parametre* debut = nullptr;
};

// Several programs write one set file: the file is read again under its
// lock, only this change is made in what it holds and it is written whole
// or not at all, so what another program wrote stays: an addition adds the
// set, a deletion takes it out, a modification applies to the file's set
// only the fields changed here. Then the list's set is what the file holds
// of it, and the list follows the file: a set another program added
// (unknown here by its name) is appended, and `ajoutes` gets how many.
// Refused, told once the trail is let go, the file untouched (false): a
// name another program's set holds; a set another program deleted; a
// field another program changed meanwhile (see actualise_parametre); a
// file that cannot be read as this program writes it, or written.
bool enregistre_changement(const CReglages_application& app, Cliste_parametre& liste,
                           const ChangementParametre<Cparametre>& changement, int* ajoutes = nullptr);
bool enregistre_changement(const CReglages_application& app, Cliste_parametre_antibio& liste,
                           const ChangementParametre<Cparametre_antibio>& changement, int* ajoutes = nullptr);

// The set named `nom` as the list holds it now: its fields changed here
// since it was last read or written applied to the file's set of that name,
// or, when the list no longer holds one, the set taken out of the file
// (enregistre_changement).
bool enregistre_etat_parametre(const CReglages_application& app, Cliste_parametre& liste, const CString& nom,
                               int* ajoutes = nullptr);
bool enregistre_etat_parametre(const CReglages_application& app, Cliste_parametre_antibio& liste,
                               const CString& nom, int* ajoutes = nullptr);

// Before a change of the list's `set` is made and traced, outside the
// trail's unit: the set takes what other programs saved of it since this
// program last read it, so that the change's lines say what the file holds.
// `travail`, when given, is an edit of `set` begun from `debut` (the set
// when none): the fields it did not change take the file's values; a field
// both this edit and another program changed is asked of the user (keep
// theirs, or apply mine) through the message services. The list also
// takes the sets other programs added (`ajoutes`).
enum class ActualisationParametre {
    faite,
    fichier_illisible,  // told: the change cannot be written
    absent_du_fichier,  // another program deleted the set: told
};
ActualisationParametre actualise_parametre(const CReglages_application& app, Cliste_parametre& liste, Cparametre* set,
                                           Cparametre* travail = nullptr, const Cparametre* debut = nullptr,
                                           int* ajoutes = nullptr);
ActualisationParametre actualise_parametre(const CReglages_application& app, Cliste_parametre_antibio& liste,
                                           Cparametre_antibio* set, Cparametre_antibio* travail = nullptr,
                                           const Cparametre_antibio* debut = nullptr, int* ajoutes = nullptr);

// The inhibition-zone factory reset: the model's shipped file copied whole
// over the mode's file, then the list loaded again from it.
enum class ReinitialisationParametres { fichier_usine_absent, echec_copie, faite };
ReinitialisationParametres reinitialise_parametres_antibio(const CReglages_application& app);
