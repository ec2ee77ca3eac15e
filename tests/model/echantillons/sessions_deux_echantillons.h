#pragma once
// A colony-counter session (.sca) and an inhibition-zone session (.bio) of
// two samples each, with their pictures kept in the file, as a lab records
// them: figures that hold together (9 CFU in 0.1 mL at 1/1 are 90 CFU/mL,
// and so for each colour class),
// dates, times, review codes, colony marks and discs on the picture.
// Pictures of the recorded size in two colours, small in bytes, so that
// every byte outside their pixels can be changed fast.

#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/paths.h"
#include "tests/model/echantillons/petites_images.h"
#include "tests/support/files.h"
#include "tests/support/session_antibio_test.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The picture kept by sample `rang` of a session: a PNG of the size its
// record gives, of two colours.
inline std::filesystem::path image_echantillon(const std::filesystem::path& dossier, int rang, int cote)
{
    const std::filesystem::path chemin = dossier / ("plate" + std::to_string(rang) + ".png");
    ecrit_petite_image(chemin, cote, cote);
    return chemin;
}

inline std::unique_ptr<CEchantillon_compteur> echantillon_compteur_balayage(const std::filesystem::path& dossier,
                                                                           int rang)
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = CString::Formatted(u"S%d", rang);
    e->m_nombre_ufc = 9 * rang;
    e->m_volume = 0.1f;
    e->m_taux_dilution = CTauxDilution(1, 1);
    e->m_concentration = static_cast<float>(9 * rang) / 0.1f;
    // Two colour classes: 3 and 5 colonies of every 9, 1 in neither.
    e->m_nombre_classes = 2;
    const int classes[] = {rang, 3 * rang, 5 * rang};
    for (int c = 0; c <= 2; ++c) {
        e->m_ufc_classe[c] = classes[c];
        e->m_concentration_classe[c] = static_cast<float>(classes[c]) / 0.1f;
    }
    e->m_champ_mm = 90.0f;
    e->m_hauteur_image = 200;
    e->m_largeur_image = 200;
    e->m_mire.m_centre = CPoint(100, 100);
    e->m_mire.m_rayon = 90;
    e->m_diametres = {1.5, 0.8, 2.4};
    e->m_date_comptage = u"12/15/2026";
    e->m_heure_comptage = u"16:05:32";
    e->m_statut_revision = STATUT_REVISE;
    e->m_reviseur = u"ann";
    e->m_date_revision = u"12/15/2026";
    e->m_heure_revision = u"16:07:01";
    e->m_commentaire = u"plate read";
    CMarque_colonie marque;
    marque.x = 40;
    marque.y = 60;
    marque.rayon = 3;
    marque.surface = 28;
    marque.compte = 1;
    e->m_colonies_ajoutees.AddTail(marque);
    CEntree_historique h;
    h.m_date = u"12/15/2026";
    h.m_heure = u"16:06:10";
    h.m_utilisateur = u"ann";
    h.m_texte = u"colony added";
    e->m_historique.push_back(h);
    e->m_nombre_modifications = 1;
    const std::filesystem::path image = image_echantillon(dossier, rang, e->m_hauteur_image);
    e->m_images[0] = {from_fs_path(image), static_cast<int>(std::filesystem::file_size(image))};
    return e;
}

// Writes `dossier`/deux.sca, the session's pictures kept; returns its path.
inline std::filesystem::path session_compteur_deux_echantillons(const std::filesystem::path& dossier)
{
    CSession_compteur session;
    session.m_vignettes = false;
    session.m_images_incorporees = true;
    session.m_date_creation = u"12/15/2026";
    session.m_heure_creation = u"16:00:00";
    session.m_utilisateur_creation = u"ann";
    session.m_commentaire_creation = u"two plates";
    for (int rang = 1; rang <= 2; ++rang)
        session.ajoute_a_la_liste(echantillon_compteur_balayage(dossier, rang));
    const std::filesystem::path chemin = dossier / "deux.sca";
    session.enregistre(from_fs_path(chemin), u"Default parameters", 0);
    return chemin;
}

// Writes `dossier`/deux.bio, the session's pictures kept; returns its path.
inline std::filesystem::path session_antibio_deux_echantillons(const std::filesystem::path& dossier)
{
    std::vector<std::unique_ptr<CEchantillon_antibio>> echantillons;
    std::vector<const CEchantillon_antibio*> liste;
    for (int rang = 1; rang <= 2; ++rang) {
        auto e = echantillon_antibio_test(CString::Formatted(u"B%d", rang), 3);
        const std::filesystem::path image = image_echantillon(dossier, 10 + rang, e->m_hauteur_image);
        e->m_chemin_image = from_fs_path(image);
        e->m_taille_image = static_cast<int>(std::filesystem::file_size(image));
        liste.push_back(e.get());
        echantillons.push_back(std::move(e));
    }
    EnteteSessionAntibio entete;
    entete.nom_parametre = u"Set AB";
    entete.date_creation = u"12/15/2026";
    entete.heure_creation = u"16:00:00";
    entete.utilisateur_creation = u"ann";
    entete.commentaire_creation = u"two plates";
    CDocument_echantillons doc;
    doc.m_images_incluses = true;
    const std::filesystem::path chemin = dossier / "deux.bio";
    enregistre_session_antibio(from_fs_path(chemin), entete, liste, doc);
    return chemin;
}
