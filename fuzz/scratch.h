#pragma once
// A private folder for targets whose reader takes a path: created once per
// process, emptied by the target as it needs.

#include "platform/core/cstring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zent_fuzz {

// The folder (created on first use, removed at exit).
const CString& scratch_folder();
// Writes the bytes to <scratch folder>/<name> and returns that path.
CString scratch_file(const char* name, const std::uint8_t* data, std::size_t size);
// The whole content of a file (empty when it cannot be read).
std::vector<std::uint8_t> file_bytes(const CString& path);

}  // namespace zent_fuzz

namespace zent_fuzz {

// Installs, once, user-interface services that answer every box with its
// first button and every chooser with a cancel: readers that report an error
// must find someone to tell.
void install_quiet_services();

}  // namespace zent_fuzz
