// The sweep of one side over one row with AVX-512: eight neighbouring pixels
// per vector, their box sums read as vectors.

#include "analysis/detecteur/balayage.h"

#if defined(__x86_64__)

#include <algorithm>
#include <immintrin.h>

namespace detecteur {
namespace {

// Box sums of eight neighbouring pixels (one row, consecutive columns) from
// their integral image, as doubles: the corners are eight consecutive entries,
// read as vectors; the wrap-around arithmetic and the exact conversions give
// the doubles that somme_coins and somme_double give pixel by pixel.
#define ZENT_CIBLE_HUIT __attribute__((target("avx2,avx512f,avx512dq")))

static_assert(sizeof(somme_plan) == 4, "the vector box sums read this width");

ZENT_CIBLE_HUIT inline __m256i lit_huit(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// The unmasked square root and conversions of the compiler's header read an
// undefined vector (a warning); with every lane selected the zero-masked forms
// compute the same.
constexpr __mmask8 tout = 0xFF;

ZENT_CIBLE_HUIT inline __m512d racine_huit(__m512d x)
{
    return _mm512_maskz_sqrt_pd(tout, x);
}

ZENT_CIBLE_HUIT inline __m512d sommes_voisines(const somme_plan* t, std::ptrdiff_t i, const Coins& k)
{
    const __m256i s = _mm256_add_epi32(
        _mm256_sub_epi32(_mm256_sub_epi32(lit_huit(t + i + k.a), lit_huit(t + i + k.b)), lit_huit(t + i + k.c)),
        lit_huit(t + i + k.d));
    return _mm512_maskz_cvtepu32_pd(tout, s);
}

// Eight consecutive sums of squares, whole, as the view reads them. The
// bound that sets the blocks holds over two blocks (see pas_carres): from
// the first pixel of j's block, a sum grows by less than 2^32 up to j + 7 when
// a block holds eight pixels or more, so each lane adds its low word's
// difference from that pixel's, with the view's wrap-around, to its sum.
ZENT_CIBLE_HUIT inline __m512i carres_huit(const VueCarres& t, std::ptrdiff_t j)
{
    if (t.pas < 3)
        return _mm512_set_epi64(std::int64_t(t[j + 7]), std::int64_t(t[j + 6]), std::int64_t(t[j + 5]),
                                std::int64_t(t[j + 4]), std::int64_t(t[j + 3]), std::int64_t(t[j + 2]),
                                std::int64_t(t[j + 1]), std::int64_t(t[j]));
    const std::ptrdiff_t b = j >> t.pas;
    const __m512i debut = _mm512_set1_epi64(std::int64_t(somme_carres(t.haut[b]) << 32 | t.bas[b << t.pas]));
    const __m512i ecart =
        _mm512_and_si512(_mm512_sub_epi64(_mm512_maskz_cvtepu32_epi64(tout, lit_huit(t.bas + j)), debut),
                         _mm512_set1_epi64(0xFFFFFFFF));
    return _mm512_add_epi64(debut, ecart);
}

// A small box's sum is its low words' (carres_courts).
ZENT_CIBLE_HUIT inline __m512d sommes_voisines(const VueCarres& t, bool courts, std::ptrdiff_t i, const Coins& k)
{
    if (courts)
        return sommes_voisines(t.bas, i, k);
    const __m512i s = _mm512_add_epi64(
        _mm512_sub_epi64(_mm512_sub_epi64(carres_huit(t, i + k.a), carres_huit(t, i + k.b)), carres_huit(t, i + k.c)),
        carres_huit(t, i + k.d));
    // Exact: a box sum of squares is far below 2^53.
    return _mm512_maskz_cvtepi64_pd(tout, s);
}

ZENT_CIBLE_HUIT inline __m128i lit_huit_mots(const std::uint16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Eight consecutive counts of the mask, whole, as the view reads them: as
// carres_huit reads the squares (see pas_masque).
ZENT_CIBLE_HUIT inline __m256i comptes_huit(const VueMasque& t, std::ptrdiff_t j)
{
    const std::ptrdiff_t b = j >> t.pas;
    const __m256i debut = _mm256_set1_epi32(std::int32_t(t.haut[b]) << 16 | t.bas[b << t.pas]);
    const __m256i ecart = _mm256_and_si256(_mm256_sub_epi32(_mm256_cvtepu16_epi32(lit_huit_mots(t.bas + j)), debut),
                                           _mm256_set1_epi32(0xFFFF));
    return _mm256_add_epi32(debut, ecart);
}

// The mask's counts of eight neighbouring pixels' boxes: on a small box
// (court), the low words' wrap-around arithmetic gives each count, below
// 2^16; otherwise each one as the view reads it.
ZENT_CIBLE_HUIT inline __m512d sommes_voisines(const VueMasque& t, bool court, std::ptrdiff_t i, const Coins& k)
{
    if (!court && t.pas < 3)
        return _mm512_set_pd(double(somme_coins(t, i + 7, k)), double(somme_coins(t, i + 6, k)),
                             double(somme_coins(t, i + 5, k)), double(somme_coins(t, i + 4, k)),
                             double(somme_coins(t, i + 3, k)), double(somme_coins(t, i + 2, k)),
                             double(somme_coins(t, i + 1, k)), double(somme_coins(t, i, k)));
    if (!court)
        return _mm512_maskz_cvtepi32_pd(
            tout, _mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(comptes_huit(t, i + k.a), comptes_huit(t, i + k.b)),
                                                    comptes_huit(t, i + k.c)),
                                   comptes_huit(t, i + k.d)));
    const __m128i s = _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(lit_huit_mots(t.bas + i + k.a),
                                                                lit_huit_mots(t.bas + i + k.b)),
                                                  lit_huit_mots(t.bas + i + k.c)),
                                    lit_huit_mots(t.bas + i + k.d));
    return _mm512_maskz_cvtepi32_pd(tout, _mm256_cvtepu16_epi32(s));
}

// calcule_statistique for the eight pixels of one row from column i on, one
// per lane of AVX-512: the same box sums, read as vectors, then the same
// operations in the same order, each IEEE-rounded in its lane as the scalar
// one is (no fused multiply-add), so the results are the same to the bit.
ZENT_CIBLE_HUIT inline void statistique_huit(const Noyau& n, std::ptrdiff_t i, __m512d t[3], __m512d& score)
{
    __m512d n_in, n_out, n_ring, poids;
    if (n.masque) {
        n_in = sommes_voisines(n.masque, n.masque_court, i, n.interieur);
        n_out = sommes_voisines(n.masque, n.masque_court, i, n.exterieur);
        // Inside the dish the mask keeps both boxes whole: the counts are the
        // geometric ones, and so is the weight made of them, to the bit.
        const __mmask8 pleins = __mmask8(_mm512_cmp_pd_mask(n_in, _mm512_set1_pd(n.n_in), _CMP_EQ_OQ) &
                                         _mm512_cmp_pd_mask(n_out, _mm512_set1_pd(n.n_out), _CMP_EQ_OQ));
        if (pleins == tout) {
            n_ring = _mm512_set1_pd(n.n_ring);
            poids = _mm512_set1_pd(n.poids_plein);
        } else {
            n_ring = _mm512_sub_pd(n_out, n_in);
            poids = _mm512_div_pd(racine_huit(_mm512_mul_pd(n_ring, n_in)), n_out);
        }
    } else {
        n_in = _mm512_set1_pd(n.n_in);
        n_out = _mm512_set1_pd(n.n_out);
        n_ring = _mm512_set1_pd(n.n_ring);
        poids = _mm512_set1_pd(n.poids);
    }
    const __m512d un = _mm512_set1_pd(1.0);
    const __m512d n_out_4 = _mm512_sub_pd(n_out, _mm512_set1_pd(4.0));
    for (int p = 0; p < 3; ++p) {
        const __m512d s_in = sommes_voisines(n.sommes[p], i, n.interieur);
        const __m512d s_out = sommes_voisines(n.sommes[p], i, n.exterieur);
        const __m512d q_out = sommes_voisines(n.carres[p], n.carres_courts, i, n.exterieur);
        const __m512d sigma =
            racine_huit(_mm512_div_pd(_mm512_sub_pd(q_out, _mm512_div_pd(_mm512_mul_pd(s_out, s_out), n_out)),
                                         n_out_4));
        const __m512d ecart =
            _mm512_sub_pd(_mm512_div_pd(s_in, n_in), _mm512_div_pd(_mm512_sub_pd(s_out, s_in), n_ring));
        const __m512d valeur = _mm512_div_pd(_mm512_mul_pd(ecart, poids), sigma);
        // 0 where the spread is at most 1 (a NaN spread keeps its NaN).
        const __mmask8 plat = _mm512_cmp_pd_mask(sigma, un, _CMP_LE_OQ);
        t[p] = _mm512_mask_blend_pd(plat, valeur, _mm512_setzero_pd());
    }
    const __m512d somme = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(t[0], t[0]), _mm512_mul_pd(t[1], t[1])),
                                        _mm512_mul_pd(t[2], t[2]));
    score = racine_huit(_mm512_div_pd(somme, _mm512_set1_pd(3.0)));
}

// Cartes::note for the lanes of `visites` among the eight columns from i on,
// with the same comparisons; claire and sombre: their scores before the side.
ZENT_CIBLE_HUIT inline void note_huit(const Cartes& c, std::ptrdiff_t i, __mmask8 visites, __m512d claire,
                                      __m512d sombre, const __m512d t[3], __m512d score, int cote)
{
    const __m512d zero = _mm512_setzero_pd();
    const __mmask8 p0 = _mm512_cmp_pd_mask(t[0], zero, _CMP_GT_OQ);
    const __mmask8 p1 = _mm512_cmp_pd_mask(t[1], zero, _CMP_GT_OQ);
    const __mmask8 p2 = _mm512_cmp_pd_mask(t[2], zero, _CMP_GT_OQ);
    const __mmask8 claires = __mmask8((p0 & p1) | (p0 & p2) | (p1 & p2));
    // The score in the maps' precision, rounded as the scalar conversion
    // rounds it, and compared there (both sides widened exactly).
    static_assert(sizeof(score_carte) == 4, "the maps are read and written as single-precision words");
    const __m256 note = _mm512_maskz_cvtpd_ps(tout, _mm512_mul_pd(_mm512_set1_pd(256.0), score));
    const __m512d note_large = _mm512_maskz_cvtps_pd(tout, note);
    const __mmask8 plus_claire = __mmask8(visites & claires & _mm512_cmp_pd_mask(note_large, claire, _CMP_GT_OQ));
    const __mmask8 plus_sombre = __mmask8(visites & ~claires & _mm512_cmp_pd_mask(note_large, sombre, _CMP_GT_OQ));
    // Eight words through the low half of a 16-lane store: AVX-512 F alone.
    const __m512 note_16 = _mm512_castps256_ps512(note);
    _mm512_mask_storeu_ps(c.claire + i, __mmask16(plus_claire), note_16);
    _mm512_mask_storeu_ps(c.sombre + i, __mmask16(plus_sombre), note_16);
    static_assert(sizeof(taille_fenetre) == 2, "the sides are stored as 16-bit words");
    const __m512i taille = _mm512_set1_epi64(cote);
    _mm512_mask_cvtepi64_storeu_epi16(c.taille_claire + i, plus_claire, taille);
    _mm512_mask_cvtepi64_storeu_epi16(c.taille_sombre + i, plus_sombre, taille);
}

} // namespace

// Blocks of eight consecutive columns, the last one moved back to end at fin:
// a block with a pixel to visit is measured whole, its sums read as vectors,
// and only the pixels to visit are noted. A pixel's maps are its own, so it
// meets the sides in the same order and gets the same scores as one by one.
ZENT_CIBLE_HUIT void balaye_huit(const Echelle& e, const Cartes& cartes, const unsigned char* masque,
                                 std::ptrdiff_t ligne, int debut, int fin)
{
    const __m512d seuil = _mm512_set1_pd(e.seuil);
    for (int x = debut; x < fin; x += 8) {
        const int x0 = std::min(x, fin - 8);
        const std::ptrdiff_t i = ligne + x0;
        // The lanes the block before already noted are dropped.
        __mmask8 visites = __mmask8(0xFF << (x - x0));
        if (masque != nullptr) {
            const __m512i m =
                _mm512_maskz_cvtepu8_epi64(tout, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(masque + i)));
            visites &= _mm512_test_epi64_mask(m, m);
        }
        const __m512d claire = _mm512_maskz_cvtps_pd(tout, _mm256_loadu_ps(cartes.claire + x0));
        const __m512d sombre = _mm512_maskz_cvtps_pd(tout, _mm256_loadu_ps(cartes.sombre + x0));
        if (!e.complet)
            visites &= __mmask8(_mm512_cmp_pd_mask(claire, seuil, _CMP_GT_OQ) |
                                _mm512_cmp_pd_mask(sombre, seuil, _CMP_GT_OQ));
        if (visites == 0)
            continue;
        __m512d t[3], score;
        statistique_huit(e.noyau, i, t, score);
        note_huit(cartes, x0, visites, claire, sombre, t, score, e.cote);
    }
}

} // namespace detecteur

#endif
