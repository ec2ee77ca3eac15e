#pragma once
// Dialogs a test describes, put in the resources the way the program's own
// are: a dialogs file of their own in the English folder, beside the
// installed files, so that CDialog builds them from the resources like any
// other. While this lives the resources in force are that copy; the set in
// force before comes back when it goes.

#include "platform/ui/dialog_template.h"

#include <filesystem>
#include <string>

class TestDialogs {
public:
    TestDialogs() = default;
    TestDialogs(const TestDialogs&) = delete;
    TestDialogs& operator=(const TestDialogs&) = delete;
    ~TestDialogs();

    // Dialog `id` as described (its own id is not read).
    void add(int id, const DialogTemplate& dialog);
    // Dialog `id` from the JSON text of its entry, as a dialogs file holds it.
    void add(int id, const std::string& json_entry);

private:
    void install(int id, const std::string& json_entry);

    std::filesystem::path m_root;  // empty until the first dialog
    std::filesystem::path m_previous_root;
    std::string m_previous_language;
};
