#pragma once
// The ODBC work of one LIMS link runs on a thread of its own, which owns the
// link's connection; the calling (GUI) thread waits for each piece of work
// until a deadline and no longer. A driver can wait far past any ODBC
// time-out (a locked SQLite database, a network that stalls): the caller is
// then told that the database did not answer, and the work left running ends
// by itself later, its result dropped. Work not yet begun at its deadline is
// never run, so nothing reaches the database after the caller gave up on it.
//
// A piece of work may outlive its call: it captures what it needs by value
// and writes its result into something it shares (never the caller's stack
// or the link's members).

#include "links/lims/odbc.h"

#include <chrono>
#include <functional>
#include <memory>

class ExecutantOdbc {
public:
    using Echeance = std::chrono::steady_clock::time_point;
    using Travail = std::function<void(ConnexionOdbc&)>;

    ExecutantOdbc();
    // Waits for the work in progress until the ODBC time-out at most, then
    // leaves the thread to end by itself.
    ~ExecutantOdbc();
    ExecutantOdbc(const ExecutantOdbc&) = delete;
    ExecutantOdbc& operator=(const ExecutantOdbc&) = delete;

    // The deadline of a call that starts now: the ODBC time-out from now.
    static Echeance echeance();

    // Runs `travail` on the link's thread after the work queued before it,
    // and returns when it ended, throwing what it threw. At `echeance`
    // throws CDBException (the database did not answer) instead.
    void execute(Echeance echeance, Travail travail);

private:
    struct Etat;
    std::shared_ptr<Etat> m_etat;
};
