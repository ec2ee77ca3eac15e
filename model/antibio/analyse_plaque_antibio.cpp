#include "model/antibio/analyse_plaque_antibio.h"
#include "model/modification_tracee.h"

#include "analysis/image/regles_fichiers_image.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/timestamp.h"
#include "resource_ids.h"

#include <algorithm>
#include <cstring>

void copie_image_analyse(const CSimple_image_DIB& source, CSimple_image_DIB& destination, bool image_direct,
                         int modele_camera)
{
    if (source.est_vide() || destination.est_vide())
        return;
    if (image_direct && modele_camera == 1) {
        source.corrige_aberration_chromatique(destination, -0.0014583333333333332, 0.0017708333333333332);
        return;
    }
    if (image_direct && modele_camera == 4) {
        source.corrige_aberration_chromatique(destination, -0.0022916666666666667, 0.0026041666666666665);
        return;
    }
    const int n = std::min(destination.taille_octets(), source.taille_octets());
    std::memcpy(destination.pixels(), source.pixels(), static_cast<size_t>(n));
}

ResultatAnalyseAntibio AnalysePlaqueAntibio::execute(CEchantillon_antibio& e)
{
    const EntreeAnalyseAntibio& in = m_entree;
    // Nothing recorded untraced: refused (and told) while the trail cannot
    // take a line.
    if (!m_acces.audit.trace_possible())
        return {};
    CSimple_image_DIB& travail = m_acces.session.image_analyse(in.image.largeur(), in.image.hauteur());
    copie_image_analyse(in.image, travail, in.image_direct, in.modele_camera);
    const MesureAntibio mesure = analyse_disques(e, travail);

    // The first sample of a new session with "Automatic save" asks for the
    // session's file; a cancel records nothing. Its first full save replaces
    // the file whole, so nothing is deleted here.
    if (in.sauvegarde_automatique && m_acces.session.nombre_echantillons() == 0 && in.nom_fichier_libre &&
        !in.fichier_nomme && !m_acces.fichiers.choisit_fichier_session())
        return {};
    return enregistre(e, travail, mesure);
}

MesureAntibio AnalysePlaqueAntibio::analyse_disques(const CEchantillon_antibio& e,
                                                   const CSimple_image_DIB& travail) const
{
    const EntreeAnalyseAntibio& in = m_entree;
    // The whole table cleared: nothing of an earlier plate survives.
    MesureAntibio mesure;
    ParametresAntibiogramme a;
    a.type_disque = in.parametre.m_type_disque;
    a.code_diametre = in.parametre.m_diametre_disque;
    a.nb_antibiotiques = std::clamp(in.parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    a.echelle = e.m_champ_mm;
    a.modele_K40 = in.modele_k40;
    a.mueller_hinton = in.parametre.m_gelose == 1;
    const ResultatAntibiogramme r = analyse_antibiogramme(travail, a, in.boite, mesure.disques.data());
    mesure.trouves = r.nombre;
    mesure.rayon_disque = r.rayon;
    return mesure;
}

// The measured plate recorded: the session's creation stamp for its first
// sample, the interpretation and its audit lines, the picture, the sample,
// the session saved, the LIMS row and result picture, and the session busy
// until the next plate.
ResultatAnalyseAntibio AnalysePlaqueAntibio::enregistre(CEchantillon_antibio& e, const CSimple_image_DIB& travail,
                                                        const MesureAntibio& mesure)
{
    const EntreeAnalyseAntibio& in = m_entree;
    SessionAnalyseAntibio& session = m_acces.session;
    ResultatAnalyseAntibio r;
    r.image = &travail;
    r.champ_mm = e.m_champ_mm;
    r.norme = in.parametre.m_norme;
    r.nombre = std::clamp(in.parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    r.rayon_disque = mesure.rayon_disque;
    r.disques = mesure.disques;
    // One moment for the creation stamp, the history and the copy's date.
    const CHorodatage maintenant;
    if (session.nombre_echantillons() == 0) {
        session.note_creation(maintenant.date_texte(), maintenant.heure_texte(), in.utilisateur,
                              load_string(IDS_CREATION_SESSION));
    }
    r.trouves = mesure.trouves;
    const CEchantillon_antibio* enregistre = interprete_resultats(e, travail, r, maintenant);
    if (!enregistre)
        return {};
    r.enregistre = true;
    session.enregistre_apres_analyse();
    if (in.lims) {
        m_acces.lims.ecrit_lims(*enregistre);
        m_acces.fichiers.copie_image_resultat();
    }
    session.definit_occupe(true);
    return r;
}

const CEchantillon_antibio* AnalysePlaqueAntibio::interprete_resultats(CEchantillon_antibio& e,
                                                                      const CSimple_image_DIB& travail,
                                                                      ResultatAnalyseAntibio& r,
                                                                      const CHorodatage& maintenant)
{
    const EntreeAnalyseAntibio& in = m_entree;
    const AnalyseAntibiogramme analyse{.largeur = travail.largeur(),
                                       .hauteur = travail.hauteur(),
                                       .nombre = r.nombre,
                                       .trouves = r.trouves,
                                       .rayon_disque = r.rayon_disque,
                                       .etalon = in.etalon,
                                       .eclairage_non_conforme = in.image_direct && !in.eclairage_conforme,
                                       .utilisateur = in.utilisateur,
                                       .moment = maintenant};
    r.interpretation = interprete_analyse(e, r.disques.data(), analyse, in.parametre, in.regles);
    // One traced edit: the sample is recorded only once its lines are written.
    const CEchantillon_antibio* enregistre = nullptr;
    ModificationFonctions ajout;
    ajout.donne_lignes = [&] {
        std::vector<AuditLine> lignes;
        for (const CString& ligne : r.interpretation.audit)
            lignes.push_back({in.utilisateur, ligne});
        return lignes;
    };
    ajout.rend_definitive = [&] {
        enregistre_image(e, travail);
        // The file stores the history's length in this count.
        e.m_nombre_modifications = static_cast<int>(e.m_historique.size());
        auto copie = std::make_unique<CEchantillon_antibio>(e);
        copie->m_date_analyse = maintenant.date_texte();
        copie->m_heure_analyse = maintenant.heure_texte();
        enregistre = copie.get();
        m_acces.session.ajoute_echantillon_analyse(std::move(copie));
        return true;
    };
    applique_modification(m_acces.audit, ajout);
    return enregistre;
}

// The analysed picture kept in the data folder when "Record image option" is
// on; the size written tells the session file to embed it.
void AnalysePlaqueAntibio::enregistre_image(CEchantillon_antibio& e, const CSimple_image_DIB& travail)
{
    if (!m_entree.enregistre_images) {
        e.m_chemin_image.Empty();
        e.m_taille_image = 0;
        m_acces.fichiers.invalide_dossier_donnees();
        return;
    }
    const CString nom =
        nom_image_antibio(m_entree.utilisateur, m_entree.numero_document, m_acces.session.nombre_echantillons() + 1)
            .nom(e.m_numero);
    // Without the user's own folder no picture is kept.
    e.m_chemin_image = m_entree.dossier_donnees.IsEmpty() ? CString() : join_path(m_entree.dossier_donnees, nom);
    e.m_taille_image = e.m_chemin_image.IsEmpty() ? 0 : m_acces.fichiers.enregistre_image(travail, e.m_chemin_image);
}
