/*
 * Runs a colony count from the shown picture to the sample's figures, and decides when a shown
 * count must be redone. compte_et_affiche settles the scale and, unless a count is shown, has
 * m_poste make the working pictures before it calls compte. compte then suspends the camera, hands
 * the engine one request, has the sample adopt the answer and passes it to
 * calcule_resultats_echantillon. The sample carries the state between these steps, so its field in
 * mm must be set before the figures are worked out. decide_recompte touches nothing and only
 * returns what to do.
 */
#include "model/compteur/flux_comptage.h"

#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/comptage_compteur.h"
#include "model/compteur/images_compteur.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/parametre.h"

#include <exception>
#include <utility>

ResultatCalcul calcule_resultats_echantillon(CComptage_colonies& moteur, CEchantillon_compteur& echantillon,
                                             int largeur, const CZones_exclues* exclusions, bool prorata)
{
    ResultatCalcul resultat;
    // The negated test also catches a NaN field. The sample then gets its volume concentrations
    // only, and m_prorata keeps its former value.
    if (largeur <= 0 || !(echantillon.m_champ_mm > 0)) {
        concentrations_du_volume(echantillon);
        return resultat;
    }
    // Kept in the sample because saving compares it with the current option
    // (recompte_avant_enregistrement) and recounts when they differ.
    echantillon.m_prorata = prorata;
    try {
        if (!calcule_resultats_comptage(moteur, echantillon, largeur, exclusions, false))
            concentrations_du_volume(echantillon);
    } catch (const std::exception& e) {
        // An engine failure becomes text and the limits are still evaluated, so calcule can be
        // true with erreur filled: callers must test both.
        resultat.erreur = CString::FromUtf8(e.what());
    }
    echantillon.evalue_limites_ufc();
    resultat.calcule = true;
    return resultat;
}

bool prepare_echelle_comptage(CEchantillon_compteur& echantillon, const EntreeEchelle& entree)
{
    if (!entree.modele_k40 || !entree.image_camera || entree.zoom || entree.diametre_mesure)
        return false;
    echantillon.m_champ_mm = static_cast<float>(entree.echelle_image);
    // The field is written even when this returns false, which happens only for a shown count with
    // the automatic outline.
    return !(entree.calcul_mire_automatique && entree.apercu);
}

DecisionRecompte decide_recompte(const EtatRecompte& etat)
{
    DecisionRecompte decision;
    if (etat.occasion == OccasionRecompte::affichage_modifie) {
        // In the robot chain a display change only redraws; nothing is recounted.
        if (etat.apercu && !etat.robot)
            decision.recompte = Recompte::comptage;
        decision.rafraichit = true;
        return decision;
    }
    decision.rafraichit = etat.occasion == OccasionRecompte::parametre_choisi || !etat.apercu;
    if (!etat.apercu)
        return decision;
    decision.quitte_apercu = true;
    // An imported picture has no frame to wait for, so its working pictures are counted again
    // directly.
    if (!etat.image_camera) {
        decision.recompte = Recompte::comptage;
        return decision;
    }
    if (!etat.camera_prete)
        return decision;
    // For a changed parameter with milieu_b, a new diameter gives comptage whatever the link.
    // Without one, a link other than USB leaves aucun, although quitte_apercu is already true.
    if (etat.occasion == OccasionRecompte::parametre_choisi)
        decision.recompte = etat.zone_replacee ? Recompte::complet : Recompte::comptage;
    else if (etat.milieu_b && etat.diametre_modifie)
        decision.recompte = Recompte::comptage;
    else if (!(etat.milieu_b && etat.lien_autre_que_usb))
        decision.recompte = Recompte::complet;
    return decision;
}

ResultatComptage FluxComptage::compte_et_affiche(CEchantillon_compteur& echantillon, const EntreeComptage& entree)
{
    if (!entree.parametre || !entree.image)
        return {};
    EntreeEchelle echelle;
    echelle.modele_k40 = entree.modele_k40;
    echelle.image_camera = entree.image_camera;
    echelle.zoom = entree.zoom;
    echelle.diametre_mesure = entree.diametre_mesure.has_value();
    echelle.echelle_image = entree.echelle_image;
    echelle.calcul_mire_automatique = entree.calcul_mire_automatique;
    echelle.apercu = entree.apercu;
    if (prepare_echelle_comptage(echantillon, echelle))
        m_poste.place_zone_comptage();
    // A shown count counts its working pictures again; a new one makes them.
    if (!entree.apercu && !m_poste.prepare_images_travail(entree.parametre->m_milieu == MILIEU_BAIRD_PARKER)) {
        // Returning before compte means the camera was not suspended and the robot heard nothing.
        ResultatComptage resultat;
        resultat.sans_comptage = true;
        return resultat;
    }
    return compte(echantillon, entree);
}

ResultatComptage FluxComptage::compte(CEchantillon_compteur& echantillon, const EntreeComptage& entree)
{
    ResultatComptage resultat;
    const Cparametre* courant = entree.parametre;
    // These checks come before the camera is suspended, so leaving here needs no release.
    if (!courant || !entree.image || !entree.image_resultat)
        return resultat;
    // The scale is the picture's, whatever set or route came before.
    fixe_champ_image(echantillon, entree.image_camera, entree.largeur);
    if (m_camera)
        m_camera->suspend(true);
    if (entree.robot && m_robot && m_robot->present()) {
        m_robot->photo_prise();
        m_robot->journal(u"La photo a été prise");
    }
    m_poste.enregistre_images_travail(echantillon);
    m_poste.attente(true);
    if (localise_mire_avant_comptage(entree.calcul_mire_automatique, entree.apercu, entree.modele_k40,
                                     courant->m_type_ensemencement == ENSEMENCEMENT_SPIRALE,
                                     entree.diametre_mesure.has_value()))
        m_poste.localise_mire();
    // Asked once the outline step is over; a refusal skips the engine but still reaches the
    // release at the end.
    if (m_poste.spirale_refusee()) {
        resultat.refuse = true;
    } else {
        CDemande_comptage demande = demande_comptage(echantillon, entree.exclusions, entree.modele_k40);
        demande.source = entree.image;
        demande.seconde = courant->m_milieu == MILIEU_BAIRD_PARKER ? entree.image_b : nullptr;
        demande.mire = contour_comptage(m_poste.mire());
        // A missing, zero or negative measure leaves the request's own default; the cast drops
        // decimals, so 90.7 gives 90.
        if (entree.diametre_mesure && *entree.diametre_mesure > 0)
            demande.diametre_defaut = static_cast<int>(*entree.diametre_mesure);
        demande.sensibilite = courant->m_sensibilite;
        demande.taille_debris = courant->m_diametre_debris;
        try {
            CResultat_comptage compte = m_moteur.compte(demande);
            if (entree.robot && m_robot)
                m_robot->journal(u"on a compté");
            // The sample adopts the count before its picture is moved out of compte.
            adopte_comptage(echantillon, compte, courant->nombre_classes());
            *entree.image_resultat = std::move(compte.image);
            // A recount of a preview keeps what the user corrected on it.
            if (entree.apercu)
                echantillon.applique_corrections_manuelles(CEchantillon_compteur::RepriseCorrections::apercu);
            m_poste.montre_apercu();
            resultat.compte = true;
            resultat.resultats = calcule_resultats_echantillon(m_moteur, echantillon, entree.largeur,
                                                               entree.exclusions, entree.prorata);
            // A failure in the figures is reported, yet resultat.compte stays true because the
            // sample holds the count.
            if (!resultat.resultats.erreur.IsEmpty())
                resultat.erreurs.push_back(resultat.resultats.erreur);
        } catch (const std::exception& e) {
            resultat.erreurs.push_back(CString::FromUtf8(e.what()));
        }
    }
    // Reached after a count, a refusal or a caught exception, so the wait and the camera's
    // suspension both end.
    m_poste.attente(false);
    if (m_camera)
        m_camera->suspend(false);
    return resultat;
}
