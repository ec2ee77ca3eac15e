#pragma once
// The robot's messages as the link receives them: the kind of each message
// the framer cut, and the robot trace of what came in. Each message of the
// protocol is a trace line of its own; anything else a peer sends is only
// counted: a count line covers a second at least, and is written before the
// next message of the protocol, so the trace keeps the order. A flood of junk
// thus costs a few lines a second, and the day's trace, whose size is capped,
// keeps every message of the protocol.

#include "platform/core/cstring.h"

#include <cstdint>
#include <functional>
#include <string>

enum class SorteMessage {
    numero,      // "#NUMBER" (any case) and the number
    bonjour,     // "#HELLO$"
    au_revoir,   // "#BYE$"
    place,       // "#PLACE$"
    retiree,     // "#REMOVED$"
    inconnu,     // anything else, too long or holding a NUL included
};
SorteMessage sorte_message(const std::string& octets);

// A message's bytes as text (the robot writes Windows-1252).
CString texte_message(const std::string& octets);

class JournalReception {
public:
    // `ecrit` writes one trace line (the robot trace log).
    explicit JournalReception(std::function<void(const CString&)> ecrit) : m_ecrit(std::move(ecrit)) {}
    ~JournalReception() { ecrit_inconnus(); }
    JournalReception(const JournalReception&) = delete;
    JournalReception& operator=(const JournalReception&) = delete;

    // A message received at `maintenant_ms` (a monotonic clock).
    void recoit(const std::string& octets, SorteMessage sorte, std::int64_t maintenant_ms);
    // Between reads: the count of unknown messages is written once a second
    // has passed since the first of them.
    void fin_lecture(std::int64_t maintenant_ms);
    // Writes the count of unknown messages not yet written, if any.
    void ecrit_inconnus();

    static constexpr std::int64_t PERIODE_MS = 1000;
    // How much of the first unknown message of a count the line shows.
    static constexpr int APERCU = 64;

private:
    std::function<void(const CString&)> m_ecrit;
    int m_inconnus = 0;
    CString m_premier;
    std::int64_t m_debut_ms = 0;
};
