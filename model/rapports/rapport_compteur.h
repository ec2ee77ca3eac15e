#pragma once
// The page of a colony-counter record (template 1309): every named field
// from the record, its parameter set and its review state.

#include "model/rapports/rapport_echantillon.h"

class CEchantillon_compteur;

inline constexpr int MODELE_RAPPORT_COMPTEUR = 1309;
// The line between the colour classes 1 to 4 and 5 to 7: drawn only when a
// fifth class is there to be separated.
inline constexpr const char16_t* OBJET_SEPARATEUR_CLASSES = u"Separateur Couleurs";

RapportEchantillon remplit_rapport(const CEchantillon_compteur& echantillon, const ContexteRapport& contexte);
