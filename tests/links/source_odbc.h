#pragma once
// A real ODBC data source for the link tests: a SQLite database in a
// temporary folder, named in a temporary odbc.ini (ODBCINI) whose driver is
// Debian's SQLite ODBC driver given by its path (also registered as
// "SQLite3" in a temporary odbcinst.ini, ODBCSYSINI), so no machine-wide
// configuration is needed.
// The LIMS tables of both modes are made through the link's own ODBC layer.

#include "links/lims/odbc.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string pilote_sqlite()
{
    for (const char* chemin : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                               "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"})
        if (std::filesystem::exists(chemin))
            return chemin;
    return "libsqlite3odbc.so";
}

// The colony counter's table: some names need brackets (a blank inside).
inline const char* const TABLE_COMPTEUR_SQL =
    "CREATE TABLE resultats (sample VARCHAR(255), medium VARCHAR(255), germ VARCHAR(255), volume REAL,"
    " dilution VARCHAR(255), \"ufc man\" INTEGER, ufc_auto INTEGER, ufcml_man REAL, ufcml_auto REAL,"
    " control_time TIMESTAMP, validation_time TIMESTAMP, operator VARCHAR(255), device VARCHAR(255),"
    " comments VARCHAR(255), c1_man INTEGER, c1_ml_man REAL, \"c2 man\" INTEGER, c2_ml_man REAL)";
// The inhibition-zone table.
inline const char* const TABLE_ANTIBIO_SQL =
    "CREATE TABLE antibio (sample VARCHAR(255), param VARCHAR(255), operator VARCHAR(255),"
    " analysed TIMESTAMP, bacteria VARCHAR(255), device VARCHAR(255), comments VARCHAR(255),"
    " d1 REAL, s1 VARCHAR(255), a1 VARCHAR(255), d2 VARCHAR(255), s2 VARCHAR(255), a2 VARCHAR(255))";

class SourceOdbc {
public:
    explicit SourceOdbc(const std::string& nom = "LIMS_TEST") : m_nom(nom)
    {
        m_dossier.write("odbcinst.ini", "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" + pilote_sqlite() + "\n");
        // The driver by its path: unixODBC keeps the first ODBCSYSINI of a
        // process, so a later test's odbcinst.ini may never be read.
        m_dossier.write("odbc.ini", "[" + nom + "]\nDriver=" + pilote_sqlite() + "\nDatabase=" + base().string() + "\n");
        setenv("ODBCSYSINI", m_dossier.path().c_str(), 1);
        setenv("ODBCINI", (m_dossier / "odbc.ini").c_str(), 1);
    }
    ~SourceOdbc()
    {
        unsetenv("ODBCINI");
        unsetenv("ODBCSYSINI");
    }

    const std::string& nom() const { return m_nom; }
    std::filesystem::path base() const { return m_dossier / "lims.db"; }
    const TempFolder& dossier() const { return m_dossier; }

    // Runs statements on the database through the link's own ODBC layer.
    void execute(const std::string& sql, const std::vector<ValeurOdbc>& valeurs = {}) const
    {
        ConnexionOdbc c;
        c.connecte(CString::FromUtf8("DSN=" + m_nom));
        InstructionOdbc i(c);
        i.execute(CString::FromUtf8(sql), valeurs);
    }
    void tables_lims() const
    {
        execute(TABLE_COMPTEUR_SQL);
        execute(TABLE_ANTIBIO_SQL);
    }

private:
    TempFolder m_dossier;
    std::string m_nom;
};
