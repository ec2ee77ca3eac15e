#include "links/robot/messages_robot.h"

#include "links/robot/decoupeur_messages.h"
#include "platform/core/codepage.h"

SorteMessage sorte_message(const std::string& octets)
{
    // Never cut into a shorter number, and no message of the protocol holds
    // a NUL.
    if (octets.size() > DecoupeurMessages::TAILLE_MAX || octets.find('\0') != std::string::npos)
        return SorteMessage::inconnu;
    const CString message = texte_message(octets);
    CString prefixe = message.Left(7);
    if (prefixe.MakeUpper() == u"#NUMBER")
        return SorteMessage::numero;
    if (message == u"#HELLO$")
        return SorteMessage::bonjour;
    if (message == u"#BYE$")
        return SorteMessage::au_revoir;
    if (message == u"#PLACE$")
        return SorteMessage::place;
    if (message == u"#REMOVED$")
        return SorteMessage::retiree;
    return SorteMessage::inconnu;
}

CString texte_message(const std::string& octets) { return CString(decode_codepage(octets, codepage_windows_1252)); }

void JournalReception::recoit(const std::string& octets, SorteMessage sorte, std::int64_t maintenant_ms)
{
    if (sorte != SorteMessage::inconnu) {
        ecrit_inconnus();
        m_ecrit(u"reception : " + texte_message(octets));
        return;
    }
    if (m_inconnus == 0) {
        // Only the start of it: a message may be a kilobyte of junk.
        const std::string apercu = octets.substr(0, APERCU);
        m_premier = texte_message(apercu) + (octets.size() > apercu.size() ? u"..." : u"");
        m_debut_ms = maintenant_ms;
    }
    ++m_inconnus;
}

void JournalReception::fin_lecture(std::int64_t maintenant_ms)
{
    if (m_inconnus > 0 && maintenant_ms - m_debut_ms >= PERIODE_MS)
        ecrit_inconnus();
}

void JournalReception::ecrit_inconnus()
{
    if (m_inconnus == 0)
        return;
    m_ecrit(CString::Formatted(u"reception : %d message(s) hors protocole, le premier : %s", m_inconnus, m_premier));
    m_inconnus = 0;
    m_premier.Empty();
}
