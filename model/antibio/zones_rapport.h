#pragma once
// What the report view does to the last sample when one of its zones changed
// after the analysis: its diameter recomputed from the zone's radius in
// pixels, the zone re-interpreted by the report's variant, the sample's
// fields updated. The view then rewrites the cells these fields give.

#include "model/antibio/regles_antibiotiques.h"
#include "model/echantillons/echantillon_antibio.h"

#include <vector>

// Diameter of zone z in mm (single precision) from its disc's radius in
// pixels, the sample's image field and height; 0 without a height.
float diametre_zone_mm(const CEchantillon_antibio& e, int z);

// A ring was dragged (hint 7): the diameter text ("%.1f") and the retained
// text ("%d"); an interpreted zone is re-interpreted with the sample's own
// standard (its category text and its disc's code change).
struct TextesZoneModifiee {
    CString diametre;
    CString retenu;
};
TextesZoneModifiee reinterprete_zone_editee(CEchantillon_antibio& e, int z);

// The antibiotic of zone z changed and has a rule (hint 10): re-interpreted
// with the document's standard `norme_document`, "sdd" marks counting under
// every standard. Returns the new category code.
int reinterprete_zone_antibiotique(CEchantillon_antibio& e, int z, int norme_document);

// Zone z lost its rule (hint 11): no category, code -1, both breakpoints 0.
void efface_zone(CEchantillon_antibio& e, int z);

// Discs were added or removed (hint 12): for every zone below `antibiotiques`
// (the document's current set's count) the radius in mm is stored again and
// the zone takes its rule's values from `regles` by the row the sample's set
// keeps, is re-interpreted under `norme_document` and flagged interpreted; a
// zone without a row gets code -1. The new codes, by zone.
std::vector<int> reinterprete_zones_disques(CEchantillon_antibio& e, int antibiotiques, int norme_document,
                                            const std::vector<CRegle_antibiotique>& regles);

