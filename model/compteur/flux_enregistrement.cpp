#include "model/compteur/flux_enregistrement.h"

#include "model/compteur/liens_flux_compteur.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/compteur/sauvegarde_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/services.h"

namespace {


} // namespace

bool verifie_numero(CString& numero, const std::function<bool()>& confirme_vide)
{
    if (numero.GetLength() >= 2 && numero[0] == u'X' && numero[numero.GetLength() - 1] == u'X')
        numero = numero.Mid(1, numero.GetLength() - 2);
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
    // The robot's number in the chain, else the typed one checked.
    if (robot) {
        if (m_robot && m_robot->present())
            e.m_numero = m_robot->prend_numero();
    } else {
        e.m_numero = entree.numero;
        if (!verifie_numero(e.m_numero, formulaire.confirme_numero_vide))
            return resultat;
    }
    if (entree.spirale_refusee)
        return resultat;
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

    // One time for the SAVE: its audit lines and its record, whatever box
    // the LIMS step holds up in between.
    const auto moment = clock_service().now();
    prepare_commentaire(e, entree.commentaire);
    for (const CString& ligne :
         lignes_audit_enregistrement(e, entree.commentaire, entree.reglages.separateur, entree.reglages.nombre_exclusions))
        m_audit.ajoute_audit_trail(entree.reglages.utilisateur, ligne);
    resultat.bdd_reussie = transmet_lims_robot(e, entree);
    m_magasin.enregistre(entree.reglages.sauvegarde, moment);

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

// The LIMS row written in the robot chain and the semi-automatic mode, then
// the robot told what to do with the plate. False when the LIMS update failed.
bool FluxEnregistrement::transmet_lims_robot(CEchantillon_compteur& e, const EntreeEnregistrement& entree)
{
    if (entree.mode != MODE_CHAINE_ROBOT && entree.mode != MODE_SEMI_AUTOMATIQUE)
        return true;
    const bool chaine = entree.mode == MODE_CHAINE_ROBOT;
    if (chaine && entree.erreur_bdd)
        efface_resultats(e);
    const bool reussie = m_lims ? m_lims->met_a_jour() : false;
    if (chaine && m_robot && m_robot->present()) {
        const bool source = m_lims && m_lims->source();
        bool a_conserver = false;
        if (source && !entree.erreur_bdd) {
            m_robot->journal(u"a conserver : " + m_lims->code_germe());
            a_conserver = m_lims->a_conserver();
        }
        m_robot->repond(code_resultat_robot(entree.erreur_bdd, reussie, source, a_conserver, e.m_nombre_ufc));
    }
    return reussie;
}
