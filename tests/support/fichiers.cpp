/*
 * Reads and writes whole files as raw bytes, and gives a test a temporary folder that is emptied
 * on creation and deleted on destruction.
 */
#include "tests/support/fichiers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

std::string lit_fichier(const fs::path& chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void ecrit_fichier(const fs::path& chemin, const std::string& octets)
{
    std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
    f << octets;
}

DossierTemporaire::DossierTemporaire(const std::string& prefixe)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string nom = prefixe + "_" + std::to_string(::getpid());
    if (info)
        nom += std::string("_") + info->test_suite_name() + "_" + info->name();
    // Names of parameterised tests contain slashes, which would otherwise turn the one folder into
    // nested ones.
    for (auto& c : nom)
        if (c == '/')
            c = '_';
    m_chemin = fs::temp_directory_path() / nom;
    fs::remove_all(m_chemin);
    fs::create_directories(m_chemin);
}

DossierTemporaire::~DossierTemporaire()
{
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which would end the
    // process from a destructor.
    fs::remove_all(m_chemin, ec);
}
