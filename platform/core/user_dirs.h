#pragma once
// The desktop's user-dirs.dirs ($XDG_CONFIG_HOME/user-dirs.dirs), where the
// user's documents and desktop folders are named: XDG_<NAME>_DIR="$HOME/...".

#include <optional>
#include <string>
#include <string_view>

// The entry `key` (XDG_DOCUMENTS_DIR...) of the file's text: an absolute or
// "$HOME"-relative folder without its trailing '/'; nothing when absent,
// relative, or the home folder itself (not configured).
std::optional<std::string> user_dir_entry(std::string_view text, const std::string& home, const std::string& key);
