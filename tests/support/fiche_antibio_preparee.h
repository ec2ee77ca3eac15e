#pragma once
// A recorded zone sample set up by a test before what it checks, in place:
// the program reaches records only as const, and changes them through the
// model's traced edits, which take no change without its line.

#include "model/antibio/liste_echantillons_antibio.h"
#include "tests/support/recorded_samples.h"

template <class Prepare>
void prepare_fiche_antibio(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& fiche, Prepare prepare)
{
    prepare(RecordedSamplesAccess::record(liste, fiche));
}
