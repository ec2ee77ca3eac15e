// Spectral background flattening and the levelling of the radial profile.

#include "analysis/aplanissement/aplanissement_fond.h"

#include "analysis/fourier/transformee_fourier.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr int tailles[] = {128, 144, 162, 192, 216, 256, 288, 324, 384, 432, 486, 512, 576,
                           648, 768, 864, 972, 1024, 1152, 1296, 1458, 1536, 1728, 1944, 2048};

// A buffer of N x N pixels of three floats (blue, green, red) holding the
// picture at offset (mx, my).
struct Tampon {
    int N = 0, mx = 0, my = 0, W = 0, H = 0;
    MappedVector<float>& v;

    float* pixel(int x, int y) { return &v[3 * (static_cast<std::size_t>(y) * N + x)]; }
    bool dans_image(int x, int y) const { return x >= mx && x < mx + W && y >= my && y < my + H; }
};

// Outside the outline's rectangle, each pixel takes the value of its mirror
// image about the rectangle's edges.
void prolonge_miroir(Tampon& t, const CRect& r)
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
            const float* s = t.pixel(sx, sy);
            float* d = t.pixel(x, y);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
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

// The channel `canal` of the picture in t whose spectrum `transformee` holds,
// flattened: the low-pass filter of cut-off `a` (the notch mask's
// frequencies left as they are), the way back, and each picture pixel's
// deviation from that background (soustraction) or ratio to it written over
// the pixel. Returns the largest deviation's magnitude or finite ratio, 0
// for none.
float filtre_canal(Tampon& t, CTransformee_fourier& transformee, int canal, double a, bool soustraction)
{
    const int N = t.N;
    transformee.applique_butterworth(0, a, 1.0, 2.0);
    transformee.inverse_en_place();
    const fftw_complex* fond = transformee.spectre(0);
    const double N2 = static_cast<double>(N) * N;
    const float N2f = static_cast<float>(N2);
    float G = 0.0f;
    for (int y = t.my; y < t.my + t.H; ++y)
        for (int x = t.mx; x < t.mx + t.W; ++x) {
            float& p = t.pixel(x, y)[canal];
            const float f = static_cast<float>(fond[static_cast<std::size_t>(y) * N + x][0]);
            if (soustraction) {
                p = static_cast<float>(static_cast<double>(p) - static_cast<double>(f) / N2);
                G = std::max(G, std::fabs(p));
            } else {
                p = (p + 10.0f) / (f + 10.0f * N2f);
                if (std::isfinite(p))
                    G = std::max(G, p);
            }
        }
    return G;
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
    Tampon t{.v = m_tampons->image};
    t.N = taille_transformee(std::max(W, H));
    t.W = W;
    t.H = H;
    t.mx = (t.N - W) / 2;
    t.my = (t.N - H) / 2;
    const int N = t.N;
    t.v.assign(static_cast<std::size_t>(N) * N * 3, 0.0f);

    // 1. The picture in the middle of the buffer.
    for (int y = 0; y < H; ++y) {
        const unsigned char* s = m_image->ligne(y);
        float* d = t.pixel(t.mx, y + t.my);
        for (int i = 0; i < 3 * W; ++i)
            d[i] = static_cast<float>(s[i]);
    }

    // 2. The rest of the buffer: mirrored about a rectangle, or the dish
    // faded by a cosine window to its mean colour.
    const bool rond = !m_mire->est_rectangle();
    const int cx = m_mire->m_centre.x + t.mx, cy = m_mire->m_centre.y + t.my, R = m_mire->m_rayon;
    const int L = std::min(R + W / 4, 5 * W / 8);
    const std::vector<float> w = fenetre(L);
    if (rond) {
        float mu[3], ecart[3];
        int maximum[3];
        m_image->statistiques_disque(m_mire->m_centre.x, m_mire->m_centre.y, R, mu, maximum, ecart);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                float* p = t.pixel(x, y);
                const int d = t.dans_image(x, y) ? rayon_fenetre(x, y, cx, cy, L) : -1;
                for (int c = 0; c < 3; ++c)
                    p[c] = d < 0 ? mu[c] : mu[c] + (p[c] - mu[c]) * w[static_cast<std::size_t>(d)];
            }
    } else {
        prolonge_miroir(t, m_mire->m_rectangle);
    }

    // 3. The channels transformed one after the other in one spectrum, for
    // their mean power: the search of a printed texture, whose frequencies
    // are then kept out of the background's filter.
    CTampons_fourier& fourier = m_tampons->fourier;
    LargeVector<float>& travail = m_tampons->travail;
    travail.resize(3 * static_cast<std::size_t>(N) * N);
    CTransformee_fourier transformee;
    for (int c = 0; c < 3; ++c) {
        transformee.transforme_canal(t.v.data() + c, 3, N, N, fourier);
        transformee.ajoute_puissance(travail.data(), c);
    }
    const bool texture = transformee.detecte_motif_puissance(travail.data());

    // 4. Each channel's background, the low frequencies, and the deviation
    // from it (a grid on a round dish) or the ratio to it: the last channel
    // from the spectrum still there, the others transformed again.
    // A cut-off of 0 keeps every frequency rather than dividing by zero.
    const bool soustraction = texture && rond;
    const double a = m_coupure > 0 ? 1.0 / m_coupure : std::numeric_limits<double>::infinity();
    float G = 0.0f;
    for (const int c : {2, 0, 1}) {
        if (c != 2)
            transformee.transforme_canal(t.v.data() + c, 3, N, N, fourier);
        G = std::max(G, filtre_canal(t, transformee, c, a, soustraction));
    }
    transformee.libere();
    const float N2f = static_cast<float>(static_cast<double>(N) * N);

    // 5. The window taken back off the dish.
    if (rond) {
        const long long rr = R + W / 10;
        const float u = 1.0f / N2f;
        for (int y = t.my; y < t.my + H; ++y)
            for (int x = t.mx; x < t.mx + W; ++x) {
                const int d = rayon_fenetre(x, y, cx, cy, L);
                if (d < 0)
                    continue;
                const float inv = 1.0f / w[static_cast<std::size_t>(d)];
                float* p = t.pixel(x, y);
                if (texture) {
                    const long long d2 = static_cast<long long>(x - cx) * (x - cx) + static_cast<long long>(y - cy) * (y - cy);
                    if (d2 < rr * rr)
                        for (int c = 0; c < 3; ++c)
                            p[c] *= inv;
                } else {
                    for (int c = 0; c < 3; ++c)
                        p[c] = std::max(0.0f, (p[c] - u) * inv + u);
                }
            }
        if (texture) {
            // Its own accumulator, which stays in a register.
            float plus_grand = 0.0f;
            for (int y = t.my; y < t.my + H; ++y) {
                const float* p = t.pixel(t.mx, y);
                for (int i = 0; i < 3 * W; ++i)
                    plus_grand = std::max(plus_grand, std::fabs(p[i]));
            }
            G = plus_grand;
        }
    }

    // 6. Bytes: 128 is the background after a subtraction; a ratio is scaled
    // so that the largest gives 255. A scale of 0 (nothing to scale) gives
    // the background level and black rather than a division by zero.
    const float echelle = G > 0.0f && std::isfinite(G) ? (soustraction ? 128.0f : 255.0f) / G : 0.0f;
    for (int y = 0; y < H; ++y) {
        unsigned char* d = destination.ligne(y);
        const float* p = t.pixel(t.mx, y + t.my);
        for (int i = 0; i < 3 * W; ++i)
            d[i] = soustraction ? octet(p[i] * echelle + 128.0f) : octet(p[i] * echelle + 0.5f);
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
    // The whole radius of each pixel of row y, a column's distance from the
    // centre at a time: the pixels either side of the centre share it.
    std::vector<int> rayons(static_cast<std::size_t>(std::max(cx - x0, x1 - cx)) + 1);
    auto rayons_ligne = [&](int y) {
        const double dy2 = static_cast<double>(y - cy) * (y - cy);
        for (std::size_t k = 0; k < rayons.size(); ++k)
            rayons[k] = static_cast<int>(std::sqrt(static_cast<double>(k) * static_cast<double>(k) + dy2) + 0.5);
    };
    auto rayon = [&](int x) { return rayons[static_cast<std::size_t>(std::abs(x - cx))]; };
    auto gris = [](const unsigned char* p) { return (306 * p[2] + 601 * p[1] + 117 * p[0]) >> 10; };

    // 1. Mean grey level of each ring of whole radius.
    std::vector<long long> n(static_cast<std::size_t>(rho), 0), s(static_cast<std::size_t>(rho), 0);
    for (int y = y0; y <= y1; ++y) {
        rayons_ligne(y);
        const unsigned char* p = image.ligne(y) + 3 * x0;
        for (int x = x0; x <= x1; ++x, p += 3) {
            const int r = rayon(x);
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
        rayons_ligne(y);
        unsigned char* p = image.ligne(y) + 3 * x0;
        for (int x = x0; x <= x1; ++x, p += 3) {
            const int r = rayon(x);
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
