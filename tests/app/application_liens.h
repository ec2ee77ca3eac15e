#pragma once
// The program on a test machine with its real links, as the installed program
// starts: the machine's settings file names the LIMS and the robot, the
// user's records no pictures, and the link factory is attached to the
// program's settings before it starts.

#include "tests/app/machine.h"

#include "links/liens_reels.h"
#include "resource_ids.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct ApplicationLiens {
    // `reglages_machine` is the text of the machine's settings file. The
    // start-up boxes of a new machine are expected, after those `avant`
    // expects (boxes of the links, which open first), with what `connexion`
    // expects between them (the login of a machine with accounts);
    // InitInstance is the test's.
    ApplicationLiens(Machine& m, const std::string& reglages_machine,
                     std::optional<DelaisRobot> delais = std::nullopt,
                     const std::function<void(ScriptedHost&)>& avant = {},
                     const std::function<void(ScriptedHost&)>& connexion = {})
        : app(services(m, reglages_machine, delais, avant, connexion))
    {
        liens.attache(app.reglages());
    }

    LiensReels liens;
    CZentApp app;

private:
    CZentApp::Services services(Machine& m, const std::string& reglages_machine, std::optional<DelaisRobot> delais,
                                const std::function<void(ScriptedHost&)>& avant,
                                const std::function<void(ScriptedHost&)>& connexion)
    {
        std::filesystem::create_directories(m.racine() / "etc");
        write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI", reglages_machine);
        std::filesystem::create_directories(m.ini().parent_path());
        write_file(m.ini(), "[ColonyCounter]\nRecord image option=0\n");
        if (delais)
            liens.m_delais_robot = *delais;
        CZentApp::Services s = m.services();
        s.liens = &liens;
        if (avant)
            avant(m.hote);
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
        if (connexion)
            connexion(m.hote);
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        return s;
    }
};
