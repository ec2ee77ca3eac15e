// The inhibition-zone results table built from sessions made here: the
// details and multi-line rows and their cell texts, deleted samples, the
// marks and their footnotes, the clipboard text, the shared column layout,
// the zone re-interpretations of the report view and the history entries of
// a deletion.

#include "model/antibio/colonnes_resultats_antibio.h"
#include "model/antibio/export_resultats_antibio.h"
#include "model/antibio/modifications_antibio.h"
#include "model/antibio/table_resultats_antibio.h"
#include "model/antibio/zones_rapport.h"
#include "model/reglages/reglages_modes.h"
#include "tests/support/session_antibio_test.h"

#include <gtest/gtest.h>

namespace {

using Session = std::vector<std::unique_ptr<CEchantillon_antibio>>;

// Keeps each audit line as "user|message" and reports it as written, so a test can check both
// wording and number of entries.
struct AuditTest final : AuditSink {
    bool ajoute_audit_trail(CString user, CString message) override
    {
        lignes.push_back(user + u"|" + message);
        return true;
    }
    std::vector<CString> lignes;
};

// A zone z takes three columns from 2 + 3z: name, diameter, category. Six closing columns follow
// the zones, so k = 6 gives 26 columns and k = 16 gives 56.
TEST(TableResultatsAntibio, DetailsGridsHaveTwoPlusThreeKPlusSixColumns)
{
    for (int k : {6, 16}) {
        SCOPED_TRACE(k);
        Session s;
        s.push_back(echantillon_antibio_test(u"1", 3));
        // The sample with most zones sets the width; the first one has just three and must fit the
        // same grid.
        s.push_back(echantillon_antibio_test(u"2", k));
        const TableResultatsAntibio t = construit_table_resultats_antibio(s, MODE_DETAILS);
        ASSERT_EQ(t.nombre_colonnes, 2 + 3 * k + 6);
        ASSERT_EQ(t.lignes.size(), 2u);
        EXPECT_EQ(t.titres[2], u"Antibiotic 1");
        EXPECT_EQ(t.titres[3], u"Ø 1 (mm)");
        EXPECT_EQ(t.titres[4], u"Category");
        EXPECT_EQ(t.titres[static_cast<size_t>(t.nombre_colonnes - 6)], u"Parameters");
        EXPECT_EQ(t.titres[static_cast<size_t>(t.colonne_date())], u"Date");
        const LigneResultatAntibio& l = t.lignes[1];
        EXPECT_EQ(l.texte(1), u"E. coli");
        // For k = 6 the last zone is number 5: its name "A5 Name5" stands in column 17 and its
        // diameter "25.0" in column 18.
        EXPECT_EQ(l.texte(2 + 3 * (k - 1)), CString::Formatted(u"A%d Name%d", k - 1, k - 1));
        EXPECT_EQ(l.texte(3 + 3 * (k - 1)), CString::Formatted(u"%d.0", 20 + k - 1));
        EXPECT_EQ(l.texte(4), u"S");
        // The closing columns are counted from the right, since their index moves with k:
        // parameters at 6 from the end, standard at 5, user at 1.
        EXPECT_EQ(l.texte(t.nombre_colonnes - 5), u"EUCAST v13");
        EXPECT_EQ(l.texte(t.colonne_commentaire()), u"ok");
        EXPECT_EQ(l.texte(t.colonne_heure()), u"10:11:13");
        EXPECT_EQ(l.texte(t.nombre_colonnes - 1), u"bob");
        // The shorter sample leaves the columns it has no zone for empty.
        EXPECT_TRUE(t.lignes[0].texte(2 + 3 * 3).IsEmpty());
        EXPECT_FALSE(l.fond.has_value());
        // No footnotes outside the multi-line display.
        EXPECT_EQ(t.notes, 0u);
    }
}

TEST(TableResultatsAntibio, DetailsCellsOfEmptyAndUninterpretedZones)
{
    Session s;
    s.push_back(echantillon_antibio_test(u"1", 6));
    CEchantillon_antibio& e = *s[0];
    // An x of 1 marks a slot without a disc. The slot keeps its three columns, left empty, so the
    // zones after it do not shift.
    e.m_disques[1].x = 1;            // an empty slot
    e.m_disques[2].drapeaux[0] = 0;  // not interpreted: the diameter only
    // A radius of 7.234 mm gives a diameter of 14.468 mm, shown as 14.5 in column 12, the diameter
    // column of zone 3.
    e.m_rayons_zones[3] = 7.234f;
    TableResultatsAntibio t = construit_table_resultats_antibio(s, MODE_DETAILS);
    EXPECT_TRUE(t.lignes[0].texte(2 + 3).IsEmpty());
    EXPECT_TRUE(t.lignes[0].texte(3 + 3).IsEmpty());
    EXPECT_TRUE(t.lignes[0].texte(2 + 6).IsEmpty());
    EXPECT_EQ(t.lignes[0].texte(3 + 6), u"22.0");
    EXPECT_TRUE(t.lignes[0].texte(4 + 6).IsEmpty());
    EXPECT_EQ(t.lignes[0].texte(3 + 9), u"14.5");
    // The figure behind the text is the record's whole diameter.
    EXPECT_EQ(t.lignes[0].chiffre(3 + 9).genre, ChiffreResultat::Genre::decimal);
    // A spreadsheet export gets 14.468, not the rounded 14.5 of the cell.
    EXPECT_EQ(valeur_classeur(t.lignes[0].chiffre(3 + 9)), 14.468);
}

TEST(TableResultatsAntibio, MultiLineRowsForFilledSlotsOnly)
{
    Session s;
    s.push_back(echantillon_antibio_test(u"7", 4));
    CEchantillon_antibio& e = *s[0];
    e.m_disques[1].x = 1;  // empty slot: no row
    e.m_disques[2].drapeaux[0] = 0;
    e.m_disques[3].drapeaux[3] = 1;  // edited by hand
    e.m_rayons_zones[0] = 7.23f;
    e.m_seuils_bas[0] = 0;
    e.m_seuils_bas_2[0] = 22;
    e.m_seuils_haut_2[0] = 24;
    e.m_nombre_modifications = 2;
    // One sample row and one row each for zones 0, 2 and 3 make the four rows. From the gap on,
    // row number and zone number part ways, so code has to ask ligne_zone instead of adding one.
    const TableResultatsAntibio t = construit_table_resultats_antibio(s, MODE_MULTILIGNES);
    ASSERT_EQ(t.nombre_colonnes, 14);
    ASSERT_EQ(t.lignes.size(), 4u);
    const LigneResultatAntibio& l = t.lignes[0];
    EXPECT_EQ(l.texte(COL_NUMERO), u"7");
    EXPECT_EQ(l.texte(COL_BACTERIE), u"E. coli");
    EXPECT_EQ(l.texte(COL_PARAMETRES), u"Set AB");
    // A modification count of 2 makes this text replace the sample's own comment.
    EXPECT_EQ(l.texte(COL_COMMENTAIRE), u"Record was later modified");
    EXPECT_EQ(l.fond, FOND_ANTIBIO_ECHANTILLON);
    const LigneResultatAntibio& z0 = t.lignes[1];
    EXPECT_TRUE(z0.texte(COL_NUMERO).IsEmpty());
    EXPECT_EQ(z0.donnee, 0);
    EXPECT_FALSE(z0.fond.has_value());
    EXPECT_EQ(z0.texte(COL_ANTIBIOTIQUE), u"A0 Name0");
    // The diameter is 2 × 7.23 = 14.46, shown as 14.5 and retained as 15. Rounding 14.46 straight
    // to a whole number would give 14, so the retained figure follows the one-decimal value.
    EXPECT_EQ(z0.texte(COL_DIAMETRE), u"14.5");
    EXPECT_EQ(z0.texte(COL_RETENU), u"15");
    // A lower breakpoint of 0 means there is none and prints as two dashes. The uncertainty range
    // has its own pair of fields and its own column.
    EXPECT_EQ(z0.texte(COL_SEUILS), u"-- / 25");
    EXPECT_EQ(z0.texte(COL_INCERTITUDE), u"22 / 24");
    EXPECT_EQ(z0.texte(COL_COMMENTAIRE), u"Auto");
    // Not interpreted: diameters and Auto/Manual only.
    const LigneResultatAntibio& z2 = t.lignes[2];
    EXPECT_EQ(z2.zone, 2);
    EXPECT_TRUE(z2.texte(COL_ANTIBIOTIQUE).IsEmpty());
    EXPECT_TRUE(z2.texte(COL_SEUILS).IsEmpty());
    EXPECT_EQ(z2.texte(COL_DIAMETRE), u"22.0");
    EXPECT_EQ(t.lignes[3].texte(COL_COMMENTAIRE), u"Manual");
    EXPECT_TRUE(t.lignes[3].texte(COL_INCERTITUDE).IsEmpty());
    // Zone 3 sits in row 3 because the skipped slot cancels out the sample row. Zone 1 has no row
    // and gives -1.
    EXPECT_EQ(t.ligne_zone(0, 3), 3);
    EXPECT_EQ(t.ligne_zone(0, 1), -1);
}

TEST(TableResultatsAntibio, DeletedSampleKeepsItsMarksAndShowsNoZoneRows)
{
    Session s;
    s.push_back(echantillon_antibio_test(u"1", 3));
    s.push_back(echantillon_antibio_test(u"X2X", 3));
    // The flag decides that a sample is deleted, not the X marks around its number. The third
    // sample carries such marks without the flag and must stay live.
    s[1]->m_supprime = true;
    s[1]->m_chemin_image = u"/tmp/x.png";
    // A live sample whose number looks marked is live.
    s.push_back(echantillon_antibio_test(u"X5X", 3));
    s[2]->m_chemin_image = u"/tmp/y.png";
    const TableResultatsAntibio t = construit_table_resultats_antibio(s, MODE_MULTILIGNES);
    // The first sample fills rows 0 to 3, the deleted one row 4 alone, and the third rows 5 to 8.
    ASSERT_EQ(t.lignes.size(), 4u + 1u + 4u);
    const LigneResultatAntibio& d = t.lignes[4];
    EXPECT_EQ(d.texte(0), u"X2X");
    EXPECT_TRUE(d.supprime);
    // The deleted sample has a picture path, yet it shows the fixed deletion image. The live one
    // gets a thumbnail whose index, 2, is its place in the session and not its row.
    EXPECT_EQ(d.image, (ImageResultat{ImageResultat::FIXE, IMAGE_ANTIBIO_SUPPRIME}));
    EXPECT_EQ(d.fond, FOND_ANTIBIO_SUPPRIME);
    EXPECT_EQ(t.lignes[5].texte(0), u"X5X");
    EXPECT_FALSE(t.lignes[5].supprime);
    EXPECT_EQ(t.lignes[5].fond, FOND_ANTIBIO_ECHANTILLON);
    EXPECT_EQ(t.lignes[5].image, (ImageResultat{ImageResultat::VIGNETTE, 2}));
    EXPECT_EQ(t.lignes[0].image, (ImageResultat{ImageResultat::FIXE, IMAGE_ANTIBIO_SANS_PHOTO}));
    const TableResultatsAntibio det = construit_table_resultats_antibio(s, MODE_DETAILS);
    EXPECT_EQ(det.lignes[1].fond, FOND_ANTIBIO_SUPPRIME);
}

// The cases pin which marks depend on the category: '*' and 'b' stay in each case shown, '^' is
// kept for category 1 only, and '!' is dropped for category 0. Lower-case "sdd" with category 6
// turns into '*', while upper-case "SDD" yields nothing.
TEST(TableResultatsAntibio, MarksGiveSuffixesAndFootnotes)
{
    const struct {
        const char16_t* marque;
        int categorie;
        const char16_t* suffixe;
        unsigned notes;
    } cas[] = {
        {u"!", 1, u"!", NOTE_EXCLAMATION},
        {u"!", 0, u"", 0},
        {u"^", 1, u"^", NOTE_CIRCONFLEXE},
        {u"^", 2, u"", 0},
        {u"*^", 1, u"*^", NOTE_ETOILE | NOTE_CIRCONFLEXE},
        {u"*^", 2, u"*", NOTE_ETOILE},
        {u"*!", 2, u"*!", NOTE_ETOILE | NOTE_EXCLAMATION},
        {u"*!", 0, u"*", NOTE_ETOILE},
        {u"*", 0, u"*", NOTE_ETOILE},
        {u"sdd", 6, u"*", NOTE_ETOILE},
        {u"b", 0, u"b", NOTE_B},
        {u"*b", 2, u"*b", NOTE_ETOILE | NOTE_B},
        {u"^b", 1, u"^b", NOTE_B | NOTE_CIRCONFLEXE},
        {u"^b", 0, u"b", NOTE_B},
        {u"*^b", 1, u"*^b", NOTE_ETOILE | NOTE_B | NOTE_CIRCONFLEXE},
        {u"*^b", 2, u"*b", NOTE_ETOILE | NOTE_B},
        {u"SDD", 1, u"", 0},
        {u"", 1, u"", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(CString(c.marque).ToUtf8() + " " + std::to_string(c.categorie));
        // Suffix and footnote must agree: a mark dropped from the suffix may not raise its note.
        // "*^" with category 2 keeps '*' and its note alone.
        const EffetMarque m = effet_marque(c.marque, c.categorie);
        EXPECT_EQ(m.suffixe, CString(c.suffixe));
        EXPECT_EQ(m.notes, c.notes);
    }
    // The multi-line rows raise the footnotes of their interpreted zones.
    Session s;
    s.push_back(echantillon_antibio_test(u"1", 2));
    s[0]->m_remarques[0] = u"*^";
    s[0]->m_disques[0].categorie = 1;
    s[0]->m_remarques[1] = u"b";
    // Zone 1 carries the mark "b" but is not interpreted, so its footnote must be missing from the
    // table and from notes_echantillon.
    s[0]->m_disques[1].drapeaux[0] = 0;
    const TableResultatsAntibio t = construit_table_resultats_antibio(s, MODE_MULTILIGNES);
    EXPECT_EQ(t.lignes[1].texte(COL_SEUILS), u"18 / 25*^");
    EXPECT_EQ(t.notes, NOTE_ETOILE | NOTE_CIRCONFLEXE);
    EXPECT_EQ(notes_echantillon(*s[0]), NOTE_ETOILE | NOTE_CIRCONFLEXE);
}

TEST(TableResultatsAntibio, CopyAllText)
{
    Session s;
    // A number that starts with '=' would run as a formula when pasted into a spreadsheet; the
    // copy puts an apostrophe before it. The line break in the comment becomes one space, as it
    // would otherwise split the row.
    s.push_back(echantillon_antibio_test(u"=1+1", 1));
    s[0]->m_commentaire = u"two\r\nlines";
    s.push_back(echantillon_antibio_test(u"X2X", 1));
    s[1]->m_supprime = true;
    const TableResultatsAntibio t = construit_table_resultats_antibio(s, MODE_MULTILIGNES);
    const CString texte = texte_copie_resultats_antibio(t);
    // The title row ends without a tab and is followed by an empty line, while data rows close
    // with a tab before the line break.
    const CString titres = u"Sample N°\tBacteria (Microbe)\tAntibiotic\tCalculated Ø (mm)\tRetained Ø (mm)\tCategory\t"
                           u"Min/Max\tATU/ZIT\tParameters\tStandard\tComment\tDate\tTime\tValidated by\r\n\r\n";
    const CString echantillon = u"'=1+1\tE. coli\t\t\t\t\t\t\tSet AB\tEUCAST v13\ttwo lines\t01/02/2026\t10:11:13\tbob\t\r\n";
    // The copy adds a full stop after the breakpoints, "18 / 25." for the cell "18 / 25". Nothing
    // of the deleted sample appears in the text.
    const CString zone = u"\t\tA0 Name0\t20.0\t20\tS\t18 / 25.\t\t\t\tAuto\t\t\t\t\r\n";
    EXPECT_EQ(texte, titres + echantillon + zone + u"\r\n");
}

// On a desktop writing ',' the grid and its clipboard copy show the
// diameters with ','; the breakpoints, names and counts stay as they are.
TEST(TableResultatsAntibio, DiametersShownWithTheDesktopsDecimalSign)
{
    Session s;
    // The sample number "1.5" looks like a decimal but is a text, so the check further down
    // expects it unchanged. Only true figures take the desktop's sign.
    s.push_back(echantillon_antibio_test(u"1.5", 1));
    const TableResultatsAntibio t = construit_table_resultats_antibio(s, MODE_MULTILIGNES);
    Locale francais;
    francais.decimal_sign = u",";
    const struct {
        int colonne;
        const char16_t* fr;
    } cas[] = {
        {COL_DIAMETRE, u"20,0"},
        {COL_RETENU, u"20"},
        {COL_SEUILS, u"18 / 25"},
        {COL_ANTIBIOTIQUE, u"A0 Name0"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.colonne);
        EXPECT_EQ(texte_affiche_resultats_antibio(t.lignes[1], c.colonne, francais), c.fr);
        EXPECT_EQ(texte_affiche_resultats_antibio(t.lignes[1], c.colonne, Locale::c()), t.lignes[1].texte(c.colonne));
    }
    EXPECT_EQ(texte_affiche_resultats_antibio(t.lignes[0], 0, francais), u"1.5");
    EXPECT_NE(texte_copie_resultats_antibio(t, francais).Find(u"\tA0 Name0\t20,0\t20\tS\t18 / 25.\t"), -1);
}

TEST(ColonnesResultatsAntibio, ShortGridsUseTheStoredEntriesOfTheirColumns)
{
    // Widths and order live in global arrays shared with other tests, so the defaults are set here
    // and again at the end.
    colonnes_par_defaut_antibio();
    const int n = nombre_colonnes_details_antibio(7);  // 29
    // The 14 multi-line columns take entries 0 to 13 and the 56 of a full details grid take 14 to
    // 69. In a 29-column grid, column 22 is entry 14 + 22 = 36, but column 23 starts the six
    // closing ones and jumps to 14 + 50 = 64.
    EXPECT_EQ(indice_largeur_antibio(MODE_DETAILS, 0, n), 14);
    EXPECT_EQ(indice_largeur_antibio(MODE_DETAILS, 22, n), 36);
    EXPECT_EQ(indice_largeur_antibio(MODE_DETAILS, 23, n), 64);
    EXPECT_EQ(indice_largeur_antibio(MODE_DETAILS, 28, n), 69);
    EXPECT_EQ(indice_largeur_antibio(MODE_MULTILIGNES, 13, 14), 13);
    EXPECT_EQ(indice_largeur_antibio(MODE_ICONES, 0, 14), -1);
    std::vector<int> identite(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
        identite[static_cast<size_t>(c)] = c;
    EXPECT_EQ(ordre_colonnes_antibio(MODE_DETAILS, n), identite);

    // The "Date" column dragged to the front of a short grid: the stored
    // positions of its columns are shared out in the new order.
    std::vector<int> ordre = identite;
    // Column 26 is the date, 3 from the end of 29. In the full grid the same column is 50 + 3 =
    // 53, which is why entry 53 gets position 0 below.
    ordre.erase(ordre.begin() + 26);
    ordre.insert(ordre.begin(), 26);
    stocke_ordre_antibio(MODE_DETAILS, n, ordre);
    EXPECT_EQ(ordre_colonnes_antibio(MODE_DETAILS, n), ordre);
    EXPECT_EQ(positions_colonnes_details_antibio[53], 0);
    // A full grid sees the same relative order.
    const std::vector<int> plein = ordre_colonnes_antibio(MODE_DETAILS, 56);
    EXPECT_EQ(plein.front(), 53);

    // The column menu hides a column and shows it again at its built-in width.
    stocke_largeur_antibio(MODE_MULTILIGNES, 3, 14, 333);
    const std::vector<CString> titres = titres_multilignes_antibio();
    auto menu = menu_colonnes_antibio(MODE_MULTILIGNES, titres);
    ASSERT_EQ(menu.size(), 14u);
    EXPECT_TRUE(menu[3].coche);
    // Menu entries count from one, so 4 toggles column 3. A hidden column is stored as width 0.
    EXPECT_TRUE(bascule_colonne_antibio(MODE_MULTILIGNES, 14, 4));
    EXPECT_EQ(largeurs_colonnes_antibio[3], 0);
    EXPECT_FALSE(menu_colonnes_antibio(MODE_MULTILIGNES, titres)[3].coche);
    EXPECT_TRUE(bascule_colonne_antibio(MODE_MULTILIGNES, 14, 4));
    // The width of 333 is lost once the column is hidden; showing it again gives the built-in 145.
    EXPECT_EQ(largeurs_colonnes_antibio[3], 145);
    // With 14 columns, entry 15 lies past the last and is refused.
    EXPECT_FALSE(bascule_colonne_antibio(MODE_MULTILIGNES, 14, 15));
    colonnes_par_defaut_antibio();
}

// A zone of diameter `d` mm on the test sample's scale (100 mm over 1000 px).
void pose_diametre(CEchantillon_antibio& e, int z, double d) { e.m_disques[z].rayon_zone = d / 2 * 10.0; }

TEST(ZonesRapport, ReinterpretationsOfTheReportView)
{
    // S breakpoint 50: NC under CASFM, I under EUCAST after a ring edit.
    for (const auto& [norme, code] : {std::pair{1, 7}, std::pair{2, 1}}) {
        auto e = echantillon_antibio_test(u"1", 1);
        e->m_parametre.m_norme = norme;
        e->m_seuils_bas[0] = 0;
        e->m_seuils_haut[0] = 50;
        // At 10 pixels per mm, 52 mm becomes a radius of 260 pixels. That is above the breakpoint
        // of 50, so a plain comparison would give S in both runs; the standard decides otherwise.
        pose_diametre(*e, 0, 52.0);
        const TextesZoneModifiee t = reinterprete_zone_editee(*e, 0);
        EXPECT_EQ(t.diametre, u"52.0");
        EXPECT_EQ(t.retenu, u"52");
        EXPECT_EQ(e->m_disques[0].categorie, code) << norme;
    }
    // "sdd" under EUCAST: SDD after an antibiotic change, I after a ring edit.
    auto e = echantillon_antibio_test(u"1", 1);
    e->m_remarques[0] = u"sdd";
    pose_diametre(*e, 0, 20.0);
    // 20 mm lies between the breakpoints 18 and 25. The two entry points treat the same mark
    // differently, so they cannot stand in for each other.
    EXPECT_EQ(reinterprete_zone_antibiotique(*e, 0, 2), 6);
    EXPECT_EQ(e->m_interpretations[0], u"SDD");
    reinterprete_zone_editee(*e, 0);
    EXPECT_EQ(e->m_disques[0].categorie, 1);
    // A zone not interpreted keeps its result after a ring edit.
    e->m_disques[0].drapeaux[0] = 0;
    e->m_disques[0].categorie = 2;
    // 10 mm lies below the lower breakpoint, so a new interpretation would change category 2.
    pose_diametre(*e, 0, 10.0);
    reinterprete_zone_editee(*e, 0);
    EXPECT_EQ(e->m_disques[0].categorie, 2);

    // 7.23 mm of radius: d = 15 for a ring edit, 14 after a disc change.
    auto f = echantillon_antibio_test(u"1", 1);
    f->m_seuils_bas[0] = 14;
    f->m_seuils_haut[0] = 15;
    f->m_parametre.m_norme = 3;
    f->m_parametre.m_codes_antibiotiques[0] = 1;
    // The ring edit rounds 14.46 to 14.5 and then to 15, which reaches the S breakpoint of 15 and
    // gives category 2.
    pose_diametre(*f, 0, 14.46);
    EXPECT_EQ(reinterprete_zone_editee(*f, 0).retenu, u"15");
    EXPECT_EQ(f->m_disques[0].categorie, 2);
    CRegle_antibiotique r;
    r.m_code = u"AMX";
    r.m_nom = u"Amoxicillin";
    // The rule repeats the breakpoints 14 and 15, so the different category below comes from
    // rounding alone: 14.46 goes straight to 14, short of 15, and gives category 1.
    r.m_seuil_r = 14;
    r.m_seuil_s = 15;
    const std::vector<int> codes = reinterprete_zones_disques(*f, 1, 3, {r});
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0], 1);
    EXPECT_EQ(f->m_noms_antibiotiques[0], u"AMX Amoxicillin");
    // The disc change also refreshes the stored radius in mm: 72.3 pixels at 10 per mm.
    EXPECT_NEAR(f->m_rayons_zones[0], 7.23f, 1e-4);
    // Without a rule row the zone is not interpreted.
    f->m_parametre.m_codes_antibiotiques[0] = 0;
    EXPECT_EQ(reinterprete_zones_disques(*f, 1, 3, {r})[0], -1);
    EXPECT_EQ(f->m_disques[0].categorie, -1);

    efface_zone(*f, 0);
    EXPECT_TRUE(f->m_interpretations[0].IsEmpty());
    EXPECT_EQ(f->m_seuils_bas[0], 0);
    EXPECT_EQ(f->m_seuils_haut[0], 0);
}

TEST(ModificationsAntibio, DeleteAndRestoreWriteHistoryAndAudit)
{
    AuditTest audit;
    const AuteurModification ana{u"ana", u"03/04/2026", u"08:00:00"};
    auto e = echantillon_antibio_test(u"12", 1);
    EXPECT_TRUE(supprime_echantillon_antibio(*e, ana, audit));
    // A second deletion is refused and leaves no trace: the modification count stays at 2, and the
    // audit ends with two lines, one for the deletion and one for the restoration.
    EXPECT_FALSE(supprime_echantillon_antibio(*e, ana, audit));
    EXPECT_EQ(e->m_numero, u"X12X");
    EXPECT_EQ(e->m_nombre_modifications, 2);
    EXPECT_EQ(e->m_historique.back().m_texte, u"Record deleted");
    EXPECT_TRUE(restaure_echantillon_antibio(*e, ana, audit));
    EXPECT_EQ(e->m_numero, u"12");
    ASSERT_EQ(audit.lignes.size(), 2u);
    // The audit names the sample by its plain number, although the record itself reads "X12X"
    // after the deletion.
    EXPECT_EQ(audit.lignes[0], u"ana|Sample N° 12. Record deleted");
    EXPECT_EQ(audit.lignes[1], u"ana|Sample N° 12. Record restored");
    // A live sample numbered "X5X" is not restored, and keeps its number.
    auto x = echantillon_antibio_test(u"X5X", 1);
    EXPECT_FALSE(restaure_echantillon_antibio(*x, ana, audit));
    EXPECT_EQ(x->m_numero, u"X5X");
}

} // namespace
