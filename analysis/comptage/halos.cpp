// Growth medium 23: colonies with a clear halo (category 1) and without
// (category 2). The detector's planes hold the second picture with the
// colonies masked out, so that its size search and radial profile measure
// the ring around each colony without the colony itself.

#include "analysis/comptage/etapes_comptage.h"

#include "analysis/detecteur/detecteur_colonies.h"
#include "platform/core/trace.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr double seuil_halo = 0.6;      // a measurement above it finds a halo
// This limit and the next apply to the stored score, which may be the measured score times a
// factor; 0.6 above applies to the measured score itself.
constexpr double score_faible = 0.3;    // a halo below it is looked at again
constexpr double score_douteux = 0.65;  // a halo below it must look typical
constexpr double cosinus_typique = 0.97;

// Search sizes of the halo of a colony of radius r on a picture W wide.
struct Tailles {
    int minimum = 0;
    int maximum = 0;
};

// Integer arithmetic throughout: a radius of 10 on a picture 960 wide gives 2 * (10 + 6) + 4 = 36
// to 960 / 6 = 160. A radius of 73 gives 162 to 160, an empty range, which callers must rule out
// before searching.
Tailles tailles_halo(int largeur, int rayon)
{
    return {2 * (rayon + 6 * largeur / 960) + 4, largeur / 6};
}

void copie_moyennes(CHalo_colonie& h, const double interieur[3], const double anneau[3])
{
    for (int p = 0; p < 3; ++p) {
        h.interieur[p] = interieur[p];
        h.anneau[p] = anneau[p];
    }
}

}  // namespace

// Gives each colony a first category from its own measurement, measures weak halos again, then
// averages the clear ones into a typical halo. If that average is distinct enough, supprime_halos
// removes unlike halos and in turn starts ajoute_halos. Throws std::logic_error without a detector
// or when centres or radii are fewer than the colonies.
void analyse_halos(const CEtape_comptage& e)
{
    if (e.detecteur == nullptr)
        throw std::logic_error("analyse_halos: no detector");
    CAnalyse_colonies& a = e.analyse;
    const std::size_t n = static_cast<std::size_t>(a.m_nb_colonies);
    if (a.m_centres.size() < n || a.m_rayons.size() < n)
        throw std::logic_error("analyse_halos: the colonies are not measured");
    // Indexed by category: entry 0 stays at zero, and entries 1 and 2 must add up to n, so every
    // later change of category moves one unit between them.
    a.m_effectifs.assign(3, 0);
    a.m_classes.resize(n, 0);
    a.m_valeurs.resize(n, 0);
    std::vector<CVoisins_colonie> voisins(n);
    std::vector<CHalo_colonie> halos(n);
    const int W = e.largeur;
    if (n > 0)
        a.cherche_voisins(2 * (W / 6) / 3, 7, voisins);

    for (std::size_t k = 0; k < n; ++k) {
        // A centre is one pixel index, y * W + x, so W must be the width the centres were computed
        // with.
        const int x = a.m_centres[k] % W, y = a.m_centres[k] / W;
        const Tailles t = tailles_halo(W, a.m_rayons[k]);
        double s = 0.0;
        int taille = 0;
        // With an empty size range nothing is measured: the score stays 0 and the colony falls
        // into category 2.
        if (t.maximum >= t.minimum) {
            CHalo_colonie& h = halos[k];
            double interieur[3], anneau[3];
            e.detecteur->cherche_taille(x, y, t.minimum, t.maximum, true, taille, s, interieur, anneau);
            copie_moyennes(h, interieur, anneau);
            if (s > seuil_halo) {
                h.score = s;
            } else if (voisins[k].nombre > 0) {
                // The plain search found nothing, perhaps because of the neighbours, so the radial
                // profile is tried with their centres supplied.
                std::vector<CPoint> centres;
                for (int v = 0; v < voisins[k].nombre; ++v) {
                    const int c = a.m_centres[static_cast<std::size_t>(voisins[k].indices[v])];
                    centres.push_back({c % W, c / W});
                }
                double f = 0.0;
                e.detecteur->profil_radial(x, y, t.minimum, t.maximum, centres, true, nullptr, taille, s, f,
                                           interieur, anneau);
                copie_moyennes(h, interieur, anneau);
                // The category depends on s alone, but the stored score is weighted by f. With s =
                // 0.8 and f = 0.3 the colony gets a halo with score 0.24, below 0.3, so it is
                // measured again if a neighbour lies inside it. A halo from the plain search
                // always scores above 0.6.
                if (s > seuil_halo)
                    h.score = f * s;
            }
        }
        const int classe = s > seuil_halo ? 1 : 2;
        if (classe == 1)
            a.m_valeurs[k] = taille;
        a.m_classes[k] = classe;
        ++a.m_effectifs[static_cast<std::size_t>(classe)];
    }

    // Needs the first loop finished, since it reads the categories and halo sizes of neighbours
    // that may come later in the list.
    revoit_halos_voisins(e, voisins, halos);

    // The typical halo: the colours of the clear halos. Only when its inside
    // and its ring differ well in green is it used to weed out the others.
    int j = 0;
    double typique[6] = {};
    double carres_vert = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        if (a.m_classes[k] != 1 || halos[k].score < score_faible)
            continue;
        ++j;
        for (int p = 0; p < 3; ++p) {
            typique[p] += halos[k].interieur[p];
            typique[3 + p] += halos[k].anneau[p];
        }
        carres_vert += halos[k].interieur[1] * halos[k].interieur[1] + halos[k].anneau[1] * halos[k].anneau[1];
    }
    // Without a clear halo there is no model to compare with, and the averages below would divide
    // by zero.
    if (j == 0)
        return;
    for (double& v : typique)
        v /= j;
    const double moyenne_vert = (typique[1] + typique[4]) / 2;
    // Standard deviation of the green values, insides and rings pooled, as the mean square less
    // the squared mean. If every inside is 200 and every ring 100, the mean is 150 and sigma is
    // sqrt(25000 - 22500) = 50, so the ratio below is 100 / 100 = 1 and passes 0.7. Scatter among
    // the halos raises sigma and lowers the ratio.
    const double sigma = std::sqrt(carres_vert / (2.0 * j) - moyenne_vert * moyenne_vert);
    const double ecart = std::abs(typique[1] - typique[4]);
    const bool distinct = sigma > 0.0 ? ecart / (2 * sigma) >= 0.7 : ecart > 0.0;
    if (distinct)
        supprime_halos(e, voisins, halos, typique);
}

void revoit_halos_voisins(const CEtape_comptage& e, const std::vector<CVoisins_colonie>& voisins,
                                              std::vector<CHalo_colonie>& halos)
{
    CAnalyse_colonies& a = e.analyse;
    const std::size_t n = static_cast<std::size_t>(a.m_nb_colonies);
    const int W = e.largeur;
    for (std::size_t k = 0; k < n; ++k) {
        if (a.m_classes[k] != 1 || voisins[k].nombre == 0 || halos[k].score >= score_faible)
            continue;
        const int x = a.m_centres[k] % W, y = a.m_centres[k] / W;
        // A neighbour lying wholly inside this halo spoils its measurement:
        // measure again without it.
        const int g = a.m_valeurs[k] / 2;
        int dedans = 0;
        std::vector<CPoint> autres;
        for (int v = 0; v < voisins[k].nombre; ++v) {
            const std::size_t i = static_cast<std::size_t>(voisins[k].indices[v]);
            const int vx = a.m_centres[i] % W, vy = a.m_centres[i] / W;
            const double distance = std::sqrt(double(vx - x) * (vx - x) + double(vy - y) * (vy - y));
            // A neighbour reaches as far as its own halo if it has one, otherwise as far as its
            // colony edge. With g = 40, a neighbour 25 pixels away with an extent of 10 is inside
            // (35 < 40); with an extent of 15 it is not.
            const int etendue = a.m_classes[i] == 1 ? a.m_valeurs[i] / 2 : a.m_rayons[i];
            if (static_cast<int>(distance) + etendue < g)
                ++dedans;
            else
                autres.push_back({vx, vy});
        }
        if (dedans == 0)
            continue;
        const Tailles t = tailles_halo(W, a.m_rayons[k]);
        int taille = 0;
        // f starts at 1 because the plain search returns no factor, so f * s below is then just s.
        double s = 0.0, f = 1.0, interieur[3], anneau[3];
        if (!autres.empty())
            e.detecteur->profil_radial(x, y, t.minimum, t.maximum, autres, true, nullptr, taille, s, f, interieur,
                                       anneau);
        else
            e.detecteur->cherche_taille(x, y, t.minimum, t.maximum, true, taille, s, interieur, anneau);
        if (s > seuil_halo) {
            a.m_valeurs[k] = taille;
            halos[k].score = f * s;
        } else {
            // Size, category and both counts change together. Later colonies in this loop already
            // see the new category when they test their neighbours.
            a.m_valeurs[k] = 0;
            a.m_classes[k] = 2;
            --a.m_effectifs[1];
            ++a.m_effectifs[2];
        }
    }
}

void supprime_halos(const CEtape_comptage& e, const std::vector<CVoisins_colonie>& voisins, std::vector<CHalo_colonie>& halos,
                                        const double typique[6])
{
    CAnalyse_colonies& a = e.analyse;
    const std::size_t n = static_cast<std::size_t>(a.m_nb_colonies);
    const int W = e.largeur;
    double norme_typique = 0.0;
    for (int p = 0; p < 6; ++p)
        norme_typique += typique[p] * typique[p];
    norme_typique = std::sqrt(norme_typique);

    for (std::size_t k = 0; k < n; ++k) {
        CHalo_colonie& h = halos[k];
        const int x = a.m_centres[k] % W, y = a.m_centres[k] / W;
        if (a.m_classes[k] == 1 && h.score < score_douteux) {
            // Cosine between the halo's six colour means and the typical ones: overall brightness
            // cancels out, only the proportions count. If the typical halo is 200 inside and 100
            // around in all planes, a halo with six equal values gives about 0.949 and is removed.
            double produit = 0.0, norme = 0.0;
            for (int p = 0; p < 3; ++p) {
                produit += h.interieur[p] * typique[p] + h.anneau[p] * typique[3 + p];
                norme += h.interieur[p] * h.interieur[p] + h.anneau[p] * h.anneau[p];
            }
            const double denominateur = std::sqrt(norme) * norme_typique;
            // Colours of no measurement cannot be compared: the halo stays.
            const double c = denominateur > 0.0 ? produit / denominateur : 1.0;
            if (c < cosinus_typique) {
                debug_output_format(u"Halo supprime: x, y: %d, %d\n", x, y);
                a.m_valeurs[k] = 0;
                a.m_classes[k] = 2;
                ++a.m_effectifs[2];
                --a.m_effectifs[1];
            }
        } else {
            // Do the surroundings look like the inside of a typical halo?
            double nombre = 0.0, somme[3];
            e.detecteur->sommes_disque(a.m_centres[k], 7 * a.m_rayons[k], nombre, somme[0], somme[1], somme[2]);
            double d_interieur = 0.0, d_anneau = 0.0;
            if (nombre > 0.0) {
                for (int p = 0; p < 3; ++p) {
                    const double moyenne = somme[p] / nombre;
                    d_interieur += (moyenne - typique[p]) * (moyenne - typique[p]);
                    d_anneau += (moyenne - typique[3 + p]) * (moyenne - typique[3 + p]);
                }
            }
            // From here the score is a flag, no longer a measurement: exactly 1.0 marks
            // surroundings closer to a typical inside than to a typical ring. A halo removed above
            // keeps its score below 0.65, so ajoute_halos cannot bring it back.
            h.score = nombre > 0.0 && d_anneau > d_interieur ? 1.0 : 0.0;
        }
    }
    ajoute_halos(e, voisins, halos);
}

// Spreads halos from neighbour to neighbour: a flagged colony of category 2 is measured once a
// neighbour has gained or already had a halo. Relies on the 1.0 flags set by supprime_halos.
void ajoute_halos(const CEtape_comptage& e, const std::vector<CVoisins_colonie>& voisins, std::vector<CHalo_colonie>& halos)
{
    CAnalyse_colonies& a = e.analyse;
    const std::size_t n = static_cast<std::size_t>(a.m_nb_colonies);
    const int W = e.largeur;
    std::vector<bool> marquees(n);
    for (std::size_t k = 0; k < n; ++k)
        marquees[k] = a.m_classes[k] == 1;

    // Each further pass needs at least one colony moved from category 2 to 1, and none moves back,
    // so the loop ends.
    for (;;) {
        std::vector<bool> ajoutees(n, false);
        bool ajout = false;
        for (std::size_t k = 0; k < n; ++k) {
            if (a.m_classes[k] != 2 || halos[k].score != 1.0)
                continue;
            const CVoisins_colonie& v = voisins[k];
            bool pres = false;
            for (int i = 0; i < v.nombre; ++i)
                pres = pres || marquees[static_cast<std::size_t>(v.indices[i])];
            if (!pres)
                continue;
            // The colony may lie inside the halos of its neighbours.
            std::vector<CPoint> centres;
            std::vector<double> rayons;
            for (int i = 0; i < v.nombre; ++i) {
                const std::size_t j = static_cast<std::size_t>(v.indices[i]);
                // Tests the current category, not the marks, so halos added earlier in this same
                // pass are taken into account too.
                if (a.m_classes[j] != 1)
                    continue;
                centres.push_back({a.m_centres[j] % W, a.m_centres[j] / W});
                rayons.push_back(a.m_valeurs[j] / 2.0);
            }
            const Tailles t = tailles_halo(W, a.m_rayons[k]);
            if (centres.empty() || t.maximum < t.minimum)
                continue;
            const int x = a.m_centres[k] % W, y = a.m_centres[k] / W;
            int taille = 0;
            double s = 0.0, f = 0.0, interieur[3], anneau[3];
            e.detecteur->profil_radial(x, y, t.minimum, t.maximum, centres, false, &rayons, taille, s, f, interieur,
                                       anneau);
            copie_moyennes(halos[k], interieur, anneau);
            // Replaces the flag with the measured score, so a colony that fails is not tried
            // again. One without a marked neighbour never gets here and keeps its flag for a later
            // pass.
            halos[k].score = s;
            if (s >= seuil_halo) {
                a.m_classes[k] = 1;
                --a.m_effectifs[2];
                ++a.m_effectifs[1];
                a.m_valeurs[k] = taille;
                ajoutees[k] = true;
                ajout = true;
                debug_output_format(u"Halo ajoute: x, y, taille: %d, %d, %g\n", x, y, s);
            }
        }
        if (!ajout)
            break;
        // Only the halos just added can open new candidates: colonies beside older halos have
        // already had their turn.
        marquees = ajoutees;
    }
}
