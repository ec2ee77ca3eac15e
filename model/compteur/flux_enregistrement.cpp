#include "model/compteur/flux_enregistrement.h"

#include "model/compteur/liens_flux_compteur.h"
#include "model/compteur/marque_concentration.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/modification_tracee.h"
#include "model/numero_echantillon.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <optional>

bool session_complete(const ReglagesEnregistrement& r, int nombre, BasculeChaine chaine)
{
    if (r.chemin_sca.IsEmpty())
        return false;
    const bool chaine_comprise = chaine == BasculeChaine::comprise && r.mode_fonctionnement == MODE_CHAINE_ROBOT;
    if (r.mode_robot != ROBOT_ABSENT && !chaine_comprise)
        return false;
    return nombre == r.nombre_images_session;
}

bool recompte_avant_enregistrement(bool apercu, bool prorata_du_compte, bool prorata_actuel)
{
    return !apercu || prorata_du_compte != prorata_actuel;
}

void prepare_commentaire(CEchantillon_compteur& echantillon, const CString& commentaire)
{
    echantillon.m_commentaire = commentaire;
    if (!commentaire.IsEmpty())
        echantillon.m_commentaire += u" .. ";
    echantillon.note_corrections_manuelles();
    echantillon.note_limites_ufc();
}

std::vector<CString> lignes_audit_enregistrement(const CEchantillon_compteur& e, const CString& commentaire,
                                                 char16_t /*separateur*/, int nombre_exclusions, bool compte_force)
{
    // The trail is shared by every desktop of the machine: the rate keeps
    // its '.' whatever the user's decimal sign.
    std::vector<CString> lignes{
        compte_force ? format_message(load_string(IDS_AUDIT_ENUMERATION_FORCEE),
                                      {e.m_numero, e.m_parametre.m_nom, load_string(IDS_COMPTE_FORCE_AUDIT)})
                     : format_message(load_string(IDS_AUDIT_ENUMERATION), {e.m_numero, e.m_parametre.m_nom}),
        format_message(load_string(IDS_AUDIT_NOMBRE_COLONIES),
                       {e.m_nombre_ufc, e.m_colonies_ajoutees.GetCount(), e.m_colonies_supprimees.GetCount()}),
        format_message(load_string(IDS_AUDIT_DILUTION_CONCENTRATION),
                       {e.m_taux_dilution.texte(),
                        texte_concentration(e.m_concentration), nombre_exclusions}),
    };
    if (!commentaire.IsEmpty())
        lignes.push_back(format_message(load_string(IDS_AUDIT_COMMENTAIRES), {commentaire}));
    return lignes;
}

void efface_resultats(CEchantillon_compteur& e)
{
    e.m_nombre_ufc = 0;
    e.m_concentration = 0;
    for (int c = 0; c <= e.m_nombre_classes && c < NOMBRE_CATEGORIES_MAX; ++c) {
        e.m_ufc_classe[c] = 0;
        e.m_concentration_classe[c] = 0;
    }
}

void repond_robot(CConnectionTCPIP& robot, int code)
{
    robot.code_resultat(code);
    robot.envoie_compte(code);
    robot.code_resultat(CODE_ROBOT_AUCUN);
}

bool verifie_numero(CString& numero, const std::function<bool()>& confirme_vide)
{
    numero = numero_sans_marques(numero);
    if (!numero.IsEmpty())
        return true;
    if (!confirme_vide || !confirme_vide())
        return false;
    numero = NUMERO_INCONNU;
    return true;
}

ResultatEnregistrement FluxEnregistrement::enregistre(CEchantillon_compteur& e, const EntreeEnregistrement& entree,
                                                      const FormulaireEnregistrement& formulaire)
{
    ResultatEnregistrement resultat;
    const bool robot = entree.mode == MODE_CHAINE_ROBOT;
    // Nothing recorded untraced: refused (and told) while the trail cannot
    // take a line; the robot's plate is failed rather than left waiting.
    if (!m_audit.trace_possible()) {
        if (robot && m_robot && m_robot->present())
            m_robot->repond(CODE_ROBOT_ECHEC);
        resultat.issue = IssueEnregistrement::trace_impossible;
        return resultat;
    }
    // The robot's number in the chain, else the typed one checked.
    if (robot) {
        if (m_robot && m_robot->present())
            e.m_numero = m_robot->prend_numero();
    } else {
        e.m_numero = entree.numero;
        if (!verifie_numero(e.m_numero, formulaire.confirme_numero_vide))
            return resultat;
    }
    if (entree.spirale_refusee) {
        if (robot && m_robot && m_robot->present())
            m_robot->repond(CODE_ROBOT_ECHEC);
        return resultat;
    }
    resultat.numero = e.m_numero;
    if (formulaire.montre_numero)
        formulaire.montre_numero(e.m_numero);

    // The session file comes first: a cancel leaves nothing written anywhere.
    if (entree.reglages.sauvegarde && !m_magasin.choisit_fichier()) {
        if (robot && m_robot && m_robot->present())
            m_robot->repond(CODE_ROBOT_ECHEC);
        resultat.issue = IssueEnregistrement::annule;
        return resultat;
    }
    if (recompte_avant_enregistrement(entree.apercu, e.m_prorata, entree.prorata)) {
        if (robot)
            attend_camera([this] { return !m_camera || m_camera->image_prete(); },
                          [this](int ms) {
                              if (m_robot)
                                  m_robot->laisse_passer(ms);
                          },
                          [this](const CString& ligne) {
                              if (m_robot)
                                  m_robot->journal(ligne);
                          });
        if (formulaire.recompte)
            formulaire.recompte();
        resultat.recompte = true;
    }

    // One time for the SAVE: its audit lines and its record.
    // One traced edit: the sample is recorded only once its lines are
    // written, under the trail held from the check through the record, and
    // for that alone: the LIMS row, with its wait and its boxes, comes after.
    const auto moment = clock_service().now();
    const CEchantillon_compteur avant = e;
    std::optional<CEchantillon_compteur> valeurs_lims;
    ModificationFonctions enregistrement;
    enregistrement.fait = [&] {
        prepare_commentaire(e, entree.commentaire);
        return true;
    };
    enregistrement.donne_lignes = [&] {
        std::vector<AuditLine> lignes;
        for (const CString& ligne : lignes_audit_enregistrement(e, entree.commentaire, entree.reglages.separateur,
                                                                entree.reglages.nombre_exclusions))
            lignes.push_back({entree.reglages.utilisateur, ligne});
        if (!entree.dilution_remplacee.IsEmpty())
            lignes.push_back({entree.reglages.utilisateur, entree.dilution_remplacee});
        return lignes;
    };
    enregistrement.defait = [&] { e = avant; };
    enregistrement.rend_definitive = [&] {
        // A row the chain could not read gets no result, nor does its record.
        if (entree.mode == MODE_CHAINE_ROBOT && entree.erreur_bdd)
            efface_resultats(e);
        // The row receives the sample as SAVE found it (recording moves the
        // working sample on).
        valeurs_lims = e;
        m_magasin.enregistre(entree.reglages.sauvegarde, moment);
        return true;
    };
    if (applique_modification(m_audit, enregistrement) != IssueModification::faite) {
        if (robot && m_robot && m_robot->present())
            m_robot->repond(CODE_ROBOT_ECHEC);
        resultat.issue = IssueEnregistrement::trace_impossible;
        return resultat;
    }
    resultat.bdd_reussie = transmet_lims_robot(*valeurs_lims, entree);

    // The recorded sample's own files, its row in the lists, and the
    // session's roll-over when it is full.
    if (entree.reglages.export_csv)
        m_magasin.ecrit_ligne_csv();
    if (resultat.bdd_reussie) {
        m_magasin.copie_images();
        m_magasin.exporte_json();
    }
    m_magasin.signale_ajout();
    if (session_complete(entree.reglages, m_magasin.nombre_echantillons(), BasculeChaine::comprise))
        m_magasin.termine_session();
    m_magasin.signale_images_non_ecrites();
    resultat.issue = IssueEnregistrement::enregistre;
    return resultat;
}

// The LIMS row written in the robot chain and the semi-automatic mode from
// `valeurs`, the sample as recorded, then the robot told what to do with the
// plate. False when the LIMS update failed.
bool FluxEnregistrement::transmet_lims_robot(const CEchantillon_compteur& valeurs, const EntreeEnregistrement& entree)
{
    if (entree.mode != MODE_CHAINE_ROBOT && entree.mode != MODE_SEMI_AUTOMATIQUE)
        return true;
    const bool chaine = entree.mode == MODE_CHAINE_ROBOT;
    const bool reussie = m_lims ? m_lims->met_a_jour(valeurs) : false;
    if (chaine && m_robot && m_robot->present()) {
        const bool source = m_lims && m_lims->source();
        bool a_conserver = false;
        if (source && !entree.erreur_bdd) {
            m_robot->journal(u"a conserver : " + m_lims->code_germe());
            a_conserver = m_lims->a_conserver();
        }
        m_robot->repond(code_resultat_robot(entree.erreur_bdd, reussie, source, a_conserver, valeurs.m_nombre_ufc));
    }
    return reussie;
}
