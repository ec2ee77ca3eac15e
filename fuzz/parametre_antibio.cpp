// Inhibition-zone parameter sets: one set, and a whole parameter file.

#include "fuzz/archive_input.h"
#include "fuzz/scratch.h"
#include "model/reglages/liste_parametre.h"

// The first byte's parity picks the reader: even for one set, odd for a whole list, so 7 reads a
// list. The list path ends after the load; a single set goes on to be copied, compared and stored.
ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::install_quiet_services();
    zent_fuzz::Input entree(data, size);
    const auto forme = entree.take<std::uint8_t>();
    const zent_fuzz::Bytes octets = entree.rest();
    if (forme % 2 == 1) {
        Cliste_parametre_antibio liste;
        (void)zent_fuzz::loaded(octets, [&](CArchive& ar) { liste.serialise(ar, true); });
        return;
    }
    Cparametre_antibio p;
    // A set whose load failed goes no further, so the copy below starts from a complete one.
    if (!zent_fuzz::loaded(octets, [&](CArchive& ar) { p.Serialize(ar); }))
        return;
    Cparametre_antibio copie;
    copie.copie(p);
    (void)copie.est_egal(p);
    (void)zent_fuzz::stored([&](CArchive& ar) { p.Serialize(ar); });
}

ZENT_FUZZ_SEEDS()
{
    Cparametre_antibio p;
    const zent_fuzz::Bytes un = zent_fuzz::stored([&](CArchive& ar) { p.Serialize(ar); });
    Cliste_parametre_antibio liste;
    liste.ajoute(std::make_unique<Cparametre_antibio>());
    const zent_fuzz::Bytes plusieurs = zent_fuzz::stored([&](CArchive& ar) { liste.serialise(ar, true); });
    // The leading 0 and 1 match the parity test in the target: the single set goes to Serialize,
    // the list to serialise. Swapping them would hand each body to the other reader.
    return {zent_fuzz::with_header(std::uint8_t{0}, un), zent_fuzz::with_header(std::uint8_t{1}, plusieurs)};
}
