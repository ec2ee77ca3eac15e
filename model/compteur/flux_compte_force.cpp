#include "model/compteur/flux_compte_force.h"

#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/modification_tracee.h"
#include "model/parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/services.h"

#include <algorithm>
#include <optional>

IssueCompteForce force_compte(CEchantillon_compteur& e, const EntreeCompteForce& entree,
                              const DialogueCompteForce& dialogue, MagasinSession& magasin, AuditSink& audit,
                              LimsCompteur* lims)
{
    if (!audit.trace_possible())
        return IssueCompteForce::annule;  // nothing recorded untraced; the user was told
    e.m_numero = entree.numero;
    if (!verifie_numero(e.m_numero, dialogue.confirme_numero_vide))
        return IssueCompteForce::numero_refuse;
    // Asked before anything is written: a cancel leaves nothing anywhere.
    if (entree.reglages.sauvegarde && !magasin.choisit_fichier())
        return IssueCompteForce::annule;
    const Cparametre& parametre = *entree.parametre;
    e.m_parametre = parametre;
    const int n = parametre.nombre_classes();
    e.m_nombre_classes = n;
    // What the session reader would refuse is never recorded: the dialog
    // holds the user to the bound, and a count beyond it is not taken.
    const long long borne = compte_max(entree.hauteur_image, entree.largeur_image);
    std::optional<CompteForce> saisie = dialogue.saisit ? dialogue.saisit(n, borne) : std::nullopt;
    if (!saisie || !compte_force_recevable(*saisie, borne))
        return IssueCompteForce::annule;
    saisie->nombre_classes = std::min(n, NB_CLASSES_FORCEES_MAX);
    applique_compte_force(e, *saisie);
    e.note_corrections_manuelles();
    e.note_limites_ufc();
    // One time for the count: its audit lines and its record.
    // One traced edit: recorded only once its lines are written; the LIMS
    // row, with its wait and its boxes, comes after the trail is let go.
    const auto moment = clock_service().now();
    std::optional<CEchantillon_compteur> valeurs_lims;
    ModificationFonctions enregistrement;
    enregistrement.donne_lignes = [&] {
        std::vector<AuditLine> lignes;
        for (const CString& ligne : lignes_audit_enregistrement(e, saisie->commentaire, entree.reglages.separateur,
                                                                entree.reglages.nombre_exclusions, true))
            lignes.push_back({entree.reglages.utilisateur, ligne});
        if (!entree.dilution_remplacee.IsEmpty())
            lignes.push_back({entree.reglages.utilisateur, entree.dilution_remplacee});
        return lignes;
    };
    enregistrement.rend_definitive = [&] {
        valeurs_lims = e;
        magasin.enregistre(entree.reglages.sauvegarde, moment);
        return true;
    };
    if (applique_modification(audit, enregistrement) != IssueModification::faite)
        return IssueCompteForce::annule;
    // The LIMS row, and the picture copied beside it.
    if (entree.semi_automatique && lims && lims->met_a_jour(*valeurs_lims))
        magasin.copie_images();
    if (entree.reglages.export_csv)
        magasin.ecrit_ligne_csv();
    if (session_complete(entree.reglages, magasin.nombre_echantillons(), BasculeChaine::exclue))
        magasin.termine_session();
    magasin.signale_ajout();
    magasin.signale_images_non_ecrites();
    return IssueCompteForce::enregistre;
}
