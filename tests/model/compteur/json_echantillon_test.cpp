/*
 * Checks the JSON text written for a sample and the names of the files that hold it. A common
 * sample is turned into text, then read back with a Boost parser for its values and searched as
 * raw text where quotes or line ends matter, since the parsed tree keeps numbers as strings. The
 * tests on file names write into temporary folders, because the name chosen depends on the files
 * already there.
 */
#include "model/compteur/json_echantillon.h"

#include "model/compteur/enregistrement.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/paths.h"
#include "tests/platform_core/time_zone.h"
#include "tests/support/files.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

namespace pt = boost::property_tree;

// read_json throws on malformed text, so each call also checks that the text parses.
pt::ptree lit_json(const std::string& texte)
{
    std::istringstream flux(texte);
    pt::ptree arbre;
    pt::read_json(flux, arbre);
    return arbre;
}

CMarque_colonie marque(int x, int y, int classe, int surface)
{
    CMarque_colonie m;
    m.x = x;
    m.y = y;
    m.classe = classe;
    m.surface = surface;
    return m;
}

// Class slots 0 and 2 are defined and slot 1 is skipped. A mark's class counts the defined classes
// from 1, through m_indices_classes: class 1 leads to slot 0, "Red", and class 2 to slot 2,
// "Blue". Class 0 has no label.
CEchantillon_compteur echantillon_json()
{
    CEchantillon_compteur e;
    e.m_numero = u"A/12";
    e.m_parametre.m_nom = u"PCA";
    e.m_parametre.m_classes[0] = {true, 0, u"Red"};
    e.m_parametre.m_classes[2] = {true, 0, u"Blue"};
    e.m_parametre.m_nombre_classes_definies = 2;
    e.m_parametre.m_indices_classes[0] = 0;
    e.m_parametre.m_indices_classes[1] = 2;
    e.m_champ_mm = 90.0f;
    e.m_hauteur_image = 900;
    e.m_historique.push_back(entree_historique(utc_moment(2024, 3, 7, 13, 5, 9), u"ana", u"Sample analysis"));
    e.m_colonies_detectees.AddTail(marque(10, 20, 0, 314));
    e.m_colonies_detectees.AddTail(marque(30, 40, 2, 314));
    return e;
}

} // namespace

TEST(Json, TheFileDescribesTheSampleAndItsMarks)
{
    // The modification time is UTC, so the text must show the same 13:05:09Z under both zones.
    for (const char* zone : {k_tz_paris, k_tz_new_york}) {
        TimeZone tz(zone);
        const std::string texte = texte_json_echantillon(echantillon_json(), 1000);
        // Text mode: CR LF only.
        EXPECT_EQ(texte.find("\n"), texte.find("\r\n") + 1);
        // The check above also fails on a text without any line feed, as npos + 1 wraps to 0; this
        // loop therefore cannot pass unnoticed by having nothing to visit.
        for (size_t i = texte.find('\n'); i != std::string::npos; i = texte.find('\n', i + 1))
            EXPECT_EQ(texte[i - 1], '\r');
        const pt::ptree arbre = lit_json(texte);
        EXPECT_EQ(arbre.get<std::string>("image_id"), "A/12");
        EXPECT_EQ(arbre.get<std::string>("modified"), "2024-03-07T13:05:09Z");
        EXPECT_EQ(arbre.get<std::string>("setting"), "PCA");
        // The ratio uses the 1000 passed as argument, not the record's image height of 900, which
        // serves for the diameters in millimetres below.
        EXPECT_NEAR(arbre.get<double>("px_per_mm_ratio"), 1000.0 / 90.0, 1e-5);
        // Keys in order, no manual lists when empty.
        std::vector<std::string> cles;
        for (const auto& [cle, valeur] : arbre)
            cles.push_back(cle);
        // The whole list is compared, so both the order of the keys and the absence of the two
        // manual lists are checked.
        EXPECT_EQ(cles, (std::vector<std::string>{"image_id", "modified", "setting", "px_per_mm_ratio",
                                                  "automatically_counted_colonies"}));
        const pt::ptree& colonies = arbre.get_child("automatically_counted_colonies");
        ASSERT_EQ(colonies.size(), 2u);
        const pt::ptree& premiere = colonies.begin()->second;
        EXPECT_FALSE(premiere.get_optional<std::string>("label"));
        // An area of 314 gives 2 x sqrt(314 / pi) = 19.995 pixels, written as 20.
        EXPECT_EQ(premiere.get<int>("diameter_px"), 20);
        // The millimetres come from the unrounded diameter: 19.995 x 90 / 900 = 1.9995. Starting
        // from the rounded 20 would give 2.0, outside the tolerance.
        EXPECT_NEAR(premiere.get<double>("diameter_mm"), 2 * std::sqrt(314 / 3.14159265) * 90 / 900, 1e-4);
        EXPECT_EQ(premiere.get<int>("x"), 10);
        EXPECT_EQ(premiere.get<int>("y"), 20);
        // Class 2 is the set's second present class.
        EXPECT_EQ(std::next(colonies.begin())->second.get<std::string>("label"), "Blue");
        // Numbers are bare.
        EXPECT_NE(texte.find("\"diameter_px\": 20,"), std::string::npos) << texte;
        EXPECT_NE(texte.find("\"x\": 10,"), std::string::npos);
    }
}

TEST(Json, ManualListsAddedMarksHaveNoDiameters)
{
    CEchantillon_compteur e = echantillon_json();
    // The added mark has an area of 50, yet neither diameter may be written for it.
    e.m_colonies_ajoutees.AddTail(marque(5, 6, 1, 50));
    e.m_colonies_supprimees.AddTail(marque(7, 8, 0, 78));
    const pt::ptree arbre = lit_json(texte_json_echantillon(e, 900));
    const pt::ptree& ajoutee = arbre.get_child("manually_counted_colonies").begin()->second;
    EXPECT_EQ(ajoutee.get<std::string>("label"), "Red");
    EXPECT_FALSE(ajoutee.get_optional<int>("diameter_px"));
    EXPECT_FALSE(ajoutee.get_optional<double>("diameter_mm"));
    const pt::ptree& supprimee = arbre.get_child("manually_deleted_colonies").begin()->second;
    // 2 x sqrt(78 / pi) = 9.97, rounded to 10: a removed mark keeps its diameter, unlike an added
    // one.
    EXPECT_EQ(supprimee.get<int>("diameter_px"), 10);
}

TEST(Json, OnlyValuesThatStayValidJsonLoseTheirQuotes)
{
    struct Cas {
        const char* entree;
        const char* sortie;
    };
    // A value loses its quotes when it is true, false, null, or an unsigned number with no
    // needless leading zero and with digits after its point. Negative and exponent forms stay
    // quoted although JSON would accept them bare. "12" used as a key also stays quoted, since
    // JSON keys must be strings.
    const Cas cas[] = {
        {"{\"a\": \"12\"}", "{\"a\": 12}"},
        {"{\"a\": \"0042\"}", "{\"a\": \"0042\"}"},
        {"{\"a\": \"0\"}", "{\"a\": 0}"},
        {"{\"a\": \"0.5\"}", "{\"a\": 0.5}"},
        {"{\"a\": \"12.\"}", "{\"a\": \"12.\"}"},
        {"{\"a\": \"-3\"}", "{\"a\": \"-3\"}"},
        {"{\"a\": \"1e-05\"}", "{\"a\": \"1e-05\"}"},
        {"{\"a\": \"true\", \"b\": \"null\", \"c\": \"false\"}", "{\"a\": true, \"b\": null, \"c\": false}"},
        {"{\"12\": \"x\"}", "{\"12\": \"x\"}"},
        // An escaped quote never opens a match.
        {"{\"a\": \"x\\\"12\"}", "{\"a\": \"x\\\"12\"}"},
        {"{\"a\": \"\\\\\", \"b\": \"7\"}", "{\"a\": \"\\\\\", \"b\": 7}"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(retire_guillemets_json(c.entree), c.sortie) << c.entree;

    CEchantillon_compteur e = echantillon_json();
    // JSON numbers cannot start with a surplus zero, so 0042 has to stay a string, which also
    // preserves its zeros.
    e.m_numero = u"0042";
    EXPECT_EQ(lit_json(texte_json_echantillon(e, 900)).get<std::string>("image_id"), "0042");
    e.m_numero = u"12";
    const std::string texte = texte_json_echantillon(e, 900);
    // The raw text is searched because the parsed tree would give the same "12" with or without
    // quotes.
    EXPECT_NE(texte.find("\"image_id\": 12,"), std::string::npos);
    EXPECT_EQ(lit_json(texte).get<int>("image_id"), 12);
    // Once escaped, the end of this number reads \"12", which looks like a quoted 12; unquoting
    // there would break the string.
    e.m_numero = u"x\"12";
    EXPECT_EQ(lit_json(texte_json_echantillon(e, 900)).get<std::string>("image_id"), "x\"12");
}

TEST(Json, ASecondFileOfTheSameNumberTakesTheNextFreeName)
{
    TempFolder dossier("zjson");
    const CString d = from_fs_path(dossier.path());
    EXPECT_EQ(nom_fichier_json(d, u"A/12"), from_fs_path(dossier / "A-12.json"));
    dossier.write("A-12.json", "{}");
    EXPECT_EQ(nom_fichier_json(d, u"A/12"), from_fs_path(dossier / "A-12_2.json"));
    dossier.write("A-12_2.json", "{}");
    // The colon is replaced by a dash just like the slash, so A:12 meets the two files of A/12 and
    // takes the third name.
    EXPECT_EQ(nom_fichier_json(d, u"A:12"), from_fs_path(dossier / "A-12_3.json"));
}

// Sample numbers, set and class names in any script reach the file whole,
// as UTF-8 that a strict JSON reader decodes (each was written in the ANSI
// code page: "?" for Cyrillic, Latin-1 bytes no reader takes); the file
// written under such a number is found again by it.
TEST(Json, NumbersAndNamesInAnyScriptAreReadBackWhole)
{
    struct Cas {
        const char16_t* numero;
        const char16_t* jeu;
        const char16_t* classe;
    };
    // The last number ends with a character outside the basic plane: two UTF-16 units that must
    // become a single four-byte UTF-8 sequence.
    const Cas cas[] = {
        {u"Проба-1", u"Агар", u"Красные"},
        {u"Éch-ü 5", u"Gélose ß", u"Rouge é"},
        {u"試料-7 \U0001F9EB", u"PCA", u"Ελληνικά"},
    };
    TempFolder dossier("zjson");
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.numero).ToUtf8());
        CEchantillon_compteur e = echantillon_json();
        e.m_numero = c.numero;
        e.m_parametre.m_nom = c.jeu;
        // Slot 2 is the one that class 2 reaches through m_indices_classes, and back() below reads
        // that mark's label.
        e.m_parametre.m_classes[2].m_nom = c.classe; // the second mark's class
        const std::string texte = texte_json_echantillon(e, 900);
        pt::ptree arbre;
        // Asserted, because the checks below would read an empty tree if parsing threw.
        ASSERT_NO_THROW(arbre = lit_json(texte));
        EXPECT_EQ(CString::FromUtf8(arbre.get<std::string>("image_id")), CString(c.numero));
        EXPECT_EQ(CString::FromUtf8(arbre.get<std::string>("setting")), CString(c.jeu));
        EXPECT_EQ(CString::FromUtf8(arbre.get_child("automatically_counted_colonies").back().second.get<std::string>(
                      "label")),
                  CString(c.classe));

        // The name is asked for before the file is written; asked for afterwards, it would be the
        // next free one, ending in _2.
        const CString fichier = nom_fichier_json(from_fs_path(dossier.path()), c.numero);
        write_file(to_fs_path(fichier), texte);
        EXPECT_EQ(fichier_json_enregistre(from_fs_path(dossier.path()), c.numero, 1), fichier);
    }
}
