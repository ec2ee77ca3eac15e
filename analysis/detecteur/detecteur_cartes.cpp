// Multi-scale sweep: the bright and dark score maps with their window sides.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_noyau.h"
#include "analysis/detecteur/detecteur_outils.h"

#include <algorithm>
#include <vector>

#include "platform/core/vector_width.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace detecteur;

namespace {

// One window side of the sweep with everything its pixels need.
struct Echelle {
    Noyau noyau;
    int cote;
    int demi;      // half the outer side: the margin the windows need
    bool complet;  // visits every pixel, not only those that responded
    double seuil;  // response a pixel needs to be refined at a sparse side
};

// The maps of the sweep.
struct Cartes {
    double* claire;
    double* sombre;
    taille_fenetre* taille_claire;
    taille_fenetre* taille_sombre;

    // Keeps the better score of pixel i: bright when at least two planes are
    // brighter inside, dark otherwise. A tie keeps the larger side, visited
    // first. NaN never passes.
    void note(std::ptrdiff_t i, const double t[3], double score, int cote) const
    {
        const int positifs = (t[0] > 0) + (t[1] > 0) + (t[2] > 0);
        const double note = 256 * score;
        if (positifs >= 2) {
            if (note > claire[i]) {
                claire[i] = note;
                taille_claire[i] = taille_fenetre(cote);
            }
        } else if (note > sombre[i]) {
            sombre[i] = note;
            taille_sombre[i] = taille_fenetre(cote);
        }
    }
};

#if defined(__SSE2__)

// A box sum as a double. The sums are exact whole numbers far below 2^63, so
// the signed conversion (one instruction) gives the same double as the
// unsigned one.
template <typename Table>
inline double somme_double(const Table& integrale, std::ptrdiff_t i, const Coins& k)
{
    return double(static_cast<std::int64_t>(somme_coins(integrale, i, k)));
}

inline __m128d paire(double a, double b)
{
    return _mm_set_pd(b, a);
}

// calcule_statistique for the pixels i and j at once, one per lane: the same
// operations in the same order, each rounded as the scalar one is, so the
// results are the same to the bit.
inline void statistique_paire(const Noyau& n, std::ptrdiff_t i, std::ptrdiff_t j, double t_i[3], double t_j[3],
                              double& score_i, double& score_j)
{
    __m128d n_in, n_out, n_ring, poids;
    if (n.masque != nullptr) {
        n_in = paire(double(somme_coins(n.masque, i, n.interieur)), double(somme_coins(n.masque, j, n.interieur)));
        n_out = paire(double(somme_coins(n.masque, i, n.exterieur)), double(somme_coins(n.masque, j, n.exterieur)));
        n_ring = _mm_sub_pd(n_out, n_in);
        poids = _mm_div_pd(_mm_sqrt_pd(_mm_mul_pd(n_ring, n_in)), n_out);
    } else {
        n_in = _mm_set1_pd(n.n_in);
        n_out = _mm_set1_pd(n.n_out);
        n_ring = _mm_set1_pd(n.n_ring);
        poids = _mm_set1_pd(n.poids);
    }
    const __m128d un = _mm_set1_pd(1.0);
    const __m128d n_out_4 = _mm_sub_pd(n_out, _mm_set1_pd(4.0));
    __m128d t[3];
    for (int p = 0; p < 3; ++p) {
        const __m128d s_in = paire(somme_double(n.sommes[p], i, n.interieur), somme_double(n.sommes[p], j, n.interieur));
        const __m128d s_out = paire(somme_double(n.sommes[p], i, n.exterieur), somme_double(n.sommes[p], j, n.exterieur));
        const __m128d q_out = paire(somme_double(n.carres[p], i, n.exterieur), somme_double(n.carres[p], j, n.exterieur));
        const __m128d sigma =
            _mm_sqrt_pd(_mm_div_pd(_mm_sub_pd(q_out, _mm_div_pd(_mm_mul_pd(s_out, s_out), n_out)), n_out_4));
        const __m128d ecart = _mm_sub_pd(_mm_div_pd(s_in, n_in), _mm_div_pd(_mm_sub_pd(s_out, s_in), n_ring));
        const __m128d valeur = _mm_div_pd(_mm_mul_pd(ecart, poids), sigma);
        // 0 where the spread is at most 1 (a NaN spread keeps its NaN).
        t[p] = _mm_andnot_pd(_mm_cmple_pd(sigma, un), valeur);
    }
    const __m128d somme =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(t[0], t[0]), _mm_mul_pd(t[1], t[1])), _mm_mul_pd(t[2], t[2]));
    const __m128d score = _mm_sqrt_pd(_mm_div_pd(somme, _mm_set1_pd(3.0)));
    double v[2];
    for (int p = 0; p < 3; ++p) {
        _mm_storeu_pd(v, t[p]);
        t_i[p] = v[0];
        t_j[p] = v[1];
    }
    _mm_storeu_pd(v, score);
    score_i = v[0];
    score_j = v[1];
}

#if defined(__x86_64__)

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

// Eight consecutive sums of squares, whole: the low words widened, the high
// bytes above them.
ZENT_CIBLE_HUIT inline __m512i carres_huit(const VueCarres& t, std::ptrdiff_t j)
{
    const __m512i bas = _mm512_maskz_cvtepu32_epi64(tout, lit_huit(t.bas + j));
    const __m512i haut =
        _mm512_maskz_cvtepu8_epi64(tout, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.haut + j)));
    return _mm512_or_si512(_mm512_maskz_slli_epi64(tout, haut, 32), bas);
}

ZENT_CIBLE_HUIT inline __m512d sommes_voisines(const VueCarres& t, std::ptrdiff_t i, const Coins& k)
{
    const __m512i s = _mm512_add_epi64(
        _mm512_sub_epi64(_mm512_sub_epi64(carres_huit(t, i + k.a), carres_huit(t, i + k.b)), carres_huit(t, i + k.c)),
        carres_huit(t, i + k.d));
    // Exact: a box sum of squares is far below 2^53.
    return _mm512_maskz_cvtepi64_pd(tout, s);
}

ZENT_CIBLE_HUIT inline __m512d sommes_voisines(const std::int32_t* t, std::ptrdiff_t i, const Coins& k)
{
    const __m256i s = _mm256_add_epi32(
        _mm256_sub_epi32(_mm256_sub_epi32(lit_huit(t + i + k.a), lit_huit(t + i + k.b)), lit_huit(t + i + k.c)),
        lit_huit(t + i + k.d));
    return _mm512_maskz_cvtepi32_pd(tout, s);
}

// calcule_statistique for the eight pixels of one row from column i on, one
// per lane of AVX-512: the same box sums, read as vectors, then the same
// operations in the same order, each IEEE-rounded in its lane as the scalar
// one is (no fused multiply-add), so the results are the same to the bit.
ZENT_CIBLE_HUIT inline void statistique_huit(const Noyau& n, std::ptrdiff_t i, __m512d t[3], __m512d& score)
{
    __m512d n_in, n_out, n_ring, poids;
    if (n.masque != nullptr) {
        n_in = sommes_voisines(n.masque, i, n.interieur);
        n_out = sommes_voisines(n.masque, i, n.exterieur);
        n_ring = _mm512_sub_pd(n_out, n_in);
        poids = _mm512_div_pd(racine_huit(_mm512_mul_pd(n_ring, n_in)), n_out);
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
        const __m512d q_out = sommes_voisines(n.carres[p], i, n.exterieur);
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

// Cartes::note for the lanes of `visites` among the eight pixels from i on,
// with the same comparisons; claire and sombre: their scores before the side.
ZENT_CIBLE_HUIT inline void note_huit(const Cartes& c, std::ptrdiff_t i, __mmask8 visites, __m512d claire,
                                      __m512d sombre, const __m512d t[3], __m512d score, int cote)
{
    const __m512d zero = _mm512_setzero_pd();
    const __mmask8 p0 = _mm512_cmp_pd_mask(t[0], zero, _CMP_GT_OQ);
    const __mmask8 p1 = _mm512_cmp_pd_mask(t[1], zero, _CMP_GT_OQ);
    const __mmask8 p2 = _mm512_cmp_pd_mask(t[2], zero, _CMP_GT_OQ);
    const __mmask8 claires = __mmask8((p0 & p1) | (p0 & p2) | (p1 & p2));
    const __m512d note = _mm512_mul_pd(_mm512_set1_pd(256.0), score);
    const __mmask8 plus_claire = __mmask8(visites & claires & _mm512_cmp_pd_mask(note, claire, _CMP_GT_OQ));
    const __mmask8 plus_sombre = __mmask8(visites & ~claires & _mm512_cmp_pd_mask(note, sombre, _CMP_GT_OQ));
    _mm512_mask_storeu_pd(c.claire + i, plus_claire, note);
    _mm512_mask_storeu_pd(c.sombre + i, plus_sombre, note);
    static_assert(sizeof(taille_fenetre) == 2, "the sides are stored as 16-bit words");
    const __m512i taille = _mm512_set1_epi64(cote);
    _mm512_mask_cvtepi64_storeu_epi16(c.taille_claire + i, plus_claire, taille);
    _mm512_mask_cvtepi64_storeu_epi16(c.taille_sombre + i, plus_sombre, taille);
}

// One side over the columns debut .. fin - 1 of a row (at least eight), in
// blocks of eight consecutive columns, the last one moved back to end at fin:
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
        const __m512d claire = _mm512_loadu_pd(cartes.claire + i);
        const __m512d sombre = _mm512_loadu_pd(cartes.sombre + i);
        if (!e.complet)
            visites &= __mmask8(_mm512_cmp_pd_mask(claire, seuil, _CMP_GT_OQ) |
                                _mm512_cmp_pd_mask(sombre, seuil, _CMP_GT_OQ));
        if (visites == 0)
            continue;
        __m512d t[3], score;
        statistique_huit(e.noyau, i, t, score);
        note_huit(cartes, i, visites, claire, sombre, t, score, e.cote);
    }
}

#endif

#endif

} // namespace

void CDetecteur_colonies::calcule_cartes(int taille_min, int taille_max)
{
    m_taille_min = taille_min;
    m_taille_max = taille_max;
    const std::size_t n = nombre_pixels();
    // Sized once per picture size; each row is cleared by the thread that
    // sweeps it.
    m_carte_claire.resize(n);
    m_carte_sombre.resize(n);
    m_taille_claire.resize(n);
    m_taille_sombre.resize(n);
    const Cartes cartes{m_carte_claire.data(), m_carte_sombre.data(), m_taille_claire.data(),
                        m_taille_sombre.data()};
    const unsigned char* masque = m_masque;
    const int largeur = m_largeur, hauteur = m_hauteur;

    // The sides, largest first. Every fifth side (every tenth from side 50
    // up), counting from the largest, visits every pixel; the others refine
    // the pixels that already responded.
    std::vector<Echelle> echelles;
    int c = taille_max % 2 == 0 ? taille_max - 1 : taille_max;
    for (int j = 0; c >= taille_min && c >= 1; ++j) {
        const int b = cote_exterieur(c);
        const bool complet = c >= 50 ? j % 10 == 0 : j % 5 == 0;
        const double seuil = masque != nullptr && c <= 13 ? 38.4 : 51.2;
        echelles.push_back({noyau_carre(c, b), c, (b - 1) / 2, complet, seuil});
        c -= 2 + 2 * (c / 50);
    }

    [[maybe_unused]] const bool huit_voies = platform::vector_width() == platform::VectorWidth::w8;

    // A pixel reads and writes only its own entries, and meets the sides in
    // the same order whichever thread sweeps its row: rows are independent
    // through the whole sweep, and any number of threads gives the same maps.
#pragma omp parallel if ((long long)n >= pixels_parallele_min)
    {
        // The columns of one row that a side visits, gathered first so that
        // they are measured two at a time.
        std::vector<int> colonnes(std::size_t(std::max(largeur, 1)));
#pragma omp for schedule(dynamic, 2)
        for (int y = 0; y < hauteur; ++y) {
            const std::ptrdiff_t ligne = std::ptrdiff_t(y) * largeur;
            std::fill(cartes.claire + ligne, cartes.claire + ligne + largeur, 0.0);
            std::fill(cartes.sombre + ligne, cartes.sombre + ligne + largeur, 0.0);
            std::fill(cartes.taille_claire + ligne, cartes.taille_claire + ligne + largeur, 0);
            std::fill(cartes.taille_sombre + ligne, cartes.taille_sombre + ligne + largeur, 0);
            for (const Echelle& e : echelles) {
                const int h = e.demi;
                if (y < h + 1 || y >= hauteur - h - 1)
                    continue;
                const int debut = h + 1, fin = largeur - h - 1;
#if defined(__x86_64__)
                if (huit_voies && fin - debut >= 8) {
                    balaye_huit(e, cartes, masque, ligne, debut, fin);
                    continue;
                }
#endif
                int nb = 0;
                for (int x = debut; x < fin; ++x) {
                    const std::ptrdiff_t i = ligne + x;
                    if (masque != nullptr && masque[i] == 0)
                        continue;
                    if (!e.complet && !(cartes.claire[i] > e.seuil || cartes.sombre[i] > e.seuil))
                        continue;
                    colonnes[std::size_t(nb++)] = x;
                }
                int k = 0;
#if defined(__SSE2__)
                for (; k + 1 < nb; k += 2) {
                    const std::ptrdiff_t i = ligne + colonnes[std::size_t(k)];
                    const std::ptrdiff_t j = ligne + colonnes[std::size_t(k) + 1];
                    double t_i[3], t_j[3], score_i, score_j;
                    statistique_paire(e.noyau, i, j, t_i, t_j, score_i, score_j);
                    cartes.note(i, t_i, score_i, e.cote);
                    cartes.note(j, t_j, score_j, e.cote);
                }
#endif
                for (; k < nb; ++k) {
                    const std::ptrdiff_t i = ligne + colonnes[std::size_t(k)];
                    Statistique st;
                    calcule_statistique(e.noyau, i, st);
                    cartes.note(i, st.t, st.score, e.cote);
                }
            }
        }
    }
}
