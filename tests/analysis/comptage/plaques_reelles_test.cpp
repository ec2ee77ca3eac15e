// The four photographed plates of the test data counted whole, against the
// median of seven people counting them by hand.

#include "tests/analysis/comptage/plaque_test.h"
#include "tests/analysis/comptage/plaques_reelles.h"

#include "tests/support/photographies.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PlaquesReelles, CountsNearTheHandCounts)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const comptage_test::PlaqueReelle& p : comptage_test::plaques_reelles()) {
        CSimple_image_DIB image;
        ASSERT_TRUE(image.importe_image(CString::FromUtf8(comptage_test::chemin_plaque(p))) ) << p.fichier;
        CDemande_comptage demande;
        demande.source = &image;
        demande.cote_mm = 90.0f;
        demande.parametres = comptage_test::parametres_plaques();
        demande.mire = comptage_test::contour_plaque(image);
        CComptage_colonies moteur;
        const CResultat_comptage r = moteur.compte(demande);
        const int total = r.total;
        // People disagree by a few colonies on these plates: allow a tenth,
        // and at least two.
        const int ecart = std::max(2, p.reference / 10);
        EXPECT_LE(std::abs(total - p.reference), ecart) << p.fichier << ": " << total << " for " << p.reference;
        // And exactly the count these algorithms gave when the plates were
        // first counted: speed work must not move a single pixel.
        EXPECT_EQ(total, p.compte) << p.fichier;
        EXPECT_EQ(comptage_test::empreinte_comptage(r.colonies, r.image, moteur.analyse()), p.empreinte) << p.fichier;
    }
}

}  // namespace
