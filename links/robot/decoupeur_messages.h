#pragma once
// Cuts the robot's byte stream into messages. A message runs from "#" up to
// and including the next "$", whatever bytes but "#" lie between them (a NUL
// included: its reader refuses such a message); several may come in one
// read and one may be split across reads. A "#" before the "$" ends what
// came since the last "#" as a fragment of its own, handed on without its
// "$" (its reader takes it as out of protocol), and starts a message: a
// fragment the robot never finished does not swallow the next message. Blanks, line ends and NULs between
// messages are dropped; other bytes outside a message, up to the next "#" or
// the end of the read, are one message of their own (an unknown one); more
// than TAILLE_MAX bytes without "$" are one message too, handed on at
// TAILLE_MAX + 1 bytes so that its reader sees it is too long and refuses it
// whole, and the rest up to the next "$" or "#" is dropped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class DecoupeurMessages {
public:
    static constexpr std::size_t TAILLE_MAX = 1024;

    // The messages completed by these bytes, in order.
    std::vector<std::string> ajoute(std::string_view octets);
    // The bytes so far ended with a whole message or between messages (no
    // message begun, none being dropped).
    bool entre_messages() const { return m_etat == Etat::dehors; }

private:
    enum class Etat { dehors, message, ignore };
    Etat m_etat = Etat::dehors;
    std::string m_courant;
};
