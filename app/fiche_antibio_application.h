#pragma once
// The inhibition-zone record dialog as the application makes it: on the
// active document, registered as the application's open record dialog for
// the navigation keys.

#include "antibio/dialogue_echantillon_antibio.h"

class CZentApp;

FabriqueDialogueEchantillonAntibio fabrique_fiche_antibio_application(CZentApp& app);
