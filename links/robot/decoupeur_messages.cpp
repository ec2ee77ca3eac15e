/*
 * Runs a three-state machine over the bytes, one at a time. m_etat and m_courant carry an
 * unfinished message from one call of ajoute to the next, while stray bytes gather in a local
 * string and leave before the call returns. Calls must therefore get the stream in order.
 */
#include "links/robot/decoupeur_messages.h"

namespace {

// What may pad the stream between messages.
bool blanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }
// The length is given because a string_view built from the bare literal would stop before the NUL.
constexpr std::string_view BLANCS(" \t\r\n\0", 5);

} // namespace

std::vector<std::string> DecoupeurMessages::ajoute(std::string_view octets)
{
    std::vector<std::string> messages;
    std::string hors_message;
    const auto fin_hors_message = [&] {
        // Blanks around stray bytes are no part of them.
        const auto debut = hors_message.find_first_not_of(BLANCS);
        if (debut != std::string::npos) {
            const auto fin = hors_message.find_last_not_of(BLANCS);
            messages.push_back(hors_message.substr(debut, fin - debut + 1));
        }
        hors_message.clear();
    };
    for (const char c : octets) {
        switch (m_etat) {
        case Etat::dehors:
            if (c == '#') {
                // Stray bytes go out before the message starts, which keeps the result in stream
                // order.
                fin_hors_message();
                m_courant.assign(1, c);
                m_etat = Etat::message;
            } else if (!blanc(c) || !hors_message.empty()) {
                hors_message += c;
            }
            break;
        case Etat::message:
            // A fragment that a new "#" follows is handed on as it stands
            // (out of protocol); the message that "#" starts is read whole.
            if (c == '#') {
                // "#AB#BYE$" gives "#AB", then "#BYE$".
                messages.push_back(std::move(m_courant));
                m_courant.assign(1, c);
                break;
            }
            m_courant += c;
            if (c == '$') {
                messages.push_back(std::move(m_courant));
                m_courant.clear();
                m_etat = Etat::dehors;
            } else if (m_courant.size() > TAILLE_MAX) {
                // Reached at 1025 bytes; a "$" as byte 1025 takes the branch above instead.
                messages.push_back(std::move(m_courant));
                m_courant.clear();
                m_etat = Etat::ignore;
            }
            break;
        case Etat::ignore:
            if (c == '$') {
                m_etat = Etat::dehors;
            } else if (c == '#') {
                m_courant.assign(1, c);
                m_etat = Etat::message;
            }
            break;
        }
    }
    fin_hors_message();
    return messages;
}
