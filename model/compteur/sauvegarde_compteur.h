#pragma once
// The decisions of SAVE in the counter settings form that need no window:
// whether the plate is counted again, the comment and notes recorded, the
// audit lines, what the LIMS receives when its row could not be read, and
// the answer to the robot.

#include "model/compteur/regles_reglages_compteur.h"
#include "platform/core/cstring.h"

#include <vector>

class CConnectionTCPIP;
class CEchantillon_compteur;

// SAVE counts again unless the preview shows a count made with the present
// "Concentration option".
bool recompte_avant_enregistrement(bool apercu, bool prorata_du_compte, bool prorata_actuel);

// The typed comment, followed by " .. " when there is one, then the notes of
// the hand corrections and of the count limits.
void prepare_commentaire(CEchantillon_compteur& echantillon, const CString& commentaire);

// The audit lines of a SAVE: the enumeration, the colony counts, the dilution
// and concentration with the number of exclusion zones, and the typed
// comment when there is one. separateur: the locale's decimal sign.
std::vector<CString> lignes_audit_enregistrement(const CEchantillon_compteur& echantillon,
                                                 const CString& commentaire, char16_t separateur,
                                                 int nombre_exclusions);

// In the robot chain, a plate whose LIMS row could not be read goes to the
// LIMS with nothing counted: total, concentration and the result classes'
// figures are 0.
void efface_resultats(CEchantillon_compteur& echantillon);

// The robot's answer: the result code set, sent, then cleared.
void repond_robot(CConnectionTCPIP& robot, int code);
