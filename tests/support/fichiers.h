#pragma once
// File helpers for tests: whole-file reads and writes, and a temporary
// folder per test that is removed afterwards.

#include <filesystem>
#include <string>

std::string lit_fichier(const std::filesystem::path& chemin);
void ecrit_fichier(const std::filesystem::path& chemin, const std::string& octets);

// A fresh folder named after the running test, removed by the destructor.
class DossierTemporaire {
public:
    explicit DossierTemporaire(const std::string& prefixe = "zent");
    ~DossierTemporaire();
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;
    const std::filesystem::path& chemin() const { return m_chemin; }
    std::filesystem::path operator/(const std::string& nom) const { return m_chemin / nom; }

private:
    std::filesystem::path m_chemin;
};
