/*
 * Answers who runs the program and which Unix groups count, by way of the replaceable source
 * `g_identity` points to. `SystemIdentity` asks the passwd and group databases and the process's
 * effective ids. The free functions below build on `identity()`: a program group name goes through
 * `unix_group_name`, and the result is looked up among the names `group_names()` gives. The
 * settings sit behind a mutex, while the source pointer has none, so a source is to be installed
 * before other threads ask.
 */
#include "platform/core/identity.h"

#include <algorithm>
#include <cstdlib>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace {

class SystemIdentity final : public IdentitySource {
public:
    CString user_name() const override
    {
        std::vector<char> buffer(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
            return CString::FromUtf8(found->pw_name);
        // A user id without a passwd entry still gets a name, its decimal number, such as "1000".
        return CString::FromUtf8(std::to_string(geteuid()));
    }

    bool is_superuser() const override { return geteuid() == 0; }

    std::vector<std::string> group_names() const override
    {
        // One element more than the count: with a size of 0, getgroups would only report the count
        // again and fill nothing.
        std::vector<gid_t> ids(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)) + 1);
        const int count = getgroups(static_cast<int>(ids.size()), ids.data());
        ids.resize(count < 0 ? 0 : static_cast<size_t>(count));
        // getgroups may leave the effective group out, so it is added; if it was there already,
        // the name test below drops the double. An id without a name in the group database is
        // skipped.
        ids.push_back(getegid());
        std::vector<std::string> names;
        std::vector<char> buffer(16384);
        for (const gid_t id : ids) {
            group gr{};
            group* found = nullptr;
            if (getgrgid_r(id, &gr, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name &&
                std::find(names.begin(), names.end(), found->gr_name) == names.end())
                names.emplace_back(found->gr_name);
        }
        return names;
    }

    std::optional<unsigned> group_id(const std::string& name) const override
    {
        std::vector<char> buffer(16384);
        group gr{};
        group* found = nullptr;
        if (getgrnam_r(name.c_str(), &gr, buffer.data(), buffer.size(), &found) == 0 && found)
            return static_cast<unsigned>(found->gr_gid);
        return std::nullopt;
    }

    std::optional<CString> home_folder(const CString& user) const override
    {
        if (user.IsEmpty())
            return std::nullopt;
        std::vector<char> buffer(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwnam_r(user.ToUtf8().c_str(), &pw, buffer.data(), buffer.size(), &found) != 0 || !found ||
            !found->pw_dir || !*found->pw_dir)
            return std::nullopt;
        return CString::FromUtf8(found->pw_dir);
    }

    CString machine_name() const override
    {
        // Zero-filled and offered one byte short, so a host name cut to fit still ends in a zero.
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0)
            return {};
        return CString::FromUtf8(name);
    }
};

SystemIdentity g_system;
IdentitySource* g_identity = &g_system;
std::mutex g_settings_mutex;
// Built at program start, which is when ZENT_GROUP is read for the default program group.
GroupSettings g_settings;

bool member_of(const std::vector<std::string>& groups, const std::string& name)
{
    return !name.empty() && std::find(groups.begin(), groups.end(), name) != groups.end();
}

} // namespace

IdentitySource& system_identity() { return g_system; }

IdentitySource& identity() { return *g_identity; }

// The source is not owned and must outlive its use; null brings the system's back.
void set_identity(IdentitySource* source) { g_identity = source ? source : &g_system; }

std::string program_group_of_environment()
{
    const char* name = std::getenv("ZENT_GROUP");
    return name && *name ? std::string(name) : std::string("zent");
}

const GroupSettings& group_settings()
{
    std::lock_guard lock(g_settings_mutex);
    return g_settings;
}

void set_group_settings(GroupSettings settings)
{
    std::lock_guard lock(g_settings_mutex);
    g_settings = std::move(settings);
}

// The explicit entry is looked up by the name as given, before trimming and lower-casing. Without
// one, " ZENT_ADMIN " becomes "zent-admin".
std::string unix_group_name(const CString& name)
{
    const auto& explicit_names = group_settings().group_names;
    if (const auto it = explicit_names.find(name); it != explicit_names.end())
        return it->second;
    CString lower = name;
    lower.Trim().MakeLower().Replace(u'_', u'-');
    return lower.ToUtf8();
}

CString current_user_name() { return identity().user_name(); }

bool est_administrateur()
{
    const IdentitySource& id = identity();
    if (id.is_superuser())
        return true;
    const auto groups = id.group_names();
    // These are Unix names already and are compared as they stand, without `unix_group_name`.
    for (const auto& admin : group_settings().administrator_groups)
        if (member_of(groups, admin))
            return true;
    return false;
}

// The superuser gets no shortcut here, unlike in `est_administrateur`: only actual membership
// counts.
bool est_membre_groupe(const CString& nom) { return member_of(identity().group_names(), unix_group_name(nom)); }
