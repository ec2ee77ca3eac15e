/*
 * Stamps a working sample before it joins the session. One analysis entry, built from the given
 * moment, supplies the start of the history, the count's date and time and, for an empty session,
 * the creation strings. The sample's own parameter copy then takes limits and counting values from
 * the current set, when there is one.
 */
#include "model/compteur/estampille_echantillon.h"

#include "model/compteur/enregistrement.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/parametre.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

void estampille_echantillon(CEchantillon_compteur& e, CSession_compteur& session, const EstampilleEchantillon& s)
{
    const CEntree_historique analyse = entree_historique(s.moment, s.utilisateur, load_string(IDS_ANALYSE_ECHANTILLON));
    // The session must not hold the sample yet: once it is added, the number is no longer 0 and
    // the creation strings stay unset.
    if (session.nombre() == 0) {
        session.m_date_creation = analyse.m_date;
        session.m_heure_creation = analyse.m_heure;
        session.m_utilisateur_creation = s.utilisateur;
        session.m_commentaire_creation = load_string(IDS_CREATION_SESSION);
    }
    e.m_valide = s.valide;
    e.m_hauteur_image = s.hauteur_image;
    e.m_largeur_image = s.largeur_image;
    if (s.mire)
        e.m_mire.copie(*s.mire);

    e.m_historique.clear();
    e.m_historique.push_back(analyse);
    const auto note = [&](const CString& texte) {
        CEntree_historique entree = analyse;
        entree.m_texte = texte;
        e.m_historique.push_back(entree);
    };
    if (s.eclairage_non_conforme)
        note(load_string(IDS_ECLAIRAGE_NON_CONFORME));
    if (!s.dilution_remplacee.IsEmpty())
        note(s.dilution_remplacee);
    // Taken after the notes, so it is 1 for the analysis alone and 3 with both notes.
    e.m_nombre_modifications = static_cast<int>(e.m_historique.size());

    Cparametre& copie = e.m_parametre;
    if (const Cparametre* courant = s.courant) {
        prend_paire_limites(copie.m_ufc_min, copie.m_ufc_max, courant->m_ufc_min, courant->m_ufc_max);
        prend_paire_limites(copie.m_ufc_caracteristiques_min, copie.m_ufc_caracteristiques_max,
                            courant->m_ufc_caracteristiques_min, courant->m_ufc_caracteristiques_max);
        copie.m_limites = courant->m_limites;
        copie.m_diametre_debris = courant->m_diametre_debris;
        copie.m_sensibilite = courant->m_sensibilite;
        if (s.modele_k40) {
            // A diameter of 0 in the set gives way to the measured one: 0 and 90.0 give 90. The
            // surface is recomputed once the diameter is in place.
            copie.m_diametre_boite =
                courant->m_diametre_boite != 0.0f ? courant->m_diametre_boite : static_cast<float>(s.diametre_mesure);
            copie.calcule_surface();
        }
    }
    // With PCA as the previous set, the record's set is named **PCA.
    if (copie.m_nom == NOM_PARAMETRE_GYRELLO)
        copie.m_nom = u"**" + s.nom_parametre_precedent;

    e.m_date_comptage = analyse.m_date;
    e.m_heure_comptage = analyse.m_heure;
}
