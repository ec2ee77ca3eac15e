/*
 * Makes the one-line texts of a sample's history, flattening each inserted text first, and copies,
 * writes and reads an entry's four texts.
 */
#include "model/echantillons/entree_historique.h"

#include "platform/core/archive.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

namespace {

// A trail line is one line: a database's message or a typed comment may
// hold line breaks.
CString sur_une_ligne(const CString& texte)
{
    CString une_ligne = texte;
    // The pair goes first, so that "a\r\nb" gives "a b"; replaced one by one, its two characters
    // would leave two spaces.
    une_ligne.Replace(CString(u"\r\n"), CString(u" "));
    une_ligne.Replace(u'\n', u' ');
    une_ligne.Replace(u'\r', u' ');
    return une_ligne.Trim();
}

} // namespace

CString texte_lims_non_ecrit(const CString& cause)
{
    return format_message(load_string(IDS_LIMS_NON_ECRIT), {sur_une_ligne(cause)});
}

void ajoute_commentaire_change(std::vector<CString>& textes, const CString& montre, const CString& garde, bool tape)
{
    // Compared before flattening: a changed line break alone still makes an entry.
    if (!tape || montre == garde)
        return;
    textes.insert(textes.begin(),
                  format_message(load_string(IDS_MODIF_COMMENTAIRE), {sur_une_ligne(montre), sur_une_ligne(garde)}));
}

void CEntree_historique::copie_textes(const CEntree_historique& autre)
{
    // The target's stamps, m_valeur and m_utc keep the values they had.
    m_date = autre.m_date;
    m_heure = autre.m_heure;
    m_utilisateur = autre.m_utilisateur;
    m_texte = autre.m_texte;
}

void CEntree_historique::ecrit(CArchive& ar) const
{
    // Same order as in lit: the fields carry no names here, so changing one side alone would mix
    // up the texts.
    ar << m_date << m_heure << m_utilisateur << m_texte;
}

void CEntree_historique::lit(CArchive& ar)
{
    ar >> m_date >> m_heure >> m_utilisateur >> m_texte;
}
