// The inhibition-zone frame of the running program on a real antibiogram:
// box-8 imported and analysed, then a zone ring moved by hand; the frame is
// photographed after each step for people to look at.

#include "tests/app/machine.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "platform/core/paths.h"
#include "resource_ids.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace fs = std::filesystem;

namespace {

const fs::path box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";

void photographie(CZentApp& app, const char* nom)
{
    QMainWindow* fenetre = app.cadre_principal()->main_window();
    fenetre->showNormal();
    fenetre->resize(1600, 900);
    if (QMdiSubWindow* fille = app.cadre_principal()->mdi_area()->activeSubWindow())
        fille->showMaximized();
    traite_evenements();
    fs::create_directories(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(fenetre->grab().toImage().save(QString(ZENT_SCREENSHOT_DIR "/") + nom));
}

} // namespace

TEST(AnalyseZones, Box8AnalysedThenCorrectedInTheFrame)
{
    if (!fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << box8;
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    // The counter session's own switch: it closes and a zone session opens.
    CAntibioDoc* doc = passe_en_zones(m, app);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->vue_image(), nullptr);
    CReglagesAntibioView* reglages = nullptr;
    for (CView* v : doc->views())
        if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
            reglages = r;
    ASSERT_NE(reglages, nullptr);

    m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(box8));
    reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(doc->echantillons().size(), 1u);
    const CEchantillon_antibio& e = *doc->echantillons().back();
    EXPECT_EQ(e.m_nombre_zones, 4);
    photographie(app, "antibio_frame_analysed.png");

    // The first zone's ring dragged out by 20 pixels.
    CNotif_zone z;
    z.code = NOTIF_ZONE_DIAMETRE, z.index = 0;
    z.x = e.m_disques[0].x, z.y = e.m_disques[0].y;
    z.rayon = e.m_disques[0].rayon_zone + 20;
    const float avant = e.m_rayons_zones[0];
    doc->vue_image()->sur_diametre_zone(z);
    EXPECT_GT(doc->echantillons().back()->m_rayons_zones[0], avant);
    photographie(app, "antibio_frame_corrected.png");

    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
    app.ferme_programme();
    app.ExitInstance();
}
