#pragma once
// The record dialog's recount, in order and without a window: the camera
// paused, the record's picture counted again with the record's own set
// copy, outline and scale, its hand corrections applied again (a spiral
// plate's rings counted again) and its forced class counts kept; then the
// figures at the record's scale, its recorded picture height.

#include "analysis/comptage/comptage_colonies.h"
#include "model/compteur/flux_comptage.h"
#include "model/echantillons/echantillon_compteur.h"

class CameraCompteur;

struct EntreeRecompte {
    const CSimple_image_DIB* image_a = nullptr;   // the record's picture A
    const CSimple_image_DIB* image_b = nullptr;   // its picture B, or null
    CSimple_image_DIB* image_travail = nullptr;   // receives the painted count, or null
    const CZones_exclues* exclusions = nullptr;
    bool modele_k40 = false;
};

// Counts the record again; the engine's failure in `erreur` (the record as
// it was then).
ResultatCalcul recompte_fiche(CComptage_colonies& moteur, CEchantillon_compteur& echantillon,
                              const EntreeRecompte& entree, CameraCompteur* camera);

// The record's figures after a recount or a correction: an automatic
// count's concentrations and diameters at the record's scale, a forced
// count's concentrations from its set's volume.
ResultatCalcul calcule_resultats_fiche(CComptage_colonies& moteur, CEchantillon_compteur& echantillon,
                                       const CZones_exclues* exclusions);
