// Colony-counter parameter sets: one set in the current layout or the legacy
// one, and a whole parameter file (a list of sets).

#include "fuzz/archive_input.h"
#include "fuzz/scratch.h"
#include "model/reglages/liste_parametre.h"

// The first byte modulo 3 picks the reader: 0 for one set in the current layout, 1 for one in the
// legacy layout, 2 for a whole list. A byte of 5 therefore reads a list.
ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::install_quiet_services();
    zent_fuzz::Input entree(data, size);
    const auto forme = entree.take<std::uint8_t>();
    const zent_fuzz::Bytes octets = entree.rest();
    if (forme % 3 == 2) {
        Cliste_parametre liste;
        (void)zent_fuzz::loaded(octets, [&](CArchive& ar) { (void)liste.serialise(ar, true); });
        return;
    }
    Cparametre p;
    const bool lu = zent_fuzz::loaded(octets, [&](CArchive& ar) {
        if (forme % 3 == 0)
            p.Serialize(ar);
        else
            p.lit_format_ancien(ar);
    });
    // Only a set that loaded whole is copied, compared and stored. A set read from the legacy
    // layout is stored through Serialize too, so it goes out in the current one.
    if (!lu)
        return;
    Cparametre copie;
    copie.copie(p);
    (void)copie.est_egal(p);
    (void)zent_fuzz::stored([&](CArchive& ar) { p.Serialize(ar); });
}

ZENT_FUZZ_SEEDS()
{
    Cparametre p;
    const zent_fuzz::Bytes un = zent_fuzz::stored([&](CArchive& ar) { p.Serialize(ar); });
    Cliste_parametre liste;
    liste.ajoute(std::make_unique<Cparametre>());
    liste.ajoute(std::make_unique<Cparametre>());
    const zent_fuzz::Bytes plusieurs = zent_fuzz::stored([&](CArchive& ar) { (void)liste.serialise(ar, true); });
    // The leading byte sends each seed to its reader. The first two carry the same bytes, written
    // by Serialize; only the reader they are given to differs.
    return {zent_fuzz::with_header(std::uint8_t{0}, un), zent_fuzz::with_header(std::uint8_t{1}, un),
            zent_fuzz::with_header(std::uint8_t{2}, plusieurs)};
}
