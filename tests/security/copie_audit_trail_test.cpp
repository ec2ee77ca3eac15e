// The desktop copy of the audit trail's backup.

#include "security/audit/copie_audit_trail.h"

#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Points the application's folders at a temporary tree, then calls the copy once with no backup
// present and once with both a backup and an older desktop copy in place.
TEST(SauvegardeAuditTrail, CopiedToTheDesktopReplacingTheFormerCopy)
{
    TempFolder racine{"zsvg"};
    Paths::Folders dossiers;
    dossiers.common_documents = from_fs_path(racine / "common");
    dossiers.desktop = from_fs_path(racine / "home" / "Desktop");
    set_paths(Paths(dossiers));
    // No backup yet: nothing is made.
    EXPECT_FALSE(copie_sauvegarde_audit_trail_bureau());
    EXPECT_FALSE(fs::exists(racine / "home" / "Desktop" / "zent_audit_trail.zip"));
    racine.write("common/svg_at_vel.zip", std::string("PK\x03\x04zip", 7));
    // Different content from the backup, so the equality check below fails if the old copy is kept
    // or appended to.
    racine.write("home/Desktop/zent_audit_trail.zip", "old");
    EXPECT_TRUE(copie_sauvegarde_audit_trail_bureau());
    EXPECT_EQ(read_file(racine / "home" / "Desktop" / "zent_audit_trail.zip"), std::string("PK\x03\x04zip", 7));
    // The paths set above outlast this test's locals, so they are cleared here; EXPECT failures do
    // not return early, so this line is still reached.
    set_paths(std::nullopt);
}

}  // namespace
