/*
 * Redirects the global folder paths to a temporary root while a MachineTemporaire lives, and
 * offers a factory of links that report back to it. Because the paths are global, two machines
 * must not be alive together. Each database or robot link keeps a reference to its
 * LiensEnregistres, which must therefore outlive it. A test sets the answers in the factory's
 * fields before the code runs, then reads the recorded calls from the same object.
 */
#pragma once
// A temporary machine for the settings tests: every well-known folder under
// one root, a user whose administrator right the test chooses, recorded
// message boxes, and recording fakes of the links.

#include "model/liens/liens_externes.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"
#include "tests/support/fake_identity.h"
#include "tests/support/fake_services.h"

#include <string>
#include <vector>

struct MachineTemporaire {
    // Members are built before this body runs, so racine already exists when its path is taken.
    MachineTemporaire() { set_paths(paths_under_root(racine.path())); }
    // This body runs before the members are destroyed, so the paths stop pointing at the folder
    // before racine goes.
    ~MachineTemporaire() { set_paths(std::nullopt); }

    CString chemin(const std::string& relatif) const { return from_fs_path(racine / relatif); }
    std::filesystem::path ecrit(const std::string& relatif, std::string_view contenu) const
    {
        return racine.write(relatif, contenu);
    }
    // Administrator here means membership of the "sudo" group; false leaves the user with no group
    // at all.
    void administrateur(bool oui) { identite.groups = oui ? std::vector<std::string>{"sudo"} : std::vector<std::string>{}; }
    bool existe(const std::string& relatif) const { return std::filesystem::exists(racine / relatif); }
    std::string lit(const std::string& relatif) const { return read_file(racine / relatif); }

    TempFolder racine;
    FakeIdentity identite;
    RecordingUi ui;
};

// Links that record what the start-up asks of them.
struct LiensEnregistres final : LiensExternes {
    struct Bdd final : CBDDCommunication {
        explicit Bdd(LiensEnregistres& l) : liens(l)
        {
            m_nom_source_ODBC = u"LIMS";
            m_nom_champs_CodeDataMatrix = u"NUM";
        }
        // Read from the factory at each call, so a test can change the answer after the link was
        // made.
        bool lit_configuration() override { return liens.configuration_valide; }
        bool ouvre() override
        {
            // Counted before the possible throw, so a failed opening counts too. Both kinds of
            // database link share this counter.
            ++liens.ouvertures;
            if (!liens.erreur_ouverture.IsEmpty())
                throw CDBException(liens.erreur_ouverture);
            return true;
        }
        bool est_a_conserver() override { return false; }
        LiensEnregistres& liens;
    };
    struct BddAntibio final : CBDDCommunicationAntibio {
        explicit BddAntibio(LiensEnregistres& l) : liens(l) {}
        bool lit_configuration() override { return liens.configuration_valide; }
        bool ouvre() override
        {
            ++liens.ouvertures;
            if (!liens.erreur_ouverture.IsEmpty())
                throw CDBException(liens.erreur_ouverture);
            return true;
        }
        LiensEnregistres& liens;
    };
    struct Robot final : CConnectionTCPIP {
        explicit Robot(LiensEnregistres& l) : liens(l) {}
        bool initialise(const CString& hote, int port) override
        {
            // Host and port are recorded even when the test makes the resolution fail.
            liens.hote = hote;
            liens.port = port;
            return liens.hote_resolu;
        }
        bool demarre_reception() override
        {
            liens.reception_demarree = true;
            return true;
        }
        LiensEnregistres& liens;
    };
    // An instrument camera: the null camera with another type and model.
    struct Camera final : CCapture_video_Nulle {
        int type_camera() const override { return type; }
        int modele_camera() const override { return modele; }
        int type = 0, modele = 0;
    };

    std::unique_ptr<CBDDCommunication> cree_lien_bdd(const CString& table) override
    {
        // Both database factories append here, so tables holds the names in order of creation,
        // whatever the kind of link.
        tables.push_back(table);
        return std::make_unique<Bdd>(*this);
    }
    std::unique_ptr<CBDDCommunicationAntibio> cree_lien_bdd_antibio(const CString& table) override
    {
        tables.push_back(table);
        return std::make_unique<BddAntibio>(*this);
    }
    std::unique_ptr<CConnectionTCPIP> cree_robot() override { return std::make_unique<Robot>(*this); }
    std::unique_ptr<CCapture_video> cree_camera() override
    {
        // A negative type falls back on the base class's own camera instead of building one with a
        // chosen type.
        if (type_camera < 0)
            return LiensExternes::cree_camera();
        auto c = std::make_unique<Camera>();
        // The camera gets its own copies: changing type_camera or modele_camera later does not
        // affect one already made.
        c->type = type_camera;
        c->modele = modele_camera;
        return c;
    }

    bool configuration_valide = true;
    // Empty lets openings succeed; any other text is thrown as a CDBException by both database
    // links.
    CString erreur_ouverture;
    bool hote_resolu = true;
    int type_camera = -1; // -1: the null camera
    int modele_camera = 0;

    std::vector<CString> tables;
    int ouvertures = 0;
    CString hote;
    int port = 0;
    bool reception_demarree = false;
};
