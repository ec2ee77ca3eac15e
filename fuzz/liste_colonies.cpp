// Hand-made colony marks as records hold them, in every layout.

#include "fuzz/archive_input.h"
#include "model/liste_colonies.h"

// The input opens with 11 bytes: version, halo flag, x and y. What follows is the archive. A list
// that loads is searched around the point, copied and compared, then stored in layout 641 whatever
// layout it was read in.
ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input entree(data, size);
    const auto version = entree.take<std::uint16_t>();
    const auto halo = entree.take<std::uint8_t>();
    const auto x = entree.take<std::int32_t>();
    const auto y = entree.take<std::int32_t>();
    CListe_colonies liste;
    // Only the low bit of the halo byte counts: 2 reads as no halo, 3 as halo.
    if (!zent_fuzz::loaded(entree.rest(), [&](CArchive& ar) { liste.serialise(ar, version, (halo & 1) != 0); }))
        return;
    (void)liste.plus_proche(nullptr, x, y, 3);
    CListe_colonies copie;
    copie.copie(liste);
    (void)CListe_colonies::est_egal(copie, liste);
    (void)zent_fuzz::stored([&](CArchive& ar) { liste.serialise(ar, 641, false); });
}

ZENT_FUZZ_SEEDS()
{
    CListe_colonies liste;
    liste.AddTail({10, 20, 1, 3, 28, 1, 0});
    liste.AddTail({300, 40, 0, 2, 12, 1, 0});
    std::vector<zent_fuzz::Bytes> graines;
    for (const std::uint16_t version : {300, 600, 641}) {
        // Version, halo flag, x and y, in the order the target takes them. The last nine bytes
        // stay zero, so the flag agrees with the false given to serialise below. Version 641 is
        // 0x0281, written as 0x81 then 0x02.
        zent_fuzz::Bytes octets(2 + 1 + 8);
        octets[0] = static_cast<std::uint8_t>(version);
        octets[1] = static_cast<std::uint8_t>(version >> 8);
        const zent_fuzz::Bytes corps = zent_fuzz::stored([&](CArchive& ar) { liste.serialise(ar, version, false); });
        octets.insert(octets.end(), corps.begin(), corps.end());
        graines.push_back(octets);
    }
    return graines;
}
