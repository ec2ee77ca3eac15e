/*
 * Runs the start-up settings code on a temporary machine and checks the modes, values, message
 * boxes and audit entries that come out. Apart from the test of the settings paths, each test
 * passes an ini text to demarre(), which writes it, builds an application wired to recording links
 * and audit, and reads the configuration. The test then queries the application, machine.ui for
 * the boxes and liens for what reached the links. These recorders outlive each application, so a
 * test that starts several times resets what it checks again.
 */
#include "model/reglages/reglages_application.h"
#include "platform/core/profile.h"
#include "tests/model/reglages/machine_temporaire.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

namespace {

// Keeps each entry as "user: message" in order of arrival, so one comparison checks author, text,
// order and number. Returning true reports every entry as written.
struct AuditEnregistre final : AuditSink {
    bool ajoute_audit_trail(CString user, CString message) override
    {
        entrees.push_back(user + u": " + message);
        return true;
    }
    std::vector<CString> entrees;
};

struct Configuration : ::testing::Test {
    // Starts as the start-up does: the machine's settings file, then the configuration.
    CReglages_application& demarre(const std::string& ini)
    {
        machine.ecrit("etc/ZENT_VELMORANTICS.INI", ini);
        EnvironnementReglages env;
        // The application gets plain pointers to the fixture's members and a callback on the
        // fixture, so none of them may go before it.
        env.liens = &liens;
        env.audit = &audit;
        env.ferme_ecran_accueil = [this] { ++fermetures_accueil; };
        // The new application is built before the old one is destroyed. A reference returned by an
        // earlier demarre() dangles from here on.
        app = std::make_unique<CReglages_application>(env);
        app->chemin_fichier_ini();
        app->lit_configuration();
        return *app;
    }

    MachineTemporaire machine;
    LiensEnregistres liens;
    AuditEnregistre audit;
    // Declared after machine, liens and audit: members are destroyed in reverse order, so the
    // application goes while what it points to still exists.
    std::unique_ptr<CReglages_application> app;
    int fermetures_accueil = 0;
};

// The start-up keys come from the machine's file; then the settings are the
// user's own, or on a machine data folder the machine's one file in the
// common folder.
TEST_F(Configuration, TheFirstSettingsFileIsTheMachinesNeverTheWorkingFolders)
{
    CReglages_application app;
    app.chemin_fichier_ini();
    EXPECT_EQ(app.chemin_ini(), machine.chemin("etc/ZENT_VELMORANTICS.INI"));
    machine.administrateur(true);
    ASSERT_TRUE(app.etablit_dossier_donnees());
    ASSERT_EQ(app.dossier_donnees(), machine.chemin("common/ZentK5"));
    app.chemin_fichier_ini_donnees();
    EXPECT_EQ(app.chemin_ini(), machine.chemin("common/Zent_Velmorantics/ZENT_VELMORANTICS.INI"));
    // The same object changes folder, so the second pass must replace the first result. For an
    // administrator the ini sits in a folder beside the data folder; for a plain user it sits
    // inside it.
    machine.administrateur(false);
    ASSERT_TRUE(app.etablit_dossier_donnees());
    ASSERT_EQ(app.dossier_donnees(), machine.chemin("home/.local/share/ZentK5"));
    app.chemin_fichier_ini_donnees();
    EXPECT_EQ(app.chemin_ini(), machine.chemin("home/.local/share/ZentK5/ZENT_VELMORANTICS.INI"));
}

TEST_F(Configuration, RobotAndLimsKeysGiveTheWorkingModeAndTheMessages)
{
    // Ends inside [ColonyCounter], so a case can append robot keys without repeating the section.
    const std::string base = "[ColonyCounter]\nBDDTableName=Samples\nSCAPath=/data/sca\n";
    const struct Cas {
        const char* nom;
        std::string ini;
        bool configuration_valide;
        const char16_t* erreur_ouverture;
        int mode_robot;
        int mode_fonctionnement;
        bool bdd_valide;
        std::vector<int> boites;
        bool robot_demarre;
    } cas[] = {
        {"nothing configured", "", true, u"", -99, 3, false, {}, false},
        {"LIMS only", "[ColonyCounter]\nBDDTableName=Samples\n", true, u"", -99, 2, true, {}, false},
        {"LIMS invalid", "[ColonyCounter]\nBDDTableName=Samples\n", false, u"", -99, 2, false, {2515, 0}, false},
        {"LIMS unreachable", "[ColonyCounter]\nBDDTableName=Samples\n", true, u"no route to server", -99, 2, false, {0},
         false},
        {"robot without host", base + "IPRobot=0.0.0.0\n", true, u"", -1, 3, true, {}, false},
        {"robot host without port", base + "IPRobot=robot.lab\n", true, u"", 0, 3, true, {2515, 0}, true},
        {"robot host and port", base + "IPRobot=robot.lab\nportRobot=5000\n", true, u"", 0, 3, true, {}, true},
        {"robot without LIMS", "[ColonyCounter]\nIPRobot=robot.lab\nportRobot=5000\nSCAPath=/s\n", true, u"", 0, 3,
         false, {2515, 0}, false},
        {"robot host, LIMS invalid", base + "IPRobot=robot.lab\nportRobot=5000\n", false, u"", 0, 3, false, {2515, 0},
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        machine.ui.boxes.clear();
        liens = {};
        liens.configuration_valide = c.configuration_valide;
        liens.erreur_ouverture = c.erreur_ouverture;
        const CReglages_application& a = demarre(c.ini);
        EXPECT_EQ(a.mode_robot(), c.mode_robot);
        EXPECT_EQ(a.mode_fonctionnement(), c.mode_fonctionnement);
        EXPECT_EQ(a.bdd_valide(), c.bdd_valide);
        EXPECT_EQ(machine.ui.ids(), c.boites);
        EXPECT_EQ(liens.reception_demarree, c.robot_demarre);
        // Naming a table is enough to create the link, even if it is invalid or unreachable;
        // bdd_valide() is what tells whether it can be used.
        EXPECT_EQ(a.lien_bdd() != nullptr, c.ini.find("BDDTableName") != std::string::npos);
    }
}

TEST_F(Configuration, TheMessagesShowWhatWasRead)
{
    demarre("[ColonyCounter]\nIPRobot=robot.lab\nBDDTableName=Samples\nSCAPath=/data/sca\nImagePath=/img\n");
    ASSERT_EQ(machine.ui.boxes.size(), 2u);
    EXPECT_EQ(machine.ui.boxes[0].text, CString(u"Initialisation error : check parameters in file ZENT_VELMORANTICS.INI"));
    // Paths appear as typed, without the final slash that the accessors return. The absent
    // JSONPath shows a marker text, and the absent port shows -1.
    EXPECT_EQ(machine.ui.boxes[1].text, CString(u"m_chemin_image_Compteur: /img\nm_chemin_JSON_Compteur: ErreurJSONPath\n"
                                                u"m_IP_Robot: robot.lab\nm_nom_table_bdd: Samples\n"
                                                u"m_chemin_sca: /data/sca\nport robot: -1"));
    EXPECT_GE(fermetures_accueil, 1);

    machine.ui.boxes.clear();
    liens.configuration_valide = false;
    demarre("[ColonyCounter]\nBDDTableName=Samples\n");
    ASSERT_EQ(machine.ui.boxes.size(), 2u);
    EXPECT_EQ(machine.ui.boxes[0].caption, CString(u"Database connection"));
    // The mask keeps only the icon bits, so the choice of buttons does not affect the check.
    EXPECT_EQ(machine.ui.boxes[0].style & MB_ICONMASK, MB_ICONERROR);
    // Find() giving 0 means that the text begins with these lines. The ini names only the table,
    // so LIMS and NUM are defaults.
    EXPECT_EQ(machine.ui.boxes[1].text.Find(u"m_nom_source_ODBC: LIMS\nm_nom_champs_CodeDataMatrix: NUM\n"), 0);
    EXPECT_NE(machine.ui.boxes[1].text.Find(u"m_nom_champs_HeureControle: "), -1);

    machine.ui.boxes.clear();
    liens.configuration_valide = true;
    liens.erreur_ouverture = u"no route to server";
    demarre("[ColonyCounter]\nBDDTableName=Samples\n");
    // A failed opening gives one box with the link's own error, without the list of values that an
    // invalid configuration adds.
    ASSERT_EQ(machine.ui.boxes.size(), 1u);
    EXPECT_EQ(machine.ui.boxes[0].text, CString(u"no route to server"));
    EXPECT_EQ(machine.ui.boxes[0].caption, CString(u"Database connection"));
}

TEST_F(Configuration, TheRobotGetsItsHostAndPort)
{
    demarre("[ColonyCounter]\nIPRobot=robot.lab\nportRobot=5000\nBDDTableName=Samples\nSCAPath=/s\n");
    EXPECT_EQ(liens.hote, CString(u"robot.lab"));
    EXPECT_EQ(liens.port, 5000);
    liens.hote_resolu = false;
    // The first start may have left this true, which would hide whether the unresolved host really
    // prevents reception.
    liens.reception_demarree = false;
    demarre("[ColonyCounter]\nIPRobot=nowhere\nportRobot=5000\nBDDTableName=Samples\nSCAPath=/s\n");
    EXPECT_FALSE(liens.reception_demarree);
}

TEST_F(Configuration, FoldersSessionSizeAndCodesToKeep)
{
    // A missing final slash is added, an existing one is not doubled, and an empty path stays
    // empty instead of becoming "/". The 400 images are cut to 250.
    const CReglages_application& a = demarre("[ColonyCounter]\nSCAPath=/data/sca\nImagePath=/img/\nJSONPath=\n"
                                             "NbreImagesSession=400\nConserver=;TSA;;VRBG;\nZoomX=3\n");
    EXPECT_EQ(a.chemin_sca(), CString(u"/data/sca/"));
    EXPECT_EQ(a.chemin_image_Compteur(), CString(u"/img/"));
    EXPECT_TRUE(a.chemin_JSON_Compteur().IsEmpty());
    EXPECT_EQ(a.extension_image(), CString(u"JPG"));
    EXPECT_EQ(a.nombre_images_session(), 250);
    // Splitting ";TSA;;VRBG;" at the semicolons also yields three empty pieces, which are dropped.
    EXPECT_EQ(a.conserver(), (std::vector<CString>{u"TSA", u"VRBG"}));
    EXPECT_EQ(a.zoom_x(), 3);

    // With SCAPath, 0 is raised to 10; without it, 0 stays 0. A missing key gives 100.
    const struct {
        const char* ini;
        int attendu;
    } sessions[] = {
        {"[ColonyCounter]\nNbreImagesSession=0\nSCAPath=/s\n", 10},
        {"[ColonyCounter]\nNbreImagesSession=0\n", 0},
        {"[ColonyCounter]\n", 100},
    };
    for (const auto& s : sessions)
        EXPECT_EQ(demarre(s.ini).nombre_images_session(), s.attendu) << s.ini;
}

TEST_F(Configuration, InhibitionZoneLink)
{
    // An image folder alone creates no link and raises no box: the table name is what asks for
    // one.
    demarre("[Antibio]\nImagePath=/zones\n").lit_configuration_antibio();
    EXPECT_EQ(app->lien_bdd_antibio(), nullptr);
    EXPECT_TRUE(machine.ui.boxes.empty());

    CReglages_application& a = demarre("[Antibio]\nBDDTableNameAntibio=Zones\nImagePath=/zones\n");
    a.lit_configuration_antibio();
    EXPECT_TRUE(a.bdd_antibio_valide());
    EXPECT_EQ(a.chemin_image_antibio(), CString(u"/zones/"));
    // A single entry also shows that the earlier start, which had no table, added nothing.
    EXPECT_EQ(liens.tables, std::vector<CString>{u"Zones"});

    // Reading again on the same application must replace the earlier valid result, not keep it.
    liens.configuration_valide = false;
    a.lit_configuration_antibio();
    EXPECT_FALSE(a.bdd_antibio_valide());
    EXPECT_EQ(machine.ui.ids(), std::vector<int>{IDS_ERREUR_INITIALISATION});
    EXPECT_EQ(machine.ui.boxes[0].caption, CString(u"Database connection"));
}

TEST_F(Configuration, AutomaticSaveIsWrittenAndTracedOncePerChange)
{
    CReglages_application& a = demarre("");
    a.definit_nom_utilisateur(u"anna");
    a.configure_recuperation();
    a.change_sauvegarde_automatique(true);
    // Repeating the current state must add no audit entry: the three calls leave two.
    a.change_sauvegarde_automatique(true);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(a.GetProfileInt(u"ColonyCounter", u"Automatic save option", -1), 1);
    a.change_sauvegarde_automatique(false);
    EXPECT_EQ(a.GetProfileInt(u"ColonyCounter", u"Automatic save option", -1), 0);
    EXPECT_EQ(audit.entrees, (std::vector<CString>{u"anna: Automatic save activated", u"anna: Automatic save deactivated"}));
}

} // namespace
