#include "model/echantillons/entree_historique.h"

#include "platform/core/archive.h"

void CEntree_historique::copie_textes(const CEntree_historique& autre)
{
    m_date = autre.m_date;
    m_heure = autre.m_heure;
    m_utilisateur = autre.m_utilisateur;
    m_texte = autre.m_texte;
}

void CEntree_historique::ecrit(CArchive& ar) const
{
    ar << m_date << m_heure << m_utilisateur << m_texte;
}

void CEntree_historique::lit(CArchive& ar)
{
    ar >> m_date >> m_heure >> m_utilisateur >> m_texte;
}
