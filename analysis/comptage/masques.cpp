// Working masks of the counting engine: dish masks and clipping, the
// background colour, the colour-distance threshold and small morphology.

#include "analysis/comptage/masques.h"

#include "analysis/image/simple_image_dib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Turns a dish outline, a background colour and a few numbers into byte masks, working row by row
// on the caller's buffers with no state kept between calls. One helper gives the span of columns a
// row keeps. The background colour and the clipping both use it, so they agree on the pixels that
// belong to the dish, while the full dish mask computes its own span without the 2-pixel margin.
// In the threshold route, callers threshold by colour, close the mask, then clip it.
std::int64_t carre(std::int64_t v)
{
    return v * v;
}

// Columns [x0, x1) of row y kept by the clipping: the rectangle shrunk by 2,
// or the circle of radius r - 2 (strict), both inside the picture. Kind 3 is
// the rectangle, every other kind the circle.
void etendue_ligne(const CContour_comptage& mire, int y, int largeur, int& x0, int& x1)
{
    if (mire.est_rectangle()) {
        const CRect& r = mire.m_rectangle;
        // With top 10 and bottom 20, rows 12 to 17 are kept; any other row gets the empty span 0,
        // 0.
        if (y < r.top + 2 || y >= r.bottom - 2) {
            x0 = x1 = 0;
            return;
        }
        x0 = std::max(r.left + 2, 0);
        x1 = std::min(r.right - 2, largeur);
    } else {
        // Largest dx with dx² + dy² < (r - 2)².
        const std::int64_t reste = carre(mire.m_rayon - 2) - carre(y - static_cast<std::int64_t>(mire.m_centre.y));
        if (reste <= 0) {
            x0 = x1 = 0;
            return;
        }
        // The floating-point root is only a first guess; the two integer loops settle the exact
        // value on either side of it.
        std::int64_t d = static_cast<std::int64_t>(std::sqrt(static_cast<double>(reste)));
        while (d * d >= reste)
            --d;
        while ((d + 1) * (d + 1) < reste)
            ++d;
        x0 = static_cast<int>(std::max<std::int64_t>(mire.m_centre.x - d, 0));
        // The end is exclusive, hence the + 1 that keeps column centre + d.
        x1 = static_cast<int>(std::min<std::int64_t>(mire.m_centre.x + d + 1, largeur));
    }
    if (x1 < x0)
        x1 = x0;
}

template <typename T>
void applique(const T* source, T* dest, int largeur, int hauteur, const CContour_comptage& mire)
{
    for (int y = 0; y < hauteur; ++y) {
        int x0, x1;
        etendue_ligne(mire, y, largeur, x0, x1);
        const std::size_t ligne = static_cast<std::size_t>(y) * largeur;
        T* d = dest + ligne;
        // For an empty span at 0 this fill does nothing and the last one clears the whole row.
        std::fill(d, d + x0, T(0));
        // In place, the kept pixels are already there, and std::copy does not allow a destination
        // that starts inside its source range.
        if (source != dest)
            std::copy(source + ligne + x0, source + ligne + x1, d + x0);
        std::fill(d + x1, d + largeur, T(0));
    }
}

}  // namespace

void couleur_fond(const CSimple_image_DIB& image, const CContour_comptage& mire, COLORREF& couleur,
                  const BYTE* masque)
{
    if (image.bits() != 24 || image.est_vide())
        throw std::invalid_argument("couleur_fond: not a 24-bit picture");
    const int W = image.largeur();
    const int H = image.hauteur();
    // 255 / 10 = 25, so each channel has bins 0 to 25.
    constexpr int cote = 26;
    std::vector<int> couleurs(cote * cote * cote, 0);
    int canaux[3][256] = {};  // blue, green, red
    for (int y = 0; y < H; ++y) {
        int x0, x1;
        etendue_ligne(mire, y, W, x0, x1);
        const BYTE* p = image.ligne(y);
        const BYTE* m = masque != nullptr ? masque + static_cast<std::size_t>(y) * W : nullptr;
        for (int x = x0; x < x1; ++x) {
            // The detector route passes its detection mask here, which keeps detected colonies out
            // of the background count.
            if (m != nullptr && m[x] != 0)
                continue;
            const int b = p[3 * x], g = p[3 * x + 1], r = p[3 * x + 2];
            ++canaux[0][b];
            ++canaux[1][g];
            ++canaux[2][r];
            // Red 123, green 45, blue 67 fall in bins 12, 4, 6, at index (12 * 26 + 4) * 26 + 6 =
            // 8222.
            ++couleurs[static_cast<std::size_t>(((r / 10) * cote + g / 10) * cote + b / 10)];
        }
    }
    // Bin 0 (every channel below 10) is never chosen over a bin that holds
    // a pixel: the best bin starts there with no count.
    int meilleur = 0, effectif = 0;
    // The strict comparison gives a tie to the lowest index.
    for (int i = 1; i < cote * cote * cote; ++i)
        if (couleurs[static_cast<std::size_t>(i)] > effectif) {
            effectif = couleurs[static_cast<std::size_t>(i)];
            meilleur = i;
        }
    // Undoes the index into the lowest level of each channel, blue first: 8222 gives 60, 40, 120.
    const int coins[3] = {(meilleur % cote) * 10, ((meilleur % (cote * cote)) / cote) * 10,
                          (meilleur / (cote * cote)) * 10};
    int niveaux[3];
    for (int c = 0; c < 3; ++c) {
        int n = coins[c];
        // The channel counts cover every counted pixel, not just those of the winning bin, so the
        // three levels together may be a colour no pixel has. The last bin stops at 255, and ties
        // keep the lower level.
        for (int v = coins[c] + 1; v <= std::min(coins[c] + 9, 255); ++v)
            if (canaux[c][v] > canaux[c][n])
                n = v;
        niveaux[c] = n;
    }
    couleur = RGB(niveaux[2], niveaux[1], niveaux[0]);
}

void construit_masque_mire(BYTE* masque, int largeur, int hauteur, const CContour_comptage& mire)
{
    // Must come first: rows outside the outline are skipped below, not written.
    std::memset(masque, 0, static_cast<std::size_t>(largeur) * hauteur);
    if (mire.est_rectangle()) {
        const CRect& r = mire.m_rectangle;
        // A rectangle beside the picture can give x1 below x0; the test in the loop keeps that
        // negative width from becoming a huge size_t.
        const int x0 = std::max(r.left, 0), x1 = std::min(r.right, largeur);
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, hauteur); ++y)
            if (x1 > x0)
                std::memset(masque + static_cast<std::size_t>(y) * largeur + x0, 1, static_cast<std::size_t>(x1 - x0));
        return;
    }
    const std::int64_t r2 = carre(mire.m_rayon);
    for (int y = 0; y < hauteur; ++y) {
        // Radius 5 and a row 3 from the centre leave 16, so dx reaches 4 and nine columns are set,
        // boundary included.
        const std::int64_t reste = r2 - carre(y - static_cast<std::int64_t>(mire.m_centre.y));
        if (reste < 0)
            continue;
        // Largest dx with dx² <= reste.
        std::int64_t d = static_cast<std::int64_t>(std::sqrt(static_cast<double>(reste)));
        while (d * d > reste)
            --d;
        while ((d + 1) * (d + 1) <= reste)
            ++d;
        const int x0 = static_cast<int>(std::max<std::int64_t>(mire.m_centre.x - d, 0));
        const int x1 = static_cast<int>(std::min<std::int64_t>(mire.m_centre.x + d + 1, largeur));
        if (x1 > x0)
            std::memset(masque + static_cast<std::size_t>(y) * largeur + x0, 1, static_cast<std::size_t>(x1 - x0));
    }
}

void applique_mire(const BYTE* source, BYTE* dest, int largeur, int hauteur, const CContour_comptage& mire)
{
    applique(source, dest, largeur, hauteur, mire);
}

void applique_mire_etiquettes(const int* source, int* dest, int largeur, int hauteur, const CContour_comptage& mire)
{
    applique(source, dest, largeur, hauteur, mire);
}

// The distance shrinks as the sensitivity grows and reaches 0 at 100. Sensitivity 50 gives 24 *
// 125000 / 100000 = 30 below 700 pixels of width, and 14605 * 50 / 10000 = 73 from there on.
int distance_seuil_couleur(int sensibilite, int largeur)
{
    const int e = 100 - sensibilite;
    if (largeur < 700)
        return 24 * e * e * e / 100000;
    return (23405 - 176 * sensibilite) * e / 10000;
}

void seuille_couleur(const BYTE* pixels, BYTE* masque, int type, COLORREF fond, int sensibilite, int largeur,
                     int hauteur)
{
    const int t = distance_seuil_couleur(sensibilite, largeur);
    // Comparing squares avoids a root per pixel. With t = 0 no pixel counts as near, so luminance
    // alone decides.
    const int t2 = t * t;
    const int rf = GetRValue(fond), gf = GetGValue(fond), bf = GetBValue(fond);
    // The weights add up to 1024, so the shift by 10 keeps a grey at its own level.
    const int u = (306 * rf + 601 * gf + 117 * bf) >> 10;
    const std::size_t n = static_cast<std::size_t>(largeur) * hauteur;
    for (std::size_t i = 0; i < n; ++i) {
        const int b = pixels[3 * i], g = pixels[3 * i + 1], r = pixels[3 * i + 2];
        if ((r - rf) * (r - rf) + (g - gf) * (g - gf) + (b - bf) * (b - bf) < t2) {
            masque[i] = 0;
            continue;
        }
        const int v = (306 * r + 601 * g + 117 * b) >> 10;
        // A far pixel of the background's own luminance passes for both light and dark. On a
        // background of 200, 200, 200, red 170 with green and blue 200 gives 191 against 200: kept
        // as dark, dropped as light.
        masque[i] = type == 0 ? BYTE(v >= u) : type == 1 ? BYTE(v <= u) : BYTE(1);
    }
}

// Dilates into a copy, then erodes back into the mask, which fills a one-pixel hole whose four
// neighbours are set. Since the copy's border is 0, the ring just inside the border comes out 0.
void ferme_masque(BYTE* masque, int largeur, int hauteur)
{
    const int W = largeur;
    if (W < 3 || hauteur < 3)
        return;
    // The dilated copy; its border stays background.
    std::vector<BYTE> copie(static_cast<std::size_t>(W) * hauteur, 0);
    for (int y = 1; y < hauteur - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * W + x;
            copie[p] = (masque[p] | masque[p - 1] | masque[p + 1] | masque[p - W] | masque[p + W]) != 0;
        }
    for (int y = 1; y < hauteur - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * W + x;
            masque[p] = (copie[p] && copie[p - 1] && copie[p + 1] && copie[p - W] && copie[p + W]) ? copie[p] : 0;
        }
}

void dilate_masque(BYTE* masque, int largeur, int hauteur)
{
    const int W = largeur;
    if (W < 5 || hauteur < 5)
        return;
    // Neighbours are read from this copy, so pixels set during the pass do not spread further.
    const std::vector<BYTE> copie(masque, masque + static_cast<std::size_t>(W) * hauteur);
    // With the centre, these are the 13 offsets where |dx| + |dy| <= 2. The loops start 2 pixels
    // in so that none leaves the buffer.
    static constexpr int voisins[12][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1},
                                           {0, 1},   {1, 1},  {0, -2}, {0, 2},  {-2, 0}, {2, 0}};
    for (int y = 2; y < hauteur - 2; ++y)
        for (int x = 2; x < W - 2; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * W + x;
            if (copie[p] != 0)
                continue;
            for (const auto& v : voisins)
                if (copie[p + static_cast<std::ptrdiff_t>(v[1]) * W + v[0]] != 0) {
                    masque[p] = 1;
                    break;
                }
        }
}

void ajoute_masque_double(const BYTE* demi, BYTE* plein, int largeur, int hauteur)
{
    // Odd sizes round down: a width of 7 gives 3 half columns, and the last full column is left as
    // it was.
    const int w = largeur / 2, h = hauteur / 2;
    // A half row writes its own two rows: the rows are shared among threads.
#pragma omp parallel for schedule(static) if (static_cast<long long>(w) * h >= 16384)
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const BYTE v = demi[static_cast<std::size_t>(y) * w + x];
            BYTE* p = plein + static_cast<std::size_t>(2 * y) * largeur + 2 * x;
            p[0] |= v;
            p[1] |= v;
            p[largeur] |= v;
            p[largeur + 1] |= v;
        }
}

void dessine_grille(BYTE* pixels, int largeur, int hauteur)
{
    const int H = hauteur;
    // Everything scales with the height. At 720 the strokes run from 32 to 111 and lie at 52, 72
    // and 92, the middle one at the centre, each 1 pixel thick.
    const int c = H / 22, e = H / 9, p = H / 36, d = c + p, t = std::max(1, H / 384);
    // Clips each point, so a narrow picture cuts the symbol instead of writing into the next row.
    auto peint = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= largeur || y >= hauteur)
            return;
        BYTE* q = pixels + 3 * (static_cast<std::size_t>(y) * largeur + x);
        q[0] = 128;  // blue
        q[1] = 0;
        q[2] = 128;  // red
    };
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < t; ++k)
            for (int l = c; l < c + e; ++l) {
                peint(d + i * p + k, l);  // vertical stroke
                peint(l, d + i * p + k);  // horizontal stroke
            }
}
