// Segmentation of the colony analysis: zones of the height map, steepest
// ascent to the local maxima, merging of the maxima that belong to one colony
// and numbering of the colonies.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/colonies/table_equivalences.h"
#include "analysis/parallelisme/remplissage.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The eight directions in the order the ascent and the merges look at them:
// upper-left 0, upper 1, upper-right 2, right 3, lower-right 4, lower 5,
// lower-left 6, left 7. Odd directions are horizontal or vertical steps.
constexpr int direction_dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int direction_dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

}  // namespace

void CAnalyse_colonies::segmente(const BYTE* pixels, COLORREF reference, BYTE* masque, int largeur,
                                 int hauteur, bool fusion, int mode, bool couleur, bool ponderee,
                                 const float* reponse, const std::int16_t* auxiliaire)
{
    if (largeur <= 0 || hauteur <= 0)
        throw std::invalid_argument("segmente: empty image");
    const size_t n = static_cast<size_t>(largeur) * hauteur;
    if (!ponderee && m_relief.size() != n)
        throw std::invalid_argument("segmente: the height map does not match the image size");

    m_mode_forme = mode;
    m_largeur = largeur;
    m_hauteur = hauteur;
    m_etiquettes.clear();
    m_centres.clear();
    m_couleurs.clear();
    m_rayons.clear();
    m_rayons_ext.clear();
    m_surfaces.clear();
    m_valeurs.clear();
    m_barycentres.clear();
    m_classes.clear();
    // The tally belongs to the colonies of this segmentation: a reused analysis
    // must not add a new count onto the previous one.
    m_effectifs.clear();
    m_nb_colonies = 0;
    m_distance_ponderee = ponderee;
    if (ponderee)
        distance_ponderee(pixels, reference, masque, couleur);
    separe_colonies(fusion, reponse, auxiliaire);
}

int CAnalyse_colonies::etiquette_zones(LargeVector<int>& zones) const
{
    const int W = m_largeur;
    const int H = m_hauteur;
    const int* h = m_relief.data();
    remplit_en_parallele(zones, static_cast<size_t>(W) * H, 0);
    int* z = zones.data();

    // Most of the picture is background (height 0, zone 0): runs of four are
    // passed at once.
    const auto nuls_4 = [](const int* v) { return (v[0] | v[1] | v[2] | v[3]) == 0; };
    int suivante = 1;
    for (int y = 1; y <= H - 2; ++y) {
        for (int x = 1; x <= W - 2; ++x) {
            const int p = y * W + x;
            if (x + 4 <= W - 1 && nuls_4(h + p)) {
                x += 3;
                continue;
            }
            if (h[p] == 0)
                continue;
            int e = z[p - W - 1];
            if (e == 0)
                e = z[p - W];
            if (e == 0)
                e = z[p - W + 1];
            if (e == 0)
                e = z[p - 1];
            if (e == 0)
                e = suivante++;
            z[p] = e;
        }
    }

    // Equivalences between the labels that touch.
    CTable_equivalences table(suivante);
    for (int y = 1; y <= H - 2; ++y) {
        for (int x = 1; x <= W - 2; ++x) {
            const int p = y * W + x;
            if (x + 4 <= W - 1 && nuls_4(z + p)) {
                x += 3;
                continue;
            }
            const int f = z[p];
            if (f == 0)
                continue;
            for (const int q : {p - W - 1, p - W, p - W + 1}) {
                if (z[q] != 0 && z[q] != f) {
                    table.fusionne(f, z[q]);
                    break;
                }
            }
            if (z[p - 1] != 0 && z[p - 1] != f)
                table.fusionne(f, z[p - 1]);
        }
    }
    // The table is only read: rows are independent.
#pragma omp parallel for schedule(static) if (static_cast<long long>(W) * H >= 16384)
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            int& e = z[y * W + x];
            if (e > 0)
                e = table.representant(e);
        }
    return suivante;
}

std::vector<int> CAnalyse_colonies::monte_sommets(const LargeVector<int>& zones)
{
    const int W = m_largeur;
    const int H = m_hauteur;
    const int* h = m_relief.data();
    int* e = m_etiquettes.data();
    std::vector<int> maxima;

    // The neighbour reached in the first of the directions tried that rises
    // strictly above p and highest (the first one on ties); -1 when none rises.
    auto pas = [&](int p, int premiere, int nombre, int& direction) {
        int meilleure = h[p];
        int trouve = -1;
        for (int i = 0; i < nombre; ++i) {
            const int d = (premiere + i + 8) % 8;
            const int q = p + direction_dy[d] * W + direction_dx[d];
            if (h[q] > meilleure) {
                meilleure = h[q];
                trouve = q;
                direction = d;
            }
        }
        return trouve;
    };
    // The next pixel of the walk from p after a step in direction d.
    auto pas_suivant = [&](int p, int& d) {
        return (d % 2 == 1) ? pas(p, d - 1, 3, d) : pas(p, d - 2, 5, d);
    };

    for (int y = 1; y <= H - 2; ++y) {
        for (int x = 1; x <= W - 2; ++x) {
            const int depart = y * W + x;
            // Runs of background (height 0) at once.
            if (x + 4 <= W - 1 && (h[depart] | h[depart + 1] | h[depart + 2] | h[depart + 3]) == 0) {
                x += 3;
                continue;
            }
            if (e[depart] != 0 || zones[depart] == 0 || h[depart] == 0)
                continue;
            int d = 0;
            int p = pas(depart, 0, 8, d);
            if (p < 0) {
                maxima.push_back(depart);
                e[depart] = -static_cast<int>(maxima.size());
                continue;
            }
            // Climb until a labelled pixel or a new maximum.
            int resultat = 0;
            for (;;) {
                if (e[p] != 0) {
                    resultat = e[p] < 0 ? -e[p] : e[p];
                    break;
                }
                int d2 = d;
                const int q = pas_suivant(p, d2);
                if (q < 0) {
                    maxima.push_back(p);
                    resultat = static_cast<int>(maxima.size());
                    e[p] = -resultat;
                    break;
                }
                p = q;
                d = d2;
            }
            // Walk the same path again and label it: it only rises, so it never
            // meets its own labels before its end.
            d = 0;
            p = depart;
            int q = pas(p, 0, 8, d);
            e[p] = resultat;
            while (e[q] == 0) {
                p = q;
                e[p] = resultat;
                q = pas_suivant(p, d);
            }
        }
    }
    return maxima;
}

void CAnalyse_colonies::separe_colonies(bool fusion, const float* reponse, const std::int16_t* auxiliaire)
{
    const int W = m_largeur;
    const int H = m_hauteur;
    const size_t taille = static_cast<size_t>(W) * H;
    if (W <= 0 || H <= 0 || m_relief.size() != taille)
        throw std::invalid_argument("separe_colonies: no height map of the image size");
    remplit_en_parallele(m_etiquettes, taille, 0);
    m_centres.clear();
    m_nb_colonies = 0;
    int* h = m_relief.data();
    int* e = m_etiquettes.data();

    // The walks must never leave the image: border pixels count as background.
    for (int x = 0; x < W; ++x) {
        h[x] = 0;
        h[(H - 1) * W + x] = 0;
    }
    for (int y = 0; y < H; ++y) {
        h[y * W] = 0;
        h[y * W + W - 1] = 0;
    }

    LargeVector<int>& zones = m_tampons.zones;
    int nb_zones = etiquette_zones(zones);
    if (W <= 960 && H <= 960 && m_mode_forme != 0)
        filtre_zones_allongees(zones, nb_zones, reponse, auxiliaire);

    const std::vector<int> maxima = monte_sommets(zones);
    const int nb_maxima = static_cast<int>(maxima.size());

    // Maxima grouped by zone, in list order (zone z's maxima are
    // groupe[debut[z] .. debut[z + 1])).
    std::vector<int> debut(static_cast<size_t>(nb_zones) + 1, 0);
    for (const int p : maxima)
        if (zones[p] != 0)
            ++debut[zones[p]];
    for (int z = 0, cumul = 0; z <= nb_zones; ++z) {
        const int c = debut[z];
        debut[z] = cumul;
        cumul += c;
    }
    std::vector<int> groupe(static_cast<size_t>(debut[nb_zones]));
    {
        std::vector<int> place(debut.begin(), debut.end());
        for (int k = 0; k < nb_maxima; ++k)
            if (zones[maxima[k]] != 0)
                groupe[place[zones[maxima[k]]]++] = k + 1;
    }

    CTable_equivalences table(nb_maxima);
    std::vector<char> visite(static_cast<size_t>(nb_maxima) + 1, 0);

    // Maxima that touch the basin of another maximum, or another maximum.
    for (int j = 1; j <= nb_maxima; ++j) {
        const int p = maxima[j - 1];
        bool fusionne = false;
        int autre_sommet = 0;
        for (int d = 0; d < 8; ++d) {
            const int u = e[p + direction_dy[d] * W + direction_dx[d]];
            if (u > 0 && u != j && table.representant(u) != j) {
                table.fusionne(u, j);
                fusionne = true;
                break;
            }
            if (u < 0)
                autre_sommet = -u;
        }
        if (!fusionne && autre_sommet != 0) {
            table.fusionne(autre_sommet, j);
            fusionne = true;
        }
        if (fusionne) {
            visite[j] = 1;
            e[p] = j;
        }
    }

    // Maxima of one zone joined by a ridge that does not dip too far.
    int tolerance = m_distance_ponderee ? 3 : 7;
    if (fusion)
        tolerance = tolerance * 23 / 10;
    for (int z = 1; z < nb_zones; ++z) {
        for (int a = debut[z]; a < debut[z + 1]; ++a) {
            const int m = groupe[a];
            if (visite[m])
                continue;
            const int pm = maxima[m - 1];
            const int xm = pm % W, ym = pm / W, hm = h[pm];

            // The three nearest higher (or equal, not yet joined) maxima.
            int candidats[3];
            int distances[3];
            int nb_candidats = 0;
            for (int b = debut[z]; b < debut[z + 1]; ++b) {
                const int c = groupe[b];
                if (c == m || visite[c])
                    continue;
                const int pc = maxima[c - 1];
                const int hc = h[pc];
                if (!(hc > hm || (hc == hm && table.representant(c) != m)))
                    continue;
                const int dx = pc % W - xm, dy = pc / W - ym;
                const int s = dx * dx + dy * dy;
                int i = nb_candidats;
                while (i > 0 && s < distances[i - 1])
                    --i;
                if (i >= 3)
                    continue;
                for (int k = std::min(nb_candidats, 2); k > i; --k) {
                    candidats[k] = candidats[k - 1];
                    distances[k] = distances[k - 1];
                }
                candidats[i] = c;
                distances[i] = s;
                nb_candidats = std::min(nb_candidats + 1, 3);
            }

            for (int i = 0; i < nb_candidats; ++i) {
                const int c = candidats[i];
                const int pc = maxima[c - 1];
                const int hc = h[pc];
                bool accepte = distances[i] <= 10 || (!m_distance_ponderee && hm <= 128);
                if (!accepte) {
                    accepte = true;
                    const int dx = pc % W - xm, dy = pc / W - ym;
                    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
                    const int haut = std::max(hm, hc), bas = std::min(hm, hc);
                    for (int k = 1; k <= 6 && accepte; ++k) {
                        const int xk = xm + (k * dx + 3 * sx) / 7;
                        const int yk = ym + (k * dy + 3 * sy) / 7;
                        const int q = yk * W + xk;
                        const int etiquette = e[q] < 0 ? -e[q] : e[q];
                        if (etiquette != 0) {
                            const int r = table.representant(etiquette);
                            for (int t = 0; t < i; ++t)
                                if (candidats[t] == r)
                                    accepte = false;
                        }
                        const int hk = h[q];
                        const int attendu = hm + (k * (hc - hm)) / 7;
                        const int ecart = hk > attendu ? hk - attendu : attendu - hk;
                        if (hk > haut || (hk < bas && ecart > tolerance + attendu * tolerance / 500))
                            accepte = false;
                    }
                }
                if (accepte) {
                    table.fusionne(c, m);
                    e[pm] = m;
                    break;
                }
            }
        }
    }

    renumerote(maxima, table);
}

void CAnalyse_colonies::renumerote(const std::vector<int>& maxima, const CTable_equivalences& table)
{
    const int nb_maxima = static_cast<int>(maxima.size());
    std::vector<int> numero(static_cast<size_t>(nb_maxima) + 1, 0);
    m_centres.clear();
    for (int k = 1; k <= nb_maxima; ++k) {
        if (table.representant(k) == k) {
            m_centres.push_back(maxima[k - 1]);
            numero[k] = static_cast<int>(m_centres.size());
        }
    }
    for (int k = 1; k <= nb_maxima; ++k)
        numero[k] = numero[table.representant(k)];
    // Each label is rewritten on its own: the pixels are shared among threads.
    int* etiquettes = m_etiquettes.data();
    const long long taille = static_cast<long long>(m_etiquettes.size());
#pragma omp parallel for schedule(static) if (taille >= 16384)
    for (long long i = 0; i < taille; ++i) {
        int& e = etiquettes[i];
        if (e > 0)
            e = numero[static_cast<size_t>(e)];
        else if (e < 0)
            e = -numero[static_cast<size_t>(-e)];
    }
    m_nb_colonies = static_cast<int>(m_centres.size());
}
