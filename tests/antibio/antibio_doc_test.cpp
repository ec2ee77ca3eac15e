/*
 * Drives CAntibioDoc headlessly through a session's life: samples added and saved, files reopened,
 * appended to, rewritten or refused, and rows sent to the LIMS. The fixture gives each test a
 * temporary folder, a scripted host that answers boxes and file choosers, a fixed clock, and the
 * process-wide list of parameter sets reset to one "Set A". Results are checked from outside the
 * document: by reopening the file in a second document, by comparing raw bytes, by the host's
 * audit entries, or by querying the database. Scripted answers have to be queued before the call
 * that raises the box.
 */
#include "antibio/antibio_doc.h"
#include "tests/antibio/current_set.h"

#include "../model/echantillons/echantillon_antibio_ancien.h"
#include "links/lims/bdd_communication.h"
#include "model/antibio/session_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/archive.h"
#include "platform/core/timestamp.h"
#include "platform/core/paths.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/files.h"
#include "tests/links/reglages_liens.h"
#include "tests/links/valeur_sqlite.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/echantillons/entree_historique.h"
#include "tests/support/fake_services.h"
#include "tests/support/limite_taille_fichiers.h"
#include "tests/antibio/hote_test.h"

#include "tests/antibio/hote_test.h"
#include "tests/model/echantillons/petites_images.h"
#include "resource_ids.h"

#include "tests/support/fiche_antibio_preparee.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>


namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, so two reads can be compared to prove a file was not touched.
// A file that cannot be opened gives an empty string, not an error.
std::string lit(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Member order matters: racine is declared before hote because hote is built from it, and
// destruction in reverse order removes the folder last.
class AntibioDoc : public testing::Test {
protected:
    // The clock stands at 13 December 2026, 09:30:05, which is why an untitled session is expected
    // to be called 2026-12-13-09-30-05.
    AntibioDoc() : hote(racine), horloge(local_time_point(2026, 12, 13, 9, 30, 5))
    {
        // The list is global and outlives a test, so it is emptied before and after each one. "Set
        // A" then sits at index 0, where nouveau() takes it.
        liste_parametres_antibio().vide();
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = u"Set A";
        liste_parametres_antibio().ajoute(std::move(p));
    }
    ~AntibioDoc() override { liste_parametres_antibio().vide(); }

    std::unique_ptr<CAntibioDoc> nouveau()
    {
        // The parameter set is chosen before OnNewDocument, so the new session starts with it.
        auto d = std::make_unique<CAntibioDoc>(hote);
        d->definit_parametre(liste_parametres_antibio().element(0));
        EXPECT_TRUE(d->OnNewDocument());
        return d;
    }
    // Opens as the application would and returns null when the file is refused. The path is given
    // only after a successful open; later saves of the returned document then go back to that same
    // file.
    std::unique_ptr<CAntibioDoc> ouvre(const CString& chemin)
    {
        auto d = std::make_unique<CAntibioDoc>(hote);
        if (!d->OnOpenDocument(chemin))
            return nullptr;
        d->SetPathName(chemin);
        return d;
    }
    // What ANALYSE does with its sample as far as the file goes.
    static void analyse(CAntibioDoc& d, const CString& numero)
    {
        auto e = std::make_unique<CEchantillon_antibio>();
        e->m_numero = numero;
        e->m_parametre.m_nom = u"Set A";
        d.ajoute_echantillon(std::move(e));
        // The sample must already be in the document and the document marked modified before the
        // save step runs. Whether anything reaches the disk then depends on the host's options,
        // automatic save first of all.
        d.SetModifiedFlag(true);
        d.enregistre_apres_analyse();
    }
    // Reads the file through a separate document, so the result is what is on disk and not what
    // the tested document holds in memory. A refused file gives an empty list. Each successful
    // open also adds a line to hote.entrees, which tests counting entries must allow for.
    std::vector<CString> numeros(const CString& chemin)
    {
        auto d = ouvre(chemin);
        std::vector<CString> n;
        if (d)
            for (const auto& e : d->echantillons())
                n.push_back(e->m_numero);
        return n;
    }
    // The files of a folder, but for the digests kept beside the sessions.
    size_t fichiers(const std::string& dossier)
    {
        // The walk is not recursive and counts regular files alone, so with an empty name it gives
        // the files directly under the root and ignores sessions, factory and other subfolders. A
        // leftover temporary file would raise the count.
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(racine / dossier))
            n += e.is_regular_file() && e.path().extension() != ".digest" ? 1 : 0;
        return n;
    }

    TempFolder racine;
    HoteTest hote;
    ManualClock horloge;
    // A message from the scripted host becomes a test failure, but the test goes on, as
    // ADD_FAILURE does not stop it.
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
};

using Liste = std::vector<CString>;

TEST_F(AntibioDoc, AutomaticSavesUnderTheDateTitleInTheSessionFolder)
{
    hote.r.definit_sauvegarde_automatique(true);
    auto d = nouveau();
    EXPECT_EQ(d->GetTitle(), CString(u"2026-12-13-09-30-05"));
    analyse(*d, u"1");
    analyse(*d, u"2");
    // Never given a path: each save writes the whole session under the title.
    EXPECT_TRUE(d->GetPathName().IsEmpty());
    const CString chemin = hote.dossier + u"/2026-12-13-09-30-05.bio";
    EXPECT_EQ(numeros(chemin), (Liste{u"1", u"2"}));
    EXPECT_EQ(fichiers("sessions"), 1u);

    // Automatic save off: nothing is written.
    hote.r.definit_sauvegarde_automatique(false);
    // Sample 3 joins the document in memory; the file keeps its first two numbers because the
    // option is read again at each analysis.
    analyse(*d, u"3");
    EXPECT_EQ(numeros(chemin), (Liste{u"1", u"2"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AntibioDoc, SessionFolderNameTakesTheTitleAndOneExtension)
{
    // An extension already in the title is not doubled, but the comparison is case-sensitive:
    // "plates.BIO" is not seen as having one and becomes "plates.BIO.bio".
    const struct {
        const char16_t* titre;
        const char16_t* fichier;
    } cas[] = {{u"plates", u"plates.bio"}, {u"plates.bio", u"plates.bio"}, {u"plates.BIO", u"plates.BIO.bio"}};
    for (const auto& c : cas) {
        auto d = nouveau();
        d->SetTitle(c.titre);
        analyse(*d, u"1");
        // With an empty path and no free file name, the save builds its own target from the
        // session folder and the title.
        ASSERT_TRUE(d->DoSave({}, false));
        EXPECT_TRUE(fs::exists(racine / "sessions" / CString(c.fichier).ToUtf8())) << CString(c.fichier).ToUtf8();
    }
    // A missing session folder fails silently.
    hote.dossier = from_fs_path(racine / "nowhere");
    auto d = nouveau();
    EXPECT_FALSE(d->DoSave({}, true));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AntibioDoc, FreeFileNameAsksForTheFileThenAppends)
{
    hote.libre = true;
    hote.r.definit_sauvegarde_automatique(true);
    auto d = nouveau();
    d->SetTitle(u"run:7");
    const CString chemin = from_fs_path(racine / "chosen.bio");
    // The first sample's save keeps the document's path as it was (none).
    ui.expect_file({chemin});
    // The chooser opens for this first save and its answer changes the title to "chosen", while
    // the path stays empty. That is why the explicit save below has to ask a second time, now
    // proposing chosen.bio.
    analyse(*d, u"A1");
    EXPECT_TRUE(d->GetPathName().IsEmpty());
    ui.expect_file({chemin});
    ASSERT_TRUE(d->DoSave({}, true));
    ASSERT_EQ(ui.file_requests.size(), 2u);
    EXPECT_TRUE(ui.file_requests[0].file_name.IsEmpty());
    // The first choice named the title.
    EXPECT_EQ(ui.file_requests[1].file_name, CString(u"chosen.bio"));
    EXPECT_EQ(ui.file_requests[1].folder, hote.dossier);
    EXPECT_EQ(d->GetPathName(), chemin);
    EXPECT_EQ(d->GetTitle(), CString(u"chosen"));
    // Then the next samples are appended.
    analyse(*d, u"A2");
    analyse(*d, u"A3");
    // The document's record of the file must count the appended samples too: one from the full
    // save plus two appends makes 3.
    EXPECT_EQ(d->positions().echantillons, 3);
    EXPECT_EQ(numeros(chemin), (Liste{u"A1", u"A2", u"A3"}));
    // A cancelled chooser saves nothing.
    ui.expect_file({}).expect_file({});
    // Two cancelled answers are queued because two saves ask: the automatic one inside analyse()
    // and the explicit DoSave after it.
    auto autre = nouveau();
    autre->SetTitle(u"run:7");
    analyse(*autre, u"B1");
    EXPECT_FALSE(autre->DoSave({}, true));
    // The proposed name stops at the colon, which cannot stand in a file name everywhere: "run:7"
    // gives "run.bio".
    EXPECT_EQ(ui.file_requests.back().file_name, CString(u"run.bio"));
    EXPECT_TRUE(ui.done());
}

// A session as an older version wrote it, with its extra string.
void ecrit_session_334(const fs::path& chemin, const std::vector<CString>& numeros, const CString& jeu = u"Set A")
{
    // The header is written field by field in the order the reader takes them, with the number of
    // samples as its fourth value. That count must equal the records appended below, or the file
    // would not read back. The last string, "c", is the creation comment checked after opening.
    Octets o = ecrit_archive([&](CArchive& ar) {
        ar << CString(u"\x0019\tTOLVERAN__ V334") << CString(u"robot") << jeu
           << static_cast<int>(numeros.size()) << CString(u"12/13/2026") << CString(u"10:00:00") << CString(u"u") << CString(u"c");
    });
    for (const CString& n : numeros) {
        CEchantillon_antibio e;
        e.m_numero = n;
        // The records follow the header as raw bytes, in layout 334 to agree with the version
        // named in the header.
        const Octets r = ecrit_echantillon_antibio_ancien(e, 334);
        o.insert(o.end(), r.begin(), r.end());
    }
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the function returns.
    std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(o.data()),
                                                   static_cast<std::streamsize>(o.size()));
}

TEST_F(AntibioDoc, OpenedSessionsGrowByAppendRewriteAndFullSave)
{
    hote.r.definit_sauvegarde_automatique(true);
    const CString chemin = from_fs_path(racine / "s.bio");
    {
        auto d = nouveau();
        analyse(*d, u"1");
        ASSERT_TRUE(d->DoSave(chemin, true));
    }
    auto d = ouvre(chemin);
    ASSERT_TRUE(d);
    EXPECT_FALSE(hote.mode_choisi);
    EXPECT_EQ(hote.entrees.back(), CString(u"bob|Open session file \"s.bio\" located at \"") +
                                       from_fs_path(racine.path()) + u"\"");
    analyse(*d, u"2");
    EXPECT_EQ(numeros(chemin), (Liste{u"1", u"2"}));

    // The last sample reviewed: shorter, then longer, each rewritten.
    for (const CString& commentaire : {CString(), CString(u'z', 500)}) {
        // Setting the document busy opens the review, and clearing it ends the review and saves.
        // The change is made between the two, with the modified flag raised by hand, so the
        // rewrite happens inside definit_occupe(false).
        d->definit_occupe(true);
        prepare_fiche_antibio(d->liste_echantillons(), *d->echantillons().back(),
                              [&](CEchantillon_antibio& e) { e.m_commentaire = commentaire; });
        d->SetModifiedFlag(true);
        d->definit_occupe(false);
        // A cleared flag shows that the end of the review did save.
        EXPECT_FALSE(d->IsModified());
        // The file must end exactly where the document believes it does. After the shorter record,
        // leftover bytes of the longer one would make the size exceed fin, and the next append
        // would start at the wrong place.
        EXPECT_EQ(fs::file_size(racine / "s.bio"), d->positions().fin);
    }
    analyse(*d, u"3");
    {
        auto relu = ouvre(chemin);
        ASSERT_EQ(relu->echantillons().size(), 3u);
        // Sample 2 was rewritten with 500 characters before sample 3 was appended, so finding its
        // comment whole shows that the append did not overwrite its tail.
        EXPECT_EQ(relu->echantillons()[1]->m_commentaire, CString(u'z', 500));
    }

    analyse(*d, u"4");
    EXPECT_EQ(numeros(chemin), (Liste{u"1", u"2", u"3", u"4"}));

    // An older file is extended by a full save in the latest layout.
    ecrit_session_334(racine / "old.bio", {u"X0012X", u"7"});
    const CString ancien = from_fs_path(racine / "old.bio");
    auto o = ouvre(ancien);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->commentaire_creation(), CString(u"c"));
    analyse(*o, u"8");
    EXPECT_EQ(numeros(ancien), (Liste{u"X0012X", u"7", u"8"}));
    const std::string relu = read_file(racine / "old.bio");
    // Version 338 in the header shows that the whole file was converted. Appending a new record
    // behind a 334 header would leave two layouts in one file.
    EXPECT_EQ(lit_session_antibio(std::span(reinterpret_cast<const std::uint8_t*>(relu.data()), relu.size()), false)
                  .entete.version,
              338);
    // The two are s.bio and old.bio; the full saves left no temporary file beside them.
    EXPECT_EQ(fichiers(""), 2u);
}

TEST_F(AntibioDoc, NextNumberFollowsTheLastSampleEvenDeleted)
{
    ecrit_session_334(racine / "old.bio", {u"7", u"X0012X"});
    auto d = ouvre(from_fs_path(racine / "old.bio"));
    ASSERT_TRUE(d);
    // The last record's "X0012X" loses its letters and counts up with its zeros kept, 0012 to
    // 0013. The "7" before it has no say.
    EXPECT_EQ(d->numero_echantillon().m_numero_complet, CString(u"0013"));
    hote.numerotation = false;
    auto e = ouvre(from_fs_path(racine / "old.bio"));
    // With numbering off in the host, the next number is not derived from the session.
    EXPECT_NE(e->numero_echantillon().m_numero_complet, CString(u"0013"));
}

TEST_F(AntibioDoc, SessionSelectsItsSetByNameOrTheFirst)
{
    auto b = std::make_unique<Cparametre_antibio>();
    b->m_nom = u"Set B";
    liste_parametres_antibio().ajoute(std::move(b));
    for (const auto& [jeu, index] : {std::pair{u"Set B", 1}, std::pair{u"Set A", 0}, std::pair{u"Gone", 0}}) {
        ecrit_session_334(racine / "old.bio", {u"1"}, jeu);
        auto d = std::make_unique<CAntibioDoc>(hote);
        // Each case starts from index 1, so getting 0 for "Set A" and for the unknown "Gone"
        // proves that the open moved the selection. The document is built by hand here because
        // ouvre() gives no chance to set the index first.
        d->definit_indice_parametre(1);
        ASSERT_TRUE(d->OnOpenDocument(from_fs_path(racine / "old.bio")));
        EXPECT_EQ(d->indice_parametre(), index) << CString(jeu).ToUtf8();
    }
}

TEST_F(AntibioDoc, FailedWritesKeepEveryEarlierSampleAndNoTemporaryFile)
{
    hote.r.definit_sauvegarde_automatique(true);
    const CString chemin = from_fs_path(racine / "s.bio");
    auto d = nouveau();
    analyse(*d, u"1");
    analyse(*d, u"2");
    ASSERT_TRUE(d->DoSave(chemin, true));
    // The existing file must already be larger than the limit set next; otherwise a write could
    // fit under 100 bytes and the failure would not occur.
    ASSERT_GT(fs::file_size(racine / "s.bio"), 100u);
    // Held by pointer so that the limit can be lifted in the middle of the test, by reset(), to
    // show that saving recovers.
    auto disque_plein = std::make_unique<LimiteTailleFichiers>(100);
    // The append fails, the full save it falls back to fails and says so.
    const size_t entrees = hote.entrees.size();
    ui.expect_box(61698, IDOK);
    analyse(*d, u"3");
    // A failed full save must leave the previous file in place, which rules out truncating the
    // target before the new contents are complete.
    EXPECT_EQ(numeros(chemin), (Liste{u"1", u"2"}));
    EXPECT_EQ(hote.entrees.size(), entrees + 1);  // the open of numeros(), no save
    // The review's rewrite fails the same way.
    ui.expect_box(61698, IDOK);
    d->definit_occupe(true);
    d->SetModifiedFlag(true);
    d->definit_occupe(false);
    EXPECT_EQ(numeros(chemin), (Liste{u"1", u"2"}));
    EXPECT_EQ(fichiers(""), 1u);
    // The flag stays raised after the failure, so the document still knows it holds unsaved work.
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(hote.entrees.size(), entrees + 2);
    // A file that cannot be replaced is reported with the system's reason.
    fs::create_directories(racine / "folder.bio");
    // A directory stands at the target path, so no file can take its place. The expected box
    // differs from that of the failed writes above.
    ui.expect_box(61696, IDOK);
    EXPECT_FALSE(d->DoSave(from_fs_path(racine / "folder.bio"), true));
    EXPECT_NE(ui.boxes.back().text.Find(CString(u"folder.bio")), -1) << ui.boxes.back().text.ToUtf8();
    // Once the disk takes it again, everything is there.
    disque_plein.reset();
    // Sample 3 was never on disk, yet it is written now: the failures dropped nothing from the
    // document in memory.
    ASSERT_TRUE(d->DoSave(chemin, true));
    EXPECT_EQ(numeros(chemin), (Liste{u"1", u"2", u"3"}));
    EXPECT_TRUE(ui.done());
}

TEST_F(AntibioDoc, WithoutTheEditRightSaveFailsWithOneBox)
{
    const CString chemin = from_fs_path(racine / "s.bio");
    auto d = nouveau();
    analyse(*d, u"1");
    ASSERT_TRUE(d->DoSave(chemin, true));
    const std::string avant = lit(racine / "s.bio");
    // The right is withdrawn after a first successful save, so there is a good file whose bytes
    // can be compared at the end.
    hote.edition = false;
    hote.r.definit_sauvegarde_automatique(true);
    const size_t entrees = hote.entrees.size();
    ui.expect_box(58200, IDOK);
    analyse(*d, u"2");
    EXPECT_TRUE(ui.done());
    ui.expect_box(58200, IDOK);
    EXPECT_FALSE(d->DoSave(chemin, true));
    // A close answered "Yes" keeps the document open with its changes.
    ui.expect_box(61709, IDYES).expect_box(58200, IDOK);
    // The first box asks whether to save and is answered yes; the second refuses the save. False
    // tells the caller not to close.
    EXPECT_FALSE(d->SaveModified());
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(lit(racine / "s.bio"), avant);
    // The refused saves leave no line in the audit trail either.
    EXPECT_EQ(hote.entrees.size(), entrees);
}

TEST_F(AntibioDoc, ClosingDeletesOnlyItsOwnWorkingPictures)
{
    // A session whose sample names another session's working copy.
    const fs::path autre = to_fs_path(hote.r.dossier_donnees()) / "ea_bob_9_B_1.png";
    const std::string octets = ecrit_petite_image(autre);  // a session carries only pictures that decode
    const CString chemin = from_fs_path(racine / "s.bio");
    {
        auto d = nouveau();
        auto a = std::make_unique<CEchantillon_antibio>();
        a->m_numero = u"A";
        a->m_chemin_image = from_fs_path(autre);
        // The sample carries the picture's byte count and its 3 by 2 pixels, matching the file
        // just written, as the saved session takes the picture in with the sample.
        a->m_taille_image = static_cast<int>(octets.size());
        a->m_largeur_image = 3;  // the picture's own size, as an analysis records it
        a->m_hauteur_image = 2;
        d->ajoute_echantillon(std::move(a));
        EXPECT_EQ(d->nombre_images(), 1);
        ASSERT_TRUE(d->DoSave(chemin, true));
    }
    // Without a data folder (no folder can be made under a file) the path
    // read from the file names nothing: the picture stays in memory, and the
    // file at that path is neither read nor deleted.
    set_paths(paths_under_root(racine / "s.bio"));
    ui.expect_box(IDS_DOSSIER_NON_CREE, IDOK);
    // The root is now the session file itself, so no folder can be created beneath it and the data
    // folder is unavailable for the next open.
    ASSERT_FALSE(hote.r.etablit_dossier_donnees());
    {
        auto d = ouvre(chemin);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->echantillons()[0]->m_chemin_image.IsEmpty());
        EXPECT_TRUE(d->echantillons()[0]->m_image_en_memoire);
        d->DeleteContents();
        EXPECT_TRUE(fs::exists(autre));
    }
    // With one, the picture is written back and that copy is the document's.
    set_paths(paths_under_root(racine.path()));
    ASSERT_TRUE(hote.r.etablit_dossier_donnees());
    auto d = ouvre(chemin);
    ASSERT_TRUE(d);
    const CString copie = d->echantillons()[0]->m_chemin_image;
    // The copy gets a path of its own instead of the one stored in the session, so deleting the
    // document's pictures cannot reach the other session's file.
    EXPECT_NE(copie, from_fs_path(autre));
    EXPECT_TRUE(fs::exists(to_fs_path(copie)));
    d->DeleteContents();
    EXPECT_FALSE(fs::exists(to_fs_path(copie)));
    EXPECT_TRUE(fs::exists(autre));

    // Saving without the pictures asks first when the option is off.
    auto e = ouvre(chemin);
    // Turned off after the open, so the document still has its picture when the save asks.
    // Answering no saves the session without it, as the empty path on reopening shows.
    hote.images = false;
    ui.expect_box(IDS_SESSION_AVEC_IMAGES, IDNO);
    ASSERT_TRUE(e->DoSave(chemin, true));
    EXPECT_TRUE(ouvre(chemin)->echantillons()[0]->m_chemin_image.IsEmpty());
    EXPECT_TRUE(ui.done());
}

TEST_F(AntibioDoc, DamagedFilesAreReportedAndOpenNothing)
{
    const CString chemin = from_fs_path(racine / "s.bio");
    {
        auto d = nouveau();
        analyse(*d, u"1");
        analyse(*d, u"2");
        ASSERT_TRUE(d->DoSave(chemin, true));
    }
    const std::string octets = lit(racine / "s.bio");
    // The cuts leave nothing, five bytes, half the file, and all but its last byte. The last one
    // matters most: a file short by a single byte must be refused whole, not opened with the
    // samples that can still be read.
    for (size_t coupe : {size_t(0), size_t(5), octets.size() / 2, octets.size() - 1}) {
        std::ofstream(racine / "cut.bio", std::ios::binary) << octets.substr(0, coupe);
        ui.expect_box(61697, IDOK);
        EXPECT_FALSE(ouvre(from_fs_path(racine / "cut.bio"))) << coupe;
    }
    // One for each of the four cuts: a failed open has to close the welcome screen too.
    EXPECT_EQ(hote.ecrans_accueil_fermes, 4);
    EXPECT_TRUE(ui.done());
}

// A LIMS table of rows by sample number that records every write.
struct LienEnregistre final : CBDDCommunicationAntibio {
    // The key column's name, which the document quotes in its message about a missing row, "NUM =
    // 14".
    LienEnregistre() { m_nom_champs_CodeDataMatrix = u"NUM"; }
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    long lit_echantillon(const CString& numero) override
    {
        // Noted before the possible exception, so lus counts attempts, failed reads included.
        lus.push_back(numero);
        if (!erreur_lecture.IsEmpty())
            throw CDBException(erreur_lecture);
        // count() looks the number up without creating it, where operator[] would add the row that
        // the test wants absent.
        return lignes.count(numero) ? 1 : 0;
    }
    void ecrit_echantillon(const CString& numero, const std::function<void(CBDDCommunicationAntibio&)>& modifie) override
    {
        // Thrown before the callback runs, so a refused write leaves the stored row as it was.
        if (!erreur_ecriture.IsEmpty())
            throw CDBException(erreur_ecriture);
        // The callback fills this link's own fields, which are then copied into the row. The
        // assignment would create a missing row, so the check that "14" stays absent relies on the
        // document reading first and not writing when nothing is found.
        modifie(*this);
        lignes[numero] = {m_nom_operateur, m_nom_bacterie, m_id_appareil, m_diametre[0]};
        heures[numero] = m_heure_analyse;
    }
    std::map<CString, std::vector<CString>> lignes;
    std::map<CString, CTime> heures;
    std::vector<CString> lus;
    CString erreur_lecture, erreur_ecriture;
};

TEST_F(AntibioDoc, LimsWriteTargetsTheSamplesOwnRow)
{
    auto lien = std::make_unique<LienEnregistre>();
    // The reference is taken before the pointer is moved to the host, which owns the link from
    // then on; it is how the test still reaches the rows.
    LienEnregistre& l = *lien;
    // Both rows exist but are empty: the read finds them, and any value seen later was written by
    // the document.
    l.lignes[u"12"] = {};
    l.lignes[u"13"] = {};
    hote.r.installe_lien_bdd_antibio(std::move(lien));
    hote.utc = true;
    auto d = nouveau();
    current_set(*d).m_bacterie = u"E. coli";
    analyse(*d, u"12");
    prepare_fiche_antibio(d->liste_echantillons(), *d->echantillons().back(), [](CEchantillon_antibio& e) {
        e.m_nombre_zones = 1;
        e.m_rayons_zones[0] = 10.0f;
    });
    // The number field already shows the next sample's.
    d->numero_echantillon().decompose(u"13");
    d->ecrit_lims(*d->echantillons().back());
    // The radius of 10 mm is sent as a diameter, "20.0", to row 12. Row 13 stays empty although
    // the number field already shows 13, so the row is chosen from the sample and not from the
    // field.
    EXPECT_EQ(l.lignes[u"12"], (std::vector<CString>{u"bob", u"E. coli", u"K5-0042", u"20.0"}));
    EXPECT_TRUE(l.lignes[u"13"].empty());
    CTime attendu;
    temps_courant(attendu, true);
    EXPECT_EQ(l.heures[u"12"], attendu);
    hote.appareil = u"Bench 2";
    d->enregistre_echantillon_bdd(*d->echantillons().back());
    EXPECT_EQ(l.lignes[u"12"][2], CString(u"Bench 2"));

    // No row of that number: nothing written, one box.
    analyse(*d, u"14");
    ui.expect_box_text(u"NUM = 14", IDOK);
    d->ecrit_lims(*d->echantillons().back());
    EXPECT_FALSE(l.lignes.count(u"14"));
    l.erreur_ecriture = u"table locked";
    ui.expect_box_text(u"table locked", IDOK);
    // Sample 12 is used because its row exists: the read passes and the exception comes from the
    // write, giving the second caption checked below.
    d->ecrit_lims(*d->echantillons()[0]);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ui.boxes[0].caption, CString(u"Database reading error"));
    EXPECT_EQ(ui.boxes[1].caption, CString(u"DataBase writing Error"));

    // After the settings view could not read the row, nothing is tried.
    const size_t lus = l.lus.size();
    d->definit_erreur_bdd(true);
    // The number of reads does not change, so the error flag stops the write before the database
    // is even queried.
    d->ecrit_lims(*d->echantillons()[0]);
    EXPECT_EQ(l.lus.size(), lus);
}

// Over the trail's states: a correction made during the review is kept
// with its history entry and its line when it is made, or not kept at all;
// the review's end has nothing left to tell.
TEST_F(AntibioDoc, ReviewCorrectionsAreTracedWhenMade)
{
    for (const bool echoue : {false, true}) {
        SCOPED_TRACE(echoue ? "the trail's writes fail" : "the trail usable");
        hote.entrees.clear();
        hote.trail_echoue = echoue;
        auto d = nouveau();
        current_set(*d).m_nombre_antibiotiques = 6;
        auto e = std::make_unique<CEchantillon_antibio>();
        e->m_nombre_zones = 2;
        e->m_rayons_zones[0] = 10.0f;
        e->m_rayons_zones[1] = 11.0f;
        e->m_codes_antibiotiques[1] = u"GEN";
        e->m_noms_antibiotiques[1] = u"GEN Gentamicin";
        // 1000 pixels for a 100 mm field make 10 pixels per mm. The ring dragged to a radius of
        // 120 pixels is therefore 12 mm, and the diameter goes from 22.0 to 24.0 mm.
        e->m_hauteur_image = 1000;
        e->m_champ_mm = 100.0f;
        // Copied before the pointer is moved into the document on the next line, after which e is
        // null.
        d->echantillon_travail() = *e;
        d->ajoute_echantillon(std::move(e));
        d->definit_occupe(true);
        // A full copy, not a reference, since the correction changes the record in place and the
        // test compares before with after.
        const CEchantillon_antibio avant = *d->echantillons().back();
        const size_t historique = avant.m_historique.size();
        // The ring of zone 2 dragged on the canvas to 120 pixels: 12 mm.
        const bool gardee = d->corrige_revue(AnneauTire{1, 0, 0, 120.0});
        // The correction depends on its audit line: when the trail cannot be written it is refused
        // and the record is left alone. The zone index 1 is zero-based and appears as n°2 in the
        // text.
        EXPECT_EQ(gardee, !echoue);
        const CEchantillon_antibio& apres = *d->echantillons().back();
        if (echoue) {
            // No line: the record is as the review found it.
            EXPECT_TRUE(hote.entrees.empty());
            EXPECT_TRUE(apres.est_egal(avant));
            EXPECT_EQ(apres.m_historique.size(), historique);
            EXPECT_EQ(apres.m_disques[1].drapeaux[DISQUE_ZONE_EDITEE], 0);
            continue;
        }
        // A change of the record: in its history, with its line naming it.
        const CString texte =
            u"Inhibition zone n°2 GEN Gentamicin manually changed. Previous diameter : 22.0 mm. New diameter : 24.0 mm";
        EXPECT_EQ(hote.entrees, (std::vector<CString>{u"bob|Sample N° " + apres.m_numero + u". " + texte}));
        ASSERT_EQ(apres.m_historique.size(), historique + 1);
        EXPECT_EQ(apres.m_historique.back().m_texte, texte);
        EXPECT_EQ(apres.m_rayons_zones[1], 12.0f);
        // Ending the review adds no second line; the correction was already told when it was made.
        d->definit_occupe(false);
        EXPECT_EQ(hote.entrees.size(), 1u);
    }
}

TEST_F(AntibioDoc, DigestCommandShowsTheFilesNameAndMd5)
{
    auto d = nouveau();
    const CString fixture = CString(ZENT_SOURCE_DIR) + u"/tests/model/antibio/regles/regles_utf8.csv";
    // The digest covers the fixture's bytes, so any edit of that CSV file, even of its line
    // endings, changes the expected text.
    ui.expect_file({fixture}).expect_box_text(u"regles_utf8.csv\nf90ead0c0e001c85c88028c33c79c5c3", IDOK);
    EXPECT_TRUE(d->OnCmdMsg(ID_EMPREINTE_REGLES, 0, nullptr));
    ASSERT_EQ(ui.file_requests.size(), 1u);
    EXPECT_EQ(ui.file_requests[0].default_extension, CString(u".csv"));
    EXPECT_EQ(ui.file_requests[0].filter, CString(u"Rules files (*.csv)|*.csv|All files (*.*)|*.*||"));
    EXPECT_EQ(ui.file_requests[0].folder, CString(u"/home/bob/Documents"));
    // Once a file was chosen, the chooser opens where the user last was.
    ui.expect_file({from_fs_path(racine / "missing.csv")}).expect_box(IDS_FICHIER_ABSENT, IDOK);
    d->OnEmpreinteRegles();
    EXPECT_TRUE(ui.file_requests[1].folder.IsEmpty());
    EXPECT_NE(ui.boxes.back().text.Find(CString(u"missing.csv")), -1);
    EXPECT_TRUE(ui.done());
}

TEST_F(AntibioDoc, RulesOfTheCurrentSetAreTheBuiltInRecordedOnes)
{
    auto d = nouveau();
    EXPECT_EQ(d->regles().empreintes(), empreintes_regles_officielles());
    // An unrecorded file is refused whatever it holds.
    std::ofstream(racine / "factory/Antibiotic Rules/EUCAST_v_13.0_2023-01.csv") << ";;A\r\nX;Xa;1-2\r\n";
    current_set(*d).m_norme = NORME_EUCAST;
    d->regles().m_regles.resize(1);
    ui.expect_box(451, IDOK);
    d->charge_regles_antibiotiques(1, u"A");
    // The table is well formed, so the refusal comes from its unknown digest and not from its
    // contents. No rules are left in use after it.
    EXPECT_TRUE(d->regles_antibiotiques().empty());
    EXPECT_EQ(d->parametre()->m_version_regles, CString(u" 2023-01"));
    // The lab's own table is read.
    std::ofstream(racine / "factory/CUSTOM.csv") << ";;A\r\nX;Xa;1-2\r\n";
    current_set(*d).m_norme = NORME_PERSONNELLE;
    d->charge_regles_antibiotiques(1, u"A");
    ASSERT_EQ(d->regles_antibiotiques().size(), 1u);
    // The cell "1-2" under column A gives 2 as the S breakpoint. The same contents were refused
    // under a EUCAST name, but the personal table needs no recorded digest.
    EXPECT_EQ(d->regles_antibiotiques()[0].m_seuil_s, 2);
    EXPECT_TRUE(ui.done());
}

} // namespace

namespace {

TEST_F(AntibioDoc, LightingWarnsOnceWhenItStopsConforming)
{
    auto d = nouveau();
    current_set(*d).m_eclairage_haut = 3;
    current_set(*d).m_eclairage_bas = 0;
    current_set(*d).m_fond = 1;
    EXPECT_TRUE(d->verifie_eclairage(3, 0, 1));
    // One box is queued for two failing checks: the first departure from the set's 3, 0, 1 warns,
    // the repeat returns false in silence. An unexpected second box would also show in the final
    // count.
    ui.expect_box(IDS_ECLAIRAGE_NON_CONFORME, IDOK);
    EXPECT_FALSE(d->verifie_eclairage(2, 0, 1));
    EXPECT_FALSE(d->verifie_eclairage(2, 0, 1));
    EXPECT_TRUE(d->verifie_eclairage(3, 0, 1));
    // Another background says nothing.
    EXPECT_FALSE(d->verifie_eclairage(3, 0, 0));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ui.boxes.size(), 1u);
}

} // namespace

namespace {

TEST_F(AntibioDoc, LimsRowOfTheSampleOnlyInARealDatabase)
{
    ReglagesLiens liens;
    liens.regle(CONFIGURATION_ANTIBIO);
    // The configuration has to be read before the connection is opened, and both must succeed
    // before the host takes ownership of the link.
    auto lien = std::make_unique<CBDDCommunicationAntibioODBC>(u"antibio", EnvironnementLims{liens.reglages.get(), {}});
    ASSERT_TRUE(lien->lit_configuration());
    ASSERT_TRUE(lien->ouvre());
    hote.r.installe_lien_bdd_antibio(std::move(lien));
    liens.source.execute("INSERT INTO antibio (sample) VALUES ('12')");
    // Row 13 is filled in advance, so an update that touched the wrong row would show as a change
    // of these values.
    liens.source.execute("INSERT INTO antibio (sample, d1, d2) VALUES ('13', 7.5, 'x')");

    auto d = nouveau();
    current_set(*d).m_bacterie = u"E. coli";
    analyse(*d, u"12");
    // A reference into the document, so the changes made below through prepare_fiche_antibio are
    // seen by the later writes of e.
    const CEchantillon_antibio& e = *d->echantillons().back();
    prepare_fiche_antibio(d->liste_echantillons(), e, [](CEchantillon_antibio& x) {
        x.m_nombre_zones = 1;
        // A radius of 10.25 mm gives the 20.5 expected in d1.
        x.m_rayons_zones[0] = 10.25f;
        x.m_interpretations[0] = u"S";
        x.m_noms_antibiotiques[0] = u"Amoxicillin";
    });
    // Number 13 was entered for the next sample before 12 is written.
    d->numero_echantillon().decompose(u"13");
    d->ecrit_lims(e);

    const fs::path base = liens.source.base();
    // NULL reads as "NULL"; the columns joined with "|".
    const auto colonnes = [&](const char* liste, const char* numero) {
        std::string sql = "SELECT ";
        std::string l = liste;
        // Cuts the list at its commas and joins the pieces: "d1,s1" becomes IFNULL(d1, 'NULL') ||
        // '|' || IFNULL(s1, 'NULL'). IFNULL is needed because joining a NULL in SQL makes the
        // whole result NULL. The last name has no comma, so fin is the length and debut then
        // passes it, ending the loop.
        for (size_t debut = 0; debut <= l.size();) {
            size_t fin = l.find(',', debut);
            if (fin == std::string::npos)
                fin = l.size();
            sql += (debut ? " || '|' || " : "") + std::string("IFNULL(") + l.substr(debut, fin - debut) + ", 'NULL')";
            debut = fin + 1;
        }
        return valeur_sqlite(base, sql + " FROM antibio WHERE sample = '" + numero + "'");
    };
    // d1 is REAL, d2 text: the unused zone 2 is empty.
    EXPECT_EQ(colonnes("operator,bacteria,device,d1,s1,a1", "12"), "bob|E. coli|K5-0042|20.5|S|Amoxicillin");
    // Zone 2 unused: its text column stays empty (NULL reads as empty).
    EXPECT_TRUE(colonnes("d2", "12") == "NULL" || colonnes("d2", "12").empty()) << colonnes("d2", "12");
    EXPECT_EQ(colonnes("d1,d2,operator,s1", "13"), "7.5|x|NULL|NULL");

    // No zone found: the numeric column gets 0.
    prepare_fiche_antibio(d->liste_echantillons(), e, [](CEchantillon_antibio& x) { x.m_nombre_zones = 0; });
    d->ecrit_lims(e);
    // The earlier 20.5, S and Amoxicillin are replaced, not left behind: a later result with fewer
    // zones must clear what the row held before.
    EXPECT_EQ(colonnes("d1,s1,a1", "12"), "0.0||");
    EXPECT_TRUE(ui.boxes.empty());

    // The LIMS refuses the row: told, and kept in the sample's history and
    // the trail with the database's cause; the row as it was.
    liens.source.execute("CREATE TRIGGER verrou BEFORE UPDATE ON antibio WHEN OLD.sample = '12'"
                         " BEGIN SELECT RAISE(ABORT, 'row locked by the LIMS'); END");
    // Copied after the trigger is in place and before the attempt, to measure what the refusal
    // alone adds to the sample.
    const CEchantillon_antibio avant(e);
    const size_t lignes = hote.entrees.size();
    ui.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK);
    // With one zone again, a successful write would put 20.5 back in d1. The row still reading 0.0
    // at the end shows that the database undid the update.
    prepare_fiche_antibio(d->liste_echantillons(), e, [](CEchantillon_antibio& x) { x.m_nombre_zones = 1; });
    d->ecrit_lims(e);
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_GE(ui.boxes[0].text.Find(u"row locked by the LIMS"), 0) << ui.boxes[0].text.ToUtf8();
    // The note is rebuilt from the text of the box, so the message shown, the history entry and
    // the audit line must all carry the same cause.
    const CString note = texte_lims_non_ecrit(ui.boxes[0].text);
    EXPECT_EQ(note.Find(u"Not written to the LIMS: "), 0);
    ASSERT_EQ(e.m_historique.size(), avant.m_historique.size() + 1);
    EXPECT_EQ(e.m_historique.back().m_texte, note);
    // The failed write counts as one modification of the sample, in step with its one new history
    // entry.
    EXPECT_EQ(e.m_nombre_modifications, avant.m_nombre_modifications + 1);
    ASSERT_EQ(hote.entrees.size(), lignes + 1);
    EXPECT_EQ(hote.entrees.back(), u"bob|Sample N° 12. " + note);
    EXPECT_EQ(colonnes("d1,s1,a1", "12"), "0.0||");
}

} // namespace
