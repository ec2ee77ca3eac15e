#pragma once
// The built program in its process on a temporary machine with a LIMS (a
// SQLite database through the SQLite ODBC driver) and a fake robot on this
// machine: its resources hold a real plate, which the first counter session
// imports at start-up, so a plate the robot places has a picture to count.

#include "tests/app/machine.h"
#include "tests/app/processus_programme.h"
#include "tests/links/robot_factice.h"
#include "tests/links/source_odbc.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The longest a step of the program may take before the test gives up.
inline constexpr std::chrono::seconds DELAI_PROCESSUS{60};

// The test's own environment (the ODBC configuration of the data source
// among it) with `changements` over it.
std::vector<std::string> environnement_avec(const std::vector<std::string>& changements);

// The installed resources under `racine`, with the sample picture that the
// first counter session imports at start-up: `photo`, else a real plate.
std::filesystem::path ressources_avec_image(const std::filesystem::path& racine,
                                            const std::filesystem::path& photo = {});

// The machine's settings of a robot run in `etc`: the robot on this
// machine, the LIMS table of `source` and the session folder `sca`.
void ecrit_reglages_robot(const std::filesystem::path& etc, const RobotFactice& robot, const SourceOdbc& source,
                          const std::filesystem::path& sca);

// Waits for the robot link while the program starts, as long as it runs.
bool attend_robot(RobotFactice& robot, ProcessusProgramme& p);

// Waits for the program's answer to the robot while it runs (a count takes
// a while on a busy machine); only what the robot received from its
// `depuis`th byte on counts.
bool attend_reponse(RobotFactice& robot, ProcessusProgramme& p, const std::string& texte, size_t depuis = 0);

// The program of a user's desktop session on its own machine, its robot
// (behaving as `conduite`) and its LIMS; `sca` is the session folder, which
// holds the robot trace; `photo`, when given, is the picture the first
// session imports.
struct ProgrammeRobot {
    explicit ProgrammeRobot(RobotFactice::Conduite conduite = RobotFactice::Conduite::normale,
                            std::filesystem::path photo = {});

    // Starts the program (its output to /dev/null) and waits for its link
    // to reach the robot.
    void lance();

    SourceOdbc source;
    RobotFactice robot;
    Machine m;
    std::filesystem::path sca;
    std::filesystem::path photo;
    std::unique_ptr<ProcessusProgramme> p;
};
