// Stand-ins for the recording of a counted sample (session, LIMS row, JSON
// file, CSV line) until the document's own recording lands: enough for the
// settings form to record a sample into its session file. This file goes
// away when the real operations arrive.

#include "counter/compteur_doc.h"

#include "model/echantillons/images_incluses.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/error_report.h"
#include "platform/core/file.h"
#include "platform/core/horodatage.h"
#include "platform/core/paths.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

// True means the recording may go on: the document already has a path, the host does not use free
// file names, or the user chose a file that could be prepared. False means the choice was given up
// or the old file could not be removed.
bool CCompteurDoc::choisit_fichier_session()
{
    if (!GetPathName().IsEmpty() || !m_hote.nom_fichier_libre())
        return true;
    CString chemin = GetTitle() + u".sca";
    if (!m_hote.choisir_fichier_session(chemin))
        return false;
    std::error_code erreur;
    // An existing file at the chosen path is removed, so the new session does not mix with its
    // contents. A missing file is no error; another failure is shown and stops the recording.
    std::filesystem::remove(to_fs_path(chemin), erreur);
    if (erreur && erreur != std::errc::no_such_file_or_directory) {
        affiche_erreur_systeme(chemin, erreur.value());
        return false;
    }
    // In MFC, SetPathName also replaces the title with the file's name, so the title is kept and
    // put back.
    const CString titre = GetTitle();
    SetPathName(chemin);
    SetTitle(titre);
    return true;
}

bool CCompteurDoc::enregistre_echantillon()
{
    if (!choisit_fichier_session())
        return false;
    // Read before ajoute_echantillon, which sets the modified flag itself and would hide whether
    // earlier changes were pending.
    const bool modifie = IsModified();
    ajoute_echantillon();
    // The whole file is written for the first sample, for pending changes or for a file of another
    // archive version. Otherwise the sample is only appended, and a failed append falls back to
    // the full save.
    const bool complet = m_session.nombre() == 1 || modifie ||
                         m_session.m_version_fichier != CEchantillon_compteur::VERSION_ARCHIVE;
    if (complet || !ajoute_echantillon_fichier())
        DoSave(GetPathName(), true);
    return true;
}

void CCompteurDoc::ajoute_echantillon()
{
    const CReglages_application& reglages = m_hote.reglages();
    const CHorodatage maintenant;
    // Tested before the sample joins the list, so the creation fields are filled once, by the
    // first sample.
    if (m_session.nombre() == 0) {
        m_session.m_date_creation = maintenant.date_texte();
        m_session.m_heure_creation = maintenant.heure_texte();
        m_session.m_utilisateur_creation = reglages.m_nom_utilisateur;
        m_session.m_commentaire_creation = u"Creation of the session";
    }
    m_echantillon.m_valide = reglages.m_mode_robot >= 0 && reglages.m_mode_fonctionnement == 2;
    if (m_image_travail) {
        m_echantillon.m_hauteur_image = m_image_travail->hauteur();
        m_echantillon.m_largeur_image = m_image_travail->largeur();
    }
    m_echantillon.m_mire = m_mire;
    CEntree_historique entree;
    entree.m_date = maintenant.date_texte();
    entree.m_heure = maintenant.heure_texte();
    entree.m_utilisateur = reglages.m_nom_utilisateur;
    entree.m_texte = u"Sample analysis";
    // Replaces the history instead of adding to it, so that it holds one entry, in step with
    // m_nombre_modifications.
    m_echantillon.m_historique.assign(1, entree);
    m_echantillon.m_nombre_modifications = 1;
    // Only these fields are taken over; the rest of the sample's own set stays, and all of it does
    // when there is no current set.
    if (const Cparametre* parametre = parametre_courant()) {
        Cparametre& copie = m_echantillon.m_parametre;
        copie.m_ufc_min = parametre->m_ufc_min;
        copie.m_ufc_max = parametre->m_ufc_max;
        copie.m_ufc_caracteristiques_min = parametre->m_ufc_caracteristiques_min;
        copie.m_ufc_caracteristiques_max = parametre->m_ufc_caracteristiques_max;
        copie.m_limites = parametre->m_limites;
        copie.m_diametre_debris = parametre->m_diametre_debris;
        copie.m_sensibilite = parametre->m_sensibilite;
    }
    m_echantillon.m_date_comptage = maintenant.date_texte();
    m_echantillon.m_heure_comptage = maintenant.heure_texte();

    // The list receives a copy, so the working sample can change for the next plate without
    // touching the recorded one. The exclusions are attached before the move, after which the
    // pointer is empty.
    auto echantillon = std::make_unique<CEchantillon_compteur>(m_echantillon);
    echantillon->m_exclusions.partage(m_session.m_exclusions);
    ajoute_a_la_liste(std::move(echantillon));
    SetModifiedFlag(true);
    m_compte_enregistre = true;
    m_numero_a_preparer = true;
}

bool CCompteurDoc::met_a_jour_bdd()
{
    CReglages_application& reglages = m_hote.reglages();
    // In operating mode 1, a database error already noted counts as done and nothing is written.
    // Otherwise a missing link or a database exception answers false.
    if (m_erreur_bdd && reglages.m_mode_fonctionnement == 1)
        return true;
    if (!reglages.m_lien_bdd)
        return false;
    try {
        reglages.m_lien_bdd->ecrit_echantillon(m_echantillon.m_numero, [this](CBDDCommunication& bdd) {
            bdd.m_ufc_auto = m_echantillon.m_nombre_ufc;
            bdd.m_ufc_ml_auto = m_echantillon.m_concentration;
            bdd.m_commentaires = m_echantillon.m_commentaire;
        });
    } catch (const CDBException&) {
        return false;
    }
    return true;
}

void CCompteurDoc::exporte_json(const CEchantillon_compteur& echantillon)
{
    const CString& dossier = m_hote.reglages().m_chemin_JSON_Compteur;
    std::error_code erreur;
    if (dossier.IsEmpty() || !std::filesystem::is_directory(to_fs_path(dossier), erreur))
        return;
    CString texte;
    texte.Format(u"{\r\n    \"image_id\": \"%s\",\r\n    \"count\": %d\r\n}\r\n",
                 static_cast<const char16_t*>(echantillon.m_numero), echantillon.m_nombre_ufc);
    // The number is cleaned for the file name only; the text keeps it as it is. Exporting the same
    // number again replaces its file.
    const CString chemin = join_path(dossier, nettoie_nom_fichier(echantillon.m_numero) + u".json");
    try {
        atomic_write(chemin, texte.ToUtf8());
    } catch (const CException&) {
    }
}

void CCompteurDoc::ecrit_ligne_csv()
{
    const CString chemin = m_hote.reglages().GetProfileString(u"ColonyCounter", u"Export_CSV");
    if (chemin.IsEmpty())
        return;
    CString ligne;
    ligne.Format(u"\"%s\";%d\r\n", static_cast<const char16_t*>(m_echantillon.m_numero), m_echantillon.m_nombre_ufc);
    // Append mode adds to the earlier lines and creates the file when there is none; binary mode
    // keeps the written \r\n from being altered. Sample A12 with 57 colonies gives "A12";57.
    std::ofstream sortie(to_fs_path(chemin), std::ios::binary | std::ios::app);
    sortie << ligne.ToUtf8();
}
