#pragma once
// The program installed with its resource folder in a test's own folder: the
// settings take their program folder (the shipped factory files) from
// <root>/factory, as on a machine where the program is installed there, so a
// test arranges those files without touching the source tree's resources.

#include "model/reglages/reglages_application.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// While it lives, the program's resource folder is `root`; the earlier one
// comes back after. Keep it short-lived: texts and pictures first loaded
// meanwhile would be looked for there too.
class ResourceRootOverride {
public:
    explicit ResourceRootOverride(const std::filesystem::path& root)
    {
        if (const char* before = std::getenv(VARIABLE))
            m_before = before;
        ::setenv(VARIABLE, root.c_str(), 1);
    }
    ~ResourceRootOverride()
    {
        if (m_before)
            ::setenv(VARIABLE, m_before->c_str(), 1);
        else
            ::unsetenv(VARIABLE);
    }
    ResourceRootOverride(const ResourceRootOverride&) = delete;
    ResourceRootOverride& operator=(const ResourceRootOverride&) = delete;

private:
    static constexpr const char* VARIABLE = "ZENT_RESOURCES";
    std::optional<std::string> m_before;
};

// Settings as the program installed at `root` makes them: their program
// folder is <root>/factory.
inline CReglages_application settings_installed_at(const std::filesystem::path& root,
                                                   EnvironnementReglages environnement = {})
{
    const ResourceRootOverride installation(root);
    return CReglages_application(std::move(environnement));
}
