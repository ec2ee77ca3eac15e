#pragma once
// The page of a colony-counter record (template 1309): every named field
// from the record, its parameter set and its review state.

#include "model/rapports/rapport_echantillon.h"

class CEchantillon_compteur;

inline constexpr int MODELE_RAPPORT_COMPTEUR = 1309;

RapportEchantillon remplit_rapport_compteur(const CEchantillon_compteur& echantillon, const ContexteRapport& contexte);
