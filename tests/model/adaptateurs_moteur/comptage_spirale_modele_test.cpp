// What the spiral counts and the concentrations read from the data model:
// the outline's ring radii, the set's plating volumes and the exclusion
// areas inside the counted outline.

#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/spirale.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

std::unique_ptr<CExclusion> carre_zone(int x0, int y0, int x1, int y1)
{
    auto p = std::make_unique<CExclusion>();
    for (const CPoint& q : {CPoint(x0, y0), CPoint(x1, y0), CPoint(x1, y1), CPoint(x0, y1)})
        p->Add(q);
    p->m_fermee = true;
    return p;
}

TEST(SpiraleModele, RingRadiiAndPlatingVolumesReachTheEngine)
{
    CMire m;
    m.m_type = MIRE_SPIRALE_ENTIERE;
    m.m_rayon = 400;
    for (int j = 0; j < NOMBRE_RAYONS_MIRE; ++j)
        m.m_rayons[j] = 20 + 29 * j;
    const CContour_comptage c = contour_comptage(m);
    for (int j = 0; j < NOMBRE_RAYONS_MIRE; ++j)
        EXPECT_EQ(c.m_rayons[j], m.m_rayons[j]);

    Cparametre p;
    p.m_type_ensemencement = 1;
    p.m_diametre_boite = 150.0f;
    p.m_ensemenceur = 5;
    p.m_mode_depot = 2;
    p.m_grille_standard = false;
    p.m_volume_spirale = 155.0f;
    p.m_volume_inocule = 0.5f;
    ASSERT_TRUE(calcule_volumes_secteurs(p.m_diametre_boite, p.m_ensemenceur, p.m_mode_depot, p.m_grille_standard,
                                         p.m_volume_spirale, p.m_volumes_secteurs));
    const CParametres_comptage e = parametres_comptage(p);
    EXPECT_FALSE(e.m_grille_standard);
    EXPECT_EQ(e.m_volume_spirale, 155.0f);
    EXPECT_EQ(e.m_volume_inocule, 0.5f);
    for (int i = 0; i < NOMBRE_VOLUMES_SECTEURS; ++i)
        EXPECT_EQ(e.m_volumes_secteurs[i], p.m_volumes_secteurs[i]);
    EXPECT_EQ(e.m_nombre_secteurs, 6);
    EXPECT_EQ(e.m_indice_volume_cercles, 5);

    p.m_diametre_boite = 90.0f;
    p.m_ensemenceur = 1;
    p.m_mode_depot = 0;
    p.m_volume_spirale = 40.0f;
    const CParametres_comptage f = parametres_comptage(p);
    EXPECT_EQ(f.m_nombre_secteurs, 6);
    EXPECT_EQ(f.m_indice_volume_cercles, 0);
}

TEST(SpiraleModele, ExcludedAreaInsideTheOutline)
{
    CListe_exclusions liste;
    const CZones_liste_exclusions zones(liste);
    CContour_comptage cercle;
    cercle.m_type = 1;
    cercle.m_centre = {500, 500};
    cercle.m_rayon = 300;
    CContour_comptage rectangle;
    rectangle.m_type = 3;
    rectangle.m_rectangle = CRect(100, 100, 600, 600);
    EXPECT_EQ(zones.aire_dans_mire(cercle, 1000), 0.0);

    // At 1000 rows a unit is a tenth of a pixel: a 100 x 100 pixel square
    // well inside both outlines, and a square over the circle's right edge
    // (x 700..900) of which the part inside the disc counts.
    liste.AddTail(carre_zone(4000, 4000, 5000, 5000));
    EXPECT_DOUBLE_EQ(zones.aire_dans_mire(cercle, 1000), 10000.0);
    EXPECT_DOUBLE_EQ(zones.aire_dans_mire(rectangle, 1000), 10000.0);
    liste.AddTail(carre_zone(7000, 4500, 9000, 5500));
    // Rectangle: the second square lies wholly outside it.
    EXPECT_NEAR(zones.aire_dans_mire(rectangle, 1000), 10000.0, 1e-6);
    // Circle: x from 700 to 800 inside r = 300 around (500, 500), y 450..550.
    const double partie = zones.aire_dans_mire(cercle, 1000) - 10000.0;
    EXPECT_GT(partie, 0.0);
    EXPECT_LT(partie, 100.0 * 100.0);
    // At twice the height the first square is 200 pixels wide.
    rectangle.m_rectangle = CRect(100, 100, 1200, 1200);
    EXPECT_NEAR(zones.aire_dans_mire(rectangle, 2000), 40000.0, 1e-6);
}

}  // namespace
