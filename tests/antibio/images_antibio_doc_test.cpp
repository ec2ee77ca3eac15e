// The picture of an inhibition-zone document: imports, the image field, the
// working copy, result copies, and the live paths with a fake K40 camera.

#include "antibio/antibio_doc.h"
#include "tests/antibio/current_set.h"

#include "analysis/image/regles_fichiers_image.h"
#include "model/camera/capture_video.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/antibio/hote_test.h"
#include "tests/support/dish_frames.h"
#include "tests/support/fake_camera.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/image_files.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

using CameraTest = FakeCamera;

// Records the hints the document sends.
class VueHints final : public CView {
public:
    // Hints are kept in arrival order, so tests can compare the whole vector and catch a missing,
    // extra or swapped notification. Tests clear it before the step they measure.
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(static_cast<int>(hint)); }
    std::vector<int> hints;
};

// Member order matters here. The host is built from the temporary folder, and the document holds
// on to the host, so the folder is declared first and the document after the host. C++ destroys
// them in reverse order.
class ImagesAntibio : public testing::Test {
protected:
    ImagesAntibio() : hote(racine)
    {
        // The parameter list is reached through a free function rather than owned by the fixture,
        // so it is emptied before use and again at the end. That keeps sets from one test out of
        // the next.
        liste_parametres_antibio().vide();
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = u"Set A";
        liste_parametres_antibio().ajoute(std::move(p));
    }
    ~ImagesAntibio() override
    {
        // The view is declared after the document and is therefore destroyed before it. Detaching
        // it here keeps the document from holding a pointer to a dead view while it is torn down.
        if (doc)
            doc->RemoveView(&vue);
        liste_parametres_antibio().vide();
    }
    // The view is attached after OnNewDocument, so hints sent during creation are not recorded and
    // tests start with an empty list. Cameras a test needs at creation time must be plugged in
    // before this call. To call it twice in one test, detach the view and reset the document
    // first.
    CAntibioDoc& nouveau()
    {
        doc = std::make_unique<CAntibioDoc>(hote);
        doc->definit_parametre(liste_parametres_antibio().element(0));
        EXPECT_TRUE(doc->OnNewDocument());
        doc->AddView(&vue);
        return *doc;
    }
    // Writes a square RGB PNG of side `cote` under the temporary folder and returns its path.
    // Reusing a name replaces the earlier file, which is what the width table relies on with
    // plate.png.
    CString image(const char* nom, int cote)
    {
        const fs::path f = racine / nom;
        EXPECT_TRUE(synthetic::write_png(f, synthetic::smooth_picture(cote, cote), synthetic::PngForm::rgb));
        return from_fs_path(f);
    }
    // The camera of the instrument `modele`, plugged in and detected; by
    // default one whose model the program does not know, which it works
    // with as without an instrument.
    CameraTest& camera(const CString& modele = MODELE_SANS_INSTRUMENT) { return hote.branche_instrument(modele); }
    // The K40 without a standard-plate measure: a 160 mm field.
    CameraTest& camera_k40()
    {
        CameraTest& c = camera(u"K40");
        hote.r.calcule_echelle_image(640);
        return c;
    }
    size_t audits(int id)
    {
        // Audit entries carry more than the bare resource text, so the first ten characters serve
        // as the key and may occur anywhere in an entry. Two messages sharing those ten characters
        // would be counted together.
        const CString debut = load_string(id).Left(10);
        size_t n = 0;
        for (const CString& e : hote.entrees)
            n += e.Find(debut) >= 0 ? 1 : 0;
        return n;
    }

    TempFolder racine;
    HoteTest hote;
    // Whatever problem the scripted host reports becomes a non-fatal failure of the running test,
    // so expected boxes and file dialogs have to be queued before the action that opens them.
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    std::unique_ptr<CAntibioDoc> doc;
    VueHints vue;
};

TEST_F(ImagesAntibio, ImportedPictureSetsTheImageFieldByItsWidth)
{
    // The field is not proportional to the width: 480, 960 and 1152 pixels all give 88.9 mm, while
    // 1000 pixels gives 100.0 mm, that is 0.1 mm per pixel.
    const struct {
        int largeur;
        float champ;
    } cas[] = {{480, 88.9f}, {960, 88.9f}, {1152, 88.9f}, {1256, 97.0f}, {1000, 100.0f}, {2048, 158.0f}};
    CAntibioDoc& d = nouveau();
    EXPECT_TRUE(d.image_direct());
    // One document goes through all six widths, so each import also has to overwrite the field
    // left by the previous one.
    for (const auto& c : cas) {
        const CString f = image("plate.png", c.largeur);
        d.importe_fichier_image(f);
        EXPECT_FALSE(d.image_direct());
        EXPECT_EQ(d.image_courante()->largeur(), c.largeur);
        EXPECT_FLOAT_EQ(d.echantillon_travail().m_champ_mm, c.champ) << c.largeur;
    }
    EXPECT_EQ(audits(IDS_AUDIT_IMPORT_IMAGE), 6u);
    EXPECT_TRUE(hote.documents_propose);
    // The camera picture can be shown again from the menu, once there is
    // a camera: the null camera has none to show.
    EXPECT_FALSE(command_state(d, ID_AFFICHE_IMAGE_CAMERA).enabled());
    // The camera is plugged in after the document was created, so the command state must be worked
    // out from the host's current camera when it is asked for.
    camera();
    EXPECT_TRUE(command_state(d, ID_AFFICHE_IMAGE_CAMERA).enabled());
}

TEST_F(ImagesAntibio, WorkingCopyFollowsThePictureSize)
{
    CAntibioDoc& d = nouveau();
    EXPECT_EQ(d.image_analysee(), nullptr);
    d.importe_fichier_image(image("a.png", 480));
    ASSERT_NE(d.image_analysee(), nullptr);
    const CSimple_image_DIB* premiere = d.image_analysee();
    EXPECT_EQ(premiere->largeur(), 480);
    EXPECT_EQ(premiere->bits(), 24);
    d.importe_fichier_image(image("b.png", 480));
    // With an unchanged size the same image object is refilled, so the pointer taken after the
    // first import stays the current one.
    EXPECT_EQ(d.image_analysee(), premiere);
    d.importe_fichier_image(image("c.png", 960));
    // After a size change `premiere` may no longer point to a live image, so the pointer is
    // fetched again instead of being compared or read.
    ASSERT_NE(d.image_analysee(), nullptr);
    EXPECT_EQ(d.image_analysee()->largeur(), 960);
    // Each import ends with hint 5.
    EXPECT_EQ(vue.hints, (std::vector<int>{MAJ_NOUVELLE_IMAGE, MAJ_NOUVELLE_IMAGE, MAJ_NOUVELLE_IMAGE}));
}

TEST_F(ImagesAntibio, ImportDuringReviewPreparesTheNextNumberAndEndsTheReview)
{
    // With automatic numbering, A7 is followed by A8. Without it the next number is left empty for
    // the user to enter. The rest of the outcome is the same in both turns.
    for (const bool automatique : {true, false}) {
        hote.numerotation = automatique;
        hote.r.definit_sauvegarde_automatique(true);
        // Audit entries pile up in the host across turns. Clearing them lets the count at the end
        // of each turn be exactly one session save.
        hote.entrees.clear();
        CAntibioDoc& d = nouveau();
        d.numero_echantillon().decompose(u"A7");
        auto e = std::make_unique<CEchantillon_antibio>();
        e->m_numero = u"A7";
        d.ajoute_echantillon(std::move(e));
        d.SetModifiedFlag(true);
        // The busy flag marks a review in progress. Together with the modified flag it gives the
        // import a review to end and a session to save.
        d.definit_occupe(true);
        vue.hints.clear();
        d.importe_fichier_image(image("p.png", 480));
        EXPECT_FALSE(d.occupe());
        EXPECT_EQ(d.numero_echantillon().m_numero_complet, CString(automatique ? u"A8" : u"")) << automatique;
        // The order is part of the check: the move to the next sample is announced before the new
        // picture.
        EXPECT_EQ(vue.hints, (std::vector<int>{MAJ_ECHANTILLON_SUIVANT, MAJ_NOUVELLE_IMAGE}));
        // The review's end saved the session.
        EXPECT_FALSE(d.IsModified());
        EXPECT_EQ(audits(IDS_AUDIT_ENREGISTREMENT_SESSION), 1u);
        // The view outlives this document and is attached to a new one in the next turn, so it is
        // detached before the document is destroyed.
        doc->RemoveView(&vue);
        doc.reset();
    }
}

TEST_F(ImagesAntibio, UndecodableFileKeepsEverything)
{
    CAntibioDoc& d = nouveau();
    d.importe_fichier_image(image("good.png", 480));
    const CSimple_image_DIB* travail = d.image_analysee();
    const float champ = d.echantillon_travail().m_champ_mm;
    vue.hints.clear();
    const fs::path mauvais = racine / "bad.png";
    // The file exists and has a .png name, so the failure comes from its content and not from a
    // missing file or an unknown extension.
    synthetic::write_bytes(mauvais, {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    ui.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
    d.importe_fichier_image(from_fs_path(mauvais));
    EXPECT_EQ(d.image_courante()->largeur(), 480);
    EXPECT_EQ(d.image_analysee(), travail);
    // Exact comparison of floats is right here: a failed import must not write the field at all,
    // so no rounding can occur.
    EXPECT_EQ(d.echantillon_travail().m_champ_mm, champ);
    EXPECT_TRUE(vue.hints.empty());
    // The attempt is audited all the same.
    EXPECT_EQ(audits(IDS_AUDIT_IMPORT_IMAGE), 2u);
}

TEST_F(ImagesAntibio, CameraImageWhileLiveDoesNothing)
{
    CAntibioDoc& d = nouveau();
    // A null image asks for the live picture. The document is already live, so the call returns
    // false and sends no hint.
    EXPECT_FALSE(d.change_image(nullptr));
    EXPECT_TRUE(vue.hints.empty());
    d.importe_fichier_image(image("p.png", 480));
    vue.hints.clear();
    // Back to the (null) camera: its empty frame replaces the working copy.
    EXPECT_TRUE(d.change_image(nullptr));
    EXPECT_TRUE(d.image_direct());
    EXPECT_EQ(d.image_analysee(), nullptr);
    EXPECT_EQ(vue.hints, (std::vector<int>{MAJ_NOUVELLE_IMAGE}));
}

// Command ID_EXPORTER_IMAGE on the live picture: the camera's frame with the relief
// shading, unless the camera delivers raw frames.
TEST_F(ImagesAntibio, LiveExportShadesTheFrameUnlessRaw)
{
    CameraTest& c = camera();
    CSimple_image_DIB trame;
    // The reference frame is itself read back from a PNG, giving a 120 x 120 picture with varied
    // content for the relief to act on.
    ASSERT_TRUE(trame.importe_image(image("trame.png", 120)));
    CAntibioDoc& d = nouveau();
    ASSERT_TRUE(d.image_direct());
    for (bool brute : {false, true}) {
        SCOPED_TRACE(brute);
        c.brute = brute;
        c.show(trame);
        const fs::path fichier = racine / (brute ? "brute.bmp" : "relief.bmp");
        ui.expect_file({from_fs_path(fichier)});
        d.OnCmdMsg(ID_EXPORTER_IMAGE, BN_CLICKED, nullptr);
        // The destination is allocated at the frame's size in 24 bits before applique_relief
        // writes into it. The raw case simply replaces it with a copy of the frame.
        CSimple_image_DIB attendu(trame.largeur(), trame.hauteur(), 24);
        if (brute)
            attendu = trame;
        else
            trame.applique_relief(attendu);
        CSimple_image_DIB relu;
        ASSERT_TRUE(relu.importe_image(from_fs_path(fichier)));
        ASSERT_EQ(relu.largeur(), attendu.largeur());
        ASSERT_EQ(relu.hauteur(), attendu.hauteur());
        ASSERT_EQ(relu.octets_par_pixel(), 3);
        const size_t octets = static_cast<size_t>(attendu.largeur()) * 3;
        // Rows are compared over their pixel bytes, 120 x 3 = 360, which leaves any row padding
        // out. Counting the differing rows gives one failure message instead of up to 120.
        int lignes_differentes = 0;
        for (int y = 0; y < attendu.hauteur(); ++y)
            lignes_differentes += !std::equal(attendu.ligne(y), attendu.ligne(y) + octets, relu.ligne(y));
        EXPECT_EQ(lignes_differentes, 0);
    }
    // The relief is not the frame itself.
    CSimple_image_DIB relief(trame.largeur(), trame.hauteur(), 24);
    trame.applique_relief(relief);
    // Without this check the loop would also pass if the relief left the picture unchanged, since
    // both expected images would then be the same. Row 60 is the middle of the 120.
    EXPECT_FALSE(std::equal(relief.ligne(60), relief.ligne(60) + 360, trame.ligne(60)));
}

TEST_F(ImagesAntibio, ResultCopiesNeverReplaceAFile)
{
    CAntibioDoc& d = nouveau();
    d.importe_fichier_image(image("p.png", 480));
    // No folder configured: nothing is written.
    EXPECT_TRUE(d.copie_image_resultat().IsEmpty());
    fs::create_directories(racine / "results");
    // The folder as a lab writes it, without a trailing separator.
    write_settings_file(hote.r, {{u"Antibio", u"BDDTableNameAntibio", u"zones"},
                                 {u"Antibio", u"ImagePath", from_fs_path(racine / "results")}});
    // The settings file is only text until it is read again, so the new folder takes effect with
    // this call.
    hote.r.lit_configuration_antibio();
    d.echantillon_travail().m_numero = u"???";
    const CString a = d.copie_image_resultat();
    const CString b = d.copie_image_resultat();
    EXPECT_EQ(a, from_fs_path(racine / "results" / "---.jpg"));
    EXPECT_EQ(b, from_fs_path(racine / "results" / "---_2.jpg"));
    EXPECT_TRUE(fs::exists(to_fs_path(a)));
    EXPECT_TRUE(fs::exists(to_fs_path(b)));
    // With a trailing separator the same names.
    write_settings_file(hote.r, {{u"Antibio", u"ImagePath", from_fs_path(racine / "results") + u"/"}});
    hote.r.lit_configuration_antibio();
    d.echantillon_travail().m_numero = u"S1";
    EXPECT_EQ(d.copie_image_resultat(), from_fs_path(racine / "results" / "S1.jpg"));
}

TEST_F(ImagesAntibio, ZoomFactorAndDishRadiusOnK40)
{
    camera();
    CAntibioDoc& d = nouveau();
    // Not a K40: always 1.
    d.detection_boite().m_detection_faite = true;
    // On a K40 a detected 90 mm dish would give a zoom of about 1.78, so the result 1 shows that
    // the model decides first.
    d.detection_boite().m_diametre = 90;
    EXPECT_EQ(d.facteur_zoom(false), 1);
    CameraTest& c = camera(u"K40");
    // Once a dish is detected its diameter alone decides, with steps at 95 and 105 mm; 94.9 and
    // 104.9 test the near side of each. Undetected, the zoom depends on the antibiotic count, with
    // 7 zoomed and 8 not, and a true argument gives 1 even for 6.
    const struct {
        bool detectee;
        double diametre;
        int antibiotiques;
        bool argument;
        double facteur;
    } cas[] = {
        {true, 90, 6, false, 1.777277840269966},   {true, 94.9, 16, true, 1.777277840269966},
        {true, 95, 6, false, 1.6291713535808021},  {true, 104.9, 6, true, 1.6291713535808021},
        {true, 105, 6, false, 1},                  {false, 0, 7, false, 1.777277840269966},
        {false, 0, 8, false, 1},                   {false, 0, 6, true, 1},
    };
    for (const auto& k : cas) {
        d.detection_boite().m_detection_faite = k.detectee;
        d.detection_boite().m_diametre = k.diametre;
        current_set(d).m_nombre_antibiotiques = k.antibiotiques;
        EXPECT_DOUBLE_EQ(d.facteur_zoom(k.argument), k.facteur) << k.diametre << " " << k.antibiotiques;
    }
    // Dish radius: dish size x 0.5 x image height / field, rounded.
    c.trame = CSimple_image_DIB(960, 960, 24);
    d.echantillon_travail().m_champ_mm = 88.9f;
    // Worked for 6 antibiotics, a 90 mm dish: 90 x 0.5 x 960 / 88.9 = 485.9, rounded to 486. The
    // other radii correspond to 100 mm for 8, 150 mm for 12 and 160 mm for 16; a count of 10 gives
    // the 90 mm result.
    const struct {
        int antibiotiques;
        int rayon;
    } rayons[] = {{6, 486}, {7, 486}, {8, 540}, {12, 810}, {16, 864}, {10, 486}};
    for (const auto& r : rayons) {
        current_set(d).m_nombre_antibiotiques = r.antibiotiques;
        EXPECT_EQ(d.rayon_boite_pixels(), r.rayon) << r.antibiotiques;
    }
}

TEST_F(ImagesAntibio, ChromaticCorrectionOnlyForCameraModels1And4)
{
    CameraTest& c = camera();
    // A patterned picture is needed because shifting colour channels over a flat one would change
    // nothing, and a corrected image could not be told from a copy.
    synthetic::Picture motif = synthetic::pattern_picture(64, 64);
    c.trame = CSimple_image_DIB(64, 64, 24);
    for (int y = 0; y < 64; ++y)
        std::memcpy(c.trame.ligne(y), motif.at(0, y), 64 * 3);
    CAntibioDoc& d = nouveau();
    ASSERT_TRUE(d.image_direct());
    for (const int modele : {0, 1, 2, 4}) {
        c.modele = modele;
        CSimple_image_DIB sortie(64, 64, 24);
        d.prepare_image_analyse(sortie);
        // Rows of 64 x 3 = 192 bytes are a multiple of four, so the pixel block has no padding and
        // can be compared in one piece.
        const bool copie = std::memcmp(sortie.pixels(), c.trame.pixels(), 64 * 64 * 3) == 0;
        EXPECT_EQ(copie, modele != 1 && modele != 4) << modele;
        if (modele == 1 || modele == 4) {
            // The expected image comes from the same correction routine, so this pins down the
            // pair of coefficients chosen for each model, not the routine's arithmetic.
            CSimple_image_DIB attendue(64, 64, 24);
            if (modele == 1)
                c.trame.corrige_aberration_chromatique(attendue, -0.0014583333333333332, 0.0017708333333333332);
            else
                c.trame.corrige_aberration_chromatique(attendue, -0.0022916666666666667, 0.0026041666666666665);
            EXPECT_EQ(std::memcmp(sortie.pixels(), attendue.pixels(), 64 * 64 * 3), 0) << modele;
        }
    }
}

TEST_F(ImagesAntibio, LiveFramesDetectTheDishFrameItAndAChangedFrameCancelsTheZoom)
{
    CameraTest& c = camera_k40();
    synthetic::DishFrameSpec spec;
    // 640 pixels over 160 mm is 4 pixels per mm, so the 90 mm dish is 360 pixels across and the
    // 8-pixel tolerance on its centre below is 2 mm.
    spec.size = 640;
    spec.image_mm = 160;
    spec.dish_mm = 90;
    c.trame = synthetic::make_dish_frame(spec).image;
    CAntibioDoc& d = nouveau();
    ASSERT_NE(d.image_analysee(), nullptr);
    // Frames until the dish is found (stability first, then the attempts).
    for (int i = 0; i < 12 && !d.detection_boite().m_detection_faite; ++i)
        d.sur_image_camera();
    ASSERT_TRUE(d.detection_boite().m_detection_faite);
    EXPECT_LT(d.detection_boite().m_diametre, 105);
    // Framed: the camera was asked for the zoom about the dish centre.
    ASSERT_FALSE(c.acquisitions.empty());
    // Both K40 zoom steps, about 1.78 and 1.63, pass this bound, so a small error in the measured
    // diameter does not fail the test.
    EXPECT_GT(c.acquisitions.back().echelle, 1.5);
    EXPECT_NEAR(c.acquisitions.back().x, 320, 8);
    EXPECT_NEAR(c.acquisitions.back().y, 320, 8);
    // Zooming narrows the field by the same factor: at 1.777 the 160 mm field becomes about 90 mm.
    // Measurements in mm depend on the two staying in step.
    EXPECT_NEAR(d.echantillon_travail().m_champ_mm, 160 / c.acquisitions.back().echelle, 1e-3);
    ASSERT_FALSE(c.configurations.empty());
    EXPECT_EQ(c.configurations.back().mode, 1);
    // Confirmation copies the frame into the working copy.
    for (int i = 0; i < 8 && !d.detection_boite().m_confirmee; ++i)
        d.sur_image_camera();
    ASSERT_TRUE(d.detection_boite().m_confirmee);
    EXPECT_EQ(std::memcmp(d.image_analysee()->pixels(), c.trame.pixels(), static_cast<size_t>(c.trame.taille_octets())),
              0);
    // The plate is taken away: the zoom is cancelled.
    c.trame.remplit(30);
    d.sur_image_camera();
    EXPECT_FALSE(d.detection_boite().m_detection_faite);
    EXPECT_FALSE(d.detection_boite().m_confirmee);
    EXPECT_EQ(c.acquisitions.back().x, CENTRE_BOITE_AUCUN);
    EXPECT_DOUBLE_EQ(c.acquisitions.back().echelle, 1.0);
}

TEST_F(ImagesAntibio, FailedFramingResetsTheDetection)
{
    CameraTest& c = camera_k40();
    // The fake camera refuses the framing request. Keeping the detection would leave the document
    // believing in a zoom the camera did not apply.
    c.acquisition_reussie = false;
    synthetic::DishFrameSpec spec;
    c.trame = synthetic::make_dish_frame(spec).image;
    CAntibioDoc& d = nouveau();
    for (int i = 0; i < 12; ++i) {
        d.sur_image_camera();
        EXPECT_FALSE(d.detection_boite().m_detection_faite);
    }
    // Proves that framing was really requested; otherwise the loop would also pass if the dish had
    // simply not been found.
    EXPECT_FALSE(c.acquisitions.empty());
}

TEST_F(ImagesAntibio, LiveFrameChangeTest)
{
    CameraTest& c = camera();
    const synthetic::Picture motif = synthetic::pattern_picture(64, 64);
    // The shift wraps around at 64, so both pictures hold the same pixels in different places.
    // With a shift of 17, pixel (60, 60) takes the pattern's (13, 13). A comparison of average
    // brightness alone would miss this change.
    const auto remplit = [&](CSimple_image_DIB& image, int decalage) {
        image = CSimple_image_DIB(64, 64, 24);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                std::memcpy(image.ligne(y) + 3 * x, motif.at((x + decalage) % 64, (y + decalage) % 64), 3);
    };
    remplit(c.trame, 0);
    CAntibioDoc& d = nouveau();
    ASSERT_NE(d.image_analysee(), nullptr);
    CSimple_image_DIB travail;
    remplit(travail, 0);
    d.definit_image_analysee(travail);
    EXPECT_FALSE(d.image_direct_modifiee());
    remplit(travail, 17);
    d.definit_image_analysee(travail);
    EXPECT_TRUE(d.image_direct_modifiee());
    // Flat frames: changed exactly when one of them is not flat.
    travail.remplit(80);
    d.definit_image_analysee(travail);
    EXPECT_TRUE(d.image_direct_modifiee());
    c.trame.remplit(80);
    EXPECT_FALSE(d.image_direct_modifiee());
    // A frame of fewer than 389 pixels still samples all of itself.
    c.trame = CSimple_image_DIB(8, 8, 24);
    // A ramp from 0 to 252 in the middle channel; the other two are left alone. Rows of 24 bytes
    // have no padding, so the pixels can be indexed as one run.
    for (int i = 0; i < 64; ++i)
        c.trame.pixels()[3 * i + 1] = static_cast<unsigned char>(i * 4);
    travail = c.trame;
    d.definit_image_analysee(travail);
    EXPECT_FALSE(d.image_direct_modifiee());
    // The reversed ramp runs from 255 down to 3, so it covers nearly the same range of values but
    // falls where the camera frame rises.
    for (int i = 0; i < 64; ++i)
        travail.pixels()[3 * i + 1] = static_cast<unsigned char>(255 - i * 4);
    d.definit_image_analysee(travail);
    EXPECT_TRUE(d.image_direct_modifiee());
}

} // namespace
