#pragma once
// The page of an inhibition-zone record (templates 144 to 148 by antibiotic
// count): the legend of its standard, one row per disc with its label,
// category, retained diameter and breakpoints, and the footnotes its rules'
// marks call for.

#include "model/rapports/rapport_echantillon.h"

class CEchantillon_antibio;

// The template of a record whose parameter set has `nombre_antibiotiques`
// discs; 0 when there is none (only a damaged file gives such a count).
int modele_rapport_antibio(int nombre_antibiotiques);

// "r / s" of the R and S breakpoints ("--" for 0) followed by the suffix of
// the rule's marks for category `categorie`.
CString texte_seuils_antibio(int seuil_r, int seuil_s, const CString& marques, int categorie);

RapportEchantillon remplit_rapport(const CEchantillon_antibio& echantillon, const ContexteRapport& contexte);
