/*
 * Holds the program's single record-dialog factory, created empty at first call.
 */
#include "antibio/dialogue_echantillon_antibio.h"

FabriqueDialogueEchantillonAntibio& fabrique_dialogue_echantillon_antibio()
{
    static FabriqueDialogueEchantillonAntibio fabrique;
    return fabrique;
}
