// The audit lines of a saved inhibition-zone parameter set, compared field by
// field with the copy kept at binding, and the rule rows and bacterium index
// that link a set to its document's rules.

#include "model/antibio/audit_parametre_antibio.h"
#include "model/antibio/indexe_regles.h"
#include "model/reglages/audit_parametres.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Flattens the described lines to plain UTF-8 strings, so the tests can compare whole vectors with
// ordinary literals and a failure prints readable text.
std::vector<std::string> utf8(const std::vector<LigneDecrite>& lignes)
{
    std::vector<std::string> r;
    for (const CString& l : textes_lignes(lignes))
        r.push_back(l.ToUtf8());
    return r;
}

// Each case changes one field of a default set and expects exactly two lines, the header and that
// field's. Comparing the whole vector also catches an extra line from a field that was not
// touched.
TEST(AuditParametreAntibio, EachFieldAloneGivesTheHeaderAndItsLine)
{
    // The "before" values in these texts are the defaults of Cparametre_antibio, so changing a
    // default there breaks the cases that quote it.
    const struct {
        std::function<void(Cparametre_antibio&)> change;
        const char* ligne;
    } cas[] = {
        {[](auto& p) { p.m_gelose = 3; }, "Agar: Chocolate agar (was before: Mueller-Hinton agar)"},
        {[](auto& p) { p.m_norme = 5; }, "Standard: CLSI (was before: CASFM)"},
        {[](auto& p) { p.m_norme = 3; }, "Standard: MY DATA (was before: CASFM)"},
        {[](auto& p) { p.m_norme = 4; }, "Standard: CASFM VETERINARY (was before: CASFM)"},
        {[](auto& p) { p.m_type_disque = 1; }, "Cut well (Before: Paper disc)"},
        // The page's radio names the choice: code 2 "Without", code 3 "With".
        {[](auto& p) { p.m_type_disque = 2; }, "With Peni cylinder (Before: Paper disc)"},
        {[](auto& p) { p.m_type_disque = 3; }, "Without Peni cylinder (Before: Paper disc)"},
        {[](auto& p) { p.m_diametre_disque = 0; }, "Paper disc diameter: Ø not defined (Was before: Ø 6 mm )"},
        {[](auto& p) { p.m_diametre_disque = 4; }, "Paper disc diameter: Ø 15 mm (Was before: Ø 6 mm )"},
        {[](auto& p) { p.m_nombre_antibiotiques = 12; }, "Number of antibiotics: 12 (Was before: 6)"},
        {[](auto& p) { p.m_bacterie = u"E. coli"; }, "Bacteria: E. coli (Was before: )"},
        {[](auto& p) { p.m_antibiotiques[15] = u"AMX"; }, "Antibiotic 16: AMX (Was before: )"},
        {[](auto& p) { p.m_eclairage_haut = 0; }, "Switch top lights: Off (before: On)"},
        {[](auto& p) { p.m_eclairage_bas = 0; }, "Switch bottom lights: Off (before: On)"},
        {[](auto& p) { p.m_fond = 1; }, "White background (before: Dark background)"},
        // A code outside its table is named by its number.
        {[](auto& p) { p.m_gelose = 9; }, "Agar: 9 (was before: Mueller-Hinton agar)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        // Both sets are rebuilt for each case, so changes do not pile up from one case to the
        // next.
        const Cparametre_antibio avant;
        Cparametre_antibio apres;
        c.change(apres);
        // The quoted name in the header comes from the third argument; neither set is given the
        // name "Urine".
        EXPECT_EQ(utf8(lignes_audit_parametre_antibio(apres, avant, u"Urine")),
                  (std::vector<std::string>{"Change settings \"Urine\"", c.ligne}));
    }
}

TEST(AuditParametreAntibio, AllFieldsInTheirOrderAndWhatIsNeverCompared)
{
    Cparametre_antibio avant;
    avant.m_antibiotiques[0] = u"AMX";
    avant.m_antibiotiques[9] = u"CIP";
    // Starting from a copy keeps AMX equal at place 1, which therefore gives no line below.
    Cparametre_antibio apres(avant);
    // The fields are assigned in a different order from the expected lines, which shows that the
    // order of the audit comes from the function.
    apres.m_eclairage_haut = 0;
    apres.m_fond = 1;
    // Index 9 is reported as "Antibiotic 10", past both the old count of 6 and the new count of 8.
    apres.m_antibiotiques[9] = u"GEN";  // beyond the count: still compared
    apres.m_antibiotiques[1] = u"SDD";
    apres.m_bacterie = u"Bacterium B";
    apres.m_nombre_antibiotiques = 8;
    apres.m_diametre_disque = 2;
    apres.m_type_disque = 1;
    apres.m_norme = 2;
    apres.m_gelose = 2;
    // Neither the name nor the indexes give a line.
    apres.m_nom = u"Renamed";
    // These are the fields that indexe_bacterie and indexe_antibiotiques fill in from the
    // document's lists.
    apres.m_indice_bacterie = 2;
    apres.m_codes_antibiotiques[0] = 3;
    EXPECT_EQ(utf8(lignes_audit_parametre_antibio(apres, avant, u"Renamed")),
              (std::vector<std::string>{
                  "Change settings \"Renamed\"",
                  "Agar: Blood agar (was before: Mueller-Hinton agar)",
                  "Standard: EUCAST (was before: CASFM)",
                  "Cut well (Before: Paper disc)",
                  "Paper disc diameter: Ø 9 mm (Was before: Ø 6 mm )",
                  "Number of antibiotics: 8 (Was before: 6)",
                  "Bacteria: Bacterium B (Was before: )",
                  "Antibiotic 2: SDD (Was before: )",
                  "Antibiotic 10: GEN (Was before: CIP)",
                  "Switch top lights: Off (before: On)",
                  "White background (before: Dark background)",
              }));
    // Texts compare exactly.
    Cparametre_antibio casse(avant);
    // Only the case differs from AMX, yet it counts as a change: the header plus one line makes 2.
    casse.m_antibiotiques[0] = u"amx";
    EXPECT_EQ(lignes_audit_parametre_antibio(casse, avant, u"x").size(), 2u);
    EXPECT_EQ(ligne_audit_creation(u"New setting 1").ToUtf8(), "Create new settings: \"New setting 1\"");
}

// Every rule gets the same name, so only the code can tell the rows apart.
CRegle_antibiotique regle(const char16_t* code)
{
    CRegle_antibiotique r;
    r.m_code = code;
    r.m_nom = u"name";
    return r;
}

TEST(IndexeRegles, RowsOfTheCountedPositionsAndTheTrimmedBacterium)
{
    Cparametre_antibio p;
    // A count of 7 covers indexes 0 to 6, making index 7 the first one outside it.
    p.m_nombre_antibiotiques = 7;
    p.m_antibiotiques[0] = u"GEN";
    p.m_antibiotiques[1] = u"gen";  // exact comparison
    p.m_antibiotiques[2] = u"AMX";
    p.m_antibiotiques[4] = u"";
    p.m_antibiotiques[7] = u"AMX";  // beyond the count: untouched
    // Leftover rows: the one at the empty counted place must be cleared to 0, while the one past
    // the count must survive.
    p.m_codes_antibiotiques[4] = 9;
    p.m_codes_antibiotiques[7] = 9;
    // GEN stands in rows 2 and 3, and the first match wins.
    const std::vector<CRegle_antibiotique> regles{regle(u"AMX"), regle(u"GEN"), regle(u"GEN")};
    indexe_antibiotiques(p, regles);
    // Rows are numbered from 1, and 0 means no rule: GEN gives 2, "gen" 0, AMX 1, the empty places
    // 0. The range reads one entry past the count to see the 9 kept.
    EXPECT_EQ(std::vector<int>(p.m_codes_antibiotiques, p.m_codes_antibiotiques + 8),
              (std::vector<int>{2, 0, 1, 0, 0, 0, 0, 9}));
    // A code without a rule loses its row but keeps its text.
    EXPECT_EQ(p.m_antibiotiques[1], CString(u"gen"));

    // The stray spaces must not prevent a match: "Bacterium B" is found as the second entry, index
    // 2.
    std::vector<CString> bacteries{u" Bacterium A", u"Bacterium B  "};
    p.m_bacterie = u"Bacterium B";
    indexe_bacterie(p, bacteries);
    EXPECT_EQ(p.m_indice_bacterie, 2);
    p.m_bacterie = u"Other";
    // A name missing from a filled list overwrites the earlier 2 with 0.
    indexe_bacterie(p, bacteries);
    EXPECT_EQ(p.m_indice_bacterie, 0);
    std::vector<CString> vide;
    // With an empty list the index is left as it was, unlike a failed search in a filled list,
    // which resets it.
    p.m_indice_bacterie = 4;
    indexe_bacterie(p, vide);
    EXPECT_EQ(p.m_indice_bacterie, 4);
}

} // namespace
