/*
 * Registers itself as the user-interface services for its own lifetime, so the code under test
 * reaches it without being handed a reference. Boxes pile up in the order shown, while queued
 * answers are used up from the front.
 */
#pragma once
// Records the message boxes shown through the user-interface services and
// answers them from a queue; other services fail the test.

#include "platform/core/services.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

class UiRecorder final : public UiServices {
public:
    struct Box {
        CString text;
        unsigned style;
        int string_id;
    };
    UiRecorder() { set_ui_services(this); }
    // Resets the services to null instead of restoring earlier ones, so lifetimes of two recorders
    // must not overlap.
    ~UiRecorder() override { set_ui_services(nullptr); }

    int message_box(const CString& text, unsigned style, int string_id, const CString&) override
    {
        boxes.push_back({text, style, string_id});
        // An empty queue answers OK.
        if (answers.empty())
            return IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool choose_file(FileChoice&, std::vector<CString>&) override
    {
        ADD_FAILURE() << "unexpected file chooser";
        return false;
    }
    void set_clipboard_text(const CString&) override { ADD_FAILURE() << "unexpected clipboard"; }
    CString clipboard_text() override { return {}; }
    bool shell_open(const CString&, const CString&) override { return false; }
    void wait_cursor(bool) override {}

    std::vector<Box> boxes;
    std::deque<int> answers;
};
