// The rows of the counter results list: columns, groups and their weighted
// averages, class rows and pictures.

#include "model/compteur/table_resultats.h"

#include "model/compteur/export_resultats.h"
#include "model/reglages/reglages_modes.h"

#include "analysis/codes/codes_analyse.h"

#include <gtest/gtest.h>

namespace {

using Echantillons = std::vector<std::unique_ptr<CEchantillon_compteur>>;

// Makes a sample whose figures agree with each other: the concentration is the count divided by
// the diluted volume of 1 mL, so 120 at 1e-1 gives 120 / 0.1 = 1200. The status and the set name
// are parameters because they decide whether a row is averaged and which group it joins.
std::unique_ptr<CEchantillon_compteur> echantillon(const CString& numero, const CString& dilution, int nombre,
                                                   int statut = LIMITE_RESPECTEE, const CString& parametre = u"Set A")
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = numero;
    e->m_taux_dilution = CTauxDilution(dilution, true);
    e->m_nombre_ufc = nombre;
    e->m_volume = 1.0f;
    e->m_statut_limite_total = statut;
    e->m_parametre.m_nom = parametre;
    e->m_concentration = static_cast<float>(nombre / e->m_taux_dilution.applique(1.0f));
    return e;
}

// S1 at 1e-1 (120), 1e-2 (15) and 1e-3 (2): the two first levels.
Echantillons trois_dilutions()
{
    Echantillons v;
    v.push_back(echantillon(u"S1", u"1e-1", 120));
    // Below the minimum, yet averaged with the 1e-1 row before it; the tests below show that such
    // a row needs a usable one ahead of it.
    v.push_back(echantillon(u"S1", u"1e-2", 15, LIMITE_NON_ATTEINTE));
    v.push_back(echantillon(u"S1", u"1e-3", 2, LIMITE_NON_ATTEINTE));
    return v;
}

// Reduces a table to the order of its rows: the sample's index for a sample, -1 for an average.
// Grouping can then be checked as a plain list of numbers.
std::vector<long> donnees(const TableResultats& t)
{
    std::vector<long> d;
    for (const auto& l : t.lignes)
        d.push_back(l.donnee);
    return d;
}

// The average is the sum of the counts over the sum of the volumes: (120 + 15) / (0.1 + 0.01) =
// 1227. Taking in the third level would give 137 / 0.111 = 1234, so the text shows which rows were
// used.
TEST(TableResultats, TheAverageOfTwoLevelsLeavesTheThirdAside)
{
    const TableResultats t = construit_table_resultats(trois_dilutions(), MODE_DETAILS);
    ASSERT_EQ(t.lignes.size(), 4u);
    const LigneResultat& m = t.lignes[3];
    EXPECT_EQ(m.donnee, LIGNE_MOYENNE);
    EXPECT_EQ(m.texte(0), u"S1");
    EXPECT_EQ(m.texte(2), u"--- Average ---");
    EXPECT_EQ(m.texte(5), u"1.227E+03");
    EXPECT_EQ(m.image, (ImageResultat{ImageResultat::FIXE, IMAGE_MOYENNE}));
}

TEST(TableResultats, GroupsAndAverages)
{
    struct Cas {
        const char* nom;
        // A function that builds the samples, since a vector of unique_ptr cannot be copied out of
        // the braced list below.
        std::function<Echantillons()> session;
        std::vector<long> attendu;
    };
    const std::vector<Cas> cas = {
        {"deux jeux: deux groupes sans moyenne",
         [] {
             // Same number but different sets, so two groups of one row each, and one row is not
             // enough for an average.
             Echantillons v;
             v.push_back(echantillon(u"S1", u"1e-1", 120, LIMITE_RESPECTEE, u"Set A"));
             v.push_back(echantillon(u"S1", u"1e-2", 40, LIMITE_RESPECTEE, u"Set B"));
             return v;
         },
         {0, 1}},
        {"deux jeux, chacun deux lignes utilisables",
         [] {
             // Each group closes with its own average. The indexes go on with 2 after the first
             // -1, so they are positions in the session and not in the table.
             Echantillons v;
             v.push_back(echantillon(u"S1", u"1e-1", 120, LIMITE_RESPECTEE, u"Set A"));
             v.push_back(echantillon(u"S1", u"1e-2", 40, LIMITE_RESPECTEE, u"Set A"));
             v.push_back(echantillon(u"S1", u"1e-1", 100, LIMITE_RESPECTEE, u"Set B"));
             v.push_back(echantillon(u"S1", u"1e-2", 35, LIMITE_RESPECTEE, u"Set B"));
             return v;
         },
         {0, 1, -1, 2, 3, -1}},
        {"un seul enregistrement utilisable",
         [] {
             // The row above the limit is listed but not averaged. That leaves one usable row,
             // hence no average.
             Echantillons v;
             v.push_back(echantillon(u"S2", u"1e-1", 500, LIMITE_DEPASSEE));
             v.push_back(echantillon(u"S2", u"1e-2", 60));
             return v;
         },
         {0, 1}},
        {"sous le minimum sans ligne prise avant",
         [] {
             // Rows below the minimum count only after a usable row of the same group; here none
             // comes first, so neither is taken.
             Echantillons v;
             v.push_back(echantillon(u"S2", u"1e-1", 20, LIMITE_NON_ATTEINTE));
             v.push_back(echantillon(u"S2", u"1e-2", 2, LIMITE_NON_ATTEINTE));
             return v;
         },
         {0, 1}},
        {"un supprime dans le groupe, liste avant la moyenne",
         [] {
             // The deleted sample sits between two rows of S1 under another number, XS1X. It keeps
             // its place in the list and the group goes on around it to a single average.
             Echantillons v = trois_dilutions();
             auto x = echantillon(u"XS1X", u"1e-1", 9000);
             x->m_supprime = true;
             v.insert(v.begin() + 1, std::move(x));
             return v;
         },
         {0, 1, 2, 3, -1}},
        {"un supprime en fin de groupe vient avant la moyenne",
         [] {
             // The deleted row ends the group, and the average waits until after it. S9 then opens
             // a new group, with too few rows for an average of its own.
             Echantillons v;
             v.push_back(echantillon(u"S1", u"1e-1", 120));
             v.push_back(echantillon(u"S1", u"1e-2", 15));
             auto x = echantillon(u"XS1X", u"1e-3", 1);
             x->m_supprime = true;
             v.push_back(std::move(x));
             v.push_back(echantillon(u"S9", u"1e-1", 50));
             return v;
         },
         {0, 1, 2, -1, 3}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(donnees(construit_table_resultats(c.session(), MODE_DETAILS)), c.attendu);
    }
}

// The average must be the 1.227E+03 obtained without the deleted sample. Its count of 9000 is
// large enough to change the text if it were ever included.
TEST(TableResultats, ADeletedOneNeitherCountsNorClosesTheGroup)
{
    Echantillons v = trois_dilutions();
    auto x = echantillon(u"XS1X", u"1e-1", 9000);
    x->m_supprime = true;
    v.insert(v.begin() + 1, std::move(x));
    const TableResultats t = construit_table_resultats(v, MODE_DETAILS);
    ASSERT_EQ(t.lignes.size(), 5u);
    EXPECT_EQ(t.lignes[4].texte(5), u"1.227E+03");
    EXPECT_TRUE(t.lignes[1].supprime);
    EXPECT_EQ(t.lignes[1].texte(0), u"XS1X");
    // A deleted row shows its own fixed picture.
    EXPECT_EQ(t.lignes[1].image, (ImageResultat{ImageResultat::FIXE, IMAGE_SUPPRIME}));
}

// Only the m_supprime flag marks a deletion. A sample truly numbered X1X has the look of a deleted
// number, but it is listed and averaged like any other.
TEST(TableResultats, ANumberBetweenXsIsNotADeletedOne)
{
    Echantillons v;
    v.push_back(echantillon(u"X1X", u"1e-1", 120));
    v.push_back(echantillon(u"X1X", u"1e-2", 15));
    const TableResultats t = construit_table_resultats(v, MODE_DETAILS);
    ASSERT_EQ(t.lignes.size(), 3u);
    EXPECT_FALSE(t.lignes[0].supprime);
    EXPECT_EQ(t.lignes[2].donnee, LIGNE_MOYENNE);
}

// The same samples that give an average in details mode give only their own rows here, and no
// columns are added.
TEST(TableResultats, NoAverageInIconMode)
{
    const TableResultats t = construit_table_resultats(trois_dilutions(), MODE_ICONES);
    EXPECT_EQ(donnees(t), (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(t.nombre_colonnes, NB_COLONNES_FIXES);
}

// With no sample there is no row at all, not even an average, but the fixed columns are still
// there.
TEST(TableResultats, EmptySession)
{
    const TableResultats t = construit_table_resultats({}, MODE_DETAILS);
    EXPECT_TRUE(t.lignes.empty());
    EXPECT_EQ(t.nombre_colonnes, NB_COLONNES_FIXES);
}

// The same two samples are shown both ways. The first is validated and also approved, so either
// form of column 1 has something to say about it; the second is neither.
TEST(TableResultats, ColumnOneDependsOnTheRobot)
{
    Echantillons v;
    v.push_back(echantillon(u"S1", u"1", 10));
    v[0]->m_valide = true;
    v[0]->m_statut_revision = STATUT_APPROUVE;
    v[0]->m_approbateur = u"bob";
    v[0]->m_date_approbation = u"01/02/2026";
    v[0]->m_heure_approbation = u"10:00:00";
    v.push_back(echantillon(u"S2", u"1", 10));

    const TableResultats sans = construit_table_resultats(v, MODE_DETAILS, {false});
    EXPECT_EQ(sans.titres[1], u"Approval");
    EXPECT_EQ(sans.lignes[0].texte(1), u"Approval signed by bob (01/02/2026 10:00:00)");
    // Without the robot, a sample not yet approved leaves the cell empty; with it, one not yet
    // validated reads "Waiting".
    EXPECT_EQ(sans.lignes[1].texte(1), u"");

    const TableResultats avec = construit_table_resultats(v, MODE_DETAILS, {true});
    EXPECT_EQ(avec.titres[1], u"Validation");
    EXPECT_EQ(avec.lignes[0].texte(1), u"Validated");
    EXPECT_EQ(avec.lignes[1].texte(1), u"Waiting");
}

// Checks cells whose text is worked out from several fields. Half of the inoculated volume was
// counted, 0.5 of 1.0, so the area is 50 % and the count of 150 becomes 300 for the whole volume.
TEST(TableResultats, TextsOfARow)
{
    Echantillons v;
    auto e = echantillon(u"12", u"1/20", 150);
    e->m_compte_automatique = true;
    // The concentration was set by the helper for a volume of 1 mL and does not follow this
    // change, so column 5 is not checked here.
    e->m_volume = 0.5f;
    e->m_parametre.m_volume_inocule = 1.0f;
    e->m_parametre.m_milieu = MILIEU_PERSONNALISE;
    e->m_parametre.m_sensibilite = 42;
    e->m_statut_revision = STATUT_REVISE;
    e->m_reviseur = u"ana";
    e->m_date_revision = u"d";
    e->m_heure_revision = u"h";
    e->m_nombre_modifications = 1;
    e->m_historique.push_back({});
    e->m_historique.back().m_utilisateur = u"carl";
    e->m_images[0].chemin = u"/x/a.png";
    v.push_back(std::move(e));
    const TableResultats t = construit_table_resultats(v, MODE_DETAILS);
    const LigneResultat& l = t.lignes[0];
    EXPECT_EQ(l.texte(3), u"1/20");
    // This is the inoculated volume, 1.0, and not the counted volume of 0.5.
    EXPECT_EQ(l.texte(4), u"1.000000");
    EXPECT_EQ(l.texte(6), u"300");
    EXPECT_EQ(l.texte(7), u"50.000000");
    // Padded with a space to three characters.
    EXPECT_EQ(l.texte(8), u" 42");
    EXPECT_EQ(l.texte(10), u"A");
    // The user of the last entry in the sample's history.
    EXPECT_EQ(l.texte(18), u"carl");
    EXPECT_EQ(l.texte(19), u"Review performed by ana (d h)");
    // A picture path is enough for the row to ask for a thumbnail; the test creates no image at
    // that path.
    EXPECT_EQ(l.image, (ImageResultat{ImageResultat::VIGNETTE, 0}));
}

// On a desktop writing ',' the list and its clipboard copy show every figure
// and the dilution with ',' (the dilution once kept '.' beside figures
// written with ','); counts and texts stay as they are, and the table (that
// the exports read) keeps '.'.
TEST(TableResultats, FiguresShownWithTheDesktopsDecimalSign)
{
    Echantillons v;
    // The number holds a '.' on purpose: it must come through unchanged when the decimal sign of
    // the figures is replaced.
    auto e = echantillon(u"12.5", u"0.5", 150);
    e->m_compte_automatique = true;
    e->m_volume = 0.05f;
    // Half of this volume was counted (0.05 of 0.1), hence the 50 % area. The concentration of 300
    // is still the helper's, 150 / 0.5 for 1 mL.
    e->m_parametre.m_volume_inocule = 0.1f;
    v.push_back(std::move(e));
    const TableResultats t = construit_table_resultats(v, MODE_DETAILS);
    Locale francais;
    francais.decimal_sign = u",";
    francais.list_separator = u";";
    const struct {
        int colonne;
        const char16_t* c;
        const char16_t* fr;
    } cas[] = {
        {0, u"12.5", u"12.5"},           // the sample number is a text
        {2, u"150", u"150"},             // a count
        {3, u"0.5", u"0,5"},             // dilution
        {4, u"0.100000", u"0,100000"},   // volume
        {5, u"3.000E+02", u"3,000E+02"}, // CFU/mL
        {7, u"50.000000", u"50,000000"}, // area %
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.colonne);
        // The table itself must keep '.' whatever the locale; the sign is replaced only when a
        // cell is shown. The texts are compared as UTF-8 so that a failure prints them readably.
        EXPECT_EQ(t.lignes[0].texte(c.colonne).ToUtf8(), CString(c.c).ToUtf8());
        EXPECT_EQ(texte_affiche_resultats(t.lignes[0], c.colonne, Locale::c()).ToUtf8(), CString(c.c).ToUtf8());
        EXPECT_EQ(texte_affiche_resultats(t.lignes[0], c.colonne, francais).ToUtf8(), CString(c.fr).ToUtf8());
    }
    // Searches for a run of neighbouring cells, tabs included, so that the order of the columns is
    // checked along with the decimal sign.
    EXPECT_NE(texte_presse_papiers(t, francais).Find(u"\t150\t0,5\t0,100000\t3,000E+02\t"), -1);
    EXPECT_NE(texte_presse_papiers(t, Locale::c()).Find(u"\t0.100000\t3.000E+02\t"), -1);
    // The CSV writes the dilution with the decimal sign of the figures
    // beside it, on a comma desktop as on the C one (the columns as a new
    // installation shows them).
    colonnes_par_defaut(true);
    const CString csv = texte_csv_resultats(t, francais);
    EXPECT_NE(csv.Find(u";0,5;"), -1) << csv.ToUtf8();
    // Looks for the form with '.' as well, since finding "0,5" alone would not rule out a second,
    // unconverted copy.
    EXPECT_EQ(csv.Find(u";0.5;"), -1) << csv.ToUtf8();
    EXPECT_NE(csv.Find(u"3,000E+02"), -1) << csv.ToUtf8();
    Locale c = Locale::c();
    // A ',' between cells is usable here because this locale's figures are written with '.'.
    c.list_separator = u",";
    EXPECT_NE(texte_csv_resultats(t, c).Find(u",0.5,"), -1) << texte_csv_resultats(t, c).ToUtf8();
}

// Adds two colour classes to a sample. Counts and concentrations per class are numbered from 1,
// slot 0 being left alone, and the total given to the helper is the sum of both.
std::unique_ptr<CEchantillon_compteur> echantillon_classes(const CString& dilution, int n1, int n2, int statut_carac)
{
    auto e = echantillon(u"C1", dilution, n1 + n2);
    e->m_nombre_classes = 2;
    e->m_ufc_classe[1] = n1;
    e->m_ufc_classe[2] = n2;
    e->m_concentration_classe[1] = static_cast<float>(n1 / e->m_taux_dilution.applique(1.0f));
    e->m_concentration_classe[2] = static_cast<float>(n2 / e->m_taux_dilution.applique(1.0f));
    e->m_statut_limite_caracteristique = statut_carac;
    Cparametre& p = e->m_parametre;
    p.m_nombre_classes_definies = 2;
    p.m_classes[0] = {true, 0x0000FF, u"Red"};
    // Defined in slot 3 and not in slot 1, so that a name or colour found by counting slots,
    // without going through m_indices_classes, would be wrong.
    p.m_classes[3] = {true, 0x00FF00, u"Green"};
    p.m_indices_classes[0] = 0;
    p.m_indices_classes[1] = 3;
    return e;
}

// Each class adds two columns, its count and its CFU/mL, after the 20 fixed ones: 20 + 2 x 2 = 24.
TEST(TableResultats, ClassColumnsInDetailsMode)
{
    Echantillons v;
    v.push_back(echantillon_classes(u"1e-1", 100, 20, LIMITE_RESPECTEE));
    v.push_back(echantillon_classes(u"1e-2", 10, 2, LIMITE_RESPECTEE));
    const TableResultats t = construit_table_resultats(v, MODE_DETAILS);
    EXPECT_EQ(t.nombre_colonnes, 24);
    EXPECT_EQ(t.titres[20], u"Class 1");
    EXPECT_EQ(t.titres[23], u"CFU/mL 2");
    EXPECT_EQ(t.lignes[0].texte(20), u"100");
    ASSERT_EQ(t.lignes.size(), 3u);
    // (100 + 10) / (0.1 + 0.01) and (20 + 2) / (0.1 + 0.01)
    EXPECT_EQ(t.lignes[2].texte(21), u"1.000E+03");
    EXPECT_EQ(t.lignes[2].texte(23), u"2.000E+02");
}

// Here the classes become rows under their sample and a single column, the class name, is added to
// the fixed ones.
TEST(TableResultats, ClassRowsInMultiLineMode)
{
    Echantillons v;
    v.push_back(echantillon_classes(u"1e-1", 100, 20, LIMITE_RESPECTEE));
    // This sample's characteristic count is below the limit, but it follows one that is within, so
    // the class averages are still made.
    v.push_back(echantillon_classes(u"1e-2", 10, 2, LIMITE_NON_ATTEINTE));
    const TableResultats t = construit_table_resultats(v, MODE_MULTILIGNES);
    EXPECT_EQ(t.nombre_colonnes, 21);
    EXPECT_EQ(t.titres[COLONNE_CLASSE], u"Class");
    // sample, 2 classes, sample, 2 classes, average, 2 class averages
    ASSERT_EQ(t.lignes.size(), 9u);
    EXPECT_TRUE(t.lignes[1].ligne_classe);
    EXPECT_EQ(t.lignes[1].texte(COLONNE_CLASSE), u"Red");
    EXPECT_EQ(t.lignes[2].texte(COLONNE_CLASSE), u"Green");
    // The dot takes the colour of the class definition, red being the low byte.
    EXPECT_EQ(t.lignes[1].image, (ImageResultat{ImageResultat::PASTILLE, 0x0000FF}));
    EXPECT_EQ(t.lignes[6].donnee, LIGNE_MOYENNE);
    EXPECT_EQ(t.lignes[7].texte(COLONNE_CLASSE), u"Red");
    // The class average adds up only that class's counts: (100 + 10) / (0.1 + 0.01) = 1000.
    EXPECT_EQ(t.lignes[7].texte(5), u"1.000E+03");
}

TEST(TableResultats, ClassAveragesFollowCountersAAndB)
{
    // B stays at 0: no sample with its characteristic count within limits.
    Echantillons v;
    v.push_back(echantillon_classes(u"1e-1", 100, 20, LIMITE_NON_ATTEINTE));
    v.push_back(echantillon_classes(u"1e-2", 10, 2, LIMITE_NON_ATTEINTE));
    const TableResultats t = construit_table_resultats(v, MODE_MULTILIGNES);
    // Two samples with two class rows each, then the average: 3 + 3 + 1 = 7. The total counts are
    // within limits, so the average of the group remains; only its class rows are missing.
    ASSERT_EQ(t.lignes.size(), 7u);
    EXPECT_EQ(t.lignes[6].donnee, LIGNE_MOYENNE);
    EXPECT_FALSE(t.lignes[6].ligne_classe);
}

// With every volume at 0 the sum that divides the counts is 0. The average row is still listed,
// but its concentration cells stay empty instead of showing the result of a division by zero.
TEST(TableResultats, AZeroClassVolumeLeavesTheCellEmpty)
{
    Echantillons v;
    v.push_back(echantillon_classes(u"1e-1", 100, 20, LIMITE_RESPECTEE));
    v.push_back(echantillon_classes(u"1e-2", 10, 2, LIMITE_RESPECTEE));
    for (auto& e : v)
        e->m_volume = 0;
    const TableResultats t = construit_table_resultats(v, MODE_DETAILS);
    ASSERT_EQ(t.lignes.size(), 3u);
    EXPECT_EQ(t.lignes[2].texte(21), u"");
    EXPECT_EQ(t.lignes[2].texte(5), u"");
}

// Picture and name depend on the medium and the class number together: class 1 has the gas bubble
// on one medium, while on another the bubble belongs to class 2.
TEST(TableResultats, ClassImagesByType)
{
    // One sample serves all the cases and only its medium changes. It defines no colour classes,
    // so the names come from the medium, and the class without a special picture falls back to a
    // dot of colour 0.
    CEchantillon_compteur e;
    struct Cas {
        int milieu, classe;
        ImageResultat image;
        const char16_t* nom;
    };
    const Cas cas[] = {
        {MILIEU_PETRIFILM_CC, 1, {ImageResultat::FIXE, IMAGE_BULLES}, u"With gas bubble"},
        {MILIEU_PETRIFILM_ENTERO, 2, {ImageResultat::FIXE, IMAGE_COLONIES}, u"Without gas bubble"},
        {MILIEU_BAIRD_PARKER, 1, {ImageResultat::FIXE, IMAGE_HALO}, u"With halo"},
        {MILIEU_PETRIFILM_EC_CC, 2, {ImageResultat::FIXE, IMAGE_BULLES}, u"Coliform W/ gas"},
        {MILIEU_PETRIFILM_EC_CC, 3, {ImageResultat::FIXE, IMAGE_COLONIES}, u"Coliform W/out gas"},
        {MILIEU_PETRIFILM_EC_CC, 1, {ImageResultat::PASTILLE, 0}, u"E. Coli"},
    };
    for (const Cas& c : cas) {
        e.m_parametre.m_milieu = c.milieu;
        EXPECT_EQ(image_classe(e, c.classe), c.image) << c.milieu << " " << c.classe;
        EXPECT_EQ(nom_classe(e, c.classe), c.nom);
    }
}

} // namespace
