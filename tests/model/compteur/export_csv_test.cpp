/*
 * Checks the CSV export of counted samples, from the settings file to the bytes on disk.
 * lit_reglages_export_csv reads the file path and the column titles and writes the header of a new
 * file; ecrit_ligne_export_csv then appends the line that construit_ligne_export_csv builds for a
 * sample. That order matters, since the export settings are kept between calls, as are the paths
 * and the locale that the fixture sets and puts back. The guarding and quoting of cells is tested
 * on its own first.
 */
#include "model/compteur/export_csv.h"

#include "model/cellule_csv.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/file.h"
#include "platform/core/locale_info.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary root holding the settings file and, once the folder "out" is
// created, the export file.
class ExportCsv : public ::testing::Test {
protected:
    static constexpr const char* INI = "etc/ZENT_VELMORANTICS.INI";
    // The locale in force is saved before the body replaces it, so that the destructor can put it
    // back.
    ExportCsv() : m_locale(current_locale())
    {
        Locale l = Locale::c();
        l.list_separator = u";";
        // The expected lines are written with ";" between cells and "." as decimal sign, so the
        // locale must be fixed before a line is built.
        set_current_locale(l);
        // The machine's settings file, as the start-up finds it.
        set_paths(paths_under_root(m_dossier.path()));
        m_reglages.chemin_fichier_ini();
    }
    // Paths, locale and export settings outlive the fixture. Without the empty settings the next
    // test would still find this one's export active, pointing into a folder that no longer
    // exists.
    ~ExportCsv() override
    {
        set_paths(std::nullopt);
        set_current_locale(m_locale);
        definit_reglages_export_csv({});
    }

    // The settings file's counter section with these keys, then the start-up read.
    bool configure(const std::string& cles, const fs::path& fichier)
    {
        // The file is written anew at each call, so keys from an earlier call do not linger. The
        // result is the start-up's own: false when the export file cannot be created.
        m_dossier.write(INI, "[ColonyCounter]\r\nExport_CSV=" + fichier.string() + "\r\n" + cles);
        return lit_reglages_export_csv(m_reglages);
    }
    // The folder "out" is not created by the fixture: a test that expects the file to be written
    // has to create it first.
    fs::path fichier() const { return m_dossier / "out" / "results.csv"; }

    // Marked as an automatic count, which the rescaling and the area column depend on; a forced
    // count gets neither.
    static CEchantillon_compteur echantillon(const char16_t* numero, int compte)
    {
        CEchantillon_compteur e;
        e.m_numero = numero;
        e.m_nombre_ufc = compte;
        e.m_compte_automatique = true;
        return e;
    }

    TempFolder m_dossier{"zcsv"};
    CReglages_application m_reglages;
    Locale m_locale;
};

} // namespace

TEST(CelluleCsv, FormulasAreDisarmedAndNumbersLeftAlone)
{
    struct Cas {
        const char16_t* texte;
        const char16_t* protege;
        const char16_t* cite;
    };
    // A leading =, +, @, tab or CR, or a "-", gets an apostrophe unless the whole text is a
    // number: "+0,25" stays, "+33 1 23" does not because of its blanks. The apostrophe is added
    // before quoting, so it ends up inside the quotes, and inner quotes are doubled: ="x" becomes
    // "'=""x""".
    const Cas cas[] = {
        {u"=1+2", u"'=1+2", u"\"'=1+2\""},
        {u"+33 1 23", u"'+33 1 23", u"\"'+33 1 23\""},
        {u"@SUM(A1)", u"'@SUM(A1)", u"\"'@SUM(A1)\""},
        {u"\tx", u"'\tx", u"\"'\tx\""},
        {u"\rx", u"'\rx", u"\"'\rx\""},
        {u"-5", u"-5", u"\"-5\""},
        {u"-1.5E+03", u"-1.5E+03", u"\"-1.5E+03\""},
        {u"+0,25", u"+0,25", u"\"+0,25\""},
        {u"-", u"'-", u"\"'-\""},
        {u"say \"hi\"", u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"=\"x\"", u"'=\"x\"", u"\"'=\"\"x\"\"\""},
        {u"", u"", u"\"\""},
        {u"A1", u"A1", u"\"A1\""},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(protege_formule_csv(c.texte), CString(c.protege)) << CString(c.texte).ToUtf8();
        EXPECT_EQ(guillemets_csv(c.texte), CString(c.cite)) << CString(c.texte).ToUtf8();
    }
    // An exponent without digits or a second decimal point makes the text no number, so a sign in
    // front of it would be guarded.
    EXPECT_FALSE(est_nombre_csv(u"1e"));
    EXPECT_FALSE(est_nombre_csv(u"1.2.3"));
    EXPECT_TRUE(est_nombre_csv(u"1e-2"));
}

TEST_F(ExportCsv, ANewFileGetsItsHeaderOnceAndEachSampleItsLine)
{
    fs::create_directories(fichier().parent_path());
    ASSERT_TRUE(configure("SampleNumberField=N\xC2\xB0\r\nUFCAutoField=Count\r\n", fichier()));
    EXPECT_TRUE(export_csv_actif());
    // The header is there before any sample is written, and its titles are not quoted. The bytes
    // C2 B0 are the degree sign in UTF-8 and pass from the settings file to the export unchanged.
    EXPECT_EQ(read_file(fichier()), "N\xC2\xB0;Count\r\n");
    ASSERT_TRUE(ecrit_ligne_export_csv(echantillon(u"12", 57)));
    // A second start-up finds the file: no second header.
    ASSERT_TRUE(configure("SampleNumberField=N\xC2\xB0\r\nUFCAutoField=Count\r\n", fichier()));
    // A count of 0 is a result and is written as 0, not as an empty cell.
    ASSERT_TRUE(ecrit_ligne_export_csv(echantillon(u"13", 0)));
    EXPECT_EQ(read_file(fichier()), "N\xC2\xB0;Count\r\n\"12\";57\r\n\"13\";0\r\n");
}

TEST_F(ExportCsv, EveryColumnWritesItsValueInItsForm)
{
    fs::create_directories(fichier().parent_path());
    // The concentration column's key is written without its trailing blank
    // here: the settings engine trims names, so both read the same line.
    ASSERT_TRUE(configure("SampleNumberField=N\r\nVolField=Vol\r\nDilutionRateField=Dil\r\nUFCAutoField=CFU\r\n"
                          "UFCPermLAutoField=CFU/mL\r\nAreaField=Area\r\nSensitivityField=Sens\r\n"
                          "ParameterSetField=Set\r\nAuto_ForcedField=AF\r\nMeanCFUDiameterField=Mean\r\n"
                          "MinCFUDiameterField=Min\r\nMaxCFUDiameterField=Max\r\nDebrisField=Debris\r\n"
                          "CommentsField=Comments\r\nDateField=Date\r\nTimeField=Time\r\nAuthorField=Author\r\n"
                          "UFCAutoField_c1=C1\r\nUFCPermLAutoField_c1=C1/mL\r\nUFCAutoField_c4=C4\r\n"
                          "UFCPermLAutoField_c7=C7/mL\r\n",
                          fichier()));
    const std::string entete =
        "N;Vol;Dil;CFU;CFU/mL;Area;Sens;Set;AF;Mean;Min;Max;Debris;Comments;Date;Time;Author;C1;C1/mL;C4;C7/mL\r\n";
    EXPECT_EQ(read_file(fichier()), entete);

    // 25 colonies on 0.5 of 1.0 mL with m_prorata set: the count column shows 50 and the area 50
    // %. The sensitivity of 50 is set too, but its cell stays empty with this medium.
    const auto base = [] {
        CEchantillon_compteur e = echantillon(u"S1", 25);
        // 1/10 itself reads "1e-1" (a power of ten); 2/10 keeps its slash.
        e.m_taux_dilution = CTauxDilution(2, 10);
        e.m_concentration = 2500.0f;
        e.m_parametre.m_nom = u"PCA";
        e.m_parametre.m_volume_inocule = 1.0f;
        e.m_parametre.m_diametre_debris = 0.5f;
        e.m_parametre.m_sensibilite = 50;
        e.m_parametre.m_milieu = MILIEU_PCA_TSA;
        e.m_volume = 0.5f;
        e.m_prorata = true;
        e.m_nombre_classes = 3;
        e.m_automatique_classe[1] = e.m_automatique_classe[2] = e.m_automatique_classe[3] = true;
        e.m_ufc_classe[1] = 20;
        e.m_concentration_classe[1] = 2000.0f;
        e.m_commentaire = u"Good growth\r\nCheck plate";
        // Used while the history is empty; once there is an entry, its date, time and user fill
        // the three columns instead.
        e.m_date_comptage = u"03/07/2024";
        e.m_heure_comptage = u"14:05:09";
        return e;
    };
    struct Cas {
        const char* nom;
        std::function<void(CEchantillon_compteur&)> modifie;
        std::string ligne;
    };
    // Class 1 is written as it stands, 20, even where the total is rescaled. Columns C4 and C7/mL
    // lie beyond the 3 classes: their cells are empty but keep their separators, so each line has
    // the header's 21 columns.
    const std::string fin_classes = "20;2.000E+03;;\r\n";
    const Cas cas[] = {
        {"plain, rescaled half plate, two-line comment",
         {},
         "\"S1\";1.000000;\"2/10\";50;2.500E+03;50.000000;;\"PCA\";\"A\";;;;0.50;\"Good growth - Check plate\";"
         "03/07/2024;14:05:09;\"\";" + fin_classes},
        {"comment with a lone CR",
         [](CEchantillon_compteur& e) { e.m_commentaire = u"Good growth\rCheck plate"; },
         "\"S1\";1.000000;\"2/10\";50;2.500E+03;50.000000;;\"PCA\";\"A\";;;;0.50;\"Good growth - Check plate\";"
         "03/07/2024;14:05:09;\"\";" + fin_classes},
        {"comment with LF only and a quote",
         [](CEchantillon_compteur& e) { e.m_commentaire = u"Good growth\nCheck \"plate\""; },
         "\"S1\";1.000000;\"2/10\";50;2.500E+03;50.000000;;\"PCA\";\"A\";;;;0.50;\"Good growth - Check \"\"plate\"\"\";"
         "03/07/2024;14:05:09;\"\";" + fin_classes},
        {"a formula as comment, power-of-ten dilution",
         [](CEchantillon_compteur& e) {
             e.m_commentaire = u"=1+2";
             // Built from text, the rate is written as 1e-2 without quotes; 2/10, which keeps its
             // slash, is quoted.
             e.m_taux_dilution = CTauxDilution(u"1e-2", true);
         },
         "\"S1\";1.000000;1e-2;50;2.500E+03;50.000000;;\"PCA\";\"A\";;;;0.50;\"'=1+2\";03/07/2024;14:05:09;\"\";" +
             fin_classes},
        {"a power-of-ten fraction",
         [](CEchantillon_compteur& e) { e.m_taux_dilution = CTauxDilution(1, 10); },
         "\"S1\";1.000000;1e-1;50;2.500E+03;50.000000;;\"PCA\";\"A\";;;;0.50;\"Good growth - Check plate\";"
         "03/07/2024;14:05:09;\"\";" + fin_classes},
        {"plain-number dilution, forced count: no rescale, no area, F",
         [](CEchantillon_compteur& e) {
             e.m_taux_dilution = CTauxDilution(0.5f);
             // A forced count is written as entered, 25, although m_prorata is set and only half
             // the volume was counted.
             e.m_compte_automatique = false;
         },
         "\"S1\";1.000000;0.5;25;2.500E+03;;;\"PCA\";\"F\";;;;0.50;\"Good growth - Check plate\";03/07/2024;"
         "14:05:09;\"\";" + fin_classes},
        {"spiral: counted volume, no area; medium 6 shows sensitivity; diameters; history",
         [](CEchantillon_compteur& e) {
             // The volume column switches from the plated 1.0 to the counted 0.5, and the count
             // stays 25 despite m_prorata.
             e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
             e.m_parametre.m_milieu = MILIEU_YM;
             // Mean, minimum and maximum in that order, written with two decimals: 1.234 gives
             // 1.23.
             e.m_diametres = {1.234, 0.5, 2.0};
             CEntree_historique h;
             h.m_date = u"03/08/2024";
             h.m_heure = u"09:00:00";
             h.m_utilisateur = u"ana";
             e.m_historique.push_back(h);
         },
         "\"S1\";0.500000;\"2/10\";25;2.500E+03;; 50;\"PCA\";\"A\";1.23;0.50;2.00;0.50;\"Good growth - Check plate\";"
         "03/08/2024;09:00:00;\"ana\";" + fin_classes},
        {"one class: the others empty but present; counted portion 0 does not rescale",
         [](CEchantillon_compteur& e) {
             // The class array still holds 20, but with no classes declared the four class cells
             // are empty. The volume of 0 gives no share, so the area is empty and the count stays
             // 25.
             e.m_nombre_classes = 0;
             e.m_volume = 0;
         },
         "\"S1\";1.000000;\"2/10\";25;2.500E+03;;;\"PCA\";\"A\";;;;0.50;\"Good growth - Check plate\";03/07/2024;"
         "14:05:09;\"\";;;;\r\n"},
    };
    std::string attendu = entete;
    for (const Cas& c : cas) {
        CEchantillon_compteur e = base();
        // The first case has no change to make, and calling an empty std::function would throw.
        if (c.modifie)
            c.modifie(e);
        EXPECT_EQ(construit_ligne_export_csv(e).ToUtf8(), c.ligne) << c.nom;
        ASSERT_TRUE(ecrit_ligne_export_csv(e)) << c.nom;
        attendu += c.ligne;
    }
    // Comparing the whole file shows that the lines were appended in order under a single header,
    // with the same bytes as the built ones.
    EXPECT_EQ(read_file(fichier()), attendu);
}

TEST_F(ExportCsv, TheDecimalSignAndSeparatorAreTheLocales)
{
    Locale francais = Locale::c();
    francais.decimal_sign = u",";
    francais.list_separator = u";";
    // Set before configure, so that the header and the lines are both written under the same
    // locale.
    set_current_locale(francais);
    fs::create_directories(fichier().parent_path());
    ASSERT_TRUE(configure("VolField=Vol\r\nDilutionRateField=Dil\r\nUFCPermLAutoField =CFU/mL\r\n", fichier()));
    CEchantillon_compteur e = echantillon(u"1", 3);
    e.m_concentration = 1234.5f;
    e.m_taux_dilution = CTauxDilution(0.5f);
    // 1234.5 lies exactly halfway between 1.234E+03 and 1.235E+03, and the even last digit is
    // kept. Decimal commas do not split cells because the separator is ";".
    EXPECT_EQ(construit_ligne_export_csv(e).ToUtf8(), "1,000000;0,5;1,234E+03\r\n");
}

TEST_F(ExportCsv, AFileLockedByAnotherProgramIsReportedAndLeftAsItWas)
{
    fs::create_directories(fichier().parent_path());
    ASSERT_TRUE(configure("SampleNumberField=N\r\n", fichier()));
    ASSERT_TRUE(ecrit_ligne_export_csv(echantillon(u"1", 1)));
    const std::string avant = read_file(fichier());
    {
        // Another program has it open and denies writing.
        const int fd = ::open(fichier().c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // A flock belongs to the open file, not to the process, so this second descriptor blocks
        // the export just as another program would. LOCK_NB makes a failure show at once instead
        // of hanging the test.
        ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
        EXPECT_FALSE(ecrit_ligne_export_csv(echantillon(u"2", 2)));
        const CString message = message_erreur_export_csv();
        EXPECT_FALSE(message.IsEmpty());
        EXPECT_LE(message.GetLength(), 350);
        ::close(fd);
    }
    // A refused write must leave no partial line behind.
    EXPECT_EQ(read_file(fichier()), avant);
    // Closing the descriptor released the lock, so the same sample can be written again without
    // reading the settings anew.
    ASSERT_TRUE(ecrit_ligne_export_csv(echantillon(u"2", 2)));
    EXPECT_EQ(read_file(fichier()), avant + "\"2\"\r\n");
}

TEST_F(ExportCsv, AFolderThatIsNotThereFailsAtStartUpAndTheHeaderComesWithTheFirstFile)
{
    EXPECT_FALSE(configure("SampleNumberField=N\r\n", fichier()));
    // The failed start-up keeps the settings: the export stays active and later samples are still
    // tried.
    EXPECT_TRUE(export_csv_actif());
    EXPECT_GE(message_erreur_export_csv().Find(from_fs_path(fichier())), 0);
    EXPECT_FALSE(fs::exists(fichier()));
    fs::create_directories(fichier().parent_path());
    // The writer finds no file and puts the header in front of the first line, so a folder that
    // appears late still gives a complete file.
    ASSERT_TRUE(ecrit_ligne_export_csv(echantillon(u"7", 1)));
    EXPECT_EQ(read_file(fichier()), "N\r\n\"7\"\r\n");
}

TEST_F(ExportCsv, NoFileConfiguredWritesNothing)
{
    // Written directly because configure always adds the Export_CSV key, whose absence is what is
    // tested here.
    m_dossier.write(INI, "[ColonyCounter]\r\nSampleNumberField=N\r\n");
    EXPECT_TRUE(lit_reglages_export_csv(m_reglages));
    EXPECT_FALSE(export_csv_actif());
    // With no file configured there is nothing to do, which counts as success: false is kept for a
    // real failure.
    EXPECT_TRUE(ecrit_ligne_export_csv(echantillon(u"7", 1)));
    EXPECT_TRUE(fs::is_empty(m_dossier.path()) || !fs::exists(fichier()));
}
