/*
 * Keeps the time of the last progress in m_depuis: observe moves it, and ne_lit_plus measures from
 * it.
 */
#include "links/robot/suivi_lecture.h"

bool SuiviLecture::observe(std::uint64_t en_attente, std::uint64_t acquittes, std::int64_t maintenant_ms)
{
    // Compared before m_acquittes is overwritten, or no progress would ever show.
    const bool lu = acquittes != m_acquittes;
    m_acquittes = acquittes;
    if (en_attente == 0) {
        m_attente = false;
        return false;
    }
    if (!m_attente || lu)
        m_depuis = maintenant_ms;
    const bool commence = !m_attente;
    m_attente = true;
    return commence;
}

bool SuiviLecture::ne_lit_plus(std::int64_t maintenant_ms, std::int64_t delai_ms) const
{
    return m_attente && maintenant_ms - m_depuis >= delai_ms;
}
