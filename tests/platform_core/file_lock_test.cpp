// A lock another process holds is never waited for without end: past the
// bound the program's handler is asked, told which lock and who holds it;
// it waits on or gives up, and an ending program gives up at once.

#include "platform/core/file_lock.h"

#include "tests/support/files.h"
#include "tests/support/held_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Demande {
    std::string verrou;
    std::string detenteur;
};

std::vector<Demande> g_demandes;
HeldLock* g_a_relacher = nullptr;  // let go of at the first question

bool abandonne(const std::string& verrou, const std::string& detenteur)
{
    g_demandes.push_back({verrou, detenteur});
    return false;
}

bool relache_et_attend(const std::string& verrou, const std::string& detenteur)
{
    g_demandes.push_back({verrou, detenteur});
    if (g_a_relacher)
        g_a_relacher->release();
    return true;
}

bool jamais_demande(const std::string& verrou, const std::string&)
{
    ADD_FAILURE() << "asked about " << verrou << " while the program ends";
    return false;
}

class VerrouTenu : public ::testing::Test {
protected:
    VerrouTenu()
    {
        g_demandes.clear();
        set_lock_wait_bound(0ms);
    }
    ~VerrouTenu() override
    {
        set_lock_busy_handler(nullptr);
        set_lock_wait_bound(5000ms);
        note_end_requested(false);
        g_a_relacher = nullptr;
    }
    TempFolder dossier;
    const fs::path verrou = dossier.path() / ".ZENT_VELMORANTICS.INI.lock";
};

} // namespace

TEST_F(VerrouTenu, PastItsBoundTheHandlerIsToldWhoHoldsItAndGivingUpTakesNothing)
{
    HeldLock tenu(verrou);
    ASSERT_TRUE(tenu.held());
    set_lock_busy_handler(abandonne);
    FileLock lock(verrou.string());
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(errno, EWOULDBLOCK);
    ASSERT_EQ(g_demandes.size(), 1u);
    EXPECT_EQ(g_demandes[0].verrou, verrou.string());
    EXPECT_EQ(g_demandes[0].detenteur, "process " + std::to_string(tenu.pid()) + " (flock)");
    // Without a handler the wait gives up as well.
    set_lock_busy_handler(nullptr);
    EXPECT_FALSE(FileLock(verrou.string()).locked());
}

TEST_F(VerrouTenu, WaitingOnTakesTheLockOnceItsHolderLetsGo)
{
    HeldLock tenu(verrou);
    g_a_relacher = &tenu;
    set_lock_busy_handler(relache_et_attend);
    FileLock lock(verrou.string());
    EXPECT_TRUE(lock.locked());
    EXPECT_EQ(g_demandes.size(), 1u);
}

TEST_F(VerrouTenu, AnEndingProgramGivesUpAtOnceWithoutAsking)
{
    HeldLock tenu(verrou);
    set_lock_wait_bound(600s);
    set_lock_busy_handler(jamais_demande);
    note_end_requested();
    EXPECT_FALSE(FileLock(verrou.string()).locked());
    // A free lock is still taken.
    tenu.release();
    EXPECT_TRUE(FileLock(verrou.string()).locked());
}
