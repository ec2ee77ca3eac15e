#pragma once
// The rules of the counter settings form that need no window: the robot's
// result code, the session roll-over, the camera's settling wait of the
// robot chain, the dilution list of the settings file, the bounds of the
// form's counting parameters (the debris size in both windows that edit it) and the centring of the form.

#include "model/liens/liens_externes.h"
#include "platform/core/cstring.h"

#include <functional>
#include <optional>
#include <vector>

// Result code answered to the robot after SAVE in the automatic chain:
// 1 and 2 a plate not to keep (with and without colonies), 3 and 4 a plate
// to keep, 5 no LIMS data or no record. erreur_bdd: reading the sample's
// LIMS row failed; maj_reussie: the LIMS row update succeeded; source_bdd:
// the LIMS data source exists; a_conserver: the row's growth-medium code is
// in the keep list (read only with a data source). CODE_ROBOT_ECHEC: 5.
int code_resultat_robot(bool erreur_bdd, bool maj_reussie, bool source_bdd, bool a_conserver, int total);

// The camera's settling wait before the recount of the automatic chain:
// waits of 600 ms while the camera is not ready, one wait of 500 ms, then
// again 600 ms waits while not ready; the two rounds share a limit of 20
// waits of 600 ms. `journal` gets the time-limit line when the 20th wait
// falls in the second round. Returns the number of 600 ms waits.
inline constexpr int ATTENTES_CAMERA_MAX = 20;
inline constexpr int ATTENTE_CAMERA_MS = 600;
inline constexpr int ATTENTE_CAMERA_PAUSE_MS = 500;
int attend_camera(const std::function<bool()>& prete, const std::function<void(int ms)>& attend,
                  const std::function<void(const CString&)>& journal);

// The dilution list of the form: n = "Nb element dilution" (at least 16)
// items "Taux dilution %d", each defaulting to the built-in table, shown
// with the decimal sign `separateur`. `lit`(key, default) reads one key. A
// key beyond the built-in table that is missing is left out, and so is a
// text the dilution field would refuse or take without a concentration.
inline constexpr int NOMBRE_DILUTIONS_STANDARD = 16;
std::vector<CString> dilutions_standard(char16_t separateur);
std::vector<CString> liste_dilutions(int nombre, const std::function<CString(const CString& cle, const CString& defaut)>& lit,
                                     char16_t separateur);
CString cle_dilution(int indice);
// The settings file keeps every dilution with '.', whatever the desktop that
// wrote it; a file written earlier with ',' is read as well. The list shows
// them with the desktop's decimal sign `separateur`.
CString dilution_affichee(const CString& texte_fichier, char16_t separateur);
CString dilution_enregistree(const CString& texte_liste, char16_t separateur);
// The decimal sign of the locale in force, as one character.
char16_t separateur_decimal();

// The bounds of the counting parameters, the one rule of every window that
// takes them (the settings form, the record dialog, the set editor's colour
// sensitivity). Each returns true when the value was corrected (the edit
// then shows the corrected text). A sensitivity is 1 to 100.
inline constexpr int SENSIBILITE_MIN = 1;
inline constexpr int SENSIBILITE_MAX = 100;
inline constexpr float DEBRIS_MAX_MM = 5.0f;
bool borne_sensibilite(int& valeur);
bool borne_debris(float& mm);
// The debris trackbar's position for a size in mm (0.05 mm a step), and
// the size of a position.
inline constexpr int PAS_DEBRIS_PAR_MM = 20;
int position_debris(float mm);
float debris_de_position(int position);
// A debris size as its edit shows it ("0,50" on a desktop writing ','), and
// as it shows a size borne_debris corrected ("5,0").
CString texte_debris(float mm);
CString texte_debris_corrige(float mm);
// The size one step (`pas` -1 or +1) from the trackbar's `position`, as its
// edit shows it; nothing at either end of the range.
std::optional<CString> texte_pas_debris(int position, int pas);
// A typed debris size (the desktop's decimal sign or '.'), held to the range;
// `corrige` when it was out of it. Nothing when the text is not one number.
struct DebrisTape {
    float mm = 0;
    bool corrige = false;
};
std::optional<DebrisTape> lit_debris(const CString& texte);

// A limit pair applies when its maximum is 0 (none) or not below its minimum.
bool limites_coherentes(int minimum, int maximum);
// A record's copy of a limit pair (`minimum`, `maximum`) takes the set's
// pair when it applies. A set keeps a pair that does not (a minimum typed
// above its maximum) until it is corrected, and no record takes it: the copy
// keeps its own pair, or, when that one does not apply either, the set's
// minimum with no maximum (0), as the limits switch clears it.
void prend_paire_limites(int& minimum, int& maximum, int minimum_parametre, int maximum_parametre);
