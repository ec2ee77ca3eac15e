#pragma once
// Each mode's own settings in the settings file: the set new documents start
// with, the lighting reminder, the results-list column layout and, for the
// colony counter, the region of interest. They live in globals of the mode,
// read by the documents and views; loaded for both modes at start-up and
// saved for the current mode at exit.

#include "platform/core/cstring.h"

class CReglages_application;

inline constexpr int NB_LARGEURS_COLONNES = 35;
inline constexpr int NB_POSITIONS_DETAILS = 34;
inline constexpr int NB_POSITIONS_MULTILIGNES = 21;
inline constexpr int NB_LARGEURS_COLONNES_ANTIBIO = 70;
inline constexpr int NB_POSITIONS_DETAILS_ANTIBIO = 56;
inline constexpr int NB_POSITIONS_MULTILIGNES_ANTIBIO = 14;
inline constexpr int COLONNE_CONCENTRATION = 6;

// Colony-counter mode (section "ColonyCounter").
extern CString nom_parametre_defaut;
extern int roi_centre_x, roi_centre_y, roi_taille_x, roi_taille_y;
extern bool rappel_eclairage;
extern int largeurs_colonnes[NB_LARGEURS_COLONNES];
extern int positions_colonnes_details[NB_POSITIONS_DETAILS];
extern int positions_colonnes_multilignes[NB_POSITIONS_MULTILIGNES];

// Inhibition-zone mode (section "Antibio").
extern CString nom_parametre_defaut_antibio;
extern bool rappel_eclairage_antibio;
extern int largeurs_colonnes_antibio[NB_LARGEURS_COLONNES_ANTIBIO];
extern int positions_colonnes_details_antibio[NB_POSITIONS_DETAILS_ANTIBIO];
extern int positions_colonnes_multilignes_antibio[NB_POSITIONS_MULTILIGNES_ANTIBIO];

// The built-in layouts; the concentration column is hidden when the
// application's concentration option is off.
void colonnes_par_defaut(bool option_concentration);
// The built-in width of colony-counter column `indice` (0..34).
int largeur_colonne_defaut(int indice);
void colonnes_par_defaut_antibio();
// The built-in width of inhibition-zone width entry `indice` (0..69).
int largeur_colonne_defaut_antibio(int indice);
// True when both colony-counter position tables are permutations.
bool verifie_colonnes();

// The keys of each mode: read at start-up, written at exit.
void lit_reglages_compteur(const CReglages_application& app);
void ecrit_reglages_compteur(CReglages_application& app);
void lit_reglages_antibio(const CReglages_application& app);
void ecrit_reglages_antibio(CReglages_application& app);

// Start-up loads (the mode's parameter-set list, then its keys) and exit
// saves (the list is emptied, not written: every change was written when it
// was made; then the keys) of each mode.
void charge_reglages_compteur(CReglages_application& app);
void enregistre_reglages_compteur(CReglages_application& app);
void charge_reglages_antibio(CReglages_application& app);
void enregistre_reglages_antibio(CReglages_application& app);
// FFTW's planning knowledge, kept in the data folder's wisdom.dat: read with
// the colony counter's settings, written with them at exit.
void enregistre_fichier_wisdom(const CReglages_application& app);
