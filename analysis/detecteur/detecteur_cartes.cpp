// Multi-scale sweep: the bright and dark score maps with their window sides.

#include "analysis/detecteur/balayage.h"
#include "analysis/detecteur/detecteur_outils.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/core/vector_width.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace detecteur;

namespace {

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
    if (n.masque) {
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

#endif

} // namespace

std::vector<Echelle> CDetecteur_colonies::echelles(int taille_min, int taille_max) const
{
    // Every fifth side (every tenth from side 50 up), counting from the
    // largest, visits every pixel; the others refine the pixels that already
    // responded.
    std::vector<Echelle> liste;
    int c = taille_max % 2 == 0 ? taille_max - 1 : taille_max;
    for (int j = 0; c >= taille_min && c >= 1; ++j) {
        const int b = cote_exterieur(c);
        const bool complet = c >= 50 ? j % 10 == 0 : j % 5 == 0;
        const double seuil = m_masque != nullptr && c <= 13 ? 38.4 : 51.2;
        liste.push_back({noyau_carre(c, b), c, (b - 1) / 2, complet, seuil});
        c -= 2 + 2 * (c / 50);
    }
    return liste;
}

namespace {

// A map sized for n entries; its former entries are not kept (the sweep
// writes every one), so storage too small goes before the new is taken.
template <typename T>
void dimensionne_carte(LargeVector<T>& carte, std::size_t n)
{
    if (carte.capacity() < n)
        LargeVector<T>().swap(carte);
    carte.resize(n);
}

template <typename T>
void libere_carte(LargeVector<T>& carte)
{
    LargeVector<T>().swap(carte);
}

} // namespace

void CDetecteur_colonies::calcule_cartes(int taille_min, int taille_max, int polarite, bool tailles)
{
    if (polarite < -1 || polarite > 1)
        throw std::invalid_argument("colony detector: the polarity is -1, 0 or 1");
    if (polarite < 0 && !tailles)
        throw std::invalid_argument("colony detector: the sides go only with one polarity kept");
    m_taille_min = taille_min;
    m_taille_max = taille_max;
    m_polarite_gardee = polarite;
    const std::size_t n = nombre_pixels();
    // Sized once per picture size; each row is cleared by the thread that
    // sweeps it. A polarity not kept has no map, nor sides not kept.
    const bool claire_gardee = polarite != 1, sombre_gardee = polarite != 0;
    for (const auto& [carte, taille, gardee] :
         {std::tuple{&m_carte_claire, &m_taille_claire, claire_gardee},
          std::tuple{&m_carte_sombre, &m_taille_sombre, sombre_gardee}}) {
        if (gardee)
            dimensionne_carte(*carte, n);
        else
            libere_carte(*carte);
        if (gardee && tailles)
            dimensionne_carte(*taille, n);
        else
            libere_carte(*taille);
    }
    const unsigned char* masque = m_masque;
    const int largeur = m_largeur, hauteur = m_hauteur;
    const std::vector<Echelle> liste = echelles(taille_min, taille_max);

    [[maybe_unused]] const bool huit_voies = platform::vector_width() == platform::VectorWidth::w8;
    [[maybe_unused]] const bool quatre_voies = platform::vector_width() == platform::VectorWidth::w4;

    // A pixel reads and writes only its own entries, and meets the sides in
    // the same order whichever thread sweeps its row: rows are independent
    // through the whole sweep, and any number of threads gives the same maps.
#pragma omp parallel if ((long long)n >= pixels_parallele_min)
    {
        // The columns of one row that a side visits, gathered first so that
        // they are measured two at a time (the four- and eight-lane sweeps
        // walk the row in blocks instead).
        std::vector<int> colonnes(std::size_t(std::max(largeur, 1)));
        // A row for each map the sweep does not keep (bright, dark).
        std::vector<score_carte> scores_ligne[2];
        std::vector<taille_fenetre> tailles_ligne[2];
        for (int p = 0; p < 2; ++p) {
            scores_ligne[p].resize(std::size_t(largeur));
            tailles_ligne[p].resize(std::size_t(largeur));
        }
#pragma omp for schedule(dynamic, 2)
        for (int y = 0; y < hauteur; ++y) {
            const std::ptrdiff_t ligne = std::ptrdiff_t(y) * largeur;
            // The row's maps, indexed by column: the kept map's row, or the
            // row buffer where it is not kept.
            const auto rang = [ligne](auto& carte, auto& tampon) {
                return carte.empty() ? tampon.data() : carte.data() + ligne;
            };
            const Cartes cartes{rang(m_carte_claire, scores_ligne[0]), rang(m_carte_sombre, scores_ligne[1]),
                                rang(m_taille_claire, tailles_ligne[0]), rang(m_taille_sombre, tailles_ligne[1])};
            std::fill(cartes.claire, cartes.claire + largeur, score_carte(0));
            std::fill(cartes.sombre, cartes.sombre + largeur, score_carte(0));
            std::fill(cartes.taille_claire, cartes.taille_claire + largeur, 0);
            std::fill(cartes.taille_sombre, cartes.taille_sombre + largeur, 0);
            for (const Echelle& e : liste) {
                const int h = e.demi;
                if (y < h + 1 || y >= hauteur - h - 1)
                    continue;
                const int debut = h + 1, fin = largeur - h - 1;
#if defined(__x86_64__)
                if (huit_voies && fin - debut >= 8) {
                    balaye_huit(e, cartes, masque, ligne, debut, fin);
                    continue;
                }
                if (quatre_voies && fin - debut >= 4) {
                    balaye_quatre(e, cartes, masque, ligne, debut, fin);
                    continue;
                }
#endif
                int nb = 0;
                for (int x = debut; x < fin; ++x) {
                    if (masque != nullptr && masque[ligne + x] == 0)
                        continue;
                    if (!e.complet && !(cartes.claire[x] > e.seuil || cartes.sombre[x] > e.seuil))
                        continue;
                    colonnes[std::size_t(nb++)] = x;
                }
                int k = 0;
#if defined(__SSE2__)
                for (; k + 1 < nb; k += 2) {
                    const int x_i = colonnes[std::size_t(k)], x_j = colonnes[std::size_t(k) + 1];
                    double t_i[3], t_j[3], score_i, score_j;
                    statistique_paire(e.noyau, ligne + x_i, ligne + x_j, t_i, t_j, score_i, score_j);
                    cartes.note(x_i, t_i, score_i, e.cote);
                    cartes.note(x_j, t_j, score_j, e.cote);
                }
#endif
                for (; k < nb; ++k) {
                    const int x = colonnes[std::size_t(k)];
                    Statistique st;
                    calcule_statistique(e.noyau, ligne + x, st);
                    cartes.note(x, st.t, st.score, e.cote);
                }
            }
        }
    }
}

Rejeu CDetecteur_colonies::rejoue_pixel(std::ptrdiff_t indice, const std::vector<Echelle>& liste) const
{
    const int x = int(indice % m_largeur), y = int(indice / m_largeur);
    Rejeu r;
    taille_fenetre tailles[2] = {};
    const Cartes cartes{&r.score[0], &r.score[1], &tailles[0], &tailles[1]};
    if (m_masque == nullptr || m_masque[indice] != 0)
        for (const Echelle& e : liste) {
            const int h = e.demi;
            if (y < h + 1 || y >= m_hauteur - h - 1 || x < h + 1 || x >= m_largeur - h - 1)
                continue;
            if (!e.complet && !(r.score[0] > e.seuil || r.score[1] > e.seuil))
                continue;
            Statistique st;
            calcule_statistique(e.noyau, indice, st);
            cartes.note(0, st.t, st.score, e.cote);
        }
    r.cote[0] = tailles[0];
    r.cote[1] = tailles[1];
    return r;
}

bool CDetecteur_colonies::cartes_presentes() const
{
    return !(m_polarite_gardee == 1 ? m_carte_sombre : m_carte_claire).empty();
}

void CDetecteur_colonies::libere_cartes()
{
    libere_carte(m_carte_claire);
    libere_carte(m_carte_sombre);
    libere_carte(m_taille_claire);
    libere_carte(m_taille_sombre);
}
