// The halo legend's names come from the language in force.
#include "analysis/comptage/couleurs_marquage.h"

#include "platform/core/resources.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks that libelles_halo takes its two names from the resources installed at the moment of the
// call, first in English, then with a French file that holds only one of them.
TEST(LibellesHalo, FollowTheLanguageFile)
{
    set_resources(std::make_unique<Resources>(locate_resource_root()));
    EXPECT_EQ(libelles_halo(), std::make_pair(CString(u"With halo"), CString(u"Without halo")));

    TempFolder racine;
    fs::copy(locate_resource_root() / "en", racine / "en", fs::copy_options::recursive);
    fs::create_directories(racine / "fr");
    std::ofstream(racine / "fr" / "strings.txt") << "1018\tAvec halo\n";
    // The English folder was copied beside the French one because the fallback looks under the
    // same root.
    set_resources(std::make_unique<Resources>(racine.path(), "fr"));
    // A text the language lacks stays English.
    EXPECT_EQ(libelles_halo(), std::make_pair(CString(u"Avec halo"), CString(u"Without halo")));
    // The resources are shared by the whole process, so the usual ones go back before the
    // temporary folder disappears.
    set_resources(std::make_unique<Resources>(locate_resource_root()));
}

}  // namespace
