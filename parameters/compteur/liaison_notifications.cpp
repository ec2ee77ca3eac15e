/*
 * Relays the editor's events and questions to the running program. Set changes go to
 * m_notifications, audit lines to m_audit, and questions about the current state to the callables
 * in m_sources. The notification target and each callable are optional: without them an event is
 * dropped, and a question is answered with an empty text or a null pointer.
 */
#include "parameters/compteur/liaison_notifications.h"

LiaisonNotificationsCompteur::LiaisonNotificationsCompteur(NotificationsCompteur* notifications, AuditSink& audit,
                                                           Sources sources)
    : m_notifications(notifications), m_audit(audit), m_sources(std::move(sources))
{
}

void LiaisonNotificationsCompteur::signale_modif_parametre(int indice, int nature)
{
    if (m_notifications)
        m_notifications->signale_modif_parametre(indice, nature);
}

void LiaisonNotificationsCompteur::signale_ajout_parametre()
{
    if (m_notifications)
        m_notifications->signale_ajout_parametre();
}

void LiaisonNotificationsCompteur::signale_renommage_parametre(int indice)
{
    if (m_notifications)
        m_notifications->signale_renommage_parametre(indice);
}

void LiaisonNotificationsCompteur::signale_suppression_parametre(int indice)
{
    if (m_notifications)
        m_notifications->signale_suppression_parametre(indice);
}

void LiaisonNotificationsCompteur::ferme_dialogue_parametre(int indice)
{
    if (m_notifications)
        m_notifications->ferme_dialogue_parametre(indice);
}

void LiaisonNotificationsCompteur::ajoute_audit_trail(const CString& message)
{
    // The line is written even when no user source is set; its user name is then empty.
    m_audit.ajoute_audit_trail(m_sources.utilisateur ? m_sources.utilisateur() : CString(), message);
}

CString LiaisonNotificationsCompteur::nom_parametre_courant()
{
    return m_sources.nom_parametre_courant ? m_sources.nom_parametre_courant() : CString();
}

void LiaisonNotificationsCompteur::sur_fermeture_parametre(bool applique)
{
    if (m_sources.fermeture_echantillon)
        m_sources.fermeture_echantillon(applique);
}

DocumentCompteurEditeur* LiaisonNotificationsCompteur::document_compteur_actif()
{
    // Null stands for no source as well as for whatever null the source itself returns, so callers
    // cannot tell the two apart.
    return m_sources.document_actif ? m_sources.document_actif() : nullptr;
}

CCom_Zent* LiaisonNotificationsCompteur::lien_instrument()
{
    return m_sources.lien_instrument ? m_sources.lien_instrument() : nullptr;
}
