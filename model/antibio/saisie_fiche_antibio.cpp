#include "model/antibio/saisie_fiche_antibio.h"

#include "model/numero_echantillon.h"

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

bool annule_fiche(CEchantillon_antibio& e, const CEchantillon_antibio& reference)
{
    const bool historique = e.m_nombre_modifications > reference.m_nombre_modifications;
    const bool restaure = reference.m_supprime && !e.m_supprime;
    const std::vector<CEntree_historique> entrees = e.m_historique;
    const int nombre = e.m_nombre_modifications;
    e.copie(reference);
    if (historique) {
        e.m_historique = entrees;
        e.m_nombre_modifications = nombre;
    }
    if (restaure) {
        e.m_supprime = false;
        e.m_numero = numero_sans_marques(reference.m_numero);
    }
    return historique || restaure;
}
