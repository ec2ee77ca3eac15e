/*
 * Gives tests byte-exact file access, a set of program folders gathered under one root, and a
 * temporary folder whose name is built from the process id, a counter and the running test. The
 * folder is created empty by the constructor, filled through write(), and removed with its
 * contents by the destructor.
 */
#include "tests/support/files.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

std::string read_file(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

Paths paths_under_root(const fs::path& root)
{
    const CString r = from_fs_path(root);
    Paths::Folders f;
    f.common_app_data = join_path(r, u"common");
    // Built on the common data folder, so the shared documents follow it if that line changes.
    f.common_documents = join_path(f.common_app_data, u"Documents");
    f.user_app_data = join_path(r, u"home/.local/share");
    f.documents = join_path(r, u"home/Documents");
    f.desktop = join_path(r, u"home/Desktop");
    f.program = join_path(r, u"program");
    f.system_settings = join_path(r, u"etc");
    return Paths(std::move(f));
}

TempFolder::TempFolder(const std::string& prefix)
{
    // The process id keeps parallel test runs apart, the counter two folders
    // of one test.
    static std::atomic<int> serial{0};
    // Null when no test is running; the name then stops at the process id and counter.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    if (info)
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    for (auto& c : name)
        if (c == '/')
            c = '_';
    m_path = fs::temp_directory_path() / name;
    // Process ids are reused, so a folder left by an earlier run could bear the same name.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

fs::path TempFolder::write(const std::string& name, std::string_view content) const
{
    const fs::path file = m_path / name;
    // Lets `name` carry subfolders: "a/b.txt" first creates "a", since opening a stream creates no
    // folders.
    fs::create_directories(file.parent_path());
    write_file(file, content);
    return file;
}
