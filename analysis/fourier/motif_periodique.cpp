// Detection of a regular printed texture (the grid of a ready-made medium) in
// the spectrum of a colour image, and the notch mask that keeps its
// frequencies out of the background filter.

#include "analysis/fourier/transformee_fourier.h"

#include "platform/core/large_buffer.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Pic {
    int colonne = 0;
    int ligne = 0;
    double angle = 0;
    double valeur = 0;
};

constexpr int demi_moyenne = 15;  // the moving averages span 2 x 15 + 1 values

std::size_t circulaire(int i, int n) { return static_cast<std::size_t>(((i % n) + n) % n); }

// Circular moving average of 31 values along each row of an n x n array; a
// running sum.
void moyenne_lignes(const float* entree, float* sortie, int n)
{
    for (int r = 0; r < n; ++r) {
        const float* e = entree + static_cast<std::size_t>(r) * n;
        float* s = sortie + static_cast<std::size_t>(r) * n;
        auto val = [&](int i) { return static_cast<double>(e[circulaire(i, n)]); };
        double somme = 0;
        for (int j = -demi_moyenne; j <= demi_moyenne; ++j)
            somme += val(j);
        // The entering and leaving values' places wrap round once each: kept
        // as counters rather than taken modulo n at every value.
        int entrant = static_cast<int>(circulaire(demi_moyenne + 1, n));
        int sortant = static_cast<int>(circulaire(-demi_moyenne, n));
        for (int i = 0; i < n; ++i) {
            s[i] = static_cast<float>(somme / (2 * demi_moyenne + 1));
            somme += static_cast<double>(e[entrant]) - static_cast<double>(e[sortant]);
            if (++entrant == n)
                entrant = 0;
            if (++sortant == n)
                sortant = 0;
        }
    }
}

// The same down each column, every column's running sum carried along one
// row at a time: the array is read row by row rather than a column's stride
// apart, and each column's sum takes the same terms in the same order.
void moyenne_colonnes(const float* entree, float* sortie, int n)
{
    const std::size_t largeur = static_cast<std::size_t>(n);
    std::vector<double> sommes(largeur, 0.0);
    for (int j = -demi_moyenne; j <= demi_moyenne; ++j) {
        const float* e = entree + circulaire(j, n) * largeur;
        for (std::size_t c = 0; c < largeur; ++c)
            sommes[c] += static_cast<double>(e[c]);
    }
    for (int i = 0; i < n; ++i) {
        float* s = sortie + static_cast<std::size_t>(i) * largeur;
        const float* entrant = entree + circulaire(i + demi_moyenne + 1, n) * largeur;
        const float* sortant = entree + circulaire(i - demi_moyenne, n) * largeur;
        for (std::size_t c = 0; c < largeur; ++c) {
            s[c] = static_cast<float>(sommes[c] / (2 * demi_moyenne + 1));
            sommes[c] += static_cast<double>(entrant[c]) - static_cast<double>(sortant[c]);
        }
    }
}

double variance(const std::vector<double>& v)
{
    double m = 0;
    for (double x : v)
        m += x;
    m /= static_cast<double>(v.size());
    double s = 0;
    for (double x : v)
        s += (x - m) * (x - m);
    return s / static_cast<double>(v.size());
}

// The search from the mean power P of an n x n spectrum, in M and lignes (n x
// n floats each, written before they are read). The notch mask goes to
// crans when a texture is found.
bool cherche_motif(float* P, float* M, float* lignes, int n, std::vector<unsigned char>& crans);

}  // namespace

bool CTransformee_fourier::detecte_motif_periodique(float* travail)
{
    const int n = m_largeur;
    if (!m_trois_canaux || m_spectre == nullptr || m_largeur != m_hauteur || n < 16)
        return false;
    const std::size_t N = static_cast<std::size_t>(n) * n;

    // 1. Mean power of the three channels, each rounded to single precision.
    // Whole-spectrum arrays, each written in full before it is read: in the
    // caller's storage when it lends some.
    LargeVector<float> propres(travail == nullptr ? 3 * N : 0);
    if (travail == nullptr)
        travail = propres.data();
    float* const P = travail;
    for (std::size_t i = 0; i < N; ++i) {
        float s = 0.0f;
        for (int canal = 0; canal < 3; ++canal)
            s += puissance(spectre(canal)[i]);
        P[i] = s / 3.0f;
    }
    return cherche_motif(P, travail + N, travail + 2 * N, n, m_masque_crans);
}

void CTransformee_fourier::ajoute_puissance(float* moyenne, int canal) const
{
    if (m_spectre == nullptr)
        return;
    // The sums of the three-channel search, in its order: from 0, blue first.
    const std::size_t N = static_cast<std::size_t>(m_largeur) * static_cast<std::size_t>(m_hauteur);
    for (std::size_t i = 0; i < N; ++i) {
        const float s = (canal == 0 ? 0.0f : moyenne[i]) + puissance(m_spectre[i]);
        moyenne[i] = canal == 2 ? s / 3.0f : s;
    }
}

bool CTransformee_fourier::detecte_motif_puissance(float* travail)
{
    const int n = m_largeur;
    if (m_spectre == nullptr || m_largeur != m_hauteur || n < 16)
        return false;
    const std::size_t N = static_cast<std::size_t>(n) * n;
    return cherche_motif(travail, travail + N, travail + 2 * N, n, m_masque_crans);
}

namespace {

bool cherche_motif(float* P, float* M, float* lignes, int n, std::vector<unsigned char>& crans)
{
    const std::size_t N = static_cast<std::size_t>(n) * n;

    // 2. Local mean: moving averages along the rows, then the columns, with
    // the zero frequency replaced by its neighbour so that it does not
    // swamp its surroundings.
    const float zero = P[0];
    P[0] = P[1];
    moyenne_lignes(P, lignes, n);
    moyenne_colonnes(lignes, M, n);
    P[0] = zero;

    // 3. Peaks of P / M among the low frequencies, in a block with the zero
    // frequency at (h, h). Divisions by zero give infinities, as they may.
    const int h = 3 * n / 16;
    const int cote = 6 * n / 16;
    MappedVector<double> bloc(static_cast<std::size_t>(cote) * cote, 0.0);
    for (int v = -h; v < h; ++v)
        for (int u = -h; u < h; ++u) {
            const std::size_t i = static_cast<std::size_t>(v < 0 ? v + n : v) * n + (u < 0 ? u + n : u);
            bloc[static_cast<std::size_t>(v + h) * cote + (u + h)] =
                static_cast<double>(P[i]) / static_cast<double>(M[i]);
        }
    std::vector<Pic> pics;
    double seuil = 15.0;
    for (int by = 1; by < cote - 1; ++by)
        for (int bx = 1; bx < cote - 1; ++bx) {
            const int v = by - h, u = bx - h;
            const double q = bloc[static_cast<std::size_t>(by) * cote + bx];
            if (!(q > seuil) || (std::abs(u) <= 3 && std::abs(v) <= 3) || u * u + v * v >= h * h)
                continue;
            const double haut = bloc[static_cast<std::size_t>(by - 1) * cote + bx];
            const double gauche = bloc[static_cast<std::size_t>(by) * cote + bx - 1];
            const double bas = bloc[static_cast<std::size_t>(by + 1) * cote + bx];
            const double droite = bloc[static_cast<std::size_t>(by) * cote + bx + 1];
            if (!(q >= haut && q >= gauche && q > bas && q > droite))
                continue;
            Pic p;
            p.colonne = u < 0 ? u + n : u;
            p.ligne = v < 0 ? v + n : v;
            const bool opposes = (u < 0 && v > 0) || (u > 0 && v < 0);
            // atan of a division by zero: +-pi/2.
            const double num = opposes ? u : v, den = opposes ? v : u;
            p.angle = den == 0 ? pi / 2 : std::fabs(std::atan(static_cast<double>(num) / den));
            p.valeur = q;
            pics.push_back(p);
            if (pics.size() > 75) {
                seuil += 15.0;
                std::erase_if(pics, [seuil](const Pic& x) { return !(x.valeur > seuil); });
            }
        }
    if (pics.size() > 30) {
        std::stable_sort(pics.begin(), pics.end(), [](const Pic& x, const Pic& y) { return x.valeur > y.valeur; });
        pics.resize(30);
    }

    // 4. Too few peaks for a texture.
    if (pics.size() < 11)
        return false;

    // 5. The texture angle: the median of the peak angles, taken on angles
    // turned by pi/4 when that gathers them better (a grid near 0 or pi/2).
    std::vector<double> angles, tournes;
    for (const Pic& p : pics) {
        angles.push_back(p.angle);
        double t = p.angle + pi / 4;
        if (t > pi / 2)
            t -= pi / 2;
        tournes.push_back(t);
    }
    const bool tourne = variance(angles) > variance(tournes);
    if (tourne)
        angles = tournes;
    std::sort(angles.begin(), angles.end());
    const std::size_t k = angles.size();
    double theta = k % 2 ? angles[k / 2] : (angles[k / 2 - 1] + angles[k / 2]) / 2;
    if (tourne) {
        theta -= pi / 4;
        if (theta < 0)
            theta += pi / 2;
    }
    const double dispersion = variance(angles);

    // 6. Too spread for one texture.
    if (!(dispersion < 0.12184698))
        return false;

    crans.assign(N, 0);
    unsigned char* masque = crans.data();
    const double sn = std::sin(theta), cs = std::cos(theta);
    const int L = MulDiv(n, 15, 512), T = MulDiv(n, 400, 512);
    const double kt = std::tan(pi / 180);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * n + c;
            if (!(P[i] > 6.0f * M[i]))
                continue;
            const int fr = r < n / 2 ? r : r - n, fc = c < n / 2 ? c : c - n;
            double a = std::abs(fr), b = std::abs(fc);
            if ((fr < 0 && fc > 0) || (fr > 0 && fc < 0))
                std::swap(a, b);
            double E = a * sn + b * cs, D = a * cs - b * sn;
            if (D < 0) {
                const double e = -D;
                D = E;
                E = e;
            }
            const bool loin_1 = E >= L ? (E + T) * kt <= D : E <= 3 * D;
            const bool loin_2 = D >= L ? (D + T) * kt <= E : D <= 3 * E;
            if (!(loin_1 && loin_2))
                masque[i] = 1;
        }

    // Lattice completion: every combination of a harmonic along one axis of
    // the texture with one along the other is kept too.
    auto enroule = [n](int v) { return ((v % n) + n) % n; };
    auto element = [&](int p, int q) -> std::size_t {
        const int col = static_cast<int>(std::floor(p * cs - q * sn + 0.5));
        const int lig = static_cast<int>(std::floor(p * sn + q * cs + 0.5));
        return static_cast<std::size_t>(enroule(lig)) * n + enroule(col);
    };
    auto a_lieu = [&](int lig, int col) -> unsigned char& {
        return masque[static_cast<std::size_t>(enroule(lig)) * n + enroule(col)];
    };
    const int borne = n / 4 - 1;
    std::vector<int> harmoniques;  // 1 - n/4 .. n/4 - 1 without -4 .. 4
    for (int j = -borne; j <= borne; ++j)
        if (j < -4 || j > 4)
            harmoniques.push_back(j);
    // The elements of the band along each axis, computed once.
    std::vector<std::size_t> axe_p, axe_q;
    for (int j : harmoniques)
        for (int i = -7; i <= 7; ++i) {
            axe_p.push_back(element(j, i));
            axe_q.push_back(element(i, j));
        }
    const std::size_t nh = harmoniques.size();
    for (std::size_t jj = 0; jj < nh; ++jj)
        for (int i = 0; i < 15; ++i) {
            if (masque[axe_p[jj * 15 + static_cast<std::size_t>(i)]] == 0)
                continue;
            for (std::size_t ll = 0; ll < nh; ++ll) {
                bool present = false;
                for (int kk = 0; kk < 15 && !present; ++kk)
                    present = masque[axe_q[ll * 15 + static_cast<std::size_t>(kk)]] != 0;
                if (!present)
                    continue;
                const std::size_t e = element(harmoniques[jj], harmoniques[ll]);
                masque[e] = 1;
                const int lig = static_cast<int>(e / static_cast<std::size_t>(n));
                const int col = static_cast<int>(e % static_cast<std::size_t>(n));
                // Close one-element gaps beside it.
                if (a_lieu(lig - 1, col) == 0 && a_lieu(lig - 1, col - 1) != 0 && a_lieu(lig - 1, col + 1) != 0)
                    a_lieu(lig - 1, col) = 1;
                if (a_lieu(lig, col - 1) == 0 && a_lieu(lig - 1, col - 1) != 0 && a_lieu(lig + 1, col - 1) != 0)
                    a_lieu(lig, col - 1) = 1;
            }
        }
    return true;
}

}  // namespace
