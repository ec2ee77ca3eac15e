// The commands that need a camera in the running program: with the null
// camera (no instrument) they stay greyed in both modes and invoking them
// changes nothing; an instrument's camera enables them.

#include "tests/app/machine.h"

#include "antibio/antibio_doc.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "resource_ids.h"
#include "tests/support/fake_instrument.h"
#include "tests/support/image_files.h"

namespace fs = std::filesystem;

namespace {

// The active session's picture state: the live camera picture or an
// imported one, and the sample number it proposes.
struct EtatImage {
    bool camera = false;
    CString numero;
    bool operator==(const EtatImage&) const = default;
};

EtatImage etat_image(CZentApp& app)
{
    if (auto* c = dynamic_cast<CCompteurDoc*>(app.document_actif()))
        return {c->image_camera(), c->numero_echantillon().m_numero_complet};
    if (auto* a = dynamic_cast<CAntibioDoc*>(app.document_actif()))
        return {a->image_direct(), a->numero_echantillon().m_numero_complet};
    ADD_FAILURE() << "no session";
    return {};
}

} // namespace

TEST(CommandesCamera, DisplayCameraImageNeedsACameraInBothModes)
{
    struct Cas {
        const char* quoi;
        bool camera;
        bool zones;
    };
    for (const Cas c : {Cas{"null camera, counter", false, false}, Cas{"null camera, zones", false, true},
                        Cas{"instrument camera, counter", true, false}, Cas{"instrument camera, zones", true, true}}) {
        SCOPED_TRACE(c.quoi);
        Machine m;
        const fs::path photo = m.racine() / "plate.png";
        ASSERT_TRUE(synthetic::write_png(photo, synthetic::smooth_picture(480, 480), synthetic::PngForm::rgb));
        LiensInstrument liens(FakeInstrumentLinks::model_code(u"K5"));
        CZentApp::Services s = m.services();
        if (c.camera)
            s.liens = &liens;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(std::move(s));
        ASSERT_TRUE(app.InitInstance());
        CCmdTarget& cadre = *app.cadre_principal();
        if (c.zones) {
            ASSERT_NE(passe_en_zones(m, app), nullptr);
        }
        // Nothing imported yet: nothing to go back from.
        EXPECT_FALSE(command_state(cadre, ID_AFFICHE_IMAGE_CAMERA).enabled());
        EXPECT_EQ(command_state(cadre, ID_COMMANDE_CAMERA).enabled(), c.camera);

        m.hote.expect_file({from_fs_path(photo)});
        ASSERT_TRUE(execute_command(cadre, ID_IMPORTER_IMAGE));
        traite_evenements();
        const EtatImage importee = etat_image(app);
        EXPECT_FALSE(importee.camera);
        EXPECT_EQ(command_state(cadre, ID_AFFICHE_IMAGE_CAMERA).enabled(), c.camera);
        // The menu's click and the command's route: only a camera runs it.
        EXPECT_EQ(execute_command(cadre, ID_AFFICHE_IMAGE_CAMERA), c.camera);
        traite_evenements();
        if (c.camera)
            EXPECT_TRUE(etat_image(app).camera);
        else
            EXPECT_EQ(etat_image(app), importee);
        EXPECT_TRUE(m.hote.done());
        app.ferme_programme();
        app.ExitInstance();
    }
}
