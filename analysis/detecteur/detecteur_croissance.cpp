// Region growing from one seed and the streak test.

#include "analysis/detecteur/detecteur_croissance.h"
#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_outils.h"
#include "platform/core/trace.h"

#include <cmath>
#include <cstdlib>

using namespace detecteur;

namespace {

enum Resultat { region = 0, region_debordante = 3, trainee = 4 };

constexpr int iterations_max = 300;
constexpr double epsilon = 1.1920928955078125e-7;

bool touche(const signed char* e, int l, int cote, signed char valeur)
{
    return e[l + 1] == valeur || e[l - cote] == valeur || e[l - 1] == valeur ||
           e[l + cote] == valeur;
}

} // namespace

// The seed's inner box starts as the colony and the ring up to the outer box
// as its surroundings; boundary pixels then move to whichever side their
// colour is nearer, weighted by how much each plane separates the two, until
// nothing moves.
int CDetecteur_colonies::fait_croitre(int x, int y, int c, bool test_trainee,
                                      std::vector<int>& points, Croissance& travail) const
{
    points.clear();
    const int b = (c - 1) / 2, o = cote_exterieur(c), r = (o - 1) / 2, e = (o + 1) / 2;
    if (c < 1 || x - e < 0 || y - e < 0 || x + e >= m_largeur || y + e >= m_hauteur)
        return region_debordante;
    const int cote = 2 * e + 1;
    if (travail.etiquettes.size() < std::size_t(cote) * cote)
        travail.etiquettes.resize(std::size_t(cote) * cote);
    signed char* lab = travail.etiquettes.data();
    const auto local = [&](int dx, int dy) { return (dy + e) * cote + dx + e; };
    const auto image = [&](int dx, int dy) { return (y + dy) * m_largeur + x + dx; };

    // A frame of zeros around the o window keeps the boundary tests inside it.
    for (int dy = -e; dy <= e; ++dy)
        for (int dx = -e; dx <= e; ++dx) {
            signed char v = 0;
            if (std::abs(dx) <= r && std::abs(dy) <= r &&
                (m_masque == nullptr || m_masque[image(dx, dy)] != 0))
                v = std::abs(dx) <= b && std::abs(dy) <= b ? 1 : -1;
            lab[local(dx, dy)] = v;
        }

    const int indice = y * m_largeur + x;
    const somme_plan* sommes[3] = {m_somme_rouge.data(), m_somme_vert.data(),
                                      m_somme_bleu.data()};
    const VueCarres carres[3] = {m_carres_rouge.vue(), m_carres_vert.vue(), m_carres_bleu.vue()};
    std::int64_t n_in = std::int64_t(compte_masque(indice, c, c));
    const std::int64_t n_out = std::int64_t(compte_masque(indice, o, o));
    std::int64_t n_ring = n_out - n_in;
    std::int64_t s_in[3], s_ring[3];
    double div_sortie[3], div_entree[3];
    for (int p = 0; p < 3; ++p) {
        const double dedans = somme_boite(sommes[p], indice, c, c);
        const double total = somme_boite(sommes[p], indice, o, o);
        const double carre = somme_boite(carres[p], indice, o, o);
        s_in[p] = std::int64_t(dedans);
        s_ring[p] = std::int64_t(total - dedans);
        const double sigma =
            std::sqrt((carre - total * total / double(n_out)) / double(n_out - 4));
        div_sortie[p] = sigma * sigma + epsilon;
        div_entree[p] = sigma + epsilon;
    }

    std::vector<int>& mobiles = travail.mobiles;
    int iterations = 0;
    while (iterations < iterations_max) {
        double m_in[3], m_ring[3], delta[3];
        for (int p = 0; p < 3; ++p) {
            m_in[p] = double(s_in[p]) / double(n_in);
            m_ring[p] = double(s_ring[p]) / double(n_ring);
            delta[p] = std::abs(m_in[p] - m_ring[p]);
        }
        const auto note = [&](int pixel, const double* diviseur) {
            double s = 0;
            for (int p = 0; p < 3; ++p) {
                const double v = valeur_plan(p, pixel);
                s += delta[p] * (std::abs(v - m_in[p]) - std::abs(v - m_ring[p])) / diviseur[p];
            }
            return s;
        };
        const auto deplace = [&](int pixel, int vers_anneau) {
            for (int p = 0; p < 3; ++p) {
                const std::int64_t v = valeur_plan(p, pixel);
                s_in[p] += vers_anneau ? -v : v;
                s_ring[p] += vers_anneau ? v : -v;
            }
            n_in += vers_anneau ? -1 : 1;
            n_ring += vers_anneau ? 1 : -1;
        };
        mobiles.clear();
        // Pass 1: colony pixels on the boundary that look like the ring.
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int l = local(dx, dy);
                if (lab[l] != 1 || !touche(lab, l, cote, -1))
                    continue;
                const int pixel = image(dx, dy);
                if (note(pixel, div_sortie) > 0) {
                    deplace(pixel, 1);
                    mobiles.push_back(l);
                }
            }
        // Pass 2: ring pixels on the boundary that look like the colony; the
        // movers of pass 1 still count as colony here.
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int l = local(dx, dy);
                if (lab[l] != -1 || !touche(lab, l, cote, 1))
                    continue;
                const int pixel = image(dx, dy);
                if (note(pixel, div_entree) < 0) {
                    deplace(pixel, 0);
                    mobiles.push_back(l);
                }
            }
        for (const int l : mobiles)
            lab[l] = static_cast<signed char>(-lab[l]);
        ++iterations;
        if (mobiles.empty())
            break;
    }

    debug_output_format(u"P: %d,%d cpt_iter: %d\n", x, y, iterations);

    // Smooth the contour on large pictures: peel the boundary, then give back
    // the peeled pixels that still touch the colony (spurs one pixel wide go).
    if (m_largeur > 480 && n_in > 12) {
        mobiles.clear();
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int l = local(dx, dy);
                if (lab[l] == 1 && touche(lab, l, cote, -1))
                    mobiles.push_back(l);
            }
        for (const int l : mobiles)
            lab[l] = -1;
        std::size_t rendus = 0;
        for (const int l : mobiles)
            if (touche(lab, l, cote, 1))
                mobiles[rendus++] = l;
        for (std::size_t k = 0; k < rendus; ++k)
            lab[mobiles[k]] = 1;
    }

    // A region that took more than five sixths of its window is background.
    if (!(n_ring > (n_in + n_ring) / 6))
        return region_debordante;
    if (test_trainee && est_trainee(x, y, c, r, travail))
        return trainee;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (lab[local(dx, dy)] == 1)
                points.push_back(image(dx, dy));
    return region;
}

// A streak (a scratch, the dish rim, a smear) has no contrast along its own
// direction and runs across the window from edge to edge.
bool CDetecteur_colonies::est_trainee(int x, int y, int c, int r, const Croissance& travail) const
{
    const int indice = y * m_largeur + x;
    double t_r, t_v, t_b;
    double s_h = 1, s_v = 1;
    if (std::min(x, m_largeur - x - 1) > 1.5 * c + 1)
        s_h = contraste_allonge(indice, false, 3, c, c, t_r, t_v, t_b);
    if (std::min(y, m_hauteur - y - 1) > 1.5 * c + 1)
        s_v = contraste_allonge(indice, true, 3, c, c, t_r, t_v, t_b);
    if (s_h >= m_facteur_trainee && s_v >= m_facteur_trainee)
        return false;

    const int e = r + 1, cote = 2 * e + 1;
    const signed char* lab = travail.etiquettes.data();
    const auto compte = [&](int dx, int dy) {
        if (lab[(dy + e) * cote + dx + e] == 1)
            return true;
        return m_masque != nullptr && m_masque[(y + dy) * m_largeur + x + dx] == 0;
    };
    const auto ligne = [&](int dy) {
        for (int dx = -r; dx <= r; ++dx)
            if (compte(dx, dy))
                return true;
        return false;
    };
    const auto colonne = [&](int dx) {
        for (int dy = -r; dy <= r; ++dy)
            if (compte(dx, dy))
                return true;
        return false;
    };
    if (ligne(-r) && ligne(r - 1))
        return true;
    return colonne(-r) && colonne(r - 1);
}
