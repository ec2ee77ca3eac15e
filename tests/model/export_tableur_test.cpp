// The rules the session spreadsheet exports share: date and time texts read
// back, numbers read from cell texts, the CSV encoding by language, the
// title lines, and the workbook typing of the counter results.

#include "model/compteur/export_resultats.h"
#include "model/compteur/colonnes_resultats.h"
#include "model/export_tableur.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/textfile.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

namespace {

constexpr double jour_2026_12_01 = 46357;  // serial of 1 December 2026

// Every spreadsheet date counts days from 30 December 1899, across leap days
// and centuries; today is the UTC day, whatever the hour.
TEST(ExportTableur, SerialDaysAndToday)
{
    struct Cas {
        int annee, mois, jour;
        double serie;
    };
    const Cas cas[] = {{1899, 12, 30, 0},    {1900, 1, 1, 2},     {1970, 1, 1, 25569},
                       {2000, 2, 29, 36585}, {2000, 3, 1, 36586}, {2026, 12, 1, jour_2026_12_01},
                       {2100, 3, 1, 73110},  {1800, 1, 1, -36522}};
    for (const Cas& c : cas) {
        EXPECT_EQ(serie_jour(c.annee, c.mois, c.jour), c.serie) << c.annee << "-" << c.mois << "-" << c.jour;
    }
    // 1 December 2026 at 23:59:30 UTC is still that day.
    ManualClock horloge(std::chrono::system_clock::time_point(std::chrono::seconds(1796169570)));
    EXPECT_EQ(serie_aujourdhui_utc(), jour_2026_12_01);
    horloge.advance(std::chrono::seconds(30));
    EXPECT_EQ(serie_aujourdhui_utc(), jour_2026_12_01 + 1);
}

TEST(ExportTableur, DatesAndTimesFromTheListsTexts)
{
    Locale l;
    l.date_format = u"%d.%m.%Y";
    l.time_format = u"%I:%M:%S %p";
    struct Cas {
        const char16_t* texte;
        const char16_t* format;
        double attendu;
    };
    const Cas dates[] = {
        {u"12/01/2026", u"%m/%d/%Y", jour_2026_12_01},
        {u"01/12/2026", u"%d/%m/%Y", jour_2026_12_01},
        {u" 12/1/2026 ", u"%m/%d/%Y", jour_2026_12_01},
        {u"01.12.2026", u"%x", jour_2026_12_01},
        {u"02/29/2024", u"%m/%d/%Y", 45351},
        {u"", u"%m/%d/%Y", 0.0},
        {u"late", u"%m/%d/%Y", 0.0},
        {u"2026-12-01", u"%m/%d/%Y", 0.0},
        {u"12/01/2026 x", u"%m/%d/%Y", 0.0},
        {u"13/01/2026", u"%m/%d/%Y", -1.0},
        {u"02/29/2026", u"%m/%d/%Y", -1.0},
        {u"04/31/2026", u"%m/%d/%Y", -1.0},
    };
    for (const Cas& c : dates)
        EXPECT_DOUBLE_EQ(serie_date(c.texte, c.format, l), c.attendu) << CString(c.texte).ToUtf8();

    const struct {
        const char16_t* texte;
        double attendu;
    } heures[] = {
        {u"08:30:00 AM", 8.5 / 24},
        {u"12:00:00 AM", 0.0},
        {u"01:15:30 PM", (13 * 3600 + 15 * 60 + 30) / 86400.0},
        {u"08:30:00", 0.0},
        {u"13:00:00 PM", -1.0},
        {u"08:61:00 AM", -1.0},
    };
    for (const auto& c : heures)
        EXPECT_DOUBLE_EQ(serie_heure(c.texte, l), c.attendu) << CString(c.texte).ToUtf8();
    EXPECT_DOUBLE_EQ(serie_heure(u"23:59:59", Locale::c()), 86399 / 86400.0);
}

TEST(ExportTableur, NumbersAsTheCRuntimeReadsThem)
{
    double d = -5;
    long n = -5;
    EXPECT_TRUE(lit_nombre_texte(u"2.400E+03", d));
    EXPECT_DOUBLE_EQ(d, 2400);
    EXPECT_TRUE(lit_nombre_texte(u"1,500000", d));
    EXPECT_DOUBLE_EQ(d, 1.5);
    for (const char16_t* t : {u"", u"1.0/10", u"1e-2x", u"INF", u"abc", u"1,000.5"})
        EXPECT_FALSE(lit_nombre_texte(t, d)) << CString(t).ToUtf8();
    EXPECT_TRUE(lit_entier_texte(u" 50", n));
    EXPECT_EQ(n, 50);
    for (const char16_t* t : {u"", u"--- Average ---", u"12a", u"99999999999"})
        EXPECT_FALSE(lit_entier_texte(t, n)) << CString(t).ToUtf8();
}

TEST(ExportTableur, EncodingTitleLinesAndSessionName)
{
    for (const char16_t* l : {u"FRA", u"ENU", u"", u"fra"})
        EXPECT_EQ(encodage_csv(l), CTextFileBase::UTF8) << CString(l).ToUtf8();
    for (const char16_t* l : {u"JPN", u"CHS", u"RUS", u"DEU"})
        EXPECT_EQ(encodage_csv(l), CTextFileBase::UTF16_LE) << CString(l).ToUtf8();

    const TitreExportTableur titre{u"ZENT, version 1 2", u"Smith; J", u"unused"};
    EXPECT_EQ(lignes_titre_csv(titre, u";", u"12/13/2026 09:30:05"),
              CString(u";ZENT, version 1 2\r\n;Operator name :;\"Smith; J\"\r\n;Date:;12/13/2026 09:30:05\r\n"));
    EXPECT_EQ(lignes_titre_csv(titre, u",", u"d"),
              CString(u",\"ZENT, version 1 2\"\r\n,Operator name :,Smith; J\r\n,Date:,d\r\n"));

    EXPECT_EQ(nom_session_export(u"/data/run 7.sca", u"Session 3"), CString(u"run 7.sca"));
    EXPECT_EQ(nom_session_export(u"", u"Session 3"), CString(u"Session 3"));
}

TEST(ExportTableur, FractionProtectionBeforeTheFirstSlash)
{
    EXPECT_EQ(protege_fraction(u"1/20", u","), CString(u"1,0/20"));
    EXPECT_EQ(protege_fraction(u"3/4/5", u"."), CString(u"3.0/4/5"));
    EXPECT_EQ(protege_fraction(u"1e-2", u"."), CString(u"1e-2"));
}

// A details table of one sample row and one average row, the typing of
// the cells the fixture session of the window tests does not reach.
TEST(ExportTableur, WorkbookTypingOfTheCounterColumns)
{
    colonnes_par_defaut(true);
    TableResultats t;
    t.nombre_colonnes = NB_COLONNES_FIXES;
    t.titres.resize(NB_COLONNES_FIXES, u"t");
    LigneResultat l;
    l.donnee = 0;
    l.textes.resize(NB_COLONNES_FIXES);
    l.textes[0] = u"012345678901";
    l.textes[2] = u"12";
    l.textes[6] = u"40";
    l.textes[7] = u"87.500000";
    l.textes[8] = u" 50";
    l.textes[11] = u"1.25";
    l.textes[16] = u"not a date";
    LigneResultat m = l;
    m.donnee = LIGNE_MOYENNE;
    m.textes[0] = u"0042";
    m.textes[2] = u"--- Average ---";
    m.textes[8] = u"--- Average ---";
    t.lignes = {l, m};
    const std::vector<int> colonnes = colonnes_exportees(t);
    const auto lignes = cellules_tableur_resultats(t, Locale::c());
    ASSERT_EQ(lignes.size(), 3u);
    const auto de = [&](size_t ligne, int colonne) {
        const auto i = std::find(colonnes.begin(), colonnes.end(), colonne) - colonnes.begin();
        return lignes[ligne].at(static_cast<size_t>(i));
    };
    using G = CelluleTableur::Genre;
    EXPECT_EQ(de(1, 0), CelluleTableur::de_texte(u"'012345678901"));  // the spreadsheet's text mark
    EXPECT_EQ(de(2, 0), CelluleTableur::de_texte(u"0042"));
    EXPECT_EQ(de(1, 2), (CelluleTableur{G::entier, {}, 12}));
    EXPECT_EQ(de(2, 2), CelluleTableur::de_texte(u"--- Average ---"));
    EXPECT_EQ(de(1, 6), (CelluleTableur{G::entier, {}, 40}));
    EXPECT_EQ(de(1, 7), (CelluleTableur{G::nombre, {}, 87.5}));
    EXPECT_EQ(de(1, 8), (CelluleTableur{G::entier, {}, 50}));
    EXPECT_EQ(de(2, 8), CelluleTableur::de_texte(u"--- Average ---"));
    EXPECT_EQ(de(1, 11), (CelluleTableur{G::nombre, {}, 1.25}));
    EXPECT_EQ(de(1, 16), (CelluleTableur{G::date, {}, 0.0}));
    EXPECT_EQ(de(1, 15), CelluleTableur{});
}

} // namespace
