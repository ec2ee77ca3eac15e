// The dish centre from the picture's own symmetry: the picture convolved with
// itself (its spectrum squared) peaks at twice the centre of a symmetric dish,
// modulo the picture size, which leaves two candidates per axis.
#include "analysis/boite/detection_boite.h"

#include <cstdlib>
#include <vector>

#include "analysis/fourier/transformee_fourier.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/trace.h"

namespace {

// The candidate of one axis nearer the previous quarter-scale position; the
// second on a tie.
int plus_proche(int ecart, int taille, int precedent)
{
    const int premier = ecart + taille / 2;
    const int second = ecart < 1 ? ecart + taille : ecart;
    return std::abs(premier - precedent) < std::abs(second - precedent) ? premier : second;
}

}  // namespace

void CDetection_boite::centre_boite(const CSimple_image_DIB& quart, int precedent_x, int precedent_y, int& x,
                                    int& y) const
{
    const int W = quart.largeur();
    const int H = quart.hauteur();
    std::vector<float> valeurs(static_cast<std::size_t>(W) * H);
    for (int r = 0; r < H; ++r) {
        const unsigned char* ligne = quart.ligne(r);
        for (int c = 0; c < W; ++c)
            valeurs[static_cast<std::size_t>(r) * W + c] = ligne[c];
    }
    // Transforms of one size reuse the plan the transform cache keeps for it.
    CTransformee_fourier transformee(valeurs.data(), W, H, false);
    transformee.applique_butterworth(1, 0.01818181818181818, 1, 2);
    transformee.multiplie_spectre(transformee);
    std::vector<float> resultat;
    int l = 0, h = 0;
    transformee.inverse(resultat, l, h);
    transformee.libere();

    float meilleur = -1e20f;
    int rangee = 0, colonne = 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < l; ++c)
            if (resultat[static_cast<std::size_t>(r) * l + c] > meilleur) {
                meilleur = resultat[static_cast<std::size_t>(r) * l + c];
                rangee = r;
                colonne = c;
            }
    const int ey = (rangee < H / 2 ? rangee : rangee - H) / 2;
    const int ex = (colonne < W / 2 ? colonne : colonne - W) / 2;
    debug_output_format(u"ecart centre boite: %d, %d\n", 4 * ex, 4 * ey);

    x = 4 * plus_proche(ex, W, precedent_x / 4);
    y = 4 * plus_proche(ey, H, precedent_y / 4);
    debug_output_format(u"centre boite: %d, %d\n", x, y);
}
