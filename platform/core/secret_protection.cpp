#include "platform/core/secret_protection.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool keep_secrets_out_of_core_files()
{
    // The limit as well: a system that dumps even processes that are not
    // dumpable (fs.suid_dumpable = 2) still writes no file.
    const rlimit aucun{0, 0};
    const bool limite = ::setrlimit(RLIMIT_CORE, &aucun) == 0;
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && limite;
}

bool process_dumpable() { return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1; }
