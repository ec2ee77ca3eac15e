/*
 * Copies typed fields and history between a record and the dialog's working copy by plain
 * assignment, with no check of the text.
 */
#include "model/antibio/saisie_fiche_antibio.h"


void prend_saisie_fiche(CEchantillon_antibio& e, const CString& numero, const CString& commentaire)
{
    e.m_numero = numero;
    e.m_commentaire = commentaire;
}

void prend_numero_fiche(CEchantillon_antibio& e, const CString& numero) { e.m_numero = numero; }

void prend_commentaire_fiche(CEchantillon_antibio& e, const CString& commentaire) { e.m_commentaire = commentaire; }

CEchantillon_antibio page_fiche(const CEchantillon_antibio& e, const CString& numero, const CString& commentaire)
{
    CEchantillon_antibio page = e;
    prend_saisie_fiche(page, numero, commentaire);
    return page;
}

void prend_historique_fiche(CEchantillon_antibio& copie, const CEchantillon_antibio& fiche)
{
    // The count travels with the list it belongs to; number and comment are left alone because
    // they may hold unsaved typing.
    copie.m_historique = fiche.m_historique;
    copie.m_nombre_modifications = fiche.m_nombre_modifications;
}
