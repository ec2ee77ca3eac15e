/*
 * Runs the counter document against session files in a temporary folder and checks what is left on
 * disk, in the document and in the message boxes. Each test builds its own fixture, whose helpers
 * write a session file with embedded pictures and then open it through a scripted host. Settings
 * and rights are changed on that shared host, and answers to boxes are queued on the shared ui,
 * before the call that depends on them. Several tests destroy a document explicitly, because
 * closing is what removes its lock and its working pictures.
 */
#include "counter/compteur_doc.h"

#include "hote_test.h"

#include "model/fichiers/images_notees.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "tests/support/recorded_samples.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "security/audit/audit_trail.h"
#include "tests/model/compteur/sessions_test_outils.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/counter/working_sample.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Builds the bytes expected in a file: two per UTF-16 unit, low byte first, plus two zero bytes
// when `nul` is set. "ana" with its terminator thus gives 8 bytes.
std::string utf16(const std::u16string& texte, bool nul)
{
    return to_utf16le(texte) + (nul ? std::string(2, '\0') : std::string());
}

std::string octets(const CString& chemin) { return read_file(to_fs_path(chemin)); }

// Documents local to a test body are destroyed before TearDown runs, so a box raised while closing
// one is also seen by the final `ui.done()` check.
class Document : public ::testing::Test {
protected:
    // `hote` takes the folder's path, so `racine` must stay declared before it: members are built
    // in declaration order and destroyed in reverse, the folder last.
    Document() : hote(racine.path()) {}
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // A session file of `n` samples with embedded pictures, written as
    // another run would have (its picture files then gone).
    CString fichier_session(const std::string& nom, int n, bool valides = false,
                            std::function<void(CEchantillon_compteur&)> modifie = {})
    {
        const fs::path images = racine / "source";
        fs::create_directories(images);
        CSession_compteur session;
        prepare_document(session, images);
        cree_session(session);
        // Must be set before the store: the source pictures are deleted afterwards, so the file
        // has to carry their bytes itself.
        session.m_images_incorporees = true;
        for (int rang = 1; rang <= n; ++rang) {
            auto e = echantillon_test(rang, images / ("p" + std::to_string(rang) + ".png"));
            e->m_valide = valides;
            // Only the last sample is altered. With n = 3 the first two keep their test values,
            // and with n = 0 the function is never called.
            if (modifie && rang == n)
                modifie(*e);
            session.ajoute_a_la_liste(std::move(e));
        }
        const CString chemin = from_fs_path(racine / nom);
        session.enregistre(chemin, u"Set B", 0);
        // With the sources gone, a picture seen after opening can only come from the session file.
        fs::remove_all(images);
        return chemin;
    }
    // Opens as the framework does: the document, then its path.
    std::unique_ptr<CCompteurDoc> ouvre(const CString& chemin)
    {
        // A refused document is destroyed on return, so its clean-up has already run when the
        // caller gets null. Tests rely on this to check locks and pictures straight after a
        // refusal.
        auto doc = std::make_unique<CCompteurDoc>(hote);
        if (!doc->OnOpenDocument(chemin))
            return nullptr;
        doc->SetPathName(chemin);
        return doc;
    }
    // Call it before opening the document whose lock or validation count is under test; the
    // fixture otherwise opens with no robot address.
    void robot(ModeFonctionnement mode_fonctionnement = MODE_AUTONOME)
    {
        hote.reglages().definit_mode_robot(ROBOT_HOTE);
        hote.reglages().definit_mode_fonctionnement(mode_fonctionnement);
    }
    int fichiers_donnees() const
    {
        // The working pictures are in the user's own folder of the data
        // folder; the program's own list of the pictures it wrote is no picture.
        int n = 0;
        // Looks only at the folder's direct entries, and counts each one except the picture list.
        for (const auto& f : fs::directory_iterator(to_fs_path(hote.r.dossier_utilisateur())))
            n += est_nom_liste_images(f.path().filename().string()) ? 0 : 1;
        return n;
    }

    TempFolder racine{"zcompteur"};
    // The callback turns what the scripted host reports into a test failure, so queue each box
    // with `expect_box` before the call that raises it.
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
};

TEST_F(Document, OpeningReadsTracesAndProposesTheNumberAfterTheLast)
{
    // The last sample carries X0042X and the proposal checked below is 0043: the X at each end is
    // dropped and the leading zeros are kept.
    const CString chemin = fichier_session("run1.sca", 3, false, [](CEchantillon_compteur& e) { e.m_numero = u"X0042X"; });
    auto doc = std::make_unique<CCompteurDoc>(hote);
    // Opened without the `ouvre` helper, so no SetPathName follows and the title checked next
    // comes from the opening itself.
    ASSERT_TRUE(doc->OnOpenDocument(chemin));
    EXPECT_EQ(doc->GetTitle(), CString(u"run1"));
    EXPECT_EQ(doc->nombre_echantillons(), 3);
    EXPECT_EQ(doc->indice_parametre(), 1);
    EXPECT_EQ(doc->numero_echantillon().m_numero_complet, CString(u"0043"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_GE(hote.modes, 1);
    EXPECT_EQ(doc->session().m_nombre_images, 3);
    EXPECT_TRUE(doc->echantillons()[0]->m_vignettes[0]);
    EXPECT_TRUE(hote.trace(CString(u"Open session file \"run1.sca\" located at \"") + from_fs_path(racine.path()) +
                           u"\""));
    // No robot address: no lock, nothing to validate.
    EXPECT_FALSE(fs::exists(racine / "run1.loc"));
    // -1 means validation does not apply, unlike 0, which a robot session gives once all its
    // samples are valid.
    EXPECT_EQ(doc->nombre_a_valider(), -1);
    // The pictures its load wrote back go with it.
    EXPECT_EQ(fichiers_donnees(), 3);
    doc.reset();
    EXPECT_EQ(fichiers_donnees(), 0);
}

TEST_F(Document, ANewSessionIsTitledByTheClockAndSavedInTheSessionFolder)
{
    // A fixed clock makes the title predictable; month, day, hour, minute and second are each
    // padded to two digits.
    ManualClock horloge(local_time_point(2024, 3, 7, 14, 5, 9));
    hote.libre = false;
    hote.reglages().definit_sauvegarde_automatique(true);
    hote.dossier = from_fs_path(racine / "sessions");
    fs::create_directories(racine / "sessions");

    CCompteurDoc doc(hote);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTitle(), CString(u"2024-03-07-14-05-09"));
    doc.ajoute_a_la_liste(echantillon_test(1, {}));
    doc.SetModifiedFlag();
    // The empty path makes the document build its own: session folder, then title, then ".sca".
    ASSERT_TRUE(doc.DoSave(u"", true));
    const fs::path attendu = racine / "sessions" / "2024-03-07-14-05-09.sca";
    EXPECT_TRUE(fs::exists(attendu));
    EXPECT_EQ(doc.GetPathName(), from_fs_path(attendu));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(hote.proposes.empty());  // no dialog
    EXPECT_TRUE(hote.trace(CString(u"Save session file  \"2024-03-07-14-05-09.sca\" at \"") +
                           from_fs_path(racine / "sessions") + u"\""));

    CCompteurDoc avec_extension(hote);
    // The title already ends in .sca, and the extension must not be added a second time.
    avec_extension.SetTitle(u"named.sca");
    ASSERT_TRUE(avec_extension.DoSave(u"", true));
    EXPECT_TRUE(fs::exists(racine / "sessions" / "named.sca"));

    // A session folder that is not there is said, with the system's text.
    hote.dossier = from_fs_path(racine / "gone");
    ui.expect_box(0, IDOK);
    EXPECT_FALSE(avec_extension.DoSave(u"", true));
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_GE(ui.boxes.back().text.Find(from_fs_path(racine / "gone")), 0);
}

TEST_F(Document, FreeFileNamesAreChosenByTheUser)
{
    CCompteurDoc doc(hote);
    // The proposed name stops at the colon, which Windows does not allow in a file name: "Counter
    // Session1:x" becomes "Counter Session1".
    doc.SetTitle(u"Counter Session1:x");
    // One queued answer serves one file dialog. The second document below finds none left, which
    // counts as a cancel.
    hote.choix.push_back(from_fs_path(racine / "mine.sca"));
    ASSERT_TRUE(doc.DoSave(u"", true));
    EXPECT_EQ(hote.proposes.at(0), CString(u"Counter Session1"));
    EXPECT_TRUE(fs::exists(racine / "mine.sca"));
    // Cancelled: nothing written.
    CCompteurDoc autre(hote);
    EXPECT_FALSE(autre.DoSave(u"", true));
}

TEST_F(Document, WithoutEitherRightNothingIsWrittenAndTheSessionStaysModified)
{
    hote.edition = false;
    CCompteurDoc doc(hote);
    doc.ajoute_a_la_liste(echantillon_test(1, {}));
    doc.SetModifiedFlag();
    const CString chemin = from_fs_path(racine / "s.sca");
    ui.expect_box(IDS_ENREGISTREMENT_SANS_DROIT, IDOK);
    EXPECT_FALSE(doc.DoSave(chemin, true));
    EXPECT_FALSE(fs::exists(racine / "s.sca"));
    // The flag must survive the refused save, or the unsaved sample could be dropped without a
    // question on closing.
    EXPECT_TRUE(doc.IsModified());
    // The approval right alone is enough.
    hote.approbation = true;
    EXPECT_TRUE(doc.DoSave(chemin, true));
    EXPECT_TRUE(fs::exists(racine / "s.sca"));
}

TEST_F(Document, TheSessionLockKeepsOtherUsersOut)
{
    // Written before the robot is switched on, so the first lock in this test is the one made by
    // the opening.
    const CString chemin = fichier_session("X.sca", 1);
    const fs::path verrou = racine / "X.loc";
    robot();
    auto premier = ouvre(chemin);
    ASSERT_TRUE(premier);
    EXPECT_EQ(octets(from_fs_path(verrou)), utf16(u"ana", true));
    EXPECT_EQ(premier->nombre_a_valider(), 1);

    // The same host under another name plays the second user while the first document is still
    // open.
    hote.reglages().definit_nom_utilisateur(u"bob");
    ui.expect_box(IDS_SESSION_VERROUILLEE, IDOK);
    EXPECT_FALSE(ouvre(chemin));
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, CString(u"Could not open file: ana is already working on it !"));
    // The refused document has been destroyed by now, and its clean-up must not have taken the
    // lock of the user still at work.
    EXPECT_EQ(octets(from_fs_path(verrou)), utf16(u"ana", true));

    premier.reset();
    EXPECT_FALSE(fs::exists(verrou));

    // A lock left by a crash: its user opens the session, closing removes it.
    hote.reglages().definit_nom_utilisateur(u"ana");
    // Written by hand, with no document open, in the same form as a real lock: the user name in
    // UTF-16 with its terminator.
    write_file(verrou, utf16(u"ana", true));
    auto repris = ouvre(chemin);
    ASSERT_TRUE(repris);
    EXPECT_TRUE(fs::exists(verrou));
    repris.reset();
    EXPECT_FALSE(fs::exists(verrou));

    // No robot address: no lock at all.
    hote.reglages().definit_mode_robot(ROBOT_ABSENT);
    auto sans = ouvre(chemin);
    ASSERT_TRUE(sans);
    EXPECT_FALSE(fs::exists(verrou));
}

TEST_F(Document, AValidatedRobotSessionTakesItsOldNameWithoutReplacingOne)
{
    robot(MODE_SEMI_AUTOMATIQUE);
    const CString chemin = fichier_session("X.sca", 2, true);
    auto doc = ouvre(chemin);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->nombre_a_valider(), 0);
    // Saving to its own path with nothing left to validate renames the file, X.sca to X_Old.sca,
    // and the document's path has to follow.
    ASSERT_TRUE(doc->DoSave(doc->GetPathName(), true));
    EXPECT_FALSE(fs::exists(racine / "X.sca"));
    EXPECT_TRUE(fs::exists(racine / "X_Old.sca"));
    EXPECT_EQ(doc->GetPathName(), from_fs_path(racine / "X_Old.sca"));
    // The next append reaches the session's file.
    doc->ajoute_a_la_liste(echantillon_test(3, {}));
    EXPECT_EQ(doc->ajoute_echantillon_fichier(), CCompteurDoc::AjoutFichier::ajoute);
    doc.reset();

    const CString autre = fichier_session("Y.sca", 1, true);
    // The old name is taken beforehand, so the save must leave both this file and the name Y.sca
    // alone.
    write_file(racine / "Y_Old.sca", "keep");
    auto second = ouvre(autre);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->DoSave(second->GetPathName(), true));
    EXPECT_EQ(read_file(racine / "Y_Old.sca"), "keep");
    EXPECT_TRUE(fs::exists(racine / "Y.sca"));
    EXPECT_EQ(second->GetPathName(), autre);
}

TEST_F(Document, ClosingLeavesThePicturesOfOtherDocuments)
{
    auto a = ouvre(fichier_session("A.sca", 1));
    ASSERT_TRUE(a);
    // This is the working copy written back by the load, not the deleted source picture.
    const CString image = a->echantillons()[0]->m_images[0].chemin;
    ASSERT_TRUE(fs::exists(to_fs_path(image)));

    // A file of another writer that names A's picture without carrying it:
    // stored with the picture, then its size set to 0 and its bytes cut.
    CSession_compteur session;
    auto e = echantillon_test(1, {});
    const int taille = static_cast<int>(fs::file_size(to_fs_path(image)));
    e->m_images[0] = {image, taille};
    session.ajoute_a_la_liste(std::move(e));
    session.m_images_incorporees = true;
    const CString chemin_b = from_fs_path(racine / "B.sca");
    session.enregistre(chemin_b, u"Set B", 0);
    std::string contenu = octets(chemin_b);
    // Finds the picture's path in the stored bytes and steps over it, two bytes per character, to
    // reach the size field that follows.
    const size_t champ = contenu.find(utf16(image.view().data(), false)) + static_cast<size_t>(image.GetLength()) * 2;
    ASSERT_LT(champ, contenu.size());
    // Zeroes the four-byte size. The cut on the next line relies on the picture's bytes being the
    // last ones in the file.
    contenu.replace(champ, 4, std::string(4, '\0'));
    contenu.resize(contenu.size() - static_cast<size_t>(taille));
    write_file(to_fs_path(chemin_b), contenu);

    auto b = ouvre(chemin_b);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->echantillons()[0]->m_images[0].chemin, image);
    // B names the picture but did not write it, so closing B must leave it; closing A, which did,
    // removes it.
    b.reset();
    EXPECT_TRUE(fs::exists(to_fs_path(image)));
    a.reset();
    EXPECT_FALSE(fs::exists(to_fs_path(image)));
}

TEST_F(Document, StoringWithoutPictureOptionAsksWhenSamplesHavePictures)
{
    auto a = ouvre(fichier_session("A.sca", 1));
    ASSERT_TRUE(a);
    hote.images = false;
    // Answers are used in order: No for the first save, which leaves the pictures out, and Yes for
    // the second, which keeps them. The second save also shows that the first did not strip the
    // open document.
    ui.expect_box(IDS_SESSION_AVEC_IMAGES, IDNO).expect_box(IDS_SESSION_AVEC_IMAGES, IDYES);
    ASSERT_TRUE(a->DoSave(from_fs_path(racine / "sans.sca"), false));
    ASSERT_TRUE(a->DoSave(from_fs_path(racine / "avec.sca"), false));
    // The margin of 100 bytes asks for a gap the size of picture data, not of a changed field.
    EXPECT_LT(fs::file_size(racine / "sans.sca") + 100, fs::file_size(racine / "avec.sca"));
    EXPECT_EQ(ui.boxes.at(0).caption, CString(u"Attention"));
    EXPECT_EQ(ui.boxes.at(0).buttons(), unsigned(MB_YESNO));
}

TEST_F(Document, ADamagedFileIsRefusedWithItsCauseAndLeftAsItWas)
{
    // With a robot address an opening takes a lock, so the check for D.loc below proves that a
    // refused one leaves none.
    robot();
    const CString chemin = fichier_session("D.sca", 2);
    std::string contenu = octets(chemin);
    // Drops the last third of the file: 900 bytes would become 600.
    contenu.resize(contenu.size() - contenu.size() / 3);
    write_file(to_fs_path(chemin), contenu);
    ui.expect_box(IDS_ECHEC_OUVERTURE_DOCUMENT, IDOK);
    EXPECT_FALSE(ouvre(chemin));
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_GE(ui.boxes.back().text.Find(u"cut short"), 0);
    EXPECT_EQ(octets(chemin), contenu);
    EXPECT_FALSE(fs::exists(racine / "D.loc"));
    // Pictures written back before the damage was met must be gone as well.
    EXPECT_EQ(fichiers_donnees(), 0);
}

TEST_F(Document, AStoreFailingHalfwayKeepsTheFormerFile)
{
    const CString chemin = fichier_session("F.sca", 2);
    auto doc = ouvre(chemin);
    ASSERT_TRUE(doc);
    // Taken before the failing store, so that the comparison covers the whole file byte for byte.
    const std::string avant = octets(chemin);
    RecordedSamplesAccess::record(doc->session(), 1).m_nombre_classes = 99;  // that record refuses to be written
    doc->SetModifiedFlag();
    ui.expect_box(IDS_ECHEC_ENREGISTREMENT_DOCUMENT, IDOK);
    EXPECT_FALSE(doc->DoSave(chemin, true));
    EXPECT_EQ(octets(chemin), avant);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Document, ARecordedSampleIsAppendedOnlyToTheFileAsTheDocumentLeftIt)
{
    const CString chemin = fichier_session("G.sca", 2);
    auto doc = ouvre(chemin);
    ASSERT_TRUE(doc);
    const std::string avant = octets(chemin);
    doc->ajoute_a_la_liste(echantillon_test(3, {}));
    doc->SetModifiedFlag();
    ASSERT_EQ(doc->ajoute_echantillon_fichier(), CCompteurDoc::AjoutFichier::ajoute);
    EXPECT_FALSE(doc->IsModified());
    const std::string apres = octets(chemin);
    // An append leaves everything before the sample count untouched; the count itself is then
    // updated in place from 2 to 3.
    EXPECT_EQ(apres.substr(0, doc->session().m_position_nombre), avant.substr(0, doc->session().m_position_nombre));
    // Compares one byte only, which is enough for a count this small.
    EXPECT_EQ(apres[doc->session().m_position_nombre], 3);
    EXPECT_TRUE(hote.trace(u"Save session file  \"G.sca\""));

    // Changed behind the document: not appended to, the session stays modified.
    write_file(to_fs_path(chemin), apres + "x");
    doc->ajoute_a_la_liste(echantillon_test(4, {}));
    doc->SetModifiedFlag();
    EXPECT_EQ(doc->ajoute_echantillon_fichier(), CCompteurDoc::AjoutFichier::refuse);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(octets(chemin), apres + "x");
    // A full save writes all four.
    ASSERT_TRUE(doc->DoSave(chemin, true));
    auto relu = ouvre(chemin);
    ASSERT_TRUE(relu);
    EXPECT_EQ(relu->nombre_echantillons(), 4);
}

TEST_F(Document, SampleNumberAndLightingChecks)
{
    CCompteurDoc doc(hote);
    working_sample(doc).m_numero = u"X12X";
    EXPECT_TRUE(doc.verifie_numero_echantillon());
    EXPECT_EQ(doc.echantillon().m_numero, CString(u"12"));
    working_sample(doc).m_numero = u"";
    ui.expect_box(IDS_NUMERO_NON_DEFINI, IDCANCEL).expect_box(IDS_NUMERO_NON_DEFINI, IDOK);
    EXPECT_FALSE(doc.verifie_numero_echantillon());
    EXPECT_TRUE(doc.verifie_numero_echantillon());
    EXPECT_EQ(doc.echantillon().m_numero, CString(u"??????"));

    // A reference into the host's own list, so the document sees these values once index 1 is
    // chosen.
    Cparametre& set = *hote.parametres().element(1);
    set.m_eclairage_haut = 2;
    set.m_eclairage_bas = 1;
    set.m_fond = 3;
    doc.choisit_indice_parametre(1);
    hote.actif = &doc;
    EXPECT_TRUE(doc.verifie_eclairage(2, 1, 3));
    ui.expect_box(IDS_ECLAIRAGE_NON_CONFORME, IDOK);
    // Only the background differs, 0 against 3, and that alone fails the check and raises the box.
    EXPECT_FALSE(doc.verifie_eclairage(2, 1, 0));
    // One box was queued for the lighting, so a second one here would fail the test.
    EXPECT_FALSE(doc.verifie_eclairage(0, 1, 0));  // still not conform: said once
    EXPECT_TRUE(doc.verifie_eclairage(2, 1, 3));
    hote.actif = nullptr;
    EXPECT_FALSE(doc.verifie_eclairage(2, 0, 3));  // not the active document: silent
    // Two boxes for the missing number and one for the lighting; the repeated and the inactive
    // checks added none.
    EXPECT_EQ(ui.boxes.size(), 3u);
}

} // namespace
