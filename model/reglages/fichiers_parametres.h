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

// The two lists of the run.
Cliste_parametre& liste_parametres_compteur();
Cliste_parametre_antibio& liste_parametres_antibio();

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

// Write the list to the mode's file, whole or not at all; a file that
// cannot be written (opened, written, a full disk) is told, keeps what it
// held, and gives false. Folders are not created here.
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
};

// Several programs write one set file: the file is read again under its
// lock, only this change is made in what it holds and it is written whole
// or not at all, so what another program wrote stays. Then the list follows
// the file: a set another program added (unknown here by its name) is
// appended, and `ajoutes` gets how many. A file that cannot be read whole
// is written from the list, as before. False: not written (told, the former
// file kept).
bool enregistre_changement(const CReglages_application& app, Cliste_parametre& liste,
                           const ChangementParametre<Cparametre>& changement, int* ajoutes = nullptr);
bool enregistre_changement(const CReglages_application& app, Cliste_parametre_antibio& liste,
                           const ChangementParametre<Cparametre_antibio>& changement, int* ajoutes = nullptr);

// The set named `nom` as the list holds it now: written over the file's
// set of that name, or, when the list no longer holds one, taken out of the
// file (enregistre_changement).
bool enregistre_etat_parametre(const CReglages_application& app, Cliste_parametre& liste, const CString& nom,
                               int* ajoutes = nullptr);
bool enregistre_etat_parametre(const CReglages_application& app, Cliste_parametre_antibio& liste,
                               const CString& nom, int* ajoutes = nullptr);

// The inhibition-zone factory reset: the model's shipped file copied whole
// over the mode's file, then the list loaded again from it.
enum class ReinitialisationParametres { fichier_usine_absent, echec_copie, faite };
ReinitialisationParametres reinitialise_parametres_antibio(const CReglages_application& app);
