#pragma once
// The robot chain of the application tests: the program with its LIMS (a
// SQLite database through the SQLite ODBC driver) and a fake robot, its
// robot trace in the machine's "sca" folder.

#include "tests/app/application_liens.h"
#include "tests/app/compteur_lims.h"

#include "analysis/image/regles_fichiers_image.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/paths.h"
#include "tests/links/robot_factice.h"
#include "tests/links/source_odbc.h"
#include "tests/support/occurrences.h"
#include "tests/support/synthetic_plate.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// The robot trace files of `dossier`, whole.
inline std::string journal_robot(const fs::path& dossier)
{
    std::string tout;
    for (const auto& e : fs::directory_iterator(dossier))
        if (e.path().string().ends_with("_tcpip.log"))
            tout += read_file(e.path());
    return tout;
}

// The program with its LIMS (`colonnes`: column keys after the required
// ones) and a fake robot, its robot trace in the machine's "sca" folder.
struct ChaineRobot {
    explicit ChaineRobot(const std::string& colonnes = {},
                         RobotFactice::Conduite conduite = RobotFactice::Conduite::normale)
        : robot(0, 4, conduite), a(m,
            "[ColonyCounter]\nIPRobot=127.0.0.1\nportRobot=" + std::to_string(robot.port()) +
                "\nBDDTableName=resultats\nSCAPath=" + sca.string() + "\nBDDDriver=" + source.nom() +
                "\nSampleNumberField=sample\nAgarCodeField=medium\nDilutionRateField=dilution\n" + colonnes,
            DelaisRobot{0ms, 50ms, 2s, 20ms})
    {
        source.tables_lims();
    }
    // The program started and connected to the robot.
    void demarre()
    {
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(robot.attend_connexion());
    }
    // The robot's greeting, answered: the chain's session is open.
    void salue()
    {
        robot.ecrit("#HELLO$");
        ASSERT_TRUE(robot.attend_recu("#HELLO$"));
        traite_evenements();
    }

    SourceOdbc source;
    RobotFactice robot;
    Machine m;
    fs::path sca = [this] {
        fs::create_directories(m.racine() / "sca");
        return m.racine() / "sca";
    }();
    ApplicationLiens a;
    CZentApp& app = a.app;
};

// A synthetic plate imported under the camera of `doc`; false when its
// picture could not be written.
inline bool plaque_importee(ChaineRobot& c, CCompteurDoc& doc)
{
    const fs::path image = c.m.racine() / "plaque.png";
    if (!fs::exists(image)) {
        synthetic::PlateSpec plaque;
        plaque.size = 512;
        plaque.random.count = 20;
        if (synthetic::make_plate(plaque).image.enregistre_image(from_fs_path(image), FORMAT_IMAGE_PNG) <= 0)
            return false;
    }
    doc.importe_fichier_image(from_fs_path(image));
    return true;
}

// The chain's counter session with the lab's PCA set in its list and a
// synthetic plate imported under the camera; null when one is missing.
inline CCompteurDoc* plaque_pca_importee(ChaineRobot& c)
{
    auto* doc = dynamic_cast<CCompteurDoc*>(c.app.document_actif());
    auto* vue = doc ? dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages()) : nullptr;
    if (vue == nullptr)
        return nullptr;
    Cparametre pca = jeu(u"PCA");
    pca.m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    liste_parametres_compteur().ajoute(std::make_unique<Cparametre>(pca));
    vue->remplit_liste_parametres();
    return plaque_importee(c, *doc) ? doc : nullptr;
}
