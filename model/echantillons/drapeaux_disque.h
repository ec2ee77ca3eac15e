#pragma once
// The five flag bytes of an inhibition-zone sample's disc record
// (`CDisque_antibiotique::drapeaux`), by name.

enum DrapeauDisque : int {
    DISQUE_INTERPRETE = 0,  // the zone has a rule and its category shows
    DISQUE_AJOUTE = 1,      // the disc was added by hand
    DISQUE_SUPPRIME = 2,    // the disc was removed by hand
    DISQUE_ZONE_EDITEE = 3, // the zone's ring was dragged by hand
    DISQUE_DEPLACE = 4,     // the disc was moved by hand
};
