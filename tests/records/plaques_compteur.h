#pragma once
// Records made from the test plates for the record dialog's tests: each
// plate cut square, made small and written as a PNG file, counted by the
// dialog's own engine with colour classes.

#include "analysis/codes/codes_analyse.h"
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/parametre.h"
#include "platform/core/paths.h"
#include "tests/support/image_ecrite.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>

// (internal to each test file: other record tests have plates of their own size)
constexpr int COTE = 320;  // the plates are made small: the tests count often

// A plate of the test data as a recorded picture: cut square, made small
// (`cote` pixels a side), written as a PNG file of the data folder.
inline std::filesystem::path plaque(const std::filesystem::path& dossier, const std::string& nom, int cote = COTE)
{
    namespace fs = std::filesystem;
    const fs::path sortie = dossier / (nom + (cote == COTE ? std::string() : "-" + std::to_string(cote)) + ".png");
    if (fs::exists(sortie))
        return sortie;
    CSimple_image_DIB image;
    EXPECT_TRUE(image.importe_image(from_fs_path(fs::path(ZENT_TESTDATA_DIR) / "plates" / (nom + ".tif"))));
    const fs::path brut = dossier / (nom + "-brut.png");
    EXPECT_GT(image.enregistre_image(from_fs_path(brut), FORMAT_IMAGE_PNG), 0);
    QImage q(QString::fromStdString(brut.string()));
    q = q.scaled(cote, cote, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    EXPECT_TRUE(q.save(QString::fromStdString(sortie.string())));
    note_image_du_programme(sortie);
    return sortie;
}

// A parameter set with `classes` colour classes.
inline Cparametre parametre(int classes)
{
    Cparametre p;
    p.m_nom = u"Set A";
    // Brown colonies on a pale agar in 90 mm dishes.
    p.m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    p.m_diametre_boite = 90.0f;
    p.calcule_surface();
    static const COLORREF couleurs[] = {RGB(230, 220, 200), RGB(120, 60, 40), RGB(200, 40, 40)};
    static const char16_t* noms[] = {u"Pale", u"Brown", u"Red"};
    for (int i = 0; i < classes; ++i) {
        p.m_classes[i].m_presente = true;
        p.m_classes[i].m_couleur = couleurs[i];
        p.m_classes[i].m_nom = noms[i];
    }
    p.m_nombre_classes_definies = classes;
    return p;
}

// An automatic record of `image` (`cote` pixels a side) with `classes`
// colour classes, its outline a circle inside the dish.
inline std::unique_ptr<CEchantillon_compteur> enregistrement(const std::filesystem::path& image, const CString& numero,
                                                             int classes, int cote = COTE)
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = numero;
    e->m_parametre = parametre(classes);
    e->m_nombre_classes = classes;
    e->m_compte_automatique = true;
    for (bool& a : e->m_automatique_classe)
        a = true;
    e->m_images[0].chemin = from_fs_path(image);
    e->m_images[0].taille = static_cast<int>(std::filesystem::file_size(image));
    e->m_largeur_image = e->m_hauteur_image = cote;
    e->m_champ_mm = 90.0f;
    e->m_volume = 1.0f;
    e->m_mire.m_type = MIRE_CERCLE;
    e->m_mire.m_centre = CPoint(cote * 495 / 1000, cote * 495 / 1000);
    e->m_mire.m_rayon = cote * 465 / 1000;
    return e;
}
