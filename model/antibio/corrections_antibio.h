#pragma once
// What the review of an inhibition-zone sample changed by hand, as audit
// messages: discs added and removed, discs moved, zones whose diameter
// changed. Each disc of the reviewed sample is compared with the disc it was
// at analysis time, followed through removals, additions and reordering.

#include "model/echantillons/echantillon_antibio.h"
#include "model/reglages/liens_externes.h"

#include <vector>

// For each slot of the reviewed sample, the slot of the analysed sample its
// disc came from; -1 for a disc added during the review. Empty: slot i is
// disc i.
using OrigineDisques = std::vector<int>;

// The audit messages of a review, in order: added count (406), removed count
// (407), the list of diameters (499 each) when discs were added or removed,
// moved discs (447), changed zone diameters (405).
std::vector<CString> messages_corrections(const CEchantillon_antibio& reference, const CEchantillon_antibio& revu,
                                          const OrigineDisques& origine, int nombre_antibiotiques);

// "%.1f" of a zone's diameter in mm (twice its radius), with a point.
CString texte_diametre(float rayon_mm);

// The row a sample writes into the LIMS.
ResultatsLimsAntibio resultats_lims(const CEchantillon_antibio& echantillon, const CString& operateur,
                                    const CString& heure_analyse, const CString& bacterie, const CString& appareil);
