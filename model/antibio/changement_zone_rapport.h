#pragma once
// A zone of the report's last sample changed: its ring was dragged on the
// canvas, or it takes another antibiotic or loses its rule after an edit of
// the current set. The zone is re-interpreted or cleared in the sample, and
// everything the report shows of it is given back at once (the disc's
// category code, the cells of each display), so that the report view only
// writes them.

#include "model/compteur/table_resultats.h"
#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/cstring.h"

#include <optional>
#include <vector>

// One cell of a results row: its column, its text and, for a figure, the
// figure itself (the grid shows it and the exports write it from there).
struct CelluleZone {
    int colonne = 0;
    CString texte;
    ChiffreResultat chiffre{};

    // Two cells that show the same text in the same column.
    bool operator==(const CelluleZone& autre) const { return colonne == autre.colonne && texte == autre.texte; }
};

struct ResultatZoneRapport {
    // False: zone out of range, the sample is untouched and nothing shows.
    bool applique = false;
    // The code the canvas's disc takes (-1: not interpreted).
    int categorie = -1;
    bool interpretee = false;
    // The cells of the sample's row (details display) and of the zone's row
    // (multi-line display); none when the zone holds no disc.
    std::vector<CelluleZone> details;
    std::vector<CelluleZone> multilignes;
};

// The antibiotic of zone z changed and has a rule: the zone is
// re-interpreted under `norme_document`, the standard of the document's
// current set (none: the sample's own).
ResultatZoneRapport change_antibiotique_zone(CEchantillon_antibio& e, int z, std::optional<int> norme_document);

// Zone z lost its rule: it is cleared and its antibiotic and result cells
// show a single space.
ResultatZoneRapport perd_regle_zone(CEchantillon_antibio& e, int z);

// The ring of zone z was dragged (the zone's radius in pixels changed): the
// zone is re-interpreted as reinterprete_zone_editee does; the cells are its
// diameter texts and comment, and its category, breakpoints and range when
// it is interpreted. The canvas keeps its own category for the disc.
ResultatZoneRapport zone_editee_rapport(CEchantillon_antibio& e, int z);
