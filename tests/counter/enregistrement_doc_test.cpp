// Recording counted plates into a counter session on a temporary machine
// root: full saves and appends, a failing append, the bar-code number, the
// history, the LIMS row against a real SQLite database through the SQLite
// ODBC driver, the JSON results file and the automatic CSV line.

#include "counter/compteur_doc.h"

#include "hote_test.h"

#include "links/lims/bdd_communication.h"
#include "model/compteur/export_csv.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/locale_info.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "tests/support/photographies.h"
#include "tests/support/recorded_samples.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/links/source_odbc.h"
#include "tests/links/valeur_sqlite.h"
#include "tests/support/fake_camera.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/image_files.h"
#include "tests/support/settings_file.h"
#include "tests/support/document_writers.h"
#include "tests/counter/working_sample.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Whole file as raw bytes, so the tests can compare prefixes and tails exactly and patch the
// version mark in place.
std::string octets(const fs::path& chemin) { return read_file(chemin); }

// Fixture for the recording tests. A temporary folder stands for the machine root, hote supplies
// settings and answers to the documents, and ui scripts the message boxes. A test makes a document
// with nouveau, puts a count in it with compte, records it, then often reads the file back with
// rouvre to see what really reached the disk.
class Enregistrement : public ::testing::Test {
protected:
    Enregistrement() : hote(racine.path())
    {
        fs::create_directories(racine / "sessions");
        // With libre false the recording names the session file itself, under dossier; the test of
        // the chooser sets it to true.
        hote.libre = false;
        hote.dossier = from_fs_path(racine / "sessions");
        hote.reglages().definit_sauvegarde_automatique(true);
        write_settings_file(hote.reglages());
    }
    // A box that was announced with expect_box but did not come must fail the test too, not just
    // an unexpected one.
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    std::unique_ptr<CCompteurDoc> nouveau()
    {
        // EXPECT rather than ASSERT: gtest's fatal checks return from a void function, and this
        // one returns the document.
        auto doc = std::make_unique<CCompteurDoc>(hote);
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
    // A small plate picture imported, as after a count with `ufc` colonies.
    void compte(CCompteurDoc& doc, const CString& numero, int ufc, const fs::path& image = {})
    {
        const fs::path chemin = image.empty() ? petite_image() : image;
        // A picture passed by the caller is imported each time; the small default one only while
        // the document shows none. Successive calls without a picture therefore keep the one on
        // display, and the next-number logic tied to an import is not set off by them.
        if (doc.image_affichee()->est_vide() || !image.empty())
            doc.importe_image(&static_cast<const CString&>(from_fs_path(chemin)));
        // A fatal failure here leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(doc.image_travail());
        doc.copie_image_travail(*doc.image_travail());
        CEchantillon_compteur& e = working_sample(doc);
        // The whole parameter set is copied first, because the plated volume set further down
        // would be overwritten by this assignment.
        e.m_parametre = *doc.parametre_courant();
        e.m_numero = numero;
        e.m_nombre_ufc = ufc;
        // Tests of a forced or corrected count put this back to false after calling compte, since
        // each call sets it to true again.
        e.m_compte_automatique = true;
        // The figures a count gives: the colonies in 0.1 mL, the whole
        // plated volume.
        e.m_volume = 0.1f;
        e.m_parametre.m_volume_inocule = 0.1f;
        // Colonies per mL from 0.1 mL, undiluted: 25 colonies give 250, the value the LIMS test
        // reads back.
        e.m_concentration = static_cast<float>(ufc) * 10.0f;
        // Emptied first so that a second count on the same working sample holds one mark again,
        // not two.
        e.m_colonies_detectees.RemoveAll();
        CMarque_colonie m;
        m.x = 5;
        m.y = 6;
        m.surface = 314;
        e.m_colonies_detectees.AddTail(m);
        // The simulated count is new, so the recorded flag is lowered; enregistre_echantillon
        // raises it again for an automatic count.
        doc.set_preview(true);
        doc.note_compte_enregistre(false);
    }
    fs::path petite_image() const
    {
        // Written on the first call and reused afterwards. Its width of 24 pixels matters: the
        // JSON test derives the expected pixels per millimetre from it.
        const fs::path chemin = racine / "plate.png";
        if (!fs::exists(chemin))
            synthetic::write_png(chemin, synthetic::pattern_picture(24, 24), synthetic::PngForm::rgb);
        return chemin;
    }
    // Empty as long as the document has no file, as after a cancelled chooser.
    fs::path session(const CCompteurDoc& doc) const { return to_fs_path(doc.GetPathName()); }
    // Opens the file in a second document on the same host. Returns null when it cannot be opened,
    // so callers check the pointer before using it.
    std::unique_ptr<CCompteurDoc> rouvre(const fs::path& chemin)
    {
        auto doc = std::make_unique<CCompteurDoc>(hote);
        if (!doc->OnOpenDocument(from_fs_path(chemin)))
            return nullptr;
        // The path is attached by hand after opening, so that a recording made in the reopened
        // document goes to this same file.
        doc->SetPathName(from_fs_path(chemin));
        return doc;
    }

    // Declared before hote, which takes its path: members are built in declaration order whatever
    // the initialiser list says, and destroyed in the reverse order.
    TempFolder racine{"zenreg"};
    // Turns what the scripted host complains about into a test failure that does not stop the
    // test.
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
};

} // namespace

// Five samples drive the choice between the two ways of writing: S1 full, S2 appended, S3 full
// because the session was modified, S4 full because its version is old, S5 appended. The reopened
// file then shows what each way wrote.
TEST_F(Enregistrement, FirstSampleSavedInFullThenAppendedUntilTheSessionChangesOtherwise)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const fs::path plaque = fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif";
    ASSERT_TRUE(fs::exists(plaque)) << plaque;
    auto doc = nouveau();

    compte(*doc, u"S1", 57, plaque);
    ASSERT_TRUE(doc->enregistre_echantillon());
    const fs::path fichier = session(*doc);
    ASSERT_TRUE(fs::exists(fichier));
    EXPECT_EQ(fichier.parent_path(), racine / "sessions");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->compte_enregistre());
    // The next picture prepares the next number.
    doc->numero_echantillon().decompose(u"S1");
    // importe_image takes a pointer, so the temporary string is bound to a reference to get its
    // address. It lives until the end of this statement, which covers the call and nothing after
    // it.
    doc->importe_image(&static_cast<const CString&>(from_fs_path(petite_image())));
    EXPECT_EQ(doc->numero_echantillon().m_numero_complet, CString(u"S2"));
    EXPECT_EQ(doc->session().m_commentaire_creation, CString(u"Creation of the session"));
    EXPECT_EQ(doc->session().m_utilisateur_creation, CString(u"ana"));
    const CEchantillon_compteur& premier = *doc->echantillons()[0];
    // These are the dimensions of the photograph, not of the 24 x 24 picture that the later
    // samples use.
    EXPECT_EQ(premier.m_hauteur_image, 1000);
    EXPECT_EQ(premier.m_largeur_image, 1000);
    // One history entry and one modification for an ordinary recording; the bar-code test gets two
    // of each through the lighting remark.
    ASSERT_EQ(premier.m_historique.size(), 1u);
    EXPECT_EQ(premier.m_historique[0].m_texte, CString(u"Sample analysis"));
    EXPECT_EQ(premier.m_nombre_modifications, 1);
    EXPECT_NE(premier.m_images[0].taille, 0);
    EXPECT_TRUE(fs::exists(to_fs_path(premier.m_images[0].chemin)));
    // The stored picture is a PNG although a TIFF was imported, and its name carries the user and
    // the sample number.
    EXPECT_EQ(to_fs_path(premier.m_images[0].chemin).filename(), "e_ana_1_S1_1_A.png");
    EXPECT_TRUE(premier.m_vignettes[0]);
    EXPECT_EQ(doc->session().m_nombre_images, 1);

    // Second (a small picture from here on): appended; only the count
    // changes in what was there.
    const std::string avant = octets(fichier);
    // Byte offset of the sample count inside the file, taken before the append because the
    // comparison below is about the file as it was then.
    const std::uint64_t position = doc->session().m_position_nombre;
    compte(*doc, u"S2", 12, petite_image());
    ASSERT_TRUE(doc->enregistre_echantillon());
    const std::string apres = octets(fichier);
    ASSERT_GT(apres.size(), avant.size());
    // Each old byte outside the four of the count must be unchanged, which tells an append from a
    // rewrite. Comparing byte by byte gives the offset of the first difference in the failure
    // message.
    for (size_t i = 0; i < avant.size(); ++i) {
        if (i < position || i >= position + 4) {
            ASSERT_EQ(apres[i], avant[i]) << "byte " << i;
        }
    }
    // The count is a four-byte little-endian integer, now 2. The length is passed explicitly
    // because a string built from the bare literal would stop at the first zero byte.
    EXPECT_EQ(apres.substr(position, 4), std::string("\x02\0\0\0", 4));
    EXPECT_FALSE(doc->IsModified());

    // A row deleted in between: the next recording saves everything.
    RecordedSamplesAccess::record(RecordedSamplesAccess::session(*doc), 0).m_supprime = true;
    // The modified flag is what sends the next recording to a full save. An append leaves the
    // bytes of earlier samples alone, so the deletion of S1 would not reach the file.
    doc->SetModifiedFlag(true);
    compte(*doc, u"S3", 3);
    ASSERT_TRUE(doc->enregistre_echantillon());
    EXPECT_FALSE(doc->IsModified());

    // A session of the former version is saved in full once, then appended to.
    RecordedSamplesAccess::session(*doc).m_version_fichier = 640;
    compte(*doc, u"S4", 4);
    ASSERT_TRUE(doc->enregistre_echantillon());
    // The full save brings the version up to the current one, which is the condition for S5 to be
    // appended next.
    EXPECT_EQ(doc->session().m_version_fichier, CSession_compteur::VERSION_FICHIER);
    // Taken between S4 and S5, so that the next recording is compared with the file the full save
    // left.
    const std::string plein = octets(fichier);
    compte(*doc, u"S5", 5);
    ASSERT_TRUE(doc->enregistre_echantillon());
    // Compares the part before the count, which an append must leave byte for byte as it was.
    EXPECT_EQ(octets(fichier).compare(0, doc->session().m_position_nombre, plein, 0,
                                      doc->session().m_position_nombre),
              0);
    // The document is destroyed first, so what follows can come from the file alone.
    doc.reset();

    auto relu = rouvre(fichier);
    ASSERT_TRUE(relu);
    ASSERT_EQ(relu->nombre_echantillons(), 5);
    const char16_t* numeros[] = {u"S1", u"S2", u"S3", u"S4", u"S5"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(relu->echantillons()[static_cast<size_t>(i)]->m_numero, CString(numeros[i]));
    EXPECT_TRUE(relu->echantillons()[0]->m_supprime);  // only a full save wrote that
    EXPECT_EQ(relu->echantillons()[1]->m_nombre_ufc, 12);
    // S5 was written by an append, so this shows that an appended sample carries its thumbnail as
    // a fully saved one does.
    EXPECT_TRUE(relu->echantillons()[4]->m_vignettes[0]);
}

// A polygon still being drawn when SAVE records is no part of the record:
// the record, the saved file and the record's trail line hold the closed
// polygons alone, and the polygon finished afterwards is the session's, not
// the record's: the three still agree once it is closed and saved.
TEST_F(Enregistrement, APolygonStillBeingDrawnIsNoPartOfTheRecordNorItsFile)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    auto doc = nouveau();
    // Drawn as the canvas draws, through the document's commands, in the
    // list's units on a screen of 1920 x 1080: a click on the first vertex
    // closes a polygon.
    ExclusionsCanevas& canevas = doc->exclusions_canevas();
    const CSize ecran(1920, 1080);
    // Adds the points one after the other and returns the answer for the last one. The four points
    // of the first polygon end on its starting vertex and give true; the three of the second give
    // false and leave it open.
    const auto clique = [&](std::initializer_list<CPoint> points) {
        bool fermee = false;
        for (CPoint point : points)
            fermee = canevas.ajoute_sommet(point, 1.0f, ecran);
        return fermee;
    };
    canevas.commence_polygone();
    ASSERT_TRUE(clique({{1000, 1000}, {3000, 1000}, {3000, 3000}, {1000, 1000}}));
    // This second polygon stays open through the count and SAVE, and is finished only near the end
    // of the test.
    canevas.commence_polygone();
    ASSERT_FALSE(clique({{5000, 5000}, {7000, 5000}, {7000, 7000}}));
    // A picture of 1000 rows: the polygons are stored at that scale exactly.
    compte(*doc, u"S1", 57, fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif");
    // SAVE as the user gives it, with its lines.
    ASSERT_EQ(doc->sauvegarde_travail(u"S1", CString(), false, {}).issue, IssueEnregistrement::enregistre);
    ASSERT_EQ(doc->nombre_echantillons(), 1);
    // The reference is kept across the later steps to watch the record itself while the session's
    // polygons change.
    const CEchantillon_compteur& e = *doc->echantillons()[0];
    ASSERT_EQ(e.m_exclusions.GetCount(), 1);
    EXPECT_TRUE((*e.m_exclusions.begin())->m_fermee);
    auto relu = rouvre(session(*doc));
    ASSERT_TRUE(relu);
    EXPECT_TRUE(relu->echantillons()[0]->m_exclusions.est_egal(e.m_exclusions));
    // The open polygon is absent from the session's own list in the file as well, not just from
    // the record.
    EXPECT_EQ(relu->session().m_exclusions.GetCount(), 1);
    // The record's lines: one, naming the closed polygon alone.
    const auto lignes_exclusions = [&] {
        // Reads the trail afresh at each call and keeps each matching line from the marker
        // onwards, dropping what comes before it, so the comparison does not depend on any prefix.
        std::vector<CString> lignes;
        for (const CString& ligne : hote.entrees())
            if (ligne.Find(u"Exclusion zone number: ") >= 0)
                lignes.push_back(ligne.Mid(ligne.Find(u"Exclusion zone number: ")));
        return lignes;
    };
    const std::vector<CString> attendues{u"Exclusion zone number: 1"};
    EXPECT_EQ(lignes_exclusions(), attendues);

    // The user finishes the polygon as the canvas does: a vertex, then a
    // click on the first one.
    ASSERT_FALSE(clique({{5000, 7000}}));
    // The first vertex of the open polygon is clicked again, which closes it. The session now has
    // two polygons while the record keeps the one it was made with.
    ASSERT_TRUE(clique({{5000, 5000}}));
    EXPECT_EQ(e.m_exclusions.GetCount(), 1);
    // Saves the session without recording, so the file still has one sample afterwards.
    ASSERT_TRUE(doc->DoSave(doc->GetPathName(), true));
    relu = rouvre(session(*doc));
    ASSERT_TRUE(relu);
    ASSERT_EQ(relu->nombre_echantillons(), 1);
    EXPECT_TRUE(relu->echantillons()[0]->m_exclusions.est_egal(e.m_exclusions));
    EXPECT_EQ(relu->echantillons()[0]->m_exclusions.GetCount(), 1);
    // Here the two lists part: the reopened session has both polygons, its sample still one.
    EXPECT_EQ(relu->session().m_exclusions.GetCount(), 2);
    EXPECT_EQ(relu->session().m_exclusions.nombre_fermees(), 2);
    // The trail still tells the record's one polygon, and no line tells
    // the record another.
    EXPECT_EQ(lignes_exclusions(), attendues);
}

// The old file is made from a current one by changing its version mark. The first recording must
// rewrite it under the current version, and the second must append to it.
TEST_F(Enregistrement, AFileOfTheFormerVersionIsRewrittenAtTheFirstRecording)
{
    // A version-640 session without samples, as an older program left it.
    auto vide = nouveau();
    // Fills the working sample without recording it, so the file saved next has no samples; the
    // final count of two is S1 and S2.
    compte(*vide, u"S0", 1);
    vide->SetPathName(from_fs_path(racine / "sessions" / "old.sca"));
    ASSERT_TRUE(DocumentWritersAccess::save(*vide, vide->GetPathName()));
    vide.reset();
    std::string contenu = octets(racine / "sessions" / "old.sca");
    // The mark is stored as UTF-16LE text. V640 and V641 have the same length, so replacing one by
    // the other shifts no offset in the file.
    const std::string v641 = to_utf16le(u"V641");
    const size_t ou = contenu.find(v641);
    // Without the mark, replace would throw on a position past the end.
    ASSERT_NE(ou, std::string::npos);
    contenu.replace(ou, v641.size(), to_utf16le(u"V640"));
    write_file(racine / "sessions" / "old.sca", contenu);
    // An older program wrote no digest beside its sessions.
    fs::remove(racine / "sessions" / "old.sca.digest");

    auto doc = rouvre(racine / "sessions" / "old.sca");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->session().m_version_fichier, 640);
    compte(*doc, u"S1", 1);
    ASSERT_TRUE(doc->enregistre_echantillon());
    // The current mark is back in the file, which only a rewrite of its beginning can do: an
    // append changes nothing there but the count.
    EXPECT_NE(octets(racine / "sessions" / "old.sca").find(v641), std::string::npos);
    compte(*doc, u"S2", 2);
    // compte touches the document and not the file, so these bytes are still those left by the
    // recording of S1.
    const std::string avant = octets(racine / "sessions" / "old.sca");
    const size_t position = doc->session().m_position_nombre;
    ASSERT_TRUE(doc->enregistre_echantillon());
    // Appended: what was there is kept but for the count.
    const std::string apres = octets(racine / "sessions" / "old.sca");
    ASSERT_GT(apres.size(), avant.size());
    EXPECT_EQ(apres.compare(0, position, avant, 0, position), 0);
    // The old tail, from just after the count to the old end, must sit at the same place in the
    // new file; the new sample comes after it.
    EXPECT_EQ(apres.compare(position + 4, avant.size() - position - 4, avant, position + 4), 0);
    doc.reset();
    auto relu = rouvre(racine / "sessions" / "old.sca");
    ASSERT_TRUE(relu);
    EXPECT_EQ(relu->nombre_echantillons(), 2);
}

TEST_F(Enregistrement, WithoutPictureRecordingTheSampleHasNoPictureAndNoThumbnail)
{
    // The host stops picture recording. The sample is still recorded, with empty paths, a size of
    // zero and no thumbnail.
    hote.images = false;
    auto doc = nouveau();
    compte(*doc, u"S1", 1);
    ASSERT_TRUE(doc->enregistre_echantillon());
    const CEchantillon_compteur& e = *doc->echantillons()[0];
    EXPECT_TRUE(e.m_images[0].chemin.IsEmpty());
    EXPECT_TRUE(e.m_images[1].chemin.IsEmpty());
    EXPECT_EQ(e.m_images[0].taille, 0);
    EXPECT_FALSE(e.m_vignettes[0]);
    EXPECT_EQ(doc->session().m_nombre_images, 0);
    // Looks at the data folder itself without descending: plate.png, which the import used, is in
    // the root and must not be mistaken for a stored picture.
    for (const auto& f : fs::directory_iterator(to_fs_path(hote.r.dossier_donnees())))
        EXPECT_NE(f.path().extension(), ".png") << f.path();
}

TEST_F(Enregistrement, ABarCodeIsRewrittenAndUnconformingLightsAreInTheHistory)
{
    // The live picture of the instrument's camera is displayed and counted.
    auto camera = std::make_unique<FakeCamera>();
    CSimple_image_DIB trame(24, 24, 24);
    std::fill(trame.pixels(), trame.pixels() + trame.taille_octets(), BYTE(120));
    camera->show(trame);
    hote.reglages().installe_camera(std::move(camera));
    auto doc = nouveau();
    compte(*doc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 1);
    // A null pointer asks for the camera's live picture instead of a file. It comes after compte,
    // which imported the small file picture.
    doc->importe_image(nullptr);
    ASSERT_TRUE(doc->image_camera());
    doc->note_numero_code_barre(true);
    doc->note_eclairage_conforme(false);
    ASSERT_TRUE(doc->enregistre_echantillon());
    const CEchantillon_compteur& e = *doc->echantillons()[0];
    // The code has 32 characters. The number becomes its last ten, WXYZ012345, a dash, then its
    // tenth to thirteenth, JKLM; the whole code is kept in the comment.
    EXPECT_EQ(e.m_numero, CString(u"WXYZ012345-JKLM"));
    EXPECT_EQ(e.m_commentaire, CString(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    ASSERT_EQ(e.m_historique.size(), 2u);
    EXPECT_EQ(e.m_historique[1].m_texte, load_string(IDS_ECLAIRAGE_NON_CONFORME));
    // The lighting remark is a second entry with the same date as the analysis, so the two belong
    // to one recording.
    EXPECT_EQ(e.m_historique[1].m_date, e.m_historique[0].m_date);
    EXPECT_EQ(e.m_nombre_modifications, 2);
}

TEST_F(Enregistrement, ASampleNotCountedPreparesTheNextNumberAtOnce)
{
    auto doc = nouveau();
    compte(*doc, u"7", 4);
    // Set after compte, which marks each count as automatic.
    working_sample(*doc).m_compte_automatique = false;  // forced
    working_sample(*doc).m_commentaire = u"forced";
    doc->numero_echantillon().decompose(u"7");
    ASSERT_TRUE(doc->enregistre_echantillon());
    // Unlike an automatic count, a forced one does not leave the recorded flag up. The number has
    // already moved from 7 to 8, so the next import must not move it to 9.
    EXPECT_FALSE(doc->compte_enregistre());
    EXPECT_EQ(doc->numero_echantillon().m_numero_complet, CString(u"8"));
    // The working sample is cleared for the next plate, while the recorded one keeps its comment.
    EXPECT_TRUE(doc->echantillon().m_commentaire.IsEmpty());
    EXPECT_EQ(doc->echantillons()[0]->m_commentaire, CString(u"forced"));
    // Prepared at once: the next picture keeps it.
    doc->importe_image(&static_cast<const CString&>(from_fs_path(petite_image())));
    EXPECT_EQ(doc->numero_echantillon().m_numero_complet, CString(u"8"));
}

// Three ways for an append to fail: the file is gone, it was changed by someone else, or its place
// cannot be written at all. The first two are mended by a full save; the third is reported.
TEST_F(Enregistrement, AFailingAppendEndsInAFullSaveOrAReportedFailure)
{
    auto doc = nouveau();
    compte(*doc, u"S1", 1);
    ASSERT_TRUE(doc->enregistre_echantillon());
    const fs::path fichier = session(*doc);

    // Removed behind the document: written again, whole.
    fs::remove(fichier);
    // S1 is still held by the document, which is why the full save can bring back both samples
    // although the file was deleted.
    compte(*doc, u"S2", 2);
    ASSERT_TRUE(doc->enregistre_echantillon());
    EXPECT_FALSE(doc->IsModified());
    {
        // The braces destroy the reopened document before the file is changed again.
        auto relu = rouvre(fichier);
        ASSERT_TRUE(relu);
        EXPECT_EQ(relu->nombre_echantillons(), 2);
    }

    // Changed behind the document: the append refuses, the full save wins.
    write_file(fichier, octets(fichier) + "junk");
    compte(*doc, u"S3", 3);
    ASSERT_TRUE(doc->enregistre_echantillon());
    {
        auto relu = rouvre(fichier);
        ASSERT_TRUE(relu);
        EXPECT_EQ(relu->nombre_echantillons(), 3);
    }

    // Nothing can be written there any more: the failure is shown and the
    // session stays modified, the sample in it.
    fs::remove(fichier);
    // A folder with the session's name blocks the append and the full save alike.
    fs::create_directory(fichier);
    compte(*doc, u"S4", 4);
    ui.expect_box(IDS_NOM_FICHIER_INVALIDE, IDOK);
    // True although the file could not be written: the sample did enter the session. The modified
    // flag and the message box carry the failure, not the return value.
    EXPECT_TRUE(doc->enregistre_echantillon());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->nombre_echantillons(), 4);
}

TEST_F(Enregistrement, AChosenFileIsAskedFirstAndACancelRecordsNothing)
{
    // The user now chooses the session file. No choice is queued yet, so the first request ends as
    // a cancel, before the sample enters the session.
    hote.libre = true;
    auto doc = nouveau();
    compte(*doc, u"S1", 1);
    const CString titre = doc->GetTitle();
    EXPECT_FALSE(doc->enregistre_echantillon());  // the chooser is cancelled
    EXPECT_EQ(doc->nombre_echantillons(), 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->compte_enregistre());
    EXPECT_TRUE(doc->GetPathName().IsEmpty());

    // An existing file chosen is replaced whole by the recording's save.
    const fs::path choisi = racine / "mine.sca";
    write_file(choisi, "an older file");
    hote.choix.push_back(from_fs_path(choisi));
    ASSERT_TRUE(doc->choisit_fichier_session());
    EXPECT_EQ(doc->GetTitle(), titre);
    // Choosing a file does not touch it; its old content goes only when the sample is recorded.
    EXPECT_EQ(read_file(choisi), "an older file");
    ASSERT_TRUE(doc->enregistre_echantillon());
    // One request for the cancelled recording and one for choisit_fichier_session. The last
    // recording uses the path already chosen.
    EXPECT_EQ(hote.proposes.size(), 2u);  // asked once per step, not again by the save
    auto relu = rouvre(choisi);
    ASSERT_TRUE(relu);
    EXPECT_EQ(relu->nombre_echantillons(), 1);
}

// ---- LIMS

namespace {

// Adds a SQLite table behind an ODBC source and an open link to it. The settings map each result
// to a column, and the tests read the table directly to see what was written.
class Lims : public Enregistrement {
protected:
    Lims()
    {
        source.execute("CREATE TABLE plaques (sample VARCHAR(64), medium VARCHAR(64), dilution VARCHAR(64),"
                       " volume REAL, ufc_auto INTEGER, ufcml_auto REAL, ufc_man INTEGER, ufcml_man REAL,"
                       " control_time TIMESTAMP, validation_time TIMESTAMP, operator VARCHAR(64),"
                       " device VARCHAR(64), comments VARCHAR(255), c1_auto INTEGER, c1_man INTEGER)");
        // Rejects updates of S9 with a known message, giving a write error on demand while its row
        // can still be read.
        source.execute("CREATE TRIGGER refuse BEFORE UPDATE ON plaques WHEN NEW.sample = 'S9'"
                       " BEGIN SELECT RAISE(ABORT, 'row is locked'); END");
        // Each row asks for the dilution 1, the one the samples are counted
        // at (a row of another dilution is told before it is written).
        for (const char* n : {"S1", "S2", "S9"})
            source.execute(std::string("INSERT INTO plaques (sample, comments, dilution) VALUES ('") + n +
                           "', 'none', '1')");
        CReglages_application& r = hote.reglages();
        // Setting keys against the column names of the table above; the keys ending in _c1 are for
        // the first colony class.
        const std::pair<const char16_t*, const char16_t*> cles[] = {
            {u"BDDDriver", u"LIMS_TEST"},         {u"SampleNumberField", u"sample"},
            {u"AgarCodeField", u"medium"},        {u"DilutionRateField", u"dilution"},
            {u"VolField", u"volume"},             {u"UFCAutoField", u"ufc_auto"},
            {u"UFCPermLAutoField", u"ufcml_auto"}, {u"UFCManField", u"ufc_man"},
            {u"UFCpermLManField", u"ufcml_man"},  {u"ControlTimeField", u"control_time"},
            {u"ValidationTimeField", u"validation_time"}, {u"ValidationOppField", u"operator"},
            {u"DeviceIdField", u"device"},        {u"CommentsField", u"comments"},
            {u"UFCAutoField_c1", u"c1_auto"},     {u"UFCManField_c1", u"c1_man"},
        };
        for (const auto& [cle, valeur] : cles)
            r.WriteProfileString(u"ColonyCounter", cle, valeur);
        // Last, because the link reads the column names from the settings when it is configured.
        branche_lims();
    }
    // The open link over the table, in semi-automatic mode.
    void branche_lims()
    {
        CReglages_application& r = hote.reglages();
        auto lien = std::make_unique<CBDDCommunicationODBC>(u"plaques", EnvironnementLims{&r, {}});
        EXPECT_TRUE(lien->lit_configuration());
        EXPECT_TRUE(lien->ouvre());
        // The settings take ownership of the link; the local pointer is empty after the move.
        r.installe_lien_bdd(std::move(lien));
        r.definit_bdd_valide(true);
        r.definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
    }
    // Reads through SQLite itself rather than the link under test. The column is pasted into the
    // query, so an expression such as count(*) works too, and an SQL null comes back as the text
    // NULL.
    std::string valeur(const std::string& colonne, const std::string& numero)
    {
        return valeur_sqlite(source.base(), "SELECT " + colonne + " FROM plaques WHERE sample = '" + numero + "'");
    }

    SourceOdbc source;
};

} // namespace

TEST_F(Lims, TheResultsGoToTheSamplesOwnRowOnly)
{
    auto doc = nouveau();
    // The recordset was left on another sample's row.
    ASSERT_EQ(hote.reglages().lien_bdd()->lit_echantillon(u"S1"), 1);
    compte(*doc, u"S2", 25);
    working_sample(*doc).m_commentaire = u"fine";
    // Class figures are indexed from 1, so class 1 is in element 1 and goes to c1_auto.
    working_sample(*doc).m_nombre_classes = 1;
    working_sample(*doc).m_ufc_classe[1] = 20;
    working_sample(*doc).m_automatique_classe[1] = true;
    EXPECT_TRUE(doc->met_a_jour_bdd(working_sample(*doc)));
    EXPECT_EQ(valeur("ufc_auto", "S2"), "25");
    EXPECT_EQ(valeur("ufcml_auto", "S2"), "250.0");
    EXPECT_EQ(valeur("comments", "S2"), "fine");
    EXPECT_EQ(valeur("c1_auto", "S2"), "20");
    EXPECT_EQ(valeur("operator", "S2"), "ana");  // no robot configured
    EXPECT_NE(valeur("control_time", "S2"), "NULL");
    // Counted automatically in mode 2 without a robot: no manual columns.
    EXPECT_EQ(valeur("ufc_man", "S2"), "NULL");
    // The link stood on the row of S1 before the update, so an unchanged S1 shows that the row was
    // looked up again for S2.
    EXPECT_EQ(valeur("ufc_auto", "S1"), "NULL");
    EXPECT_EQ(valeur("comments", "S1"), "none");
}

TEST_F(Lims, ANumberWithoutRowWritesNothingAndSaysSo)
{
    auto doc = nouveau();
    compte(*doc, u"S7", 25);
    ui.expect_box(IDS_ERREUR_LECTURE_BDD, IDOK);
    EXPECT_FALSE(doc->met_a_jour_bdd(working_sample(*doc)));
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, CString(u"Database reading error : sample = S7"));
    // The missing row is not inserted, and the next check shows that no other row received the
    // figures instead.
    EXPECT_EQ(valeur("count(*)", "S7"), "0");
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT count(*) FROM plaques WHERE ufc_auto IS NOT NULL"), "0");
}

TEST_F(Lims, AHalfCountedPlateWithTheConcentrationOptionCountsDouble)
{
    auto doc = nouveau();
    compte(*doc, u"S1", 25);
    working_sample(*doc).m_prorata = true;
    working_sample(*doc).m_parametre.m_volume_inocule = 1.0f;
    // Half of the plated 1 mL was counted, so the 25 colonies are written as 25 x 1.0 / 0.5 = 50.
    // Both volumes are set after compte, which makes them equal.
    working_sample(*doc).m_volume = 0.5f;
    EXPECT_TRUE(doc->met_a_jour_bdd(working_sample(*doc)));
    EXPECT_EQ(valeur("ufc_auto", "S1"), "50");
}

TEST_F(Lims, ACorrectedCountFillsTheManualColumnsInSemiAutomaticMode)
{
    auto doc = nouveau();
    compte(*doc, u"S1", 30);
    // A count that is no longer automatic is what fills the manual columns here.
    working_sample(*doc).m_compte_automatique = false;
    hote.reglages().definit_mode_robot(ROBOT_HOTE);
    EXPECT_TRUE(doc->met_a_jour_bdd(working_sample(*doc)));
    EXPECT_EQ(valeur("ufc_man", "S1"), "30");
    EXPECT_EQ(valeur("ufcml_man", "S1"), "300.0");
    EXPECT_NE(valeur("validation_time", "S1"), "NULL");
    // A robot is configured: no operator.
    EXPECT_EQ(valeur("operator", "S1"), "NULL");
    // Stand-alone mode never asks for the manual columns.
    hote.reglages().definit_mode_fonctionnement(MODE_AUTONOME);
    compte(*doc, u"S2", 31);
    // Set again because compte has just marked the new count as automatic. In stand-alone mode the
    // corrected count goes to the automatic column all the same.
    working_sample(*doc).m_compte_automatique = false;
    hote.reglages().definit_mode_robot(ROBOT_ABSENT);
    EXPECT_TRUE(doc->met_a_jour_bdd(working_sample(*doc)));
    EXPECT_EQ(valeur("ufc_auto", "S2"), "31");
    EXPECT_EQ(valeur("ufc_man", "S2"), "NULL");
}

TEST_F(Lims, ADatabaseErrorIsShownAndTracedInTheRobotChain)
{
    auto doc = nouveau();
    compte(*doc, u"S9", 5);
    ui.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK);
    EXPECT_FALSE(doc->met_a_jour_bdd(working_sample(*doc)));
    ASSERT_FALSE(ui.boxes.empty());
    // The database's own message from the trigger must reach the user's box.
    EXPECT_GE(ui.boxes.back().text.Find(u"row is locked"), 0);
    EXPECT_EQ(ui.boxes.back().caption, CString(u"DataBase writing Error"));
    EXPECT_EQ(valeur("ufc_auto", "S9"), "NULL");

    // Robot chain: traced first, in the session folder of the settings file
    // (read again at start-up, the link made again); with the reading error
    // flag set nothing is written.
    write_settings_file(hote.reglages(), {{u"ColonyCounter", u"SCAPath", from_fs_path(racine / "sessions") + u"/"}});
    hote.reglages().lit_configuration();
    branche_lims();
    // After branche_lims, which sets the semi-automatic mode and would undo this.
    hote.reglages().definit_mode_fonctionnement(MODE_CHAINE_ROBOT);
    ui.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK);
    // The working sample is still S9, so the trigger refuses it again; this time the error must
    // also be in a log file.
    EXPECT_FALSE(doc->met_a_jour_bdd(working_sample(*doc)));
    bool trace = false;
    for (const auto& f : fs::directory_iterator(racine / "sessions"))
        if (f.path().extension() == ".log")
            trace = read_file(f.path()).find("DataBase writing Error : ") != std::string::npos;
    EXPECT_TRUE(trace);
    doc->note_erreur_bdd(true);
    compte(*doc, u"S1", 5);
    // With the reading error noted the update is skipped and still counts as a success: true is
    // returned, no box is expected, and the row stays empty.
    EXPECT_TRUE(doc->met_a_jour_bdd(working_sample(*doc)));
    EXPECT_EQ(valeur("ufc_auto", "S1"), "NULL");
}

// ---- JSON and CSV

TEST_F(Enregistrement, EachRecordedSampleLeavesItsJsonFile)
{
    fs::create_directories(racine / "json");
    write_settings_file(hote.reglages(), {{u"ColonyCounter", u"JSONPath", from_fs_path(racine / "json") + u"/"}});
    hote.reglages().lit_configuration();
    auto doc = nouveau();
    compte(*doc, u"A/12", 8);
    ASSERT_TRUE(doc->enregistre_echantillon());
    doc->exporte_json(doc->echantillon());
    // The slash of the number cannot be part of a file name and becomes a dash; image_id inside
    // the file keeps A/12.
    const fs::path premier = racine / "json" / "A-12.json";
    ASSERT_TRUE(fs::exists(premier));
    const std::string texte = read_file(premier);
    compte(*doc, u"A/12", 9);
    ASSERT_TRUE(doc->enregistre_echantillon());
    doc->exporte_json(doc->echantillon());
    // A second sample with the same number gets the suffix _2, and the first file must stay as it
    // was.
    EXPECT_EQ(read_file(premier), texte);
    ASSERT_TRUE(fs::exists(racine / "json" / "A-12_2.json"));
    for (const fs::path& f : {premier, racine / "json" / "A-12_2.json"}) {
        std::istringstream flux(read_file(f));
        boost::property_tree::ptree arbre;
        ASSERT_NO_THROW(boost::property_tree::read_json(flux, arbre)) << f;
        EXPECT_EQ(arbre.get<std::string>("image_id"), "A/12");
        EXPECT_EQ(arbre.get<std::string>("setting"), "Set A");
        // The picture is 24 pixels wide, so the ratio is 24 divided by the field width in
        // millimetres.
        EXPECT_NEAR(arbre.get<double>("px_per_mm_ratio"), 24 / doc->echantillon().m_champ_mm, 1e-3);
    }
    // No folder configured, or one that is not there: nothing.
    write_settings_file(hote.reglages(), {{u"ColonyCounter", u"JSONPath", from_fs_path(racine / "nowhere")}});
    hote.reglages().lit_configuration();
    doc->exporte_json(doc->echantillon());
    // A configured folder that does not exist is not created.
    EXPECT_FALSE(fs::exists(racine / "nowhere"));
}

TEST_F(Enregistrement, TheCsvLineOfTheSampleAndAFileLockedByAnotherProgram)
{
    // The locale outlives the document, so the previous one is kept and put back at the end.
    const Locale avant = current_locale();
    Locale l = Locale::c();
    l.list_separator = u";";
    set_current_locale(l);
    fs::create_directories(racine / "out");
    const fs::path csv = racine / "out" / "r.csv";
    hote.reglages().WriteProfileString(u"ColonyCounter", u"Export_CSV", from_fs_path(csv));
    hote.reglages().WriteProfileString(u"ColonyCounter", u"SampleNumberField", u"N\u00B0");
    hote.reglages().WriteProfileString(u"ColonyCounter", u"UFCAutoField", u"Count");
    ASSERT_TRUE(lit_reglages_export_csv(hote.reglages()));

    auto doc = nouveau();
    compte(*doc, u"12", 57);
    ASSERT_TRUE(doc->enregistre_echantillon());
    doc->ecrit_ligne_csv();
    // The two configured fields are the columns, under their configured names and separated by the
    // locale's semicolon. The title line comes with the new file. The sample number is quoted, the
    // count is not.
    EXPECT_EQ(read_file(csv), "N\xC2\xB0;Count\r\n\"12\";57\r\n");

    // A lock taken with flock belongs to the open file description, so this separate descriptor
    // can stand for another program within the same process.
    const int fd = ::open(csv.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
    compte(*doc, u"13", 1);
    ASSERT_TRUE(doc->enregistre_echantillon());
    ui.expect_box(IDS_EXPORT_CSV_AUTOMATIQUE, IDOK);
    doc->ecrit_ligne_csv();
    ::close(fd);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().caption, CString(u"Automatic output to CSV file"));
    EXPECT_EQ(ui.boxes.back().icon(), static_cast<unsigned>(MB_ICONERROR));
    EXPECT_GE(ui.boxes.back().text.Find(from_fs_path(csv)), 0);
    EXPECT_EQ(doc->nombre_echantillons(), 2);  // still recorded
    // The refused line for 13 leaves no trace in the file, not even a partial one.
    EXPECT_EQ(read_file(csv), "N\xC2\xB0;Count\r\n\"12\";57\r\n");

    // The export settings are held outside the document, so they are emptied for the tests that
    // follow.
    definit_reglages_export_csv({});
    set_current_locale(avant);
}
