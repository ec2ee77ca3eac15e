#include "platform/core/user_dirs.h"

#include <sstream>

std::optional<std::string> user_dir_entry(std::string_view text, const std::string& home, const std::string& key)
{
    std::istringstream in{std::string(text)};
    std::string line;
    const std::string prefix = key + "=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string value;
        for (size_t i = prefix.size(); i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        else if (value.empty() || value.front() != '/')
            return std::nullopt; // only absolute or $HOME-relative values are valid
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        // A folder set to the home folder itself means "not configured",
        // whether or not HOME ends with '/'.
        std::string_view bare_home = home;
        while (bare_home.size() > 1 && bare_home.back() == '/')
            bare_home.remove_suffix(1);
        if (value == bare_home)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}
