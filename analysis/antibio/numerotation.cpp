/*
 * Sorts the found disc records in place into reading order. One function gives each record an
 * angular key about the image centre and sorts by it; the other turns the positions back by the
 * plate's angle, cuts them into rows and sorts each row by column. Both use stable sorts, so discs
 * that tie keep the order in which they were found.
 */
#include "analysis/antibio/numerotation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/matrice/table_cercle.h"
#include "platform/core/numeric.h"

void ordonne_disques_angle(int W0, int H0, CDisque_antibiotique* disques, int nb_antibiotiques, int nombre)
{
    const float deux_pi = static_cast<float>(deux_pi_f);
    for (int i = 0; i < nombre; ++i) {
        CDisque_antibiotique& d = disques[i];
        const int dx = d.x - W0 / 2;
        const int dy = d.y - H0 / 2;
        // The added constant is about 2.5 pi, which turns the start of the circle to the top: a
        // disc to the right gets pi / 2, one below pi, one to the left 3 pi / 2.
        float cle = static_cast<float>(std::atan2(static_cast<double>(static_cast<float>(dy)),
                                                  static_cast<double>(static_cast<float>(dx))) +
                                       7.853981971740723);
        // The strict comparison leaves a disc straight above the centre at 2 pi instead of
        // wrapping it to 0.
        if (cle > deux_pi)
            cle -= deux_pi;
        if (nb_antibiotiques == 7 && dx * dx + dy * dy <= 10000)
            cle = deux_pi;
        d.angle = cle;
    }
    // Equal keys have no defined order; a stable sort keeps them as found.
    std::stable_sort(disques, disques + nombre,
                     [](const CDisque_antibiotique& a, const CDisque_antibiotique& b) { return a.angle < b.angle; });
}

void ordonne_disques_lignes(int H0, CDisque_antibiotique* disques, int nombre, double angle_degres, int centre_x,
                            int centre_y)
{
    const float e = static_cast<float>(angle_degres) * static_cast<float>(pi_f) / 180.0f;
    const float c = std::cos(e);
    const float s = std::sin(e);
    struct Position {
        int colonne, ligne;
        CDisque_antibiotique disque;
    };
    std::vector<Position> positions;
    positions.reserve(static_cast<std::size_t>(nombre));
    for (int i = 0; i < nombre; ++i) {
        const float dx = static_cast<float>(disques[i].x - centre_x);
        const float dy = static_cast<float>(disques[i].y - centre_y);
        Position p{0, 0, disques[i]};
        // From 45 degrees on, the plate is turned back by the angle less 90, the smaller turn for
        // a square: 80 degrees counts as -10.
        if (angle_degres < 45) {
            p.colonne = to_int_trunc(dx * c + dy * s);
            p.ligne = to_int_trunc(dy * c - dx * s);
        } else {
            p.colonne = to_int_trunc(dx * s - dy * c);
            p.ligne = to_int_trunc(dy * s + dx * c);
        }
        positions.push_back(p);
    }
    std::stable_sort(positions.begin(), positions.end(),
                     [](const Position& a, const Position& b) { return a.ligne < b.ligne; });
    const int hauteur_rangee = H0 * 8 / 100;
    for (std::size_t debut = 0; debut < positions.size();) {
        std::size_t fin = debut + 1;
        while (fin < positions.size() && positions[fin].ligne - positions[debut].ligne < hauteur_rangee)
            ++fin;
        std::stable_sort(positions.begin() + static_cast<std::ptrdiff_t>(debut),
                         positions.begin() + static_cast<std::ptrdiff_t>(fin),
                         [](const Position& a, const Position& b) { return a.colonne < b.colonne; });
        debut = fin;
    }
    for (int i = 0; i < nombre; ++i)
        disques[i] = positions[static_cast<std::size_t>(i)].disque;
}
