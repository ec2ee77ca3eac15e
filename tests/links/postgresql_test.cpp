// The counter's LIMS scenario against PostgreSQL through psqlODBC, in a
// throwaway cluster: CTest runs these tests under pg_virtualenv, which sets
// PGHOST, PGPORT, PGUSER and PGPASSWORD. Elsewhere they are skipped with the
// reason. There, double quotes name columns and a password may hold ";".

#include "links/lims/bdd_communication.h"
#include "links/lims/mot_de_passe_bdd.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "resource_ids.h"
#include "platform/core/services.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Returns the first of the two paths, one per processor architecture, where the driver library
// exists. An empty string means neither does, and SetUp then skips the test.
std::string pilote_postgresql()
{
    for (const char* chemin :
         {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so", "/usr/lib/aarch64-linux-gnu/odbc/psqlodbca.so"})
        if (std::filesystem::exists(chemin))
            return chemin;
    return {};
}

// Works through two accounts: m_admin logs in as PGUSER to build the tables and check results,
// while the link under test logs in as limsuser with the settings written here. Checks therefore
// go around the link and don't rely on what it reports.
class PostgreSql : public ::testing::Test {
protected:
    // Runs before each test and rebuilds everything. GTEST_SKIP returns from here, so nothing
    // below it runs and the test body is not entered, but TearDown still is.
    void SetUp() override
    {
        if (pilote_postgresql().empty())
            GTEST_SKIP() << "psqlODBC is not installed (package odbc-postgresql)";
        const char* port = std::getenv("PGPORT");
        const char* mot_de_passe = std::getenv("PGPASSWORD");
        // These must be checked before the strings below are built, since appending a null pointer
        // to a std::string is undefined. PGHOST and PGDATABASE may be missing: they fall back to
        // "localhost" and "postgres".
        if (!port || !mot_de_passe || !std::getenv("PGUSER"))
            GTEST_SKIP() << "no PostgreSQL cluster: these tests run under pg_virtualenv (CTest test "
                            "zent_links_postgresql)";
        // The section name is what the "Driver=" line of odbc.ini refers to, so the two files must
        // keep the same name.
        m_dossier.write("odbcinst.ini", "[PostgreSQL]\nDriver=" + pilote_postgresql() + "\n");
        m_dossier.write("odbc.ini", std::string("[LIMS_PG]\nDriver=PostgreSQL\nServername=") +
                                        (std::getenv("PGHOST") ? std::getenv("PGHOST") : "localhost") +
                                        "\nPort=" + port + "\nDatabase=" +
                                        (std::getenv("PGDATABASE") ? std::getenv("PGDATABASE") : "postgres") + "\n");
        // unixODBC looks for odbcinst.ini in the folder ODBCSYSINI and reads the data sources from
        // the file ODBCINI. Both must be set before the first connection, which is the admin()
        // call below.
        setenv("ODBCSYSINI", m_dossier.path().c_str(), 1);
        setenv("ODBCINI", (m_dossier / "odbc.ini").c_str(), 1);
        m_admin = CString::FromUtf8(std::string("DSN=LIMS_PG;UID=") + std::getenv("PGUSER") + ";PWD=" + mot_de_passe);
        // The cluster outlives a test, so leftovers of the previous one go first. The tables go
        // before the role, because PostgreSQL refuses to drop a role that still holds privileges
        // on them. The trigger adds a row to journal for each row updated, even when the new
        // values equal the old ones, so counting journal counts the updates that really reached
        // the table.
        for (const char* sql :
             {"DROP TABLE IF EXISTS resultats, journal", "DROP FUNCTION IF EXISTS note() CASCADE",
              "DROP ROLE IF EXISTS limsuser",
              "CREATE ROLE limsuser LOGIN PASSWORD 'Lab;pw'",
              "CREATE TABLE resultats (sample VARCHAR(255), medium VARCHAR(255), germ VARCHAR(255), volume REAL,"
              " dilution VARCHAR(255), \"ufc man\" INTEGER, validation_time TIMESTAMP, operator VARCHAR(255),"
              " comments VARCHAR(255))",
              "CREATE TABLE journal (n INTEGER)",
              "CREATE FUNCTION note() RETURNS trigger AS $$ BEGIN INSERT INTO journal VALUES (1); RETURN NEW; END; "
              "$$ LANGUAGE plpgsql",
              "CREATE TRIGGER t AFTER UPDATE ON resultats FOR EACH ROW EXECUTE FUNCTION note()",
              "GRANT ALL ON resultats, journal TO limsuser",
              "INSERT INTO resultats (sample, medium, germ, volume, dilution, comments) VALUES "
              "('S-1', 'VRBG', 'ECOLI', 0.1, '1/100', 'from the LIMS'), ('S-2', 'PCA', 'ECOLI', 1, '1/10', '')"})
            admin(sql);

        EnvironnementReglages e;
        reglages = std::make_unique<CReglages_application>(e);
        // The machine's settings file, as the start-up finds it.
        set_paths(paths_under_root(m_dossier.path()));
        std::filesystem::create_directories(m_dossier / "etc");
        reglages->chemin_fichier_ini();
        // The column with a space is given in brackets here, while PostgreSQL knows it as "ufc
        // man" in double quotes, so the link has to convert the quoting. The table name is not
        // among the keys: lien() passes it.
        for (const auto& [cle, valeur] : std::vector<std::pair<const char16_t*, const char16_t*>>{
                 {u"BDDDriver", u"LIMS_PG"},
                 {u"BDDLogin", u"limsuser"},
                 {u"SampleNumberField", u"sample"},
                 {u"AgarCodeField", u"medium"},
                 {u"GermeCodeField", u"germ"},
                 {u"VolField", u"volume"},
                 {u"DilutionRateField", u"dilution"},
                 {u"UFCManField", u"[ufc man]"},
                 {u"ValidationTimeField", u"validation_time"},
                 {u"ValidationOppField", u"operator"},
                 {u"CommentsField", u"comments"}})
            reglages->WriteProfileString(u"ColonyCounter", cle, valeur);
        // "Lab;pw" as stored by the program.
        const auto octets = chiffre(u"Lab;pw", *prepare_cle(CLE_MOT_DE_PASSE_DEFAUT));
        // The clear text must stay the same as the password in CREATE ROLE above, or limsuser
        // cannot log in.
        reglages->WriteProfileString(u"ColonyCounter", u"BDDPassword", octets_vers_hex(*octets));
    }
    // Undoes what is global to the process. It also runs after a skipped SetUp, when there may be
    // nothing to undo.
    void TearDown() override
    {
        set_paths(std::nullopt);
        unsetenv("ODBCINI");
        unsetenv("ODBCSYSINI");
    }

    void admin(const char* sql) const
    {
        ConnexionOdbc c;
        c.connecte(m_admin);
        InstructionOdbc i(c);
        i.execute(CString::FromUtf8(sql), {});
    }
    // Gives the first column of the first row as text, with "<no row>" to tell a missing row from
    // an empty value. The connection is its own, so it sees only what the link has committed, and
    // it still works after a server restart.
    std::string valeur(const char* sql) const
    {
        ConnexionOdbc c;
        c.connecte(m_admin);
        InstructionOdbc i(c);
        i.execute(CString::FromUtf8(sql), {});
        return i.suivante() ? i.colonne(1, TypeValeur::texte).texte.ToUtf8() : "<no row>";
    }
    // Reads the settings but does not open the connection. A test that changes a setting must do
    // so before calling this. The link keeps a plain pointer to the fixture's settings, so it must
    // not outlive the test.
    std::unique_ptr<CBDDCommunicationODBC> lien()
    {
        auto l = std::make_unique<CBDDCommunicationODBC>(u"resultats", EnvironnementLims{reglages.get(), {}});
        EXPECT_TRUE(l->lit_configuration());
        return l;
    }

    TempFolder m_dossier;
    CString m_admin;
    std::unique_ptr<CReglages_application> reglages;
};

TEST_F(PostgreSql, CounterScenarioWithAPasswordHoldingASemicolon)
{
    auto l = lien();
    // Unless it is quoted in the connection string, the password would end at its ";" and the
    // server would receive "Lab".
    ASSERT_TRUE(l->ouvre());

    ASSERT_EQ(l->lit_echantillon(u"S-1"), 1);
    EXPECT_EQ(l->m_code_milieu, CString(u"VRBG"));
    EXPECT_FLOAT_EQ(l->m_volume, 0.1f);
    EXPECT_EQ(l->m_taux_dilution, CString(u"1/100"));

    const CTime quand(2026, 12, 9, 14, 30, 5);
    // The callback changes three members only; the comment read from the row must come through
    // untouched, as checked below.
    l->ecrit_echantillon(u"S-1", [&](CBDDCommunication& b) {
        b.m_ufc_man = 142;
        b.m_heure_validation = quand;
        b.m_operateur_validation = u"Durand";
    });
    EXPECT_EQ(valeur("SELECT \"ufc man\" FROM resultats WHERE sample = 'S-1'"), "142");
    // The first 19 characters are the date and time to the second; a fraction after them would not
    // matter.
    EXPECT_EQ(valeur("SELECT validation_time FROM resultats WHERE sample = 'S-1'").substr(0, 19),
              "2026-12-09 14:30:05");
    EXPECT_EQ(valeur("SELECT operator FROM resultats WHERE sample = 'S-1'"), "Durand");
    EXPECT_EQ(valeur("SELECT comments FROM resultats WHERE sample = 'S-1'"), "from the LIMS");
    // One row in journal means the three fields went in a single UPDATE of a single row.
    EXPECT_EQ(valeur("SELECT count(*) FROM journal"), "1");

    // Unchanged: nothing sent. Missing and hostile numbers: errors, no change.
    l->ecrit_echantillon(u"S-1", [](CBDDCommunication&) {});
    EXPECT_EQ(valeur("SELECT count(*) FROM journal"), "1");
    // The second number would close a double-quoted name and the third a single-quoted text if
    // they were pasted into the SQL. Sent as plain values, they match no sample.
    for (const char16_t* numero : {u"S-404", u"1\" OR \"1\"=\"1", u"x'; DROP TABLE resultats; --"})
        EXPECT_THROW(l->ecrit_echantillon(numero, [](CBDDCommunication& b) { b.m_ufc_man = 666; }), CDBException);
    EXPECT_EQ(valeur("SELECT count(*) FROM resultats WHERE \"ufc man\" = 666"), "0");
    EXPECT_EQ(valeur("SELECT count(*) FROM journal"), "1");
}

// The server restarts between two writes of a sample's results (two
// SAVEs): the second finds the connection lost, connects again once and
// writes its row. A server that stays down is told at the write, and the
// link reconnects at the write after it comes back.
TEST_F(PostgreSql, TheLinkConnectsAgainAfterTheServerRestarted)
{
    const char* version = std::getenv("PGVERSION");
    if (!version)
        GTEST_SKIP() << "pg_virtualenv gave no PGVERSION: the cluster cannot be restarted";
    const std::string cluster = std::string("pg_ctlcluster ") + version + " regress ";
    auto l = lien();
    ASSERT_TRUE(l->ouvre());
    l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_ufc_man = 11; });
    EXPECT_EQ(valeur("SELECT \"ufc man\" FROM resultats WHERE sample = 'S-1'"), "11");

    ASSERT_EQ(std::system((cluster + "restart >/dev/null 2>&1").c_str()), 0);
    // No call to ouvre() here: the write itself has to notice the dead connection and replace it.
    l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_ufc_man = 22; });
    EXPECT_EQ(valeur("SELECT \"ufc man\" FROM resultats WHERE sample = 'S-1'"), "22");
    EXPECT_TRUE(l->IsOpen());

    ASSERT_EQ(std::system((cluster + "stop >/dev/null 2>&1").c_str()), 0);
    EXPECT_THROW(l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_ufc_man = 33; }), CDBException);
    EXPECT_FALSE(l->IsOpen());
    ASSERT_EQ(std::system((cluster + "start >/dev/null 2>&1").c_str()), 0);
    // First call after the server is back, so this read has to reconnect by itself.
    EXPECT_EQ(l->lit_echantillon(u"S-2"), 1);
    EXPECT_EQ(l->m_code_milieu, CString(u"PCA"));
    l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_ufc_man = 44; });
    EXPECT_EQ(valeur("SELECT \"ufc man\" FROM resultats WHERE sample = 'S-1'"), "44");
}

// A wrong password is named as such at the opening and again at a later
// read or write (the SAVE), not "not connected".
TEST_F(PostgreSql, WrongPasswordIsNamedAtTheOpeningAndAtTheWrite)
{
    const auto octets = chiffre(u"not the password", *prepare_cle(CLE_MOT_DE_PASSE_DEFAUT));
    reglages->WriteProfileString(u"ColonyCounter", u"BDDPassword", octets_vers_hex(*octets));
    auto l = lien();
    const CString refuse = load_string(IDS_LIMS_MOT_DE_PASSE_REFUSE);
    // The same link goes through the three steps, so the read and the write come after an opening
    // that already failed.
    for (const char* quand : {"opening", "read", "write"}) {
        SCOPED_TRACE(quand);
        try {
            if (std::string(quand) == "opening")
                l->ouvre();
            else if (std::string(quand) == "read")
                l->lit_echantillon(u"S-1");
            else
                l->ecrit_echantillon(u"S-1", [](CBDDCommunication& b) { b.m_ufc_man = 1; });
            ADD_FAILURE() << "a wrong password must not connect";
        } catch (const CDBException& e) {
            // Position 0 means the message begins with the refusal text; the negative result below
            // means the password tried is not shown in it.
            EXPECT_EQ(e.m_strError.Find(refuse), 0) << e.m_strError.ToUtf8();
            EXPECT_LT(e.m_strError.Find(u"not the password"), 0);
        }
    }
    EXPECT_FALSE(l->IsOpen());
}

TEST_F(PostgreSql, UndecipherablePasswordIsTriedEmptyAndTheFailureReported)
{
    reglages->WriteProfileString(u"ColonyCounter", u"BDDPassword", u"235C4989405D60BA0AE9AEF3931416CC");
    auto l = lien();
    // A stored value that cannot be deciphered does not stop the configuration from loading: the
    // password is simply left empty.
    EXPECT_EQ(l->GetDefaultConnect(), CString(u"DSN=LIMS_PG;UID=limsuser;PWD="));
    try {
        l->ouvre();
        ADD_FAILURE() << "an empty password must not connect";
    } catch (const CDBException& e) {
        EXPECT_FALSE(e.m_strError.IsEmpty());
        EXPECT_LT(e.m_strError.Find(u"Lab;pw"), 0);
    }
    EXPECT_FALSE(l->IsOpen());
}

} // namespace
