#pragma once
// Rules of recording a counted plate that need no window: the bar-code
// number, the whole-plate count of a partly counted plate, the history entry
// of a recording and the values of the sample's LIMS row.

#include "platform/core/cstring.h"
#include "platform/core/time_value.h"

#include <chrono>
#include <optional>

class CBDDCommunication;
class CEchantillon_compteur;
struct CEntree_historique;

// The name of the spiral plater's special parameter set.
inline constexpr const char16_t* NOM_PARAMETRE_GYRELLO = u"**Gyrello**";

// A 32-character bar code as sample number: the number becomes characters
// 22 to 31, "-" and characters 9 to 12 (from 0), the code goes to the
// comment. Other numbers are left alone; false then.
bool applique_code_barre(CString& numero, CString& commentaire);

// The sample's area: the part of the plate that was counted, in percent,
// in double: the part of the dish the record's outline, exclusions and
// picture give (part_comptee) when its counted volume is that part of the
// plated volume, as a count makes it, so that one plate has one area
// whatever volume was plated; else, and for a spiral plate or a count not
// prorated over the dish, the counted volume x 100 / the plated volume. 0
// when the plated volume is 0. The one figure the results lists, the CSV
// files, the workbook and the reports show.
double surface_comptee(const CEchantillon_compteur& echantillon);
// The same area in single precision, as a pro-rata count is brought to the
// whole plate with: nothing when either volume is 0 (or the result is not a
// finite positive number), no rescaling then.
std::optional<float> pourcentage_compte(const CEchantillon_compteur& echantillon);
// A count brought to the whole plate: count x 100 / percentage + 0.5,
// truncated.
int compte_plaque_entiere(int compte, float pourcentage);

// A history entry of `texte` by `utilisateur` at `moment`: the local date
// and time texts and the UTC time.
CEntree_historique entree_historique(std::chrono::system_clock::time_point moment, const CString& utilisateur,
                                     const CString& texte);

// What the LIMS row receives besides the sample.
struct ContexteLims {
    CTime heure;                    // control (and validation) time
    CString appareil;               // device name, else serial number
    CString utilisateur;            // operator when no robot is configured
    bool colonnes_manuelles = false;  // also the manual columns
    bool operateur = false;         // also the validation operator
};
// Assigns the sample's results to the members of the link's row (only the
// columns the link has configured are written by it). The row must have been
// read: its concentrations are the record's own, none when the row holds no
// usable rate (concentration_ligne_lims).
void remplit_lims_compteur(CBDDCommunication& lien, const CEchantillon_compteur& echantillon,
                           const ContexteLims& contexte);
