#pragma once
// The inhibition-zone record dialog as the application makes it for a report
// view's results grid: on that view's document, registered as the
// application's open record dialog for the navigation keys.

#include "antibio/dialogue_echantillon_antibio.h"

class CRapportAntibioView;

FabriqueDialogueEchantillonAntibio fabrique_fiche_antibio_application(CRapportAntibioView& vue);
