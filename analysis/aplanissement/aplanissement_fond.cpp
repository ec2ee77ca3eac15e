// Spectral background flattening and the levelling of the radial profile.

#include "analysis/aplanissement/aplanissement_fond.h"

#include "analysis/fourier/transformee_fourier.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int tailles[] = {128, 144, 162, 192, 216, 256, 288, 324, 384, 432, 486, 512, 576,
                           648, 768, 864, 972, 1024, 1152, 1296, 1458, 1536, 1728, 1944, 2048};

// One channel of the padded picture: N x N floats holding the picture at
// offset (mx, my).
struct Tampon {
    int N = 0, mx = 0, my = 0, W = 0, H = 0;
    float* v = nullptr;

    float* pixel(int x, int y) const { return v + static_cast<std::size_t>(y) * N + x; }
    bool dans_image(int x, int y) const { return x >= mx && x < mx + W && y >= my && y < my + H; }
};

// Outside the outline's rectangle, each pixel takes the value of its mirror
// image about the rectangle's edges.
void prolonge_miroir(const Tampon& t, const CRect& r)
{
    const int N = t.N;
    const int gauche = r.left + t.mx, droite = r.right + t.mx, haut = r.top + t.my, bas = r.bottom + t.my;
    for (int y = 0; y < N; ++y) {
        int sy = y;
        if (y < haut)
            sy = std::min(2 * haut - y, N - 1);
        else if (y >= bas)
            sy = std::max(2 * bas - y, 0);
        sy = std::clamp(sy, 0, N - 1);
        for (int x = 0; x < N; ++x) {
            int sx = x;
            if (x < gauche)
                sx = 2 * gauche - x;
            else if (x >= droite)
                sx = std::max(2 * droite - x, 0);
            sx = std::clamp(sx, 0, N - 1);
            if (sx == x && sy == y)
                continue;
            *t.pixel(x, y) = *t.pixel(sx, sy);
        }
    }
}

// The cosine window that fades the dish to its background colour: w(i) for
// i = 0 .. L - 1.
std::vector<float> fenetre(int L)
{
    const float pi = 3.14159265358979323846f;
    std::vector<float> w(static_cast<std::size_t>(std::max(L, 0)));
    for (int i = 0; i < L; ++i)
        w[static_cast<std::size_t>(i)] = (std::cos(static_cast<float>(i) * pi / static_cast<float>(L)) + 1.0f) / 2.0f;
    return w;
}

// Distance of (x, y) from (cx, cy), truncated; -1 when not below L.
int rayon_fenetre(int x, int y, int cx, int cy, int L)
{
    const double d = std::sqrt(static_cast<double>(x - cx) * (x - cx) + static_cast<double>(y - cy) * (y - cy));
    return d < L ? static_cast<int>(d) : -1;
}

unsigned char octet(float valeur)
{
    return static_cast<unsigned char>(std::clamp(to_int_trunc(static_cast<double>(valeur)), 0, 255));
}

}  // namespace

int taille_transformee(int cote)
{
    for (int n : tailles)
        if (n >= cote)
            return n;
    return 0;
}

CAplanissement_fond::CAplanissement_fond(const CSimple_image_DIB* image, const CContour_comptage* mire, int coupure)
    : m_image(image), m_mire(mire), m_coupure(coupure)
{
}

CAplanissement_fond::CAplanissement_fond(const CSimple_image_DIB* image, const CContour_comptage* mire, int coupure,
                                         CTampons_aplanissement& tampons)
    : m_image(image), m_mire(mire), m_coupure(coupure), m_tampons(&tampons)
{
}

bool CAplanissement_fond::aplanit(bool corrige_radial, CSimple_image_DIB& destination)
{
    if (m_image == nullptr || m_mire == nullptr || m_image->est_vide() || m_image->bits() != 24)
        throw std::invalid_argument("background flattening: no 24-bit picture or no outline");
    const int W = m_image->largeur(), H = m_image->hauteur();
    if (taille_transformee(std::max(W, H)) == 0)
        throw std::invalid_argument("background flattening: the picture is larger than 2048 pixels");
    if (destination.est_vide() || destination.bits() != 24 || destination.largeur() != W ||
        destination.hauteur() != H)
        throw std::invalid_argument("background flattening: the destination differs from the picture");

    const bool texture = aplanit_spectre(destination);
    if (corrige_radial && !m_mire->est_rectangle()) {
        const long long dx = m_mire->m_centre.x - H / 2, dy = m_mire->m_centre.y - H / 2;
        const long long limite = H / 10;
        if (dx * dx + dy * dy <= limite * limite)
            corrige_profil_radial(destination);
    }
    return texture;
}

bool CAplanissement_fond::aplanit_spectre(CSimple_image_DIB& destination)
{
    const int W = m_image->largeur(), H = m_image->hauteur();
    const int N = taille_transformee(std::max(W, H));
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    const int mx = (N - W) / 2, my = (N - H) / 2;
    // The background's storage: three planes of N x N floats.
    LargeVector<float>& F = m_tampons->fond;
    F.resize(NN * 3);
    auto plan = [&](int canal) { return F.data() + static_cast<std::size_t>(canal) * NN; };

    // 1-2. Channel c (0 blue, 1 green, 2 red) of the padded picture, as the
    // transform reads it: the picture in the middle of the plane, the rest
    // mirrored about a rectangle, or the dish faded by a cosine window to its
    // mean colour. Made again whenever it is read rather than kept.
    const bool rond = !m_mire->est_rectangle();
    const int cx = m_mire->m_centre.x + mx, cy = m_mire->m_centre.y + my, R = m_mire->m_rayon;
    const int L = std::min(R + W / 4, 5 * W / 8);
    const std::vector<float> w = fenetre(L);
    float mu[3] = {};
    if (rond) {
        float ecart[3];
        int maximum[3];
        m_image->statistiques_disque(m_mire->m_centre.x, m_mire->m_centre.y, R, mu, maximum, ecart);
    }
    // A row's window radii by distance from the centre's column, as
    // rayon_fenetre gives them: the whole square root of the squared
    // distance, -1 from L on; found by stepping, since they only grow.
    const int kmax = std::min(std::max(std::abs(mx - cx), std::abs(mx + W - 1 - cx)), std::max(L, 0));
    std::vector<int> rayons(static_cast<std::size_t>(kmax) + 1);
    auto rayons_ligne = [&](int y) {
        const long long dy2 = static_cast<long long>(y - cy) * (y - cy);
        long long d = std::abs(y - cy);
        for (int k = 0; k <= kmax; ++k) {
            const long long n = static_cast<long long>(k) * k + dy2;
            while ((d + 1) * (d + 1) <= n)
                ++d;
            rayons[static_cast<std::size_t>(k)] = d < L ? static_cast<int>(d) : -1;
        }
    };
    auto remplit = [&](int c, float* v) {
        const Tampon t{N, mx, my, W, H, v};
        if (rond) {
            for (int y = 0; y < N; ++y) {
                float* p = t.pixel(0, y);
                if (y < my || y >= my + H) {
                    std::fill(p, p + N, mu[c]);
                    continue;
                }
                rayons_ligne(y);
                const unsigned char* s = m_image->ligne(y - my) + c;
                std::fill(p, p + mx, mu[c]);
                std::fill(p + mx + W, p + N, mu[c]);
                for (int x = mx; x < mx + W; ++x) {
                    const int k = std::abs(x - cx);
                    const int d = k > kmax ? -1 : rayons[static_cast<std::size_t>(k)];
                    p[x] = d < 0 ? mu[c]
                                 : mu[c] + (static_cast<float>(s[3 * (x - mx)]) - mu[c]) *
                                               w[static_cast<std::size_t>(d)];
                }
            }
            return;
        }
        std::fill(v, v + NN, 0.0f);
        for (int y = 0; y < H; ++y) {
            const unsigned char* s = m_image->ligne(y) + c;
            float* d = t.pixel(mx, y + my);
            for (int x = 0; x < W; ++x)
                d[x] = static_cast<float>(s[3 * x]);
        }
        prolonge_miroir(t, m_mire->m_rectangle);
    };

    // 3. The background: the low frequencies, with a printed texture's
    // frequencies kept out of the filter when one is found. One channel is
    // transformed at a time in one spectrum buffer rather than three at once
    // (a channel's spectrum, filter and way back are the same to the bit):
    // the search reads the channels' mean power, summed in channel order;
    // the red spectrum, made last, is filtered first, and the two others are
    // made again after the search.
    float* const P = plan(0);
    std::optional<CTransformee_fourier> rouge;
    for (int canal = 0; canal < 3; ++canal) {
        remplit(canal, plan(1));
        std::optional<CTransformee_fourier> autre;
        const CTransformee_fourier& c = (canal == 2 ? rouge : autre).emplace(plan(1), N, N, false, m_tampons->fourier);
        const fftw_complex* z = c.spectre(0);
        if (canal == 0)
            for (std::size_t i = 0; i < NN; ++i)
                P[i] = CTransformee_fourier::puissance(z[i]);
        else
            for (std::size_t i = 0; i < NN; ++i)
                P[i] += CTransformee_fourier::puissance(z[i]);
    }
    for (std::size_t i = 0; i < NN; ++i)
        P[i] /= 3.0f;
    std::vector<unsigned char> crans;
    const bool texture = CTransformee_fourier::detecte_motif_puissance(F.data(), N, crans);

    // 4. Each channel's deviation from its background (a grid on a round
    // dish) or ratio to it, in the channel's plane over the picture.
    const bool soustraction = texture && rond;
    const double N2 = static_cast<double>(N) * N;
    const float N2f = static_cast<float>(N2);
    // A cut-off of 0 keeps every frequency rather than dividing by zero.
    const double a = m_coupure > 0 ? 1.0 / m_coupure : std::numeric_limits<double>::infinity();
    float G = 0.0f;
    auto ecarte = [&](CTransformee_fourier& transformee, int canal) {
        transformee.m_masque_crans.swap(crans);
        transformee.applique_butterworth(0, a, 1.0, 2.0);
        transformee.m_masque_crans.swap(crans);
        transformee.inverse_en_place();
        // The background as the way back gives it: a float a pixel.
        const fftw_complex* fond = transformee.spectre(0);
        float* v = plan(canal);
        for (int y = my; y < my + H; ++y)
            for (int x = mx; x < mx + W; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * N + x;
                const float f = static_cast<float>(fond[i][0]);
                float& p = v[i];
                if (soustraction) {
                    p = static_cast<float>(static_cast<double>(p) - static_cast<double>(f) / N2);
                    G = std::max(G, std::fabs(p));
                } else {
                    p = (p + 10.0f) / (f + 10.0f * N2f);
                    if (std::isfinite(p))
                        G = std::max(G, p);
                }
            }
    };
    remplit(2, plan(2));
    ecarte(*rouge, 2);
    rouge.reset();
    for (int canal = 0; canal < 2; ++canal) {
        remplit(canal, plan(canal));
        CTransformee_fourier transformee(plan(canal), N, N, false, m_tampons->fourier);
        ecarte(transformee, canal);
    }

    // 5. The window taken back off the dish.
    auto pixel = [&](int x, int y, int c) -> float& { return plan(c)[static_cast<std::size_t>(y) * N + x]; };
    if (rond) {
        const long long rr = R + W / 10;
        const float u = 1.0f / N2f;
        for (int y = my; y < my + H; ++y)
            for (int x = mx; x < mx + W; ++x) {
                const int d = rayon_fenetre(x, y, cx, cy, L);
                if (d < 0)
                    continue;
                const float inv = 1.0f / w[static_cast<std::size_t>(d)];
                if (texture) {
                    const long long d2 = static_cast<long long>(x - cx) * (x - cx) + static_cast<long long>(y - cy) * (y - cy);
                    if (d2 < rr * rr)
                        for (int c = 0; c < 3; ++c)
                            pixel(x, y, c) *= inv;
                } else {
                    for (int c = 0; c < 3; ++c) {
                        float& p = pixel(x, y, c);
                        p = std::max(0.0f, (p - u) * inv + u);
                    }
                }
            }
        if (texture) {
            G = 0.0f;
            for (int c = 0; c < 3; ++c)
                for (int y = my; y < my + H; ++y)
                    for (int x = mx; x < mx + W; ++x)
                        G = std::max(G, std::fabs(pixel(x, y, c)));
        }
    }

    // 6. Bytes: 128 is the background after a subtraction; a ratio is scaled
    // so that the largest gives 255. A scale of 0 (nothing to scale) gives
    // the background level and black rather than a division by zero.
    const float echelle = G > 0.0f && std::isfinite(G) ? (soustraction ? 128.0f : 255.0f) / G : 0.0f;
    for (int y = 0; y < H; ++y) {
        unsigned char* d = destination.ligne(y);
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) {
                const float p = pixel(x + mx, y + my, c);
                d[3 * x + c] = soustraction ? octet(p * echelle + 128.0f) : octet(p * echelle + 0.5f);
            }
    }
    return texture;
}

void CAplanissement_fond::corrige_profil_radial(CSimple_image_DIB& image) const
{
    const int W = image.largeur(), H = image.hauteur();
    const int cx = m_mire->m_centre.x, cy = m_mire->m_centre.y;
    const int rho = std::min(m_mire->m_rayon + W / 10, W / 2 - std::max(std::abs(cy - W / 2), std::abs(cx - W / 2)));
    if (rho <= 0)
        return;
    const int x0 = std::max(0, cx - rho), x1 = std::min(W - 1, cx + rho);
    const int y0 = std::max(0, cy - rho), y1 = std::min(H - 1, cy + rho);
    auto rayon = [&](int x, int y) {
        return static_cast<int>(std::sqrt(static_cast<double>(x - cx) * (x - cx) + static_cast<double>(y - cy) * (y - cy)) + 0.5);
    };
    auto gris = [](const unsigned char* p) { return (306 * p[2] + 601 * p[1] + 117 * p[0]) >> 10; };

    // 1. Mean grey level of each ring of whole radius.
    std::vector<long long> n(static_cast<std::size_t>(rho), 0), s(static_cast<std::size_t>(rho), 0);
    for (int y = y0; y <= y1; ++y) {
        const unsigned char* p = image.ligne(y) + 3 * x0;
        for (int x = x0; x <= x1; ++x, p += 3) {
            const int r = rayon(x, y);
            if (r >= rho)
                continue;
            ++n[static_cast<std::size_t>(r)];
            s[static_cast<std::size_t>(r)] += gris(p);
        }
    }
    std::vector<float> profil(static_cast<std::size_t>(rho), 0.0f);
    for (int r = 0; r < rho; ++r)
        if (n[static_cast<std::size_t>(r)] > 0)
            profil[static_cast<std::size_t>(r)] =
                static_cast<float>(s[static_cast<std::size_t>(r)]) / static_cast<float>(n[static_cast<std::size_t>(r)]);

    // 2. The profile smoothed over 19 rings (the centre ring is left out).
    static constexpr int noyau[19] = {1, 2, 2, 3, 5, 6, 8, 9, 10, 10, 10, 9, 8, 6, 5, 3, 2, 2, 1};
    std::vector<float> lisse(static_cast<std::size_t>(rho), 0.0f);
    for (int r = 0; r < rho; ++r) {
        float somme = 0.0f, poids = 0.0f;
        for (int j = 0; j < 19; ++j) {
            const int k = r - 9 + j;
            if (k > 0 && k < rho) {
                somme += static_cast<float>(noyau[j]) * profil[static_cast<std::size_t>(k)];
                poids += static_cast<float>(noyau[j]);
            }
        }
        lisse[static_cast<std::size_t>(r)] = poids > 0.0f ? somme / poids : profil[static_cast<std::size_t>(r)];
    }

    // 3. The level of the inner half of the dish.
    long long somme = 0, nombre = 0;
    for (int r = 0; r < rho; ++r)
        if (2 * r < rho) {
            somme += s[static_cast<std::size_t>(r)];
            nombre += n[static_cast<std::size_t>(r)];
        }
    const float M = nombre > 0 ? static_cast<float>(somme) / static_cast<float>(nombre) : 0.0f;

    // 4. Each ring brought towards that level, more so towards the wall; the
    // colour kept by scaling every channel with the grey level.
    for (int y = y0; y <= y1; ++y) {
        unsigned char* p = image.ligne(y) + 3 * x0;
        for (int x = x0; x <= x1; ++x, p += 3) {
            const int r = rayon(x, y);
            if (r >= rho)
                continue;
            const int Y = gris(p);
            const float ecart = (M - lisse[static_cast<std::size_t>(r)]) * static_cast<float>(r) / static_cast<float>(rho);
            const int Yp = std::clamp(Y + to_int_trunc(static_cast<double>(ecart)), 0, 255);
            const int diviseur = Y == 0 ? 1 : Y;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(std::min(255, Yp * p[c] / diviseur));
        }
    }
}
