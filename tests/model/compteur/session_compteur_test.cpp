/*
 * Exercises a counter session's file from both ends: bytes a session stores are compared with
 * fixed or hand-built ones, then loaded into a fresh session whose fields are checked. The later
 * tests save two samples, record a third in memory and append it to the file, with the whole store
 * of the three as the reference. They rest on state the session keeps about its own file, the
 * position of the count and the length, which a successful store or append brings up to date.
 * Failing files, audit trails and altered bytes then check that a refused append leaves the file
 * untouched.
 */
#include "model/compteur/session_compteur.h"
#include "model/compteur/garde_fichier_session.h"
#include "model/compteur/ajout_session_compteur.h"

#include "../archive_outils.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "sessions_test_outils.h"
#include "tests/support/fake_services.h"
#include "tests/support/recorded_samples.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

Octets octets_de(const std::string& texte) { return Octets(texte.begin(), texte.end()); }

// Reads the whole file back as bytes, so that a test can compare a file on disk directly with what
// an in-memory store gives.
Octets octets_fichier(const fs::path& chemin) { return octets_de(read_file(chemin)); }

// Three sets, so that an index found is not the default 0.
struct ListeTest {
    Cliste_parametre liste;
    ListeTest()
    {
        // The position in this loop is the index the tests expect: "Set B" gives 1 and "Set C"
        // gives 2.
        for (const char16_t* nom : {u"Set A", u"Set B", u"Set C"}) {
            auto set = std::make_unique<Cparametre>();
            set->m_nom = nom;
            liste.ajoute(std::move(set));
        }
    }
};

// A session of `n` samples with pictures at the names a load writes them
// back to, saved at `fichier`.
void session_sur_disque(CSession_compteur& session, const fs::path& dossier, int n)
{
    // The document's number and user come first because they are part of the picture names used
    // below: sample 2's picture B is e_ana_3_S2_2_B.png.
    prepare_document(session, dossier);
    cree_session(session);
    session.m_images_incorporees = true;
    // The second sample alone gets a picture B, so that a session of two or more covers records
    // with one picture and with two.
    for (int rang = 1; rang <= n; ++rang)
        session.ajoute_a_la_liste(echantillon_test(rang, image_reecrite(dossier, "S" + std::to_string(rang), rang, 'A'),
                                                   rang == 2 ? image_reecrite(dossier, "S2", 2, 'B') : fs::path()));
}

// Builds the first string of a file for any version number, including ones the program does not
// write, such as 642.
CString header(int version) { return CString(CSession_compteur::MAGIE) + CString::Formatted(u"%d", version); }

// Pins the very first bytes of a file. A Unicode string goes out as FF FE FF, then its length in
// characters, then two bytes per character. The header has 17 characters, hence 0x11. The first
// comparison relies on Flux for the encoding; the second spells the bytes out, so that an error
// shared by Flux and the archive would still show.
TEST(SessionCompteur, HeaderStartsWithTheMagicAndTheVersion)
{
    CSession_compteur session;
    const Octets octets = ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); });
    const Octets attendu = Flux().s(u"\x19\tTOLVERAN__ V641").octets();
    ASSERT_GE(octets.size(), attendu.size());
    EXPECT_EQ(Octets(octets.begin(), octets.begin() + static_cast<long>(attendu.size())), attendu);
    EXPECT_EQ((Octets{0xFF, 0xFE, 0xFF, 0x11, 0x19, 0x00, 0x09, 0x00, 'T', 0}), Octets(octets.begin(), octets.begin() + 10));
    EXPECT_EQ(session.m_version_fichier, 641);
}

// Stores, loads and stores again. Equal bytes at the end prove that the load dropped nothing the
// store writes, including the pictures, which pass through new files in between.
TEST(SessionCompteur, ThreeSamplesWithPicturesSurviveStoreLoadStore)
{
    TempFolder dossier;
    CSession_compteur session;
    session_sur_disque(session, dossier.path(), 3);
    const Octets premier = ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); });
    // A load writes its pictures only as new files: the names are freed
    // first, so that the second store names them alike.
    for (const auto& e : session.echantillons())
        for (const CImage_echantillon& image : e->m_images)
            if (!image.chemin.IsEmpty())
                fs::remove(to_fs_path(image.chemin));

    // The list is passed to the load so that the stored name "Set B" can be turned back into an
    // index.
    ListeTest sets;
    CSession_compteur relue;
    prepare_document(relue, dossier.path());
    // Both switches are set before the load, which does the work they ask for: the embedded
    // pictures are written to the data folder and the thumbnails are filled.
    relue.m_document.m_ecrit_images = true;
    relue.m_vignettes = true;
    lit(premier, [&](CArchive& ar) { relue.lit(ar, &sets.liste, 0); });

    ASSERT_EQ(relue.nombre(), 3);
    EXPECT_EQ(relue.m_index_parametre, 1);
    EXPECT_EQ(relue.m_utilisateur_creation, CString(UTILISATEUR_TEST));
    // Three, not four: the second sample's picture B does not add to this figure, though it does
    // add to the files written below.
    EXPECT_EQ(relue.m_nombre_images, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(relue.echantillons()[size_t(i)]->est_egal(*session.echantillons()[size_t(i)])) << i;
        ASSERT_TRUE(relue.echantillons()[size_t(i)]->m_vignettes[0]) << i;
        // Expected for all three samples, although samples 1 and 3 have no picture B: the second
        // thumbnail is set for them too.
        EXPECT_TRUE(relue.echantillons()[size_t(i)]->m_vignettes[1]) << i;
    }
    // Pictures A of the three and B of the second were written back.
    EXPECT_EQ(relue.m_fichiers_ecrits.size(), 4u);

    // The second store must embed the pictures as the first did, or the two byte strings could not
    // match.
    relue.m_images_incorporees = true;
    const Octets second = ecrit([&](CArchive& ar) { relue.ecrit(ar, u"Set B", 0); });
    EXPECT_EQ(second, premier);
}

// Hand-built files of each header rule: what version, set and creation
// strings they give and that every byte is read.
TEST(SessionCompteur, HeaderRulesOfEachVersion)
{
    // One hand-built file and what its load must leave in the session. The set lookup goes through
    // ListeTest, so an index of 1 or 2 can only come from a name found.
    struct Cas {
        const char* nom;
        Octets octets;
        int version;
        int index;            // -1: left as it was
        bool chaines_creation;
    };
    const auto creation = [](Flux& f) { f.s(u"12/13/2026").s(u"01:02:03").s(u"someone").s(u"c"); };
    std::vector<Cas> cas;
    {
        // Without the magic string the file is still read, as version 100. It has no set to look
        // up, so the index keeps its earlier value.
        Flux f;
        f.s(u"not a header").s(u"second").i(0);
        cas.push_back({"no header", f.octets(), 100, -1, false});
    }
    {
        Flux f;
        // At 300 the set name is the second string after the header, a further string stands
        // between the two numbers, and there are no creation strings.
        f.s(header(300)).s(u"dropped").s(u"Set C").i(0).s(u"dropped too").i(0);
        cas.push_back({"300", f.octets(), 300, 2, false});
    }
    {
        Flux f;
        // At 600 the string before the set name is still there, the one between the numbers is
        // gone, and the creation strings follow the count.
        f.s(header(600)).s(u"dropped").s(u"Set B").i(0).i(0);
        creation(f);
        cas.push_back({"600", f.octets(), 600, 1, true});
    }
    {
        Flux f;
        // An empty string in the first place does not shift the rest: the set is still taken from
        // the string after it.
        f.s(header(630)).s(u"").s(u"Set C").i(0).i(0);
        creation(f);
        cas.push_back({"630 empty name", f.octets(), 630, 2, true});
    }
    {
        Flux f;
        // From 639 on, the set name comes directly after the header. Written here as "set b", it
        // must still find "Set B", so the lookup ignores case.
        f.s(header(639)).s(u"set b").i(0).i(0);
        creation(f);
        cas.push_back({"639", f.octets(), 639, 1, true});
    }
    {
        Flux f;
        f.s(header(640)).s(u"Set B").i(0).i(0);
        creation(f);
        cas.push_back({"640", f.octets(), 640, 1, true});
    }
    {
        Flux f;
        // A name missing from the list gives index 0. The session starts at 9, so 0 shows that the
        // load really sets it.
        f.s(header(641)).s(u"Gone").i(0).i(0);
        creation(f);
        cas.push_back({"unknown set", f.octets(), 641, 0, true});
    }
    ListeTest sets;
    for (const Cas& c : cas) {
        CSession_compteur session;
        // Values that no file here would give, so that a field left alone can be told from a field
        // that was read.
        session.m_index_parametre = 9;
        session.m_utilisateur_creation = u"before";
        // What comes back is the number of bytes left unread. Zero shows that each layout was
        // followed to its end, since a string too many or too few would shift the rest.
        const std::uint64_t reste = lit(c.octets, [&](CArchive& ar) { session.lit(ar, &sets.liste, 0); });
        EXPECT_EQ(reste, 0u) << c.nom;
        EXPECT_EQ(session.m_version_fichier, c.version) << c.nom;
        EXPECT_EQ(session.m_index_parametre, c.index < 0 ? 9 : c.index) << c.nom;
        EXPECT_EQ(session.m_utilisateur_creation, CString(c.chaines_creation ? u"someone" : u"before")) << c.nom;
        // The count stands before the creation strings (68 bytes here).
        EXPECT_EQ(session.m_position_nombre, c.octets.size() - 4 - (c.chaines_creation ? 68u : 0u)) << c.nom;
    }
}

// The polygon is stored with an image width of 0 and read with 960. Each coordinate comes back
// multiplied by 10000/960: 960 gives 10000, 480 gives 5000 and 96 gives 1000. No list of sets is
// passed, which the load accepts.
TEST(SessionCompteur, ExclusionsStoredWithoutImageReadBackAtTheImageWidth)
{
    CSession_compteur session;
    auto polygone = std::make_unique<CExclusion>();
    polygone->Add(CPoint{960, 480});
    polygone->Add(CPoint{0, 96});
    polygone->m_fermee = true;
    session.m_exclusions.AddTail(std::move(polygone));
    const Octets octets = ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set A", 0); });

    CSession_compteur relue;
    lit(octets, [&](CArchive& ar) { relue.lit(ar, nullptr, 960); });
    ASSERT_EQ(relue.m_exclusions.GetCount(), 1);
    const CExclusion& lu = **relue.m_exclusions.begin();
    EXPECT_EQ(lu[0], (CPoint{10000, 5000}));
    EXPECT_EQ(lu[1], (CPoint{0, 1000}));
}

// Cuts the file at each length from 0 to one byte short. Each cut must end in an archive
// exception; any other exception type, or a load that succeeds, fails the test. The whole file is
// then read, to show that the cuts alone caused the refusals.
TEST(SessionCompteur, DamagedFilesGiveAnArchiveErrorAtEveryLength)
{
    TempFolder dossier;
    CSession_compteur session;
    session_sur_disque(session, dossier.path(), 2);
    const Octets octets = ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); });
    for (size_t n = 0; n < octets.size(); ++n) {
        CSession_compteur relue;
        EXPECT_THROW(lit_session_compteur(std::span(octets.data(), n), relue), CArchiveException) << n;
    }
    CSession_compteur entiere;
    lit_session_compteur(octets, entiere);
    EXPECT_EQ(entiere.nombre(), 2);
    // lit_session_compteur reads the samples without writing their pictures out to disk.
    EXPECT_TRUE(entiere.m_fichiers_ecrits.empty());
}

// Version 642 is one above the 641 that a store writes. It must be refused with its own cause,
// badSchema, hence the explicit try in place of EXPECT_THROW.
TEST(SessionCompteur, ALaterVersionOrAnImpossibleCountIsRefused)
{
    Flux plus_recente;
    plus_recente.s(header(642)).s(u"Set B").i(0).i(0);
    CSession_compteur a;
    try {
        lit_session_compteur(plus_recente.octets(), a);
        ADD_FAILURE() << "a later version was read";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    }
    Flux compte;
    // A count of two thousand million with only four empty strings behind it: no record follows,
    // so the load has to end in an archive exception.
    compte.s(header(641)).s(u"Set B").i(0).i(2000000000).s(u"").s(u"").s(u"").s(u"");
    CSession_compteur b;
    EXPECT_THROW(lit_session_compteur(compte.octets(), b), CArchiveException);
    Flux negatif;
    negatif.s(header(641)).s(u"Set B").i(0).i(-1);
    CSession_compteur c;
    EXPECT_THROW(lit_session_compteur(negatif.octets(), c), CArchiveException);
}

// ---- append

// A file that fails once, after a number of bytes, as a full disk would;
// what it wrote before failing stays written.
class FichierDefaillant final : public CFile {
public:
    // The budget is the number of bytes accepted before the failure.
    explicit FichierDefaillant(std::uint64_t budget) : m_budget(budget) {}
    void Write(const void* buffer, UINT count) override
    {
        // A write that just fits passes and leaves a budget of 0, so the next non-empty write
        // fails. After the one failure writes go through again, which lets the code under test put
        // the file back as it was.
        if (m_echoue || count <= m_budget) {
            if (!m_echoue)
                m_budget -= count;
            CFile::Write(buffer, count);
            return;
        }
        // The part that still fits is written before the exception: with a budget of 9, a write of
        // 20 bytes leaves 9 in the file.
        CFile::Write(buffer, static_cast<UINT>(m_budget));
        m_echoue = true;
        AfxThrowFileException(CFileException::diskFull, ENOSPC, GetFilePath());
    }
    // Public so that a test can tell an append that hit the failure from one refused before
    // writing.
    bool m_echoue = false;

private:
    std::uint64_t m_budget;
};

// The common start of the append tests: a file holding two samples and a session holding three.
// The file path is built from the temporary folder, so the folder must stay declared before it.
struct Ajout : ::testing::Test {
    TempFolder dossier;
    fs::path fichier = dossier / "run1.sca";
    CSession_compteur session;

    void SetUp() override
    {
        session_sur_disque(session, dossier.path(), 2);
        // Saved before the third sample joins the list. This store gives the session the count
        // position and file length that the append relies on.
        session.enregistre(from_fs_path(fichier), u"Set B", 0);
        session.ajoute_a_la_liste(echantillon_test(3, image_reecrite(dossier.path(), "S3", 3, 'A')));
    }
};

TEST_F(Ajout, AThirdSampleChangesOnlyTheCountAndAddsTheRecord)
{
    const Octets avant = octets_fichier(fichier);
    ASSERT_TRUE(session.ajoute_dernier_echantillon(from_fs_path(fichier)));
    const Octets apres = octets_fichier(fichier);

    ASSERT_GT(apres.size(), avant.size());
    size_t differents = 0;
    for (size_t i = 0; i < avant.size(); ++i)
        differents += avant[i] != apres[i];
    // One byte, because the count goes from 2 to 3 and only its lowest byte changes.
    EXPECT_EQ(differents, 1u);
    EXPECT_EQ(apres[session.m_position_nombre], 3);
    EXPECT_EQ(avant[session.m_position_nombre], 2);
    // The same bytes as a full store of the three.
    EXPECT_EQ(apres, ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); }));

    // And the next one goes on from there.
    session.ajoute_a_la_liste(echantillon_test(4, {}));
    // Each append adds only the last sample of the list, so it has to be called once per sample
    // recorded.
    EXPECT_TRUE(session.ajoute_dernier_echantillon(from_fs_path(fichier)));
    CSession_compteur relue;
    lit_session_compteur(octets_fichier(fichier), relue);
    EXPECT_EQ(relue.nombre(), 4);
}

// The recovery copy is a store to another file: under the guard, whether it
// fails halfway or ends whole, the session's next append still goes to its
// own file.
TEST_F(Ajout, ACopyWrittenElsewhereUnderTheGuardLeavesTheAppendToTheOwnFile)
{
    {
        const GardeFichierSession garde(session);
        RecordedSamplesAccess::last(session).m_nombre_classes = 99;  // the record refuses to be written
        EXPECT_ANY_THROW(ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); }));
        // Put back before the final append, which writes this same record and would otherwise fail
        // for a reason unrelated to the guard.
        RecordedSamplesAccess::last(session).m_nombre_classes = 2;
    }
    {
        const GardeFichierSession garde(session);
        ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); });
    }
    ASSERT_TRUE(session.ajoute_dernier_echantillon(from_fs_path(fichier)));
    EXPECT_EQ(octets_fichier(fichier), ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); }));
}

// Runs several failing appends on one session and one file. Each must restore the file and also
// leave the session able to try again, or the next budget would be refused before it reached its
// failure.
TEST_F(Ajout, AWriteFailingAnywhereLeavesTheFileAsItWas)
{
    const Octets avant = octets_fichier(fichier);
    // The third record on its own, stored with the session's document so that its length is the
    // one the append will write.
    const Octets record = ecrit([&](CArchive& ar) { RecordedSamplesAccess::last(session).serialise(ar, &session.m_document); });
    // The budgets stop the append before its first byte, early in the record, halfway, one byte
    // short, just after the whole record, and two bytes into the write of the count.
    for (std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{9}, record.size() / 2, record.size() - 1,
                                 record.size(), record.size() + 2}) {
        FichierDefaillant f(budget);
        ASSERT_TRUE(f.Open(from_fs_path(fichier), CFile::modeReadWrite | CFile::shareExclusive));
        EXPECT_FALSE(session.ajoute_dernier_echantillon(f)) << budget;
        // Proves that the append got as far as the simulated failure and did not return false
        // earlier.
        EXPECT_TRUE(f.m_echoue) << budget;
        // Closed before the file is read back, as it was opened for exclusive use.
        f.Close();
        EXPECT_EQ(octets_fichier(fichier), avant) << budget;
    }
    CSession_compteur relue;
    lit_session_compteur(octets_fichier(fichier), relue);
    EXPECT_EQ(relue.nombre(), 2);
    // Nothing was lost on the session's side either: the append still works.
    EXPECT_TRUE(session.ajoute_dernier_echantillon(from_fs_path(fichier)));
}

// The append as a traced edit: the file grows only with its line. When the
// line cannot be written, the file is cut back to the very bytes it had, and
// the session can append to it again.
TEST(AjoutTrace, AnAppendIsKeptOnlyWithItsLine)
{
    // The trail can fail in two ways, by being refused or by failing to write the line; both must
    // give the same result and the same untouched file.
    const struct {
        const char* nom;
        bool refuse;
        bool ecriture_echoue;
        IssueModification issue;
    } k_cas[] = {
        {"trail usable", false, false, IssueModification::faite},
        {"trail refused", true, false, IssueModification::sans_trace},
        {"line fails", false, true, IssueModification::sans_trace},
    };
    const std::vector<AuditLine> ligne{{u"alice", u"Save session file \"run1.sca\""}};
    for (const auto& c : k_cas) {
        SCOPED_TRACE(c.nom);
        TempFolder dossier;
        const fs::path fichier = dossier / "run1.sca";
        CSession_compteur session;
        session_sur_disque(session, dossier.path(), 2);
        session.enregistre(from_fs_path(fichier), u"Set B", 0);
        session.ajoute_a_la_liste(echantillon_test(3, image_reecrite(dossier.path(), "S3", 3, 'A')));
        const Octets avant = octets_fichier(fichier);
        // The session's own record of the file length must be restored along with the file, or the
        // next append would take the file for a changed one.
        const std::uint64_t longueur = session.m_longueur_fichier;
        RecordingAudit audit;
        audit.refused = c.refuse;
        audit.writes_fail = c.ecriture_echoue;
        EXPECT_EQ(applique_modification(audit, *ajout_session_compteur(session, from_fs_path(fichier), ligne)), c.issue);
        CSession_compteur relue;
        lit_session_compteur(octets_fichier(fichier), relue);
        if (c.issue == IssueModification::faite) {
            EXPECT_EQ(relue.nombre(), 3);
            ASSERT_EQ(audit.entries.size(), 1u);
            EXPECT_EQ(audit.entries[0].second, ligne[0].message);
            continue;
        }
        EXPECT_EQ(octets_fichier(fichier), avant);
        EXPECT_EQ(session.m_longueur_fichier, longueur);
        EXPECT_EQ(relue.nombre(), 2);
        EXPECT_TRUE(audit.entries.empty());
        // The next append, with its line, goes to the same file.
        RecordingAudit utilisable;
        // A fresh trail that takes lines, used on the same session: the undone append must not
        // have left anything that blocks this one.
        EXPECT_EQ(applique_modification(utilisable, *ajout_session_compteur(session, from_fs_path(fichier), ligne)),
                  IssueModification::faite);
        EXPECT_EQ(octets_fichier(fichier), ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); }));
    }
}

// Before appending, the session compares the file with what it last left there. Each case breaks
// one part of that, and the append must return false without writing a byte.
TEST_F(Ajout, AFileChangedBehindTheSessionIsNotAppendedTo)
{
    const Octets avant = octets_fichier(fichier);
    // Longer than the session left it.
    Octets plus_long = avant;
    plus_long.push_back(0);
    write_file(fichier, std::string(plus_long.begin(), plus_long.end()));
    EXPECT_FALSE(session.ajoute_dernier_echantillon(from_fs_path(fichier)));
    EXPECT_EQ(octets_fichier(fichier), plus_long);
    // Same length, another count.
    Octets autre_compte = avant;
    // The lowest byte of the count goes from 2 to 5 while the length stays right, so the length
    // alone cannot reveal the change.
    autre_compte[session.m_position_nombre] = 5;
    write_file(fichier, std::string(autre_compte.begin(), autre_compte.end()));
    EXPECT_FALSE(session.ajoute_dernier_echantillon(from_fs_path(fichier)));
    EXPECT_EQ(octets_fichier(fichier), autre_compte);
    // Gone.
    fs::remove(fichier);
    // The append must not create a file: one holding a lone record would have no header.
    EXPECT_FALSE(session.ajoute_dernier_echantillon(from_fs_path(fichier)));
    EXPECT_FALSE(fs::exists(fichier));
}

TEST_F(Ajout, AStoreThatFailsHalfwayLeavesTheFormerFile)
{
    const Octets avant = octets_fichier(fichier);
    RecordedSamplesAccess::last(session).m_nombre_classes = 99;  // the record refuses to be written
    EXPECT_ANY_THROW(session.enregistre(from_fs_path(fichier), u"Set B", 0));
    EXPECT_EQ(octets_fichier(fichier), avant);
    int fichiers = 0;
    for (const auto& entree : fs::directory_iterator(dossier.path()))
        fichiers += entree.path().extension() != ".png";
    EXPECT_EQ(fichiers, 1);  // no temporary file left beside it
    // A failed store is not a base to append to.
    RecordedSamplesAccess::last(session).m_nombre_classes = 2;
    // The record can be written again here, so the refusal comes from the failed store and not
    // from the sample. A failed append, by contrast, can simply be repeated.
    EXPECT_FALSE(session.ajoute_dernier_echantillon(from_fs_path(fichier)));
}

} // namespace
