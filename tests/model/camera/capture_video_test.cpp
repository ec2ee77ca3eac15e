/*
 * Pins down what the null camera answers, so that code holding a camera pointer can run with no
 * camera present. The first test goes through the base-class pointer, the second hands the object
 * a caller's image, and the third reaches it through the application settings after model
 * detection. Each test builds its own objects, so their order does not matter.
 */
#include "model/camera/capture_video.h"
#include "model/reglages/reglages_application.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(CameraNulle, AnswersNoCameraWithAnEmptyReadyFrame)
{
    std::unique_ptr<CCapture_video> camera = std::make_unique<CCapture_video_Nulle>();
    EXPECT_EQ(camera->type_camera(), 0);
    EXPECT_EQ(camera->modele_camera(), 0);
    EXPECT_TRUE(camera->image_prete());
    EXPECT_TRUE(camera->image_brute());

    CSimple_image_DIB* trame = camera->trame_courante();
    ASSERT_NE(trame, nullptr);
    EXPECT_EQ(trame, camera->trame_courante()); // always the same frame
    EXPECT_TRUE(trame->est_vide());
    EXPECT_EQ(trame->pixels(), nullptr);
    EXPECT_EQ(trame->entete().biWidth, 480);
    EXPECT_EQ(trame->entete().biHeight, -480); // top-down
    // Compares addresses, not contents: an equal copy of the header would fail here.
    EXPECT_EQ(&camera->entete_image(), &trame->entete());

    // Starting from -1 makes a call that leaves its outputs unwritten fail. The height comes back
    // as 480 although the header stores -480.
    int largeur = -1, hauteur = -1;
    camera->donne_dimensions(largeur, hauteur);
    EXPECT_EQ(largeur, 480);
    EXPECT_EQ(hauteur, 480);

    // The calls that would drive a real camera change nothing.
    camera->configure(1, 0, 1024);
    camera->suspend_acquisition(0);
    camera->suspend_acquisition(1);
    camera->commande_service();
    camera->arrete();
    EXPECT_TRUE(camera->trame_courante()->est_vide());
    EXPECT_EQ(camera->trame_courante()->largeur(), 480);
}

TEST(CameraNulle, AcquisitionSucceedsAndLeavesTheImage)
{
    CCapture_video_Nulle camera;
    CSimple_image_DIB image(8, 6, 24);
    // A varying pattern, so that filled or shifted pixels show: byte 37 is 259, stored as 3.
    for (int i = 0; i < image.taille_octets(); ++i)
        image.pixels()[i] = static_cast<unsigned char>(i * 7);
    const CSimple_image_DIB avant(image);
    const BITMAPINFOHEADER entete = image.entete();

    EXPECT_TRUE(camera.acquiert_image(image, 1.0, 120, 130));
    EXPECT_TRUE(camera.acquiert_image(image, 0.5, CENTRE_BOITE_AUCUN, CENTRE_BOITE_AUCUN));
    EXPECT_EQ(std::memcmp(&image.entete(), &entete, sizeof entete), 0);
    // Must stop the test on a mismatch, since the memcmp below reads that many bytes from both
    // images.
    ASSERT_EQ(image.taille_octets(), avant.taille_octets());
    EXPECT_EQ(std::memcmp(image.pixels(), avant.pixels(), static_cast<size_t>(avant.taille_octets())), 0);

    CSimple_image_DIB vide;
    EXPECT_TRUE(camera.acquiert_image(vide, 1.0, CENTRE_BOITE_AUCUN, CENTRE_BOITE_AUCUN));
    EXPECT_TRUE(vide.est_vide());
}

TEST(CameraNulle, ModelDetectionKeepsItAndMakesNoInstrumentLink)
{
    CReglages_application app;
    app.detecte_modele();
    ASSERT_NE(app.camera(), nullptr);
    EXPECT_NE(dynamic_cast<CCapture_video_Nulle*>(app.camera()), nullptr);
    EXPECT_EQ(app.type_camera(), 0);
    EXPECT_EQ(app.modele(), CString(MODELE_SANS_INSTRUMENT));
    EXPECT_EQ(app.lien_instrument(), nullptr);
}

} // namespace
