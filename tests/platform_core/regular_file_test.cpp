#include "platform/core/regular_file.h"
#include "tests/support/files.h"
#include "tests/support/outside_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string contenu(const fs::path& p)
{
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

// Only a regular file goes, and a link the rule allows only when the caller
// asks for it: every other kind of name stays as it was, the file a link
// leads to is never touched, and errno is the caller's afterwards.
TEST(RemoveReplaceable, OnlyARegularFileOrAnOwnLinkGoes)
{
    std::vector<OutsideKind> kinds = non_regular_kinds();
    kinds.insert(kinds.begin(), OutsideKind::regular);
    struct Dossier {
        mode_t mode;
        bool prive;
    };
    for (const Dossier dossier : {Dossier{0700, true}, Dossier{02770, false}}) {
        for (const OwnLink lien : {OwnLink::keep, OwnLink::remove}) {
            for (const OutsideKind kind : kinds) {
                SCOPED_TRACE(kind_name(kind) + (dossier.prive ? " in a private folder" : " in a shared folder") +
                             (lien == OwnLink::keep ? ", links kept" : ", own links removed"));
                TempFolder temp;
                const fs::path nom = temp / "list";
                std::string why;
                if (!make_outside_name(kind, nom, "keep me", why)) {
                    SCOPED_TRACE(why);
                    continue;
                }
                ASSERT_EQ(::chmod(temp.path().c_str(), dossier.mode), 0);
                const bool part = kind == OutsideKind::regular ||
                                  (kind == OutsideKind::link_to_regular && dossier.prive && lien == OwnLink::remove);
                errno = EINTR;
                const int refus = remove_replaceable(nom.string(), lien);
                EXPECT_EQ(errno, EINTR);
                EXPECT_EQ(refus == 0, part);
                std::error_code ec;
                EXPECT_EQ(fs::exists(fs::symlink_status(nom, ec)), !part);
                if (!part) {
                    EXPECT_TRUE(outside_name_intact(kind, nom));
                }
                if (kind == OutsideKind::link_to_regular) {
                    EXPECT_EQ(contenu(nom.string() + ".target"), "keep me");
                }
                if (kind == OutsideKind::link_to_regular && dossier.prive && lien == OwnLink::keep) {
                    EXPECT_EQ(refus, ELOOP);
                }
                ASSERT_EQ(::chmod(temp.path().c_str(), 0700), 0);
            }
        }
    }
    // A name that is not there is already gone.
    TempFolder temp;
    EXPECT_EQ(remove_replaceable((temp / "absent").string(), OwnLink::keep), 0);
}
