// Multi-resolution merge, neighbour lists and typical radius of the colonies.

#include "analysis/colonies/analyse_colonies.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Writes this analysis into dest at twice the width and height, turning each pixel into a 2x2
// block. The checks run before dest is touched, so a refused call leaves it as it was. The members
// are still read after dest.libere(), so dest must be another object.
void CAnalyse_colonies::double_resolution(CAnalyse_colonies& dest) const
{
    const int W = m_largeur;
    const int H = m_hauteur;
    if (m_etiquettes.size() != static_cast<size_t>(W) * H)
        throw std::logic_error("double_resolution: no label image");
    const size_t n = static_cast<size_t>(m_nb_colonies);
    if (m_barycentres.size() != n || m_surfaces.size() != n || m_rayons.size() != n ||
        m_rayons_ext.size() != n)
        throw std::logic_error("double_resolution: colonies not measured");

    dest.libere();
    const int W2 = 2 * W;
    dest.m_largeur = W2;
    dest.m_hauteur = 2 * H;
    dest.m_nb_colonies = m_nb_colonies;
    dest.m_distance_ponderee = m_distance_ponderee;
    dest.m_mode_forme = m_mode_forme;
    dest.m_couleurs = m_couleurs;
    dest.m_barycentres.resize(n);
    dest.m_centres.resize(n);
    dest.m_surfaces.resize(n);
    dest.m_rayons.resize(n);
    dest.m_rayons_ext.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const CPoint b(2 * m_barycentres[k].x, 2 * m_barycentres[k].y);
        dest.m_barycentres[k] = b;
        // The centre is the doubled barycentre, not the doubled old centre. With W 100, barycentre
        // (10, 20) becomes (20, 40) and index 40 * 200 + 20 = 8020.
        dest.m_centres[k] = b.y * W2 + b.x;
        // Areas grow by four where lengths grow by two.
        dest.m_surfaces[k] = 4 * m_surfaces[k];
        dest.m_rayons[k] = 2 * m_rayons[k];
        dest.m_rayons_ext[k] = 2 * m_rayons_ext[k];
    }
    dest.m_etiquettes.assign(static_cast<size_t>(W2) * 2 * H, 0);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int e = m_etiquettes[static_cast<size_t>(y) * W + x];
            const int a = e < 0 ? -e : e;
            int* bloc = dest.m_etiquettes.data() + static_cast<size_t>(2 * y) * W2 + 2 * x;
            // Only the upper-left copy keeps the sign, so a pixel marked by a negative label stays
            // a single marked pixel: -5 becomes -5, 5, 5, 5.
            bloc[0] = e;
            bloc[1] = a;
            bloc[W2] = a;
            bloc[W2 + 1] = a;
        }
    }
}

namespace {

// coarse's values followed by the kept ones of fine (new number != 0), when
// both hold one value per colony; empty otherwise.
template <typename T>
std::vector<T> concatene(const std::vector<T>& grossier, size_t nc, const std::vector<T>& fin,
                         size_t nf, const std::vector<int>& nouveau)
{
    std::vector<T> r;
    if (grossier.size() != nc || fin.size() != nf)
        return r;
    r = grossier;
    // nouveau is indexed by label, which starts at 1, hence k + 1. New numbers rise with k, so
    // each pushed value lands at index new number - 1.
    for (size_t k = 0; k < nf; ++k)
        if (nouveau[k + 1] != 0)
            r.push_back(fin[k]);
    return r;
}

}  // namespace

// Merges this coarse analysis into fine, which receives the result. Coarse colonies keep their
// numbers and pixels, and surviving fine ones are numbered after them.
void CAnalyse_colonies::fusionne_resolutions(CAnalyse_colonies& fine) const
{
    const size_t taille = static_cast<size_t>(m_largeur) * m_hauteur;
    if (fine.m_largeur != m_largeur || fine.m_hauteur != m_hauteur ||
        m_etiquettes.size() != taille || fine.m_etiquettes.size() != taille)
        throw std::invalid_argument("fusionne_resolutions: analyses of different sizes");
    const size_t nc = static_cast<size_t>(m_nb_colonies);
    const size_t nf = static_cast<size_t>(fine.m_nb_colonies);
    if (fine.m_centres.size() != nf)
        throw std::logic_error("fusionne_resolutions: fine analysis without centres");

    // A fine colony survives when its centre lies outside every coarse colony.
    std::vector<int> nouveau(nf + 1, 0);
    // With 3 coarse colonies and 3 fine ones of which the second is covered, nouveau holds 4, 0, 5
    // for labels 1 to 3.
    int numero = m_nb_colonies;
    for (size_t k = 0; k < nf; ++k) {
        const int c = fine.m_centres[k];
        if (c >= 0 && static_cast<size_t>(c) < taille && m_etiquettes[static_cast<size_t>(c)] == 0)
            nouveau[k + 1] = ++numero;
    }
    // A dropped fine colony has new number 0, so its pixels turn into background. Negative labels
    // are looked up by absolute value and get their sign back.
    for (size_t p = 0; p < taille; ++p) {
        int& e = fine.m_etiquettes[p];
        if (m_etiquettes[p] != 0)
            e = m_etiquettes[p];
        else if (e > 0)
            e = nouveau[e];
        else if (e < 0)
            e = -nouveau[-e];
    }

    // nc and nf are the counts from before the merge, and every list is filtered by the same
    // nouveau, so the lists stay aligned. A measure missing on either side comes out empty.
    fine.m_centres = concatene(m_centres, nc, fine.m_centres, nf, nouveau);
    fine.m_rayons = concatene(m_rayons, nc, fine.m_rayons, nf, nouveau);
    fine.m_rayons_ext = concatene(m_rayons_ext, nc, fine.m_rayons_ext, nf, nouveau);
    fine.m_surfaces = concatene(m_surfaces, nc, fine.m_surfaces, nf, nouveau);
    fine.m_barycentres = concatene(m_barycentres, nc, fine.m_barycentres, nf, nouveau);
    fine.m_couleurs = concatene(m_couleurs, nc, fine.m_couleurs, nf, nouveau);
    fine.m_nb_colonies = numero;
    // The engine writes one value per colony: keep the vector in step with N.
    fine.m_valeurs.assign(static_cast<size_t>(numero), 0);
    fine.m_classes.clear();
}

void CAnalyse_colonies::cherche_voisins(int distance_max, int nb_max,
                                        std::vector<CVoisins_colonie>& voisins) const
{
    const int n = m_nb_colonies;
    const int W = m_largeur;
    if (static_cast<int>(m_centres.size()) != n || W <= 0)
        throw std::logic_error("cherche_voisins: no colonies");
    // Positions in a list therefore stay within 0 to 6.
    nb_max = std::clamp(nb_max, 0, 7);
    voisins.assign(static_cast<size_t>(n), CVoisins_colonie());
    // Distances are compared squared, without a root: a distance_max of 50 gives 2500, and a pair
    // exactly at the limit is accepted.
    const long long limite = static_cast<long long>(distance_max) * distance_max;

    // Centres are pixel indices y * W + x, so % W gives the column and / W the row.
    auto distance2 = [&](int i, int j) {
        const long long dx = m_centres[i] % W - m_centres[j] % W;
        const long long dy = m_centres[i] / W - m_centres[j] / W;
        return dx * dx + dy * dy;
    };
    // Sorted insertion of j into i's list: after every entry at a distance
    // less than or equal to its own; the farthest falls out of a full list.
    auto insere = [&](int i, int j, long long d) {
        CVoisins_colonie& v = voisins[static_cast<size_t>(i)];
        int pos = 0;
        while (pos < v.nombre && distance2(i, v.indices[pos]) <= d)
            ++pos;
        // Either the list is full of colonies at least as near, or nb_max is 0.
        if (pos >= nb_max)
            return;
        // With nb_max 3, a list of 2 shifts into its free slot 2, while a full list of 3 also
        // starts at slot 2 and overwrites its last entry.
        const int fin = std::min(v.nombre, nb_max - 1);
        for (int k = fin; k > pos; --k)
            v.indices[k] = v.indices[k - 1];
        v.indices[pos] = j;
        v.nombre = std::min(v.nombre + 1, nb_max);
    };
    // Each pair is measured once and entered in both lists. A colony meets the others in rising
    // index order, so equally distant neighbours end up sorted by index.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const long long d = distance2(i, j);
            if (d <= limite) {
                insere(i, j, d);
                insere(j, i, d);
            }
        }
}

// Radius reached by about the largest tenth of the round colonies, or 0 when there are no colonies
// or a measure is missing.
int CAnalyse_colonies::rayon_typique() const
{
    const size_t n = static_cast<size_t>(m_nb_colonies);
    const int W = m_largeur;
    if (n == 0 || W <= 0 || m_rayons.size() != n || m_rayons_ext.size() != n ||
        m_surfaces.size() != n || m_barycentres.size() != n || m_centres.size() != n)
        return 0;

    std::vector<int> histogramme(100, 0);
    int nb_rondes = 0;
    int plus_grand = 0;
    for (size_t k = 0; k < n; ++k) {
        const int r = m_rayons[k];
        if (r <= 0)
            continue;  // no radius to compare the centre offset with
        const double e = std::max(m_rayons_ext[k] - 0.5, 1.0);
        const double dx = m_barycentres[k].x - m_centres[k] % W;
        const double dy = m_barycentres[k].y - m_centres[k] / W;
        // A full disc has area / radius² near 3.14, so 1.8 asks for about 57% of the outer disc.
        // With outer radius 10, e is 9.5 and an area of 200 gives 2.2 and passes, while 150 gives
        // 1.7 and fails. The barycentre must also lie within 0.3 r of the centre.
        const bool ronde = m_surfaces[k] / (e * e) > 1.8 && std::sqrt(dx * dx + dy * dy) / r < 0.3;
        if (!ronde)
            continue;
        // Must precede the increment: a radius of 120 grows the table to 170 entries.
        if (r >= static_cast<int>(histogramme.size()))
            histogramme.resize(static_cast<size_t>(r) + 50, 0);
        ++histogramme[static_cast<size_t>(r)];
        ++nb_rondes;
        plus_grand = std::max(plus_grand, r);
    }
    // Rounded tenth: 26 round colonies give 3. Fewer than 6 give 0, and the largest round radius
    // is returned, which is 0 if none was round.
    const int k = (nb_rondes + 4) / 10;
    if (k == 0)
        return plus_grand;
    int cumul = 0;
    // Counts down from the largest radius, so the result is that of the k-th largest round colony.
    for (int r = static_cast<int>(histogramme.size()) - 1; r >= 0; --r) {
        cumul += histogramme[static_cast<size_t>(r)];
        if (cumul >= k)
            return r;
    }
    return 0;
}
