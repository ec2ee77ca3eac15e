#pragma once
// A counter sample's count through the engine, shared by the settings form
// and the record dialog: the request built from the sample, the count's
// figures written into it, and the concentrations and colony diameters
// computed from it at an explicit picture scale.

#include "analysis/comptage/comptage_colonies.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/echelle.h"

// The colonies' smallest diameter in pixels: the sample's debris size at
// that scale (0 without a scale).
double debris_pixels(const CEchantillon_compteur& echantillon, int cote_pixels);

// The set's countable surface as a part of the picture's square, from the
// sample's dish field (0 without a field).
float part_boite_image(const CEchantillon_compteur& echantillon);

// The sample's dilution rate as the engine applies it to a volume.
AppliqueDilution dilution_echantillon(const CEchantillon_compteur& echantillon);
// CFU per mL of `compte` colonies grown from `volume` mL of the sample, at
// its dilution rate (concentration_ufc).
float concentration_echantillon(const CEchantillon_compteur& echantillon, int compte, float volume);
// A rate that gives a concentration: a count of one in one mL at that rate
// is a figure, not the "not computable" mark (a rate of 0, a negative or an
// overflowing one is not).
bool taux_donne_concentration(const CTauxDilution& taux);
// The total's and the classes' concentrations computed again from their
// counts in the record's own volume: what a count changed by hand gives
// where the engine has nothing to compute from (no dish outline, no scale),
// so that the figures recorded beside a count are always its own.
void concentrations_du_volume(CEchantillon_compteur& echantillon);

// The request for a count of `echantillon` with its own set copy, outline,
// scale and relief option; the caller gives the pictures (and may take the
// sensitivity, debris size and default dish diameter from elsewhere).
CDemande_comptage demande_comptage(const CEchantillon_compteur& echantillon, const CZones_exclues* exclusions,
                                   bool modele_k40);

// The count's total, category counts and detected colonies become the
// sample's (categories past the count's are 0).
void applique_comptage(CEchantillon_compteur& echantillon, const CResultat_comptage& resultat);

// recompte_spirale, the class counts set by hand (class not automatic)
// kept as they were.
void recompte_spirale_gardant_classes(CComptage_colonies& moteur, CEchantillon_compteur& echantillon, double debris,
                                      const CZones_exclues* exclusions);

// The figures computed after a count or a correction: for a spiral plate
// the ring areas counted again with the corrections, then the concentrations
// (with the sample's concentration option) and the diameter statistics.
// cote_pixels: the picture side the field covers (see mm_par_pixel).
// garde_classes_forcees: class counts set by hand survive the spiral recount.
// Returns false, with the sample untouched, while the engine has nothing to
// compute from (no count for a spiral plate, no dish outline); any other
// failure of the engine is thrown.
bool calcule_resultats_comptage(CComptage_colonies& moteur, CEchantillon_compteur& echantillon, int cote_pixels,
                                const CZones_exclues* exclusions, bool garde_classes_forcees);
