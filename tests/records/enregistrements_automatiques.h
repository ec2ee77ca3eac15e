#pragma once
// Automatic counter records of one synthetic plate (white colonies on a
// brown agar, a row of six of them at y = 40 from x = 30 every 18 pixels),
// in the session of SessionEchantillons, with two colour classes: records
// the record dialog counts with its own engine.

#include "tests/records/session_echantillons.h"

#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "tests/support/synthetic_plate.h"
#include "tests/support/recorded_samples.h"

#include <QApplication>

#include <string>
#include <vector>

inline constexpr int COTE = 160;
inline constexpr COLORREF BLANCHE = RGB(245, 240, 225);
inline constexpr COLORREF ROUGE = RGB(200, 40, 40);

class EnregistrementsAutomatiques : public SessionEchantillons {
protected:
    explicit EnregistrementsAutomatiques(const std::string& prefixe) : SessionEchantillons(prefixe)
    {
        hote.edition = true;
        hote.reglages().definit_nb_comptes(1);
        synthetic::PlateSpec spec;
        spec.size = COTE;
        spec.seed = 7;
        spec.random.count = 18;
        spec.random.colour = BLANCHE;
        for (int i = 0; i < 6; ++i)
            spec.colonies.push_back({30.0 + 18 * i, 40.0, 4.0, BLANCHE});
        image = racine / "data" / "synthetique.png";
        std::filesystem::create_directories(image.parent_path());
        EXPECT_GT(synthetic::make_plate(spec).image.enregistre_image(from_fs_path(image), FORMAT_IMAGE_PNG), 0);
    }

    // Automatic records with two colour classes, counted by the dialog.
    void automatiques(std::initializer_list<const char16_t*> numeros,
                      const std::function<void(CEchantillon_compteur&)>& prepare = {})
    {
        echantillons(numeros, [&](CEchantillon_compteur& e) {
            e.m_images[0].chemin = from_fs_path(image);
            e.m_images[0].taille = static_cast<int>(std::filesystem::file_size(image));
            e.m_largeur_image = e.m_hauteur_image = COTE;
            e.m_champ_mm = 90.0f;
            e.m_volume = 1.0f;
            Cparametre& p = e.m_parametre;
            p.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
            p.m_diametre_boite = 90.0f;
            p.calcule_surface();
            const COLORREF couleurs[] = {BLANCHE, ROUGE};
            const char16_t* noms[] = {u"White", u"Red"};
            for (int i = 0; i < 2; ++i) {
                p.m_classes[i].m_presente = true;
                p.m_classes[i].m_couleur = couleurs[i];
                p.m_classes[i].m_nom = noms[i];
            }
            p.m_nombre_classes_definies = 2;
            e.m_nombre_classes = 2;
            e.m_compte_automatique = true;
            for (bool& a : e.m_automatique_classe)
                a = true;
            e.m_mire.m_type = MIRE_CERCLE;
            e.m_mire.m_centre = CPoint(78, 81);
            e.m_mire.m_rayon = 70;
            if (prepare)
                prepare(e);
        });
    }

    std::string octets(CEchantillon_compteur& e)
    {
        CMemFile f;
        {
            CArchive ar(&f, CArchive::store);
            e.serialise(ar, &RecordedSamplesAccess::session(doc).m_document);
        }
        const std::vector<BYTE> o = f.Detach();
        return std::string(o.begin(), o.end());
    }

    // What the event loop was left to do (deferred deletions).
    static void laisse_finir_le_clic() { QApplication::processEvents(); }

    std::filesystem::path image;
};

