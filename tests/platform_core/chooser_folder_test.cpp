#include "platform/core/chooser_folder.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets HOME for the test's length and puts the former value back.
class HomeVariable {
public:
    explicit HomeVariable(const fs::path& home)
    {
        if (const char* v = std::getenv("HOME"))
            m_before = v;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeVariable()
    {
        if (m_before)
            setenv("HOME", m_before->c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    std::optional<std::string> m_before;
};

// Every chooser opens in the folder asked for, else where the user last chose
// a file, else in Documents, else at home: the first of them that is a folder.
TEST(ChooserFolder, FirstOfAskedLastUsedDocumentsAndHomeThatExists)
{
    TempFolder root;
    set_paths(paths_under_root(root.path()));
    const fs::path home = root.path() / "home";
    HomeVariable variable(home);
    const CString asked = from_fs_path(root.path() / "asked");
    const CString last = from_fs_path(root.path() / "last");
    const CString gone = from_fs_path(root.path() / "gone");
    const CString documents = paths().folder(Folder::documents);
    const struct {
        const char* name;
        CString asked, last_used;
        bool documents, home;  // which of them exist
        CString want;
    } cases[] = {
        {"asked", asked, last, true, true, asked},
        {"asked but gone", gone, last, true, true, last},
        {"none asked", CString(), last, true, true, last},
        {"first chooser of the run", CString(), CString(), true, true, documents},
        {"last folder since gone", CString(), gone, true, true, documents},
        {"no Documents", CString(), CString(), false, true, from_fs_path(home)},
        {"nothing there", gone, gone, false, false, CString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(home, ec);
        fs::create_directories(to_fs_path(asked));
        fs::create_directories(to_fs_path(last));
        if (c.home)
            fs::create_directories(home);
        if (c.documents)
            fs::create_directories(to_fs_path(documents));
        EXPECT_EQ(file_chooser_folder(c.asked, c.last_used), c.want);
    }
    set_paths(std::nullopt);
}

} // namespace
