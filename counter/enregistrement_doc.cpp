// Recording a counted plate: the working sample stamped and copied into the
// session, the session saved, the sample's LIMS row, its JSON results file
// and its line of the automatic CSV file.

#include "counter/compteur_doc.h"
#include "platform/core/audit_unit_hold.h"

#include "analysis/image/regles_fichiers_image.h"
#include "model/compteur/echantillon_travail.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/compteur/estampille_echantillon.h"
#include "model/compteur/export_csv.h"
#include "controls/grille_resultats.h"
#include "model/compteur/historique_compteur.h"
#include "model/compteur/json_echantillon.h"
#include "model/echantillons/entree_historique.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "model/reglages/reglages_application.h"
#include "platform/ui/cmd_target.h"
#include "platform/core/file.h"
#include "platform/core/message_format.h"
#include "platform/core/timestamp.h"
#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <stdexcept>
#include <utility>

bool CCompteurDoc::choisit_fichier_session()
{
    if (!GetPathName().IsEmpty() || !m_hote.nom_fichier_libre())
        return true;
    CString nom = nom_fichier_propose();
    if (!m_hote.choisir_fichier_session(nom) || nom.IsEmpty())
        return false;
    // The chosen file is not deleted here: the full save that follows
    // replaces it whole, so a failed save leaves it as it was.
    const CString titre = GetTitle();
    SetPathName(nom);
    SetTitle(titre);
    m_sauvegarde_complete = true;
    return true;
}

bool CCompteurDoc::enregistre_echantillon(std::optional<std::chrono::system_clock::time_point> moment)
{
    if (!choisit_fichier_session())
        return false;
    const bool deja_modifie = IsModified();
    ajoute_echantillon(moment);
    const bool complete = m_sauvegarde_complete || deja_modifie || m_session.nombre() == 1 ||
                          m_session.m_version_fichier != CSession_compteur::VERSION_FICHIER ||
                          GetPathName().IsEmpty();
    m_sauvegarde_complete = false;
    // An append refused (file gone, changed behind the document or not
    // writable) falls back to the full save, which shows its own failure;
    // one whose line could not be written leaves the file as it was and the
    // session modified (the user was told). A full save is its own traced
    // edit, which may ask whether the pictures go into the file: it comes
    // once the record's unit has released the trail.
    if (complete || ajoute_echantillon_fichier() == AjoutFichier::refuse)
        after_audit_unit([this] { DoSave(GetPathName(), true); });
    return true;
}

std::function<void(std::chrono::system_clock::time_point)> CCompteurDoc::ajout_sans_sauvegarde()
{
    return [this](std::chrono::system_clock::time_point moment) { ajoute_echantillon(moment); };
}

void CCompteurDoc::ajoute_echantillon(std::optional<std::chrono::system_clock::time_point> moment)
{
    CReglages_application& reglages = m_hote.reglages();
    const bool compte = m_echantillon.m_compte_automatique;
    CCapture_video* camera = m_image_camera ? reglages.camera() : nullptr;
    if (camera)
        camera->suspend_acquisition(0);

    if (m_numero_code_barre)
        applique_code_barre();
    EstampilleEchantillon estampille;
    estampille.moment = moment.value_or(clock_service().now());
    estampille.utilisateur = reglages.nom_utilisateur();
    estampille.valide = reglages.mode_robot() >= ROBOT_HOTE && reglages.mode_fonctionnement() == MODE_SEMI_AUTOMATIQUE;
    estampille.hauteur_image = m_image_travail ? m_image_travail->hauteur() : 0;
    estampille.largeur_image = m_image_travail ? m_image_travail->largeur() : 0;
    estampille.mire = &m_mire;
    estampille.courant = parametre_courant();
    estampille.modele_k40 = reglages.modele() == u"K40";
    estampille.diametre_mesure = m_diametre_mesure.value_or(0);
    estampille.eclairage_non_conforme = m_image_camera && !m_eclairage_conforme;
    estampille.nom_parametre_precedent = m_nom_parametre_precedent;
    estampille.dilution_remplacee = dilution_remplacee();
    m_dilution_remplacee.Empty();
    estampille_echantillon(m_echantillon, m_session, estampille);
    const Cparametre& copie = m_echantillon.m_parametre;

    oublie_images_travail(m_echantillon);
    if (m_hote.enregistre_images()) {
        const int rang = m_session.nombre() + 1;
        // Into the user's own folder; without it, nothing is written and the
        // reason it could not be had is told.
        int refus_dossier = 0;
        const CString dossier = dossier_utilisateur(reglages.dossier_donnees_utilisable(), &refus_dossier);
        // Without it, the path named is the one tried: nothing of the
        // user's is written in the shared folder itself.
        const auto chemin = [&](char16_t lettre) {
            return join_path(dossier.IsEmpty() ? chemin_dossier_utilisateur_tente(reglages.dossier_donnees_utilisable())
                                               : dossier,
                             nom_image_compteur(reglages.nom_utilisateur(), m_numero_document, rang, lettre)
                                 .nom(m_echantillon.m_numero));
        };
        const auto ecrit = [&](const CSimple_image_DIB* image, const CString& chemin, int index) {
            errno = refus_dossier;
            const int taille = image && !image->est_vide() && !dossier.IsEmpty()
                                   ? m_images_travail_ecrites.enregistre(*image, chemin)
                                   : 0;
            note_image_travail(m_echantillon, index, chemin, taille);
            if (taille != 0)
                note_fichier_ecrit(chemin);
            else if (image && !image->est_vide())
                m_images_non_ecrites.push_back({m_echantillon.m_numero, chemin, errno});
        };
        if (compte) {
            ecrit(m_image_travail.get(), chemin(u'A'), 0);
            if (copie.m_milieu == MILIEU_BAIRD_PARKER)
                ecrit(m_image_travail_b.get(), chemin(u'B'), 1);
        } else {
            ecrit(image_affichee(), chemin(u'A'), 0);
        }
    }

    auto echantillon = std::make_unique<CEchantillon_compteur>(m_echantillon);
    // The record takes the session's polygons as its own values; one still
    // being drawn is no part of it (it is the session's until it closes).
    echantillon->m_exclusions = m_session.m_exclusions.fermees();
    ajoute_a_la_liste(std::move(echantillon));
    SetModifiedFlag(true);

    if (camera)
        camera->suspend_acquisition(1);
    m_numero_a_preparer = true;
    if (compte)
        m_compte_enregistre = true;
    else if (m_differe_numero)
        m_numero_differe = true;
    else
        prepare_numero_suivant();
}

void CCompteurDoc::differe_numero_suivant(bool differe)
{
    m_differe_numero = differe;
    if (!differe && std::exchange(m_numero_differe, false))
        prepare_numero_suivant();
}

void CCompteurDoc::signale_images_non_ecrites()
{
    if (m_images_non_ecrites.empty())
        return;
    const std::vector<ImageNonEcrite> images = std::exchange(m_images_non_ecrites, {});
    const CReglages_application& reglages = m_hote.reglages();
    CString chemins;
    for (const ImageNonEcrite& image : images) {
        const CString cause = CString::FromUtf8(std::strerror(image.erreur != 0 ? image.erreur : EIO));
        m_hote.audit().ajoute_audit_trail(
            reglages.nom_utilisateur(),
            format_message(load_string(IDS_AUDIT_IMAGE_NON_ECRITE), {image.numero, image.chemin, cause}));
        chemins += (chemins.IsEmpty() ? u"" : u"\n") + image.chemin + u" (" + cause + u")";
    }
    const CString texte = format_message(load_string(IDS_IMAGE_NON_ECRITE), {images.front().numero, chemins});
    if (reglages.mode_fonctionnement() == MODE_CHAINE_ROBOT)
        ecrit_journal(reglages.chemin_sca(), texte);
    else
        ui_services().message_box(texte, MB_OK | MB_ICONEXCLAMATION, IDS_IMAGE_NON_ECRITE, load_string(IDS_ATTENTION));
}

void CCompteurDoc::applique_code_barre()
{
    ::applique_code_barre(m_echantillon.m_numero, m_echantillon.m_commentaire);
}

bool CCompteurDoc::met_a_jour_bdd(const CEchantillon_compteur& valeurs)
{
    CReglages_application& reglages = m_hote.reglages();
    const bool chaine = reglages.mode_fonctionnement() == MODE_CHAINE_ROBOT;
    if (m_erreur_bdd && chaine)
        return true;
    // The timers, queued calls and close requests that came due during the
    // write run once it and its box are over, never under the command.
    const PostedCommandsHeld retenues;
    // The record just recorded keeps why its row was not written, in its
    // history and the trail, before any box about it; in the robot chain
    // the daily trace keeps it too.
    const auto non_ecrit = [&](int titre, const CString& texte, bool boite) {
        note_lims_non_ecrit(texte);
        if (boite)
            ui_services().message_box(texte, MB_OK | MB_ICONEXCLAMATION, titre, load_string(titre));
        return false;
    };
    const auto erreur_ecriture = [&](const CString& texte) {
        if (chaine)
            ecrit_journal(reglages.chemin_sca(), load_string(IDS_ERREUR_ECRITURE_BDD) + u" : " + texte);
        return non_ecrit(IDS_ERREUR_ECRITURE_BDD, texte, true);
    };

    CBDDCommunication* lien = reglages.lien_bdd();
    if (!lien)
        return erreur_ecriture(u"No LIMS link");
    const CString numero = valeurs.m_numero;
    try {
        // Only the sample's own row, never whichever row happens to be current.
        if (lien->lit_echantillon(numero) <= 0) {
            const CString texte =
                load_string(IDS_ERREUR_LECTURE_BDD) + u" : " + lien->m_nom_champs_CodeDataMatrix + u" = " + numero;
            if (chaine)
                ecrit_journal(reglages.chemin_sca(), texte);
            return non_ecrit(IDS_ERREUR_LECTURE_BDD, texte, !chaine);
        }
        // The row's dilution, told before the row is written; the trail says
        // what the row received once it was.
        dit_dilution_ligne_lims(numero, valeurs.m_taux_dilution, valeurs.m_concentration, *lien,
                                {chaine, reglages.chemin_sca(), separateur_decimal()});
        const CString ligne_dilution = ligne_audit_dilution_lims(numero, valeurs.m_taux_dilution,
                                                                 valeurs.m_concentration, *lien, separateur_decimal());
        ContexteLims contexte;
        temps_courant(contexte.heure, m_hote.heure_utc());
        contexte.appareil = m_hote.nom_appareil().IsEmpty() ? m_hote.numero_serie() : m_hote.nom_appareil();
        contexte.utilisateur = reglages.nom_utilisateur();
        contexte.colonnes_manuelles = reglages.mode_fonctionnement() == MODE_SEMI_AUTOMATIQUE &&
                                      (reglages.mode_robot() >= ROBOT_HOTE || !valeurs.est_compte_automatique());
        contexte.operateur = reglages.mode_robot() == ROBOT_ABSENT;
        lien->ecrit_echantillon(
            numero, [&](CBDDCommunication& l) { remplit_lims_compteur(l, valeurs, contexte); });
        if (!ligne_dilution.IsEmpty())
            m_hote.audit().ajoute_audit_trail(reglages.nom_utilisateur(), ligne_dilution);
    } catch (const CDBException& e) {
        return erreur_ecriture(e.m_strError);
    } catch (const std::invalid_argument& e) {
        // A clock the calendar cannot convert.
        return erreur_ecriture(CString::FromUtf8(e.what()));
    }
    return true;
}

// A row not written is part of the record's story: an entry of the history
// of the record just recorded and its trail line, with the cause, stamped
// when it happened; the session keeps it as any change of a record.
void CCompteurDoc::note_lims_non_ecrit(const CString& cause)
{
    if (m_session.nombre() == 0)
        return;
    const CReglages_application& reglages = m_hote.reglages();
    if (ajoute_entrees_historique(m_session, m_session.nombre() - 1, {texte_lims_non_ecrit(cause)},
                                  clock_service().now(), reglages.nom_utilisateur(), m_hote.audit()))
        apres_modification_document(*this, reglages.sauvegarde_automatique(), false);
}

void CCompteurDoc::exporte_json(const CEchantillon_compteur& echantillon)
{
    const CString& dossier = m_hote.reglages().chemin_JSON_Compteur();
    std::error_code erreur;
    if (dossier.IsEmpty() || !std::filesystem::is_directory(to_fs_path(dossier), erreur))
        return;
    const CSimple_image_DIB* image = image_affichee();
    // The sample's scale is its own picture's, not that of whatever the
    // document shows now (nothing, in a session opened again).
    const std::string texte =
        texte_json_echantillon(echantillon, hauteur_image_json(echantillon, image->est_vide() ? 0 : image->hauteur()));
    // Two plates may share a number: only the sample's own file is replaced.
    const CString cle = dossier + u"\n" + echantillon.m_numero + u"\n" + echantillon.m_date_comptage + u" " +
                        echantillon.m_heure_comptage;
    const auto connu = m_fichiers_json.find(cle);
    CString fichier;
    if (&echantillon != &m_echantillon && connu != m_fichiers_json.end())
        fichier = connu->second;
    else if (&echantillon != &m_echantillon)
        fichier = fichier_json_enregistre(dossier, echantillon.m_numero, rang_du_numero(echantillon));
    if (fichier.IsEmpty())
        fichier = nom_fichier_json(dossier, echantillon.m_numero);
    try {
        atomic_write(fichier, texte);
        m_fichiers_json[cle] = fichier;
    } catch (const CException& e) {
        // Nothing in the program reads these files: a failure is only traced.
        debug_output(u"JSON: " + e.GetErrorMessage());
    }
}

int CCompteurDoc::rang_du_numero(const CEchantillon_compteur& echantillon) const
{
    int rang = 0;
    for (const auto& e : m_session.echantillons()) {
        if (e->m_numero == echantillon.m_numero)
            ++rang;
        if (e.get() == &echantillon)
            return rang;
    }
    return 0;
}

void CCompteurDoc::ajoute_colonies_json(const CEchantillon_compteur& echantillon, const CListe_colonies& liste,
                                        bool diametres, boost::property_tree::ptree& arbre, const std::string& cle)
{
    ::ajoute_colonies_json(echantillon, liste, diametres, arbre, cle);
}

void CCompteurDoc::ecrit_ligne_csv()
{
    if (!export_csv_actif())
        return;
    // The line of the sample just recorded: recording moves the working
    // sample on to the next number.
    const CEchantillon_compteur& echantillon = m_session.nombre() ? *m_session.echantillons().back() : m_echantillon;
    if (!ecrit_ligne_export_csv(echantillon))
        ui_services().message_box(message_erreur_export_csv(), MB_OK | MB_ICONERROR, IDS_EXPORT_CSV_AUTOMATIQUE,
                                  load_string(IDS_EXPORT_CSV_AUTOMATIQUE));
}
