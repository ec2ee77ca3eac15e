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

#include <gtest/gtest.h>

#include <functional>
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
                 ajoute_echantillon_session(chemin, *etat->echantillons.back(), etat->doc, etat->positions);
                 note_empreinte_session_ajout(chemin, etat->positions.dernier, etat->positions.nombre);
             };
         };
         const auto reecrit = [etat, chemin](const char16_t* commentaire) {
             return [etat, chemin, commentaire] {
                 etat->echantillons.back()->m_commentaire = commentaire;
                 reecrit_dernier_echantillon_session(chemin, *etat->echantillons.back(), etat->doc, etat->positions);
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
    EXPECT_FALSE(session_creuse(chemin));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::error_code ec;
        fs::resize_file(session, c.longueur, ec);
        if (ec)
            GTEST_SKIP() << "this file system keeps no sparse file of that length: " << ec.message();
        // Told without hashing: what the file system says of its holes.
        if (c.creuse && !session_creuse(chemin))
            GTEST_SKIP() << "this file system tells no holes";
        EXPECT_EQ(session_creuse(chemin), c.creuse);
        write_file(to_fs_path(chemin_empreinte(chemin)),
                   "ZENT session digest 1\nlength " + std::to_string(c.longueur) + "\nsha256 " + sha + "\n");
        note_end_requested(c.fin_demandee);
        const EtatEmpreinte etat = verifie_empreinte_session(chemin);
        note_end_requested(false);
        EXPECT_EQ(etat, EtatEmpreinte::changee);
    }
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
    const bool dite = signale_session_changee(chemin, [&](const std::function<bool()>& fini) {
        attendu = std::this_thread::get_id() == fenetre;
        // The system ends the program while the window waits.
        note_end_requested(true);
        while (!fini())
            std::this_thread::yield();
    });
    note_end_requested(false);
    release_unread_file(chemin);
    EXPECT_TRUE(attendu);
    EXPECT_TRUE(dite);
    EXPECT_EQ(ui.ids(), std::vector<int>{IDS_SESSION_CHANGEE});
}
