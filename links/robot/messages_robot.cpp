#include "links/robot/messages_robot.h"

#include "links/robot/decoupeur_messages.h"
#include "platform/core/codepage.h"

SorteMessage sorte_message(const std::string& octets)
{
    // Never cut into a shorter number, no message of the protocol holds a
    // NUL, and a fragment without its "$" is none.
    if (octets.size() > DecoupeurMessages::TAILLE_MAX || octets.find('\0') != std::string::npos ||
        !octets.ends_with('$'))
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

bool JournalReception::recoit(const std::string& octets, SorteMessage sorte, std::int64_t maintenant_ms,
                              bool fin_de_salve)
{
    if (sorte == SorteMessage::inconnu) {
        compte(m_inconnus, octets, maintenant_ms);
        return false;
    }
    if (maintenant_ms - m_seconde_ms >= PERIODE_MS) {
        m_seconde_ms = maintenant_ms;
        m_lignes_seconde = 0;
    }
    if (maintenant_ms - m_minute_ms >= PERIODE_LONGUE_MS) {
        m_minute_ms = maintenant_ms;
        m_lignes_minute = 0;
    }
    const bool repete = octets == m_dernier && m_lignes_seconde > 0;
    const bool pleine = trace_pleine();
    if (repete || m_lignes_seconde >= MESSAGES_PAR_SECONDE ||
        (pleine && (octets.size() > MESSAGE_COURT || m_lignes_minute >= MESSAGES_PAR_MINUTE))) {
        // The last message of what came at once is one a robot sent and
        // then waited on: a message of a cycle, which has its line, a few a
        // period for each kind.
        Fins& f = m_fins[static_cast<std::size_t>(sorte)];
        if (maintenant_ms - f.debut_ms >= periode()) {
            f.debut_ms = maintenant_ms;
            f.lignes = 0;
        }
        if (!fin_de_salve || f.lignes >= FINS_PAR_PERIODE || (pleine && octets.size() > MESSAGE_COURT)) {
            compte(m_surnombre, octets, maintenant_ms);
            return false;
        }
        ++f.lignes;
    }
    ecrit_comptes();
    m_ecrit(u"reception : " + texte_message(octets));
    m_dernier = octets;
    ++m_lignes_seconde;
    ++m_lignes_minute;
    return true;
}

void JournalReception::compte(Compte& c, const std::string& octets, std::int64_t maintenant_ms)
{
    if (c.nombre == 0) {
        // Only the start of it: a message may be a kilobyte long.
        const std::string apercu = octets.substr(0, APERCU);
        c.premier = texte_message(apercu) + (octets.size() > apercu.size() ? u"..." : u"");
        c.debut_ms = maintenant_ms;
    }
    ++c.nombre;
}

bool JournalReception::trace_pleine()
{
    return (m_taille_trace ? m_taille_trace() : tcpip_log_size()) >= PART_TRACE;
}

std::int64_t JournalReception::periode() { return trace_pleine() ? PERIODE_LONGUE_MS : PERIODE_MS; }

void JournalReception::fin_lecture(std::int64_t maintenant_ms)
{
    for (Compte* c : {&m_inconnus, &m_surnombre})
        if (c->nombre > 0 && maintenant_ms - c->debut_ms >= periode()) {
            ecrit_comptes();
            return;
        }
}

void JournalReception::ecrit_comptes()
{
    ecrit_compte(m_inconnus, u"hors protocole");
    ecrit_compte(m_surnombre, u"du protocole repetes ou en surnombre, sans ligne ni reponse tracee");
}

void JournalReception::ecrit_compte(Compte& c, const char16_t* quoi)
{
    if (c.nombre == 0)
        return;
    m_ecrit(CString::Formatted(u"reception : %d message(s) %s, le premier : %s", c.nombre, quoi, c.premier));
    c.nombre = 0;
    c.premier.Empty();
}
