#pragma once
// The targets linked into one executable, by name.

#include "fuzz/fuzz_target.h"

#include <map>
#include <string>

namespace zent_fuzz {

struct Target {
    Entry entry = nullptr;
    Seeds seeds = nullptr;
};

std::map<std::string, Target>& targets();

}  // namespace zent_fuzz
