// The one zone interpretation, each variant against the same table.
#include "model/antibio/interpretation_antibio.h"

#include <gtest/gtest.h>

namespace {

using V = VarianteInterpretation;

// One zone and the result expected for it. In the norme column 1 is CASFM, 2 EUCAST, 3 the user's
// own table, 4 veterinary CASFM and 5 CLSI; 0 and 6 stand for an unknown standard.
struct Cas {
    const char* quoi;
    // A is the R breakpoint and B the S one, in mm, and 0 means there is none. L and H bound the
    // uncertainty range, and a diameter equal to H is inside it. With both at 0 there is no range,
    // so a diameter of 0 gets no range word.
    int norme, A, B, L, H;
    const char16_t* marque;
    const char16_t* noi;
    int d;
    // The caller whose rules apply. They part on a few points: a B of 50 gives S at 52 mm at
    // analysis, but not on the canvas, in the report or in the record, where CASFM gives 1 with an
    // R breakpoint and 7 without.
    V variante;
    bool sdd_hors_clsi;
    // The code and the text can part. For a CASFM zone in range that carries a noi text, the
    // report and the record keep 5 but write SFP ZIT, so neither can be worked out from the other.
    int code;
    const char16_t* texte;  // nullptr: the text is not the variant's business (canvas)
};

// Which breakpoints are set chooses the branch: both, S only, R only or none. The range then acts
// by standard. For CASFM it only adds a word: 21 mm with B at 20 and a range of 20 to 22 stays S
// and reads S ZIT. For EUCAST it replaces the result: the same zone with A at 15 becomes I ATU, or
// R ATU when the range starts at 14, at or below A. An intermediate zone inside the range, such as
// 15 mm in 14 to 16, becomes R ATU.
TEST(InterpretationZone, OneTableForEveryVariant)
{
    const Cas cas[] = {
        // Both breakpoints.
        {"d = B is S", 2, 10, 20, 0, 0, u"", u"", 20, V::analyse, false, 2, u"S"},
        {"just below B", 2, 10, 20, 0, 0, u"", u"", 19, V::analyse, false, 1, u"I"},
        {"d = A is R under CLSI", 5, 10, 20, 0, 0, u"", u"", 10, V::analyse, false, 0, u"R"},
        {"d = A intermediate elsewhere", 2, 10, 20, 0, 0, u"", u"", 10, V::analyse, false, 1, u"I"},
        {"below A", 2, 10, 20, 0, 0, u"", u"", 9, V::analyse, false, 0, u"R"},
        {"no zone, no range: plain R", 2, 10, 20, 0, 0, u"", u"", 0, V::analyse, false, 0, u"R"},
        {"below A in range", 1, 10, 20, 8, 9, u"", u"", 9, V::analyse, false, 0, u"R ZIT"},
        {"EUCAST range at or below A", 2, 15, 20, 14, 22, u"", u"", 21, V::analyse, false, 0, u"R ATU"},
        {"EUCAST range above A", 2, 15, 20, 20, 22, u"", u"", 21, V::analyse, false, 1, u"I ATU"},
        {"EUCAST between, in range", 2, 10, 20, 14, 16, u"", u"", 15, V::analyse, false, 0, u"R ATU"},
        {"CASFM S in range", 1, 10, 20, 20, 22, u"", u"", 21, V::analyse, false, 2, u"S ZIT"},
        {"CASFM between: SFP whatever the texts", 1, 10, 20, 0, 0, u"sdd", u"noi", 15, V::analyse, false, 1, u"SFP"},
        {"CASFM between, in range", 1, 10, 20, 14, 16, u"sdd", u"", 15, V::analyse, false, 1, u"SFP ZIT"},
        {"CASFM between, below range keeps", 1, 10, 20, 16, 18, u"", u"noi", 15, V::analyse, false, 5, u"NOI"},
        {"CLSI sdd", 5, 10, 20, 0, 0, u"sdd", u"", 15, V::analyse, false, 6, u"SDD"},
        {"CLSI sdd on the canvas", 5, 10, 20, 0, 0, u"sdd", u"", 15, V::canevas, false, 6, nullptr},
        {"EUCAST sdd at analysis", 2, 10, 20, 0, 0, u"sdd", u"", 15, V::analyse, false, 6, u"SDD"},
        {"EUCAST sdd on the canvas", 2, 10, 20, 0, 0, u"sdd", u"", 15, V::canevas, false, 1, nullptr},
        {"EUCAST sdd after a ring edit", 2, 10, 20, 0, 0, u"sdd", u"", 15, V::rapport, false, 1, u"I"},
        {"EUCAST sdd after an antibiotic change", 2, 10, 20, 0, 0, u"sdd", u"", 15, V::rapport, true, 6, u"SDD"},
        {"noi", 3, 10, 20, 0, 0, u"", u"noi", 15, V::analyse, false, 5, u"NOI"},
        {"CASFM intermediate on the canvas", 1, 10, 20, 0, 0, u"", u"noi", 15, V::canevas, false, 5, nullptr},
        {"CASFM intermediate in range, report keeps the code", 1, 10, 20, 14, 16, u"", u"noi", 15, V::rapport,
         false, 5, u"SFP ZIT"},
        {"B = 50 CASFM analysis", 1, 20, 50, 0, 0, u"", u"", 52, V::analyse, false, 2, u"S"},
        {"B = 50 CASFM canvas", 1, 20, 50, 0, 0, u"", u"", 52, V::canevas, false, 1, nullptr},
        {"B = 50 CASFM report", 1, 20, 50, 0, 0, u"", u"", 52, V::rapport, false, 1, u"SFP"},
        {"B = 50 EUCAST report", 2, 20, 50, 0, 0, u"", u"", 52, V::rapport, false, 1, u"I"},
        // S breakpoint only.
        {"S only, above", 3, 0, 20, 0, 0, u"", u"", 25, V::analyse, false, 2, u"S"},
        {"S only, below", 3, 0, 20, 0, 0, u"", u"", 19, V::analyse, false, 1, u"I"},
        {"S only CLSI below", 5, 0, 20, 0, 0, u"", u"", 19, V::analyse, false, 4, u"NS"},
        {"S only CASFM below, no range", 1, 0, 20, 0, 0, u"", u"", 19, V::analyse, false, 7, u"NC"},
        {"S only CASFM below, in range", 1, 0, 20, 15, 18, u"", u"", 16, V::analyse, false, 7, u"NC ZIT"},
        {"S only CASFM below the range (analysis)", 1, 0, 20, 15, 18, u"", u"", 10, V::analyse, false, 7, u"NC"},
        {"S only CASFM below the range (canvas)", 1, 0, 20, 15, 18, u"", u"", 10, V::canevas, false, 7, nullptr},
        {"S only CASFM below the range (report)", 1, 0, 20, 15, 18, u"", u"", 10, V::rapport, false, 7, u"NC"},
        {"S only CASFM in range above B", 1, 0, 20, 20, 22, u"", u"", 21, V::analyse, false, 2, u"S ZIT"},
        {"S only EUCAST range below 0", 2, 0, 20, -1, 22, u"", u"", 21, V::analyse, false, 0, u"R ATU"},
        {"S only EUCAST range above 0", 2, 0, 20, 20, 22, u"", u"", 21, V::analyse, false, 1, u"I ATU"},
        {"S only B = 50 CASFM analysis", 1, 0, 50, 0, 0, u"", u"", 52, V::analyse, false, 2, u"S"},
        {"S only B = 50 CASFM report", 1, 0, 50, 0, 0, u"", u"", 52, V::rapport, false, 7, u"NC"},
        {"S only B = 50 CASFM canvas", 1, 0, 50, 0, 0, u"", u"", 52, V::canevas, false, 7, nullptr},
        {"S only B = 50 EUCAST report", 2, 0, 50, 0, 0, u"", u"", 52, V::rapport, false, 1, u"I"},
        // R breakpoint only.
        {"R only CLSI above", 5, 10, 0, 0, 0, u"", u"", 11, V::analyse, false, 1, u"I"},
        {"R only CLSI at A", 5, 10, 0, 0, 0, u"", u"", 10, V::analyse, false, 0, u"R"},
        {"R only CASFM at A", 1, 10, 0, 0, 0, u"", u"", 10, V::analyse, false, 7, u"NC"},
        {"R only EUCAST at A", 2, 10, 0, 0, 0, u"", u"", 10, V::analyse, false, 1, u"I"},
        {"R only EUCAST below, in range", 2, 10, 0, 8, 9, u"", u"", 9, V::analyse, false, 0, u"R ATU"},
        // No breakpoint.
        {"both 0", 2, 0, 0, 0, 0, u"", u"", 30, V::analyse, false, 7, u"NC"},
        {"both 0 canvas", 5, 0, 0, 0, 0, u"", u"", 0, V::canevas, false, 7, nullptr},
        // The record dialog after a ring drag or a disc added or removed.
        {"record EUCAST at S", 2, 17, 20, 18, 19, u"", u"", 20, V::fiche, false, 2, u"S"},
        {"record EUCAST in range: R ATU over I", 2, 17, 20, 18, 19, u"", u"", 19, V::fiche, false, 0, u"R ATU"},
        {"record EUCAST at R", 2, 17, 20, 18, 19, u"", u"", 17, V::fiche, false, 1, u"I"},
        {"record EUCAST below R", 2, 17, 20, 18, 19, u"", u"", 16, V::fiche, false, 0, u"R"},
        {"record CASFM S = 50 with R", 1, 20, 50, 0, 0, u"", u"", 52, V::fiche, false, 1, u"SFP"},
        {"record CASFM S = 50 without R", 1, 0, 50, 0, 0, u"", u"", 52, V::fiche, false, 7, u"NC"},
        {"record CLSI at R", 5, 15, 20, 0, 0, u"sdd", u"", 15, V::fiche, false, 0, u"R"},
        {"record CLSI R + 1 sdd", 5, 15, 20, 0, 0, u"sdd", u"", 16, V::fiche, false, 6, u"SDD"},
        {"record CLSI R + 1", 5, 15, 20, 0, 0, u"", u"", 16, V::fiche, false, 1, u"I"},
        {"record CLSI no R below S", 5, 0, 20, 0, 0, u"", u"", 16, V::fiche, false, 4, u"NS"},
        {"record sdd outside CLSI", 2, 15, 20, 0, 0, u"sdd", u"", 16, V::fiche, false, 1, u"I"},
        {"record no breakpoint", 2, 0, 0, 0, 0, u"", u"", 25, V::fiche, false, 7, u"NC"},
        {"record CASFM no R, no range", 1, 0, 20, 0, 0, u"", u"", 15, V::fiche, false, 7, u"NC"},
        {"record CASFM no R, in range", 1, 0, 20, 10, 12, u"", u"", 11, V::fiche, false, 7, u"NC ZIT"},
        {"record CASFM no R, below the range", 1, 0, 20, 10, 12, u"", u"", 9, V::fiche, false, 7, u"NC"},
        {"record CASFM no R, above the range", 1, 0, 20, 10, 12, u"", u"", 13, V::fiche, false, 7, u"NC"},
        {"record CASFM intermediate in range keeps the code", 1, 10, 20, 14, 16, u"", u"noi", 15, V::fiche, false,
         5, u"SFP ZIT"},
        {"record user table: I, no range word", 3, 10, 20, 14, 16, u"", u"", 15, V::fiche, false, 1, u"I"},
        {"record user table below R in range", 3, 10, 20, 8, 9, u"", u"", 9, V::fiche, false, 0, u"R"},
        {"record veterinary: I, no range word", 4, 10, 20, 14, 16, u"", u"", 15, V::fiche, false, 1, u"I"},
        {"record veterinary S in range", 4, 10, 20, 20, 22, u"", u"", 21, V::fiche, false, 2, u"S"},
        {"record unknown standard: empty I", 6, 10, 20, 0, 0, u"", u"", 15, V::fiche, false, 1, u""},
        {"record standard 0: empty I", 0, 10, 20, 14, 16, u"", u"", 15, V::fiche, false, 1, u""},
    };
    for (const Cas& c : cas) {
        // Built anew for each row, so no breakpoint or text stays from the row before.
        SeuilsZone s;
        s.seuil_r = c.A, s.seuil_s = c.B, s.bas = c.L, s.haut = c.H, s.marque = c.marque, s.sans_interpretation = c.noi;
        const ResultatZone r = interprete_zone(c.d, s, c.norme, c.variante, c.sdd_hors_clsi);
        // A failed row is named and the loop goes on, so one run shows each row that a changed
        // rule breaks.
        EXPECT_EQ(r.code, c.code) << c.quoi;
        // Canvas rows have no expected text, so only their code is compared.
        if (c.texte) {
            EXPECT_EQ(r.texte, CString(c.texte)) << c.quoi;
        }
    }
}

TEST(InterpretationZone, ReportTakesTheSamplesStandardBelowAnSOnlyBreakpoint)
{
    SeuilsZone s;
    // The R breakpoint is left unset, which leads to the branch with an S breakpoint only; 10 mm
    // is then below it.
    s.seuil_s = 20;
    // Current set CLSI, sample CASFM: NC rather than NS.
    EXPECT_EQ(interprete_zone(10, s, 5, V::rapport, false, 1), (ResultatZone{7, u"NC"}));
    // Without the last argument the current set's standard, 5, decides alone and gives CLSI's NS.
    EXPECT_EQ(interprete_zone(10, s, 5, V::rapport), (ResultatZone{4, u"NS"}));
}

TEST(InterpretationZone, IntegerDiameters)
{
    // This form takes a diameter in mm and rounds to a tenth first: 14.46 becomes 14.5, then 15,
    // while 14.44 becomes 14.4, then 14.
    EXPECT_EQ(diametre_entier(14.46f), 15);
    EXPECT_EQ(diametre_entier(14.44f), 14);
    EXPECT_EQ(diametre_entier(0.0f), 0);
    // A scale that isn't round, about 10.8 pixels to the mm, so the conversion has to hold without
    // exact figures.
    const double champ = 88.9;
    const int h = 960;
    // Goes the opposite way to the function under test, from a diameter in mm to a radius in
    // pixels: 14.46 mm gives 7.23 mm, then about 78.07 pixels. The result must be the same as from
    // the diameter itself.
    const auto rayon = [&](double diametre) { return diametre / 2 * h / champ; };
    EXPECT_EQ(diametre_entier(rayon(14.46), champ, h), 15);
    EXPECT_EQ(diametre_entier(rayon(14.44), champ, h), 14);
    // A picture without rows has no scale; the answer is 0 and not a division by zero.
    EXPECT_EQ(diametre_entier(10.0, champ, 0), 0);
}

TEST(InterpretationZone, ControlPlateAndWords)
{
    // Only these four diameters pass. They are exact values and not the ends of a range, as 12 to
    // 15 mm and 17 to 18 mm fail in the next loop.
    for (int d : {10, 11, 16, 19})
        EXPECT_EQ(interprete_etalon(d).code, CATEGORIE_S) << d;
    // Takes in each other whole diameter from 9 to 21 as well as no zone at all, so widening the
    // accepted set by one value fails here.
    for (int d : {0, 9, 12, 13, 14, 15, 17, 18, 20, 21})
        EXPECT_EQ(interprete_etalon(d), (ResultatZone{CATEGORIE_R, u"R"})) << d;
    EXPECT_EQ(mot_intermediaire(1), CString(u"SFP"));
    EXPECT_EQ(mot_intermediaire(4), CString(u"I"));
    // An unknown standard has no intermediate word, which is why the table above expects code 1
    // with an empty text for it.
    EXPECT_TRUE(mot_intermediaire(6).IsEmpty());
    EXPECT_EQ(mot_incertitude(2), CString(u"ATU"));
    // CLSI has no word for the uncertainty range, so nothing is added to its results.
    EXPECT_TRUE(mot_incertitude(5).IsEmpty());
    EXPECT_EQ(mot_norme_echantillon(3), CString(u"MY DATA"));
    EXPECT_EQ(mot_norme_echantillon(4), CString(u"CASFM VETERINAIRE"));
    // A number outside the known standards gives an empty name, not the name of another standard.
    EXPECT_TRUE(mot_norme_echantillon(9).IsEmpty());
}

} // namespace
