// The template reader: which lines make objects, with which values.

#include "model/rapports/modele_rapport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace {

// One template text with the objects it should yield; nom labels the case in a failure message.
struct Cas {
    const char* nom;
    std::u16string texte;
    // Expected objects in order: type and name.
    std::vector<std::pair<int, std::u16string>> objets;
};

// A numeric convention that writes decimals with ",", installed for both the
// C and the C++ library while a test runs.
struct VirguleDecimale : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Puts the decimal comma in force for its lifetime and restores both libraries' conventions on
// destruction, so a failed assertion that leaves the test early can't affect later tests.
class LocaleVirgule {
public:
    LocaleVirgule()
    {
        // Copied into a string at once, because the text setlocale returns may be overwritten by
        // the next call, which follows right below.
        m_ancienne_c = std::setlocale(LC_NUMERIC, nullptr);
        // Installed locale names differ between systems, so the first that works is taken. If none
        // does, the C library keeps its convention and only the C++ one changes.
        for (const char* nom : {"fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.utf8", "de_DE.utf8"})
            if (std::setlocale(LC_NUMERIC, nom)) {
                m_c = true;
                break;
            }
        // The new locale owns the facet and deletes it with its last reference, so there is no
        // delete here. The call returns the previous global locale, kept for the destructor.
        m_ancienne_cpp = std::locale::global(std::locale(std::locale::classic(), new VirguleDecimale));
    }
    ~LocaleVirgule()
    {
        std::setlocale(LC_NUMERIC, m_ancienne_c.c_str());
        std::locale::global(m_ancienne_cpp);
    }

private:
    std::string m_ancienne_c;
    std::locale m_ancienne_cpp;
    bool m_c = false;
};

// A complete field line: left, top, right, bottom, an empty text, the name, then font and style
// values. Several tests below rely on its exact numbers.
const std::u16string CHAMP = u"report_field:0.416667,4.9,4.052083,5.1,,Nom,0,Arial,120,1,0,0,0,16777215,2,0;";

// Goes through both stages of the reader, the splitting into lines and then their analysis, so the
// tests see what a whole template text gives.
std::vector<ObjetModele> lit(const std::u16string& texte) { return analyse_lignes_modele(lignes_modele(texte)); }

void verifie_cas(const Cas& c)
{
    SCOPED_TRACE(c.nom);
    const std::vector<ObjetModele> objets = lit(c.texte);
    // Stops this case when the counts differ, since the loop below indexes both lists by the same
    // i. The callers still go on to the next case.
    ASSERT_EQ(objets.size(), c.objets.size());
    for (size_t i = 0; i < objets.size(); ++i) {
        EXPECT_EQ(objets[i].type, c.objets[i].first) << i;
        EXPECT_EQ(objets[i].nom.view(), c.objets[i].second) << i;
    }
}

// Shared by two tests, so that the reading under a decimal comma has to match the normal one case
// for case. In the first case only the closing CHAMP line makes an object. A line cut after its
// name keeps the semicolon in it, and \comma is decoded in a field's name but not in a picture's.
const std::vector<Cas>& cas_lignes()
{
    static const std::vector<Cas> cas = {
        {"paper line, unknown keyword, capital, two colons, empty line",
         u"paper:1403,992;\r\nreport_frame:1,2,3,4,,X,0;\nReport_box:1,2,3,4,,Y,0;\n\nreport_field:1,2,3,4,,a:b,0;\r\n" +
             CHAMP,
         {{OBJET_RAPPORT_CHAMP, u"Nom"}}},
        {"every keyword in line order",
         u"report_label:1,1,2,2,,L,0,Arial,80,0,0,0,0,0,0,0;\nreport_box:1,1,2,2,,B,0,1,0,0,0,0,0;\n"
         u"report_ellipse:1,1,2,2,,E,0,1,0,0,0,0,0;\nreport_grid:1,1,2,2,,G,0,0,0,0,0,0,0,0,0,0,0,0,0,5,1#Arial;\n"
         u"report_line:1,1,2,2,,Li,0,0,0,0;\nreport_picture:1,1,2,2,,P,0,0,0,0,0,;\n"
         u"report_field:1,1,2,2,,F,0,Arial,80,0,0,0,0,0,0,0;",
         {{OBJET_RAPPORT_ETIQUETTE, u"L"},
          {OBJET_RAPPORT_BOITE, u"B"},
          {OBJET_RAPPORT_ELLIPSE, u"E"},
          {OBJET_RAPPORT_GRILLE, u"G"},
          {OBJET_RAPPORT_LIGNE, u"Li"},
          {OBJET_RAPPORT_IMAGE, u"P"},
          {OBJET_RAPPORT_CHAMP, u"F"}}},
        {"field cut after its sixth value", u"report_field:1,2,3,4,,Nom;", {{OBJET_RAPPORT_CHAMP, u"Nom;"}}},
        {"escapes in names", u"report_field:1,2,3,4,,Heure\\colon minutes\\semicolon\\comma,0;",
         {{OBJET_RAPPORT_CHAMP, u"Heure: minutes;,"}}},
        {"\\comma kept in a picture name", u"report_picture:1,2,3,4,,Logo\\comma bas,0,1,0,0,0,;",
         {{OBJET_RAPPORT_IMAGE, u"Logo\\comma bas"}}},
    };
    return cas;
}

TEST(ModeleRapport, LinesGiveTheExpectedObjects)
{
    for (const Cas& c : cas_lignes())
        verifie_cas(c);
}

TEST(ModeleRapport, LinesReadTheSameWithADecimalComma)
{
    LocaleVirgule locale;
    for (const Cas& c : cas_lignes())
        verifie_cas(c);
    const std::vector<ObjetModele> objets = lit(CHAMP);
    ASSERT_EQ(objets.size(), 1u);
    // Number parsing that followed the locale would stop at the point and give 0 here, and 4 for
    // the right edge.
    EXPECT_DOUBLE_EQ(objets[0].gauche, 0.416667);
    EXPECT_DOUBLE_EQ(objets[0].droite, 4.052083);
}

TEST(ModeleRapport, ValuesOfAField)
{
    const std::vector<ObjetModele> objets = lit(CHAMP);
    ASSERT_EQ(objets.size(), 1u);
    const ObjetModele& o = objets[0];
    EXPECT_DOUBLE_EQ(o.haut, 4.9);
    EXPECT_DOUBLE_EQ(o.bas, 5.1);
    EXPECT_EQ(o.police.view(), u"Arial");
    EXPECT_EQ(o.taille, 120);
    EXPECT_EQ(o.gras, 1);
    EXPECT_EQ(o.couleur_texte, 16777215u);
    EXPECT_EQ(o.alignement, 2);
    EXPECT_EQ(o.jeu_caracteres, 0);  // "0;" read as 0
}

TEST(ModeleRapport, TruncatedFieldKeepsItsDefaultValues)
{
    // The line ends after the name, so what comes later keeps its empty or zero value while the
    // four coordinates are still read.
    const ObjetModele o = lit(u"report_field:1,2,3,4,,Nom;")[0];
    EXPECT_TRUE(o.police.IsEmpty());
    EXPECT_EQ(o.taille, 0);
    EXPECT_EQ(o.couleur_texte, 0u);
    EXPECT_DOUBLE_EQ(o.bas, 4.0);
}

TEST(ModeleRapport, EscapedLineBreakGivesTwoLines)
{
    const ObjetModele o = lit(u"report_label:1,2,3,4,Haut\\newlineBas,N,0,Arial,80;")[0];
    EXPECT_EQ(o.texte.view(), u"Haut\r\nBas");
    // The face name is taken as it stands.
    EXPECT_EQ(lit(u"report_field:1,2,3,4,,N,0,A\\comma B,80;")[0].police.view(), u"A\\comma B");
}

TEST(ModeleRapport, BoxWithoutBorderKeepsNoWidthStyleOrColour)
{
    // After the name and a 0 come the border's drawn flag, width, style and colour, then the fill
    // flag and its colour. With the drawn flag at 0 the 0.5, 2 and 255 are dropped, yet the fill
    // is read independently; the second box reverses the two flags.
    const ObjetModele sans = lit(u"report_box:1,2,3,4,,B,0,0,0.5,2,255,1,5741824;")[0];
    EXPECT_EQ(sans.bordure.GetDrawn(), 0);
    EXPECT_EQ(sans.bordure.GetWidth(), 0.0);
    EXPECT_EQ(sans.bordure.GetPenStyle(), 0);
    EXPECT_EQ(sans.bordure.GetColor(), 0u);
    EXPECT_EQ(sans.rempli, 1);
    EXPECT_EQ(sans.couleur_remplissage, 5741824u);

    const ObjetModele avec = lit(u"report_box:1,2,3,4,,B,0,1,0.5,2,255,0,5741824;")[0];
    EXPECT_EQ(avec.bordure.GetDrawn(), 1);
    EXPECT_EQ(avec.bordure.GetWidth(), 0.5);
    EXPECT_EQ(avec.bordure.GetPenStyle(), 2);
    EXPECT_EQ(avec.bordure.GetColor(), 255u);
    EXPECT_EQ(avec.couleur_remplissage, 0u);  // not filled: no fill colour kept
}

TEST(ModeleRapport, ImageReadsItsPathAndItsFrame)
{
    // The image path takes the fifth position, where a label has its text.
    const ObjetModele o = lit(u"report_picture:0.45,0.33,1.24,4.33,/tmp/logo.bmp,Logo,0,1,0.020833,0,16384,;;")[0];
    EXPECT_EQ(o.chemin_image.view(), u"/tmp/logo.bmp");
    EXPECT_EQ(o.bordure.GetDrawn(), 1);
    EXPECT_DOUBLE_EQ(o.bordure.GetWidth(), 0.020833);
    EXPECT_EQ(o.bordure.GetColor(), 16384u);
}

TEST(ModeleRapport, GridAndItsColumns)
{
    // Three groups of four values (drawn, width, style, colour) describe the border, the column
    // lines and the row lines, followed by 5 rows per inch. The columns come last, separated by |
    // with their values separated by #. The odd values 7 and 9 in the first column reveal a
    // reading that is off by one position.
    const ObjetModele g =
        lit(u"report_grid:1,2,5,4,,Grille,0,1,0.01,0,0,1,0.02,0,255,0,0,0,0,5,"
            u"1.5#Arial#100#1#7#0#1#9#2#Titre#0|0#Courier#80#0#0#1#0#0#0##0;")[0];
    EXPECT_EQ(g.type, OBJET_RAPPORT_GRILLE);
    EXPECT_EQ(g.bordure.GetDrawn(), 1);
    EXPECT_EQ(g.lignes_colonnes.GetColor(), 255u);
    EXPECT_EQ(g.lignes_rangees.GetDrawn(), 0);
    EXPECT_EQ(g.rangees_par_pouce, 5);
    ASSERT_EQ(g.colonnes.size(), 2u);
    EXPECT_DOUBLE_EQ(g.colonnes[0].largeur, 1.5);
    EXPECT_EQ(g.colonnes[0].italique, 1);
    EXPECT_EQ(g.colonnes[0].gras, 0);
    EXPECT_EQ(g.colonnes[0].barre, 1);
    EXPECT_EQ(g.colonnes[0].valeur_8, 9);
    EXPECT_EQ(g.colonnes[0].alignement, 2);
    EXPECT_EQ(g.colonnes[0].titre.view(), u"Titre");
    EXPECT_EQ(g.colonnes[1].police.view(), u"Courier");
    EXPECT_EQ(g.colonnes[1].gras, 1);
}

// Both readers take the longest valid number at the start and ignore the rest, giving 0 if there
// is none. For -2.5e1 the decimal reader gives -25, while the integer one stops at the point with
// -2. An exponent without digits is ignored, and an integer too large ends at 2147483647 instead
// of wrapping.
TEST(ModeleRapport, LeadingNumbers)
{
    struct {
        std::u16string texte;
        double decimal;
        int entier;
    } const cas[] = {
        {u"0.416667", 0.416667, 0}, {u"  -2.5e1;", -25.0, -2}, {u"+3.;", 3.0, 3},   {u".5", 0.5, 0},
        {u"12abc", 12.0, 12},       {u"", 0.0, 0},             {u";", 0.0, 0},      {u"1e", 1.0, 1},
        {u"7e+", 7.0, 7},           {u"1,5", 1.0, 1},          {u"99999999999", 99999999999.0, 2147483647},
    };
    for (const auto& c : cas) {
        EXPECT_DOUBLE_EQ(lit_decimal_modele(c.texte), c.decimal) << std::string(c.texte.begin(), c.texte.end());
        EXPECT_EQ(lit_entier_modele(c.texte), c.entier) << std::string(c.texte.begin(), c.texte.end());
    }
}

TEST(ModeleRapport, FileBytes)
{
    // The leading UTF-8 byte order mark must not reach the text, or the first keyword would not be
    // recognised.
    EXPECT_EQ(decode_octets_modele("\xEF\xBB\xBFreport_field:\xC3\xA9").view(), u"report_field:\u00E9");
    // These bytes are not valid UTF-8 and are read as Windows-1252, where 0x80 is the euro sign.
    EXPECT_EQ(decode_octets_modele("caf\xE9 \x80").view(), u"caf\u00E9 \u20AC");
}

}  // namespace
