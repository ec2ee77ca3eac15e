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

namespace {

// A robot in a cycle sends the number once the greeting is answered, and
// places the plate once the number is.
bool suit_dans_un_cycle(SorteMessage avant, SorteMessage apres)
{
    return (avant == SorteMessage::bonjour && apres == SorteMessage::numero) ||
           (avant == SorteMessage::numero && apres == SorteMessage::place);
}

// Only the start of a message: it may be a kilobyte long.
CString apercu(const std::string& octets)
{
    const std::string debut = octets.substr(0, JournalReception::APERCU);
    return texte_message(debut) + (octets.size() > debut.size() ? u"..." : u"");
}

} // namespace

bool JournalReception::recoit(const std::string& octets, SorteMessage sorte, std::int64_t maintenant_ms,
                              bool fin_de_salve)
{
    m_vient_d_etre_retenu = false;
    if (sorte == SorteMessage::inconnu) {
        m_retenus.clear();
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
    const bool long_refuse = pleine && octets.size() > MESSAGE_COURT;
    if (repete || m_lignes_seconde >= MESSAGES_PAR_SECONDE || long_refuse ||
        (pleine && m_lignes_minute >= MESSAGES_PAR_MINUTE)) {
        // The last message of what came at once is one a robot sent and
        // then waited on: a message of a cycle, which has its line, a few a
        // period for each kind.
        Fins& f = m_fins[static_cast<std::size_t>(sorte)];
        if (maintenant_ms - f.debut_ms >= periode()) {
            f.debut_ms = maintenant_ms;
            f.lignes = 0;
        }
        if (!fin_de_salve || f.lignes >= FINS_PAR_PERIODE || long_refuse) {
            compte(m_surnombre, octets, maintenant_ms);
            // Beyond its lines, a greeting or number a robot waited on may
            // still be a cycle's: held back until what follows tells.
            if (fin_de_salve && !long_refuse &&
                (sorte == SorteMessage::bonjour || sorte == SorteMessage::numero)) {
                if (!m_retenus.empty() && !suit_dans_un_cycle(m_retenus.back().sorte, sorte))
                    m_retenus.clear();
                m_retenus.push_back({octets, sorte, maintenant_ms, {}, {}});
                m_vient_d_etre_retenu = true;
            } else {
                m_retenus.clear();
            }
            return false;
        }
        ++f.lignes;
    }
    if (!m_retenus.empty() && suit_dans_un_cycle(m_retenus.back().sorte, sorte)) {
        // They were this cycle's: out of the count, on their lines.
        ecrit_comptes_sauf_retenus();
        m_surnombre = {};
        for (const Retenu& r : m_retenus) {
            ecrit_message(r.octets);
            for (const CString& ligne : r.reponse)
                m_ecrit(ligne);
            if (r.puis)
                r.puis();
        }
    }
    ecrit_comptes();
    ecrit_message(octets);
    return true;
}

void JournalReception::reponse(std::vector<CString> lignes, std::function<void()> puis)
{
    if (m_vient_d_etre_retenu) {
        m_retenus.back().reponse = std::move(lignes);
        m_retenus.back().puis = std::move(puis);
    }
}

void JournalReception::ecrit_message(const std::string& octets)
{
    m_ecrit(u"reception : " + texte_message(octets));
    m_dernier = octets;
    ++m_lignes_seconde;
    ++m_lignes_minute;
}

void JournalReception::compte(Compte& c, const std::string& octets, std::int64_t maintenant_ms)
{
    if (c.nombre == 0) {
        c.premier = apercu(octets);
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
    // The held back messages wait for what follows them, however long the
    // robot takes to place its plate.
    const int retenus = static_cast<int>(m_retenus.size());
    if ((m_inconnus.nombre > 0 && maintenant_ms - m_inconnus.debut_ms >= periode()) ||
        (m_surnombre.nombre > retenus && maintenant_ms - m_surnombre.debut_ms >= periode()))
        ecrit_comptes_sauf_retenus();
}

void JournalReception::ecrit_comptes()
{
    m_retenus.clear();
    m_vient_d_etre_retenu = false;
    ecrit_comptes_sauf_retenus();
}

void JournalReception::ecrit_comptes_sauf_retenus()
{
    ecrit_compte(m_inconnus, u"hors protocole");
    const int retenus = static_cast<int>(m_retenus.size());
    m_surnombre.nombre -= retenus;
    ecrit_compte(m_surnombre, u"du protocole repetes ou en surnombre, sans ligne ni reponse tracee");
    if (retenus > 0)
        m_surnombre = {retenus, apercu(m_retenus.front().octets), m_retenus.front().recu_ms};
}

void JournalReception::ecrit_compte(Compte& c, const char16_t* quoi)
{
    if (c.nombre == 0)
        return;
    m_ecrit(CString::Formatted(u"reception : %d message(s) %s, le premier : %s", c.nombre, quoi, c.premier));
    c.nombre = 0;
    c.premier.Empty();
}
