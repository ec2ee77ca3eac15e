/*
 * Keeps one table of targets by name, filled in two halves: one call records the entry, another
 * the seeds, in either order. The table is built on first use, so a registration may run during
 * static initialisation. Registering a name again replaces that half.
 */
#include "fuzz/fuzz_target.h"

#include "fuzz/registry.h"

namespace zent_fuzz {

std::map<std::string, Target>& targets()
{
    static std::map<std::string, Target> all;
    return all;
}

bool register_entry(const char* target, Entry entry)
{
    targets()[target].entry = entry;
    return true;
}

bool register_seeds(const char* target, Seeds seeds)
{
    targets()[target].seeds = seeds;
    return true;
}

Bytes bytes_of(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

}  // namespace zent_fuzz
