// Dish outlines of every kind as records hold them, then the tests the
// counter runs on them.

#include "fuzz/archive_input.h"
#include "model/mire.h"

// A 17-byte header (type, x, y, tolerance, scale) comes before the archive. The same x and y serve
// as the point tested against the outline and as the last two arguments of the scaled copy.
ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input entree(data, size);
    const auto type = entree.take<std::uint8_t>();
    const auto x = entree.take<std::int32_t>();
    const auto y = entree.take<std::int32_t>();
    const auto tolerance = entree.take<std::int32_t>();
    const auto echelle = entree.take<float>();
    CMire mire;
    // The remainder keeps the type within 0 to 5, so a byte of 7 gives type 1. It is set before
    // the load, as the seeds set it before they store.
    mire.m_type = type % 6;
    if (!zent_fuzz::loaded(entree.rest(), [&](CArchive& ar) { mire.Serialize(ar); }))
        return;
    (void)mire.contient(x, y);
    (void)mire.direction(x, y);
    (void)mire.poignee_rectangle(x, y, tolerance);
    CMire copie;
    // No range is imposed here on the scale or the point; they go in as the input gives them.
    copie.copie_echelle(mire, echelle, x, y);
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    // One seed for each type the target can choose. The type byte is already below 6, so the
    // target's remainder leaves it unchanged.
    for (std::uint8_t type = 0; type < 6; ++type) {
        CMire mire;
        mire.m_type = type;
        mire.m_centre = {500, 500};
        mire.m_rayon = 450;
        for (int i = 0; i < NOMBRE_RAYONS_MIRE; ++i)
            mire.m_rayons[i] = 30 * (i + 1);
        mire.m_rectangle = CRect(10, 10, 990, 990);
        zent_fuzz::Bytes octets{type};
        // x, y and tolerance, as raw four-byte values in the machine's own order. The point (500,
        // 500) is the centre set above.
        for (const std::int32_t v : {500, 500, 4})
            octets.insert(octets.end(), reinterpret_cast<const std::uint8_t*>(&v),
                          reinterpret_cast<const std::uint8_t*>(&v) + 4);
        const float f = 0.5f;
        octets.insert(octets.end(), reinterpret_cast<const std::uint8_t*>(&f),
                      reinterpret_cast<const std::uint8_t*>(&f) + 4);
        const zent_fuzz::Bytes corps = zent_fuzz::stored([&](CArchive& ar) { mire.Serialize(ar); });
        octets.insert(octets.end(), corps.begin(), corps.end());
        graines.push_back(octets);
    }
    return graines;
}
