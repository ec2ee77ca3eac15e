// A session's digest after an append or the rewrite of its last record is
// brought up to date from the bytes written, and holds every byte of the
// file as the digest of the whole file did.

#include "tests/model/echantillons/sessions_deux_echantillons.h"

#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/empreinte_session.h"
#include "model/echantillons/fichier_session.h"
#include "model/echantillons/session_non_lue.h"
#include "platform/core/file_lock.h"
#include "platform/core/regular_file.h"
#include "resource_ids.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/holes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <chrono>
#include <functional>
#include <unistd.h>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A session file and the program's writes to it, each followed by the
// digest as the program updates it.
struct Ecritures {
    const char* nom;
    // Writes the session whole, then returns the writes that follow it.
    std::function<std::vector<std::function<void()>>(const fs::path& dossier, const CString& chemin)> prepare;
};

const Ecritures ECRITURES[] = {
    {"counter session, three appends",
     [](const fs::path& dossier, const CString& chemin) {
         auto session = std::make_shared<CSession_compteur>();
         for (int rang = 1; rang <= 2; ++rang)
             session->ajoute_a_la_liste(echantillon_compteur_balayage(dossier, rang));
         session->enregistre(chemin, u"set", 0);
         note_empreinte_session(chemin);
         std::vector<std::function<void()>> suite;
         for (int rang = 3; rang <= 5; ++rang)
             suite.push_back([session, dossier, chemin, rang] {
                 session->ajoute_a_la_liste(echantillon_compteur_balayage(dossier, rang));
                 const std::uint64_t debut = session->m_longueur_fichier;
                 ASSERT_TRUE(session->ajoute_dernier_echantillon(chemin));
                 note_empreinte_session_ajout(chemin, debut, session->m_position_nombre);
             });
         return suite;
     }},
    {"zone session, appends and rewrites of the last record",
     [](const fs::path&, const CString& chemin) {
         struct Etat {
             std::vector<std::unique_ptr<CEchantillon_antibio>> echantillons;
             CDocument_echantillons doc;
             PositionsSessionAntibio positions;
             std::vector<const CEchantillon_antibio*> liste() const
             {
                 std::vector<const CEchantillon_antibio*> l;
                 for (const auto& e : echantillons)
                     l.push_back(e.get());
                 return l;
             }
         };
         auto etat = std::make_shared<Etat>();
         etat->echantillons.push_back(echantillon_antibio_test(u"B1", 3));
         EnteteSessionAntibio entete;
         entete.nom_parametre = u"Set AB";
         etat->positions = enregistre_session_antibio(chemin, entete, {etat->echantillons[0].get()}, etat->doc);
         note_empreinte_session(chemin);
         const auto ajoute = [etat, chemin](const char16_t* numero) {
             return [etat, chemin, numero] {
                 etat->echantillons.push_back(echantillon_antibio_test(numero, 3));
                 ajoute_echantillon_session(chemin, etat->liste(), etat->doc, etat->positions);
                 note_empreinte_session_ajout(chemin, etat->positions.dernier, etat->positions.nombre);
             };
         };
         const auto reecrit = [etat, chemin](const char16_t* commentaire) {
             return [etat, chemin, commentaire] {
                 etat->echantillons.back()->m_commentaire = commentaire;
                 reecrit_dernier_echantillon_session(chemin, etat->liste(), etat->doc, etat->positions);
                 note_empreinte_session_ajout(chemin, etat->positions.dernier, etat->positions.nombre);
             };
         };
         return std::vector<std::function<void()>>{ajoute(u"B2"), reecrit(u"checked again"), ajoute(u"B3"),
                                                   ajoute(u"B4"), reecrit(u"")};
     }},
};

std::string octets(const fs::path& chemin) { return read_file(chemin); }

} // namespace

// After each write the digest file describes the file as a reading of the
// whole file finds it; any byte changed afterwards (the record count's
// too) is a change.
TEST(EmpreinteSession, AfterEachAppendTheDigestHoldsEveryByteOfTheFile)
{
    for (const Ecritures& e : ECRITURES) {
        SCOPED_TRACE(e.nom);
        TempFolder dossier;
        const fs::path chemin = dossier / "session";
        const CString nom = from_fs_path(chemin);
        const std::vector<std::function<void()>> suite = e.prepare(dossier.path(), nom);
        ASSERT_EQ(verifie_empreinte_session(nom), EtatEmpreinte::conforme);
        int tour = 0;
        for (const auto& ecrit : suite) {
            SCOPED_TRACE(tour++);
            ecrit();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            EXPECT_EQ(octets(dossier / "session.digest").rfind("ZENT session digest 2\n", 0), 0u);
            EXPECT_EQ(verifie_empreinte_session(nom), EtatEmpreinte::conforme);
        }
        // Every byte, one at a time.
        const std::string original = octets(chemin);
        const std::string empreinte = octets(dossier / "session.digest");
        std::string copie = original;
        for (size_t i = 0; i < original.size(); ++i) {
            copie[i] = static_cast<char>(original[i] + 1);
            const auto vue = std::span(reinterpret_cast<const std::uint8_t*>(copie.data()), copie.size());
            if (verifie_empreinte_session(vue, empreinte) != EtatEmpreinte::changee)
                ADD_FAILURE() << "byte " << i << " changed, not told";
            copie[i] = original[i];
        }
        const auto vue = std::span(reinterpret_cast<const std::uint8_t*>(copie.data()), copie.size());
        EXPECT_EQ(verifie_empreinte_session(vue, empreinte), EtatEmpreinte::conforme);
        EXPECT_EQ(verifie_empreinte_session(vue.first(vue.size() - 1), empreinte), EtatEmpreinte::changee);
    }
}

// A byte changed outside the program between two appends is not taken into
// the digest the next append writes: the file is told as changed.
TEST(EmpreinteSession, AChangeMadeOutsideBetweenTwoAppendsIsStillTold)
{
    TempFolder dossier;
    const fs::path chemin = dossier / "session";
    const CString nom = from_fs_path(chemin);
    const std::vector<std::function<void()>> suite = ECRITURES[0].prepare(dossier.path(), nom);
    suite[0]();
    ASSERT_EQ(verifie_empreinte_session(nom), EtatEmpreinte::conforme);
    std::string changee = octets(chemin);
    const size_t ou = changee.find(std::string("p\0l\0a\0t\0e\0 \0r\0e\0a\0d\0", 20));
    ASSERT_NE(ou, std::string::npos);
    changee[ou] = 'P';
    write_file(chemin, changee);
    suite[1]();
    EXPECT_EQ(verifie_empreinte_session(nom), EtatEmpreinte::changee);
}

// A session with a long sparse tail and a digest in the program's form
// stating that length: past the bound of what the program writes, or with a
// hole longer than any run of zeros a session holds (40 GB), it is told as
// changed without a byte hashed; a shorter tail is hashed, and an end of the
// program asked meanwhile (a signal) stops the hashing at once. Each would
// otherwise read for minutes.
TEST(EmpreinteSession, ALongSparseTailIsToldAtOnceAndAnEndStopsTheCheck)
{
    TempFolder dossier;
    const fs::path session = session_compteur_deux_echantillons(dossier.path());
    const CString chemin = from_fs_path(session);
    const std::string sha = std::string(64, 'a');
    struct Cas {
        const char* nom;
        std::uint64_t longueur;
        bool fin_demandee;
        bool creuse;  // a hole longer than any run of zeros a session holds
    } cas[] = {
        {"longer than any session the program writes", OCTETS_MAX_SESSION + 1, false, true},
        {"a 40 GB sparse tail, within the length bound", 40'000'000'000ULL, false, true},
        {"a 1 GiB sparse tail, the program asked to end", (std::uint64_t{1} << 30), true, false},
    };
    const std::uint64_t longueur_reelle = fs::file_size(session);
    EXPECT_FALSE(session_creuse(chemin));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::error_code ec;
        fs::resize_file(session, c.longueur, ec);
        if (ec)
            GTEST_SKIP() << "this file system keeps no sparse file of that length: " << ec.message();
        // Told without hashing: what the file system says of its holes.
        if (c.creuse && !holes_told(session))
            GTEST_SKIP() << "this file system tells no holes";
        EXPECT_EQ(session_creuse(chemin), c.creuse);
        write_file(to_fs_path(chemin_empreinte(chemin)),
                   "ZENT session digest 1\nlength " + std::to_string(c.longueur) + "\nsha256 " + sha + "\n");
        note_end_requested(c.fin_demandee);
        const EtatEmpreinte etat = verifie_empreinte_session(chemin);
        note_end_requested(false);
        EXPECT_EQ(etat, EtatEmpreinte::changee);
    }
    fs::resize_file(session, longueur_reelle);
}

// Holes that together hold more zeros than the writer can leave (the
// largest pictures a session holds), however they are split: eight holes
// of 7 GiB, each shorter than the bound and each followed by a byte, are
// told at once, without hashing 56 GiB of zeros; seven holes of 1 GiB are
// no more than a session can hold and are looked at no further here.
TEST(EmpreinteSession, ManyHolesThatTogetherPassTheBoundAreToldAtOnce)
{
    TempFolder dossier;
    const fs::path session = session_compteur_deux_echantillons(dossier.path());
    const CString chemin = from_fs_path(session);
    struct Cas {
        const char* nom;
        int trous;
        std::uint64_t taille;
        bool creuse;
    } cas[] = {
        {"eight holes of 7 GiB", 8, std::uint64_t{7} << 30, true},
        {"two holes of 4 GiB and 64 KiB", 2, (std::uint64_t{4} << 30) + (64 << 10), true},
        {"seven holes of 1 GiB", 7, std::uint64_t{1} << 30, false},
    };
    const std::string original = read_file(session);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        write_file(session, original);
        // Each hole made by moving past the end and writing one byte there.
        const int fd = ::open(session.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        off_t fin = static_cast<off_t>(original.size());
        bool fait = true;
        for (int t = 0; t < c.trous && fait; ++t) {
            fin += static_cast<off_t>(c.taille);
            fait = ::pwrite(fd, "x", 1, fin) == 1;
            ++fin;
        }
        ::close(fd);
        if (!fait)
            GTEST_SKIP() << "this file system keeps no sparse file of that length";
        if (c.creuse && !holes_told(session))
            GTEST_SKIP() << "this file system tells no holes";
        EXPECT_EQ(session_creuse(chemin), c.creuse);
        if (!c.creuse)
            continue;
        write_file(to_fs_path(chemin_empreinte(chemin)), "ZENT session digest 1\nlength " + std::to_string(fin) +
                                                             "\nsha256 " + std::string(64, 'a') + "\n");
        EXPECT_EQ(verifie_empreinte_session(chemin), EtatEmpreinte::changee);
    }
    write_file(session, original);
}

// A long session opened by the window: its digest is checked on another
// thread while the window serves its events; a signal's end asked
// meanwhile is answered (the wait returns, the hashing stops), and the file
// is told as changed and kept from being written over.
TEST(EmpreinteSession, ALongSessionIsCheckedOffTheWindowsThreadAndAnEndIsAnswered)
{
    TempFolder dossier;
    const fs::path session = session_compteur_deux_echantillons(dossier.path());
    const CString chemin = from_fs_path(session);
    // Hashed, not told at once: a 1 GiB tail, shorter than any hole told.
    const std::uint64_t longueur = std::uint64_t{1} << 30;
    std::error_code ec;
    fs::resize_file(session, longueur, ec);
    if (ec)
        GTEST_SKIP() << "this file system keeps no sparse file of that length: " << ec.message();
    write_file(to_fs_path(chemin_empreinte(chemin)),
               "ZENT session digest 1\nlength " + std::to_string(longueur) + "\nsha256 " + std::string(64, 'a') + "\n");
    RecordingUi ui;
    const std::thread::id fenetre = std::this_thread::get_id();
    bool attendu = false;
    SuiviVerification suivi;
    suivi.attend = [&] {
        attendu = std::this_thread::get_id() == fenetre;
        // The system ends the program while the window waits.
        note_end_requested(true);
        std::this_thread::yield();
    };
    const IssueVerification issue = signale_session_changee(chemin, &suivi);
    note_end_requested(false);
    release_unread_file(chemin);
    EXPECT_TRUE(attendu);
    EXPECT_EQ(issue, IssueVerification::dite);
    EXPECT_EQ(ui.ids(), std::vector<int>{IDS_SESSION_CHANGEE});
}

// A check longer than a second, by the clock the window runs on, shows how
// far it went; the user cancels it through what it shows: the hashing
// stops, nothing is told, the file is not kept from being written over,
// and the caller leaves the session closed. Before the second nothing is
// shown. The window's rounds move a manual clock: no time is waited.
TEST(EmpreinteSession, ALongCheckShowsItsProgressAfterASecondAndCanBeCancelled)
{
    TempFolder dossier;
    const fs::path session = session_compteur_deux_echantillons(dossier.path());
    const CString chemin = from_fs_path(session);
    // Hashed, not told at once: a 4 GiB tail, within what a session holds.
    const std::uint64_t longueur = std::uint64_t{4} << 30;
    std::error_code ec;
    fs::resize_file(session, longueur, ec);
    if (ec)
        GTEST_SKIP() << "this file system keeps no sparse file of that length: " << ec.message();
    write_file(to_fs_path(chemin_empreinte(chemin)),
               "ZENT session digest 1\nlength " + std::to_string(longueur) + "\nsha256 " + std::string(64, 'a') + "\n");
    ManualClock horloge(std::chrono::system_clock::now());
    RecordingUi ui;
    int tours = 0;
    std::vector<std::int64_t> montre_a;
    std::vector<double> avancements;
    SuiviVerification suivi;
    suivi.attend = [&] {
        ++tours;
        horloge.advance(std::chrono::milliseconds(250));
    };
    suivi.montre = [&](double fait) {
        montre_a.push_back(horloge.ticks_ms());
        avancements.push_back(fait);
        return montre_a.size() == 2;  // the user presses Cancel on the second showing
    };
    const IssueVerification issue = signale_session_changee(chemin, &suivi);
    EXPECT_EQ(issue, IssueVerification::annulee);
    ASSERT_EQ(montre_a.size(), 2u);
    EXPECT_EQ(montre_a[0], 1000);  // after four rounds of 250 ms, not before
    EXPECT_EQ(tours, 5);
    for (const double fait : avancements)
        EXPECT_TRUE(fait >= 0.0 && fait < 1.0) << fait;
    // Nothing told, nothing kept from being written over.
    EXPECT_TRUE(ui.ids().empty());
    EXPECT_FALSE(unread_file_protected(chemin.ToUtf8()));
}
