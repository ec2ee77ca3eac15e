#include "security/audit/audit_trail.h"

#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the trail needs of the application, recorded.
class FakeHost final : public AuditTrailHost {
public:
    bool fenetre = true;
    int fermetures = 0;
    int ecrans_fermes = 0;

    bool fenetre_principale_existe() const override { return fenetre; }
    void demande_fermeture() override { ++fermetures; }
    void ferme_ecran_accueil() override { ++ecrans_fermes; }
};

// MD5 over the UTF-16LE bytes of the given lines, computed without the
// program's own hashing class.
std::string md5_independant(const std::vector<std::u16string>& lignes)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    for (const auto& l : lignes)
        for (char16_t c : l) {
            const unsigned char b[2] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)};
            EVP_DigestUpdate(ctx, b, 2);
        }
    unsigned char v[16];
    unsigned n = 0;
    EVP_DigestFinal_ex(ctx, v, &n);
    EVP_MD_CTX_free(ctx);
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", v[i]);
    return std::string(hex, 32);
}

void date_fichier(const fs::path& p, std::chrono::system_clock::time_point t)
{
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    struct timeval tv[2] = {{s, 0}, {s, 0}};
    ::utimes(p.c_str(), tv);
}

class AuditTrailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        racine = temporaire.path();
        fs::create_directories(racine / "docs");
        dossier = racine / "Zent_Velmorantics";
        trail = std::make_unique<CAuditTrail>(CString::FromUtf8(dossier.string()),
                                              CString::FromUtf8((racine / "docs" / "svg_at_vel.zip").string()), hote);
    }

    fs::path live() const { return dossier / "zent_audit_trail.log"; }
    std::vector<std::string> archives() const
    {
        std::vector<std::string> noms;
        for (const auto& e : fs::directory_iterator(dossier))
            if (e.path().filename() != "zent_audit_trail.log" && e.path().extension() == ".log")
                noms.push_back(e.path().filename().string());
        std::sort(noms.begin(), noms.end());
        return noms;
    }

    TempFolder temporaire{"zent_audit"};
    fs::path racine, dossier;
    FakeHost hote;
    RecordingUi ui;
    ManualClock horloge{local_time_point(2024, 5, 14)};
    std::unique_ptr<CAuditTrail> trail;
};

TEST_F(AuditTrailTest, MissingTrailIsRecreatedWithItsMessage)
{
    trail->verification_demarrage();
    EXPECT_EQ(ui.ids(), std::vector<int>{IDS_AUDIT_TRAIL_EFFACE});
    EXPECT_EQ(hote.ecrans_fermes, 1);
    const std::string octets = read_file(live());
    ASSERT_EQ(octets.size(), 126u);
    EXPECT_EQ(octets.substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(from_utf16le(octets.substr(2, 64)),
              utf8_to_utf16(md5_independant({u"velmorantics ZENT software"})));
    EXPECT_FALSE(trail->verifie_audit_trail(trail->chemin_audit_trail()));
}

TEST_F(AuditTrailTest, DigestLineIsTheMd5OfEveryLaterLine)
{
    trail->verification_demarrage();
    std::vector<std::u16string> lignes{u"velmorantics ZENT software"};
    for (int i = 0; i < 100; ++i) {
        const CString message = CString::Formatted(u"Entry %d", i);
        trail->ajoute_audit_trail(u"alice", message);
        lignes.push_back(u"05/14/2024 - 12:00:00 - alice - " + message.str());
    }
    const std::string octets = read_file(live());
    EXPECT_EQ(utf16_to_utf8(from_utf16le(octets.substr(2, 64))), md5_independant(lignes));
    // Each line ends in CR LF, the last one included.
    EXPECT_EQ(octets.substr(octets.size() - 4), std::string("\r\0\n\0", 4));
    EXPECT_EQ(ui.boxes.size(), 1u); // only the start-up message
}

TEST_F(AuditTrailTest, LineBreaksInUserTextStayOnOneLine)
{
    trail->verification_demarrage();
    trail->ajoute_audit_trail(u"bob\r\nsmith", u"first\nsecond");
    const std::u16string texte = from_utf16le(read_file(live()).substr(2));
    EXPECT_NE(texte.find(u"bob  smith - first second\r\n"), std::u16string::npos);
    EXPECT_FALSE(trail->verifie_audit_trail(trail->chemin_audit_trail()));
}

TEST_F(AuditTrailTest, AnyChangedByteIsDetectedAtTheNextStart)
{
    trail->verification_demarrage();
    for (int i = 0; i < 3; ++i)
        trail->ajoute_audit_trail(u"alice", CString::Formatted(u"Entry %d", i));
    const std::string sain = read_file(live());
    // Offsets inside the digest line, the product line and the entries.
    for (size_t decalage : {size_t{4}, size_t{70}, size_t{130}, sain.size() / 2, sain.size() - 6}) {
        SCOPED_TRACE(decalage);
        std::string abime = sain;
        abime[decalage] = static_cast<char>(abime[decalage] ^ 0x01);
        write_file(live(), abime);
        for (const auto& a : archives())
            fs::remove(dossier / a);
        ui.boxes.clear();

        CAuditTrail redemarrage(trail->dossier(), CString::FromUtf8((racine / "docs" / "svg_at_vel.zip").string()),
                                hote);
        redemarrage.verification_demarrage();
        EXPECT_EQ(ui.ids(), std::vector<int>{IDS_AUDIT_TRAIL_CORROMPU});
        ASSERT_EQ(archives().size(), 1u);
        EXPECT_NE(archives()[0].find("_C.log"), std::string::npos);
        EXPECT_EQ(read_file(dossier / archives()[0]), abime);
        EXPECT_EQ(read_file(live()).size(), 126u);
        write_file(live(), sain);
    }
}

// The trail's bytes verify in memory as its file does: whole, a byte
// changed, without its mark, cut short, empty.
TEST_F(AuditTrailTest, ItsBytesInMemoryVerifyAsTheFile)
{
    trail->verification_demarrage();
    trail->ajoute_audit_trail(u"alice", u"Entry");
    const std::string sain = read_file(live());
    std::string abime = sain;
    abime[80] = static_cast<char>(abime[80] ^ 0x01);
    const std::string cas[] = {sain, abime, sain.substr(2), sain.substr(0, sain.size() - 2), sain.substr(0, 40), ""};
    for (const std::string& octets : cas) {
        SCOPED_TRACE(octets.size());
        write_file(live(), octets);
        const CString chemin = trail->chemin_audit_trail();
        const bool altere = trail->verifie_audit_trail(chemin);
        EXPECT_EQ(altere, &octets != &cas[0]);
        Cmd5Hash lignes;
        EXPECT_EQ(audit_trail_altere(octets, lignes), altere);
        EXPECT_EQ(lignes.GetHashString(), trail->calcule_hash_audit_trail(chemin));
        EXPECT_EQ(empreinte_stockee_audit_trail(octets), trail->lit_hash_audit_trail(chemin));
    }
}

// A trail whose digest agrees but whose form the writer cannot extend (no
// byte order mark, or LF alone as line end: a copy converted by an editor).
// The first append rewrote 34 units at byte 2 and damaged such a file; it
// is now reported as altered, archived whole and replaced at start-up, and
// an append never writes into it.
TEST_F(AuditTrailTest, TrailInAFormTheWriterCannotExtendIsNeverAppendedTo)
{
    trail->verification_demarrage();
    for (int i = 0; i < 2; ++i)
        trail->ajoute_audit_trail(u"alice", CString::Formatted(u"Entry %d", i));
    const std::string sain = read_file(live());
    auto sans_cr = [](std::string octets) {
        const std::string crlf("\r\0\n\0", 4), lf("\n\0", 2);
        for (size_t p = 0; (p = octets.find(crlf, p)) != std::string::npos;)
            octets.replace(p, 4, lf);
        return octets;
    };
    struct Cas {
        const char* nom;
        std::string octets;
    } cas[] = {{"without byte order mark", sain.substr(2)},
               {"LF line ends", sans_cr(sain)},
               {"both", sans_cr(sain.substr(2))}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        write_file(live(), c.octets);
        for (const auto& a : archives())
            fs::remove(dossier / a);
        ui.boxes.clear();
        EXPECT_TRUE(trail->verifie_audit_trail(trail->chemin_audit_trail()));

        // During a run: nothing is written, the program is asked to close.
        hote.fermetures = 0;
        CAuditTrail en_cours(trail->dossier(), CString::FromUtf8((racine / "docs" / "svg_at_vel.zip").string()), hote);
        en_cours.ajoute_audit_trail(u"bob", u"Login");
        EXPECT_EQ(read_file(live()), c.octets);
        EXPECT_EQ(hote.fermetures, 1);

        // At the next start: archived as it was, replaced by a new trail that
        // takes appends and verifies.
        ui.boxes.clear();
        CAuditTrail redemarrage(trail->dossier(), CString::FromUtf8((racine / "docs" / "svg_at_vel.zip").string()),
                                hote);
        redemarrage.verification_demarrage();
        EXPECT_EQ(ui.ids(), std::vector<int>{IDS_AUDIT_TRAIL_CORROMPU});
        ASSERT_EQ(archives().size(), 1u);
        EXPECT_NE(archives()[0].find("_C.log"), std::string::npos);
        EXPECT_EQ(read_file(dossier / archives()[0]), c.octets);
        redemarrage.ajoute_audit_trail(u"bob", u"Login");
        EXPECT_FALSE(redemarrage.verifie_audit_trail(redemarrage.chemin_audit_trail()));
    }
}

// A lock that cannot be taken (here a folder holds its name) is an error:
// the entry is not written blind and the user is told.
TEST_F(AuditTrailTest, EntryIsNotWrittenWithoutTheLock)
{
    trail->verification_demarrage();
    const std::string avant = read_file(live());
    fs::create_directory(dossier / ".zent_audit_trail.lock.tmp");
    fs::remove(dossier / ".zent_audit_trail.lock");
    fs::rename(dossier / ".zent_audit_trail.lock.tmp", dossier / ".zent_audit_trail.lock");
    ui.boxes.clear();
    trail->ajoute_audit_trail(u"alice", u"Login");
    EXPECT_EQ(read_file(live()), avant);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.Left(28), CString(u"Failing write to audit-trail"));
}

TEST_F(AuditTrailTest, AlterationDuringTheRunClosesTheProgramAndWritesNothing)
{
    trail->verification_demarrage();
    trail->ajoute_audit_trail(u"alice", u"one");
    std::string octets = read_file(live());
    octets[octets.size() - 8] = 'X';
    write_file(live(), octets);
    trail->ajoute_audit_trail(u"alice", u"two");
    EXPECT_EQ(ui.ids().back(), IDS_AUDIT_TRAIL_CORROMPU);
    EXPECT_EQ(hote.fermetures, 1);
    EXPECT_EQ(read_file(live()), octets);
}

// An append killed at any step of its write: the next start, or the next
// append of a copy already running, finds a trail that verifies, with the
// entry whole once its record was written, and raises no alarm.
TEST_F(AuditTrailTest, AnAppendKilledAtAnyStepLeavesATrailThatVerifies)
{
    horloge.set(std::chrono::system_clock::now());  // the files' times: no change of month
    trail->verification_demarrage();
    trail->ajoute_audit_trail(u"alice", u"before");
    for (const bool au_demarrage : {true, false}) {
        for (int etape = 1; etape <= 7; ++etape) {
            SCOPED_TRACE(testing::Message() << "step " << etape << (au_demarrage ? ", start-up" : ", next append"));
            const CString message = CString::Formatted(u"killed at %d", etape);
            const pid_t enfant = ::fork();
            if (enfant == 0) {
                static int etape_fatale;
                etape_fatale = etape;
                CAuditTrail::s_coupure = [](int e) {
                    if (e == etape_fatale)
                        ::_exit(0);
                    return 0;
                };
                trail->ajoute_audit_trail(u"carl", message);
                ::_exit(1);
            }
            int etat = 0;
            ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
            ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);

            ui.boxes.clear();
            if (au_demarrage) {
                CAuditTrail redemarrage(trail->dossier(), CString::FromUtf8((racine / "docs" / "b.zip").string()), hote);
                redemarrage.verification_demarrage();
            }
            trail->ajoute_audit_trail(u"alice", u"after");
            EXPECT_TRUE(ui.boxes.empty()) << (ui.boxes.empty() ? std::string() : ui.boxes[0].text.ToUtf8());
            EXPECT_EQ(hote.fermetures, 0);
            EXPECT_TRUE(archives().empty()) << (archives().empty() ? std::string() : archives()[0]);
            EXPECT_FALSE(fs::exists(dossier / ".zent_audit_trail.pending"));
            EXPECT_FALSE(trail->verifie_audit_trail(trail->chemin_audit_trail()));
            const std::u16string texte = from_utf16le(read_file(live()).substr(2));
            EXPECT_EQ(texte.find(u"carl - " + message.str() + u"\r\n") != std::u16string::npos, etape >= 2);
            EXPECT_EQ(texte.substr(texte.size() - 10), u" - after\r\n");
        }
    }
}

// A full disk, or a folder this user may not write to, during audited work:
// the work goes on, the user is told once why the trail is not written, and
// told again only after a write went through in between.
TEST_F(AuditTrailTest, AFailingWriteIsToldOnceWithItsCause)
{
    trail->verification_demarrage();
    const struct {
        int erreur, etape;
        const char16_t* cause;
    } cas[] = {{ENOSPC, 3, u"is full"}, {EDQUOT, 1, u"is full"}, {EACCES, 3, u"no right to write"}};
    static int erreur_injectee, etape_injectee;
    CAuditTrail::s_coupure = [](int e) { return e == etape_injectee ? erreur_injectee : 0; };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.erreur);
        trail->ajoute_audit_trail(u"alice", u"written");
        const std::string avant = read_file(live());
        erreur_injectee = c.erreur;
        etape_injectee = c.etape;
        ui.boxes.clear();
        for (int i = 0; i < 50; ++i)
            trail->ajoute_audit_trail(u"alice", u"lost");
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text.Left(28), CString(u"Failing write to audit-trail"));
        EXPECT_GE(ui.boxes[0].text.Find(c.cause), 0) << ui.boxes[0].text.ToUtf8();
        EXPECT_GE(ui.boxes[0].text.Find(trail->dossier()), 0);
        EXPECT_EQ(read_file(live()), avant);
        EXPECT_FALSE(fs::exists(dossier / ".zent_audit_trail.pending"));
        erreur_injectee = 0;
    }
    CAuditTrail::s_coupure = nullptr;
    trail->ajoute_audit_trail(u"alice", u"written");
    EXPECT_FALSE(trail->verifie_audit_trail(trail->chemin_audit_trail()));
    EXPECT_EQ(hote.fermetures, 0);
}

TEST_F(AuditTrailTest, TwoRunningCopiesAppendWithoutSeeingTampering)
{
    trail->verification_demarrage();
    CAuditTrail autre(trail->dossier(), CString::FromUtf8((racine / "docs" / "svg_at_vel.zip").string()), hote);
    for (int i = 0; i < 5; ++i) {
        trail->ajoute_audit_trail(u"alice", CString::Formatted(u"a%d", i));
        autre.ajoute_audit_trail(u"bob", CString::Formatted(u"b%d", i));
    }
    EXPECT_EQ(hote.fermetures, 0);
    EXPECT_FALSE(trail->verifie_audit_trail(trail->chemin_audit_trail()));
}

TEST_F(AuditTrailTest, NewMonthArchivesUnderTheMonthOfTheLastWrite)
{
    trail->verification_demarrage();
    trail->ajoute_audit_trail(u"alice", u"in May");
    const std::string mai = read_file(live());
    date_fichier(live(), local_time_point(2024, 5, 31, 23));
    // An archive of that month already exists: it is kept, not replaced.
    write_file(dossier / "zent_audit_trail_2024-05.log", mai);
    horloge.set(local_time_point(2024, 8, 2));
    ui.boxes.clear();
    CAuditTrail juin(trail->dossier(), CString::FromUtf8((racine / "docs" / "svg_at_vel.zip").string()), hote);
    juin.verification_demarrage();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(archives(), (std::vector<std::string>{"zent_audit_trail_2024-05.log", "zent_audit_trail_2024-05_2.log"}));
    EXPECT_EQ(read_file(dossier / "zent_audit_trail_2024-05_2.log"), mai);
    EXPECT_EQ(read_file(live()).size(), 126u);
}

TEST_F(AuditTrailTest, CorruptedOlderArchiveIsMarked)
{
    trail->verification_demarrage();
    trail->ajoute_audit_trail(u"alice", u"x");
    std::string octets = read_file(live());
    write_file(dossier / "zent_audit_trail_2024-03.log", octets);
    octets[octets.size() - 6] = 'Y';
    write_file(dossier / "zent_audit_trail_2024-04.log", octets);
    write_file(dossier / "zent_audit_trail_2024-01_C.log", octets); // already marked: left alone
    trail->controle_anciens_audit_trails();
    EXPECT_EQ(archives(), (std::vector<std::string>{"zent_audit_trail_2024-01_C.log", "zent_audit_trail_2024-03.log",
                                                    "zent_audit_trail_2024-04_C.log"}));
}

TEST_F(AuditTrailTest, StartAndExitEntriesAndTheExitCopy)
{
    trail->verification_demarrage();
    trail->entree_demarrage(u"alice", u"K5-0042");
    const fs::path copie = racine / "docs" / "svg_at_vel.zip";
    fs::create_symlink(racine / "elsewhere", copie); // neither followed nor replaced
    trail->sortie(u"alice", u"K5-0042");
    const std::u16string texte = from_utf16le(read_file(live()));
    EXPECT_NE(texte.find(u"alice - Start ZENT software S/N K5-0042\r\n"), std::u16string::npos);
    EXPECT_NE(texte.find(u"alice - Quit ZENT software S/N K5-0042\r\n"), std::u16string::npos);
    EXPECT_TRUE(fs::is_symlink(copie));
    EXPECT_FALSE(fs::exists(racine / "elsewhere"));
    fs::remove(copie);
    trail->sortie(u"alice", u"K5-0042");
    EXPECT_EQ(read_file(copie), read_file(live()));
    // Without an instrument no serial number is named, and no "S/N" either.
    trail->entree_demarrage(u"bob", u"");
    trail->sortie(u"bob", u"");
    const std::u16string sans = from_utf16le(read_file(live()));
    EXPECT_NE(sans.find(u"bob - Start ZENT software\r\n"), std::u16string::npos);
    EXPECT_NE(sans.find(u"bob - Quit ZENT software\r\n"), std::u16string::npos);
    EXPECT_EQ(sans.find(u"S/N \r\n"), std::u16string::npos);
}

TEST_F(AuditTrailTest, LongEntryStillVerifies)
{
    trail->verification_demarrage();
    trail->ajoute_audit_trail(u"alice", CString(u'z', 5000));
    EXPECT_FALSE(trail->verifie_audit_trail(trail->chemin_audit_trail()));
}

} // namespace

namespace {

// Whether another process can take the trail's lock at once.
bool verrou_libre_ailleurs(const fs::path& verrou)
{
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        const int fd = ::open(verrou.c_str(), O_RDWR | O_CREAT, 0660);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    return WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
}

} // namespace

// One traced edit holds the trail from its check through its lines: no
// other process takes the lock in between; its lines go in one append, all
// or none; a line this program writes meanwhile shares the lock rather than
// waiting on itself; and each failed write is told, naming the trail and
// the cause, for the change it refuses, once the trail is let go.
TEST_F(AuditTrailTest, AUnitHoldsTheLockFromTheCheckThroughItsLines)
{
    trail->verification_demarrage();
    const fs::path verrou = dossier / ".zent_audit_trail.lock";
    ASSERT_TRUE(verrou_libre_ailleurs(verrou));
    {
        const std::unique_ptr<AuditUnit> unite = trail->open_unit();
        ASSERT_NE(unite, nullptr);
        EXPECT_FALSE(verrou_libre_ailleurs(verrou));
        EXPECT_TRUE(trail->ajoute_audit_trail(u"alice", u"meanwhile"));
        EXPECT_TRUE(unite->write({{u"alice", u"first"}, {u"alice", u"second"}}));
        EXPECT_FALSE(verrou_libre_ailleurs(verrou));
        const std::u16string texte = from_utf16le(read_file(live()).substr(2));
        EXPECT_NE(texte.find(u" - alice - first\r\n05/14/2024 - 12:00:00 - alice - second\r\n"), std::u16string::npos);
    }
    EXPECT_TRUE(verrou_libre_ailleurs(verrou));
    EXPECT_FALSE(trail->verifie_audit_trail(trail->chemin_audit_trail()));

    const struct {
        int erreur, etape;
    } cas[] = {{ENOSPC, 3}, {EDQUOT, 1}, {EIO, 5}};
    static int erreur_injectee, etape_injectee;
    CAuditTrail::s_coupure = [](int e) { return e == etape_injectee ? erreur_injectee : 0; };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.erreur);
        erreur_injectee = c.erreur;
        etape_injectee = c.etape;
        const std::string avant = read_file(live());
        ui.boxes.clear();
        // Told each time, each refusing a change, once its unit has let the
        // trail go: never while the lock is held.
        for (size_t i = 0; i < 2; ++i) {
            {
                const std::unique_ptr<AuditUnit> unite = trail->open_unit();
                ASSERT_NE(unite, nullptr);
                EXPECT_FALSE(unite->write({{u"alice", u"lost"}, {u"alice", u"lost too"}}));
                EXPECT_EQ(ui.boxes.size(), i);
            }
            EXPECT_TRUE(verrou_libre_ailleurs(verrou));
        }
        ASSERT_EQ(ui.ids(), (std::vector<int>{IDS_TRACE_IMPOSSIBLE, IDS_TRACE_IMPOSSIBLE}));
        EXPECT_GE(ui.boxes[0].text.Find(CString::FromUtf8(live().string())), 0) << ui.boxes[0].text.ToUtf8();
        EXPECT_GE(ui.boxes[0].text.Find(CString::FromUtf8(std::strerror(c.erreur))), 0) << ui.boxes[0].text.ToUtf8();
        EXPECT_EQ(read_file(live()), avant);
        // The plain append says so too.
        EXPECT_FALSE(trail->ajoute_audit_trail(u"alice", u"lost"));
    }
    CAuditTrail::s_coupure = nullptr;
    EXPECT_TRUE(trail->ajoute_audit_trail(u"alice", u"written"));
    EXPECT_FALSE(trail->verifie_audit_trail(trail->chemin_audit_trail()));
}
