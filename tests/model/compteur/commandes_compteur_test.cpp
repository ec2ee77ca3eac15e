// The rules of the counter's batch count: names, comments and file order.

#include "model/compteur/commandes_compteur.h"

#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(CompteLot, ManualCountsAndComments)
{
    struct Cas {
        const char16_t* nom;
        int manuel;
    };
    // The manual count is the number after the last underscore, so x_1_7 gives 7. With no
    // underscore, nothing after it, or a non-digit there (d_x3), the count is 0.
    for (const Cas& c : {Cas{u"a_12", 12}, Cas{u"b_0", 0}, Cas{u"c", 0}, Cas{u"x_1_7", 7}, Cas{u"plate_", 0},
                         Cas{u"d_x3", 0}}) {
        SCOPED_TRACE(CString(c.nom).ToUtf8());
        EXPECT_EQ(compte_manuel_nom(c.nom), c.manuel);
    }
    // The difference is relative to the manual count: (12 - 9) / 12 = 0.25.
    EXPECT_EQ(commentaire_lot(12, 9.0, 50.0),
              CString(u"manuel : 12 : auto : 9.000000 : aire : 50.000000% : diff : 0.250000"));
    // A manual count of 0 cannot be a divisor: a non-zero automatic count gives a text in place of
    // the ratio, and two zeros give 0.
    EXPECT_EQ(commentaire_lot(0, 4.0, 100.0),
              CString(u"manuel : 0 : auto : 4.000000 : aire : 100.000000% : diff : compte auto != 0"));
    EXPECT_EQ(commentaire_lot(0, 0.0, 100.0),
              CString(u"manuel : 0 : auto : 0.000000 : aire : 100.000000% : diff : 0.000000"));
}

TEST(CompteLot, AutomaticCountIsBroughtToTheWholePlate)
{
    CEchantillon_compteur e;
    e.m_parametre.m_volume_inocule = 1.0f;
    e.m_volume = 0.5f;
    e.m_nombre_ufc = 30;
    e.m_ufc_classe[1] = 4;
    // 30 colonies counted in 0.5 mL of the 1 mL plated scale to 30 x 1.0 / 0.5 = 60.
    EXPECT_DOUBLE_EQ(compte_automatique_lot(e), 60.0);
    EXPECT_DOUBLE_EQ(pourcentage_lot(e), 50.0);
    // With medium 5 the figure comes from class 1 alone, not from the total: 4 x 1.0 / 0.5 = 8.
    e.m_parametre.m_milieu = 5;
    EXPECT_DOUBLE_EQ(compte_automatique_lot(e), 8.0);
}

TEST(CompteLot, FilesByKindThenNameAndSecondPicturesSkippedForHaloMedia)
{
    TempFolder dossier{"zlot"};
    for (const char* nom : {"z_1.png", "A_2.PNG", "b_0.bmp", "c.jpg", "c (2).jpg", "notes.txt", "d.jpeg"})
        dossier.write(nom, "x");
    fs::create_directories(dossier / "sub.png");
    std::vector<std::string> noms;
    for (const fs::path& p : fichiers_lot(dossier.path(), 0))
        noms.push_back(p.filename().string());
    // PNG files come first, then BMP, then JPG, whatever the case of the extension. The .jpeg and
    // .txt files and the folder named sub.png are left out.
    EXPECT_EQ(noms, (std::vector<std::string>{"A_2.PNG", "z_1.png", "b_0.bmp", "c (2).jpg", "c.jpg"}));
    noms.clear();
    for (const fs::path& p : fichiers_lot(dossier.path(), 23))
        noms.push_back(p.filename().string());
    EXPECT_EQ(noms, (std::vector<std::string>{"A_2.PNG", "z_1.png", "b_0.bmp", "c.jpg"}));
    EXPECT_EQ(nom_lot(dossier / "a_12.png"), CString(u"a_12"));
}
