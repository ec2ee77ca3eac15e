/*
 * Checks the reading of antibiotic rules tables from the smallest piece up: one cell's syntax, one
 * bacterium's column, the choice and digest check of a file, then a whole load with its message
 * boxes. The reader is given raw bytes and its rows are compared with the hand-written tables of
 * colonne_a and colonne_b. The load tests build a throw-away program folder and hand
 * CReglesAntibio a digest function and a set of accepted digests, so a small fixture can pass for
 * a published file. Results are then read from the rows, the label and the boxes recorded by the
 * fake interface.
 */
#include "model/antibio/regles_antibiotiques.h"

#include "resource_ids.h"
#include "security/audit/md5.h"
#include "tests/model/reglages/machine_temporaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// The path starts from the source folder given by the build, so the tests do not depend on the
// directory they are run from.
const fs::path FIXTURES = fs::path(ZENT_SOURCE_DIR) / "tests/model/antibio/regles";

// Digests of the fixture files, as md5sum gives them.
const CString MD5_UTF8 = u"f90ead0c0e001c85c88028c33c79c5c3";
// This digest is left out of empreintes_fixture, so the UTF-16 fixture counts as a file that no
// standard has recorded. LabTableIsReadWhateverItHolds relies on that.
const CString MD5_UTF16 = u"a399eae04ae3b9cf7d2ff9bfe991aae3";

std::string fixture(const char* nom)
{
    // Binary mode keeps line ends and UTF-16 bytes as they are on disk; any translation would
    // change the content the tests write out again and so its digest. A missing file gives an
    // empty string, not an error.
    std::ifstream in(FIXTURES / nom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture digests stand for every published standard.
EmpreintesRegles empreintes_fixture()
{
    // The slots are indexed by standard. The lab's own table has an empty digest, as in the
    // built-in set, because its content is not checked against a record.
    return {CString(), MD5_UTF8, MD5_UTF8, CString(), MD5_UTF8, MD5_UTF8};
}

// The digest function is passed in, so the class gets the digest of a file from its path alone.
CReglesAntibio::Md5Fichier md5() { return [](const CString& chemin) { return Cmd5Hash::digest_file(chemin); }; }

// A changed digest in the built-in set would make the program accept another edition of a
// standard, so the values are repeated here and must be changed on purpose in both places.
TEST(ReglesAntibiotiques, BuiltInDigestsArePinned)
{
    const EmpreintesRegles& e = empreintes_regles_officielles();
    EXPECT_EQ(e[NORME_CASFM], CString(u"6a0539f45f28c473e8be628b869472b8"));
    EXPECT_EQ(e[NORME_EUCAST], CString(u"8a6a2930d251e74ce4af8b7e0ebbe3da"));
    EXPECT_EQ(e[NORME_VETERINAIRE], CString(u"87b871b2f3c967241450adf2341096b6"));
    EXPECT_EQ(e[NORME_CLSI], CString(u"a6828965c1745a4ff4125b69dac25468"));
    EXPECT_TRUE(e[NORME_PERSONNELLE].IsEmpty());
    // With no third argument the object takes the built-in set; the folder need not exist for
    // that.
    EXPECT_EQ(CReglesAntibio(u"/nowhere", md5()).empreintes(), e);
}

// The UTF-16 file is hashed as stored, without conversion to another encoding. A file that cannot
// be found gives a result that tests false, which callers can tell from a digest.
TEST(ReglesAntibiotiques, FileDigestIsTheRawBytesDigest)
{
    EXPECT_EQ(Cmd5Hash::digest_file(from_fs_path(FIXTURES / "regles_utf8.csv")), MD5_UTF8);
    EXPECT_EQ(Cmd5Hash::digest_file(from_fs_path(FIXTURES / "regles_utf16.csv")), MD5_UTF16);
    EXPECT_FALSE(Cmd5Hash::digest_file(from_fs_path(FIXTURES / "missing.csv")));
}

// One cell and the six values it must give: the R and S breakpoints, the mark, the two ends of the
// uncertainty range and the "noi" note, which is kept apart from the mark.
struct CasCellule {
    const char16_t* cellule;
    int r, s;
    const char16_t* marque;
    int atu_bas, atu_haut;
    const char16_t* noi;
};

TEST(ReglesAntibiotiques, CellSyntax)
{
    // In "19->=22(<25)*", R is 19, S is read after "->=" as 22, and the range ends at 25 - 1 = 24
    // with its lower end left at 0. A single number such as "22" is S, with R at 0. Numbers too
    // large for an int stop at its limits, and the "minus one" must not wrap round at the lowest
    // value. "(<" has no number, hence 0 - 1 = -1.
    const CasCellule cas[] = {
        {u"19-22*", 19, 22, u"*", 0, 0, u""},
        {u"19-22sdd", 19, 22, u"sdd", 0, 0, u""},
        {u"19-22noi*", 19, 22, u"*", 0, 0, u"noi"},
        {u"19-22*^b", 19, 22, u"*^b", 0, 0, u""},
        {u"19-22*b", 19, 22, u"*b", 0, 0, u""},
        {u"19-22!", 19, 22, u"!", 0, 0, u""},
        {u"22", 0, 22, u"", 0, 0, u""},
        {u" 17 - 20", 17, 20, u"", 0, 0, u""},
        // Parenthesised range with "<": the S breakpoint skips two characters
        // after the first "-"; the upper bound is the number before "<"'s
        // closing character, minus one.
        {u"19->=22(<25)*", 19, 22, u"*", 0, 24, u""},
        {u"19->=22(<25)", 19, 22, u"", 0, 24, u""},
        {u"19->=22(<25)^", 19, 22, u"^", 0, 24, u""},
        // Without "<": the lower bound ends two characters before the last "-".
        {u"19->=22(20  -21)!", 19, 22, u"!", 20, 21, u""},
        {u"19->=22(20  -21)*^", 19, 22, u"*^", 20, 21, u""},
        {u"19->=22(20  -21)", 19, 22, u"", 20, 21, u""},
        // Cells off the syntax give zeros, never a read outside the cell.
        {u"(", 0, 0, u"", 0, 0, u""},
        {u"(<", 0, 0, u"", 0, -1, u""},
        {u"-(", 0, 0, u"", 0, 0, u""},
        {u"<(-*", 0, 0, u"*", 0, -1, u""},
        {u"99999999999-99999999999", 2147483647, 2147483647, u"", 0, 0, u""},
        {u"x-(<-99999999999)", 0, 0, u"", 0, -2147483647 - 1, u""},
    };
    for (const CasCellule& c : cas) {
        SCOPED_TRACE(CString(c.cellule).ToUtf8());
        CRegle_antibiotique r;
        // The old mark must be overwritten even by a cell that has none, since a rule object may
        // be filled more than once.
        r.m_marque = u"stale";
        lit_cellule_regle(c.cellule, r);
        EXPECT_EQ(r.m_seuil_r, c.r);
        EXPECT_EQ(r.m_seuil_s, c.s);
        EXPECT_EQ(r.m_marque, CString(c.marque));
        EXPECT_EQ(r.m_atu_bas, c.atu_bas);
        EXPECT_EQ(r.m_atu_haut, c.atu_haut);
        EXPECT_EQ(r.m_non_interpretation, CString(c.noi));
    }
}

// Builds one expected rule. The order of the values follows the fields of CRegle_antibiotique, and
// the defaults describe a plain cell such as "16-19": no mark, no uncertainty range, no note.
CRegle_antibiotique regle(const char16_t* code, const char16_t* nom, int r, int s, const char16_t* marque = u"",
                          int bas = 0, int haut = 0, const char16_t* noi = u"")
{
    return {code, nom, r, s, marque, bas, haut, noi};
}

// The fixture's rows for its first bacterium, in ordinal name order: the
// code-only row takes its first cell as the name, "/" rows are absent, the
// two Vancomycin rows keep the file's order, lower case and accents last.
std::vector<CRegle_antibiotique> colonne_a()
{
    return {
        regle(u"TOB", u"18-21", 16, 19),
        regle(u"AMX", u"Amoxicillin", 19, 22, u"*"),
        regle(u"FEP", u"Cefepime", 19, 22, u"!", 20, 21),
        regle(u"SDD", u"Cefotaxime", 19, 22, u"sdd"),
        regle(u"CAZ", u"Ceftazidime", 19, 22, u"*", 0, 24),
        regle(u"CIP", u"Ciprofloxacin", 25, 28),
        regle(u"NOI", u"Colistin", 19, 22, u"*", 0, 0, u"noi"),
        regle(u"MRK", u"Doxycycline", 19, 22, u"*^b"),
        regle(u"VAN", u"Vancomycin", 12, 15),
        regle(u"VA2", u"Vancomycin", 13, 16),
        regle(u"amk", u"amikacin", 15, 17),
        regle(u"ERY", u"\u00c9rythromycine", 21, 24),
    };
}

// The second bacterium's column of the same file. Rows are dropped for each column separately:
// Streptomycin appears here and not in colonne_a, Ciprofloxacin the other way round. Amoxicillin
// shows a cell with a single number, giving R = 0.
std::vector<CRegle_antibiotique> colonne_b()
{
    return {
        regle(u"AMX", u"Amoxicillin", 0, 22),
        regle(u"FEP", u"Cefepime", 20, 23),
        regle(u"NOI", u"Colistin", 17, 20, u"!"),
        regle(u"MRK", u"Doxycycline", 15, 18, u"^"),
        regle(u"SLA", u"Streptomycin", 14, 16, u"b"),
        regle(u"VA2", u"Vancomycin", 14, 17),
        regle(u"amk", u"amikacin", 15, 17),
        regle(u"ERY", u"\u00c9rythromycine", 21, 24),
    };
}

TEST(ReglesAntibiotiques, ColumnChoiceAndTableInBothEncodings)
{
    // Past index 1 the name decides and not the number: index 2 with "Bacterium B" gives the
    // second bacterium's column, although index 2 with "Bacterium A" gives the first.
    const struct {
        int plus_un;
        const char16_t* nom;
        bool colonne_b;
    } cas[] = {
        {2, u"bacterium b ", true},      // case and blanks ignored
        {3, u"  Bacterium B", true},
        {1, u"Bacterium B", false},      // index 1: column 2 whatever the name
        {2, u"Bacterium A", false},
        {2, u"Bacterium C", false},      // missing: column 2
    };
    for (const char* fichier : {"regles_utf8.csv", "regles_utf16.csv"}) {
        const std::string octets = fixture(fichier);
        // The span only points into octets, which must stay alive and unchanged while the reader
        // runs.
        const std::span<const std::uint8_t> s(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(fichier) + " " + CString(c.nom).ToUtf8());
            EXPECT_EQ(lit_regles_antibiotiques(s, c.plus_un, c.nom), c.colonne_b ? colonne_b() : colonne_a());
        }
    }
}

// In column A both rows hold "/", so a well-formed file gives no rule at all. In column B row X
// has "1-2" and row Y has "/", which leaves one rule.
TEST(ReglesAntibiotiques, OnlySlashesGiveAnEmptyTable)
{
    const std::string octets = ";;A;B\r\nX;Xa;/;1-2\r\nY;Ya;/;/\r\n";
    const std::span<const std::uint8_t> s(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
    EXPECT_TRUE(lit_regles_antibiotiques(s, 1, u"A").empty());
    EXPECT_EQ(lit_regles_antibiotiques(s, 2, u"B").size(), 1u);
}

// Random bytes and random cuts of the fixtures: the reader returns, whatever
// it gets (the sanitizer build makes any overrun fail).
TEST(ReglesAntibiotiques, ArbitraryBytesAreRead)
{
    // The fixed seed makes each run draw the same inputs, so a failure can be replayed.
    std::mt19937 alea(43);
    const std::string base = fixture("regles_utf16.csv") + fixture("regles_utf8.csv");
    const char alphabet[] = ";-(<)*!^bsdnoi/0123456789 \r\n\xff\xfe\xef";
    for (int essai = 0; essai < 400; ++essai) {
        std::string octets;
        const size_t n = alea() % 200;
        // Odd rounds draw from the syntax's own characters, to get past the first checks of the
        // parser; even rounds take any byte value. The "- 1" leaves out the string's closing null.
        for (size_t k = 0; k < n; ++k)
            octets += essai % 2 ? alphabet[alea() % (sizeof alphabet - 1)] : static_cast<char>(alea());
        // Every third round starts with a cut of the real files, which can fall in the middle of a
        // line or of a UTF-16 character. The base must not be empty, as the cut is taken modulo
        // its size.
        if (essai % 3 == 0)
            octets = base.substr(0, alea() % base.size()) + octets;
        const std::span<const std::uint8_t> s(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
        // The index runs from 0 to 3, so it also covers 0, which is no valid column. The one
        // promise checked on arbitrary input is that a returned rule has a code.
        const auto table = lit_regles_antibiotiques(s, static_cast<int>(alea() % 4), u"Bacterium B");
        for (const CRegle_antibiotique& r : table)
            EXPECT_FALSE(r.m_code.IsEmpty());
    }
}

// Folder contents and the file each standard chooses.
struct Installation {
    std::vector<std::string> programme;  // names in the program folder
    std::vector<std::string> regles;     // names in "Antibiotic Rules"
    int norme;
    const char* chemin;                  // relative to the program folder; "" none
    const char16_t* libelle;
    // What verifie_md5_regles must return: 0 for an accepted file, 1 for a digest that is not the
    // recorded one, 2 when there is no file to read.
    int verification;
};

TEST(ReglesAntibiotiques, FileChoiceAndCheckByFolderContents)
{
    const std::string ok = fixture("regles_utf8.csv");
    // The label is a blank and the seven characters before the extension: "CASFM_2023-01.csv"
    // gives " 2023-01". "CLSI.CSV" is too short for that and gives its first seven, "CLSI.CS".
    // Published files are looked for in "Antibiotic Rules" and CUSTOM.csv in the program folder
    // itself; a file in the other place gives 2. Standards 0 and 6 lie outside the range and
    // choose nothing. The two spellings of the CLSI name need a file system that tells case apart.
    const Installation cas[] = {
        {{}, {"CASFM_2023-01.csv"}, NORME_CASFM, "Antibiotic Rules/CASFM_2023-01.csv", u" 2023-01", 0},
        // A stray copy in the other folder, listed first, is not taken.
        {{"CASFM_2022-05.csv"}, {"CASFM_2023-01.csv"}, NORME_CASFM, "Antibiotic Rules/CASFM_2023-01.csv",
         u" 2023-01", 0},
        {{"EUCAST_v_13.0.csv"}, {}, NORME_EUCAST, "", u"", 2},
        // The veterinary file's name holds CASFM too, and sorts first.
        {{}, {"CASFM_2023-01.csv", "CASFM_VETERINAIRE_2023-02.csv"}, NORME_CASFM,
         "Antibiotic Rules/CASFM_2023-01.csv", u" 2023-01", 0},
        {{}, {"CASFM_VETERINAIRE_2023-02.csv", "CASFM_2023-01.csv"}, NORME_VETERINAIRE,
         "Antibiotic Rules/CASFM_VETERINAIRE_2023-02.csv", u" 2023-02", 0},
        {{}, {"CASFM_VETERINAIRE_2023-02.csv"}, NORME_CASFM, "", u"", 2},
        {{}, {"clsi.csv", "CLSI.CSV"}, NORME_CLSI, "Antibiotic Rules/CLSI.CSV", u" CLSI.CS", 0},
        {{}, {"EUCAST_v_13.0.csv"}, NORME_CLSI, "", u"", 2},
        {{"CUSTOM.csv"}, {"CASFM_2023-01.csv"}, NORME_PERSONNELLE, "CUSTOM.csv", u"", 0},
        {{}, {"CUSTOM.csv"}, NORME_PERSONNELLE, "", u"", 2},
        {{}, {"CASFM_2023-01.csv"}, 0, "", u"", 2},
        {{}, {"CASFM_2023-01.csv"}, 6, "", u"", 2},
    };
    for (const Installation& c : cas) {
        SCOPED_TRACE(c.chemin);
        // A new folder for each case, as a file left by the one before could be chosen or counted.
        MachineTemporaire machine;
        for (const std::string& n : c.programme)
            machine.ecrit("program/" + n, ok);
        for (const std::string& n : c.regles)
            machine.ecrit("program/Antibiotic Rules/" + n, ok);
        machine.ecrit("program/Antibiotic Rules/readme.txt", "not a rules file");
        CReglesAntibio regles(machine.chemin("program"), md5(), empreintes_fixture());
        // Both outputs start with old values: a choice that finds nothing must empty them, or the
        // path of an earlier standard would stay in use.
        regles.m_chemin_regles = u"stale";
        CString libelle = u"stale";
        regles.choisit_fichier_regles(c.norme, libelle);
        EXPECT_EQ(regles.m_chemin_regles, *c.chemin ? machine.chemin(std::string("program/") + c.chemin) : CString());
        EXPECT_EQ(libelle, CString(c.libelle));
        EXPECT_EQ(regles.verifie_md5_regles(c.norme), c.verification);
        // The list holds the rules files of both folders, including those not chosen, but not
        // readme.txt.
        EXPECT_EQ(regles.m_fichiers_regles.size(), c.programme.size() + c.regles.size());
    }
}

TEST(ReglesAntibiotiques, RefusedFilesLeaveAnEmptyTableAfterTheirMessage)
{
    MachineTemporaire machine;
    const CString programme = machine.chemin("program");
    std::string change = fixture("regles_utf8.csv");
    // Flipping one bit keeps the length and changes the digest, so only the digest check can
    // notice it.
    change[40] ^= 1;
    const struct {
        std::string nom;
        std::string contenu;
        int norme;
        EmpreintesRegles empreintes;
        int verification;
        int boite;
    } cas[] = {
        {"Antibiotic Rules/EUCAST_2024-01.csv", change, NORME_EUCAST, empreintes_fixture(), 1, 451},
        // Unchanged, but not a recorded edition.
        {"Antibiotic Rules/EUCAST_2024-01.csv", fixture("regles_utf8.csv"), NORME_EUCAST,
         empreintes_regles_officielles(), 1, 451},
        {"Antibiotic Rules/CLSI_2024-01.csv", "", NORME_CLSI, empreintes_fixture(), 2, IDS_FICHIER_ABSENT},
        {"", "", NORME_CASFM, empreintes_fixture(), 2, IDS_REGLES_NON_INSTALLEES},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The cases share one machine, so the folder is rebuilt from nothing each time.
        fs::remove_all(machine.racine / "program");
        fs::create_directories(machine.racine / "program/Antibiotic Rules");
        // A link to a target that does not exist is listed under its name but cannot be opened.
        // This gives the case of a file that is chosen and then found absent, which differs from a
        // folder with no file of the standard.
        if (c.verification == 2 && !c.nom.empty())
            fs::create_symlink(machine.racine / "nothing", machine.racine / "program" / c.nom);
        else if (!c.nom.empty())
            machine.ecrit("program/" + c.nom, c.contenu);
        CReglesAntibio regles(programme, md5(), c.empreintes);
        // Rows are put in beforehand, so that an empty table afterwards proves the refusal removed
        // them.
        regles.m_regles = colonne_a();
        machine.ui.boxes.clear();
        // Reports already made are remembered outside the object. The first two cases refuse the
        // same path, and each must still show its own box.
        oublie_regles_signalees();
        int fermetures = 0;
        CString libelle;
        regles.charge_regles_antibiotiques(c.norme, libelle, 1, u"", [&] { ++fermetures; });
        EXPECT_TRUE(regles.m_regles.empty());
        // This is an assertion that stops the test, because boxes[0] is read just below.
        ASSERT_EQ(machine.ui.ids(), std::vector<int>{c.boite});
        // The closing callback runs once when the rules are absent, and not at all when a file is
        // there but its digest is refused.
        EXPECT_EQ(fermetures, c.boite == 451 ? 0 : 1);
        const CString texte = machine.ui.boxes[0].text;
        if (c.boite == 451)
            EXPECT_NE(texte.Find(machine.chemin("program/" + c.nom)), -1) << texte.ToUtf8();
        else if (c.nom.empty())
            EXPECT_NE(texte.Find(CString(u"No rules file of the CASFM standard")), -1) << texte.ToUtf8();
        else
            EXPECT_NE(texte.Find(CString(u" CLSI_2024-01.csv ")), -1) << texte.ToUtf8();
    }
}

// The UTF-16 fixture has no accepted digest, yet it loads without a box under the lab's standard.
// The old label must be emptied, since this table carries no edition.
TEST(ReglesAntibiotiques, LabTableIsReadWhateverItHolds)
{
    MachineTemporaire machine;
    machine.ecrit("program/CUSTOM.csv", fixture("regles_utf16.csv"));
    CReglesAntibio regles(machine.chemin("program"), md5(), empreintes_fixture());
    CString libelle = u"old";
    regles.charge_regles_antibiotiques(NORME_PERSONNELLE, libelle, 3, u"Bacterium B");
    EXPECT_TRUE(machine.ui.boxes.empty());
    EXPECT_TRUE(libelle.IsEmpty());
    EXPECT_EQ(regles.m_regles, colonne_b());

    // The shipped one holds only its header.
    fs::copy_file(fs::path(ZENT_SOURCE_DIR) / "resources/factory/CUSTOM.csv", machine.racine / "program/CUSTOM.csv",
                  fs::copy_options::overwrite_existing);
    // The same object is loaded again, so the eight rows of the first load must go even though the
    // new file brings none and no message is shown.
    regles.charge_regles_antibiotiques(NORME_PERSONNELLE, libelle, 1, u"Default");
    EXPECT_TRUE(machine.ui.boxes.empty());
    EXPECT_TRUE(regles.m_regles.empty());
}

// The full path with nothing to report: choice, digest check and reading in one call. The label
// skips the version number in the name and keeps the seven characters before ".csv".
TEST(ReglesAntibiotiques, RecordedFileIsReadForItsBacterium)
{
    MachineTemporaire machine;
    machine.ecrit("program/Antibiotic Rules/EUCAST_v_13.0_2023-01.csv", fixture("regles_utf8.csv"));
    CReglesAntibio regles(machine.chemin("program"), md5(), empreintes_fixture());
    CString libelle;
    regles.charge_regles_antibiotiques(NORME_EUCAST, libelle, 2, u"Bacterium B");
    EXPECT_TRUE(machine.ui.boxes.empty());
    EXPECT_EQ(libelle, CString(u" 2023-01"));
    EXPECT_EQ(regles.m_regles, colonne_b());
}

} // namespace

namespace {

struct CasBorne {
    const char* nom;
    const char* cellule;  // of Bacterium B, on line 3
    bool pris;
};

} // namespace

// A breakpoint a session could not read back is never taken from a rules
// file: the lab's table is refused as a whole, its file and line named.
TEST(ReglesAntibiotiques, ABreakpointNoSessionCanHoldRefusesTheTableNamingItsLine)
{
    // The limit is 1000 inclusive: 1000 is taken and 1001 refused. It applies to R, to S and to
    // the uncertainty range, where "(<99999)" gives an upper end of 99998.
    const CasBorne cas[] = {
        {"breakpoints of a real zone", "19-22", true},
        {"a bound of 1000 mm", "19-1000", true},
        {"a resistant breakpoint of 65,294 mm", "65294-22", false},
        {"a susceptible breakpoint of 1001 mm", "19-1001", false},
        {"an uncertainty range beyond a metre", "19->=22(<99999)", false},
    };
    for (const CasBorne& c : cas) {
        SCOPED_TRACE(c.nom);
        MachineTemporaire machine;
        machine.ecrit("program/CUSTOM.csv", std::string(";;Bacterium A;Bacterium B\n"
                                                        "AMX;Amoxicillin;19-22*;22\n"
                                                        "CTX;Cefotaxime;19-22;") +
                                                c.cellule + "\nGEN;Gentamicin;17-20;17-20\n");
        CReglesAntibio regles(machine.chemin("program"), md5(), empreintes_fixture());
        regles.m_regles = colonne_a();
        CString libelle;
        regles.charge_regles_antibiotiques(NORME_PERSONNELLE, libelle, 3, u"Bacterium B");
        if (c.pris) {
            EXPECT_TRUE(machine.ui.boxes.empty());
            EXPECT_EQ(regles.m_regles.size(), 3u);
            continue;
        }
        EXPECT_TRUE(regles.m_regles.empty());
        ASSERT_EQ(machine.ui.ids(), std::vector<int>{IDS_REGLES_HORS_BORNES});
        const CString texte = machine.ui.boxes[0].text;
        EXPECT_NE(texte.Find(machine.chemin("program/CUSTOM.csv")), -1) << texte.ToUtf8();
        EXPECT_NE(texte.Find(CString(u"line 3 ")), -1) << texte.ToUtf8();
        // The other bacterium's column holds no such value: it is taken.
        int ligne = -1;
        const std::string contenu = machine.lit("program/CUSTOM.csv");
        const auto octets = std::span(reinterpret_cast<const std::uint8_t*>(contenu.data()), contenu.size());
        EXPECT_EQ(lit_regles_antibiotiques(octets, 2, u"Bacterium A", &ligne).size(), 3u);
        // The line starts at -1 to show that a successful read writes it too: 0 means that no line
        // was refused. Only the column being read is checked, so the same file serves Bacterium A
        // in full.
        EXPECT_EQ(ligne, 0);
        EXPECT_TRUE(lit_regles_antibiotiques(octets, 3, u"Bacterium B", &ligne).empty());
        EXPECT_EQ(ligne, 3);
    }
}
