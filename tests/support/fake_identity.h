#pragma once
// A user, groups and group ids, the machine's other users and its name given
// by the test; installed for the object's lifetime in place of the system's
// identity.

#include "platform/core/identity.h"

#include <map>
#include <string>
#include <vector>

class FakeIdentity final : public IdentitySource {
public:
    FakeIdentity() { set_identity(this); }
    ~FakeIdentity() override { set_identity(nullptr); }
    FakeIdentity(const FakeIdentity&) = delete;
    FakeIdentity& operator=(const FakeIdentity&) = delete;

    CString user_name() const override { return name; }
    bool is_superuser() const override { return superuser; }
    std::vector<std::string> group_names() const override { return groups; }
    std::optional<unsigned> group_id(const std::string& group) const override
    {
        const auto it = ids.find(group);
        return it == ids.end() ? std::nullopt : std::optional<unsigned>(it->second);
    }
    std::optional<CString> home_folder(const CString& user) const override
    {
        const auto it = homes.find(user);
        return it == homes.end() ? std::nullopt : std::optional<CString>(it->second);
    }
    CString machine_name() const override { return machine; }

    CString name = u"anna";
    bool superuser = false;
    std::vector<std::string> groups; // Unix names, e.g. "velmorantics-zent-approver"
    std::map<std::string, unsigned> ids;
    std::map<CString, CString> homes; // login name -> home folder
    CString machine = u"labpc";
};
