#include "model/echantillons/entree_historique.h"

#include "platform/core/archive.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

CString texte_lims_non_ecrit(const CString& cause)
{
    // One line: a database's message may hold line breaks.
    CString une_ligne = cause;
    une_ligne.Replace(u'\n', u' ');
    une_ligne.Replace(u'\r', u' ');
    return format_message(load_string(IDS_LIMS_NON_ECRIT), {une_ligne.Trim()});
}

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
