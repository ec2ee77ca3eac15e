// Colony detection: seeds from the local maxima of a score map, their checks,
// and the region grown from each seed.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/colonies/analyse_colonies.h"
#include "analysis/detecteur/balayage.h"
#include "analysis/detecteur/detecteur_croissance.h"
#include "analysis/detecteur/germes_par_ligne.h"
#include "analysis/detecteur/detecteur_noyau.h"
#include "analysis/detecteur/detecteur_outils.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

using namespace detecteur;

namespace {

// Neighbour offsets (dx, dy) in the order the maxima test visits them.
constexpr int voisins_dx[8] = {1, -1, 0, 0, -1, -1, 1, 1};
constexpr int voisins_dy[8] = {0, 0, 1, -1, -1, 1, -1, 1};

} // namespace

int CDetecteur_colonies::maxima_locaux(const score_carte* carte, std::vector<CPoint>& liste,
                                       double seuil, int voisins) const
{
    liste.clear();
    const int nb_voisins = voisins == 4 ? 4 : 8;
    std::ptrdiff_t decalages[8];
    for (int k = 0; k < 8; ++k)
        decalages[k] = std::ptrdiff_t(voisins_dy[k]) * m_largeur + voisins_dx[k];
    for (int y = 1; y <= m_hauteur - 3; ++y) {
        for (int x = 1; x <= m_largeur - 3; ++x) {
            const std::ptrdiff_t i = std::ptrdiff_t(y) * m_largeur + x;
            const double v = carte[i];
            if (!(v > seuil))
                continue;
            bool maximum = true;
            for (int k = 0; k < nb_voisins && maximum; ++k) {
                const double w = carte[i + decalages[k]];
                // On a plateau the first pixel in raster order wins.
                maximum = !(w > v || (w == v && decalages[k] < 0));
            }
            if (maximum)
                liste.emplace_back(x, y);
        }
    }
    return int(liste.size());
}

bool CDetecteur_colonies::valide_germe(int indice, int cote, double seuil) const
{
    if (cote < 1 || indice < 0 || std::size_t(indice) >= nombre_pixels())
        return false;
    const int x = indice % m_largeur, y = indice / m_largeur;
    const int o = cote_exterieur(cote);
    if (!boite_dans_image(x, y, o, o))
        return false;
    const double n_in = compte_masque(indice, cote, cote);
    const double n_out = compte_masque(indice, o, o);
    const double n_ring = n_out - n_in;
    const somme_plan* sommes[3] = {m_somme_rouge.data(), m_somme_vert.data(),
                                      m_somme_bleu.data()};
    double interieur[3], anneau[3];
    for (int p = 0; p < 3; ++p) {
        // Box sums are whole numbers already.
        const double s_in = somme_boite(sommes[p], indice, cote, cote);
        const double s_out = somme_boite(sommes[p], indice, o, o);
        interieur[p] = s_in / n_in;
        anneau[p] = (s_out - s_in) / n_ring;
    }
    if (seuil < 1) {
        const double y_in = (306 * interieur[0] + 601 * interieur[1] + 117 * interieur[2]) / 1024;
        const double y_ring = (306 * anneau[0] + 601 * anneau[1] + 117 * anneau[2]) / 1024;
        return std::abs(y_in - y_ring) > seuil * 255 * 255 / (std::min(y_in, y_ring) * cote) + 1.5;
    }
    const double limite = seuil / cote + 5;
    const double ln255 = std::log(255.0);
    double ecart = 0;
    for (int p = 0; p < 3; ++p) {
        // Compare linear intensities: undo the logarithmic planes.
        const double a = m_mode_plans == 1 ? std::exp(interieur[p] * ln255 / 255) : interieur[p];
        const double b = m_mode_plans == 1 ? std::exp(anneau[p] * ln255 / 255) : anneau[p];
        ecart = std::max(ecart, std::abs(a - b));
    }
    return ecart > limite;
}

// A seed passes when its ring holds two other kept seeds (a cluster of
// colonies is contrasted as a whole), or when it stands out against a wider
// ring. germes: the kept seeds.
bool CDetecteur_colonies::verifie_contraste_large(int x, int y, int cote,
                                                 const GermesParLigne& germes) const
{
    const int l = std::min({x, y, m_largeur - x, m_hauteur - y});
    const int o = std::min(2 * l - 1, 4 * cote + 1);
    if (o <= cote)
        return false; // no ring fits in the picture
    const int indice = y * m_largeur + x;
    const int dans_anneau = germes.compte_carre(x, y, o) - germes.compte_carre(x, y, cote);
    if (dans_anneau >= 2)
        return true;
    Statistique st;
    statistique_carree(indice, cote, o, st);
    return st.score > 0.2;
}

Opposee CDetecteur_colonies::lit_opposee(int x, int y, int polarite, const Rejeu* rejeu) const
{
    const score_carte* carte = polarite == 0 ? m_carte_claire.data() : m_carte_sombre.data();
    const int indice = y * m_largeur + x;
    Opposee o;
    o.gx = x;
    o.gy = y;
    // The other polarity's best score and side at the seed: from its maps,
    // or, where the sweep kept none, from the seed's pixel swept again.
    if (m_polarite_gardee < 0) {
        o.score = (polarite == 0 ? m_carte_sombre : m_carte_claire)[std::size_t(indice)];
        o.cote = (polarite == 0 ? m_taille_sombre : m_taille_claire)[std::size_t(indice)];
    } else {
        const Rejeu r = rejeu != nullptr ? *rejeu : rejoue_pixel(indice, echelles(m_taille_min, m_taille_max));
        o.score = r.score[1 - polarite];
        o.cote = r.cote[1 - polarite];
    }
    // The seed's own polarity peaks at the best of its 3 x 3 neighbours.
    double meilleur = -1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const double v = carte[(y + dy) * m_largeur + x + dx];
            if (v > meilleur) {
                meilleur = v;
                o.gx = x + dx;
                o.gy = y + dy;
            }
        }
    return o;
}

// A seed of one polarity sitting on a small strong object of the other
// polarity (a dark dot inside a bright halo, say) is the halo's echo: rejected
// when the ring looks like the other object's core.
bool CDetecteur_colonies::rejette_polarite_opposee(int x, int y, int cote, int cote_ext, const Opposee& o) const
{
    const int q = o.cote;
    if (!(o.score > 70) || !(cote / 1.75 > q))
        return false;
    const int gx = o.gx, gy = o.gy;
    const int indice = y * m_largeur + x;
    // The ring box stays inside the picture.
    while (cote_ext > cote && !boite_dans_image(x, y, cote_ext, cote_ext))
        cote_ext -= 2;
    const int coeur = std::max(q - 2, 1);
    if (cote_ext <= cote || !boite_dans_image(x, y, cote, cote) ||
        !boite_dans_image(gx, gy, coeur, coeur))
        return false;
    const int g = gy * m_largeur + gx;
    const somme_plan* sommes[3] = {m_somme_rouge.data(), m_somme_vert.data(),
                                      m_somme_bleu.data()};
    const double n_coeur = double(coeur) * coeur;
    const double n_anneau = double(cote_ext) * cote_ext - double(cote) * cote;
    double ecart = 0;
    for (int p = 0; p < 3; ++p) {
        const double m_coeur = somme_boite(sommes[p], g, coeur, coeur) / n_coeur;
        const double m_anneau = (somme_boite(sommes[p], indice, cote_ext, cote_ext) -
                                 somme_boite(sommes[p], indice, cote, cote)) /
                                n_anneau;
        ecart += (m_coeur - m_anneau) * (m_coeur - m_anneau);
    }
    return ecart < 300;
}

void CDetecteur_colonies::detecte(int polarite, int sensibilite, double seuil_validation, bool test_trainee,
                                  const contient_point& contour, bool libere,
                                  const std::function<unsigned char*()>& sortie)
{
    if (!cartes_presentes())
        throw std::logic_error("colony detection: the contrast maps are not computed");
    if (m_polarite_gardee >= 0 && polarite != m_polarite_gardee)
        throw std::logic_error("colony detection: the sweep kept the maps of the other polarity only");
    m_mode_polarite = polarite;
    m_seuil_germe = sensibilite * 256 / 100;
    m_seuil_validation = seuil_validation;

    // First what the seeds read of the maps: their places, sides and
    // opposite-polarity measures.
    const score_carte* carte = polarite == 0 ? m_carte_claire.data() : m_carte_sombre.data();
    const taille_fenetre* tailles = polarite == 0 ? m_taille_claire.data() : m_taille_sombre.data();
    std::vector<CPoint> candidats;
    maxima_locaux(carte, candidats, m_seuil_germe, 8);
    if (contour)
        candidats.erase(std::remove_if(candidats.begin(), candidats.end(),
                                       [&contour](const CPoint& p) { return !contour(p.x, p.y); }),
                        candidats.end());
    const int nb_candidats = int(candidats.size());
    [[maybe_unused]] const int fils_candidats =
        nb_candidats < germes_parallele_min ? 1 : std::min<int>(nombre_threads(), nb_candidats);
    // Where the sweep kept one polarity, each candidate's pixel is swept
    // again once: its sides where they were not kept, and its opposite-
    // polarity measures.
    const bool rejoue = m_polarite_gardee >= 0;
    const bool tailles_gardees = !(polarite == 0 ? m_taille_claire : m_taille_sombre).empty();
    const std::vector<Echelle> liste = rejoue ? echelles(m_taille_min, m_taille_max) : std::vector<Echelle>();
    std::vector<Rejeu> rejeux(rejoue ? candidats.size() : 0);
    std::vector<int> cotes_candidats(candidats.size());
    std::vector<unsigned char> retenus(candidats.size());
#pragma omp parallel for num_threads(fils_candidats) schedule(dynamic, 16)
    for (int k = 0; k < nb_candidats; ++k) {
        const std::size_t j = std::size_t(k);
        const int i = candidats[j].y * m_largeur + candidats[j].x;
        if (rejoue)
            rejeux[j] = rejoue_pixel(i, liste);
        cotes_candidats[j] = tailles_gardees ? tailles[i] : rejeux[j].cote[polarite];
        retenus[j] = valide_germe(i, cotes_candidats[j], m_seuil_validation);
    }
    std::vector<CPoint> germes;
    std::vector<int> cotes;
    std::vector<Opposee> opposees;
    for (std::size_t j = 0; j < candidats.size(); ++j)
        if (retenus[j]) {
            germes.push_back(candidats[j]);
            cotes.push_back(cotes_candidats[j]);
            opposees.push_back(lit_opposee(candidats[j].x, candidats[j].y, polarite, rejoue ? &rejeux[j] : nullptr));
        }
    const int nb_germes = int(germes.size());
    const int nb_threads =
        nb_germes < germes_parallele_min ? 1 : std::min<int>(nombre_threads(), nb_germes);

    // The growths read no map: where the caller is done with them, they go
    // before the output takes its storage.
    if (libere)
        libere_cartes();
    unsigned char* const masque_sortie = sortie();
    if (germes.empty())
        return;

    GermesParLigne par_ligne;
    par_ligne.prepare(germes, m_hauteur);
    const int cote_max = *std::max_element(cotes.begin(), cotes.end());

    // Seeds are independent (each grows in its own working window), so they
    // are shared among threads; the output is the union of the regions
    // whatever the order.
    std::vector<Croissance> travaux(nb_threads);
    const int e_max = (cote_exterieur(cote_max) + 1) / 2;
    for (Croissance& t : travaux)
        t.prepare(e_max);
#pragma omp parallel for num_threads(nb_threads) schedule(dynamic, 1)
    for (int k = 0; k < nb_germes; ++k) {
        Croissance& travail = travaux[numero_thread()];
        const CPoint p = germes[std::size_t(k)];
        const int cote = cotes[std::size_t(k)];
        const int cote_ext = cote_exterieur(cote);
        if (!verifie_contraste_large(p.x, p.y, cote, par_ligne))
            continue;
        if (rejette_polarite_opposee(p.x, p.y, cote, cote_ext, opposees[std::size_t(k)]))
            continue;
        if (fait_croitre(p.x, p.y, cote, test_trainee, travail.points, travail) != 0)
            continue;
        for (const int i : travail.points)
            std::atomic_ref<unsigned char>(masque_sortie[i]).store(1, std::memory_order_relaxed);
    }
}

void CDetecteur_colonies::detecte_colonies(unsigned char* masque_sortie, int polarite,
                                           int sensibilite, double seuil_validation,
                                           bool test_trainee, const contient_point& contour)
{
    if (masque_sortie == nullptr)
        throw std::invalid_argument("colony detection: no output mask");
    detecte(polarite, sensibilite, seuil_validation, test_trainee, contour, false, [&] {
        std::memset(masque_sortie, 0, nombre_pixels());
        return masque_sortie;
    });
}

void CDetecteur_colonies::detecte_puis_libere(LargeVector<unsigned char>& sortie, int polarite, int sensibilite,
                                              double seuil_validation, bool test_trainee,
                                              const contient_point& contour)
{
    detecte(polarite, sensibilite, seuil_validation, test_trainee, contour, true, [&] {
        sortie.assign(nombre_pixels(), 0);
        return sortie.data();
    });
}

void CDetecteur_colonies::detecte_colonies(unsigned char* masque_sortie, int polarite,
                                           int sensibilite, double seuil_validation,
                                           bool test_trainee, const contient_point& contour,
                                           CAnalyse_colonies& analyse)
{
    analyse.m_etiquettes.assign(nombre_pixels(), 0);
    detecte_colonies(masque_sortie, polarite, sensibilite, seuil_validation, test_trainee, contour);
}
