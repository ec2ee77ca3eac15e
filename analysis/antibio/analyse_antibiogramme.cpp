/*
 * Finds the antibiotic discs on a plate picture and measures the inhibition zone around each. The
 * picture is halved when large, turned into grey levels and a gradient, and searched by the method
 * its disc type calls for. Paper discs and plain wells are then refined at full resolution, while
 * the cylinder searches already answer full-resolution centres. Found discs are packed to the
 * front and numbered before their zones are measured. The caller's disc table carries the state
 * between the stages, and an x of 0 marks a record without a disc.
 */
#include "analysis/antibio/analyse_antibiogramme.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/antibio/numerotation.h"
#include "analysis/antibio/zones_inhibition.h"
#include "analysis/image/chrono_etape.h"
#include "analysis/matrice/matrice_image.h"
#include "platform/core/numeric.h"

// Counts not listed, 6 and 7 among them, get 90. The value 120 also serves as the test for the
// square plate when the mask is chosen.
int taille_plaque(int nb_antibiotiques)
{
    switch (nb_antibiotiques) {
    case 8:
        return 100;
    case 12:
        return 150;
    case 16:
        return 120;
    default:
        return 90;
    }
}

// Converts millimetre bounds to working pixels, truncating both. With H0 1500, a scale of 100 mm,
// v 2 and bounds 3 and 7.2, 22.5 gives rmin 22 and rmax is 54.
void plage_rayons(const ParametresAntibiogramme& p, int H0, int v, int& rmin, int& rmax)
{
    double a = 3, b = 7.2;
    // Wells on the K40 model do not stop here: they fall through to the diameter table, like paper
    // discs.
    if (p.type_disque == DISQUE_PUITS && !p.modele_K40) {
        b = 9.2;
    } else if (p.type_disque == DISQUE_CYLINDRE_PENI || p.type_disque == DISQUE_SANS_CYLINDRE_PENI) {
        b = 6.2;
    } else {
        static const double bornes[5][2] = {{3, 7.2}, {2.8, 4.2}, {4.2, 5.5}, {5.5, 6.8}, {6.8, 8.1}};
        // A code outside the known range takes the undefined row, which keeps the index inside the
        // table.
        const int code = p.code_diametre >= DIAMETRE_DISQUE_INDEFINI && p.code_diametre <= DIAMETRE_DISQUE_15_MM
                             ? p.code_diametre
                             : DIAMETRE_DISQUE_INDEFINI;
        a = bornes[code][0];
        b = bornes[code][1];
    }
    // The exact comparison holds because 3 is stored as is. The bound 3 is worked out in float and
    // the others in double, so merging the branches could move a truncated rmin by one pixel.
    if (a == 3)
        rmin = to_int_trunc(static_cast<float>(3 * H0) / p.echelle / static_cast<float>(v));
    else
        rmin = to_int_trunc(H0 * a / p.echelle / v);
    rmax = to_int_trunc(H0 * b / p.echelle / v);
}

namespace {

// Gradient magnitude of the grey conversion of a 24-bit picture, with a border of H / 15.
algo_antibio module_de(const CSimple_image_DIB& image)
{
    const int W = image.largeur();
    const int H = image.hauteur();
    algo_antibio gris(W, H);
    image.convertit_gris(gris, H / 15);
    algo_antibio module(W, H);
    gris.module_gradient(W, H, module.pixels());
    return module;
}

// Zone radius of each found disc from the colour profiles, with the gradient
// profile for wells.
void mesure_zones(const CSimple_image_DIB& plaque, const algo_antibio& gradient, const ParametresAntibiogramme& p,
                  const BoiteDetectee& boite, CDisque_antibiotique* disques, int n, int r)
{
    // The mask starts at 1 everywhere, is shaped to the dish, then has the discs marked on it; it
    // must be finished before any profile is taken, as all of them read it.
    const int W0 = plaque.largeur();
    const int H0 = plaque.hauteur();
    std::vector<std::uint8_t> masque(static_cast<std::size_t>(W0) * H0, 1);
    if (!p.modele_K40) {
        // The round mask stands for the instrument's framing; on a picture
        // framed otherwise (an imported photograph) the same circle goes
        // about the dish found on it, so the dish wall stays out.
        if (boite.faite && taille_plaque(p.nb_antibiotiques) != 120 && p.echelle > 0)
            masque_boite_ronde_detectee(W0, H0, boite.centre_x, boite.centre_y, p.echelle, masque.data());
        else
            masque_boite_ronde(W0, H0, masque.data());
    } else if (boite.faite) {
        // Only the square plate uses the detected angle and size; round plates keep the fixed
        // circle here even when a dish was detected.
        if (taille_plaque(p.nb_antibiotiques) == 120)
            masque_boite_carree(W0, H0, boite.angle, boite.diametre, boite.centre_x, boite.centre_y, masque.data());
        else
            masque_boite_ronde(W0, H0, masque.data());
    } else {
        // Without a detected dish the K40 model has no plate area to go by, so the whole mask is
        // cleared.
        std::fill(masque.begin(), masque.end(), 0);
    }
    marque_disques(W0, H0, disques, r, n, masque.data());

    // The three colour profiles are independent: one thread each.
    std::vector<double> profils[3];
#pragma omp parallel for schedule(static, 1)
    // Each pass has its own channel image and writes only its own entry of profils; the mask and
    // the discs are only read, so the threads need no lock.
    for (int c = 0; c < 3; ++c) {
        algo_antibio canal(W0, H0);
        if (c == 0)
            plaque.extrait_rouge(H0, W0, canal);
        else if (c == 1)
            plaque.extrait_vert(H0, W0, canal);
        else
            plaque.extrait_bleu(H0, W0, canal);
        profils[c] = canal.profils_radiaux(W0, H0, disques, r, n, masque.data());
    }
    const std::vector<double>& profil_rouge = profils[0];
    const std::vector<double>& profil_vert = profils[1];
    const std::vector<double>& profil_bleu = profils[2];

    // The medium flag reaches only the red measure; green and blue are always measured with it
    // set.
    std::vector<double> f_rouge(static_cast<std::size_t>(n)), f_vert(f_rouge.size()), f_bleu(f_rouge.size());
    const std::vector<int> b_rouge = mesure_rayons_zones(W0, H0, profil_rouge, r, n, f_rouge.data(),
                                                         p.nb_antibiotiques, p.mueller_hinton);
    const std::vector<int> b_vert =
        mesure_rayons_zones(W0, H0, profil_vert, r, n, f_vert.data(), p.nb_antibiotiques, true);
    const std::vector<int> b_bleu =
        mesure_rayons_zones(W0, H0, profil_bleu, r, n, f_bleu.data(), p.nb_antibiotiques, true);
    // The profiles have three bins per pixel, so an edge at bin 100 becomes a radius of 33.3
    // pixels.
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        disques[i].rayon_zone =
            choisit_bord_canal(f_rouge[i], f_vert[i], f_bleu[i], b_rouge[i], b_vert[i], b_bleu[i]) / 3.0;

    // The gradient only fills in discs whose colour profiles gave 0; a radius found from the
    // colours is never replaced. Paper discs and K40 wells keep their 0.
    if (p.type_disque != DISQUE_PAPIER && !(p.type_disque == DISQUE_PUITS && p.modele_K40)) {
        const std::vector<double> profil_gradient = gradient.profils_radiaux(W0, H0, disques, r, n, masque.data());
        for (int i = 0; i < n; ++i)
            if (disques[i].rayon_zone == 0)
                disques[i].rayon_zone = mesure_rayon_zone(W0, H0, profil_gradient, r, i, 0.3) / 3.0;
    }
}

} // namespace

// The table must hold at least nb_antibiotiques records, which this form does not check. Early
// returns leave the zone radii unmeasured.
ResultatAntibiogramme analyse_antibiogramme(const CSimple_image_DIB& plaque, const ParametresAntibiogramme& p,
                                             const BoiteDetectee& boite, CDisque_antibiotique* disques,
                                             DureesAntibiogramme* durees)
{
    // Gives the address of one stage's counter, or null when the caller wants no timing.
    const auto duree = [durees](double DureesAntibiogramme::*etape) {
        return durees != nullptr ? &(durees->*etape) : nullptr;
    };
    ResultatAntibiogramme res;
    const int W0 = plaque.largeur();
    const int H0 = plaque.hauteur();
    // A picture of no pixels holds no disc: nothing of it is read.
    if (W0 <= 0 || H0 <= 0)
        return res;
    const int n = p.nb_antibiotiques;
    // Both sides must exceed 720: 1500 x 1500 is searched at 750 x 750, while 1500 x 700 stays
    // whole.
    const int v = H0 > 720 && W0 > 720 ? 2 : 1;
    res.echelle_travail = v;
    // Worked out before the type is checked, so even a refused disc type reports its range.
    plage_rayons(p, H0, v, res.rmin, res.rmax);
    if (p.type_disque < 0 || p.type_disque >= NOMBRE_TYPES_DISQUE) {
        res.methode_disponible = false;
        return res;
    }

    // Each stage's clock stops when the next one starts or the analysis returns.
    std::optional<ChronoEtape> chrono(std::in_place, duree(&DureesAntibiogramme::gradient));
    CSimple_image_DIB moitie;
    if (v == 2) {
        moitie = CSimple_image_DIB(W0 / 2, H0 / 2, 24);
        plaque.reduit_moitie(moitie);
    }
    // Refers to one of the two pictures without copying it, so moitie must outlive it.
    const CSimple_image_DIB& travail = v == 2 ? moitie : plaque;
    const int W = travail.largeur();
    const int H = travail.hauteur();
    algo_antibio gris(W, H);
    travail.convertit_gris(gris, H / 15);
    algo_antibio module(W, H);
    gris.module_gradient(W, H, module.pixels());

    chrono.emplace(duree(&DureesAntibiogramme::recherche));
    const int P = taille_plaque(n);
    int rayon = 0;
    const bool cylindres = p.type_disque == DISQUE_CYLINDRE_PENI || p.type_disque == DISQUE_SANS_CYLINDRE_PENI;
    if (cylindres) {
        // The cylinder searches give full-resolution centres: no refinement.
        if (p.type_disque == DISQUE_CYLINDRE_PENI) {
            std::vector<std::int16_t> gx(static_cast<std::size_t>(W) * H), gy(gx.size());
            gris.gradient_x(W, H, gx.data());
            gris.gradient_y(W, H, gy.data());
            gris.hough_cercles_gradients(res.rmin, res.rmax, disques, rayon, gx.data(), gy.data(), n, P, p.echelle,
                                         v);
        } else {
            CMatrice_image matrice(gris), lisse(W, H), sx(W, H), sy(W, H);
            matrice.lisse_binomial(lisse, 5);
            // Cleared first, so that any element the Sobel passes do not write reads as 0.
            sx.remplit(0.0);
            sy.remplit(0.0);
            lisse.sobel_x(sx);
            lisse.sobel_y(sy);
            // The radius answered here is then overwritten by one weighted towards rmax: 22 and 46
            // at v 2 give 80.
            gris.hough_cercles_matrices(disques, res.rmin, res.rmax, rayon, sx.m_donnees.get(), sy.m_donnees.get(), n, P,
                                        p.echelle, v, p.hauteur_camera_mm);
            // The radius of the range, whether or not a well was found.
            rayon = to_int_trunc((0.75 * res.rmax + 0.25 * res.rmin) * v + 0.5);
        }
    } else if (p.type_disque == DISQUE_PAPIER || p.modele_K40) {
        std::vector<std::int16_t> gx(static_cast<std::size_t>(W) * H), gy(gx.size());
        gris.gradient_x(W, H, gx.data());
        gris.gradient_y(W, H, gy.data());
        gris.hough_accumulateur(res.rmin, res.rmax, disques, rayon, module, n, P, p.echelle, gx.data(), gy.data());
    } else {
        algo_antibio bords(W, H);
        // Gradient magnitudes of 17 and more become edges; 16 itself does not.
        module.binarise(H, W, 16, bords);
        algo_antibio accumulateur(W, H);
        bords.hough_binaire(res.rmin, res.rmax, accumulateur, disques, rayon, module, n, P, p.echelle);
    }
    // A radius of 0 means nothing was found, except for wells without cylinders: theirs was just
    // set from the range, so the centres have to be looked at instead.
    const bool aucun = rayon == 0 || (p.type_disque == DISQUE_SANS_CYLINDRE_PENI && std::none_of(disques, disques + n, [](const auto& d) {
                                          return d.x != 0;
                                      }));
    if (aucun) {
        for (int i = 0; i < n; ++i)
            disques[i].x = disques[i].y = 0;
        // The other types report the middle of the range in full-resolution pixels: 22 and 54 at v
        // 2 give 76.
        res.rayon = p.type_disque == DISQUE_SANS_CYLINDRE_PENI ? rayon : v * (res.rmin + res.rmax) / 2;
        return res;
    }

    chrono.emplace(duree(&DureesAntibiogramme::affinage));
    // The refinement and the well zones need the gradient at full size; an unhalved picture
    // already has it.
    const algo_antibio gradient = v == 2 ? module_de(plaque) : module;
    // The refinement multiplies the centres and the radius by v itself, so running it on cylinder
    // centres would scale them twice. It also zeroes the discs it drops.
    if (!cylindres)
        gradient.affine_disques(v, rayon, disques, n, p.type_disque);
    res.rayon = rayon;

    // Found discs to the front, in their order.
    int nombre = 0;
    // The slot swapped out is either the disc's own or an empty one, which preserves the order: x
    // values 0, 120, 0, 300 become 120, 300, 0, 0.
    for (int i = 0; i < n; ++i)
        if (disques[i].x != 0)
            std::swap(disques[nombre++], disques[i]);
    res.nombre = nombre;
    if (nombre == 0) {
        // Every disc was dropped by the refinement: reported as when none was found.
        res.rayon = v * (res.rmin + res.rmax) / 2;
        return res;
    }
    // Sixteen discs are numbered by rows, about the picture's centre and unrotated when no dish
    // was detected; other counts go by angle.
    if (n == 16) {
        const bool connue = boite.faite;
        ordonne_disques_lignes(H0, disques, nombre, connue ? boite.angle : 0.0, connue ? boite.centre_x : W0 / 2,
                               connue ? boite.centre_y : H0 / 2);
    } else {
        ordonne_disques_angle(W0, H0, disques, n, nombre);
    }
    chrono.emplace(duree(&DureesAntibiogramme::zones));
    // Only the found discs are passed on, so the empty records behind them are not measured.
    mesure_zones(plaque, gradient, p, boite, disques, nombre, rayon);
    return res;
}

// Checks what the pointer form takes on trust, and owns the disc table during the run.
ResultatAntibiogramme analyse_antibiogramme(const DemandeAntibiogramme& demande)
{
    const int n = demande.parametres.nb_antibiotiques;
    if (demande.plaque == nullptr || demande.plaque->est_vide() || demande.plaque->largeur() <= 0 ||
        demande.plaque->hauteur() <= 0)
        throw std::invalid_argument("analyse_antibiogramme: no plate picture");
    if (n < 1 || n > 16)
        throw std::invalid_argument("analyse_antibiogramme: 1 to 16 antibiotics");
    std::vector<CDisque_antibiotique> disques(static_cast<std::size_t>(n));
    ResultatAntibiogramme r =
        analyse_antibiogramme(*demande.plaque, demande.parametres, demande.boite, disques.data(), demande.durees);
    // All n records are handed over, found or not; r.nombre tells how many at the front hold a
    // disc.
    r.disques = std::move(disques);
    return r;
}
