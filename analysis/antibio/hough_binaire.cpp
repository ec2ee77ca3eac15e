// Cut-well search: plain circle votes of the edge pixels for every radius, the
// strongest separated peaks confirmed by the ring contrast, the best radius.

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/antibio/recherche_disques.h"
#include "platform/core/trace.h"

namespace {

// Peaks of the 8-bit accumulator for radius r.
void pics_image(const algo_antibio& accumulateur, const CSimple_image_DIB& module, int r,
                CandidatDisque* emplacements, int n, long long D2)
{
    const algo_antibio& votes = accumulateur;
    const int W = accumulateur.largeur();
    const int H = accumulateur.hauteur();
    const unsigned char* a = accumulateur.pixels();
    // The margin of a fifteenth also keeps the window of moyenne_locale inside the image: that
    // function tests no bounds and reaches about W / 96 from the centre, so H / 15 must not be
    // smaller than that.
    for (int x = W / 15; x < W - W / 15; ++x)
        for (int y = H / 15; y < H - H / 15; ++y) {
            const int s = a[static_cast<std::ptrdiff_t>(y) * W + x];
            // A circle of radius r has about 6.28 r offsets, so a peak needs votes from roughly 38
            // % of them: for r = 20, 126 offsets and at least 49 votes.
            if (!(s > 2.4 * r))
                continue;
            // Only a candidate that would enter the list is checked further.
            int k = 0;
            while (k < n && !(emplacements[k].score < s))
                ++k;
            if (k == n)
                continue;
            if (!(0.75 * s > votes.moyenne_locale(x, y)))
                continue;
            // The costliest test comes last. Either sign of contrast is accepted, and a NaN from a
            // flat ring fails the comparison, so the centre is dropped.
            if (!(std::fabs(contraste_bord_disque(module, r, x, y, 1)) > 0.35))
                continue;
            insere_disque(emplacements, n, {static_cast<double>(s), x, y}, D2);
        }
}

} // namespace

// Returns the number of filled slots at the chosen radius. If no radius yields a peak, the result
// and `rayon` are 0 and `disques` is untouched; otherwise the positions of all n records are
// overwritten, empty slots as (0, 0).
int algo_antibio::hough_binaire(int rmin, int rmax, algo_antibio& accumulateur, CDisque_antibiotique* disques,
                                int& rayon, const CSimple_image_DIB& module, int n, int P, float S) const
{
    const std::int64_t debut = compteur_performance();
    rayon = 0;
    if (rmax < rmin)
        return 0;
    const int W = largeur();
    const int H = hauteur();
    const int limite = limite_centre(H, P, S);
    const bool sans_limite = plaque_carree(P);
    const long long D2 = separation_disques(H, n);
    const unsigned char* bords = pixels();
    // The offsets are built with this image's width, so the accumulator must have the same
    // dimensions.
    unsigned char* votes = accumulateur.pixels();

    std::vector<std::int32_t> decalages;
    std::vector<CandidatDisque> emplacements(static_cast<std::size_t>(n));
    ChoixRayon choix;
    int trouves = 0;
    for (int r = rmin; r <= rmax; ++r) {
        accumulateur.remplit(0);
        table_cercle_decalages(r, decalages);
        // A margin of at least r keeps every p + d inside the accumulator, which is why the voting
        // loop has no bounds test.
        const int my = std::max(H / 15, r);
        const int mx = std::max(W / 15, r);
        for (int y = my; y < H - my; ++y)
            for (int x = mx; x < W - mx; ++x) {
                const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
                if (bords[p] != 255 || !vote_permis(x, y, W, H, limite, sans_limite))
                    continue;
                for (const std::int32_t d : decalages) {
                    unsigned char& cellule = votes[p + d];
                    // Saturates at 255, since a wrap to 0 would erase the strongest centres.
                    if (cellule < 255)
                        ++cellule;
                }
            }
        std::fill(emplacements.begin(), emplacements.end(), CandidatDisque{});
        pics_image(accumulateur, module, r, emplacements.data(), n, D2);
        int compte = 0;
        double somme = 0;
        for (const CandidatDisque& e : emplacements)
            if (e.score != 0) {
                ++compte;
                somme += e.score;
            }
        // The integer mean of the filled slots' scores.
        const double score = compte > 0 ? static_cast<double>(static_cast<long long>(somme) / compte) : 0;
        // With 5 wells of mean 100 as the best so far, 6 wells win at mean 76 but not at 75.
        if (choix.propose(compte, score)) {
            copie_emplacements(emplacements.data(), n, disques);
            rayon = r;
            trouves = compte;
        }
    }
    trace_duree(u"durée hough", debut);
    return trouves;
}
