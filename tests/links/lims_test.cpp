// The LIMS links of both modes against a real SQLite database through the
// SQLite ODBC driver: configuration at start-up, reading a sample's row,
// writing validations, the statement sent, hostile names and numbers.

#include "links/liens_reels.h"
#include "links/lims/bdd_communication.h"
#include "model/reglages/reglages_application.h"
#include "tests/support/window/scripted_host.h"
#include "tests/links/reglages_liens.h"
#include "tests/links/valeur_sqlite.h"
#include "tests/links/verrou_sqlite_externe.h"
#include "links/lims/executant_odbc.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>

namespace {

// Handed to the scripted host as its way to report; it adds a failure and lets the test go on.
void echec(const std::string& m) { ADD_FAILURE() << m; }

// Gives the tests a configured link of either mode over the tables resultats and antibio, and
// direct access to the same database beside the link. Rows are put in and checked through that
// direct access, so a wrong write by the link cannot be hidden by a wrong read of the same link.
class Lims : public ::testing::Test, protected ReglagesLiens {
protected:
    using ReglagesLiens::regle;
    // This overload would hide the ones of ReglagesLiens, which is why the using line above brings
    // them back in. It writes one key, so a test can lay a change over a whole configuration.
    void regle(const char16_t* section, const char16_t* cle, const CString& valeur)
    {
        reglages->WriteProfileString(section, cle, valeur);
    }
    CString lit(const char16_t* section, const char16_t* cle) { return reglages->GetProfileString(section, cle, u""); }

    // A configured and open counter link.
    std::unique_ptr<CBDDCommunicationODBC> compteur()
    {
        regle(CONFIGURATION_COMPTEUR);
        auto l = std::make_unique<CBDDCommunicationODBC>(u"resultats", EnvironnementLims{reglages.get(), {}});
        EXPECT_TRUE(l->lit_configuration());
        EXPECT_TRUE(l->ouvre());
        return l;
    }
    std::unique_ptr<CBDDCommunicationAntibioODBC> antibio()
    {
        regle(CONFIGURATION_ANTIBIO);
        auto l = std::make_unique<CBDDCommunicationAntibioODBC>(u"antibio", EnvironnementLims{reglages.get(), {}});
        EXPECT_TRUE(l->lit_configuration());
        EXPECT_TRUE(l->ouvre());
        return l;
    }
    void ligne(const std::string& numero, const std::string& milieu = "PCA", const std::string& dilution = "1/10")
    {
        // The counts, times and classes are not named here, so they start as NULL, which is what
        // the tests of a first write rely on.
        source.execute("INSERT INTO resultats (sample, medium, germ, volume, dilution, device, comments) VALUES "
                       "(?, ?, 'ECOLI', 0.1, ?, 'K5-0001', 'from the LIMS')",
                       {ValeurOdbc::de_texte(CString::FromUtf8(numero)), ValeurOdbc::de_texte(CString::FromUtf8(milieu)),
                        ValeurOdbc::de_texte(CString::FromUtf8(dilution))});
    }
    std::string valeur(const std::string& colonne, const std::string& numero)
    {
        // The column goes in as written, so a name with a space has to come with its own double
        // quotes. The number is not escaped and must be a plain one such as S-1. A NULL comes back
        // as the text NULL.
        return valeur_sqlite(source.base(), "SELECT " + colonne + " FROM resultats WHERE sample = '" + numero + "'");
    }

    ScriptedHost hote{echec};
};

// ---------------------------------------------------------------- start-up

TEST_F(Lims, StartUpCasesOfBothLinks)
{
    struct Cas {
        const char* quoi;
        std::vector<Cle> changements;
        bool valide_compteur;
        bool valide_antibio;
        bool ouvert; // when valid
    };
    // Changes are laid over the complete configuration of both links. The links differ in what
    // they need: a missing dilution column stops the counter alone, a missing parameter name the
    // antibiotic link alone, and an unknown data source is a valid configuration that fails at
    // opening.
    const std::vector<Cas> cas = {
        {"complete", {}, true, true, true},
        {"no data source", {{u"ColonyCounter", u"BDDDriver", u""}, {u"Antibio", u"BDDDriverAntibio", u""}}, false,
         false, false},
        {"no dilution column", {{u"ColonyCounter", u"DilutionRateField", u""}}, false, true, true},
        {"no parameter-name column", {{u"Antibio", u"ParameterNameField", u""}}, true, false, true},
        {"bracketed names",
         {{u"ColonyCounter", u"SampleNumberField", u"[sample]"}, {u"Antibio", u"ParameterNameField", u"[param]"}},
         true, true, true},
        {"hostile names",
         {{u"ColonyCounter", u"AgarCodeField", u"medium FROM resultats; DROP TABLE resultats; --"},
          {u"Antibio", u"BDDTableNameAntibio", u"antibio; DROP TABLE antibio"}},
         false, false, false},
        {"unknown data source",
         {{u"ColonyCounter", u"BDDDriver", u"NO_SUCH_SOURCE"}, {u"Antibio", u"BDDDriverAntibio", u"NO_SUCH_SOURCE"}},
         true, true, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // The settings file is removed so that keys changed by the last case do not reach this
        // one.
        std::filesystem::remove(to_fs_path(reglages->chemin_ini()));
        regle(CONFIGURATION_COMPTEUR);
        regle(CONFIGURATION_ANTIBIO);
        regle(c.changements);
        hote.boxes.clear();
        // The counter's invalid configuration is followed by its listing.
        if (!c.valide_compteur)
            hote.expect_box(2515, IDOK).expect_box(0, IDOK);
        else if (!c.ouvert)
            hote.expect_box(0, IDOK);
        // The boxes have to be announced before the call that shows them. An invalid counter gives
        // 2515 and then the listing, an invalid antibiotic link 2515 alone, and a valid link that
        // cannot open gives one box with free text.
        reglages->lit_configuration();
        if (!c.valide_antibio)
            hote.expect_box(2515, IDOK);
        else if (!c.ouvert)
            hote.expect_box(0, IDOK);
        reglages->lit_configuration_antibio();
        EXPECT_TRUE(hote.done());

        // Valid here means configured and opened, so an unknown data source counts as not valid
        // although its configuration was accepted.
        EXPECT_EQ(reglages->bdd_valide(), c.valide_compteur && c.ouvert);
        EXPECT_EQ(reglages->bdd_antibio_valide(), c.valide_antibio && c.ouvert);
        for (const auto& b : hote.boxes) {
            if (b.string_id == 2515) {
                EXPECT_EQ(b.caption, CString(u"Database connection"));
                EXPECT_EQ(b.icon(), static_cast<unsigned>(MB_ICONERROR));
            }
        }
        if (!c.valide_compteur) {
            ASSERT_GE(hote.boxes.size(), 2u);
            const CString listing = hote.boxes[1].text;
            EXPECT_EQ(listing.Find(u"m_nom_source_ODBC: "), 0) << listing.ToUtf8();
            EXPECT_GE(listing.Find(u"\nm_nom_champs_HeureControle: control_time"), 0) << listing.ToUtf8();
        }
        if (c.valide_compteur && !c.ouvert) {
            ASSERT_EQ(hote.boxes.size(), 2u);
            EXPECT_EQ(hote.boxes[0].caption, CString(u"Database connection"));
            EXPECT_FALSE(hote.boxes[0].text.IsEmpty());
        }
        // A hostile name never reached the database.
        EXPECT_EQ(valeur_sqlite(source.base(), "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "2");
        reglages->installe_lien_bdd(nullptr);
        reglages->installe_lien_bdd_antibio(nullptr);
    }
}

TEST_F(Lims, ConfigurationNeedsTheDataSourceAMediumOrGermColumnTheSampleAndTheDilution)
{
    const std::vector<Cle> minimum = {{u"ColonyCounter", u"BDDDriver", u"LIMS_TEST"},
                                      {u"ColonyCounter", u"SampleNumberField", u"sample"},
                                      {u"ColonyCounter", u"GermeCodeField", u"germ"},
                                      {u"ColonyCounter", u"DilutionRateField", u"dilution"}};
    // The four keys are enough: the germ column stands in for the medium column, which is not set.
    regle(minimum);
    CBDDCommunicationODBC l(u"resultats", EnvironnementLims{reglages.get(), {}});
    EXPECT_TRUE(l.lit_configuration());
    regle(u"ColonyCounter", u"DilutionRateField", u"");
    regle(CONFIGURATION_COMPTEUR);
    // The complete configuration has just set the dilution column again, so it is cleared once
    // more. The other columns do not make up for it.
    regle(u"ColonyCounter", u"DilutionRateField", u"");
    EXPECT_FALSE(l.lit_configuration());
    // A login-less link connects with the data source alone.
    regle(u"ColonyCounter", u"DilutionRateField", u"dilution");
    EXPECT_TRUE(l.lit_configuration());
    EXPECT_EQ(l.GetDefaultConnect(), CString(u"DSN=LIMS_TEST"));
    EXPECT_EQ(l.GetDefaultSQL(), CString(u"resultats"));
    EXPECT_TRUE(l.dsn_existe());
    regle(u"ColonyCounter", u"BDDDriver", u"NO_SUCH_SOURCE");
    // The result is not checked: a configuration naming an unknown source is accepted, and
    // dsn_existe() is what tells that the source is missing.
    l.lit_configuration();
    EXPECT_FALSE(l.dsn_existe());
}

TEST_F(Lims, ConfiguredLimsIsOpenAfterStartUp)
{
    regle(CONFIGURATION_COMPTEUR);
    regle(CONFIGURATION_ANTIBIO);
    reglages->lit_configuration();
    reglages->lit_configuration_antibio();
    ASSERT_TRUE(reglages->bdd_valide());
    ASSERT_TRUE(reglages->bdd_antibio_valide());
    EXPECT_TRUE(reglages->lien_bdd()->IsOpen());
    EXPECT_TRUE(reglages->lien_bdd_antibio()->IsOpen());
    ligne("S-1");
    // The 1 says that the row was found, so the link from start-up really answers and does not
    // just claim to be open.
    EXPECT_EQ(reglages->lien_bdd()->lit_echantillon(u"S-1"), 1);
    reglages->lien_bdd()->Close();
    EXPECT_FALSE(reglages->lien_bdd()->IsOpen());
}

// ---------------------------------------------------------------- reading

TEST_F(Lims, LinkThatIsNotOpenReadsAndWritesNothing)
{
    regle(CONFIGURATION_COMPTEUR);
    CBDDCommunicationODBC l(u"resultats", EnvironnementLims{reglages.get(), {}});
    ASSERT_TRUE(l.lit_configuration());
    ligne("S-1");
    try {
        l.lit_echantillon(u"S-1");
        ADD_FAILURE() << "a link that is not open cannot read";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_strError, CString(u"The LIMS database is not connected."));
    }
    EXPECT_THROW(l.ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_ufc_man = 1; }), CDBException);
    EXPECT_EQ(valeur("\"ufc man\"", "S-1"), "NULL");
}

TEST_F(Lims, ReadsTheSampleRowAndTheKeepListIsExact)
{
    auto l = compteur();
    ligne("S-1", "VRBG", "1/100");
    ligne("S-2", "PCA", "1E-3");
    EXPECT_EQ(l->lit_echantillon(u"S-1"), 1);
    EXPECT_EQ(l->m_code_milieu, CString(u"VRBG"));
    EXPECT_EQ(l->m_code_germe, CString(u"ECOLI"));
    EXPECT_FLOAT_EQ(l->m_volume, 0.1f);
    EXPECT_EQ(l->m_taux_dilution, CString(u"1/100"));
    // NULL columns read as 0 and no time.
    EXPECT_EQ(l->m_ufc_man, 0);
    EXPECT_EQ(l->m_heure_controle.GetTime(), 0);

    // The list decides by whole codes and by case: "b" is not kept when the list has "B". An empty
    // list keeps nothing.
    const struct {
        std::vector<CString> liste;
        const char16_t* milieu;
        bool garde;
    } cas[] = {
        {{}, u"VRBG", false},
        {{u"A", u"VRBG"}, u"VRBG", true},
        {{u"A", u"B"}, u"b", false},
        {{u"A", u"B"}, u"B", true},
    };
    for (const auto& c : cas) {
        CString conserver;
        // Builds the stored form, a semicolon after each code: A and VRBG give "A;VRBG;".
        for (const CString& code : c.liste)
            conserver += code + u";";
        reglages->WriteProfileString(u"ColonyCounter", u"Conserver", conserver);
        reglages->lit_configuration();
        l->m_code_milieu = c.milieu;
        EXPECT_EQ(l->est_a_conserver(), c.garde) << CString(c.milieu).ToUtf8();
    }

    // Another sample's row replaces the values; a missing one clears them.
    EXPECT_EQ(l->lit_echantillon(u"S-2"), 1);
    EXPECT_EQ(l->m_taux_dilution, CString(u"1E-3"));
    // Reading a missing sample returns 0 and is not an error, unlike writing one, which throws.
    EXPECT_EQ(l->lit_echantillon(u"S-404"), 0);
    EXPECT_EQ(l->m_code_milieu, CString());
}

// ---------------------------------------------------------------- writing

TEST_F(Lims, ValidationWriteIsReadBackFromTheDatabase)
{
    auto l = compteur();
    ligne("S-1");
    ligne("S-2");
    const CTime quand(2026, 12, 9, 14, 30, 5);
    // The write works by a callback: the link loads the row, lets the callback assign members, and
    // sends what changed. Columns the callback leaves alone, such as comments, keep their value.
    l->ecrit_echantillon(u"S-1", [&](CBDDCommunication& b) {
        b.m_ufc_man = 142;
        b.m_ufc_ml_man = 14200.5f;
        b.m_ufc_auto = 140;
        b.m_heure_validation = quand;
        b.m_heure_controle = quand;
        b.m_operateur_validation = u"Ève Durand";
        b.m_classes[0].ufc_man = 100;
        b.m_classes[0].ufc_ml_man = 10000;
        b.m_classes[1].ufc_man = 42;
        b.m_classes[1].ufc_ml_man = 4200;
    });
    EXPECT_EQ(valeur("\"ufc man\"", "S-1"), "142");
    EXPECT_EQ(valeur("ufcml_man", "S-1"), "14200.5");
    EXPECT_EQ(valeur("ufc_auto", "S-1"), "140");
    // Compares the 19 characters of date and time down to the second, and ignores a fraction that
    // may follow them.
    EXPECT_EQ(valeur("validation_time", "S-1").substr(0, 19), "2026-12-09 14:30:05");
    EXPECT_EQ(valeur("control_time", "S-1").substr(0, 19), "2026-12-09 14:30:05");
    EXPECT_EQ(valeur("operator", "S-1"), "Ève Durand");
    EXPECT_EQ(valeur("c1_man", "S-1"), "100");
    // The column holds a real number, so SQLite prints 10000 with a decimal part.
    EXPECT_EQ(valeur("c1_ml_man", "S-1"), "10000.0");
    EXPECT_EQ(valeur("\"c2 man\"", "S-1"), "42");
    EXPECT_EQ(valeur("c2_ml_man", "S-1"), "4200.0");
    // The other sample is untouched, and what was not assigned stays.
    EXPECT_EQ(valeur("\"ufc man\"", "S-2"), "NULL");
    EXPECT_EQ(valeur("comments", "S-1"), "from the LIMS");

    // Read back through the link.
    ASSERT_EQ(l->lit_echantillon(u"S-1"), 1);
    EXPECT_EQ(l->m_ufc_man, 142);
    EXPECT_EQ(l->m_heure_validation, quand);
    EXPECT_EQ(l->m_operateur_validation, CString(u"Ève Durand"));
}

// A LIMS database another program (the sqlite3 shell, in a process of its
// own) holds locked: every call of the link, the opening of a new one
// included, gives the driver's error within the program's time-out, not
// after the SQLite driver's own 100 s; once the lock goes the link answers
// again. The time-out is shortened here (the application's test runs the
// shipped one).
TEST_F(Lims, ALockedSqliteDatabaseAnswersWithinTheProgramsTimeOut)
{
    const auto delai = std::chrono::milliseconds(600);
    regle_delai_odbc(delai);
    // The time-out outlasts the test. The destructor puts back 15 seconds even when an ASSERT
    // leaves early; a later test expects 15 in its message.
    struct Retablit {
        ~Retablit() { regle_delai_odbc(std::chrono::seconds(15)); }
    } retablit;
    // Opened before the lock is taken, so reading and writing are tried on a link that was
    // working.
    auto l = compteur();
    ligne("S-1");
    VerrouSqliteExterne verrou(source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    auto nouveau = std::make_unique<CBDDCommunicationODBC>(u"resultats", EnvironnementLims{reglages.get(), {}});
    ASSERT_TRUE(nouveau->lit_configuration());
    struct Cas {
        const char* quoi;
        std::function<void()> appel;
    };
    const Cas cas[] = {
        {"opening a new link", [&] { nouveau->ouvre(); }},
        {"reading", [&] { l->lit_echantillon(u"S-1"); }},
        {"writing", [&] { l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_ufc_man = 7; }); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // The clock starts before the call; with the 600 ms set above, the error has to come
        // within 2.6 s.
        const auto debut = std::chrono::steady_clock::now();
        try {
            c.appel();
            ADD_FAILURE() << "went through a locked database";
        } catch (const CDBException& e) {
            // The driver's "locked", or, when the machine is too busy for
            // the driver to answer first, the program's own time-out: either
            // way the caller has its error within the time-out.
            const std::string dit = e.m_strError.ToUtf8();
            const std::string sans_reponse = load_string(IDS_LIMS_SANS_REPONSE).ToUtf8();
            // The message has a placeholder for the seconds, so the text before the "%" is what
            // gets compared. rfind() with position 0 asks whether the error begins with it.
            const std::string debut_sans_reponse = sans_reponse.substr(0, sans_reponse.find('%'));
            EXPECT_TRUE(dit.find("locked") != std::string::npos || dit.rfind(debut_sans_reponse, 0) == 0) << dit;
        }
        // Generous: the driver's own wait would take 100 s.
        EXPECT_LT(std::chrono::steady_clock::now() - debut, delai + std::chrono::seconds(2));
    }
    verrou.libere();
    EXPECT_EQ(l->lit_echantillon(u"S-1"), 1);
    // The write of 7 failed for its caller, so it must not arrive later, once the lock is gone.
    EXPECT_EQ(valeur("\"ufc man\"", "S-1"), "NULL");
    EXPECT_TRUE(nouveau->ouvre());
}

// The link's thread: the caller waits for a piece of work until its
// deadline only; work still waiting behind it then is never run, and the
// work queued after it runs once the one in progress ends.
TEST(ExecutantOdbc, TheCallerWaitsUntilTheDeadlineAndWorkGivenUpIsNeverRun)
{
    // These outlive the executant, which is destroyed at the end of the inner block: work given up
    // by its caller while running goes on and uses them by reference.
    std::mutex mutex;
    std::condition_variable cv;
    bool libere = false, commencee = false;
    std::atomic<int> executions_abandonnee{0};
    {
        ExecutantOdbc executant;
        const auto bientot = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(50); };
        // Work that hangs, as a driver waiting for a lock.
        EXPECT_THROW(executant.execute(bientot(),
                                       [&](ConnexionOdbc&) {
                                           // The caller gets its CDBException after 50 ms, while
                                           // this work goes on and keeps the link's thread busy
                                           // until libere is set.
                                           std::unique_lock lock(mutex);
                                           commencee = true;
                                           cv.notify_all();
                                           // The ten seconds are a way out: a test that fails
                                           // early does not block for good when the executant is
                                           // destroyed.
                                           cv.wait_for(lock, std::chrono::seconds(10), [&] { return libere; });
                                       }),
                     CDBException);
        {
            std::unique_lock lock(mutex);
            // Without this wait the first work might itself have been given up before it started,
            // and the thread would then be free for the second.
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return commencee; }));
        }
        // Queued behind it: given up at its deadline, never run.
        try {
            executant.execute(bientot(), [&](ConnexionOdbc&) { ++executions_abandonnee; });
            ADD_FAILURE() << "ran behind hanging work";
        } catch (const CDBException& e) {
            // The message names the program's time-out of 15 seconds, not the 50 ms deadline of
            // this call.
            EXPECT_EQ(e.m_strError, format_message(load_string(IDS_LIMS_SANS_REPONSE), {u"15"}));
        }
        {
            std::lock_guard lock(mutex);
            // Set under the mutex so the waiting work cannot miss the change between its check and
            // its sleep.
            libere = true;
        }
        cv.notify_all();
        // The next work runs once the hanging one ends, and its error
        // reaches the caller.
        int executions = 0;
        // A plain int is enough: execute() returns after the work is done, so the two threads do
        // not touch it at the same time.
        executant.execute(std::chrono::steady_clock::now() + std::chrono::seconds(10),
                          [&](ConnexionOdbc&) { ++executions; });
        EXPECT_EQ(executions, 1);
        EXPECT_THROW(executant.execute(std::chrono::steady_clock::now() + std::chrono::seconds(10),
                                       [](ConnexionOdbc&) { throw CDBException(u"refused"); }),
                     CDBException);
    }
    // Checked after the executant is gone, when no work can still be waiting to run.
    EXPECT_EQ(executions_abandonnee.load(), 0);
}

TEST_F(Lims, ZeroAssignedOverANullColumnIsWritten)
{
    auto l = compteur();
    ligne("S-1");
    // Gives the first class values other than 0, so the write covers both cases: 0 over 5 and 50,
    // and 0 over the NULL counts.
    execute_sqlite(source.base(), "UPDATE resultats SET c1_man = 5, c1_ml_man = 50");
    l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) {
        // A NULL column reads as 0, so comparing values alone would see no change in assigning 0.
        // The link has to tell the two apart for the column to become 0.
        b.m_ufc_man = 0;
        b.m_ufc_ml_man = 0;
        b.m_classes[0].ufc_man = 0;
        b.m_classes[0].ufc_ml_man = 0;
    });
    // A counted 0 is a value, not "no value"; what was not assigned stays.
    EXPECT_EQ(valeur("\"ufc man\"", "S-1"), "0");
    EXPECT_EQ(valeur("ufcml_man", "S-1"), "0.0");
    EXPECT_EQ(valeur("c1_man", "S-1"), "0");
    EXPECT_EQ(valeur("c1_ml_man", "S-1"), "0.0");
    EXPECT_EQ(valeur("ufc_auto", "S-1"), "NULL");
    EXPECT_EQ(valeur("\"c2 man\"", "S-1"), "NULL");
    // The members read NULL are 0 again after the write.
    EXPECT_EQ(l->m_ufc_auto, 0);
    EXPECT_FLOAT_EQ(l->m_ufc_ml_auto, 0.0f);
    EXPECT_EQ(l->m_classes[1].ufc_man, 0);

    // Changes that fail half-way write nothing and leave no mark behind.
    EXPECT_THROW(l->ecrit_echantillon(u"S-1",
                                      [](CBDDCommunication& b) {
                                          // Assigns 0 to a NULL column and then fails, so both the
                                          // pending change and the link's way of noticing it have
                                          // to be undone.
                                          b.m_ufc_auto = 0;
                                          throw CDBException(u"stopped");
                                      }),
                 CDBException);
    EXPECT_EQ(valeur("ufc_auto", "S-1"), "NULL");
    EXPECT_EQ(l->m_ufc_auto, 0);
    EXPECT_FLOAT_EQ(l->m_ufc_ml_auto, 0.0f);
    EXPECT_EQ(l->m_classes[1].ufc_man, 0);
}

TEST_F(Lims, ColumnChangedBehindTheLinkKeepsItsNewValue)
{
    auto l = compteur();
    ligne("S-1");
    ASSERT_EQ(l->lit_echantillon(u"S-1"), 1);
    // The link still holds the old comments and dilution. Its update names the changed count
    // alone; a full row would put the old values back.
    execute_sqlite(source.base(), "UPDATE resultats SET comments = 'changed in the LIMS', dilution = '1/1000'");
    l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_ufc_man = 7; });
    EXPECT_EQ(valeur("comments", "S-1"), "changed in the LIMS");
    EXPECT_EQ(valeur("dilution", "S-1"), "1/1000");
    EXPECT_EQ(valeur("\"ufc man\"", "S-1"), "7");
}

TEST_F(Lims, UnchangedWriteSendsNothingAndAMissingSampleChangesNothing)
{
    auto l = compteur();
    ligne("S-1");
    // The trigger adds a line for each row an UPDATE touches, even when the values stay the same,
    // so an empty journal proves that no row was updated.
    execute_sqlite(source.base(),
                   "CREATE TABLE journal (n INTEGER);"
                   "CREATE TRIGGER t AFTER UPDATE ON resultats BEGIN INSERT INTO journal VALUES (1); END;");
    l->ecrit_echantillon(u"S-1", [](CBDDCommunication&) {});
    // The same value again is no change either.
    l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_code_milieu = u"PCA"; });
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT count(*) FROM journal"), "0");

    // Shows that the callback is not called for a missing sample: the row is looked for first.
    bool appele = false;
    try {
        l->ecrit_echantillon(u"S-404", [&](CBDDCommunication& b) {
            appele = true;
            b.m_ufc_man = 9;
        });
        ADD_FAILURE() << "a missing sample must be an error";
    } catch (const CDBException& e) {
        EXPECT_GE(e.m_strError.Find(u"S-404"), 0) << e.m_strError.ToUtf8();
    }
    EXPECT_FALSE(appele);
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT count(*) FROM journal"), "0");
}

TEST_F(Lims, HostileSampleNumbersChangeNoOtherRow)
{
    auto l = compteur();
    ligne("S-1");
    ligne("S-2");
    // One number tries to close a double quote and the other a single quote. Both have to be taken
    // as plain text that matches no row.
    for (const char16_t* numero : {u"1\" OR \"1\"=\"1", u"x'; DROP TABLE resultats; --"}) {
        SCOPED_TRACE(CString(numero).ToUtf8());
        EXPECT_THROW(l->ecrit_echantillon(numero, [](CBDDCommunication& b) { b.m_ufc_man = 666; }), CDBException);
        EXPECT_EQ(l->lit_echantillon(numero), 0);
        // As the number of a real row, only that row changes.
        source.execute("INSERT INTO resultats (sample) VALUES (?)", {ValeurOdbc::de_texte(numero)});
        l->ecrit_echantillon(numero, [](CBDDCommunication& b) { b.m_ufc_man = 666; });
        EXPECT_EQ(valeur_sqlite(source.base(), "SELECT count(*) FROM resultats WHERE \"ufc man\" = 666"), "1");
        // Takes the added row out again, so the table is back to S-1 and S-2 for the next number
        // and for the final count of 2.
        execute_sqlite(source.base(), "DELETE FROM resultats WHERE \"ufc man\" = 666");
    }
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT count(*) FROM resultats"), "2");
    EXPECT_EQ(valeur("\"ufc man\"", "S-1"), "NULL");
}

// ---------------------------------------------------------------- statements

TEST_F(Lims, StatementOfAChangedMediumAndDilution)
{
    regle({{u"ColonyCounter", u"BDDDriver", u"LIMS_TEST"},
           {u"ColonyCounter", u"SampleNumberField", u"sample"},
           {u"ColonyCounter", u"AgarCodeField", u"medium"},
           {u"ColonyCounter", u"VolField", u"volume"},
           {u"ColonyCounter", u"DilutionRateField", u"dilution"}});
    CBDDCommunicationODBC l(u"resultats", EnvironnementLims{reglages.get(), {}});
    ASSERT_TRUE(l.lit_configuration());
    ASSERT_TRUE(l.ouvre());
    ligne("S-1");
    ASSERT_EQ(l.lit_echantillon(u"S-1"), 1);
    // Marks the starting point: what is assigned from here on counts as changed. Calling it again
    // before the volume is set drops medium and dilution from the next statement.
    l.debut_edition();
    l.m_code_milieu = u"TSA";
    l.m_taux_dilution = u"1/50";
    const InstructionUpdate u = l.construit_update(u"S-1");
    // Volume is configured too but left out, because it did not change. The values follow the
    // order of the question marks, with the sample number last for the WHERE part.
    EXPECT_EQ(u.texte, CString(u"UPDATE resultats SET medium=?,dilution=? WHERE sample=?"));
    ASSERT_EQ(u.valeurs.size(), 3u);
    EXPECT_EQ(u.valeurs[0], ValeurOdbc::de_texte(u"TSA"));
    EXPECT_EQ(u.valeurs[1], ValeurOdbc::de_texte(u"1/50"));
    EXPECT_EQ(u.valeurs[2], ValeurOdbc::de_texte(u"S-1"));
    // A number travels as a number.
    l.debut_edition();
    l.m_volume = 0.5f;
    const InstructionUpdate v = l.construit_update(u"S-1");
    EXPECT_EQ(v.texte, CString(u"UPDATE resultats SET volume=? WHERE sample=?"));
    EXPECT_EQ(v.valeurs[0], ValeurOdbc::de_reel(0.5f));
}

TEST_F(Lims, BracketedNamesGetTheDriversQuote)
{
    regle({{u"ColonyCounter", u"BDDDriver", u"LIMS_TEST"},
           {u"ColonyCounter", u"SampleNumberField", u"[sample]"},
           {u"ColonyCounter", u"GermeCodeField", u"germ"},
           {u"ColonyCounter", u"UFCManField", u"[ufc man]"},
           {u"ColonyCounter", u"DilutionRateField", u"dilution"}});
    CBDDCommunicationODBC l(u"[resultats]", EnvironnementLims{reglages.get(), {}});
    ASSERT_TRUE(l.lit_configuration());
    ASSERT_TRUE(l.ouvre());
    ligne("S-1");
    ASSERT_EQ(l.lit_echantillon(u"S-1"), 1);
    l.debut_edition();
    l.m_ufc_man = 3;
    // Bracketed names lose their brackets and get the quote character of the driver, here the
    // double quote. A name without brackets would go in as it stands.
    EXPECT_EQ(l.construit_update(u"S-1").texte, CString(u"UPDATE \"resultats\" SET \"ufc man\"=? WHERE \"sample\"=?"));

    // The name rules themselves.
    EXPECT_EQ(RecordsetLims::cite(u"[a]]b]", u"`"), CString(u"`a]b`"));
    // The outer brackets go, ]] becomes a single ], and a quote character inside the name is
    // doubled, so a"b turns into "a""b". With no quote character a bracketed name cannot be
    // written and cite() throws; a plain name needs none.
    EXPECT_EQ(RecordsetLims::cite(u"[a\"b]", u"\""), CString(u"\"a\"\"b\""));
    EXPECT_EQ(RecordsetLims::cite(u"plain_name.x", u"\""), CString(u"plain_name.x"));
    EXPECT_THROW(RecordsetLims::cite(u"[a b]", u""), CDBException);
    // Without brackets, spaces, semicolons, quotes, dashes as in "a--" and letters such as é are
    // refused. Brackets admit a space or é, but not an empty name, a line break or a single ]
    // inside.
    for (const char16_t* refuse : {u"a b", u"a;b", u"a\"b", u"[a]b]", u"[]", u"a--", u"[a\nb]", u"é"})
        EXPECT_FALSE(RecordsetLims::nom_acceptable(refuse)) << CString(refuse).ToUtf8();
    for (const char16_t* accepte : {u"UFC_Man", u"dbo.resultats", u"[ufc man]", u"[a]]b]", u"[é]"})
        EXPECT_TRUE(RecordsetLims::nom_acceptable(accepte)) << CString(accepte).ToUtf8();
}

TEST_F(Lims, InhibitionZoneSetListStartsWithTheFirstChangedDisc)
{
    regle({{u"Antibio", u"BDDDriverAntibio", u"LIMS_TEST"},
           {u"Antibio", u"SampleNumberField", u"sample"},
           {u"Antibio", u"ParameterNameField", u"param"},
           {u"Antibio", u"InhibitionZoneDiameterField1", u"d1"},
           {u"Antibio", u"InhibitionZoneSensitivityField1", u"s1"},
           {u"Antibio", u"AntibioticNameField1", u"a1"},
           {u"Antibio", u"InhibitionZoneDiameterField2", u"d2"}});
    CBDDCommunicationAntibioODBC l(u"antibio", EnvironnementLims{reglages.get(), {}});
    ASSERT_TRUE(l.lit_configuration());
    ASSERT_TRUE(l.ouvre());
    source.execute("INSERT INTO antibio (sample, param) VALUES ('A-1', 'EUCAST 2026')");
    ASSERT_EQ(l.lit_echantillon(u"A-1"), 1);
    EXPECT_EQ(l.m_nom_parametre, CString(u"EUCAST 2026"));
    l.debut_edition();
    // The first disc's diameter comes before its sensitivity in the column order but is unchanged,
    // so the list has to start at s1 without a leading comma.
    l.m_sensibilite[0] = u"S";
    l.m_diametre[1] = u"18";
    EXPECT_EQ(l.construit_update(u"A-1").texte, CString(u"UPDATE antibio SET s1=?,d2=? WHERE sample=?"));

    l.ecrit_echantillon(u"A-1", [](CBDDCommunicationAntibio& b) {
        b.m_diametre[0] = u"22.5";
        b.m_sensibilite[0] = u"R";
        b.m_nom_antibiotique[0] = u"AMX";
    });
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT d1 || '|' || s1 || '|' || a1 FROM antibio"), "22.5|R|AMX");
}

TEST_F(Lims, InhibitionZoneNumericFlagsFromTheColumnTypesAndNoCredentials)
{
    // The login and password are set for the counter's section. The antibiotic link's connection
    // string still names the data source alone.
    regle(u"ColonyCounter", u"BDDLogin", u"analyst");
    regle(u"ColonyCounter", u"BDDPassword", u"00112233445566778899AABBCCDDEEFF");
    auto l = antibio();
    // The flag comes from the type of the column in the database, which is why the link is opened
    // first; a disc without a column counts as not numeric.
    EXPECT_TRUE(l->m_diametre_numerique[0]);  // REAL
    EXPECT_FALSE(l->m_diametre_numerique[1]); // VARCHAR(255)
    EXPECT_FALSE(l->m_diametre_numerique[2]); // no column
    EXPECT_EQ(l->GetDefaultConnect(), CString(u"DSN=LIMS_TEST"));
    EXPECT_EQ(l->GetDefaultSQL(), CString(u"antibio"));
    EXPECT_TRUE(l->dsn_existe());
    const CTime quand(2026, 12, 9, 8, 0, 0);
    source.execute("INSERT INTO antibio (sample) VALUES ('A-2')");
    l->ecrit_echantillon(u"A-2", [&](CBDDCommunicationAntibio& b) {
        b.m_heure_analyse = quand; // not configured here: not written
        b.m_nom_operateur = u"Jo";
    });
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT operator FROM antibio WHERE sample = 'A-2'"), "Jo");
}

} // namespace
