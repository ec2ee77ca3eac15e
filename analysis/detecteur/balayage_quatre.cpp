// The sweep of one side over one row with AVX2: four neighbouring pixels per
// vector, their box sums read as vectors.

#include "analysis/detecteur/balayage.h"

#if defined(__x86_64__)

#include <algorithm>
#include <immintrin.h>

namespace detecteur {
namespace {

// AVX2 alone: no fused multiply-add, so every product and sum is rounded on
// its own, as the scalar statistic rounds it.
#define ZENT_CIBLE_QUATRE __attribute__((target("avx2")))

static_assert(sizeof(somme_plan) == 4, "the vector box sums read this width");

ZENT_CIBLE_QUATRE inline __m128i lit_quatre(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// Box sums of four neighbouring pixels of a plane's sums as doubles. The
// wrap-around arithmetic gives each sum modulo 2^32, which is the sum itself;
// AVX2 converts only signed words, so the sum is offset by 2^31 into the
// signed range and the offset added back, both exactly.
ZENT_CIBLE_QUATRE inline __m256d sommes_voisines(const somme_plan* t, std::ptrdiff_t i, const Coins& k)
{
    const __m128i s = _mm_add_epi32(
        _mm_sub_epi32(_mm_sub_epi32(lit_quatre(t + i + k.a), lit_quatre(t + i + k.b)), lit_quatre(t + i + k.c)),
        lit_quatre(t + i + k.d));
    const __m128i decale = _mm_xor_si128(s, _mm_set1_epi32(static_cast<int>(0x80000000u)));
    return _mm256_add_pd(_mm256_cvtepi32_pd(decale), _mm256_set1_pd(2147483648.0));
}

// Four consecutive sums of squares, whole, as the view reads them. The
// bound that sets the blocks holds over two blocks (see pas_carres): from
// the first pixel of j's block, a sum grows by less than 2^32 up to j + 3 when
// a block holds four pixels or more, so each lane adds its low word's
// difference from that pixel's, with the view's wrap-around, to its sum.
ZENT_CIBLE_QUATRE inline __m256i carres_quatre(const VueCarres& t, std::ptrdiff_t j)
{
    if (t.pas < 2)
        return _mm256_set_epi64x(std::int64_t(t[j + 3]), std::int64_t(t[j + 2]), std::int64_t(t[j + 1]),
                                 std::int64_t(t[j]));
    const std::ptrdiff_t b = j >> t.pas;
    const __m256i debut = _mm256_set1_epi64x(std::int64_t(somme_carres(t.haut[b]) << 32 | t.bas[b << t.pas]));
    const __m256i ecart = _mm256_and_si256(_mm256_sub_epi64(_mm256_cvtepu32_epi64(lit_quatre(t.bas + j)), debut),
                                           _mm256_set1_epi64x(0xFFFFFFFF));
    return _mm256_add_epi64(debut, ecart);
}

// A box sum of squares is below 2^52 (at most 255² times the picture's
// pixels): set as the mantissa of 2^52, it gives 2^52 plus the sum exactly.
// A small box's sum is its low words' (carres_courts).
ZENT_CIBLE_QUATRE inline __m256d sommes_voisines(const VueCarres& t, bool courts, std::ptrdiff_t i, const Coins& k)
{
    if (courts)
        return sommes_voisines(t.bas, i, k);
    const __m256i s = _mm256_add_epi64(
        _mm256_sub_epi64(_mm256_sub_epi64(carres_quatre(t, i + k.a), carres_quatre(t, i + k.b)),
                         carres_quatre(t, i + k.c)),
        carres_quatre(t, i + k.d));
    const __m256d deux_52 = _mm256_set1_pd(4503599627370496.0);
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(s, _mm256_castpd_si256(deux_52))), deux_52);
}

ZENT_CIBLE_QUATRE inline __m128i lit_quatre_mots(const std::uint16_t* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Four consecutive counts of the mask, whole, as the view reads them: as
// carres_quatre reads the squares (see pas_masque).
ZENT_CIBLE_QUATRE inline __m128i comptes_quatre(const VueMasque& t, std::ptrdiff_t j)
{
    const std::ptrdiff_t b = j >> t.pas;
    const __m128i debut = _mm_set1_epi32(std::int32_t(t.haut[b]) << 16 | t.bas[b << t.pas]);
    const __m128i ecart =
        _mm_and_si128(_mm_sub_epi32(_mm_cvtepu16_epi32(lit_quatre_mots(t.bas + j)), debut), _mm_set1_epi32(0xFFFF));
    return _mm_add_epi32(debut, ecart);
}

// The mask's counts of four neighbouring pixels' boxes: on a small box
// (court), the low words' wrap-around arithmetic gives each count, below
// 2^16; otherwise each one as the view reads it.
ZENT_CIBLE_QUATRE inline __m256d sommes_voisines(const VueMasque& t, bool court, std::ptrdiff_t i, const Coins& k)
{
    if (!court && t.pas < 2)
        return _mm256_set_pd(double(somme_coins(t, i + 3, k)), double(somme_coins(t, i + 2, k)),
                             double(somme_coins(t, i + 1, k)), double(somme_coins(t, i, k)));
    if (!court)
        return _mm256_cvtepi32_pd(_mm_add_epi32(
            _mm_sub_epi32(_mm_sub_epi32(comptes_quatre(t, i + k.a), comptes_quatre(t, i + k.b)),
                          comptes_quatre(t, i + k.c)),
            comptes_quatre(t, i + k.d)));
    const __m128i s = _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(lit_quatre_mots(t.bas + i + k.a),
                                                                lit_quatre_mots(t.bas + i + k.b)),
                                                  lit_quatre_mots(t.bas + i + k.c)),
                                    lit_quatre_mots(t.bas + i + k.d));
    return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(s));
}

// calcule_statistique for the four pixels of one row from column i on, one
// per lane: the same box sums, then the same operations in the same order,
// each IEEE-rounded in its lane as the scalar one is, so the results are the
// same to the bit.
ZENT_CIBLE_QUATRE inline void statistique_quatre(const Noyau& n, std::ptrdiff_t i, __m256d t[3], __m256d& score)
{
    __m256d n_in, n_out, n_ring, poids;
    if (n.masque) {
        n_in = sommes_voisines(n.masque, n.masque_court, i, n.interieur);
        n_out = sommes_voisines(n.masque, n.masque_court, i, n.exterieur);
        // Inside the dish the mask keeps both boxes whole: the counts are the
        // geometric ones, and so is the weight made of them, to the bit.
        const __m256d pleins = _mm256_and_pd(_mm256_cmp_pd(n_in, _mm256_set1_pd(n.n_in), _CMP_EQ_OQ),
                                             _mm256_cmp_pd(n_out, _mm256_set1_pd(n.n_out), _CMP_EQ_OQ));
        if (_mm256_movemask_pd(pleins) == 0xF) {
            n_ring = _mm256_set1_pd(n.n_ring);
            poids = _mm256_set1_pd(n.poids_plein);
        } else {
            n_ring = _mm256_sub_pd(n_out, n_in);
            poids = _mm256_div_pd(_mm256_sqrt_pd(_mm256_mul_pd(n_ring, n_in)), n_out);
        }
    } else {
        n_in = _mm256_set1_pd(n.n_in);
        n_out = _mm256_set1_pd(n.n_out);
        n_ring = _mm256_set1_pd(n.n_ring);
        poids = _mm256_set1_pd(n.poids);
    }
    const __m256d un = _mm256_set1_pd(1.0);
    const __m256d n_out_4 = _mm256_sub_pd(n_out, _mm256_set1_pd(4.0));
    for (int p = 0; p < 3; ++p) {
        const __m256d s_in = sommes_voisines(n.sommes[p], i, n.interieur);
        const __m256d s_out = sommes_voisines(n.sommes[p], i, n.exterieur);
        const __m256d q_out = sommes_voisines(n.carres[p], n.carres_courts, i, n.exterieur);
        const __m256d sigma = _mm256_sqrt_pd(
            _mm256_div_pd(_mm256_sub_pd(q_out, _mm256_div_pd(_mm256_mul_pd(s_out, s_out), n_out)), n_out_4));
        const __m256d ecart =
            _mm256_sub_pd(_mm256_div_pd(s_in, n_in), _mm256_div_pd(_mm256_sub_pd(s_out, s_in), n_ring));
        const __m256d valeur = _mm256_div_pd(_mm256_mul_pd(ecart, poids), sigma);
        // 0 where the spread is at most 1 (a NaN spread keeps its NaN).
        t[p] = _mm256_andnot_pd(_mm256_cmp_pd(sigma, un, _CMP_LE_OQ), valeur);
    }
    const __m256d somme = _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(t[0], t[0]), _mm256_mul_pd(t[1], t[1])), _mm256_mul_pd(t[2], t[2]));
    score = _mm256_sqrt_pd(_mm256_div_pd(somme, _mm256_set1_pd(3.0)));
}

// Cartes::note for the lanes of `visites` among the four columns from i on,
// with the same comparisons; claire and sombre: their scores before the side.
ZENT_CIBLE_QUATRE inline void note_quatre(const Cartes& c, std::ptrdiff_t i, int visites, __m256d claire,
                                          __m256d sombre, const __m256d t[3], __m256d score, int cote)
{
    const __m256d zero = _mm256_setzero_pd();
    const int p0 = _mm256_movemask_pd(_mm256_cmp_pd(t[0], zero, _CMP_GT_OQ));
    const int p1 = _mm256_movemask_pd(_mm256_cmp_pd(t[1], zero, _CMP_GT_OQ));
    const int p2 = _mm256_movemask_pd(_mm256_cmp_pd(t[2], zero, _CMP_GT_OQ));
    const int claires = (p0 & p1) | (p0 & p2) | (p1 & p2);
    // The score in the maps' precision, rounded as the scalar conversion
    // rounds it, and compared there (both sides widened exactly).
    static_assert(sizeof(score_carte) == 4, "the maps are read and written as single-precision words");
    const __m128 note = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_set1_pd(256.0), score));
    const __m256d note_large = _mm256_cvtps_pd(note);
    const int plus_claire = visites & claires & _mm256_movemask_pd(_mm256_cmp_pd(note_large, claire, _CMP_GT_OQ));
    const int plus_sombre = visites & ~claires & _mm256_movemask_pd(_mm256_cmp_pd(note_large, sombre, _CMP_GT_OQ));
    if ((plus_claire | plus_sombre) == 0)
        return;
    alignas(16) float notes[4];
    _mm_store_ps(notes, note);
    for (int l = 0; l < 4; ++l) {
        if (plus_claire >> l & 1) {
            c.claire[i + l] = notes[l];
            c.taille_claire[i + l] = taille_fenetre(cote);
        } else if (plus_sombre >> l & 1) {
            c.sombre[i + l] = notes[l];
            c.taille_sombre[i + l] = taille_fenetre(cote);
        }
    }
}

} // namespace

// Blocks of four consecutive columns, the last one moved back to end at fin:
// a block with a pixel to visit is measured whole, its sums read as vectors,
// and only the pixels to visit are noted. A pixel's maps are its own, so it
// meets the sides in the same order and gets the same scores as one by one.
ZENT_CIBLE_QUATRE void balaye_quatre(const Echelle& e, const Cartes& cartes, const unsigned char* masque,
                                     std::ptrdiff_t ligne, int debut, int fin)
{
    const __m256d seuil = _mm256_set1_pd(e.seuil);
    for (int x = debut; x < fin; x += 4) {
        const int x0 = std::min(x, fin - 4);
        const std::ptrdiff_t i = ligne + x0;
        // The lanes the block before already noted are dropped.
        int visites = (0xF << (x - x0)) & 0xF;
        if (masque != nullptr) {
            int octets;
            __builtin_memcpy(&octets, masque + i, sizeof octets);
            const __m128i m = _mm_cvtsi32_si128(octets);
            // A lane is visited where its mask byte is not 0.
            visites &= ~_mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_setzero_si128())) & 0xF;
        }
        const __m256d claire = _mm256_cvtps_pd(_mm_loadu_ps(cartes.claire + x0));
        const __m256d sombre = _mm256_cvtps_pd(_mm_loadu_ps(cartes.sombre + x0));
        if (!e.complet)
            visites &= _mm256_movemask_pd(_mm256_or_pd(_mm256_cmp_pd(claire, seuil, _CMP_GT_OQ),
                                                       _mm256_cmp_pd(sombre, seuil, _CMP_GT_OQ)));
        if (visites == 0)
            continue;
        __m256d t[3], score;
        statistique_quatre(e.noyau, i, t, score);
        note_quatre(cartes, x0, visites, claire, sombre, t, score, e.cote);
    }
}

} // namespace detecteur

#endif
