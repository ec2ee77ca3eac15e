#pragma once
// The robot's messages as the link receives them: the kind of each message
// the framer cut, and the robot trace of what came in. Each message of the
// protocol is a trace line of its own, unless it repeats the one before
// within a second, overruns the lines a second may take, or, once the day's
// trace is half full, is longer than any message of a plate cycle or
// overruns the few lines a minute may then take; those, and anything a peer
// sends outside the protocol, are only counted: a count line covers a
// second at least (a minute once the trace is half full), and is written
// before the next line of a message, so the trace keeps the order. A flood,
// of junk or of well-formed messages, thus costs a few lines a second, then
// a few a minute, which a day cannot add up to the trace's second half.
// What exceeds a cycle is counted, never a message a cycle is made of: the
// last message of what came at once (nothing more to read, no message
// begun), the one a robot in a cycle sends before it waits for the answer,
// has its line though the limits above are reached, FINS_PAR_PERIODE times
// a period (a second, a minute once the trace is half full) for each kind:
// the greeting, number and plate of the first cycle after a flood have
// their lines, and a flood of any shape still costs a bounded number.
// Such a last message of a greeting or a number that is counted all the
// same (the period's lines were taken by a burst's ends, which look the
// same as they come) is held back, the last of its count: when the message
// that follows it in a cycle comes next (the number after the greeting,
// the plate after the number) and has its line, the held messages have
// theirs first, with their replies (and what waited on a number's reply:
// the counter window's lines about it), and leave the count; so the trace
// always tells which sample a plate was. Anything else that comes leaves
// them in the count.

#include "platform/core/cstring.h"
#include "platform/core/trace.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    // `ecrit` writes one trace line (the robot trace log); `taille_trace`
    // gives today's trace size so far (null: the robot trace log's).
    explicit JournalReception(std::function<void(const CString&)> ecrit,
                              std::function<std::uint64_t()> taille_trace = {})
        : m_ecrit(std::move(ecrit)), m_taille_trace(std::move(taille_trace))
    {
    }
    ~JournalReception() { ecrit_comptes(); }
    JournalReception(const JournalReception&) = delete;
    JournalReception& operator=(const JournalReception&) = delete;

    // A message received at `maintenant_ms` (a monotonic clock). True when
    // it has a line of its own (its reply then has one too); false when it
    // is only counted: an unknown message; a message of the protocol that
    // repeats the last one written within the same second, that comes
    // after MESSAGES_PAR_SECONDE lines in that second, or, once today's
    // trace holds PART_TRACE bytes, that is longer than MESSAGE_COURT or
    // comes after MESSAGES_PAR_MINUTE lines in its minute.
    // `fin_de_salve`: the message ends what came at once (the exception
    // above).
    bool recoit(const std::string& octets, SorteMessage sorte, std::int64_t maintenant_ms, bool fin_de_salve = false);
    // The trace lines of the reply to the message just received, when it
    // was only counted: written after it should it have its line after all
    // (the held back message above), and `puis` called then, after them.
    void reponse(std::vector<CString> lignes, std::function<void()> puis = {});
    // Between reads: the counts are written once their period has passed
    // since the first message of each.
    void fin_lecture(std::int64_t maintenant_ms);
    // Writes the counts not yet written, if any (the held back messages
    // stay in them).
    void ecrit_comptes();

    static constexpr std::int64_t PERIODE_MS = 1000;
    // Once today's trace holds PART_TRACE bytes, a count line covers a
    // minute at least.
    static constexpr std::int64_t PERIODE_LONGUE_MS = 60000;
    static constexpr int MESSAGES_PAR_SECONDE = 10;
    // Once the trace is half full: 1,440 minutes of these messages, each
    // with its reply and the lines it causes, stay well under the half left.
    static constexpr int MESSAGES_PAR_MINUTE = 5;
    static constexpr std::uint64_t PART_TRACE = DAILY_TRACE_LIMIT / 2;
    static constexpr std::size_t MESSAGE_COURT = 128;
    // How much of the first message of a count the line shows.
    static constexpr int APERCU = 64;
    // Lines a period for the last messages of what came at once, a kind.
    static constexpr int FINS_PAR_PERIODE = 2;

private:
    // Messages not written, counted: their number, the start of the first
    // and when it came.
    struct Compte {
        int nombre = 0;
        CString premier;
        std::int64_t debut_ms = 0;
    };
    void compte(Compte& c, const std::string& octets, std::int64_t maintenant_ms);
    void ecrit_compte(Compte& c, const char16_t* quoi);
    // Writes the counts but for the held back messages, which then make the
    // count of protocol messages on their own.
    void ecrit_comptes_sauf_retenus();
    void ecrit_message(const std::string& octets);
    bool trace_pleine();
    std::int64_t periode();

    std::function<void(const CString&)> m_ecrit;
    std::function<std::uint64_t()> m_taille_trace;
    Compte m_inconnus;     // outside the protocol
    Compte m_surnombre;    // of the protocol, repeated or beyond the limits
    std::string m_dernier; // the last message of the protocol written
    std::int64_t m_seconde_ms = 0;
    int m_lignes_seconde = 0;
    std::int64_t m_minute_ms = 0;
    int m_lignes_minute = 0;
    // The lines of last messages of what came at once, by kind, in their
    // period.
    struct Fins {
        std::int64_t debut_ms = 0;
        int lignes = 0;
    };
    std::array<Fins, static_cast<std::size_t>(SorteMessage::inconnu) + 1> m_fins{};
    // The held back messages, the last of m_surnombre: a greeting, a
    // number, or a greeting and the number after it.
    struct Retenu {
        std::string octets;
        SorteMessage sorte;
        std::int64_t recu_ms;
        std::vector<CString> reponse;
        std::function<void()> puis;
    };
    std::vector<Retenu> m_retenus;
    bool m_vient_d_etre_retenu = false;
};
