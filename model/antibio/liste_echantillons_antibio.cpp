/*
 * Owns the session's samples and exposes them through a parallel vector of const pointers. Both
 * vectors hold the same records in the same order, so an index found in one is valid in the other.
 */
#include "model/antibio/liste_echantillons_antibio.h"

#include <algorithm>

int ListeEchantillonsAntibio::indice(const CEchantillon_antibio& echantillon) const
{
    const auto it = std::find(m_vue.begin(), m_vue.end(), &echantillon);
    return it == m_vue.end() ? -1 : static_cast<int>(it - m_vue.begin());
}

void ListeEchantillonsAntibio::ajoute(std::unique_ptr<CEchantillon_antibio> echantillon)
{
    // The pointer is taken before the move, which leaves `echantillon` null.
    m_vue.push_back(echantillon.get());
    m_echantillons.push_back(std::move(echantillon));
}

void ListeEchantillonsAntibio::vide()
{
    // The view goes first, so it never points at destroyed records.
    m_vue.clear();
    m_echantillons.clear();
}

IssueModification ListeEchantillonsAntibio::modifie(const CEchantillon_antibio& cible, AuditSink& audit, Change change)
{
    const int i = indice(cible);
    if (i < 0)
        return IssueModification::refusee;
    // The caller's const reference only identifies the record; the edit works on the owned,
    // writable one.
    RemplacementEchantillon<CEchantillon_antibio> remplacement(*m_echantillons[static_cast<size_t>(i)],
                                                               std::move(change));
    return applique_modification(audit, remplacement);
}
