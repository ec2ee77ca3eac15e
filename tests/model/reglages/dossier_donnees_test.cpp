#include "model/reglages/fichiers_parametres.h"
#include "model/fichiers/images_notees.h"
#include "model/reglages/reglages_application.h"
#include "tests/model/reglages/machine_temporaire.h"
#include "tests/support/resource_root.h"
#include "tests/support/fake_instrument.h"
#include "tests/support/files.h"
#include "tests/support/outside_files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct DossierDonnees : ::testing::Test {
    DossierDonnees()
    {
        app.detecte_modele();
    }
    // The factory files of an installation.
    void installe_usine()
    {
        machine.ecrit("factory/wisdom.dat", "wisdom");
        machine.ecrit("factory/parameters_K3_K5.dat", "V6 K3 K5");
        machine.ecrit("factory/parameters_K40.dat", "V6 K40");
        machine.ecrit("factory/parameters.dat", "V6 K12");
        machine.ecrit("factory/parametres.dat", "V6 fallback");
        machine.ecrit("factory/parameters_antibio.dat", "V4");
        machine.ecrit("factory/parameters_antibio_K40.dat", "V4 K40");
    }

    MachineTemporaire machine;
    FakeInstrumentLinks liens;
    CReglages_application app = settings_installed_at(machine.racine.path(), liens.environment());
};

TEST_F(DossierDonnees, FolderDependsOnTheAdministratorRightAndTheAccounts)
{
    const struct {
        bool administrateur;
        int comptes;
        const char* dossier;
    } cas[] = {
        {true, 0, "common/ZentK5"},
        {false, 0, "home/.local/share/ZentK5"},
        {false, 1, "home/.local/share/ZentK5"},
        {false, 2, "common/ZentK5"},
    };
    for (const auto& c : cas) {
        machine.administrateur(c.administrateur);
        app.definit_nb_comptes(c.comptes);
        EXPECT_TRUE(app.choisit_dossier_donnees());
        EXPECT_EQ(app.dossier_donnees(), machine.chemin(c.dossier));
        EXPECT_TRUE(fs::is_directory(machine.racine / c.dossier));
    }
    // A user's own folder is private to that user.
    EXPECT_EQ(fs::status(machine.racine / "home/.local/share/ZentK5").permissions() &
                  (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    EXPECT_TRUE(machine.ui.boxes.empty());
}

// Whatever else has the data folder's name, in a user's folder as in the
// common one, is not the program's: refused with a message that names it,
// and left as it is.
TEST_F(DossierDonnees, ANameThatIsNotAFolderIsRefusedAndLeftAsItIs)
{
    for (const bool commun : {false, true}) {
        machine.administrateur(commun);
        const std::string dossier = commun ? "common/ZentK5" : "home/.local/share/ZentK5";
        std::vector<OutsideKind> genres = non_regular_kinds();
        genres.insert(genres.begin(), OutsideKind::regular);
        for (const OutsideKind genre : genres) {
            if (genre == OutsideKind::folder)
                continue;
            SCOPED_TRACE(dossier + " as a " + kind_name(genre));
            fs::create_directories((machine.racine / dossier).parent_path());
            std::string pourquoi;
            if (!make_outside_name(genre, machine.racine / dossier, "a lab's own file", pourquoi)) {
                std::cout << "[ SKIPPED  ] " << kind_name(genre) << ": " << pourquoi << "\n";
                continue;
            }
            machine.ui.boxes.clear();
            EXPECT_FALSE(app.choisit_dossier_donnees());
            ASSERT_EQ(machine.ui.ids(), std::vector<int>{IDS_DOSSIER_INACCESSIBLE});
            EXPECT_NE(machine.ui.boxes[0].text.Find(machine.chemin(dossier)), -1);
            EXPECT_TRUE(outside_name_intact(genre, machine.racine / dossier));
            if (genre == OutsideKind::regular || genre == OutsideKind::link_to_regular) {
                EXPECT_EQ(read_file(machine.racine / dossier), "a lab's own file");
            }
        }
    }
}

TEST_F(DossierDonnees, AFolderThatCannotBeMadeIsReported)
{
    machine.ecrit("home/.local/share", "not a folder");
    EXPECT_FALSE(app.choisit_dossier_donnees());
    ASSERT_EQ(machine.ui.ids(), std::vector<int>{IDS_DOSSIER_NON_CREE});
    const RecordedBox& boite = machine.ui.boxes[0];
    EXPECT_EQ(boite.caption, CString(u"System error"));
    EXPECT_EQ(boite.style & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_NE(boite.text.Find(u"\nCan't create this directory:\n" + machine.chemin("home/.local/share/ZentK5") +
                              u"\n(used as temporary location for images)."),
              -1);
}

TEST_F(DossierDonnees, FirstUseCopiesTheFactoryFilesOfTheModel)
{
    installe_usine();
    const struct {
        const char16_t* modele;
        const char* v6;
        const char* v4;
    } cas[] = {
        {MODELE_SANS_INSTRUMENT, "V6 K3 K5", "V4"},
        {u"K40", "V6 K40", "V4 K40"},
        {u"K12", "V6 K12", "V4"},
    };
    for (const auto& c : cas) {
        fs::remove_all(machine.racine / "home");
        liens.plug(app, c.modele);
        ASSERT_TRUE(app.choisit_dossier_donnees());
        EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V6.dat"), c.v6);
        EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V4.dat"), c.v4);
        EXPECT_EQ(machine.lit("home/.local/share/ZentK5/wisdom.dat"), "wisdom");
    }
    fs::remove_all(machine.racine / "home");
    fs::remove(machine.racine / "factory/parameters_K3_K5.dat");
    liens.plug(app, u"K5");
    ASSERT_TRUE(app.choisit_dossier_donnees());
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V6.dat"), "V6 fallback");
}

TEST_F(DossierDonnees, FirstUseKeepsWhatIsThereAndPrefersLegacyFiles)
{
    installe_usine();
    machine.ecrit("home/.local/share/ZentK5/wisdom.dat", "own wisdom");
    machine.ecrit("home/.local/share/ZentK5/parameters_V3.dat", "legacy V3");
    machine.ecrit("home/.local/share/ZentK5/parameters_V4.dat", "own V4");
    ASSERT_TRUE(app.choisit_dossier_donnees());
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5/wisdom.dat"), "own wisdom");
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V6.dat"), "legacy V3");
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V4.dat"), "own V4");

    // An existing file is never replaced, even by a newer legacy file.
    machine.ecrit("home/.local/share/ZentK5/parameters.dat", "legacy");
    ASSERT_TRUE(app.choisit_dossier_donnees());
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V6.dat"), "legacy V3");

    // Without any source nothing is made.
    fs::remove_all(machine.racine / "factory");
    fs::remove_all(machine.racine / "home");
    ASSERT_TRUE(app.choisit_dossier_donnees());
    EXPECT_FALSE(machine.existe("home/.local/share/ZentK5/parameters_V6.dat"));
    EXPECT_FALSE(machine.existe("home/.local/share/ZentK5/parameters_V4.dat"));
}

TEST_F(DossierDonnees, WithAccountsTheParameterFilesGoToTheCommonFolder)
{
    installe_usine();
    app.definit_nb_comptes(3);
    ASSERT_TRUE(app.choisit_dossier_donnees());
    EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V6.dat"), "V6 K3 K5");
    EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V4.dat"), "V4");
    EXPECT_EQ(machine.lit("common/ZentK5/wisdom.dat"), "wisdom");
    EXPECT_FALSE(machine.existe("common/ZentK5/parameters_V6.dat"));
    // Shared with the program's group, never with everyone.
    EXPECT_EQ(fs::status(machine.racine / "common/Zent_Velmorantics/parameters_V6.dat").permissions() &
                  fs::perms::others_all,
              fs::perms::none);
}

// The start removes only what it wrote: this user's working pictures it
// noted as it wrote them (either mode's, any picture extension it writes),
// still named as it names them and still regular files of this user's. A
// photo of the user's named exactly in the program's shape but never
// written by it, a photo with a name near them, another user's picture, a
// link (noted once, replaced since) and a folder stay.
TEST_F(DossierDonnees, OnlyThisUsersWorkingPicturesAreDeleted)
{
    app.definit_nom_utilisateur(u"anna");
    const char* parties[] = {"e_anna_1_S1_1_A.png", "e_anna_1_S_2_2_B.BMP", "ea_anna_3_Z-9_1.jpg",
                             "e_anna_12_S1_7_A.jpg", "e_anna_4__1_A.png", "ea_anna_2_a_b_12.png"};
    const char* restes[] = {"a.png",       "my-own-photo.jpg", "keep.dat",  "d.jpeg",   "sub/e_anna_1_S1_1_A.png",
                            "photo_1_A.png", "e_anna_1_S1_1_A.tif", "ea_anna.png", "e_anna_1_S1_1_C.png",
                            // the user's photos, named near the program's names
                            "e_paris_2019_trip_1_A.jpg", "ea_beach_2020_day_3.png", "E_X_1_Y_2_B.PNG",
                            "E_ANNA_1_S1_1_A.png", "e_annabel_1_S1_1_A.png", "e_anna_x1_S1_1_A.png",
                            "e_anna_1_S1_x_A.png", "ea_anna_1_S1_1_A.png.txt",
                            // another user's working pictures, by their names
                            "e_my_user_12_S1_7_A.jpg", "ea_bob_3_Z-9_1.jpg",
                            // the user's photos with the program's very names
                            "e_anna_2019_trip_1_A.jpg", "ea_anna_2020_beach_3.jpg", "e_anna_1_5_1_A.PNG"};
    for (const char* nom : parties) {
        machine.ecrit(std::string("work/") + nom, "x");
        note_image_ecrite(machine.chemin(std::string("work/") + nom));
    }
    for (const char* nom : restes)
        machine.ecrit(std::string("work/") + nom, "x");
    fs::create_directories(machine.racine / "work/e_anna_2_S1_1_A.png");
    machine.ecrit("home/photo.png", "the user's");
    // Links with the program's names, and one with a name near them.
    fs::create_symlink(machine.racine / "home/photo.png", machine.racine / "work/e_anna_2_S2_1_A.png");
    fs::create_symlink(machine.racine / "home/photo.png", machine.racine / "work/e_link_1_x_2_A.png");
    fs::create_symlink(machine.racine / "home/gone.png", machine.racine / "work/e_anna_2_S3_1_A.png");
    for (const char* nom : {"e_anna_2_S1_1_A.png", "e_anna_2_S2_1_A.png", "e_anna_2_S3_1_A.png"})
        note_image_ecrite(machine.chemin(std::string("work/") + nom));
    const bool root = geteuid() == 0;
    if (root) {
        machine.ecrit("work/e_anna_1_S9_1_A.png", "x");
        note_image_ecrite(machine.chemin("work/e_anna_1_S9_1_A.png"));
        ASSERT_EQ(chown((machine.racine / "work/e_anna_1_S9_1_A.png").c_str(), 54321, 54321), 0);
    }
    app.efface_images_temporaires(machine.chemin("work"));
    for (const char* parti : parties)
        EXPECT_FALSE(machine.existe(std::string("work/") + parti)) << parti;
    for (const char* reste : restes)
        EXPECT_TRUE(machine.existe(std::string("work/") + reste)) << reste;
    EXPECT_TRUE(fs::is_directory(machine.racine / "work/e_anna_2_S1_1_A.png"));
    for (const char* lien : {"e_anna_2_S2_1_A.png", "e_link_1_x_2_A.png", "e_anna_2_S3_1_A.png"})
        EXPECT_TRUE(fs::is_symlink(machine.racine / "work" / lien)) << lien;
    EXPECT_EQ(read_file(machine.racine / "home/photo.png"), "the user's");
    if (root) {
        EXPECT_TRUE(machine.existe("work/e_anna_1_S9_1_A.png"));
    }
    app.efface_images_temporaires(machine.chemin("nowhere")); // nothing to do, no error

    // What was gone, and what is not the program's any more, is forgotten.
    EXPECT_TRUE(images_notees(machine.chemin("work")).empty());

    // Without a user's name nothing is taken for a working picture.
    app.definit_nom_utilisateur(u"");
    machine.ecrit("work/e__1_S1_1_A.png", "x");
    note_image_ecrite(machine.chemin("work/e__1_S1_1_A.png"));
    app.efface_images_temporaires(machine.chemin("work"));
    EXPECT_TRUE(machine.existe("work/e__1_S1_1_A.png"));
}

// The data folder as a link to a folder of the user's: used only when that
// folder holds nothing but the program's own files, and then nothing of it
// is deleted but working pictures; otherwise refused with its path and
// cause, and nothing is written or deleted there.
TEST(DossierDonneesLien, IsUsedOnlyWhenItHoldsNothingButTheProgramsFiles)
{
    struct Cas {
        const char* nom;
        std::vector<const char*> fichiers;  // in the folder the link leads to
        bool utilise;
    };
    const Cas cas[] = {
        {"an empty folder", {}, true},
        {"the program's files", {"ZENT_VELMORANTICS.INI", "wisdom.dat", "parameters_V6.dat", "e_anna_1_S1_1_A.png",
                                 ".ZENT_VELMORANTICS.INI.lock", "recovery.lst", "recovery.1000.lst",
                                 ".recovery.1000.lst.lock", "zent-recovery.1001.lst", "a.sca.recovery"},
         true},
        {"a list-like file of the user's", {"recovery.notes.lst"}, false},
        {"a photo of the user's", {"wisdom.dat", "photo.jpg"}, false},
        {"a file of the user's", {"notes.txt"}, false},
        // Names near the program's are the user's own photos.
        {"the user's photos named like working pictures", {"e_paris_2019_trip_1_A.jpg", "e_rome_2020_walk_2_B.png"},
         false},
        {"another user's working picture", {"e_bob_1_S1_1_A.png"}, false},
        {"the user's photos with the program's very names, never written by it",
         {"e_anna_2019_trip_1_A.jpg", "ea_anna_2020_beach_3.jpg", "e_anna_1_5_1_A.PNG"},
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        MachineTemporaire machine;
        FakeInstrumentLinks liens;
        CReglages_application app = settings_installed_at(machine.racine.path(), liens.environment());
        app.detecte_modele();
        app.definit_nom_utilisateur(u"anna");
        machine.administrateur(false);
        const fs::path cible = machine.racine / "home/mine";
        fs::create_directories(cible);
        for (const char* f : c.fichiers)
            machine.ecrit(std::string("home/mine/") + f, f);
        fs::create_directories(machine.racine / "home/.local/share");
        fs::permissions(machine.racine / "home/.local/share", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_symlink(cible, machine.racine / "home/.local/share/ZentK5");
        // The working picture the program wrote there, through the link.
        if (fs::exists(cible / "e_anna_1_S1_1_A.png"))
            note_image_ecrite(machine.chemin("home/.local/share/ZentK5/e_anna_1_S1_1_A.png"));
        EXPECT_EQ(app.choisit_dossier_donnees(), c.utilise);
        if (c.utilise) {
            EXPECT_TRUE(machine.ui.boxes.empty());
            app.efface_images_temporaires(app.dossier_donnees());
        } else {
            ASSERT_EQ(machine.ui.ids(), std::vector<int>{IDS_DOSSIER_INACCESSIBLE});
            const CString texte = machine.ui.boxes[0].text;
            EXPECT_NE(texte.Find(machine.chemin("home/.local/share/ZentK5")), -1) << texte.ToUtf8();
            EXPECT_NE(texte.Find(u"holds files of its own"), -1) << texte.ToUtf8();
        }
        EXPECT_TRUE(fs::is_symlink(machine.racine / "home/.local/share/ZentK5"));
        std::set<std::string> restes;
        for (const auto& e : fs::directory_iterator(cible))
            restes.insert(e.path().filename().string());
        std::set<std::string> attendus(c.fichiers.begin(), c.fichiers.end());
        attendus.erase("e_anna_1_S1_1_A.png");
        if (c.utilise) {
            // What the first use copies in is the program's own.
            for (const char* ajout : {"parameters_V6.dat", "parameters_V4.dat", "wisdom.dat"})
                if (restes.count(ajout))
                    attendus.insert(ajout);
        }
        EXPECT_EQ(restes, attendus);
        for (const char* f : c.fichiers) {
            if (attendus.count(f)) {
                EXPECT_EQ(read_file(cible / f), f) << f;
            }
        }
    }
}

TEST_F(DossierDonnees, ProgramFilesAreFoundByBaseName)
{
    machine.ecrit("factory/report_fr.xml", "x");
    machine.ecrit("factory/report.xml", "x");
    fs::create_directories(machine.racine / "factory/report.d");
    CString chemin;
    EXPECT_TRUE(app.cherche_fichier_programme(u"report", chemin));
    EXPECT_EQ(chemin, machine.chemin("factory/report.xml"));
    EXPECT_FALSE(app.cherche_fichier_programme(u"audit", chemin));
}

// Notes what the dialog shows when it opens, and answers with the account
// the test chose.
struct DialogueTest final : DialogueCompteReglages {
    void demande(CString& utilisateur, CString& domaine) override
    {
        montres.push_back(utilisateur + u"|" + domaine);
        utilisateur = nom;
        domaine = domaine_tape;
    }
    CString nom;
    CString domaine_tape;
    std::vector<CString> montres;
};

struct ImportCompte : DossierDonnees {
    ImportCompte()
    {
        machine.identite.homes[u"bob"] = machine.chemin("bob");
        machine.identite.machine = u"labpc.example.org";
        a.definit_nb_comptes(2);
        remet_en_etat();
    }
    // Bob's three files, the common folder's former sets and no common
    // settings file; the current user's own settings file.
    void remet_en_etat()
    {
        fs::remove_all(machine.racine / "bob");
        machine.ecrit("bob/.local/share/ZentK5/parameters_V6.dat", "bob V6");
        machine.ecrit("bob/.local/share/ZentK5/parameters_V4.dat", "bob V4");
        machine.ecrit("bob/.local/share/ZentK5/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nZoomX=2\n");
        machine.ecrit("common/Zent_Velmorantics/parameters_V6.dat", "old V6");
        machine.ecrit("common/Zent_Velmorantics/parameters_V4.dat", "old V4");
        fs::remove(machine.racine / "common/Zent_Velmorantics/ZENT_VELMORANTICS.INI");
        machine.ecrit("common/ZentK5/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nZoomX=7\n");
        machine.ui.boxes.clear();
    }
    EnvironnementReglages environnement()
    {
        EnvironnementReglages env;
        env.dialogue_compte = &dialogue;
        return env;
    }
    DialogueTest dialogue;
    CReglages_application a{environnement()};
};

TEST_F(ImportCompte, TheSettingsOfAnotherUserOfThisMachineAreTakenOver)
{
    // The machine's name, its short name in any case, or nothing.
    for (const char16_t* domaine : {u"", u"labpc.example.org", u"LABPC"}) {
        SCOPED_TRACE(CString(domaine).ToUtf8());
        remet_en_etat();
        dialogue.nom = u"bob";
        dialogue.domaine_tape = domaine;
        a.importe_reglages_compte_windows();
        EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V6.dat"), "bob V6");
        EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V4.dat"), "bob V4");
        EXPECT_EQ(a.chemin_ini(), machine.chemin("common/Zent_Velmorantics/ZENT_VELMORANTICS.INI"));
        EXPECT_EQ(a.GetProfileInt(u"ColonyCounter", u"ZoomX", 0), 2);
        EXPECT_EQ(a.dossier_donnees(), machine.chemin("common/Zent_Velmorantics"));
        EXPECT_TRUE(machine.ui.boxes.empty());
    }
    // The dialog opens again on the account typed before.
    EXPECT_EQ(dialogue.montres, (std::vector<CString>{u"|", u"bob|", u"bob|labpc.example.org"}));
}

// Whatever stops the import, nothing of that user's is taken, the user is told
// by name (but not when no name was typed), and the current user's own
// settings file is used, never replacing one.
TEST_F(ImportCompte, WhatCannotBeImportedIsToldAndTheOwnSettingsAreKept)
{
    const std::string dossier_bob = "bob/.local/share/ZentK5/";
    struct Cas {
        const char* quoi;
        const char16_t* nom;
        const char16_t* domaine;
        std::function<void()> prepare;
        int message; // 0: none
        std::string fichier; // named in the message
    };
    const Cas cas[] = {
        {"no name", u"", u"", [] {}, 0, ""},
        {"blanks for a name", u"  ", u"", [] {}, 0, ""},
        {"unknown user", u"carol", u"", [] {}, IDS_UTILISATEUR_SYSTEME_INCONNU, ""},
        {"another machine", u"bob", u"otherpc", [] {}, IDS_UTILISATEUR_SYSTEME_INCONNU, ""},
        {"no parameter file", u"bob", u"",
         [&] { fs::remove(machine.racine / (dossier_bob + "parameters_V4.dat")); },
         IDS_REGLAGES_UTILISATEUR_ILLISIBLES, dossier_bob + "parameters_V4.dat"},
        {"a folder for a file", u"bob", u"",
         [&] {
             fs::remove(machine.racine / (dossier_bob + "parameters_V6.dat"));
             fs::create_directories(machine.racine / (dossier_bob + "parameters_V6.dat"));
         },
         IDS_REGLAGES_UTILISATEUR_ILLISIBLES, dossier_bob + "parameters_V6.dat"},
        {"a pipe for a file", u"bob", u"",
         [&] {
             fs::remove(machine.racine / (dossier_bob + "ZENT_VELMORANTICS.INI"));
             ASSERT_EQ(mkfifo((machine.racine / (dossier_bob + "ZENT_VELMORANTICS.INI")).c_str(), 0600), 0);
         },
         IDS_REGLAGES_UTILISATEUR_ILLISIBLES, dossier_bob + "ZENT_VELMORANTICS.INI"},
        // A link in that user's folder could name any file the current user may read.
        {"a link for a file", u"bob", u"",
         [&] {
             machine.ecrit("home/secret.dat", "mine");
             fs::remove(machine.racine / (dossier_bob + "parameters_V6.dat"));
             fs::create_symlink(machine.racine / "home/secret.dat", machine.racine / (dossier_bob + "parameters_V6.dat"));
         },
         IDS_REGLAGES_UTILISATEUR_ILLISIBLES, dossier_bob + "parameters_V6.dat"},
        // The common settings file is never replaced.
        {"a common settings file", u"bob", u"",
         [&] { machine.ecrit("common/Zent_Velmorantics/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nZoomX=5\n"); },
         IDS_REGLAGES_UTILISATEUR_ILLISIBLES, "common/Zent_Velmorantics/ZENT_VELMORANTICS.INI"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        remet_en_etat();
        c.prepare();
        const bool ini_commun = machine.existe("common/Zent_Velmorantics/ZENT_VELMORANTICS.INI");
        dialogue.nom = c.nom;
        dialogue.domaine_tape = c.domaine;
        a.importe_reglages_compte_windows();
        EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V6.dat"), "old V6");
        EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V4.dat"), "old V4");
        EXPECT_EQ(a.dossier_donnees(), machine.chemin("common/ZentK5"));
        EXPECT_EQ(a.chemin_ini(), machine.chemin("common/Zent_Velmorantics/ZENT_VELMORANTICS.INI"));
        EXPECT_EQ(a.GetProfileInt(u"ColonyCounter", u"ZoomX", 0), ini_commun ? 5 : 7);
        if (c.message == 0) {
            EXPECT_TRUE(machine.ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(machine.ui.boxes.size(), 1u);
        EXPECT_EQ(machine.ui.boxes[0].string_id, c.message);
        const CString texte = machine.ui.boxes[0].text;
        EXPECT_GE(texte.Find(u"\"" + CString(c.nom) + u"\""), 0) << texte.ToUtf8();
        if (!c.fichier.empty())
            EXPECT_GE(texte.Find(machine.chemin(c.fichier)), 0) << texte.ToUtf8();
        else
            EXPECT_GE(texte.Find(CString(c.domaine).IsEmpty() ? CString(u"labpc.example.org") : CString(c.domaine)), 0)
                << texte.ToUtf8();
    }
}

// The first administrator is made while the sets live in the user's own
// folder: with no other account's files to import, the user's sets go to the
// common folder with the accounts; when a common file is already there it is
// kept, and the user is told where the sets stay.
TEST_F(DossierDonnees, SetsMadeBeforeTheFirstAccountFollowItOrTheUserIsToldWhereTheyAre)
{
    DialogueTest dialogue;  // no account typed: the dialog was closed
    EnvironnementReglages env;
    env.dialogue_compte = &dialogue;
    CReglages_application a(env);
    machine.administrateur(false);
    a.definit_nb_comptes(1);
    ASSERT_TRUE(a.choisit_dossier_donnees());
    machine.ecrit("home/.local/share/ZentK5/parameters_V6.dat", "mine V6");
    machine.ecrit("home/.local/share/ZentK5/parameters_V4.dat", "mine V4");
    fs::create_directories(machine.racine / "common/Zent_Velmorantics");  // the audit trail's folder

    a.importe_reglages_compte_windows();
    EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V6.dat"), "mine V6");
    EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V4.dat"), "mine V4");
    EXPECT_TRUE(machine.ui.boxes.empty());
    // Once the accounts exist the lists are read from there.
    a.definit_nb_comptes(2);
    EXPECT_EQ(chemin_parametres(a), machine.chemin("common/Zent_Velmorantics/parameters_V6.dat"));

    // Another user's sets are already the common ones: both files are kept
    // and this user learns where the own ones are.
    machine.ecrit("common/Zent_Velmorantics/parameters_V6.dat", "theirs");
    fs::remove(machine.racine / "common/Zent_Velmorantics/parameters_V4.dat");
    a.definit_nb_comptes(1);
    ASSERT_TRUE(a.choisit_dossier_donnees());
    a.importe_reglages_compte_windows();
    EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V6.dat"), "theirs");
    EXPECT_EQ(machine.lit("common/Zent_Velmorantics/parameters_V4.dat"), "mine V4");
    ASSERT_EQ(machine.ui.boxes.size(), 1u);
    EXPECT_GE(machine.ui.boxes[0].text.Find(machine.chemin("home/.local/share/ZentK5/parameters_V6.dat")), 0);
    EXPECT_LT(machine.ui.boxes[0].text.Find(u"parameters_V4.dat"), 0);
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V6.dat"), "mine V6");
}

} // namespace
