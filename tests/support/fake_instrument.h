#pragma once
// The links of a test machine as the settings make them: the instrument a
// test plugs in, found by the settings' own model detection from the model
// code its camera reports, and LIMS links that never open (no robot).

#include "model/liens/liens_externes.h"
#include "model/reglages/reglages_application.h"
#include "tests/support/fake_camera.h"

#include <memory>
#include <utility>

class FakeInstrumentLinks final : public LiensExternes {
public:
    // The model code an instrument of that name reports ("K12", "K5", "K3",
    // "K40"); 0, which no instrument reports, for any other name.
    static int model_code(const CString& modele)
    {
        if (modele == u"K12")
            return 1;
        if (modele == u"K5")
            return 2;
        if (modele == u"K3")
            return 3;
        if (modele == u"K40")
            return 5;
        return 0;
    }

    // The settings' environment with these links and nothing else.
    EnvironnementReglages environment()
    {
        EnvironnementReglages e;
        e.liens = this;
        return e;
    }

    // Plugs in the instrument `modele` and lets `reglages`, made on these
    // links, detect it; its camera, now the settings', is given back for the
    // test to drive. Another name plugs an instrument of a model the program
    // does not know, which it works with as without an instrument.
    FakeCamera& plug(CReglages_application& reglages, const CString& modele)
    {
        auto camera = std::make_unique<FakeCamera>();
        camera->modele = model_code(modele);
        FakeCamera& c = *camera;
        m_camera = std::move(camera);
        reglages.detecte_modele();
        return c;
    }

    std::unique_ptr<CCapture_video> cree_camera() override
    {
        if (m_camera)
            return std::move(m_camera);
        return LiensExternes::cree_camera();
    }
    // Complete settings but no data source: the LIMS stays closed, without a box.
    std::unique_ptr<CBDDCommunication> cree_lien_bdd(const CString&) override
    {
        struct Fermee final : CBDDCommunication {
            bool lit_configuration() override { return true; }
            bool ouvre() override { return false; }
            bool est_a_conserver() override { return false; }
        };
        return std::make_unique<Fermee>();
    }
    std::unique_ptr<CBDDCommunicationAntibio> cree_lien_bdd_antibio(const CString&) override
    {
        struct Fermee final : CBDDCommunicationAntibio {
            bool lit_configuration() override { return true; }
            bool ouvre() override { return false; }
        };
        return std::make_unique<Fermee>();
    }
    // Asked for only once the LIMS is open, which it never is.
    std::unique_ptr<CConnectionTCPIP> cree_robot() override
    {
        struct Injoignable final : CConnectionTCPIP {
            bool initialise(const CString&, int) override { return false; }
            bool demarre_reception() override { return false; }
        };
        return std::make_unique<Injoignable>();
    }

private:
    std::unique_ptr<FakeCamera> m_camera;
};
