#pragma once
// The states of the audit trail a command meets, for the tables of the
// traced edit: usable; its lock held by another process and the wait given
// up; its lock a folder; its append failing on a full disk. TrailDansEtat
// puts the trail in one of them for as long as it lives and expects the
// boxes a refused command shows there.

#include "tests/app/machine.h"

#include "resource_ids.h"
#include "security/audit/audit_trail.h"
#include "tests/support/held_lock.h"
#include "tests/support/outside_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

enum class EtatTrail { utilisable, verrou_tenu, verrou_dossier, disque_plein };

struct Etat {
    const char* nom;
    EtatTrail etat;
};

inline constexpr Etat k_etats[] = {
    {"trail usable", EtatTrail::utilisable},
    {"lock held by another process, wait given up", EtatTrail::verrou_tenu},
    {"lock a folder", EtatTrail::verrou_dossier},
    {"append fails, disk full", EtatTrail::disque_plein},
};

class TrailDansEtat {
public:
    TrailDansEtat(Machine& m, EtatTrail etat) : m_m(m), m_etat(etat)
    {
        const std::filesystem::path verrou = m.commun() / ".zent_audit_trail.lock";
        switch (etat) {
        case EtatTrail::utilisable: break;
        case EtatTrail::verrou_tenu:
            m_tenu.emplace(verrou);
            EXPECT_TRUE(m_tenu->held());
            break;
        case EtatTrail::verrou_dossier: {
            std::filesystem::remove(verrou);
            std::string pourquoi;
            EXPECT_TRUE(make_outside_name(OutsideKind::folder, verrou, "lock", pourquoi)) << pourquoi;
            break;
        }
        case EtatTrail::disque_plein:
            // The entry's write fails as on a full disk.
            CAuditTrail::s_coupure = [](int e) { return e == 3 ? ENOSPC : 0; };
            break;
        }
    }
    ~TrailDansEtat() { retablit(); }
    TrailDansEtat(const TrailDansEtat&) = delete;
    TrailDansEtat& operator=(const TrailDansEtat&) = delete;

    bool refuse() const { return m_etat != EtatTrail::utilisable; }
    EtatTrail etat() const { return m_etat; }
    // Refused by the check a command makes before asking anything (a
    // signature, a count): the lock. A full disk is met by the line itself.
    bool refuse_au_controle() const
    {
        return m_etat == EtatTrail::verrou_tenu || m_etat == EtatTrail::verrou_dossier;
    }
    // The boxes of one refused command.
    void attend_refus() const
    {
        if (m_etat == EtatTrail::verrou_tenu)
            m_m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL);
        if (refuse())
            m_m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    }
    // The boxes of a line of the program's own (not a change of a record or
    // of a file) that the trail refuses: the failing write told.
    void attend_ligne_refusee() const
    {
        if (m_etat == EtatTrail::verrou_tenu)
            m_m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL);
        if (refuse())
            m_m.hote.expect_box(0, IDOK);
    }
    // The trail usable again.
    void retablit()
    {
        CAuditTrail::s_coupure = nullptr;
        if (m_tenu)
            m_tenu->release();
        m_tenu.reset();
        if (m_etat == EtatTrail::verrou_dossier) {
            std::error_code ec;
            std::filesystem::remove_all(m_m.commun() / ".zent_audit_trail.lock", ec);
        }
    }

private:
    Machine& m_m;
    EtatTrail m_etat;
    std::optional<HeldLock> m_tenu;
};
