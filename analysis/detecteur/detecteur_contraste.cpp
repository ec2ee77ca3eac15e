// The contrast statistic in its three forms: square window, square window
// corrected to the inscribed disc, elongated window.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_noyau.h"
#include "analysis/detecteur/detecteur_outils.h"

#include <algorithm>
#include <cmath>

using namespace detecteur;

namespace {

void ecrit_moyennes(const Statistique& st, double* moyennes)
{
    if (moyennes == nullptr)
        return;
    for (int p = 0; p < 3; ++p) {
        moyennes[p] = st.s_in[p] / st.n_in;
        moyennes[3 + p] = (st.s_out[p] - st.s_in[p]) / st.n_ring;
    }
}

} // namespace

Noyau CDetecteur_colonies::noyau_carre(int cote, int cote_exterieur) const
{
    Noyau n;
    n.sommes[0] = m_somme_rouge.data();
    n.sommes[1] = m_somme_vert.data();
    n.sommes[2] = m_somme_bleu.data();
    n.carres[0] = m_carres_rouge.vue();
    n.carres[1] = m_carres_vert.vue();
    n.carres[2] = m_carres_bleu.vue();
    n.masque = m_integrale_masque.empty() ? nullptr : m_integrale_masque.data();
    n.interieur = coins_boite(cote, cote, m_largeur);
    n.exterieur = coins_boite(cote_exterieur, cote_exterieur, m_largeur);
    const double c2 = double(cote) * cote, b2 = double(cote_exterieur) * cote_exterieur;
    n.n_in = c2;
    n.n_out = b2;
    n.n_ring = b2 - c2;
    n.poids = std::sqrt(b2 - c2) * cote / b2;
    n.poids_plein = std::sqrt(n.n_ring * n.n_in) / n.n_out;
    return n;
}

void CDetecteur_colonies::statistique_carree(int indice, int cote, int cote_exterieur,
                                             Statistique& st) const
{
    calcule_statistique(noyau_carre(cote, cote_exterieur), indice, st);
}

// The inner square of side c gives way to the disc of radius 1.06952 (c - 1)/2:
// the square's corners move to the ring and the disc's bulges beyond the
// square join the inside. Each row of the disc's bounding box holds at most
// two leaving and two joining runs, summed from the integral images (which
// already leave out the pixels outside the mask). Runs are clipped to the
// picture, which only matters when a caller's window overhangs the edge.
void CDetecteur_colonies::echanges_disque(int indice, int cote, std::int64_t& nombre,
                                          std::int64_t valeurs[3]) const
{
    const int x = indice % m_largeur, y = indice / m_largeur;
    const int d = (cote - 1) / 2;
    const double e = cote == 5 ? 5.0 : facteur_disque_carre * double(d * d);
    const int r = to_int_trunc(facteur_disque * d);
    const somme_plan* sommes[3] = {m_somme_rouge.data(), m_somme_vert.data(),
                                      m_somme_bleu.data()};
    nombre = 0;
    valeurs[0] = valeurs[1] = valeurs[2] = 0;
    const auto ajoute = [&](int yy, int i0, int i1, int signe) {
        const int x0 = std::max(x + i0, 0), x1 = std::min(x + i1, m_largeur - 1);
        if (x0 > x1)
            return;
        nombre += signe * compte_zone(x0, yy, x1, yy);
        for (int p = 0; p < 3; ++p)
            valeurs[p] += signe * std::int64_t(somme_zone(sommes[p], x0, yy, x1, yy));
    };

    for (int j = -r; j <= r; ++j) {
        const int yy = y + j;
        if (yy < 0 || yy >= m_hauteur)
            continue;
        // a: the largest column offset still inside the disc on this row.
        const double j2 = double(j * j);
        int a = to_int_trunc(std::sqrt(std::max(e - j2, 0.0)));
        while (double((a + 1) * (a + 1)) + j2 <= e)
            ++a;
        while (a >= 0 && double(a * a) + j2 > e)
            --a;
        const int a_disque = std::min(a, r);
        if (std::abs(j) <= d) {
            if (a < 0) {
                ajoute(yy, -d, d, 1);
            } else if (a < d) {
                ajoute(yy, -d, -(a + 1), 1);
                ajoute(yy, a + 1, d, 1);
            }
            if (a_disque > d) {
                ajoute(yy, -a_disque, -(d + 1), -1);
                ajoute(yy, d + 1, a_disque, -1);
            }
        } else if (a_disque >= 0) {
            ajoute(yy, -a_disque, a_disque, -1);
        }
    }
}

// The inner square of side c gives way to the disc of radius 1.06952 (c - 1)/2:
// the square's corners move to the ring and the disc's bulges beyond the
// square join the inside. Each row of the disc's bounding box holds at most
// two leaving and two joining runs, summed from the integral images (which
// already leave out the pixels outside the mask). Runs are clipped to the
// picture, which only matters when a caller's window overhangs the edge.
void CDetecteur_colonies::corrige_disque(int indice, int cote, Statistique& st) const
{
    std::int64_t deplaces, valeurs[3];
    echanges_disque(indice, cote, deplaces, valeurs);
    st.n_in -= double(deplaces);
    st.n_ring += double(deplaces);
    const double poids = std::sqrt(st.n_in * st.n_ring) / (st.n_in + st.n_ring);
    for (int p = 0; p < 3; ++p) {
        st.s_in[p] -= double(valeurs[p]);
        const double s_ring = st.s_out[p] - st.s_in[p];
        // Only a spread of exactly 0 cancels the disc statistic.
        st.t[p] = st.sigma[p] == 0
                      ? 0.0
                      : (st.s_in[p] / st.n_in - s_ring / st.n_ring) * poids / st.sigma[p];
    }
    st.score = std::sqrt((st.t[0] * st.t[0] + st.t[1] * st.t[1] + st.t[2] * st.t[2]) / 3);
}

double CDetecteur_colonies::contraste(int indice, int cote, int cote_exterieur, bool disque,
                                      double& t_rouge, double& t_vert, double& t_bleu,
                                      double* moyennes) const
{
    t_rouge = t_vert = t_bleu = 0.0;
    const int x = indice % m_largeur, y = indice / m_largeur;
    if (indice < 0 || std::size_t(indice) >= nombre_pixels() || !boite_dans_image(x, y, cote, cote) ||
        !boite_dans_image(x, y, cote_exterieur, cote_exterieur)) {
        if (moyennes != nullptr)
            std::fill(moyennes, moyennes + 6, 0.0);
        return 0.0;
    }
    Statistique st;
    statistique_carree(indice, cote, cote_exterieur, st);
    if (disque && st.score > 0.22)
        corrige_disque(indice, cote, st);
    ecrit_moyennes(st, moyennes);
    t_rouge = st.t[0];
    t_vert = st.t[1];
    t_bleu = st.t[2];
    return st.score;
}

double CDetecteur_colonies::contraste_allonge(int indice, bool vertical, double rapport,
                                              int cote_x, int cote_y, double& t_rouge,
                                              double& t_vert, double& t_bleu) const
{
    t_rouge = t_vert = t_bleu = 0.0;
    const int exterieur_x = vertical ? cote_x : to_int_trunc(rapport * cote_x);
    const int exterieur_y = vertical ? to_int_trunc(rapport * cote_y) : cote_y;
    const int x = indice % m_largeur, y = indice / m_largeur;
    if (indice < 0 || std::size_t(indice) >= nombre_pixels() ||
        !boite_dans_image(x, y, cote_x, cote_y) ||
        !boite_dans_image(x, y, exterieur_x, exterieur_y))
        return 0.0;
    Noyau n = noyau_carre(1, 3);
    n.interieur = coins_boite(cote_x, cote_y, m_largeur);
    n.exterieur = coins_boite(exterieur_x, exterieur_y, m_largeur);
    n.n_in = double(cote_x) * cote_y;
    n.n_out = double(to_int_trunc(cote_x * rapport * cote_y));
    n.n_ring = n.n_out - n.n_in;
    n.poids = std::sqrt(n.n_ring) * (vertical ? cote_y : cote_x) / n.n_out;
    Statistique st;
    calcule_statistique(n, indice, st);
    t_rouge = st.t[0];
    t_vert = st.t[1];
    t_bleu = st.t[2];
    return st.score;
}
