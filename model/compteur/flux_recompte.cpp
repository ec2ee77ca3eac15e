/*
 * Brings a record's count and figures up to date in two calls that work on the same sample.
 * recompte_fiche has the engine count the pictures and writes the counts into the record;
 * calcule_resultats_fiche then derives the figures from the counts it finds there, so it has to
 * run second. Both report through ResultatCalcul: an engine exception leaves calcule false and its
 * text in erreur.
 */
#include "model/compteur/flux_recompte.h"

#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/historique_compteur.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/parametre.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

ResultatCalcul recompte_fiche(CComptage_colonies& moteur, CEchantillon_compteur& e, const EntreeRecompte& entree,
                              CameraCompteur* camera)
{
    ResultatCalcul resultat;
    if (!entree.image_a)
        return resultat;
    if (camera)
        camera->suspend(true);
    // Taken before applique_comptage writes the new counts; the class loop below needs these old
    // values for the classes that are not automatic.
    int sauves[NOMBRE_CATEGORIES_MAX];
    std::copy(std::begin(e.m_ufc_classe), std::end(e.m_ufc_classe), sauves);
    CDemande_comptage demande = demande_comptage(e, entree.exclusions, entree.modele_k40);
    demande.source = entree.image_a;
    // Without a picture B, a Baird-Parker plate hands picture A to the engine twice; other media
    // get null.
    demande.seconde = entree.image_b ? entree.image_b
                                     : (e.m_parametre.m_milieu == MILIEU_BAIRD_PARKER ? entree.image_a : nullptr);
    try {
        CResultat_comptage compte = moteur.compte(demande);
        applique_comptage(e, compte);
        if (entree.image_travail)
            *entree.image_travail = std::move(compte.image);
        if (e.m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
            recompte_spirale_gardant_classes(moteur, e, debris_pixels(e, e.m_hauteur_image), entree.exclusions);
        else
            e.applique_corrections_manuelles();
        // Forced class counts survive a recount.
        for (int c = 1; c <= std::min(e.m_nombre_classes, NOMBRE_CLASSES_MAX); ++c)
            if (!e.m_automatique_classe[c])
                e.m_ufc_classe[c] = sauves[c];
        resultat.calcule = true;
    } catch (const std::exception& x) {
        resultat.erreur = CString::FromUtf8(x.what());
    }
    // Reached after a count and after a caught exception alike, so the camera does not stay
    // paused.
    if (camera)
        camera->suspend(false);
    return resultat;
}

ResultatCalcul calcule_resultats_fiche(CComptage_colonies& moteur, CEchantillon_compteur& e,
                                       const CZones_exclues* exclusions)
{
    ResultatCalcul resultat;
    if (!e.m_compte_automatique) {
        concentrations_forcees(e);
        resultat.calcule = true;
        return resultat;
    }
    try {
        // The record's scale is its recorded picture height.
        resultat.calcule = calcule_resultats_comptage(moteur, e, e.m_hauteur_image, exclusions, true);
        // calcule stays false here although the volume has given concentrations: false with an
        // empty erreur means this fallback ran.
        if (!resultat.calcule)
            concentrations_du_volume(e);
    } catch (const std::exception& x) {
        resultat.erreur = CString::FromUtf8(x.what());
    }
    return resultat;
}
