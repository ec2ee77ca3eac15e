// A fresh installation as a lab meets it: the machine prepared by the
// installation step starts quietly, a trail deleted since is reported, and
// the machine's shared files follow one rule and hold each setting once.

#include "tests/app/machine.h"

#include "model/fichiers/dossier_utilisateur.h"
#include "resource_ids.h"

#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int installe(const fs::path& commun)
{
    const std::string commande = "ZENT_GROUP=zent-test-absent '" +
                                 (fs::path(ZENT_SOURCE_DIR) / "scripts/install-machine").string() + "' '" +
                                 commun.string() + "'";
    const int r = std::system(commande.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

// One start and exit; the boxes the test expects are set by the caller.
void demarre(Machine& m)
{
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    app.ferme_programme();
    app.ExitInstance();
}

class PremierUsage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The installation step, not the test machine, places the store.
        fs::remove_all(m.commun());
        ASSERT_EQ(installe(m.racine() / "common"), 0);
    }
    Machine m;
};

TEST_F(PremierUsage, InstalledMachineStartsQuietlyAndADeletedTrailIsReported)
{
    m.hote.expect_box(IDS_ASTUCE, IDOK);
    demarre(m);
    EXPECT_TRUE(m.trail_intact());
    for (const auto& b : m.hote.boxes)
        EXPECT_NE(b.string_id, IDS_AUDIT_TRAIL_EFFACE);

    fs::remove(m.trail());
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    demarre(m);
    EXPECT_TRUE(m.trail_intact());
}

// An administrator works on the machine's data folder: after several starts
// the settings are in one file, and every file the program shares is the
// group's, read and written by it only; in the data folder, where each user
// keeps files of their own (the sticky bit), the group reads them and their
// owner alone writes them.
TEST_F(PremierUsage, SharedFilesFollowOneRuleAndSettingsLiveInOneFile)
{
    m.identite.superuser = true;
    m.identite.ids["zent"] = static_cast<unsigned>(::getegid());
    for (int i = 0; i < 3; ++i) {
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        demarre(m);
    }

    std::vector<fs::path> fichiers_ini;
    std::map<std::string, std::string> ecarts;
    for (const auto& e : fs::recursive_directory_iterator(m.racine() / "common")) {
        struct stat st {};
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        const bool propre = e.path().lexically_relative(m.racine() / "common/ZentK5").native().rfind("..", 0) != 0;
        // The parameter sets there are the group's to change.
        const bool jeux = e.path().filename().string().rfind("parameters", 0) == 0;
        // The shared Documents folder is sticky too; the user's own folder
        // in the data folder is that user's alone.
        const bool collant = propre || e.path().filename() == "Documents";
        const unsigned attendu = !S_ISDIR(st.st_mode)                             ? (propre && !jeux ? 0640u : 0660u)
                                 : est_nom_dossier_utilisateur(e.path().filename().string()) ? 0700u
                                 : collant                                          ? 03770u
                                                                                    : 02770u;
        if ((st.st_mode & 07777) != attendu || st.st_gid != ::getegid())
            ecarts[e.path().string()] = std::to_string(st.st_mode & 07777);
        if (e.path().filename() == "ZENT_VELMORANTICS.INI")
            fichiers_ini.push_back(e.path());
    }
    EXPECT_TRUE(ecarts.empty()) << ::testing::PrintToString(ecarts);
    ASSERT_EQ(fichiers_ini.size(), 1u) << ::testing::PrintToString(fichiers_ini);
    EXPECT_EQ(fichiers_ini[0], m.commun() / "ZENT_VELMORANTICS.INI");
}

// A machine data folder that an earlier version left a settings file in:
// the file moves to the common folder and keeps its settings.
TEST_F(PremierUsage, EarlierMachineSettingsFileMovesToTheCommonFolder)
{
    m.identite.superuser = true;
    const fs::path ancien = m.racine() / "common/ZentK5/ZENT_VELMORANTICS.INI";
    fs::create_directories(ancien.parent_path());
    // (A key the run never rewrites: the last chosen set's name is rewritten
    // with the set the first counter form selects.)
    write_file(ancien, "[ColonyCounter]\nLab note=kept from the earlier version\n");
    m.hote.expect_box(IDS_ASTUCE, IDOK);
    demarre(m);
    EXPECT_FALSE(fs::exists(ancien));
    EXPECT_NE(read_file(m.commun() / "ZENT_VELMORANTICS.INI").find("Lab note=kept from the earlier version"), std::string::npos);
}

} // namespace
