#pragma once
// Colony-counter sessions for the tests: samples with every kind of field,
// pictures where a load of the session would write them back, and a session
// file on disk.

#include "analysis/comptage/etapes_comptage.h"
#include "model/compteur/session_compteur.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"
#include "tests/support/image_ecrite.h"
#include "tests/support/image_files.h"

#include <filesystem>
#include <memory>
#include <string>

inline constexpr int NUMERO_DOCUMENT_TEST = 3;
inline const char16_t* const UTILISATEUR_TEST = u"ana";

// The name under which loading sample `numero` as the session's sample
// `rang` (from 1) writes picture A or B back into the data folder.
inline std::filesystem::path image_reecrite(const std::filesystem::path& dossier, const std::string& numero, int rang,
                                            char ab)
{
    return dossier / ("e_ana_" + std::to_string(NUMERO_DOCUMENT_TEST) + "_" + numero + "_" + std::to_string(rang) +
                      "_" + ab + ".png");
}

inline void prepare_document(CSession_compteur& session, const std::filesystem::path& dossier)
{
    session.m_document.m_numero_document = NUMERO_DOCUMENT_TEST;
    session.m_document.m_utilisateur = UTILISATEUR_TEST;
    session.m_document.m_dossier_donnees = from_fs_path(dossier);
    session.m_document.m_echelle_image = 88.9;
}

// A counted sample with two colour classes, a history, an exclusion and,
// when `image` is not empty, picture A (and B for the second sample).
inline std::unique_ptr<CEchantillon_compteur> echantillon_test(int rang, const std::filesystem::path& image_a,
                                                               const std::filesystem::path& image_b = {})
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = CString::FromUtf8("S" + std::to_string(rang));
    e->m_nombre_ufc = 40 + rang;
    e->m_compte_automatique = true;
    e->m_taux_dilution = CTauxDilution(1, 10);
    // Figures that hold together: the count in 0.1 mL at 1/10.
    e->m_volume = 0.1f;
    e->m_concentration = concentration_ufc(e->m_nombre_ufc, e->m_volume,
                                           [&](float volume) { return e->m_taux_dilution.applique(volume); });
    e->m_nombre_classes = 2;
    for (int i = 0; i <= 2; ++i)
        e->m_ufc_classe[i] = 10 * rang + i;
    e->m_commentaire = u"plate ok";
    e->m_date_comptage = u"03/07/2024";
    e->m_heure_comptage = u"14:05:09";
    // The size of the pictures below: polygons in thousandths come back
    // exactly.
    e->m_hauteur_image = 1000;
    e->m_largeur_image = 1000;
    e->m_parametre.m_nom = u"Set B";
    auto polygone = std::make_unique<CExclusion>();
    polygone->Add(CPoint{100, 200});
    polygone->Add(CPoint{900, 200});
    polygone->Add(CPoint{900, 700 + 10 * rang});
    polygone->m_fermee = true;
    e->m_exclusions.AddTail(std::move(polygone));
    e->m_nombre_modifications = 1;
    e->m_historique.resize(1);
    e->m_historique[0].m_texte = u"Sample analysis";
    e->m_historique[0].m_utilisateur = UTILISATEUR_TEST;
    const auto image = [](const std::filesystem::path& chemin, int cote) -> CImage_echantillon {
        if (chemin.empty())
            return {};
        // Of the recorded size, in two colours: small files.
        synthetic::write_png(chemin, synthetic::pattern_picture(cote, cote, false, 2), synthetic::PngForm::palette);
        note_image_du_programme(chemin);
        return {from_fs_path(chemin), static_cast<int>(std::filesystem::file_size(chemin))};
    };
    e->m_images[0] = image(image_a, e->m_hauteur_image);
    e->m_images[1] = image(image_b, e->m_hauteur_image);
    return e;
}

// Session strings as the first recording sets them.
inline void cree_session(CSession_compteur& session)
{
    session.m_date_creation = u"03/07/2024";
    session.m_heure_creation = u"14:05:09";
    session.m_utilisateur_creation = UTILISATEUR_TEST;
    session.m_commentaire_creation = u"Creation of the session";
}
