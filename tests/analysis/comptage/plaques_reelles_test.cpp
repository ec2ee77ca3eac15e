// The four photographed plates of the test data counted whole, against the
// median of seven people counting them by hand.

#include "tests/analysis/comptage/plaque_test.h"
#include "tests/analysis/comptage/plaques_reelles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PlaquesReelles, CountsNearTheHandCounts)
{
    for (const comptage_test::PlaqueReelle& p : comptage_test::plaques_reelles()) {
        CSimple_image_DIB image;
        ASSERT_TRUE(image.importe_image(CString::FromUtf8(comptage_test::chemin_plaque(p))) ) << p.fichier;
        CSimple_image_DIB resultat(image.largeur(), image.hauteur(), 24);
        const CParametres_comptage parametres = comptage_test::parametres_plaques();
        const CContour_comptage mire = comptage_test::contour_plaque(image);
        CComptage_colonies moteur;
        moteur.fixe_parametres(&parametres, 90);
        moteur.fixe_images(&image, nullptr, &resultat, 90.0f);
        moteur.fixe_mire(&mire);
        int total = 0, categories[1] = {};
        std::vector<CMarque_colonie> liste;
        moteur.compte(&total, categories, &liste, false, true);
        // People disagree by a few colonies on these plates: allow a tenth,
        // and at least two.
        const int ecart = std::max(2, p.reference / 10);
        EXPECT_LE(std::abs(total - p.reference), ecart) << p.fichier << ": " << total << " for " << p.reference;
        // And exactly the count these algorithms gave when the plates were
        // first counted: speed work must not move a single pixel.
        EXPECT_EQ(total, p.compte) << p.fichier;
        EXPECT_EQ(comptage_test::empreinte_comptage(liste, resultat, moteur.m_analyse), p.empreinte) << p.fichier;
    }
}

}  // namespace
