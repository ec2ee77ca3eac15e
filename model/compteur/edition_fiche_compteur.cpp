/*
 * Applies the edits made in a sample's record to the sample itself. Sensitivity and debris size
 * are bounded before they are stored, and the value kept is returned so that the caller can show
 * it.
 */
#include "model/compteur/edition_fiche_compteur.h"

#include "model/compteur/regles_reglages_compteur.h"
#include "model/echantillons/echantillon_compteur.h"

void note_numero_fiche(CEchantillon_compteur& echantillon, const CString& numero) { echantillon.m_numero = numero; }

void note_commentaire_fiche(CEchantillon_compteur& echantillon, const CString& commentaire)
{
    echantillon.m_commentaire = commentaire;
}

int definit_sensibilite_fiche(CEchantillon_compteur& echantillon, int sensibilite)
{
    borne_sensibilite(sensibilite);
    echantillon.m_parametre.m_sensibilite = sensibilite;
    return sensibilite;
}

float definit_debris_fiche(CEchantillon_compteur& echantillon, float mm)
{
    borne_debris(mm);
    echantillon.m_parametre.m_diametre_debris = mm;
    return mm;
}

void definit_dilution_fiche(CEchantillon_compteur& echantillon, const CTauxDilution& dilution)
{
    echantillon.m_taux_dilution = dilution;
}

bool rend_compte_automatique(CEchantillon_compteur& echantillon)
{
    // False means nothing changed: a sample already automatic keeps its class flags as they are.
    if (echantillon.m_compte_automatique)
        return false;
    echantillon.m_compte_automatique = true;
    for (bool& automatique : echantillon.m_automatique_classe)
        automatique = true;
    return true;
}

void redessine_mire(CEchantillon_compteur& echantillon, const CMire& mire)
{
    // The flag belongs to the sample, not to the new outline, so it is saved before the copy and
    // put back after it.
    const bool drapeau = echantillon.m_mire.m_drapeau;
    echantillon.m_mire.copie(mire);
    echantillon.m_mire.m_drapeau = drapeau;
}
