// The counter session on a live camera: back to the camera picture, the
// frame handler (zoom cancelled by another plate, relief shading), the live
// dish detection on model K40, the chromatic correction of the work picture
// and the second picture over the black background.

#include "counter/compteur_doc.h"

#include "hote_test.h"
#include "model/camera/capture_video.h"
#include "model/liens/com_zent.h"
#include "model/reglages/reglages_modes.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/support/dish_frames.h"
#include "tests/support/fake_camera.h"
#include "tests/support/image_files.h"
#include "tests/counter/working_sample.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;

using CameraFausse = FakeCamera;

// The USB instrument link: notes its orders; the background moves for a
// given number of polls.
class LienFaux final : public CCom_Zent {
public:
    int type_liaison() override { return LIAISON_USB; }
    bool etat_lumiere_haute() override { return true; }
    bool etat_lumiere_basse() override { return true; }
    // The post-increment makes the first `mouvements` polls answer "moving" and the later ones "at
    // rest". With 3, polls 1 to 3 see 0, 1 and 2 below 3 and the fourth sees 3, so a caller that
    // stops at rest leaves `sondages` at 4. Movement is reported through the reference; the
    // returned value stays false.
    bool etat_fond(bool& en_mouvement) override
    {
        en_mouvement = sondages++ < mouvements;
        return false;
    }
    void passe_mode_mise_a_jour() override {}
    // The upper light and background orders go into `ordres`. The lower light orders, start-up and
    // update mode leave no trace, so an expected list says nothing about them.
    void allume_lumiere_haute() override { ordres.push_back("haute+"); }
    void eteint_lumiere_haute() override { ordres.push_back("haute-"); }
    void allume_lumiere_basse() override {}
    void eteint_lumiere_basse() override {}
    void met_fond_blanc() override { ordres.push_back("blanc"); }
    void met_fond_noir() override { ordres.push_back("noir"); }
    void envoie_demarrage() override {}
    bool test_mecanique() override { return true; }

    int mouvements = 0;
    int sondages = 0;
    std::vector<std::string> ordres;
};

// A different `graine` with the same diameter gives the same plate with other sensor noise; a
// different diameter and `decalage` give what the document must take for another plate.
synthetic::DishFrame boite(double diametre_mm, std::uint32_t graine = 1, double decalage = 0)
{
    synthetic::DishFrameSpec spec;
    spec.dish_mm = diametre_mm;
    spec.seed = graine;
    spec.offset_x = decalage;
    return synthetic::make_dish_frame(spec);
}

bool memes_pixels(const CSimple_image_DIB& a, const CSimple_image_DIB& b)
{
    // Width, height and depth are compared first, and && stops there on a difference: memcmp reads
    // a's byte count from both buffers, so b must have the same layout.
    return a.largeur() == b.largeur() && a.hauteur() == b.hauteur() && a.bits() == b.bits() &&
           std::memcmp(a.pixels(), b.pixels(), static_cast<size_t>(a.taille_octets())) == 0;
}

// Fixture with a fake camera, a scripted user interface and one document on a test host. A test
// sets the instrument, medium or link it needs, calls `en_direct` to go live, then feeds frames
// with `trame` and reads what the document did.
class Camera : public ::testing::Test {
protected:
    Camera() : hote(racine.path())
    {
        // These zone variables live outside the fixture, so values left by an earlier test would
        // otherwise carry over into this one.
        roi_centre_x = roi_centre_y = roi_taille_x = roi_taille_y = 0;
        // A camera whose model the program does not know: it works as
        // without an instrument.
        instrument(MODELE_SANS_INSTRUMENT);
        hote.actif = &doc;
        hote.parametres().element(0)->m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    }
    // Fails the test if a message box scripted with `ui` was not shown.
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // Plugs in the instrument `modele`; the standard plate's 70 mm circle
    // measures 280 pixels across the 640-pixel frames: a 160 mm field.
    void instrument(const CString& modele)
    {
        // Calling this again in a test repoints `camera` at the new instrument's camera, so do it
        // before `en_direct`: frames and recorded calls go through this pointer.
        camera = &hote.branche_instrument(modele);
        hote.reglages().definit_diametre_cercle_etalon(280);
        hote.reglages().calcule_echelle_image(640);
    }

    // An imported picture first, then back to the camera showing `trame`.
    void en_direct(const CSimple_image_DIB& trame)
    {
        // The return to the camera does nothing on a document that is already live, so a picture
        // is imported first to give it something to return from. The camera gets its frame before
        // the return, which displays it.
        const fs::path chemin = racine / "import.png";
        synthetic::write_png(chemin, synthetic::pattern_picture(480, 480), synthetic::PngForm::rgb);
        doc.importe_fichier_image(from_fs_path(chemin));
        camera->show(trame);
        doc.importe_image(nullptr);
    }
    void trame(const CSimple_image_DIB& image)
    {
        // The handler takes no picture argument: the frame must be in the camera before
        // `OnImageCamera` is called.
        camera->show(image);
        doc.OnImageCamera();
    }

    // Declaration order matters: the host is built on this folder's path and the document on the
    // host, and destruction runs the other way round.
    TempFolder racine{"zcamera"};
    // A message the test did not script becomes a test failure instead of waiting for a user.
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
    CCompteurDoc doc{hote};
    CameraFausse* camera = nullptr;
};

TEST_F(Camera, BackToTheCameraShowsItsFrameWithNewWorkPictures)
{
    const synthetic::DishFrame plaque = boite(90);
    en_direct(plaque.image);
    EXPECT_EQ(hote.images_camera_activees, 1);
    EXPECT_EQ(camera->suspensions, (std::vector<int>{0, 1}));
    ASSERT_TRUE(doc.image_camera());
    EXPECT_TRUE(memes_pixels(*doc.image_affichee(), plaque.image));
    EXPECT_TRUE(doc.images()[0].est_vide());
    ASSERT_TRUE(doc.image_travail());
    // The imported picture was 480 pixels wide, so 640 shows that the work picture was made anew
    // for the camera's frame.
    EXPECT_EQ(doc.image_travail()->largeur(), 640);
    // Not K40: no zoom, no particular point, the zone of a 86 mm dish.
    ASSERT_EQ(camera->acquisitions.size(), 1u);
    EXPECT_EQ(camera->acquisitions[0].echelle, 1.0);
    EXPECT_EQ(camera->acquisitions[0].x, CENTRE_BOITE_AUCUN);
    ASSERT_EQ(camera->configurations.size(), 1u);
    // The zone size is a radius in pixels: 86 mm gives 43 mm, times 640 / 160 = 4 pixels per mm,
    // so 172; the added 0.5 rounds before the cast cuts.
    EXPECT_EQ(camera->configurations[0].taille, static_cast<int>(86 * 0.5 * 640 / 160 + 0.5));
    EXPECT_FLOAT_EQ(doc.echantillon().m_champ_mm, 160.0f);
    // A second return changes nothing.
    doc.importe_image(nullptr);
    EXPECT_EQ(camera->configurations.size(), 1u);
}

TEST_F(Camera, AFrameOfAnotherPlateInPreviewCancelsTheZoom)
{
    const synthetic::DishFrame plaque = boite(90);
    en_direct(plaque.image);
    // The argument is the destination, so this refills the document's own work picture from the
    // live frame.
    doc.copie_image_travail(*doc.image_travail());
    doc.set_preview(true);
    // SAVE after the count: the next number waits for another plate.
    working_sample(doc).m_compte_automatique = true;
    doc.ajoute_echantillon();
    doc.numero_echantillon().decompose(u"5");
    // The same plate with fresh sensor noise: still the counted picture.
    trame(boite(90, 2).image);
    EXPECT_TRUE(doc.image_comptee());
    trame(boite(60, 3, 40).image);
    EXPECT_FALSE(doc.image_comptee());
    // The number moves from 5 to 6 on the other plate's frame, not when the sample was added.
    EXPECT_EQ(doc.numero_echantillon().m_numero_complet, CString(u"6"));
    // The two `trame` calls are counted; the picture shown by the return to the camera is not.
    EXPECT_EQ(doc.nombre_images_camera(), 2);
}

TEST_F(Camera, FramesThatNeedShadingAreShadedIntoTheRawPicture)
{
    // The camera now says its frames are not raw, so the document must compute the relief shading
    // itself.
    camera->brute = false;
    const synthetic::DishFrame plaque = boite(90);
    en_direct(plaque.image);
    trame(plaque.image);
    ASSERT_TRUE(doc.image_brute());
    CSimple_image_DIB attendue(640, 640, 24);
    plaque.image.applique_relief(attendue);
    EXPECT_TRUE(memes_pixels(*doc.image_brute(), attendue));
}

TEST_F(Camera, TheWorkPictureIsCorrectedForTheLensesOfModelsOneAndFour)
{
    const synthetic::DishFrame plaque = boite(90);
    en_direct(plaque.image);
    struct Cas {
        int modele;
        double bleu, rouge;
    };
    // A zero blue coefficient marks a model without correction: for model 2 the work picture must
    // equal the frame byte for byte.
    for (const Cas& cas : {Cas{1, -0.0014583333, 0.0017708333}, Cas{4, -0.0022916667, 0.0026041667}, Cas{2, 0, 0}}) {
        // The model changes while the document stays live, so each copy has to look up the
        // camera's current model.
        camera->modele = cas.modele;
        CSimple_image_DIB attendue(640, 640, 24);
        if (cas.bleu != 0)
            plaque.image.corrige_aberration_chromatique(attendue, cas.bleu, cas.rouge);
        else
            attendue = plaque.image;
        CSimple_image_DIB travail;
        doc.copie_image_travail(travail);
        EXPECT_TRUE(memes_pixels(travail, attendue)) << cas.modele;
    }
}

TEST_F(Camera, OnModelK40AStableLargeDishIsMeasuredAndTheWorkPictureTakenAtOnce)
{
    instrument(u"K40");
    const synthetic::DishFrame plaque = boite(143);
    en_direct(plaque.image);
    bool faite = false;
    int images = 0;
    // The limit of 10 ends the loop if detection never confirms, and the assertion after it then
    // reports the failure.
    for (; images < 10 && !faite; ++images) {
        trame(plaque.image);
        faite = doc.detection_boite().m_confirmee;
    }
    ASSERT_TRUE(faite);
    // Three frames settle the picture, three attempts follow.
    EXPECT_EQ(images, 5);
    ASSERT_TRUE(doc.diametre_mesure());
    EXPECT_DOUBLE_EQ(*doc.diametre_mesure(), 143);
    // A ratio of 1 means no zoom, so there is no zoomed picture to wait for: the work picture is
    // taken on the confirming frame.
    EXPECT_FLOAT_EQ(doc.detection_boite().m_ratio_image, 1.0f);
    EXPECT_NEAR(doc.detection_boite().m_centre_x, plaque.centre_x, 4);
    EXPECT_NEAR(doc.detection_boite().m_centre_y, plaque.centre_y, 4);
    EXPECT_TRUE(memes_pixels(*doc.image_travail(), plaque.image));
    // An unchanged plate keeps the detection; another plate looks again.
    trame(plaque.image);
    EXPECT_TRUE(doc.detection_boite().m_confirmee);
    trame(boite(60, 3, 40).image);
    EXPECT_FALSE(doc.detection_boite().m_detection_faite);
    EXPECT_FALSE(doc.diametre_mesure());
}

TEST_F(Camera, OnModelK40ASmallerDishIsZoomedThenConfirmedBeforeTheWorkPictureIsTaken)
{
    instrument(u"K40");
    const synthetic::DishFrame plaque = boite(90);
    en_direct(plaque.image);
    int images = 0;
    while (images < 5 && !doc.detection_boite().m_detection_faite) {
        trame(plaque.image);
        ++images;
    }
    // Stops the test here on failure, as the next line dereferences the optional diameter.
    ASSERT_TRUE(doc.detection_boite().m_detection_faite);
    // The dish is drawn at 90 mm yet the result is exactly 95, so this is not the raw drawn size.
    // The zoom follows from it: 95 x 1.6631579 = 158 mm, just inside the 160 mm field.
    EXPECT_DOUBLE_EQ(*doc.diametre_mesure(), 95);
    EXPECT_FLOAT_EQ(doc.detection_boite().m_ratio_image, 1.6631579f);
    // The camera zooms on the measured centre; the picture's width in mm follows.
    ASSERT_FALSE(camera->acquisitions.empty());
    EXPECT_DOUBLE_EQ(camera->acquisitions.back().echelle, 1.6631579f);
    EXPECT_EQ(camera->acquisitions.back().x, doc.detection_boite().m_centre_x);
    // The zoom narrows the field to 160 / 1.6631579, about 96.2 mm across the same 640 pixels.
    EXPECT_FLOAT_EQ(doc.echantillon().m_champ_mm, static_cast<float>(160 / 1.6631579f));
    // Detection is done but not confirmed: after a zoom the work picture must wait for further
    // frames, unlike the large dish above.
    EXPECT_FALSE(doc.detection_boite().m_confirmee);
    EXPECT_FALSE(memes_pixels(*doc.image_travail(), plaque.image));
    // More than three frames in all, three ready ones in a row.
    for (int i = 0; i < 6 && !doc.detection_boite().m_confirmee; ++i)
        trame(plaque.image);
    EXPECT_TRUE(doc.detection_boite().m_confirmee);
    EXPECT_TRUE(memes_pixels(*doc.image_travail(), plaque.image));
}

TEST_F(Camera, TheSecondPictureIsTakenOverTheBlackBackground)
{
    auto lien = std::make_unique<LienFaux>();
    // The settings take ownership of the link below, so the plain pointer used to read its notes
    // is taken before the move.
    LienFaux* usb = lien.get();
    usb->mouvements = 3;
    hote.reglages().installe_lien_instrument(std::move(lien));
    en_direct(boite(90).image);
    // Another seed gives other noise, so the final pixel comparison can tell this frame from the
    // one already on show.
    const synthetic::DishFrame noir = boite(90, 7);
    // The application delivers a frame over the black background at each wait.
    hote.passage = [&](int) { trame(noir.image); };
    CSimple_image_DIB b;
    EXPECT_TRUE(doc.prepare_image_b(b));
    EXPECT_EQ(usb->ordres, (std::vector<std::string>{"noir"}));
    EXPECT_EQ(usb->sondages, 4);
    // In order: 500 at first, 100 after each of the three polls that saw movement (none after the
    // fourth), two frame waits of 100, then 500 and two more frame waits.
    EXPECT_EQ(hote.attentes, (std::vector<int>{500, 100, 100, 100, 100, 100, 500, 100, 100}));
    EXPECT_TRUE(memes_pixels(b, noir.image));
}

TEST_F(Camera, ABackgroundThatNeverStopsIsPolledAHundredAndTwentyTimes)
{
    auto lien = std::make_unique<LienFaux>();
    LienFaux* usb = lien.get();
    // Far above the limit, so it is the poll limit that ends the wait and not the link.
    usb->mouvements = 1000;
    hote.reglages().installe_lien_instrument(std::move(lien));
    en_direct(boite(90).image);
    CSimple_image_DIB b;
    // Running out of polls and of frames is not a failure: the call still returns true.
    EXPECT_TRUE(doc.prepare_image_b(b));
    EXPECT_EQ(usb->sondages, 120);
    // No frame comes: each frame wait gives up after 50 steps.
    EXPECT_EQ(hote.attentes.size(), 1u + 120u + 50u + 1u + 50u);
}

TEST_F(Camera, WithoutTheInstrumentLinkTheUserMovesTheBackground)
{
    instrument(u"K40");
    en_direct(boite(90).image);
    ui.expect_box(IDS_DEPLACER_FOND_NOIR, IDOK);
    hote.passage = [&](int) { trame(boite(90, 9).image); };
    CSimple_image_DIB b;
    EXPECT_TRUE(doc.prepare_image_b(b));
    // Compared with the linked case, the first 500 and the polling waits are gone: the user's OK
    // stands in for them, and the frame waits stay the same.
    EXPECT_EQ(hote.attentes, (std::vector<int>{100, 100, 500, 100, 100}));
}

TEST_F(Camera, OnModelK40TheUpperLightGoesOffAndComesBackWithTheWhiteBackground)
{
    instrument(u"K40");
    hote.reglages().definit_mode_fonctionnement(MODE_AUTONOME);
    hote.parametres().element(0)->m_milieu = MILIEU_BAIRD_PARKER;
    auto lien = std::make_unique<LienFaux>();
    LienFaux* usb = lien.get();
    hote.reglages().installe_lien_instrument(std::move(lien));
    en_direct(boite(90).image);
    CSimple_image_DIB b;
    EXPECT_TRUE(doc.prepare_image_b(b));
    doc.set_preview(true);
    doc.annule_zoom();
    // The list is read once after both calls, so it also fixes the order between them. It holds no
    // "noir": in this setup the upper light goes off instead of the background turning black.
    EXPECT_EQ(usb->ordres, (std::vector<std::string>{"haute-", "blanc", "haute+"}));
}

TEST_F(Camera, WithTheEditorOpenASettledReadyFrameIsCounted)
{
    struct Cas {
        const char* nom;
        bool editeur, prete;
        int milieu;
        bool lien_serie;
        int comptes;
    };
    // The first frame sets the stability reference, the third is stable.
    for (const Cas& cas : {Cas{"counts", true, true, MILIEU_PCA_TSA, false, 2},
                           Cas{"editor closed", false, true, MILIEU_PCA_TSA, false, 0},
                           Cas{"frame not ready", true, false, MILIEU_PCA_TSA, false, 0},
                           Cas{"code 23 on a link other than USB", true, true, MILIEU_BAIRD_PARKER, true, 0}}) {
        // Each case has its own host and folder, so settings and stability from one cannot reach
        // the next.
        HoteTest h(racine.path() / cas.nom);
        auto fausse = std::make_unique<CameraFausse>();
        fausse->prete = cas.prete;
        fausse->show(boite(90).image);
        CameraFausse* cam = fausse.get();
        h.reglages().installe_camera(std::move(fausse));
        if (cas.lien_serie) {
            struct LienSerie final : CCom_Zent {
                int type_liaison() override { return 0; }
                bool etat_lumiere_haute() override { return true; }
                bool etat_lumiere_basse() override { return true; }
                // The assignment sets the caller's flag to false and returns that same false: the
                // background is at rest.
                bool etat_fond(bool& m) override { return m = false; }
                void passe_mode_mise_a_jour() override {}
                void allume_lumiere_haute() override {}
                void eteint_lumiere_haute() override {}
                void allume_lumiere_basse() override {}
                void eteint_lumiere_basse() override {}
                void met_fond_blanc() override {}
                void met_fond_noir() override {}
                void envoie_demarrage() override {}
                bool test_mecanique() override { return true; }
            };
            h.reglages().installe_lien_instrument(std::make_unique<LienSerie>());
        }
        h.parametres().element(0)->m_milieu = cas.milieu;
        CCompteurDoc d(h);
        h.actif = &d;
        int comptes = 0;
        d.editeur_compteur_ouvert = [&] { return cas.editeur; };
        d.compte_si_editeur_ouvert = [&] {
            ++comptes;
            return true;
        };
        // Four identical frames: the third and fourth are stable, hence 2 counts in the first
        // case. A successful count does not stop the next stable frame from being counted.
        for (int i = 0; i < 4; ++i) {
            cam->show(boite(90).image);
            d.OnImageCamera();
        }
        EXPECT_EQ(comptes, cas.comptes) << cas.nom;
    }
}

} // namespace
