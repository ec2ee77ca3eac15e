#pragma once
// Who runs the program: user name, Unix groups and the administrator test;
// and the other users of this machine, by name. The lookups go through an
// IdentitySource so tests use fakes.
//
// Group names of the program (the rights groups such as
// "VELMORANTICS_ZENT_APPROVER") map to Unix groups: an explicit entry of
// GroupSettings::group_names, else the name in lower case with '_' as '-'
// ("velmorantics-zent-approver"). The administrator test is true for the
// superuser and for members of GroupSettings::administrator_groups (by default
// "sudo", "wheel" and "admin": the machine's administrators, also when they
// run the program without elevation).

#include "platform/core/cstring.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class IdentitySource {
public:
    virtual ~IdentitySource() = default;
    // The login name of the process's user.
    virtual CString user_name() const = 0;
    virtual bool is_superuser() const = 0;
    // Names of the process's groups (effective and supplementary).
    virtual std::vector<std::string> group_names() const = 0;
    // The id of a group; nothing when it does not exist.
    virtual std::optional<unsigned> group_id(const std::string& name) const = 0;
    // The home folder of the machine's user of that login name; nothing when
    // there is no such user.
    virtual std::optional<CString> home_folder(const CString& user) const = 0;
    // This machine's name (the host name).
    virtual CString machine_name() const = 0;
};

// The system's answers (passwd and group databases, process credentials).
IdentitySource& system_identity();
// The source in force: the system's until set_identity installs another.
IdentitySource& identity();
void set_identity(IdentitySource* source);

// The program's group as the installation scripts name it: the ZENT_GROUP
// environment variable, else "zent".
std::string program_group_of_environment();

struct GroupSettings {
    std::vector<std::string> administrator_groups = {"sudo", "wheel", "admin"};
    std::map<CString, std::string> group_names; // program name -> Unix name
    // The group that owns the files shared between the machine's users.
    std::string program_group = program_group_of_environment();
};
const GroupSettings& group_settings();
void set_group_settings(GroupSettings settings);

// The Unix group a program group name stands for.
std::string unix_group_name(const CString& name);

// The name of the user running the program.
CString current_user_name();
// True when the user administers the machine.
bool est_administrateur();
// True when the user belongs to the group of that name; false for a name
// that maps to no group, so an unknown group never grants a role.
bool est_membre_groupe(const CString& nom);
