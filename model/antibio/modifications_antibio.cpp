#include "model/antibio/modifications_antibio.h"

#include "model/numero_echantillon.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

void ajoute_modification_antibio(CEchantillon_antibio& e, const CString& texte, const AuteurModification& auteur,
                                 AuditSink& audit)
{
    CEntree_historique entree;
    entree.m_date = auteur.date;
    entree.m_heure = auteur.heure;
    entree.m_utilisateur = auteur.utilisateur;
    entree.m_texte = texte;
    e.m_historique.push_back(entree);
    ++e.m_nombre_modifications;
    audit.ajoute_audit_trail(auteur.utilisateur,
                             load_string(IDS_NUMERO_ECHANTILLON) + CString::Formatted(u" %s. ", e.m_numero) + texte);
}

bool supprime_echantillon_antibio(CEchantillon_antibio& e, const AuteurModification& auteur, AuditSink& audit)
{
    if (e.m_supprime)
        return false;
    // Nothing changed untraced; the user was told why.
    if (!audit.trace_possible())
        return false;
    e.m_supprime = true;
    ajoute_modification_antibio(e, load_string(IDS_ENREGISTREMENT_SUPPRIME), auteur, audit);
    e.m_numero = numero_marque_supprime(e.m_numero);
    return true;
}

bool restaure_echantillon_antibio(CEchantillon_antibio& e, const AuteurModification& auteur, AuditSink& audit)
{
    if (!e.m_supprime)
        return false;
    // Nothing changed untraced; the user was told why.
    if (!audit.trace_possible())
        return false;
    e.m_supprime = false;
    e.m_numero = numero_sans_marques(e.m_numero);
    ajoute_modification_antibio(e, load_string(IDS_ENREGISTREMENT_RESTAURE), auteur, audit);
    return true;
}
