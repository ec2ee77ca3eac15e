/*
 * Plain writes into the working sample's fields; the bool results tell the caller whether a number
 * is present or has changed.
 */
#include "model/antibio/echantillon_travail_antibio.h"

#include "platform/core/resources.h"
#include "resource_ids.h"

void definit_champ_travail(CEchantillon_antibio& e, float champ_mm) { e.m_champ_mm = champ_mm; }

bool prend_numero_commentaire_travail(CEchantillon_antibio& e, const CString& numero, const CString& commentaire)
{
    // Both fields are stored before the test, so on false the sample already holds the empty
    // number and the comment.
    e.m_numero = numero;
    e.m_commentaire = commentaire.IsEmpty() ? load_string(IDS_SANS_COMMENTAIRE) : commentaire;
    return !e.m_numero.IsEmpty();
}

void numero_inconnu_travail(CEchantillon_antibio& e) { e.m_numero = u"???"; }

bool change_numero_travail(CEchantillon_antibio& e, const CString& numero)
{
    if (e.m_numero == numero)
        return false;
    e.m_numero = numero;
    return true;
}
