// The PNG form of cameras and of this program's own pictures (8-bit RGB, no
// interlacing), decoded here rather than through libpng: the inflating and
// the unfiltering of the rows already inflated run side by side on two
// threads, which takes nearly half of a large plate's import time off a
// count. Unfiltering is defined to the byte, so the pixels are libpng's.
// Anything else, or anything amiss (a checksum, a chunk out of place, a
// stream that ends early or runs on), is left to libpng, which decides.
#include "analysis/image/decodage.h"
#include "analysis/image/regles_fichiers_image.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// libpng's own limit on each side.
constexpr std::uint32_t COTE_MAX_LIBPNG = 1000000;
constexpr std::uint32_t LONGUEUR_MAX_CHUNK = 0x7FFFFFFFu;

std::uint32_t u32_be(const unsigned char* o)
{
    return std::uint32_t(o[0]) << 24 | std::uint32_t(o[1]) << 16 | std::uint32_t(o[2]) << 8 | o[3];
}

struct Chunk {
    const unsigned char* type;  // 4 bytes, then the data
    const unsigned char* donnees;
    std::uint32_t longueur;
};

// The chunks from the signature to IEND, each inside the file with its
// checksum right; false on anything else.
bool lit_chunks(const unsigned char* octets, size_t taille, std::vector<Chunk>& chunks)
{
    size_t i = 8;
    for (;;) {
        if (taille - i < 12)
            return false;
        const std::uint32_t n = u32_be(octets + i);
        if (n > LONGUEUR_MAX_CHUNK || taille - i - 12 < n)
            return false;
        const unsigned char* type = octets + i + 4;
        for (int k = 0; k < 4; ++k)
            if (!((type[k] >= 'A' && type[k] <= 'Z') || (type[k] >= 'a' && type[k] <= 'z')))
                return false;
        if (crc32_z(crc32_z(0, nullptr, 0), type, size_t(n) + 4) != u32_be(type + 4 + n))
            return false;
        chunks.push_back({type, type + 4, n});
        i += size_t(n) + 12;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
    }
}

bool est(const Chunk& c, const char* type)
{
    return std::memcmp(c.type, type, 4) == 0;
}

// A chunk that changes nothing of the pixels libpng gives in this form.
bool auxiliaire(const Chunk& c)
{
    return (c.type[0] & 0x20) != 0;
}

std::uint32_t charge4(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A pixel's red, green and blue (bytes 0 to 2 of rvb) written blue first.
void ecrit_bgr(unsigned char* bgr, std::uint32_t rvb, bool dernier)
{
    const std::uint32_t v = (rvb >> 16 & 0xFF) | (rvb & 0xFF00) | (rvb & 0xFF) << 16;
    // The fourth byte is the next pixel's, written after; not past the row's end.
    if (!dernier)
        std::memcpy(bgr, &v, 4);
    else
        std::memcpy(bgr, &v, 3);
}

#if defined(__SSE2__)

// A pixel's bytes (the fourth, the next pixel's, rides along unused),
// widened to 16-bit lanes.
__m128i en_lanes(std::uint32_t v)
{
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

__m128i abs16(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

__m128i choisit(__m128i masque, __m128i si, __m128i sinon)
{
    return _mm_or_si128(_mm_and_si128(masque, si), _mm_andnot_si128(masque, sinon));
}

// Unfilters one row of n bytes (`l`, after its filter byte, read 4 bytes a
// pixel) into `sortie` (n + 1 bytes), a pixel at a time with its three bytes
// side by side, from `h`, the row above unfiltered (or zeros), and writes it
// blue first.
template <int filtre>
void defiltre_pixels(const unsigned char* l, const unsigned char* h, size_t n, unsigned char* sortie,
                     unsigned char* bgr)
{
    const __m128i octet = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    for (size_t x = 0; x < n; x += 3) {
        const __m128i d = en_lanes(charge4(l + x));
        const __m128i b = en_lanes(charge4(h + x));
        __m128i prediction;
        if constexpr (filtre == 1) {
            prediction = a;
        } else if constexpr (filtre == 2) {
            prediction = b;
        } else if constexpr (filtre == 3) {
            prediction = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        } else {
            // Paeth: the neighbour nearest to a + b - c, a first, then b.
            const __m128i pa = abs16(_mm_sub_epi16(b, c));
            const __m128i pb = abs16(_mm_sub_epi16(a, c));
            const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
            const __m128i plus_petit = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
            prediction = choisit(_mm_cmpeq_epi16(pa, plus_petit), a,
                                 choisit(_mm_cmpeq_epi16(pb, plus_petit), b, c));
        }
        const __m128i v = _mm_and_si128(_mm_add_epi16(d, prediction), octet);
        const std::uint32_t rvb = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
        std::memcpy(sortie + x, &rvb, 4);
        ecrit_bgr(bgr + x, rvb, x + 3 == n);
        a = v;
        c = b;
    }
}

#else

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

template <int filtre>
void defiltre_pixels(const unsigned char* l, const unsigned char* h, size_t n, unsigned char* sortie,
                     unsigned char* bgr)
{
    for (size_t x = 0; x < n; ++x) {
        const int a = x >= 3 ? sortie[x - 3] : 0;
        const int b = h[x];
        const int c = x >= 3 ? h[x - 3] : 0;
        const int prediction = filtre == 1 ? a : filtre == 2 ? b : filtre == 3 ? (a + b) >> 1 : paeth(a, b, c);
        sortie[x] = static_cast<unsigned char>(l[x] + prediction);
    }
    for (size_t x = 0; x < n; x += 3)
        ecrit_bgr(bgr + x, charge4(sortie + x), x + 3 == n);
}

#endif

// Unfilters one row (`ligne`: its filter byte then n bytes, and one byte
// more readable) into `sortie` from `haut`, the row above unfiltered or
// zeros (both n + 1 bytes), and writes it blue first.
bool defiltre(const unsigned char* ligne, const unsigned char* haut, size_t n, unsigned char* sortie,
              unsigned char* bgr)
{
    const unsigned char* l = ligne + 1;
    switch (ligne[0]) {
    case 0:
        std::memcpy(sortie, l, n);
        for (size_t x = 0; x < n; x += 3)
            ecrit_bgr(bgr + x, charge4(sortie + x), x + 3 == n);
        return true;
    case 1: defiltre_pixels<1>(l, haut, n, sortie, bgr); return true;
    case 2: defiltre_pixels<2>(l, haut, n, sortie, bgr); return true;
    case 3: defiltre_pixels<3>(l, haut, n, sortie, bgr); return true;
    case 4: defiltre_pixels<4>(l, haut, n, sortie, bgr); return true;
    default: return false;
    }
}

// The rows inflated so far (in bytes), or `echec` once the stream proved bad.
constexpr size_t echec = ~size_t(0);

// Inflates the IDAT chunks' data into `brut` (exactly its size), telling
// its progress through `produits`.
void inflate_idat(const std::vector<Chunk>& idat, unsigned char* brut, size_t taille, std::atomic<size_t>& produits)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        produits.store(echec, std::memory_order_release);
        return;
    }
    // A few rows at a time, for the unfiltering to follow closely.
    constexpr size_t pas = size_t(1) << 16;
    size_t sortis = 0;
    bool fin = false, bon = true;
    for (size_t k = 0; k < idat.size() && bon; ++k) {
        z.next_in = const_cast<Bytef*>(idat[k].donnees);
        z.avail_in = idat[k].longueur;
        while (z.avail_in > 0 && bon) {
            if (fin) {
                bon = false;  // data past the stream's end
                break;
            }
            const size_t place = std::min(pas, taille - sortis);
            z.next_out = brut + sortis;
            z.avail_out = static_cast<uInt>(place);
            const int r = inflate(&z, Z_NO_FLUSH);
            sortis += place - z.avail_out;
            if (r == Z_STREAM_END)
                fin = true;
            else if (r != Z_OK || (place == 0 && z.avail_in > 0))
                bon = false;
            produits.store(sortis, std::memory_order_release);
        }
    }
    inflateEnd(&z);
    if (!bon || !fin || sortis != taille)
        produits.store(echec, std::memory_order_release);
}

// Unfilters the rows as they are inflated; false on a bad filter or a bad stream.
bool defiltre_lignes(unsigned char* brut, size_t par_ligne, int hauteur, unsigned char* bgr,
                     const std::atomic<size_t>& produits)
{
    const size_t n = par_ligne - 1;
    // The row above (zeros above the first) and this one, unfiltered.
    std::vector<unsigned char> haut(n + 1, 0), sortie(n + 1, 0);
    for (int y = 0; y < hauteur; ++y) {
        // The row and the byte after it (the next row's filter byte, or the
        // buffer's last, which the inflating leaves as it is).
        const size_t fin_ligne = std::min((size_t(y) + 1) * par_ligne + 1, size_t(hauteur) * par_ligne);
        size_t p;
        while ((p = produits.load(std::memory_order_acquire)) < fin_ligne)
            std::this_thread::yield();
        if (p == echec)
            return false;
        if (!defiltre(brut + size_t(y) * par_ligne, haut.data(), n, sortie.data(), bgr + size_t(y) * n))
            return false;
        haut.swap(sortie);
    }
    return true;
}

}  // namespace

ResultatPngRvb decode_png_rvb(const unsigned char* octets, size_t taille, ImageDecodee& image)
{
#ifdef _OPENMP
    // Alone, a thread would do both in turn, more slowly than libpng.
    if (omp_get_max_threads() < 2)
        return ResultatPngRvb::laisse_a_libpng;
#endif
    std::vector<Chunk> chunks;
    if (taille < 8 || !lit_chunks(octets, taille, chunks) || chunks.empty() || !est(chunks[0], "IHDR") ||
        chunks[0].longueur != 13)
        return ResultatPngRvb::laisse_a_libpng;
    const unsigned char* ihdr = chunks[0].donnees;
    const std::uint32_t largeur = u32_be(ihdr), hauteur = u32_be(ihdr + 4);
    if (largeur == 0 || hauteur == 0 || largeur > COTE_MAX_LIBPNG || hauteur > COTE_MAX_LIBPNG || ihdr[8] != 8 ||
        ihdr[9] != 2 || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0)
        return ResultatPngRvb::laisse_a_libpng;
    // The IDAT chunks in one run; every other chunk one of those libpng
    // reads past.
    std::vector<Chunk> idat;
    bool apres_idat = false;
    for (size_t k = 1; k + 1 < chunks.size(); ++k) {
        const Chunk& c = chunks[k];
        if (est(c, "IDAT")) {
            if (apres_idat)
                return ResultatPngRvb::laisse_a_libpng;
            idat.push_back(c);
        } else {
            if (!idat.empty())
                apres_idat = true;
            if (!auxiliaire(c))
                return ResultatPngRvb::laisse_a_libpng;
        }
    }
    const size_t par_ligne = 1 + size_t(largeur) * 3;
    const unsigned long long brut_taille = static_cast<unsigned long long>(hauteur) * par_ligne;
    // The libpng route's refusals stay its own.
    if (idat.empty() || brut_taille / EXPANSION_MAX_DEFLATE > taille ||
        static_cast<long long>(largeur) * hauteur > PIXELS_MAX_DECODAGE)
        return ResultatPngRvb::laisse_a_libpng;
    if (!prepare_image_decodee(largeur, hauteur, image))
        return ResultatPngRvb::laisse_a_libpng;

    // One byte more: a row's last pixel is read four bytes at a time.
    OctetsBruts brut(static_cast<size_t>(brut_taille) + 1);
    brut.back() = 0;
    std::atomic<size_t> produits{0};
    bool bon = true;
    const int h = static_cast<int>(hauteur);
    // One thread inflates, another unfilters behind it. A thread of its
    // own rather than an OpenMP team: a process that forks after its first
    // team leaves the child's teams waiting for threads it does not have,
    // and a picture is often read before a fork.
    std::thread inflation;
    try {
        inflation = std::thread([&] { inflate_idat(idat, brut.data(), brut.size() - 1, produits); });
    } catch (const std::system_error&) {
        inflate_idat(idat, brut.data(), brut.size() - 1, produits);  // no thread to be had: in turn
    }
    bon = defiltre_lignes(brut.data(), par_ligne, h, image.bgr.data(), produits);
    if (inflation.joinable())
        inflation.join();
    return bon && produits.load(std::memory_order_acquire) == brut.size() - 1 ? ResultatPngRvb::decodee
                                                                            : ResultatPngRvb::laisse_a_libpng;
}
