#pragma once
// Independent double-precision forms of the detector's statistics, computed
// pixel by pixel from the picture bytes (no integral images), for comparison.

#include <cmath>
#include <cstdint>
#include <vector>

namespace reference {

// A picture as the detector sees it: planes red, green, blue after the plane
// transform, and the dish mask (empty: every pixel counts).
struct Scene {
    int largeur = 0, hauteur = 0;
    std::vector<double> plans[3];
    std::vector<unsigned char> masque;

    Scene(const unsigned char* bgr, int w, int h, int mode, const std::vector<unsigned char>& m = {})
        : largeur(w), hauteur(h), masque(m)
    {
        for (auto& p : plans)
            p.resize(std::size_t(w) * h);
        for (int i = 0; i < w * h; ++i)
            for (int p = 0; p < 3; ++p) {
                const double v = bgr[3 * i + 2 - p];
                plans[p][i] = mode == 1 ? std::floor(std::log(std::max(v, 1.0)) / std::log(255.0) * 255.0 + 0.5) : v;
            }
    }
    bool compte(int x, int y) const { return masque.empty() || masque[std::size_t(y) * largeur + x] != 0; }
    double valeur(int p, int x, int y) const { return plans[p][std::size_t(y) * largeur + x]; }
};

struct Resultat {
    double t[3] = {};
    double score = 0;
    double moyennes[6] = {};
};

inline double rms(const double t[3])
{
    return std::sqrt((t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) / 3);
}

// Sums over the rectangle of half-sides hx, hy (inclusive) around (x, y).
struct Sommes {
    double n = 0, s[3] = {}, q[3] = {};
};

inline Sommes somme(const Scene& sc, int x, int y, int hx, int hy)
{
    Sommes r;
    for (int j = -hy; j <= hy; ++j)
        for (int i = -hx; i <= hx; ++i) {
            if (!sc.compte(x + i, y + j))
                continue;
            r.n += 1;
            for (int p = 0; p < 3; ++p) {
                const double v = sc.valeur(p, x + i, y + j);
                r.s[p] += v;
                r.q[p] += v * v;
            }
        }
    return r;
}

// Contrast of the inner box against the ring up to the outer box; with
// disque, a score above 0.22 is recomputed with the inner disc of radius
// 1.06952 (c - 1)/2, enumerating the offsets as the statistic defines them.
inline Resultat contraste(const Scene& sc, int x, int y, int hx_in, int hy_in, int hx_out, int hy_out,
                          bool disque, double n_out_geometrique = 0, double poids_geometrique = 0)
{
    const Sommes in = somme(sc, x, y, hx_in, hy_in);
    const Sommes out = somme(sc, x, y, hx_out, hy_out);
    const bool avec_masque = !sc.masque.empty();
    double n_in = in.n, n_out = out.n;
    if (!avec_masque && n_out_geometrique > 0)
        n_out = n_out_geometrique;
    const double n_ring = n_out - n_in;
    const double k = !avec_masque && poids_geometrique > 0 ? poids_geometrique : std::sqrt(n_in * n_ring) / n_out;
    Resultat r;
    double sigma[3];
    for (int p = 0; p < 3; ++p) {
        sigma[p] = std::sqrt((out.q[p] - out.s[p] * out.s[p] / n_out) / (n_out - 4));
        const double m_in = in.s[p] / n_in, m_ring = (out.s[p] - in.s[p]) / n_ring;
        r.t[p] = sigma[p] <= 1 ? 0 : (m_in - m_ring) * k / sigma[p];
        r.moyennes[p] = m_in;
        r.moyennes[3 + p] = m_ring;
    }
    r.score = rms(r.t);
    if (!disque || !(r.score > 0.22))
        return r;

    const int c = 2 * hx_in + 1, d = hx_in;
    const double e = c == 5 ? 5.0 : 1.14387 * d * d;
    const int rr = int(1.06952 * d);
    const int f = int(std::sqrt(e / 2));
    double nd_in = n_in, nd_ring = n_ring, s_in[3], s_ring[3];
    for (int p = 0; p < 3; ++p) {
        s_in[p] = in.s[p];
        s_ring[p] = out.s[p] - in.s[p];
    }
    for (int j = -rr; j <= rr; ++j)
        for (int i = -rr; i <= rr; ++i) {
            const int m = std::max(std::abs(i), std::abs(j));
            if (m <= f || !sc.compte(x + i, y + j))
                continue;
            const double r2 = double(i * i + j * j);
            const int sens = r2 > e && m <= d ? 1 : (r2 <= e && m > d ? -1 : 0);
            if (sens == 0)
                continue;
            nd_in -= sens;
            nd_ring += sens;
            for (int p = 0; p < 3; ++p) {
                s_in[p] -= sens * sc.valeur(p, x + i, y + j);
                s_ring[p] += sens * sc.valeur(p, x + i, y + j);
            }
        }
    const double kd = std::sqrt(nd_in * nd_ring) / (nd_in + nd_ring);
    for (int p = 0; p < 3; ++p) {
        r.t[p] = sigma[p] == 0 ? 0 : (s_in[p] / nd_in - s_ring[p] / nd_ring) * kd / sigma[p];
        r.moyennes[p] = s_in[p] / nd_in;
        r.moyennes[3 + p] = s_ring[p] / nd_ring;
    }
    r.score = rms(r.t);
    return r;
}

inline Resultat contraste_carre(const Scene& sc, int x, int y, int c, int b, bool disque)
{
    const double poids = std::sqrt(double(b * b - c * c)) * c / (double(b) * b);
    return contraste(sc, x, y, c / 2, c / 2, b / 2, b / 2, disque, double(b) * b, poids);
}

} // namespace reference
