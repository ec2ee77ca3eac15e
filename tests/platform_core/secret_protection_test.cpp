// A process that holds a password and crashes leaves no core file with the
// password in it once it has made itself not dumpable. Each case runs in a
// child process with core files allowed up to the system's limit; a child
// that did not protect itself shows that the test would see a dump.

#include "platform/core/secret_protection.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Plantage {
    bool dumpable = true;   // as the child saw itself just before the crash
    bool core = false;      // the kernel says it dumped
    bool secret_dans_un_fichier = false;
};

// A child in `dossier` holding `secret` (typed into a buffer, as a password
// dialog holds it), protected or not, killed by SIGSEGV.
Plantage plante(const std::filesystem::path& dossier, const std::string& secret, bool protege)
{
    int tube[2];
    if (::pipe(tube) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        rlimit limite{};
        ::getrlimit(RLIMIT_CORE, &limite);
        limite.rlim_cur = limite.rlim_max;
        ::setrlimit(RLIMIT_CORE, &limite);
        if (::chdir(dossier.c_str()) != 0)
            ::_exit(2);
        if (protege && !keep_secrets_out_of_core_files())
            ::_exit(3);
        // The secret typed key by key into memory of its own.
        auto* tape = static_cast<volatile char*>(::malloc(secret.size() + 1));
        for (size_t i = 0; i < secret.size(); ++i)
            tape[i] = secret[i];
        tape[secret.size()] = 0;
        const char vu = process_dumpable() ? 1 : 0;
        if (::write(tube[1], &vu, 1) != 1)
            ::_exit(4);
        std::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
        ::_exit(5);
    }
    ::close(tube[1]);
    Plantage p;
    char vu = 1;
    if (::read(tube[0], &vu, 1) == 1)
        p.dumpable = vu != 0;
    ::close(tube[0]);
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    EXPECT_TRUE(WIFSIGNALED(etat)) << "the child ended with " << etat;
    p.core = WIFSIGNALED(etat) && WCOREDUMP(etat);
    for (const auto& f : std::filesystem::directory_iterator(dossier))
        if (f.is_regular_file() && read_file(f.path()).find(secret) != std::string::npos)
            p.secret_dans_un_fichier = true;
    return p;
}

} // namespace

TEST(SecretProtection, ACrashWhileAPasswordIsHeldLeavesNoCoreFileWithIt)
{
    const std::string secret = "Mot-de-passe-LIMS-" + std::to_string(::getpid()) + "-7f3a";
    TempFolder protege("zcore");
    const Plantage p = plante(protege.path(), secret, true);
    EXPECT_FALSE(p.dumpable);
    EXPECT_FALSE(p.core);
    EXPECT_FALSE(p.secret_dans_un_fichier);

    // Unprotected, the same child leaves its secret in a core file where the
    // system writes one into the working folder.
    TempFolder temoin("zcore");
    const Plantage t = plante(temoin.path(), secret, false);
    EXPECT_TRUE(t.dumpable);
    if (!t.core || !t.secret_dans_un_fichier)
        GTEST_SKIP() << "this system writes no core file into the working folder: only the dumpable flag was checked";
}
