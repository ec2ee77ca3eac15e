// The parameter-set side of the counter form without a window: pictures,
// the area recomputation on a set change, the bar codes and the plater's
// message, the factory reset of the list file.

#include "model/compteur/choix_parametre_compteur.h"

#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Sets just the three fields that the picture and control rules are tried on; the others keep
// their constructor values.
Cparametre parametre(int type, int milieu, int sous_type = 0)
{
    Cparametre p;
    p.m_type_ensemencement = type;
    p.m_milieu = milieu;
    p.m_type_milieu_personnalise = sous_type;
    return p;
}

TEST(ChoixParametreCompteur, PicturesOfPlatingMediumDisplayAndLighting)
{
    EXPECT_EQ(image_ensemencement(1), 2417);
    EXPECT_EQ(image_ensemencement(6), 2414);
    EXPECT_EQ(image_ensemencement(8), 2422);
    // 0 stands for no picture, here and in the medium and display lookups below.
    EXPECT_EQ(image_ensemencement(5), 0);

    struct Cas {
        int type, milieu, sous_type, image;
    };
    // The picture depends on the pair, not on the medium alone: medium 2 gives 2409 with type 2
    // but nothing with types 3, 5 and 8. Medium 1 gives 2425, 2426 and 2427 for sub-types 0, 1 and
    // 5, while type 3 has its own picture for it, 2502.
    const Cas milieux[] = {
        {1, 1, 0, 2425}, {2, 1, 1, 2426}, {7, 1, 5, 2427}, {2, 2, 0, 2409},  {7, 23, 0, 2461}, {1, 28, 0, 2737},
        {2, 21, 0, 0},   {3, 1, 0, 2502}, {3, 11, 0, 2492}, {4, 15, 0, 2497}, {6, 17, 0, 2498}, {8, 32, 0, 2511},
        {8, 2, 0, 0},    {5, 2, 0, 0},    {3, 2, 0, 0},
    };
    for (const Cas& c : milieux)
        EXPECT_EQ(image_milieu(parametre(c.type, c.milieu, c.sous_type)), c.image)
            << "type " << c.type << " medium " << c.milieu;

    EXPECT_EQ(image_affichage(0), 2419);
    EXPECT_EQ(image_affichage(1), 2421);
    EXPECT_EQ(image_affichage(2), 2420);
    EXPECT_EQ(image_affichage(3), 0);

    struct Eclairage {
        bool haut, bas, fond, k40;
        int image;
    };
    // Twelve of the sixteen combinations. Not covered are haut with fond, haut with k40, bas
    // alone, and bas with fond and k40.
    const Eclairage eclairages[] = {
        {true, true, true, true, ECLAIRAGE_HAUT_BAS_FOND_K40},    {true, true, true, false, ECLAIRAGE_HAUT_BAS_FOND},   {true, true, false, true, ECLAIRAGE_HAUT_BAS_K40},
        {true, true, false, false, ECLAIRAGE_HAUT_BAS},  {true, false, true, true, ECLAIRAGE_HAUT_FOND_K40},   {true, false, false, false, ECLAIRAGE_HAUT},
        {false, true, true, false, ECLAIRAGE_BAS_FOND},  {false, true, false, true, ECLAIRAGE_BAS_K40},  {false, false, true, true, ECLAIRAGE_FOND_K40},
        {false, false, true, false, ECLAIRAGE_FOND}, {false, false, false, true, ECLAIRAGE_AUCUN_K40}, {false, false, false, false, ECLAIRAGE_AUCUN},
    };
    for (const Eclairage& e : eclairages)
        EXPECT_EQ(image_eclairage(e.haut, e.bas, e.fond, e.k40), e.image);
    EXPECT_EQ(nom_image_formulaire(2417), CString(u"BITMAP_2417"));
}

TEST(ChoixParametreCompteur, TheAreaIsPlacedAgainOnlyForWhatMovesIt)
{
    Cparametre copie = parametre(2, 2);
    copie.m_nom = u"A";
    struct Cas {
        const char* quoi;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // that captured would not convert.
        void (*change)(Cparametre&);
        int type;
        bool attendu;
    };
    // The same edit can count for one type and not for another: a new diameter moves the area for
    // types 1, 2 and 7 but not 3, and a new plater does for type 1 but not 2. Among the media,
    // going from 2 to 23 matters and going from 2 to 4 does not.
    const Cas cas[] = {
        {"name only", [](Cparametre& p) { p.m_nom = u"B"; }, 2, false},
        {"sensitivity", [](Cparametre& p) { p.m_sensibilite = 90; }, 2, false},
        {"inoculation type", [](Cparametre& p) { p.m_type_ensemencement = 3; }, 2, true},
        {"diameter, type 2", [](Cparametre& p) { p.m_diametre_boite = 55; }, 2, true},
        {"diameter, type 1", [](Cparametre& p) { p.m_diametre_boite = 55; }, 1, true},
        {"diameter, type 7", [](Cparametre& p) { p.m_diametre_boite = 55; }, 7, true},
        {"diameter, type 3", [](Cparametre& p) { p.m_diametre_boite = 55; }, 3, false},
        {"plater, spiral", [](Cparametre& p) { p.m_ensemenceur = 5; }, 1, true},
        {"plating mode, spiral", [](Cparametre& p) { p.m_mode_depot = 2; }, 1, true},
        {"plater, type 2", [](Cparametre& p) { p.m_ensemenceur = 5; }, 2, false},
        {"medium 23", [](Cparametre& p) { p.m_milieu = 23; }, 2, true},
        {"medium 4", [](Cparametre& p) { p.m_milieu = 4; }, 2, false},
    };
    for (const Cas& c : cas) {
        Cparametre avant = copie;
        // The type goes into the old set before the new one is copied from it, so the two differ
        // by the tested edit alone. Set on the new one only, it would itself be a change that
        // moves the area.
        avant.m_type_ensemencement = c.type;
        Cparametre nouveau = avant;
        c.change(nouveau);
        EXPECT_EQ(zone_a_recalculer(false, nouveau, avant), c.attendu) << c.quoi;
    }
    // The first argument forces the recomputation even when both sets are the same object.
    EXPECT_TRUE(zone_a_recalculer(true, copie, copie));
    EXPECT_EQ(detection_boite_k40(3), 1);
    EXPECT_EQ(detection_boite_k40(8), 1);
    EXPECT_EQ(detection_boite_k40(6), 2);
    EXPECT_EQ(detection_boite_k40(2), 0);
}

TEST(ChoixParametreCompteur, ControlsASetLetsTheUserChange)
{
    // One set is altered step by step, so an expectation holds for the medium assigned last above
    // it. Moving a line changes what is tested.
    Cparametre p = parametre(2, 1);
    EXPECT_TRUE(sensibilite_reglable(p));
    p.m_milieu = 6;
    EXPECT_TRUE(sensibilite_reglable(p));
    p.m_milieu = 2;
    EXPECT_FALSE(sensibilite_reglable(p));
    EXPECT_TRUE(debris_reglable(p));
    p.m_milieu = 26;
    EXPECT_FALSE(debris_reglable(p));
    EXPECT_TRUE(eclairage_reglable(p));
    p.m_milieu = 23;
    EXPECT_FALSE(eclairage_reglable(p));
    EXPECT_EQ(categories_affichees(p), 2);
    p.m_milieu = 10;
    EXPECT_EQ(categories_affichees(p), 3);
    // Medium 1 allowed the sensitivity to be changed at the top of this test, so its refusal below
    // comes from m_persistant alone.
    p.m_milieu = 1;
    p.m_persistant = false;
    EXPECT_FALSE(sensibilite_reglable(p));
    EXPECT_FALSE(debris_reglable(p));
    EXPECT_FALSE(eclairage_reglable(p));
}

TEST(ChoixParametreCompteur, BarCodeLayouts)
{
    struct Cas {
        const char16_t* texte;
        std::optional<int> exposant;
    };
    // A valid text has 32 characters, with the exponent alone between the second and third bars.
    // In that place a digit gives its value, a further bar gives 1 and the letter x gives 0.
    const Cas cas[] = {
        {u"20240315-0042|12345|3|ABCDEFGHIJ", 3},
        {u"20240315-0042|12345|0|ABCDEFGHIJ", 0},
        {u"20240315-0042|12345|||ABCDEFGHIJ", 1},
        {u"20240315-0042|12345|x|ABCDEFGHIJ", 0},
        {u"20241315-0042|12345|3|ABCDEFGHIJ", std::nullopt},  // month 13
        {u"19990315-0042|12345|3|ABCDEFGHIJ", std::nullopt},  // year 1999
        {u"20240332-0042|12345|3|ABCDEFGHIJ", std::nullopt},  // day 32
        {u"2024031500042|12345|3|ABCDEFGHIJ", std::nullopt},  // no '-'
        {u"20240315-0042|12345|3|ABCDEFGHI", std::nullopt},   // 31 characters
        {u"2024AB15-0042|12345|3|ABCDEFGHIJ", std::nullopt},  // six fields not read
        {u"20240315-0042|12345|3|é=ß€ÀÁÂÃÄÅ", 3},            // free tail
    };
    // Compares optionals, so a readable code with exponent 0 stays distinct from a refused one,
    // which has no value.
    for (const Cas& c : cas)
        EXPECT_EQ(lit_code_barre_a(c.texte), c.exposant) << CString(c.texte).ToUtf8();
    // The accepted form is ten characters, a dash and three digits. The refusals are one digit
    // short, letters in place of the digits, and a space among the first ten.
    EXPECT_TRUE(est_code_barre_b(u"ABCDEFGHIJ-123"));
    EXPECT_FALSE(est_code_barre_b(u"ABCDEFGHIJ-12"));
    EXPECT_FALSE(est_code_barre_b(u"ABCDEFGHIJ-ABC"));
    EXPECT_FALSE(est_code_barre_b(u"ABCDE GHIJ-123"));
}

TEST(ChoixParametreCompteur, PlaterMessageFramesAndFields)
{
    EXPECT_EQ(cadre_ensemenceur(u"#$a;b$#"), CadreEnsemenceur::texte);
    EXPECT_EQ(cadre_ensemenceur(u"#*a;b*#"), CadreEnsemenceur::utf8);
    EXPECT_EQ(cadre_ensemenceur(u"#$a$#b$#"), CadreEnsemenceur::aucun);  // the first close is not the end
    EXPECT_EQ(cadre_ensemenceur(u"#$a;b"), CadreEnsemenceur::aucun);
    // Three characters are too few, since the opening and closing marks would share the dollar
    // sign. Four, as on the next line, make a valid frame with empty contents.
    EXPECT_EQ(cadre_ensemenceur(u"#$#"), CadreEnsemenceur::aucun);
    EXPECT_EQ(cadre_ensemenceur(u"#$$#"), CadreEnsemenceur::texte);

    // "Séta" typed as its UTF-8 bytes, one per character.
    const CString octets(u"S\u00C3\u00A9ta");
    // C3 A9 is the two-byte UTF-8 form of é: 3 * 64 + 41 = 233, or E9. With the flag false, the
    // next line gets the same characters back undecoded.
    EXPECT_EQ(contenu_ensemenceur(u"#*" + octets + u"*#", true), CString(u"Séta"));
    EXPECT_EQ(contenu_ensemenceur(u"#$" + octets + u"$#", false), octets);
    // Malformed sequences and characters beyond a byte: replacements only.
    EXPECT_EQ(decode_octets_utf8(CString(u"a\u00C3b\u20ACc\u00FF")), CString(u"a\uFFFDb\uFFFDc\uFFFD"));
    // Four bytes make one character beyond the 16-bit range, which a UTF-16 string holds as the
    // surrogate pair D83D DE00.
    EXPECT_EQ(decode_octets_utf8(CString(u"\u00F0\u009F\u0098\u0080")), CString(u"\U0001F600"));

    // An empty field keeps its place, so 50 stays at index 3 after the gap at index 1. Indexes
    // past the end of the text read as empty strings, which lets a short message be used without a
    // length check.
    const ChampsEnsemenceur champs = champs_ensemenceur(u"S12;;1/100;50");
    EXPECT_EQ(champs[0], CString(u"S12"));
    EXPECT_EQ(champs[1], CString());
    EXPECT_EQ(champs[3], CString(u"50"));
    EXPECT_EQ(champs[6], CString());
}

TEST(ChoixParametreCompteur, PlaterFieldsRewriteTheSpecialSet)
{
    // The call rewrites the set passed to it and returns apart what does not belong in the set:
    // the outline type and the corrected dilution.
    Cparametre s;
    EffetEnsemenceur e = applique_ensemenceur(s, champs_ensemenceur(u"S12;MySet;1/100;50;2;2;2"), CTauxDilution(1, 100));
    EXPECT_EQ(s.m_diametre_boite, 150.0f);
    EXPECT_EQ(s.m_type_ensemencement, ENSEMENCEMENT_SPIRALE);
    EXPECT_EQ(s.m_mode_depot, MODE_DEPOT_CERCLES);
    EXPECT_EQ(s.m_ensemenceur, ENSEMENCEUR_GYRELLO_DILUTE);
    EXPECT_EQ(s.m_volume_spirale, 50.0f);
    EXPECT_FALSE(s.m_grille_standard);
    EXPECT_EQ(e.type_mire, MIRE_SPIRALE_ENTIERE);
    // 50 uL is none of the circles' volumes: k = 0, the rate times 10^-1.
    EXPECT_NEAR(static_cast<double>(e.dilution.applique(1.0f)), 1e-3, 1e-9);
    EXPECT_EQ(e.dilution.m_type, DILUTION_NOMBRE);

    // 51 uL on a large dish is the third circles volume: times 10^2.
    Cparametre t;
    // Only 1 uL more than the case above, yet the correction goes from 10^-1 to 10^2: 1/1000 * 100
    // = 0.1. The last field, 1 instead of 2, selects the other plater.
    e = applique_ensemenceur(t, champs_ensemenceur(u"S;X;1/1000;51;2;2;1"), CTauxDilution(1, 1000));
    EXPECT_NEAR(static_cast<double>(e.dilution.applique(1.0f)), 0.1, 1e-7);
    EXPECT_EQ(t.m_ensemenceur, ENSEMENCEUR_GYRELLO_PLUS);

    // Manual plating: volume in mL, a plain circle outline; unknown codes keep the set.
    Cparametre m;
    // Given before the call so that the checks below can tell a kept value from one that was
    // overwritten.
    m.m_diametre_boite = 90.0f;
    m.m_ensemenceur = ENSEMENCEUR_VORTIPLAT_KX;
    e = applique_ensemenceur(m, champs_ensemenceur(u"S;X;1/10;250;7;3;9"), CTauxDilution(1, 10));
    EXPECT_EQ(m.m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    // 250 uL / 1000 = 0.25 mL, whereas the spiral volume above is stored in microlitres as
    // received.
    EXPECT_FLOAT_EQ(m.m_volume_inocule, 0.25f);
    EXPECT_EQ(m.m_diametre_boite, 90.0f);
    EXPECT_EQ(m.m_ensemenceur, ENSEMENCEUR_VORTIPLAT_KX);
    EXPECT_EQ(e.type_mire, MIRE_CERCLE);
    // Manual plating applies no power of ten, so the rate passed in comes back equal.
    EXPECT_TRUE(e.dilution.est_egal(CTauxDilution(1, 10)));
    Cparametre inchange;
    e = applique_ensemenceur(inchange, champs_ensemenceur(u"S;X;1;50;1;8;1"), CTauxDilution());
    EXPECT_EQ(e.type_mire, 0);
    EXPECT_EQ(inchange.m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    EXPECT_EQ(inchange.m_diametre_boite, 86.0f);
}

TEST(ChoixParametreCompteur, FactoryResetCopiesOrKeepsTheListFile)
{
    // The steps build on one another: the list file must still hold the user's sets after both
    // refusals before the successful copy replaces them.
    TempFolder dossier{"zreset"};
    const fs::path source = dossier.path() / "parameters_K3_K5.dat";
    const fs::path cible = dossier.path() / "parameters_V6.dat";
    write_file(cible, std::string("user sets"));
    // No source: nothing copied.
    EXPECT_EQ(reinitialise_fichier_parametres(from_fs_path(source), from_fs_path(cible)),
              ResultatReinitialisation::source_absente);
    EXPECT_EQ(read_file(cible), "user sets");
    write_file(source, std::string("factory sets"));
    // A read-only list file is refused and kept.
    fs::permissions(cible, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(reinitialise_fichier_parametres(from_fs_path(source), from_fs_path(cible)),
              ResultatReinitialisation::echec);
    EXPECT_EQ(read_file(cible), "user sets");
    // Adding the bit keeps the read permissions. The default option would replace them all and
    // leave the owner with write access only.
    fs::permissions(cible, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(reinitialise_fichier_parametres(from_fs_path(source), from_fs_path(cible)),
              ResultatReinitialisation::copiee);
    EXPECT_EQ(read_file(cible), "factory sets");
    // A folder that does not exist cannot take the copy.
    EXPECT_EQ(reinitialise_fichier_parametres(from_fs_path(source), from_fs_path(dossier.path() / "nope" / "p.dat")),
              ResultatReinitialisation::echec);
}

} // namespace

TEST(ChoixParametreCompteur, OutlineFlagAndLimitsOfANewSet)
{
    Cparametre spirale;
    spirale.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    Cparametre manuel;
    manuel.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    struct Cas {
        bool automatique;
        const Cparametre* p;
        bool k40, mesure, drapeau;
    };
    // With automatique off, the flag is set even for a manual set. With it on, the manual set is
    // refused although k40 and mesure are both true, and a spiral set under k40 needs mesure as
    // well. The rows point to the two sets above, which must outlive the loop.
    for (const Cas& c : {Cas{false, &manuel, false, false, true}, Cas{true, &manuel, true, true, false},
                         Cas{true, &spirale, false, false, true}, Cas{true, &spirale, true, false, false},
                         Cas{true, &spirale, true, true, true}})
        EXPECT_EQ(drapeau_mire_nouveau_parametre(c.automatique, *c.p, c.k40, c.mesure), c.drapeau)
            << c.automatique << c.k40 << c.mesure;

    // The four count limits all differ, so two fields swapped in the copy would show. The
    // sensitivity is set too, as a value that must not be carried over.
    Cparametre source;
    source.m_ufc_min = 3;
    source.m_ufc_max = 30;
    source.m_ufc_caracteristiques_min = 4;
    source.m_ufc_caracteristiques_max = 40;
    source.m_limites = 1;
    source.m_diametre_debris = 0.7f;
    source.m_sensibilite = 99;
    Cparametre copie;
    prend_limites(copie, source);
    EXPECT_EQ(copie.m_ufc_min, 3);
    EXPECT_EQ(copie.m_ufc_max, 30);
    EXPECT_EQ(copie.m_ufc_caracteristiques_min, 4);
    EXPECT_EQ(copie.m_ufc_caracteristiques_max, 40);
    EXPECT_EQ(copie.m_limites, 1);
    EXPECT_EQ(copie.m_diametre_debris, 0.7f);
    // Compared with a new set instead of a number, so the check follows the constructor's default.
    // It proves something only while that default is not 99.
    EXPECT_EQ(copie.m_sensibilite, Cparametre().m_sensibilite);  // the rest waits for the full copy
}
