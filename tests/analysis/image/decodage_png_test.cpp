// The PNG decoder's own route for 8-bit RGB (taken with two threads or more)
// gives libpng's pixels and libpng's refusals, whatever the rows' filters,
// the IDAT chunks' sizes and the damage.

#include "analysis/image/decodage.h"
#include "tests/analysis/detecteur/threads_test.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Octets = std::vector<unsigned char>;

// PNG stores its integers most significant byte first, so the shift goes from 24 down to 0: 37
// becomes 0, 0, 0, 37.
void ajoute_u32(Octets& o, std::uint32_t v)
{
    for (int k = 3; k >= 0; --k)
        o.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

void ajoute_chunk(Octets& o, const char* type, const Octets& donnees)
{
    // The length counts the data alone, without the type or the checksum; an empty chunk such as
    // IEND therefore takes 12 bytes.
    ajoute_u32(o, static_cast<std::uint32_t>(donnees.size()));
    // Kept as an index because the inserts below may move the vector's storage. The checksum
    // starts here, so it covers type and data but not the length.
    const size_t debut = o.size();
    o.insert(o.end(), type, type + 4);
    o.insert(o.end(), donnees.begin(), donnees.end());
    ajoute_u32(o, static_cast<std::uint32_t>(crc32(0, o.data() + debut, static_cast<uInt>(o.size() - debut))));
}

// A w x h picture, red green blue by pixel: gradients in the upper half,
// a few levels at random in the lower, where the Paeth predictor often
// finds two neighbours equally near.
Octets pixels_rvb(int w, int h)
{
    Octets p;
    // The fixed seed makes the picture the same on every run. The generator also advances through
    // the upper half, where its value goes unused.
    std::uint32_t alea = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                alea = alea * 1103515245u + 12345u;
                // The cast wraps the gradient modulo 256: at x = 7, y = 0 the red value 259 is
                // stored as 3. The lower half holds only 0, 10, ... 70.
                p.push_back(y < h / 2 ? static_cast<unsigned char>(x * (37 + 16 * k) + y * (11 - 5 * k))
                                      : static_cast<unsigned char>(10 * ((alea >> 16) % 8)));
            }
    return p;
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // The order of the tests settles ties: a, then b, then c. With a = 30, b = 0, c = 10, p is 20
    // and both a and c lie 10 away; a is chosen, and c would give another byte.
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows as stored, each with its filter (filtre(y)) applied.
Octets rangees_filtrees(const Octets& rvb, int w, int h, const std::function<int(int)>& filtre)
{
    const size_t n = static_cast<size_t>(w) * 3;
    Octets o;
    for (int y = 0; y < h; ++y) {
        const int f = filtre(y);
        o.push_back(static_cast<unsigned char>(f));
        const unsigned char* l = rvb.data() + static_cast<size_t>(y) * n;
        // The first row has no row above it, and its missing neighbours count as zero in the
        // predictions.
        const unsigned char* u = y > 0 ? l - n : nullptr;
        for (size_t x = 0; x < n; ++x) {
            // Neighbours come from the unfiltered pixels, three bytes back for the same colour of
            // the pixel to the left. A decoder has rebuilt these same values by the time it needs
            // them.
            const int a = x >= 3 ? l[x - 3] : 0, b = u ? u[x] : 0, c = u && x >= 3 ? u[x - 3] : 0;
            // The average is taken in int, so 200 and 101 give 150 without wrapping at 256. A code
            // outside 1 to 4 predicts zero, which lets a test store an unknown filter number in
            // front of raw bytes.
            const int prediction = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paeth(a, b, c) : 0;
            // The difference is kept modulo 256: a byte of 10 predicted as 20 is stored as 246,
            // and adding 20 back gives 10.
            o.push_back(static_cast<unsigned char>(l[x] - prediction));
        }
    }
    return o;
}

// What a test varies in a written file. The defaults give a well-formed one that goes through all
// five filters and, at the sizes used here, fits its stream in a single IDAT chunk.
struct Forme {
    std::function<int(int)> filtre = [](int y) { return y % 5; };
    size_t taille_idat = 1 << 20;  // the stream's bytes per IDAT chunk
    bool texte_avant = false, texte_entre = false, texte_apres = false;
    Octets apres_flux;  // bytes after the deflate stream, in the last IDAT
    int hauteur_declaree = 0;  // the height IHDR gives, if not the picture's
};

Octets png_rvb(const Octets& rvb, int w, int h, const Forme& f)
{
    const Octets brut = rangees_filtrees(rvb, w, h, f.filtre);
    // compressBound gives the largest size the stream can take; compress2 then sets n to the real
    // one, and the buffer is cut to it before any extra bytes are appended.
    uLongf n = compressBound(static_cast<uLong>(brut.size()));
    Octets flux(n);
    EXPECT_EQ(compress2(flux.data(), &n, brut.data(), static_cast<uLong>(brut.size()), 6), Z_OK);
    flux.resize(n);
    flux.insert(flux.end(), f.apres_flux.begin(), f.apres_flux.end());
    Octets o = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Octets ihdr;
    ajoute_u32(ihdr, static_cast<std::uint32_t>(w));
    // Only the header changes with a declared height; the stream still holds h rows, so h + 1
    // announces one row too many.
    ajoute_u32(ihdr, static_cast<std::uint32_t>(f.hauteur_declaree != 0 ? f.hauteur_declaree : h));
    // Eight bits per sample, colour type 2 (RGB), then the standard compression and filter methods
    // and no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    ajoute_chunk(o, "IHDR", ihdr);
    const Octets texte = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'p', 'l', 'a', 't', 'e'};
    if (f.texte_avant)
        ajoute_chunk(o, "tEXt", texte);
    for (size_t i = 0; i < flux.size(); i += f.taille_idat) {
        // Skipping i = 0 keeps this text strictly between two IDAT chunks, so it appears only when
        // the stream is longer than taille_idat.
        if (i > 0 && f.texte_entre)
            ajoute_chunk(o, "tEXt", texte);
        ajoute_chunk(o, "IDAT", Octets(flux.begin() + static_cast<long>(i),
                                       flux.begin() + static_cast<long>(std::min(flux.size(), i + f.taille_idat))));
    }
    if (f.texte_apres)
        ajoute_chunk(o, "tEXt", texte);
    ajoute_chunk(o, "IEND", {});
    return o;
}

struct Decodage {
    bool lu = false;
    ImageDecodee image;
};

Decodage decode(const Octets& o, int threads)
{
    // Must stay a named object: it holds the thread count until the function returns, then its
    // destructor restores the previous one.
    const threads_test::Nombre fils(threads);
    Decodage d;
    d.lu = decode_png(o.data(), o.size(), d.image);
    return d;
}

Octets en_bgr(const Octets& rvb)
{
    Octets bgr(rvb.size());
    for (size_t i = 0; i < rvb.size(); i += 3) {
        bgr[i] = rvb[i + 2];
        bgr[i + 1] = rvb[i + 1];
        bgr[i + 2] = rvb[i];
    }
    return bgr;
}

// The file with one byte of the chunk starting at `chunk` changed (at
// `position` from the chunk's start), its checksum made right again or not.
Octets abime(Octets o, size_t chunk, size_t position, bool recalcule)
{
    // Flipping one bit guarantees a different byte whatever was there. The file is taken by value,
    // so the caller's copy stays intact for the next case.
    o[chunk + position] ^= 0x40;
    if (recalcule) {
        // The length is read back from the chunk itself to find the checksum, at chunk + 8 + n;
        // with recalcule, the changed byte must therefore lie outside the length field.
        const size_t n = size_t(o[chunk]) << 24 | size_t(o[chunk + 1]) << 16 | size_t(o[chunk + 2]) << 8 | o[chunk + 3];
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, o.data() + chunk + 4, static_cast<uInt>(n + 4)));
        for (int k = 0; k < 4; ++k)
            o[chunk + 8 + n + static_cast<size_t>(k)] = static_cast<unsigned char>(crc >> (8 * (3 - k)));
    }
    return o;
}

}  // namespace

TEST(DecodagePng, TheRgbRouteGivesLibpngsPixels)
{
    const int w = 37, h = 23;
    const Octets rvb = pixels_rvb(w, h);
    struct Cas {
        const char* nom;
        Forme forme;
    };
    std::vector<Cas> cas = {{"every filter in turn", {}}};
    for (int filtre = 0; filtre < 5; ++filtre) {
        Forme f;
        // The filter number is captured by value because the lambda is called after this loop has
        // ended.
        f.filtre = [filtre](int) { return filtre; };
        cas.push_back({"one filter", f});
    }
    {
        Forme f;
        f.taille_idat = 7;
        f.texte_avant = f.texte_apres = true;
        cas.push_back({"small IDAT chunks between text chunks", f});
    }
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Octets o = png_rvb(rvb, w, h, c.forme);
        {
            // The route is called directly first, since correct pixels from decode_png alone would
            // not show which decoder produced them.
            const threads_test::Nombre fils(4);
            ImageDecodee image;
            EXPECT_EQ(decode_png_rvb(o.data(), o.size(), image), ResultatPngRvb::decodee);
        }
        const Decodage libpng = decode(o, 1), rvb_route = decode(o, 4);
        ASSERT_TRUE(libpng.lu);
        ASSERT_TRUE(rvb_route.lu);
        EXPECT_EQ(rvb_route.image.largeur, w);
        EXPECT_EQ(rvb_route.image.hauteur, h);
        // Both results are compared with the source pixels rather than with each other, so an
        // error common to both would still show. The four-iterator std::equal also checks the
        // lengths.
        const Octets attendu = en_bgr(rvb);
        EXPECT_TRUE(std::equal(libpng.image.bgr.begin(), libpng.image.bgr.end(), attendu.begin(), attendu.end()));
        EXPECT_TRUE(std::equal(rvb_route.image.bgr.begin(), rvb_route.image.bgr.end(), attendu.begin(), attendu.end()));
    }
}

TEST(DecodagePng, DamagedRgbFilesAreLeftToLibpng)
{
    const int w = 29, h = 17;
    const Octets rvb = pixels_rvb(w, h);
    Forme petits;
    petits.taille_idat = 50;
    const Octets sain = png_rvb(rvb, w, h, petits);
    // The signature takes 8 bytes and IHDR 25 (length 4, type 4, data 13, checksum 4), so the
    // chunk starts at 33; the assertion below guards the offset that the damage relies on.
    const size_t idat = 8 + 25;  // the first IDAT chunk, after the signature and IHDR
    ASSERT_EQ(std::memcmp(sain.data() + idat + 4, "IDAT", 4), 0);
    Forme entre = petits;
    entre.texte_entre = true;
    Forme suite = petits;
    suite.apres_flux = {1, 2, 3, 4};
    Forme filtre_inconnu = petits;
    filtre_inconnu.filtre = [](int y) { return y == 9 ? 5 : 1; };
    // The last 12 bytes are the whole IEND chunk.
    const Octets sans_fin(sain.begin(), sain.end() - 12);
    Forme court = petits;
    court.hauteur_declaree = h + 1;
    Octets critique_inconnu(sain.begin(), sain.end() - 12);
    // An upper-case first letter marks a chunk as critical, so a decoder may not skip it as it
    // would an unknown ancillary one. IEND is put back after it to leave this as the only oddity.
    ajoute_chunk(critique_inconnu, "ABCD", {1, 2});
    ajoute_chunk(critique_inconnu, "IEND", {});

    struct Cas {
        const char* nom;
        Octets octets;
    };
    // Positions count from the chunk's start: 8 + 20 is byte 20 of the IDAT data, and 8 + 13 in
    // IHDR is the first byte of its checksum.
    const Cas cas[] = {
        {"a stream byte changed", abime(sain, idat, 8 + 20, true)},
        {"a stream byte changed, and the checksum wrong", abime(sain, idat, 8 + 20, false)},
        {"a wrong IHDR checksum", abime(sain, 8, 8 + 13, false)},
        {"a text chunk between the IDAT chunks", png_rvb(rvb, w, h, entre)},
        {"bytes after the deflate stream", png_rvb(rvb, w, h, suite)},
        {"an unknown filter", png_rvb(rvb, w, h, filtre_inconnu)},
        {"no IEND", sans_fin},
        {"cut in the middle", Octets(sain.begin(), sain.begin() + static_cast<long>(sain.size() / 2))},
        {"a stream a row short", png_rvb(rvb, w, h, court)},
        {"an unknown critical chunk", critique_inconnu},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        {
            const threads_test::Nombre fils(4);
            ImageDecodee image;
            EXPECT_EQ(decode_png_rvb(c.octets.data(), c.octets.size(), image), ResultatPngRvb::laisse_a_libpng);
        }
        const Decodage libpng = decode(c.octets, 1), rvb_route = decode(c.octets, 4);
        // Libpng on one thread is the yardstick: the test does not say which damaged files are
        // readable, only that four threads give the same answer and, where both read the file, the
        // same pixels.
        EXPECT_EQ(rvb_route.lu, libpng.lu);
        if (libpng.lu && rvb_route.lu) {
            EXPECT_TRUE(std::equal(libpng.image.bgr.begin(), libpng.image.bgr.end(), rvb_route.image.bgr.begin(),
                                   rvb_route.image.bgr.end()));
        }
    }
}
