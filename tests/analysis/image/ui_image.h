#pragma once
// The outside world of the image files under test: a user-interface service
// that records boxes (with their captions) and file choices, and answers the
// choosers from a queue; an audit sink that records its entries.

#include "platform/core/services.h"

#include <deque>
#include <utility>
#include <vector>

struct BoiteVue {
    CString texte;
    unsigned style = 0;
    int id = 0;
    CString titre;
};

class UiImage final : public UiServices {
public:
    UiImage() { set_ui_services(this); }
    ~UiImage() override { set_ui_services(nullptr); }

    std::vector<BoiteVue> boites;
    std::vector<FileChoice> choix;
    std::deque<std::vector<CString>> reponses;  // empty entry: cancelled

    std::vector<int> ids() const
    {
        std::vector<int> v;
        for (const BoiteVue& b : boites)
            v.push_back(b.id);
        return v;
    }

    int message_box(const CString& texte, unsigned style, int id, const CString& titre) override
    {
        boites.push_back({texte, style, id, titre});
        return IDOK;
    }
    bool choose_file(FileChoice& demande, std::vector<CString>& choisis) override
    {
        choix.push_back(demande);
        if (reponses.empty())
            return false;
        choisis = reponses.front();
        reponses.pop_front();
        return !choisis.empty();
    }
    void set_clipboard_text(const CString&) override {}
    CString clipboard_text() override { return {}; }
    bool shell_open(const CString&, const CString&) override { return true; }
    void wait_cursor(bool) override {}
};

class AuditImage final : public AuditSink {
public:
    std::vector<std::pair<CString, CString>> entrees;
    void ajoute_audit_trail(CString utilisateur, CString message) override
    {
        entrees.emplace_back(std::move(utilisateur), std::move(message));
    }
};
