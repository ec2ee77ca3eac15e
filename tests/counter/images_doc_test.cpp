// Plate pictures in a counter session: import, the pictures' width in mm,
// work pictures and zone, the deferred sample number, paired plates, copies
// into the image folder, export, preview and the automatic outline.

#include "analysis/image/regles_fichiers_image.h"
#include "counter/compteur_doc.h"

#include "hote_test.h"
#include "model/reglages/reglages_modes.h"
#include "tests/support/photographies.h"
#include "tests/support/window/scripted_host.h"
#include "platform/core/resources.h"
#include "resource_ids.h"
#include "tests/support/image_files.h"
#include "tests/support/synthetic_plate.h"
#include "tests/support/settings_file.h"
#include "tests/counter/working_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace {

namespace fs = std::filesystem;

// A view that only notes the hints it receives.
class VueTemoin final : public CView {
public:
    // Hints are appended in the order they arrive, and the sending view and the object are
    // ignored. Tests can therefore look at the last hint, search for one, or compare the whole
    // sequence.
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

// Fixture holding one document wired to a scripted user interface and a host rooted in a temporary
// folder. The document persists across the imports of a test, so each import acts on the state the
// one before it left behind.
class Images : public ::testing::Test {
protected:
    Images() : hote(racine.path())
    {
        // These four names live outside the fixture, so a value set by an earlier test would
        // otherwise carry over into this one.
        roi_centre_x = roi_centre_y = roi_taille_x = roi_taille_y = 0;
        doc.AddView(&vue);
        // Manual seeding is the starting point of each test. The outline tests overwrite this same
        // element 0 when they need a spiral, square or fixed support.
        hote.parametres().element(0)->m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    }
    // The view is declared after the document and so is destroyed before it. Detaching it here,
    // while both still exist, keeps the document from holding a pointer to a dead view.
    ~Images() override { doc.RemoveView(&vue); }
    // A box or file dialog that was announced to the scripted interface but never came up fails
    // the test here, even if the test's own checks passed.
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // A picture file of that side with a pixel pattern.
    CString image(const std::string& nom, int cote, int decalage = 0)
    {
        // The extension of the name picks the encoder: .png and .bmp have their own, and any other
        // name, such as "plate.jpeg", gets JPEG data. The file is rewritten on each call, so
        // reusing a name replaces its contents.
        synthetic::Picture p = synthetic::pattern_picture(cote, cote);
        // The offset gives pictures of equal size different contents. The cast wraps modulo 256:
        // with an offset of 50, a byte of 230 becomes 24.
        for (auto& octet : p.bgr)
            octet = static_cast<unsigned char>(octet + decalage);
        const fs::path chemin = racine / nom;
        if (chemin.extension() == ".png")
            synthetic::write_png(chemin, p, synthetic::PngForm::rgb);
        else if (chemin.extension() == ".bmp")
            synthetic::write_bytes(chemin, synthetic::bmp_bytes(p, synthetic::BmpForm::bgr24_top_down));
        else
            synthetic::write_jpeg(chemin, p, false);
        return from_fs_path(chemin);
    }
    // A picture written as a PNG file, to be imported as a user would.
    CString fichier_image(const std::string& nom, const CSimple_image_DIB& image)
    {
        const CString chemin = from_fs_path(racine / nom);
        // A result above zero counts as success. EXPECT rather than ASSERT is needed because the
        // function returns a value, and ASSERT may only be used where the return type is void.
        EXPECT_GT(image.enregistre_image(chemin, FORMAT_IMAGE_PNG), 0);
        return chemin;
    }

    // SAVE after a count: the sample recorded, its next number left to the
    // next picture.
    void enregistre_compte()
    {
        // No count is run: setting the flag on the working sample takes its place before the
        // sample is added.
        working_sample(doc).m_compte_automatique = true;
        doc.ajoute_echantillon();
    }

    // Declaration order matters from here on: the folder must exist before the host that receives
    // its path, and the host before the document built on it. Destruction runs the other way
    // round.
    TempFolder racine{"zimages"};
    // Whatever the scripted host reports through this callback becomes a test failure carrying its
    // message.
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
    CCompteurDoc doc{hote};
    VueTemoin vue;
};

TEST_F(Images, WidthInMillimetresOfEachImportedPicture)
{
    // Pairs of picture side in pixels and expected width in mm. One document goes through them
    // all, so each import must replace the previous value: after 1236 pixels gives 88.9, 768 must
    // bring it down to 71.2.
    for (const auto& [cote, mm] : {std::pair{480, 88.9f}, std::pair{960, 88.9f}, std::pair{1232, 88.9f},
                                   std::pair{1236, 88.9f}, std::pair{768, 71.2f}, std::pair{2048, 158.0f}}) {
        doc.importe_fichier_image(image("p" + std::to_string(cote) + ".png", cote));
        EXPECT_EQ(doc.image_affichee()->largeur(), cote);
        EXPECT_FLOAT_EQ(doc.echantillon().m_champ_mm, mm) << cote;
    }
    EXPECT_FALSE(doc.image_camera());
    EXPECT_TRUE(hote.trace(CString(u"Importing image \"") + from_fs_path(racine / "p480.png") + u"\""));
    EXPECT_TRUE(hote.documents_propose);
    // Placed after the checks on generated pictures, so those run before the photographs are
    // called for.
    ZENT_NEEDS_PHOTOGRAPHS();
    doc.importe_fichier_image(CString::FromUtf8(ZENT_TESTDATA_DIR "/plates/plate-A.tif"));
    EXPECT_EQ(doc.image_affichee()->largeur(), 1000);
    EXPECT_FLOAT_EQ(doc.echantillon().m_champ_mm, 100.0f);
    EXPECT_FALSE(doc.image_camera());
}

TEST_F(Images, ASameSizePictureKeepsWorkPicturesAndZoneAnotherWidthReplacesTheZone)
{
    doc.importe_fichier_image(image("a.png", 480));
    ASSERT_TRUE(doc.image_travail());
    EXPECT_EQ(doc.image_travail()->largeur(), 480);
    EXPECT_EQ(doc.mire().m_type, MIRE_CERCLE);
    // A new zone starts in the middle of the picture: 480 / 2 = 240 on both axes.
    EXPECT_EQ(doc.mire().m_centre, (CPoint{240, 240}));
    // The user moves the zone; a picture of the same size keeps it.
    doc.mire().m_centre = CPoint{200, 220};
    // The address is kept to show that a picture of the same size reuses the existing work picture
    // object instead of replacing it.
    const CSimple_image_DIB* travail = doc.image_travail();
    doc.importe_fichier_image(image("b.png", 480, 7));
    EXPECT_EQ(doc.image_travail(), travail);
    EXPECT_EQ(doc.mire().m_centre, (CPoint{200, 220}));
    // Twice as wide: the zone follows, at the same place of the plate.
    doc.importe_fichier_image(image("c.png", 960));
    EXPECT_EQ(doc.image_travail()->largeur(), 960);
    // The centre is scaled by the ratio of the widths, 960 / 480 = 2, so (200, 220) becomes (400,
    // 440). A zone simply reset to the middle would be at (480, 480).
    EXPECT_EQ(doc.mire().m_centre, (CPoint{400, 440}));
    EXPECT_EQ(vue.hints.back(), HINT_COMPTEUR_IMAGE);
}

TEST_F(Images, TheNextNumberIsPreparedOnlyAfterARecordedCount)
{
    doc.numero_echantillon().decompose(u"A-0041");
    doc.importe_fichier_image(image("a.png", 480));
    // No count has been recorded yet, so importing a picture leaves the number alone.
    EXPECT_EQ(doc.numero_echantillon().m_numero_complet, CString(u"A-0041"));
    enregistre_compte();
    // This leftover comment shows that preparing the next sample clears the old text as well as
    // advancing the number.
    working_sample(doc).m_commentaire = u"old";
    doc.importe_fichier_image(image("a.png", 480));
    EXPECT_EQ(doc.numero_echantillon().m_numero_complet, CString(u"A-0042"));
    EXPECT_TRUE(doc.echantillon().m_commentaire.IsEmpty());
    // The hint is searched for anywhere in the list, since an import also sends others and their
    // order is not at issue here.
    EXPECT_NE(std::find(vue.hints.begin(), vue.hints.end(), HINT_COMPTEUR_IDENTIFICATION), vue.hints.end());
    // Prepared once: the picture after keeps it.
    doc.importe_fichier_image(image("a.png", 480));
    EXPECT_EQ(doc.numero_echantillon().m_numero_complet, CString(u"A-0042"));
    // With numbering off in the host, a recorded count still triggers the preparation, but the
    // result is an empty number instead of A-0043.
    hote.numerotation = false;
    enregistre_compte();
    doc.importe_fichier_image(image("a.png", 480));
    EXPECT_TRUE(doc.numero_echantillon().m_numero_complet.IsEmpty());
}

TEST_F(Images, AnUnreadableFileChangesNothing)
{
    doc.importe_fichier_image(image("a.png", 480));
    // Moved off the default (240, 240), so that a zone reset by the failed import would show.
    doc.mire().m_centre = CPoint{200, 220};
    doc.numero_echantillon().decompose(u"7");
    enregistre_compte();
    std::string octets = read_file(racine / "a.png");
    // Half the file keeps the PNG signature and header at its start but loses the end of the data,
    // so the failure comes from the content and not from an unknown format.
    octets.resize(octets.size() / 2);
    write_file(racine / "tronque.png", octets);
    // The expected box has to be announced before the import that raises it; IDOK is the answer
    // given to it.
    ui.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
    doc.importe_fichier_image(from_fs_path(racine / "tronque.png"));
    EXPECT_EQ(doc.image_affichee()->largeur(), 480);
    EXPECT_EQ(doc.mire().m_centre, (CPoint{200, 220}));
    EXPECT_EQ(doc.numero_echantillon().m_numero_complet, CString(u"7"));
    // Still to prepare: the next picture that reads does it.
    doc.importe_fichier_image(from_fs_path(racine / "a.png"));
    // The failed import did not use up the pending preparation: 7 stayed 7 then, and becomes 8
    // now.
    EXPECT_EQ(doc.numero_echantillon().m_numero_complet, CString(u"8"));
}

// A plate saved with transparent pixels, as common tools write it (a GIF
// with its most common colour transparent, a PNG with an alpha channel):
// refused with its cause, the picture shown and the sample left as they
// were; the same plate saved opaque is the plate's own picture.
TEST_F(Images, APictureWithTransparentPixelsIsRefusedWithItsCause)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const CString tiff = CString::FromUtf8(ZENT_TESTDATA_DIR "/plates/plate-A.tif");
    doc.importe_fichier_image(tiff);
    // A copy, not a reference, because the imports below act on the document's displayed picture
    // and this one must stay as the yardstick.
    const CSimple_image_DIB plaque = *doc.image_affichee();
    synthetic::Picture p{plaque.largeur(), plaque.hauteur(), {}};
    // Only width * 3 bytes are taken from each row, so any padding at the end of a DIB row stays
    // out of the tightly packed buffer.
    for (int y = 0; y < p.height; ++y)
        p.bgr.insert(p.bgr.end(), plaque.ligne(y), plaque.ligne(y) + static_cast<size_t>(p.width) * 3);
    // A GIF colour table holds at most 256 entries, so the plate is reduced before it is counted
    // and written.
    const synthetic::Picture gif_opaque = synthetic::with_256_colours(p);
    std::map<std::array<unsigned char, 3>, int> nombres;
    // Counts the pixels of each colour, keyed by the three bytes in their stored blue, green, red
    // order.
    for (size_t i = 0; i < gif_opaque.bgr.size(); i += 3)
        ++nombres[{gif_opaque.bgr[i], gif_opaque.bgr[i + 1], gif_opaque.bgr[i + 2]}];
    synthetic::GifLayout transparente;
    // Taking the most frequent colour guarantees that some pixels really are transparent. On a
    // tie, max_element keeps the first, which is the smallest key in the map.
    transparente.transparent_colour =
        std::max_element(nombres.begin(), nombres.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    ASSERT_TRUE(synthetic::write_gif(racine / "t.gif", gif_opaque, transparente));
    ASSERT_TRUE(synthetic::write_png(racine / "t.png", p, synthetic::PngForm::rgba_transparent));
    for (const char* nom : {"t.gif", "t.png"}) {
        SCOPED_TRACE(nom);
        ui.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
        doc.importe_fichier_image(from_fs_path(racine / nom));
        // Checked with ASSERT so that the box has been shown before its text is read from the end
        // of the list.
        ASSERT_TRUE(ui.done());
        // Find returns -1 when the text is absent, so this requires the box to name transparency
        // as the cause and not just report a failed opening.
        EXPECT_NE(ui.boxes.back().text.Find(load_string(IDS_IMAGE_CAUSE_TRANSPARENCE)), -1)
            << ui.boxes.back().text.ToUtf8();
        // The width is settled before memcmp, which reads as many bytes as the original plate
        // holds.
        ASSERT_EQ(doc.image_affichee()->largeur(), plaque.largeur());
        EXPECT_EQ(0, std::memcmp(doc.image_affichee()->pixels(), plaque.pixels(),
                                 static_cast<size_t>(plaque.taille_octets())));
    }
    // Opaque, with an alpha channel or as a GIF: the plate itself.
    ASSERT_TRUE(synthetic::write_png(racine / "o.png", p, synthetic::PngForm::rgba));
    doc.importe_fichier_image(from_fs_path(racine / "o.png"));
    EXPECT_EQ(0, std::memcmp(doc.image_affichee()->pixels(), plaque.pixels(),
                             static_cast<size_t>(plaque.taille_octets())));
    ASSERT_TRUE(synthetic::write_gif(racine / "o.gif", gif_opaque));
    doc.importe_fichier_image(from_fs_path(racine / "o.gif"));
    // The GIF went through the reduction to 256 colours, so its bytes may differ from the plate
    // and only the width is compared.
    ASSERT_EQ(doc.image_affichee()->largeur(), plaque.largeur());
}

TEST_F(Images, PairedPlatesOfGrowthMediumTwentyThree)
{
    hote.parametres().element(0)->m_milieu = MILIEU_BAIRD_PARKER;
    // The returned paths are not needed: only "plate.bmp" is imported, and the document finds
    // "plate (2).bmp" beside it by name.
    image("plate.bmp", 480);
    image("plate (2).bmp", 480, 50);
    doc.importe_fichier_image(from_fs_path(racine / "plate.bmp"));
    ASSERT_FALSE(doc.images()[1].est_vide());
    // The offset of 50 makes every byte of the second file differ from the first, and BMP stores
    // them unchanged, so one byte is enough to tell the two plates apart.
    EXPECT_NE(doc.images()[1].pixels()[0], doc.images()[0].pixels()[0]);

    image("plate.jpeg", 480);
    image("plate (2).jpeg", 480, 50);
    doc.importe_fichier_image(from_fs_path(racine / "plate.jpeg"));
    EXPECT_FALSE(doc.images()[1].est_vide());

    // A second picture of another width is dropped; the first stands in.
    image("other.png", 480);
    image("other (2).png", 960);
    doc.importe_fichier_image(from_fs_path(racine / "other.png"));
    EXPECT_TRUE(doc.images()[1].est_vide());
    CSimple_image_DIB b;
    EXPECT_TRUE(doc.prepare_image_b(b));
    EXPECT_EQ(b.largeur(), 480);
    EXPECT_EQ(0, std::memcmp(b.pixels(), doc.images()[0].pixels(), static_cast<size_t>(b.taille_octets())));
}

TEST_F(Images, CopiesIntoTheImageFolder)
{
    doc.importe_fichier_image(image("a.png", 480));
    doc.copie_image_travail(*doc.image_travail());
    // A slash cannot be part of a file name, so the copies are expected under "12-3".
    working_sample(doc).m_numero = u"12/3";
    fs::create_directories(racine / "img");
    // The folder is given without and then with a trailing slash, and both must lead to the same
    // file.
    for (const CString& dossier : {from_fs_path(racine / "img"), from_fs_path(racine / "img") + u"/"}) {
        write_settings_file(hote.reglages(), {{u"ColonyCounter", u"ImagePath", dossier}});
        // Writing the file is not enough: the settings take effect once the configuration is read
        // again.
        hote.reglages().lit_configuration();
        doc.copie_image_echantillon(u"jpg");  // not a known extension text: nothing
        EXPECT_TRUE(fs::is_empty(racine / "img"));
        doc.copie_image_echantillon(u"PNG");
        EXPECT_TRUE(fs::exists(racine / "img" / "12-3.png"));
        // Removing the copy leaves the folder empty for the next round, whose first check requires
        // it.
        fs::remove(racine / "img" / "12-3.png");
    }
    // A second plate of the same sample keeps the first one's copy.
    doc.copie_image_echantillon(u"JPG");
    const std::string premiere = read_file(racine / "img" / "12-3.jpg");
    // With this medium a sample has two plates, so one call writes two files. As 12-3.jpg is
    // taken, they become 12-3_2.jpg and 12-3_2_B.jpg.
    working_sample(doc).m_parametre.m_milieu = MILIEU_BAIRD_PARKER;
    doc.copie_image_echantillon(u"JPG");
    EXPECT_EQ(read_file(racine / "img" / "12-3.jpg"), premiere);
    EXPECT_TRUE(fs::exists(racine / "img" / "12-3_2.jpg"));
    EXPECT_TRUE(fs::exists(racine / "img" / "12-3_2_B.jpg"));
    // No image folder: nothing.
    write_settings_file(hote.reglages(), {{u"ColonyCounter", u"ImagePath", CString()}});
    hote.reglages().lit_configuration();
    doc.copie_image_echantillon(u"JPG");
    // 12-3_3.jpg is the next name in the series, the one a further copy would have used.
    EXPECT_FALSE(fs::exists(racine / "img" / "12-3_3.jpg"));
}

TEST_F(Images, ExportWritesTheDisplayedPictureOrTheCountsInPreview)
{
    doc.importe_fichier_image(image("a.png", 480));
    ui.expect_file({from_fs_path(racine / "out.png")}, 2);  // as Portable Network Graphics
    doc.OnExporterImage();
    CSimple_image_DIB relue;
    ASSERT_TRUE(relue.importe_image(from_fs_path(racine / "out.png")));
    // PNG is lossless, so the export must match byte for byte. A row takes 480 * 3 = 1440 bytes, a
    // multiple of 4, so there is no padding to allow for.
    EXPECT_EQ(0, std::memcmp(relue.pixels(), doc.image_affichee()->pixels(), 480 * 480 * 3));

    // In preview the work picture (painted by the count) is what goes out.
    doc.set_preview(true);
    // A flat value of 77 marks the work picture, so the exported file shows which of the two
    // pictures it came from.
    std::fill(doc.image_travail()->pixels(), doc.image_travail()->pixels() + 480 * 480 * 3, 77);
    ui.expect_file({from_fs_path(racine / "apercu.png")}, 2);
    doc.OnExporterImage();
    ASSERT_TRUE(relue.importe_image(from_fs_path(racine / "apercu.png")));
    // Byte 1000 is the middle byte of pixel 333 in the first stored row; any other index would do,
    // as the fill is uniform.
    EXPECT_EQ(relue.pixels()[1000], 77);
}

TEST_F(Images, PreviewOffActsOnceAndZoomCancelPreparesTheDeferredNumber)
{
    doc.importe_fichier_image(image("a.png", 480));
    doc.set_preview(true);
    CMarque_colonie marque;
    // One mark in each of the three lists, so that leaving the preview must empty them all.
    working_sample(doc).m_colonies_detectees.AddTail(marque);
    working_sample(doc).m_colonies_ajoutees.AddTail(marque);
    working_sample(doc).m_colonies_supprimees.AddTail(marque);
    doc.note_compte_enregistre(true);
    // Forgets the hints of the import and of entering the preview, so the comparison below sees
    // only those sent on leaving it.
    vue.hints.clear();
    doc.set_preview(false);
    EXPECT_FALSE(doc.image_comptee());
    EXPECT_FALSE(doc.compte_enregistre());
    EXPECT_EQ(doc.echantillon().m_colonies_detectees.GetCount(), 0);
    EXPECT_EQ(doc.echantillon().m_colonies_ajoutees.GetCount(), 0);
    EXPECT_EQ(doc.echantillon().m_colonies_supprimees.GetCount(), 0);
    EXPECT_EQ(vue.hints, std::vector<LPARAM>{HINT_COMPTEUR_IMAGE});
    doc.set_preview(false);
    // The second call finds the preview already off and must send nothing, so the count stays at
    // one.
    EXPECT_EQ(vue.hints.size(), 1u);

    doc.set_preview(true);
    doc.numero_echantillon().decompose(u"9");
    enregistre_compte();
    doc.annule_zoom();
    EXPECT_FALSE(doc.image_comptee());
    // No picture was imported since the count was recorded: cancelling the zoom alone moves the
    // number from 9 to 10.
    EXPECT_EQ(doc.numero_echantillon().m_numero_complet, CString(u"10"));
}

TEST_F(Images, AutomaticOutlineOnSyntheticPlates)
{
    // A spiral dish: the engine's rim fit gives the centre.
    synthetic::PlateSpec spec;
    spec.size = 256;
    spec.seed = 4;
    // Both offsets, 6 and -3, exceed the tolerance of 2 pixels used below, so a zone left in the
    // middle of the picture would not pass.
    spec.dish_dx = 6;
    spec.dish_dy = -3;
    spec.random.count = 20;
    synthetic::Plate plaque = synthetic::make_plate(spec);
    Cparametre& set = *hote.parametres().element(0);
    set.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    doc.importe_fichier_image(fichier_image("spirale.png", plaque.image));
    // Set after the import, because importing assigns a width in mm of its own. The 256-pixel
    // picture then stands for 88.9 mm.
    working_sample(doc).m_champ_mm = 88.9f;
    // The sample holds its own parameters, so the type is set there as well as in the host's
    // element 0.
    working_sample(doc).m_parametre.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    doc.copie_image_travail(*doc.image_travail());
    doc.determine_mire_auto();
    EXPECT_LE(std::abs(doc.mire().m_centre.x - plaque.dish_x), 2.0);
    EXPECT_LE(std::abs(doc.mire().m_centre.y - plaque.dish_y), 2.0);

    // A square support: the rectangle around the found centre.
    synthetic::PlateSpec carre;
    carre.size = 512;
    carre.seed = 5;
    carre.square = true;
    // Half of a 48 mm side in pixels: 48 / 88.9 * 512 is about 276.4, hence a radius of about
    // 138.2.
    carre.dish_radius = 48.0 / 88.9 * 512 / 2;
    carre.random.count = 0;
    synthetic::Plate support = synthetic::make_plate(carre);
    set.m_type_ensemencement = ENSEMENCEMENT_SANITA_KUN;
    working_sample(doc).m_parametre.m_type_ensemencement = ENSEMENCEMENT_SANITA_KUN;
    doc.importe_fichier_image(fichier_image("support.png", support.image));
    working_sample(doc).m_champ_mm = 88.9f;
    doc.copie_image_travail(*doc.image_travail());
    doc.determine_mire_auto();
    // For a square support the outline is read from the rectangle, not from the circle's centre
    // used above.
    const CPoint centre = doc.mire().m_rectangle.CenterPoint();
    EXPECT_LE(std::abs(centre.x - support.dish_x), 6.0);
    EXPECT_LE(std::abs(centre.y - support.dish_y), 6.0);
    // Half side: the nominal side plus 3.9 % of the picture.
    const int e = static_cast<int>(512 * 48.0 / 88.9 + 512 * 3.9 / 100 + 0.5) / 2;
    // With these numbers, 276.4 + 19.97 + 0.5 is cut to 296 and halved to 148, so the width is
    // 296. Halving as an integer before doubling means the expected width is always even.
    EXPECT_EQ(doc.mire().m_rectangle.Width(), 2 * e);
}

TEST_F(Images, OnTheK40TheDishIsFramedByTheInstrument)
{
    hote.branche_instrument(u"K40");
    Cparametre& set = *hote.parametres().element(0);
    CSimple_image_DIB gris(400, 400, 24);
    // A uniform grey has no edge to find, so the expected values below cannot come from the
    // picture's content.
    std::fill(gris.pixels(), gris.pixels() + 400 * 400 * 3, 120);
    doc.importe_fichier_image(fichier_image("gris.png", gris));
    // 100 mm over 400 pixels makes 4 pixels per mm. The radii below then stand for diameters of
    // 51, 52.5, 47 and 54 mm: for instance 102 / 4 = 25.5 mm, doubled to 51.
    working_sample(doc).m_champ_mm = 100.0f;
    doc.copie_image_travail(*doc.image_travail());
    // Fixed supports: centred, with their nominal diameters.
    for (const auto& [type, rayon] : {std::pair{ENSEMENCEMENT_PETRIFILM, 102}, std::pair{ENSEMENCEMENT_COMPACT_DRY, 105},
                                      std::pair{ENSEMENCEMENT_MEMBRANES, 94}, std::pair{ENSEMENCEMENT_SUPPORT_53, 108}}) {
        set.m_type_ensemencement = type;
        // Sent back to the corner each time, so that every support type has to centre the zone
        // itself.
        doc.mire().m_centre = CPoint{0, 0};
        doc.determine_mire_auto();
        EXPECT_EQ(doc.mire().m_centre, (CPoint{200, 200})) << type;
        EXPECT_EQ(doc.mire().m_rayon, rayon) << type;
    }
    // A round dish keeps the centred guess and measures its diameter.
    set.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    doc.determine_mire_auto();
    EXPECT_EQ(doc.mire().m_centre, (CPoint{200, 200}));
    EXPECT_TRUE(doc.diametre_mesure().has_value());
}

// The luminance-profile window, noting what it is asked.
class ProfilTemoin final : public DialogueProfilLuminosite {
public:
    // The pointer doubles as the open state: it is set when a profile is shown and null once the
    // window is closed.
    const void* document() const override { return m_document; }
    // Titles accumulate, so their number tells how often a profile was shown, while the values are
    // those of the latest one only.
    void affiche(const void* document, const CString& titre, const std::vector<int>& v) override
    {
        m_document = document;
        titres.push_back(titre);
        valeurs = v;
    }
    void premier_plan() override { ++premiers_plans; }
    // Only the pointer is cleared; titles and values stay readable after closing.
    void ferme() override { m_document = nullptr; }
    std::vector<CString> titres;
    std::vector<int> valeurs;
    int premiers_plans = 0;

private:
    const void* m_document = nullptr;
};

TEST_F(Images, BrightnessProfilesOfTheMiddleRowAndColumn)
{
    ProfilTemoin profil;
    hote.profil = &profil;
    doc.importe_fichier_image(image("a.png", 480));
    // Goes through the command routing, which returns true when the document handled the
    // identifier.
    ASSERT_TRUE(doc.OnCmdMsg(ID_PROFIL_HORIZONTAL, 0, nullptr));
    ASSERT_EQ(profil.valeurs.size(), 480u);
    // Row 240 is the middle of 480, and 3 * 17 skips to the blue byte of pixel 17.
    const unsigned char* p = doc.image_affichee()->ligne(240) + 3 * 17;
    // The weights for green, red and blue add up to 1024, so the shift by 10 brings the sum back
    // to 0..255. For blue 10, green 20, red 30: 22370 >> 10 = 21.
    EXPECT_EQ(profil.valeurs[17], (601 * p[1] + 306 * p[2] + 117 * p[0]) >> 10);
    EXPECT_EQ(profil.titres.back(), CString(u"Profil de luminosite en abscisse"));
    // Open: the second command brings it forward.
    doc.OnCmdMsg(ID_PROFIL_VERTICAL, 0, nullptr);
    EXPECT_EQ(profil.premiers_plans, 1);
    // Still one title: the vertical command raised the open window without replacing its
    // horizontal profile.
    EXPECT_EQ(profil.titres.size(), 1u);
    // A picture of another size closes it; then the vertical one.
    doc.importe_fichier_image(image("b.png", 960));
    EXPECT_EQ(profil.document(), nullptr);
    doc.OnProfilLuminosite(false);
    ASSERT_EQ(profil.valeurs.size(), 960u);
    // Column 480 is the middle of 960. The vertical profile has one value per row, so entry 5 is
    // checked against row 5.
    const unsigned char* q = doc.image_affichee()->ligne(5) + 3 * 480;
    EXPECT_EQ(profil.valeurs[5], (601 * q[1] + 306 * q[2] + 117 * q[0]) >> 10);
    EXPECT_EQ(profil.titres.back(), CString(u"Profil de luminosite en ordonnee"));
    // The window is a local of this test while the host lives on until the fixture is destroyed,
    // so the host must drop the pointer first.
    hote.profil = nullptr;
}

} // namespace
