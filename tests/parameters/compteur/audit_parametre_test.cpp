// Audit lines of a saved colony-counter parameter set, over pairs of sets.

#include "parameters/compteur/audit_parametre.h"

#include "platform/core/locale_info.h"
#include "platform/core/types.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The tests build an old parameter set, copy it, alter the copy and compare the audit text
// produced for the pair. This helper takes the new set first and the old one second, and returns
// the lines as UTF-8 under the fixed name "Mine". The first line is the header, so the changes
// start at index 1. The last test also covers the separate line written when a set is created.
std::vector<std::string> lignes(const Cparametre& n, const Cparametre& a)
{
    std::vector<std::string> r;
    // UTF-8 lets the results be compared with the plain literals below, which contain characters
    // such as µ and ™.
    for (const CString& l : textes_lignes(lignes_audit_parametre(n, a, u"Mine")))
        r.push_back(l.ToUtf8());
    return r;
}

TEST(AuditParametre, EachFieldAlone)
{
    // quoi only labels a failure; change alters one field of the new set, and ligne is the single
    // line that must follow the header.
    struct Cas {
        const char* quoi;
        std::function<void(Cparametre&)> change;
        const char* ligne;
    };
    // The "before" part of each expected line comes from a default-constructed set, so changing a
    // default in Cparametre breaks these texts. Sector numbers are one-based in the text: index 12
    // reads "sector 13". The light and background lines say "before" where the others say "was
    // before".
    const std::vector<Cas> cas = {
        {"type", [](Cparametre& p) { p.m_type_ensemencement = 1; }, "Inoculation type: Spiral (was before: Manual)"},
        {"type 8", [](Cparametre& p) { p.m_type_ensemencement = 8; },
         "Inoculation type: Easy Plate™ (was before: Manual)"},
        {"diameter", [](Cparametre& p) { p.m_diametre_boite = 90.5f; },
         "Petri dish diameter : 90.5 mm  (was before: 86 mm)"},
        {"volume", [](Cparametre& p) { p.m_volume_inocule = 0.1f; }, "Inoculated volume: 0.1 mL (was before: 1 mL)"},
        {"spiral volume", [](Cparametre& p) { p.m_volume_spirale = 100.0f; },
         "Deposited spiral volume: 100 µL (was before: 50 µL)"},
        {"plater", [](Cparametre& p) { p.m_ensemenceur = 5; }, "Plater: Gyrello Dilute (was before: Gyrello)"},
        {"mode", [](Cparametre& p) { p.m_mode_depot = 2; }, "Plating mode: Circles (was before: Exponential)"},
        {"grid", [](Cparametre& p) { p.m_grille_standard = false; },
         "Spiral grid: Entire spiral grid (was before: Standard spiral grid (with quadrants))"},
        {"sector 13", [](Cparametre& p) { p.m_volumes_secteurs[12] = 3.5f; },
         "Volume of sector 13: 3.5 µL (was before: 0 µL)"},
        {"medium", [](Cparametre& p) { p.m_milieu = 26; }, "Growth medium: Rapid Entero (was before: PCA/TSA)"},
        {"medium 32", [](Cparametre& p) { p.m_milieu = 32; }, "Growth medium: Easy Plate™ SA (was before: PCA/TSA)"},
        {"medium 27", [](Cparametre& p) { p.m_milieu = 27; }, "Growth medium: Compass Cereus (was before: PCA/TSA)"},
        {"marker style", [](Cparametre& p) { p.m_type_marquage = 2; },
         "Colony marking type: Frame (was before: Solid color)"},
        {"marker colour", [](Cparametre& p) { p.m_couleur_marquage = 4; },
         "Default colony marking colour: Pink (was before: Green)"},
        {"sensitivity", [](Cparametre& p) { p.m_sensibilite_couleur = 70; },
         "Colour separation sensitivity: 70 (was before: 50)"},
        {"top", [](Cparametre& p) { p.m_eclairage_haut = 1; }, "Switch top lights: On (before: Off)"},
        {"bottom", [](Cparametre& p) { p.m_eclairage_bas = 0; }, "Switch bottom lights: Off (before: On)"},
        {"background", [](Cparametre& p) { p.m_fond = 1; }, "White background (before: Dark background)"},
    };
    for (const Cas& c : cas) {
        Cparametre ancien;
        Cparametre nouveau(ancien);
        c.change(nouveau);
        // Comparing the whole list, not just one entry, also proves that changing one field brings
        // no line for another.
        EXPECT_EQ(lignes(nouveau, ancien), (std::vector<std::string>{"Change settings \"Mine\"", c.ligne})) << c.quoi;
    }
}

TEST(AuditParametre, NoChangeGivesTheHeaderOnlyAndFieldsNotTraced)
{
    Cparametre ancien;
    Cparametre nouveau(ancien);
    // The name, debris diameter and surface may differ without leaving a line. The header is still
    // written when nothing traced has changed.
    nouveau.m_nom = u"Renamed";
    nouveau.m_diametre_debris = 0.5f;
    nouveau.m_surface = 1.0f;
    nouveau.m_type_milieu_personnalise = 1;  // colony kind of a medium other than 1
    EXPECT_EQ(lignes(nouveau, ancien), (std::vector<std::string>{"Change settings \"Mine\""}));
}

TEST(AuditParametre, CustomisedMediaAreNamedByColonyKind)
{
    Cparametre ancien;
    // The colony kind counts only while the medium is 1. Here both sets keep medium 1, so the
    // medium line must come from the change of kind alone, first 1 to 0, then 1 to 2.
    ancien.m_milieu = 1;
    ancien.m_type_milieu_personnalise = 1;
    Cparametre nouveau(ancien);
    nouveau.m_type_milieu_personnalise = 0;
    EXPECT_EQ(lignes(nouveau, ancien).at(1),
              "Growth medium: Customized medium (light colonies on dark agar) (was before: Customized medium "
              "(dark colonies on light agar))");
    nouveau.m_type_milieu_personnalise = 2;
    EXPECT_EQ(lignes(nouveau, ancien).at(1),
              "Growth medium: Customized medium (dark and light colonies) (was before: Customized medium "
              "(dark colonies on light agar))");
}

TEST(AuditParametre, ColourClassesInOrderAndExcludedColour)
{
    // Entries 0 to 4 act as ordinary colour classes and entry 7 holds the excluded colour, which
    // goes with the m_couleur_exclue flag. Class 3 is the same in both sets and must give no line.
    Cparametre ancien;
    ancien.m_classes[1] = {true, RGB(1, 2, 3), u"Old one"};
    ancien.m_classes[2] = {true, RGB(10, 20, 30), u"Gone"};
    ancien.m_classes[3] = {true, RGB(5, 5, 5), u"Same"};
    ancien.m_classes[7] = {true, RGB(9, 9, 9), u""};
    ancien.m_couleur_exclue = true;
    Cparametre nouveau(ancien);
    nouveau.m_classes[0] = {true, RGB(255, 0, 0), u"Red"};
    // removed then added again with another colour: one change line
    nouveau.m_classes[1] = {true, RGB(4, 5, 6), u"New one"};
    // Removal clears only the flag; the colour and name stay in the entry, and the expected line
    // still shows them.
    nouveau.m_classes[2].m_presente = false;
    // added and removed again, its colour left in the entry
    nouveau.m_classes[4] = {false, RGB(7, 7, 7), u"Ghost"};
    nouveau.m_classes[7].m_presente = false;
    nouveau.m_couleur_exclue = false;
    // Lines follow the class index, with the excluded colour last. Class 1 gives two lines, since
    // its colour and its name both changed. Class 4 is absent from both sets, yet its leftover
    // colour differs from the default black and so gives a change line.
    EXPECT_EQ(lignes(nouveau, ancien),
              (std::vector<std::string>{
                  "Change settings \"Mine\"",
                  "Add colour \"Red\" (R = 255, G = 0, B = 0)",
                  "Change colour \"New one\" (R = 4, G = 5, B = 6). Was before: (R = 1, G = 2, B = 3)",
                  "Rename colour \"New one\" (was before: \"Old one\")",
                  "Remove colour \"Gone\" (R = 10, G = 20, B = 30)",
                  "Change colour \"Ghost\" (R = 7, G = 7, B = 7). Was before: (R = 0, G = 0, B = 0)",
                  "Remove excluding colour (R = 9, G = 9, B = 9)",
              }));

    // The colour to exclude changed while it stays defined: no line.
    Cparametre avec(ancien);
    avec.m_classes[7].m_couleur = RGB(100, 100, 100);
    EXPECT_EQ(lignes(avec, ancien).size(), 1u);
    // Added.
    EXPECT_EQ(lignes(ancien, nouveau).back(), "Add excluding colour (R = 9, G = 9, B = 9)");
}

TEST(AuditParametre, ThirteenSectorsAndTheirOrderAmongFields)
{
    Cparametre ancien;
    Cparametre nouveau(ancien);
    for (int s = 0; s < 13; ++s)
        nouveau.m_volumes_secteurs[s] = float(s + 1) * 0.5f + 40.0f;
    nouveau.m_grille_standard = false;
    nouveau.m_milieu = 3;
    const auto l = lignes(nouveau, ancien);
    // Header, grid, thirteen sectors and medium make 16 lines. ASSERT stops the test here, because
    // the indexes below would run past a shorter list.
    ASSERT_EQ(l.size(), 1u + 1u + 13u + 1u);
    // rfind with position 0 is a prefix test: it returns 0 only if the line starts with this text.
    EXPECT_EQ(l[1].rfind("Spiral grid:", 0), 0u);
    EXPECT_EQ(l[2], "Volume of sector 1: 40.5 µL (was before: 1 µL)");
    // Sector n stands at index n + 1, so the thirteenth is at 14, and the medium follows at 15
    // although it was set after the grid and volumes.
    EXPECT_EQ(l[14], "Volume of sector 13: 46.5 µL (was before: 0 µL)");
    EXPECT_EQ(l[15], "Growth medium: MRS (was before: PCA/TSA)");
}

TEST(AuditParametre, DecimalsArePointsOnEveryDesktopAndCreationLine)
{
    Locale francais;
    francais.decimal_sign = u",";
    // The locale is shared by the whole process; with a comma as decimal sign, the audit text must
    // still print 2.5 with a point.
    set_current_locale(francais);
    Cparametre ancien;
    Cparametre nouveau(ancien);
    nouveau.m_volume_inocule = 2.5f;
    EXPECT_EQ(lignes(nouveau, ancien).at(1), "Inoculated volume: 2.5 mL (was before: 1 mL)");
    // Puts the C locale back so that later tests do not inherit the comma.
    set_current_locale(Locale::c());

    // The creation line takes the name from the set itself, whereas the change header uses the
    // name passed as an argument.
    nouveau.m_nom = u"New setting 1";
    EXPECT_EQ(ligne_creation_parametre(nouveau).ToUtf8(), "Create new settings: \"New setting 1\"");
}

}  // namespace
