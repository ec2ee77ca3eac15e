#include "model/compteur/enregistrement.h"

#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/dilution_refusee.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/liens/liens_externes.h"
#include "platform/core/clock_time.h"
#include "platform/core/timestamp.h"

#include <algorithm>
#include <cmath>

bool applique_code_barre(CString& numero, CString& commentaire)
{
    if (numero.GetLength() != 32)
        return false;
    commentaire = numero;
    numero = numero.Mid(22) + u"-" + numero.Mid(9, 4);
    return true;
}

double surface_comptee(const CEchantillon_compteur& echantillon)
{
    const double plaque = echantillon.m_parametre.m_volume_inocule;
    if (plaque == 0)
        return 0.0;
    const double part_volume = static_cast<double>(echantillon.m_volume) * 100.0 / plaque;
    // A spiral plate's volume is that of its counted rings, and a count not
    // prorated over the dish took the set's volume.
    if (echantillon.m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE || !echantillon.m_prorata)
        return part_volume;
    // The part of the dish the count took its volume from, exact and the
    // same whatever volume was plated. A volume that is not that part of
    // the plated volume (an outline moved since, a record made otherwise)
    // keeps its own share.
    const CZones_liste_exclusions exclusions(echantillon.m_exclusions);
    const double part = part_comptee(contour_comptage(echantillon.m_mire), &exclusions, echantillon.m_hauteur_image,
                                     part_boite_image(echantillon));
    return static_cast<float>(part * plaque) == echantillon.m_volume ? 100.0 * part : part_volume;
}

std::optional<float> pourcentage_compte(const CEchantillon_compteur& echantillon)
{
    if (echantillon.m_parametre.m_volume_inocule == 0.0f || echantillon.m_volume == 0.0f)
        return std::nullopt;
    const float pourcentage = static_cast<float>(surface_comptee(echantillon));
    if (!std::isfinite(pourcentage) || !(pourcentage > 0.0f))
        return std::nullopt;
    return pourcentage;
}

int compte_plaque_entiere(int compte, float pourcentage)
{
    const float valeur = static_cast<float>(compte) * 100.0f / pourcentage + 0.5f;
    // A count far beyond any plate stays as counted rather than overflow.
    if (!std::isfinite(valeur) || valeur >= 2147483520.0f || valeur <= -2147483520.0f)
        return compte;
    return static_cast<int>(valeur);
}

CEntree_historique entree_historique(std::chrono::system_clock::time_point moment, const CString& utilisateur,
                                     const CString& texte)
{
    const CHorodatage horodatage(moment);
    CEntree_historique entree;
    entree.m_date = horodatage.date_texte();
    entree.m_heure = horodatage.heure_texte();
    entree.m_utc = utc_calendar(std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count());
    entree.m_utilisateur = utilisateur;
    entree.m_texte = texte;
    return entree;
}

void remplit_lims_compteur(CBDDCommunication& lien, const CEchantillon_compteur& e, const ContexteLims& contexte)
{
    int compte = e.m_nombre_ufc;
    const int classes = std::clamp(e.m_nombre_classes, 0, CBDDCommunication::NOMBRE_CLASSES);
    int comptes_classes[CBDDCommunication::NOMBRE_CLASSES] = {};
    for (int c = 1; c <= classes; ++c)
        comptes_classes[c - 1] = e.m_ufc_classe[c];
    if (e.m_prorata) {
        if (const std::optional<float> pourcentage = pourcentage_compte(e)) {
            compte = compte_plaque_entiere(compte, *pourcentage);
            for (int c = 0; c < classes; ++c)
                comptes_classes[c] = compte_plaque_entiere(comptes_classes[c], *pourcentage);
        }
    }
    // Each figure the row receives is the record's (none where the row's
    // dilution was refused).
    const auto concentration = [&](float c) { return concentration_ligne_lims(c, lien); };
    lien.m_ufc_auto = compte;
    lien.m_ufc_ml_auto = concentration(e.m_concentration);
    lien.m_heure_controle = contexte.heure;
    lien.m_id_appareil = contexte.appareil;
    if (e.m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
        lien.m_volume = e.m_volume;
    lien.m_commentaires = e.m_commentaire;
    for (int c = 0; c < classes; ++c) {
        lien.m_classes[static_cast<size_t>(c)].ufc_auto = comptes_classes[c];
        lien.m_classes[static_cast<size_t>(c)].ufc_ml_auto = concentration(e.m_concentration_classe[c + 1]);
    }
    if (contexte.colonnes_manuelles) {
        lien.m_ufc_man = compte;
        lien.m_ufc_ml_man = concentration(e.m_concentration);
        lien.m_heure_validation = contexte.heure;
        for (int c = 0; c < classes; ++c) {
            lien.m_classes[static_cast<size_t>(c)].ufc_man = comptes_classes[c];
            lien.m_classes[static_cast<size_t>(c)].ufc_ml_man = concentration(e.m_concentration_classe[c + 1]);
        }
    }
    if (contexte.operateur)
        lien.m_operateur_validation = contexte.utilisateur;
}
