/*
 * Holds the named changes to the sample being counted, each a plain write to the caller's object.
 * Values are stored as given, without range checks, and no figure that depends on them is worked
 * out again.
 */
#include "model/compteur/echantillon_travail.h"

#include "model/echantillons/echantillon_compteur.h"

void numerote_echantillon_travail(CEchantillon_compteur& echantillon, const CString& numero)
{
    echantillon.m_numero = numero;
}

void dilue_echantillon_travail(CEchantillon_compteur& echantillon, const CTauxDilution& dilution)
{
    echantillon.m_taux_dilution = dilution;
}

void definit_volume_travail(CEchantillon_compteur& echantillon, float volume)
{
    echantillon.m_parametre.m_volume_inocule = volume;
}

void nomme_parametre_travail(CEchantillon_compteur& echantillon, const CString& nom)
{
    echantillon.m_parametre.m_nom = nom;
}

void remet_total_detecte(CEchantillon_compteur& echantillon)
{
    // Only the total is reset; the class counts and concentrations keep their values.
    echantillon.m_nombre_ufc = echantillon.m_colonies_detectees.GetCount();
}

void definit_champ_travail(CEchantillon_compteur& echantillon, float champ_mm) { echantillon.m_champ_mm = champ_mm; }

void oublie_images_travail(CEchantillon_compteur& echantillon)
{
    echantillon.m_images[0] = {};
    echantillon.m_images[1] = {};
}

void note_image_travail(CEchantillon_compteur& echantillon, int index, const CString& chemin, int taille)
{
    // Any index other than 0 goes to the second picture, so the access stays inside the two
    // entries.
    CImage_echantillon& image = echantillon.m_images[index == 0 ? 0 : 1];
    image.chemin = chemin;
    image.taille = taille;
}
