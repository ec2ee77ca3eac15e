#pragma once
// Cuts the robot's byte stream into messages. A message runs from "#" up to
// and including the next "$", whatever bytes lie between them (a NUL
// included: its reader refuses such a message); several may come in one
// read and one may be split across reads. Blanks, line ends and NULs between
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

private:
    enum class Etat { dehors, message, ignore };
    Etat m_etat = Etat::dehors;
    std::string m_courant;
};
