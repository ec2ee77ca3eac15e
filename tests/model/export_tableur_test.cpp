// The rules the session spreadsheet exports share: date and time texts read
// as values, the CSV encoding by language, the title lines, and the
// workbook typing of the counter results.

#include "model/compteur/export_resultats.h"
#include "model/compteur/colonnes_resultats.h"
#include "model/compteur/table_resultats.h"
#include "analysis/codes/codes_analyse.h"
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

std::unique_ptr<CEchantillon_compteur> echantillon(const CString& dilution, int nombre)
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = u"012345678901";
    e->m_taux_dilution = CTauxDilution(dilution, true);
    e->m_nombre_ufc = nombre;
    e->m_volume = 0.875f;
    e->m_statut_limite_total = LIMITE_RESPECTEE;
    e->m_parametre.m_nom = u"Set A";
    e->m_concentration = static_cast<float>(nombre / e->m_taux_dilution.applique(1.0f));
    return e;
}

// Two samples at two dilutions and their average row, the typing of the
// cells the fixture session of the window tests does not reach: each
// figure of the rows is a number, each text a text, and no cell is read
// back from a text.
TEST(ExportTableur, WorkbookTypingOfTheCounterColumns)
{
    colonnes_par_defaut(true);
    std::vector<std::unique_ptr<CEchantillon_compteur>> echantillons;
    echantillons.push_back(echantillon(u"1", 12));
    CEchantillon_compteur& e = *echantillons.back();
    e.m_compte_automatique = true;
    e.m_parametre.m_milieu = MILIEU_PERSONNALISE;
    e.m_parametre.m_sensibilite = 50;
    e.m_diametres = {1.25, 1.0, 1.5};
    e.m_date_comptage = u"not a date";
    e.m_heure_comptage = u"08:30:00";
    echantillons.push_back(echantillon(u"1/10", 3));
    const TableResultats t = construit_table_resultats(echantillons, MODE_DETAILS);
    ASSERT_EQ(t.lignes.size(), 3u);
    ASSERT_EQ(t.lignes[2].donnee, LIGNE_MOYENNE);
    const std::vector<int> colonnes = colonnes_exportees(t);
    const auto lignes = cellules_tableur_resultats(t, Locale::c());
    ASSERT_EQ(lignes.size(), 4u);
    const auto de = [&](size_t ligne, int colonne) {
        const auto i = std::find(colonnes.begin(), colonnes.end(), colonne) - colonnes.begin();
        return lignes[ligne].at(static_cast<size_t>(i));
    };
    using G = CelluleTableur::Genre;
    EXPECT_EQ(de(1, 0), CelluleTableur::de_texte(u"'012345678901"));  // the spreadsheet's text mark
    EXPECT_EQ(de(3, 0), CelluleTableur::de_texte(u"'012345678901"));
    EXPECT_EQ(de(1, 2), (CelluleTableur{G::entier, {}, 12}));
    EXPECT_EQ(de(3, 2), CelluleTableur::de_texte(u"--- Average ---"));
    EXPECT_EQ(de(1, 3), CelluleTableur::de_texte(u"1"));  // a dilution is a text
    EXPECT_EQ(de(1, 4), (CelluleTableur{G::nombre, {}, 1.0}));
    EXPECT_EQ(de(1, 5), (CelluleTableur{G::nombre, {}, 12.0}));
    // The average: (12 + 3) / (0.875 + 0.0875), as the list shows it
    // (1.558E+01), not the float behind it.
    EXPECT_EQ(t.lignes[2].texte(5), CString(u"1.558E+01"));
    EXPECT_EQ(de(3, 5), (CelluleTableur{G::nombre, {}, 15.58}));
    EXPECT_EQ(de(1, 6), (CelluleTableur{G::entier, {}, 14}));  // 12 x 100 / 87.5, rounded
    EXPECT_EQ(de(1, 7), (CelluleTableur{G::nombre, {}, 87.5}));
    EXPECT_EQ(de(1, 8), (CelluleTableur{G::entier, {}, 50}));
    EXPECT_EQ(de(3, 8), CelluleTableur{});
    EXPECT_EQ(de(1, 11), (CelluleTableur{G::nombre, {}, 1.25}));
    EXPECT_EQ(de(1, 14), (CelluleTableur{G::nombre, {}, 0.0}));
    EXPECT_EQ(de(1, 15), CelluleTableur{});
    // A date that does not read as one stays its text; the time is a value.
    EXPECT_EQ(de(1, 16), CelluleTableur::de_texte(u"not a date"));
    EXPECT_EQ(de(1, 17), (CelluleTableur{G::date, {}, 8.5 / 24}));
    // Nothing is a text that a shown figure would be.
    EXPECT_EQ(de(2, 2), (CelluleTableur{G::entier, {}, 3}));
}

} // namespace
