#include "model/compteur/ajout_session_compteur.h"

bool ModificationAjoutSession::applique()
{
    m_longueur_avant = m_session.m_longueur_fichier;
    m_ajoute = m_session.ajoute_dernier_echantillon(m_chemin);
    return m_ajoute;
}

void ModificationAjoutSession::annule()
{
    if (!m_ajoute)
        return;
    m_ajoute = false;
    (void)m_session.retire_dernier_ajout(m_chemin, m_longueur_avant);
}
