#pragma once
// Whether the robot reads what the link sends, judged by the socket itself:
// bytes wait (in the link's queue, or taken by the kernel and not yet
// acknowledged by the robot's side) and the count of bytes acknowledged
// since the connection was made moves or not. Any byte acknowledged shows
// the robot reading; a robot that stopped reading fills its receive buffer
// and then acknowledges nothing more. The count of waiting bytes alone says
// nothing: under steady traffic it rises and falls while every byte is read.

#include <cstdint>

class SuiviLecture {
public:
    // One look at the socket at `maintenant_ms` (a monotonic clock): true when
    // bytes begin to wait (none waited at the last look).
    bool observe(std::uint64_t en_attente, std::uint64_t acquittes, std::int64_t maintenant_ms);
    // Bytes have waited `delai_ms` or more without any being acknowledged.
    bool ne_lit_plus(std::int64_t maintenant_ms, std::int64_t delai_ms) const;

private:
    bool m_attente = false;
    std::uint64_t m_acquittes = 0;
    std::int64_t m_depuis = 0; // the last time a byte was acknowledged, or bytes began to wait
};
