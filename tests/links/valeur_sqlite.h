#pragma once
// One value read straight from a SQLite database file, as text ("NULL" for
// NULL, "<no row>" when the query gives none): what a LIMS test checks
// behind the ODBC link's back; and statements run there the same way.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

inline std::string valeur_sqlite(const std::filesystem::path& base, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string valeur = "<no row>";
    if (sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            valeur = t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(st);
    } else {
        ADD_FAILURE() << "cannot open " << base;
    }
    sqlite3_close(db);
    return valeur;
}

inline void execute_sqlite(const std::filesystem::path& base, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* erreur = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erreur), SQLITE_OK) << (erreur ? erreur : "");
    sqlite3_free(erreur);
    sqlite3_close(db);
}
