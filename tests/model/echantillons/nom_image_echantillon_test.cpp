/*
 * Checks the file names given to sample pictures, which are built from a fixed start and end with
 * the sample number placed between them when the full name is asked for.
 */
#include "model/echantillons/nom_image_echantillon.h"

#include <gtest/gtest.h>

namespace {

TEST(NomImageEchantillon, OneNamePerModeWithFileSafeUserAndNumber)
{
    // User and number are both cleaned: "u/1:" becomes "u-1-". An empty number keeps its place,
    // leaving two underscores in a row.
    struct Cas {
        NomImageEchantillon nom;
        const char16_t* numero;
        const char16_t* attendu;
    } cas[] = {
        {nom_image_compteur(u"u/1:", 2, 7, u'A'), u"A*7?", u"e_u-1-_2_A-7-_7_A.png"},
        {nom_image_compteur(u"ana", 1, 3, u'B'), u"S1", u"e_ana_1_S1_3_B.png"},
        {nom_image_compteur(u"ana", 1, 3, u'A', u"bmp"), u"S1", u"e_ana_1_S1_3_A.bmp"},
        {nom_image_antibio(u"lab user", 3, 5), u"S|12/7", u"ea_lab user_3_S-12-7_5.png"},
        {nom_image_antibio(u"bob", 3, 1, u"bmp"), u"", u"ea_bob_3__1.bmp"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.nom.nom(c.numero), CString(c.attendu)) << CString(c.attendu).ToUtf8();
}

TEST(NomImageEchantillon, NumberStaysOutsideTheTwoParts)
{
    // A session read back shortens a long number between the two parts.
    const NomImageEchantillon nom = nom_image_compteur(u"u", 4, 9, u'B');
    EXPECT_EQ(nom.debut, CString(u"e_u_4_"));
    EXPECT_EQ(nom.fin, CString(u"_9_B.png"));
}

} // namespace
