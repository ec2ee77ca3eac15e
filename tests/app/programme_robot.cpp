/*
 * Sets up and starts the program against a fake robot and a database. The constructor writes the
 * settings that name both; lance() then installs the shared folder, builds the resources and the
 * environment, starts the process and waits for its link. The two waiting functions share one
 * pattern: they stop at success, at the program's end or after DELAI_PROCESSUS.
 */
#include "tests/app/programme_robot.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <map>

extern char** environ;

namespace fs = std::filesystem;

std::vector<std::string> environnement_avec(const std::vector<std::string>& changements)
{
    std::map<std::string, std::string> tout;
    const auto note = [&](const std::string& v) {
        // Split at the first '=' only: "A=b=c" gives the name "A" and the value "b=c".
        const size_t egal = v.find('=');
        if (egal != std::string::npos)
            tout[v.substr(0, egal)] = v.substr(egal + 1);
    };
    for (char** e = environ; *e; ++e)
        note(*e);
    // Noted after the inherited variables, so a change replaces the entry of the same name instead
    // of adding a second one.
    for (const std::string& c : changements)
        note(c);
    std::vector<std::string> env;
    for (const auto& [k, v] : tout)
        env.push_back(k + "=" + v);
    return env;
}

fs::path ressources_avec_image(const fs::path& racine, const fs::path& photo)
{
    const fs::path source = fs::path(ZENT_SOURCE_DIR) / "resources";
    const fs::path r = racine / "resources";
    fs::create_directories(r / "factory");
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().filename() != "factory")
            fs::create_directory_symlink(e.path(), r / e.path().filename());
    // Copied, not linked: the picture placed below would otherwise be written into the source
    // tree.
    for (const auto& e : fs::directory_iterator(source / "factory"))
        fs::copy(e.path(), r / "factory" / e.path().filename(), fs::copy_options::recursive);
    const fs::path image = r / "factory/Petri dishes Pictures/VRBL/VRBL_2.jpg";
    fs::create_directories(image.parent_path());
    // Without an overwrite option copy_file throws when the target exists, as the links above do,
    // so each `racine` serves once.
    fs::copy_file(photo.empty() ? fs::path(ZENT_TESTDATA_DIR) / "plates/plate-H.tif" : photo, image);
    return r;
}

void ecrit_reglages_robot(const fs::path& etc, const RobotFactice& robot, const SourceOdbc& source,
                          const fs::path& sca)
{
    write_file(etc / "ZENT_VELMORANTICS.INI",
               "[ColonyCounter]\nIPRobot=127.0.0.1\nportRobot=" + std::to_string(robot.port()) +
                   "\nBDDTableName=resultats\nSCAPath=" + sca.string() + "\nBDDDriver=" + source.nom() +
                   "\nSampleNumberField=sample\nAgarCodeField=medium\nDilutionRateField=dilution\n");
}

bool attend_robot(RobotFactice& robot, ProcessusProgramme& p)
{
    for (auto fin = std::chrono::steady_clock::now() + DELAI_PROCESSUS; std::chrono::steady_clock::now() < fin;)
        if (robot.attend_connexion() || !p.en_cours())
            return robot.connexions() > 0;
    return false;
}

bool attend_reponse(RobotFactice& robot, ProcessusProgramme& p, const std::string& texte, size_t depuis)
{
    // With 40 bytes already received, `depuis` = 40 keeps an earlier, identical answer from being
    // taken for the new one. The text is searched again once the program has ended, for an answer
    // sent just before.
    for (auto fin = std::chrono::steady_clock::now() + DELAI_PROCESSUS; std::chrono::steady_clock::now() < fin;)
        if (robot.attend_recu(texte, depuis) || !p.en_cours())
            return robot.recu().find(texte, depuis) != std::string::npos;
    return false;
}

// `sca` is built from `m`, so `m` must stay declared before it in the struct.
ProgrammeRobot::ProgrammeRobot(RobotFactice::Conduite conduite, std::filesystem::path photo_)
    : robot(0, 4, conduite), sca(m.racine() / "sca"), photo(std::move(photo_))
{
    source.tables_lims();
    fs::create_directories(sca);
    fs::create_directories(m.racine() / "etc");
    ecrit_reglages_robot(m.racine() / "etc", robot, source, sca);
}

void ProgrammeRobot::lance()
{
    const fs::path racine = m.racine();
    ASSERT_TRUE(installe_dossier_machine(racine / "common"));
    const SessionBureau session = session_bureau(racine / "home", racine / "run");
    std::vector<std::string> env = session.environnement(racine);
    env.push_back("ZENT_RESOURCES=" + ressources_avec_image(racine, photo).string());
    // The session's variables go over the test's own, so HOME and the data folders are the
    // temporary machine's.
    p = std::make_unique<ProcessusProgramme>(environnement_avec(env), true);
    ASSERT_TRUE(p->lance());
    ASSERT_TRUE(attend_robot(robot, *p)) << "the program never reached the robot";
}
