// Painting of the colonies into the result picture, filled or as contours,
// in the palette colour of their class.

#include "analysis/colonies/analyse_colonies.h"

#include <algorithm>
#include <stdexcept>

namespace {

int colonie(int etiquette)
{
    // The centre pixel of colony k holds -k, so the sign is dropped before the label is used as an
    // index.
    return etiquette < 0 ? -etiquette : etiquette;
}

// p counts pixels, not bytes.
void peint(BYTE* image, size_t p, COLORREF c)
{
    image[3 * p] = GetBValue(c);
    image[3 * p + 1] = GetGValue(c);
    image[3 * p + 2] = GetRValue(c);
}

// Every colony needs a class and every class a palette entry.
void verifie_palette(const CAnalyse_colonies& a, const BYTE* image,
                     const std::vector<COLORREF>& palette)
{
    if (image == nullptr)
        throw std::invalid_argument("painting: no image");
    if (a.m_etiquettes.size() != static_cast<size_t>(a.m_largeur) * a.m_hauteur)
        throw std::logic_error("painting: no label image");
    if (a.m_classes.size() != static_cast<size_t>(a.m_nb_colonies))
        throw std::logic_error("painting: colonies not classified");
    // Checked once here because the painting loops index the palette without a test, and an
    // exception could not leave the parallel loop.
    for (const int c : a.m_classes)
        if (c < 0 || static_cast<size_t>(c) >= palette.size())
            throw std::invalid_argument("painting: a colour class has no palette entry");
}

}  // namespace

void CAnalyse_colonies::dessine_colonies(BYTE* image, const std::vector<COLORREF>& palette) const
{
    verifie_palette(*this, image, palette);
    // Each pixel is painted on its own: the pixels are shared among threads.
    const long long n = static_cast<long long>(m_etiquettes.size());
    const int* etiquettes = m_etiquettes.data();
#pragma omp parallel for schedule(static) if (n >= 16384)
    for (long long p = 0; p < n; ++p) {
        const int e = etiquettes[p];
        if (e != 0)
            peint(image, static_cast<size_t>(p), palette[static_cast<size_t>(m_classes[static_cast<size_t>(colonie(e) - 1)])]);
    }
}

// Contours need the marks of marque_contours in the height map. Pixels are first collected in a
// mask and then painted, so each takes the colour of its own colony even where thickened contours
// of neighbours overlap.
void CAnalyse_colonies::dessine_contours(BYTE* image, int epaisseur,
                                         const std::vector<COLORREF>& palette) const
{
    verifie_palette(*this, image, palette);
    const int W = m_largeur;
    const int H = m_hauteur;
    if (m_relief.size() != m_etiquettes.size())
        throw std::logic_error("dessine_contours: contours not marked");
    const int e = std::max(epaisseur, 1);
    std::vector<BYTE> marques(m_etiquettes.size(), 0);
    // The border of e pixels keeps every square of half-side e - 1 inside the picture, so q needs
    // no bounds test.
    for (int y = e; y < H - e; ++y) {
        for (int x = e; x < W - e; ++x) {
            const int p = y * W + x;
            // Skips background and centre pixels, whose labels are not positive, and pixels that
            // carry no contour mark.
            if (m_etiquettes[p] <= 0 || m_relief[p] <= seuil_marque_contour)
                continue;
            if (e == 1) {
                marques[p] = 1;
                continue;
            }
            // Thickness 3 gives half-side 2, a 5 x 5 square around each contour pixel.
            for (int dy = -(e - 1); dy <= e - 1; ++dy)
                for (int dx = -(e - 1); dx <= e - 1; ++dx) {
                    const int q = p + dy * W + dx;
                    // Zero height is background, so the contour thickens only over colonies.
                    if (m_relief[q] != 0)
                        marques[q] = 1;
                }
        }
    }
    for (size_t p = 0; p < marques.size(); ++p)
        if (marques[p] != 0 && m_etiquettes[p] != 0)
            peint(image, p, palette[static_cast<size_t>(m_classes[colonie(m_etiquettes[p]) - 1])]);
}

// Unlike dessine_contours, leaves the contact contour pixels unpainted, so touching colonies stay
// separated by a visible line, and thickens each contour only inside its own colony.
void CAnalyse_colonies::dessine_contours_epais(BYTE* image, int epaisseur,
                                               const std::vector<COLORREF>& palette) const
{
    verifie_palette(*this, image, palette);
    const int W = m_largeur;
    const int H = m_hauteur;
    if (m_relief.size() != m_etiquettes.size())
        throw std::logic_error("dessine_contours_epais: contours not marked");
    const int e = std::max(epaisseur, 1);
    // Tags for the mask only. The final pass paints externe and interieur alike, so a later square
    // may turn one into the other without effect.
    constexpr BYTE externe = 40, interieur = 30, contact = 10;
    std::vector<BYTE> marques(m_etiquettes.size(), 0);

    // Marks the pixels of the square of half-side r around p that belong to
    // colony k and are not contact contour pixels.
    auto marque_carre = [&](int p, int r, int k) {
        // r must not exceed e, the border the main loop leaves, or q would run off the row or the
        // picture.
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int q = p + dy * W + dx;
                if (colonie(m_etiquettes[q]) == k && m_relief[q] != marque_contour_contact)
                    marques[q] = interieur;
            }
    };
    for (int y = e; y < H - e; ++y) {
        for (int x = e; x < W - e; ++x) {
            const int p = y * W + x;
            const int k = colonie(m_etiquettes[p]);
            if (m_relief[p] == marque_contour_externe) {
                marques[p] = externe;
                marque_carre(p, e - 1, k);
            } else if (m_relief[p] == marque_contour_contact) {
                marques[p] = contact;
                // Reaches one pixel further than an outer contour because the contact pixel itself
                // is not painted: with e = 1 its direct neighbours in the same colony still get a
                // contour.
                marque_carre(p, e, k);
            }
        }
    }
    for (size_t p = 0; p < marques.size(); ++p)
        if ((marques[p] == externe || marques[p] == interieur) && m_etiquettes[p] != 0)
            peint(image, p, palette[static_cast<size_t>(m_classes[colonie(m_etiquettes[p]) - 1])]);
}
