#include "model/echantillons/vignette.h"

#include "analysis/image/decodage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// For one axis: which source pixels each target pixel covers and with what
// weight. Target pixel t covers [t * n / m, (t + 1) * n / m) of the source;
// weights are exact fractions, in units of 1/m of a source pixel.
struct Couverture {
    int debut = 0;
    std::vector<int> poids;  // per covered source pixel, summing to n
};

std::vector<Couverture> couvertures(int n, int m)
{
    std::vector<Couverture> c(static_cast<size_t>(m));
    for (int t = 0; t < m; ++t) {
        // Bounds in units of 1/m of a source pixel: [t * n, (t + 1) * n).
        const long long a = static_cast<long long>(t) * n;
        const long long b = a + n;
        Couverture& cv = c[static_cast<size_t>(t)];
        cv.debut = static_cast<int>(a / m);
        for (long long s = cv.debut; s * m < b; ++s) {
            const long long lo = std::max(a, s * m);
            const long long hi = std::min(b, (s + 1) * m);
            cv.poids.push_back(static_cast<int>(hi - lo));
        }
    }
    return c;
}

}  // namespace

void reduit_par_surfaces(const unsigned char* source, int largeur, int hauteur, unsigned char* dest, int cible_l,
                         int cible_h)
{
    const std::vector<Couverture> cx = couvertures(largeur, cible_l);
    const std::vector<Couverture> cy = couvertures(hauteur, cible_h);
    // One row of horizontal sums (weights up to largeur per pixel) at a time.
    // The sums are whole numbers well under 2^53: kept as integers, they are
    // exact, and so is their one conversion below.
    std::vector<long long> ligne(static_cast<size_t>(cible_l) * 3);
    std::vector<long long> somme(static_cast<size_t>(cible_l) * 3);
    const double total = static_cast<double>(largeur) * hauteur;
    for (int ty = 0; ty < cible_h; ++ty) {
        std::fill(somme.begin(), somme.end(), 0LL);
        const Couverture& vy = cy[static_cast<size_t>(ty)];
        for (size_t k = 0; k < vy.poids.size(); ++k) {
            const unsigned char* rangee = source + (static_cast<long long>(vy.debut) + static_cast<long long>(k)) *
                                                       largeur * 3;
            for (int tx = 0; tx < cible_l; ++tx) {
                const Couverture& vx = cx[static_cast<size_t>(tx)];
                long long b = 0, g = 0, r = 0;
                for (size_t j = 0; j < vx.poids.size(); ++j) {
                    const unsigned char* p = rangee + 3 * (vx.debut + static_cast<long long>(j));
                    b += vx.poids[j] * p[0];
                    g += vx.poids[j] * p[1];
                    r += vx.poids[j] * p[2];
                }
                ligne[3 * static_cast<size_t>(tx)] = b;
                ligne[3 * static_cast<size_t>(tx) + 1] = g;
                ligne[3 * static_cast<size_t>(tx) + 2] = r;
            }
            for (size_t i = 0; i < somme.size(); ++i)
                somme[i] += vy.poids[k] * ligne[i];
        }
        // The weights of one target pixel add up to largeur * hauteur.
        unsigned char* sortie = dest + static_cast<long long>(ty) * cible_l * 3;
        for (size_t i = 0; i < somme.size(); ++i)
            sortie[i] = static_cast<unsigned char>(std::min(255.0, static_cast<double>(somme[i]) / total + 0.5));
    }
}

namespace {

CVignette vignette_de(const ImageDecodee& image, int cote)
{
    if (cote <= 0)
        return nullptr;
    const bool reduite = image.largeur >= cote && image.hauteur >= cote;
    const int l = reduite ? cote : image.largeur;
    const int h = reduite ? cote : image.hauteur;
    auto vignette = std::make_unique<CSimple_image_DIB>(l, h, 24);
    if (reduite)
        reduit_par_surfaces(image.bgr.data(), image.largeur, image.hauteur, vignette->pixels(), l, h);
    else
        std::memcpy(vignette->pixels(), image.bgr.data(), static_cast<size_t>(l) * h * 3);
    return vignette;
}

bool decode_vignette(const CString& chemin, ImageDecodee& image)
{
    OctetsBruts octets;
    CString erreur;
    return lit_image_ecrite(chemin, octets, erreur) && decode_png(octets.data(), octets.size(), image);
}

} // namespace

CVignette cree_vignette(const CString& chemin, int cote)
{
    if (cote <= 0)
        return CVignette();
    ImageDecodee image;
    if (!decode_vignette(chemin, image))
        return CVignette();
    return CVignette(vignette_de(image, cote));
}

void cree_vignettes(const CString& chemin, int cote_grande, int cote_petite, CVignette& grande, CVignette& petite)
{
    grande = CVignette();
    petite = CVignette();
    ImageDecodee image;
    if (!decode_vignette(chemin, image))
        return;
    grande = vignette_de(image, cote_grande);
    petite = vignette_de(image, cote_petite);
}
