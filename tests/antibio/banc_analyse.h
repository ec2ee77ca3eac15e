#pragma once
// A shown inhibition-zone document with its image view and settings form, on
// a temporary machine root, ready for ANALYSE: one fixture set of paper discs
// and the rules of its antibiotics, read from the lab's own rules table.

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/reglages_antibio_view.h"

#include "model/reglages/fichiers_parametres.h"
#include "tests/support/window/scripted_host.h"
#include "tests/antibio/hote_test.h"
#include "tests/antibio/regles_personnelles.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <vector>

class BancAnalyse : public testing::Test {
protected:
    BancAnalyse() : hote(racine)
    {
        hote.r.definit_sauvegarde_automatique(true);
        liste_parametres_antibio().vide();
    }
    ~BancAnalyse() override
    {
        if (doc) {
            doc->RemoveView(&reglages);
            doc->RemoveView(&image);
        }
        liste_parametres_antibio().vide();
    }
    static CRegle_antibiotique regle(const char16_t* code, const char16_t* nom, int r, int s,
                                     const char16_t* marque = u"")
    {
        CRegle_antibiotique g;
        g.m_code = code, g.m_nom = nom, g.m_seuil_r = r, g.m_seuil_s = s, g.m_marque = marque;
        return g;
    }
    // The set "Fixture" of `antibiotiques` 6 mm paper discs under the lab's
    // own standard, its first antibiotics coded as the rules given (the
    // others have no rule), which the table on this root holds.
    void ouvre(int antibiotiques, const std::vector<CRegle_antibiotique>& regles)
    {
        installe_regles_personnelles(hote.r, regles);
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = u"Fixture";
        p->m_nombre_antibiotiques = antibiotiques;
        p->m_type_disque = DISQUE_PAPIER;
        p->m_diametre_disque = DIAMETRE_DISQUE_6_MM;
        p->m_norme = NORME_PERSONNELLE;
        for (size_t i = 0; i < regles.size() && i < NOMBRE_ANTIBIOTIQUES_MAX; ++i)
            p->m_antibiotiques[i] = regles[i].m_code;
        liste_parametres_antibio().ajoute(std::move(p));
        doc = std::make_unique<CAntibioDoc>(hote);
        ASSERT_TRUE(doc->OnNewDocument());
        fenetre.resize(900, 900);
        image.Create(&fenetre);
        reglages.Create(&fenetre);
        doc->AddView(&image);
        doc->AddView(&reglages);
        image.OnInitialUpdate();
        reglages.OnInitialUpdate();
        ASSERT_NE(doc->parametre(), nullptr);
        ASSERT_EQ(doc->regles_antibiotiques().size(), regles.size());
        // The working sample carries the current set, as the form keeps it.
        doc->echantillon_travail().m_parametre.copie(*doc->parametre());
    }
    // Zone diameters of the last recorded sample, millimetres.
    std::vector<double> diametres() const
    {
        std::vector<double> d;
        const CEchantillon_antibio& e = *doc->echantillons().back();
        for (int i = 0; i < e.m_nombre_zones; ++i)
            d.push_back(2.0 * e.m_rayons_zones[i]);
        return d;
    }

    TempFolder racine;
    HoteTest hote;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    QWidget fenetre;
    CImageAntibioView image;
    CReglagesAntibioView reglages;
    std::unique_ptr<CAntibioDoc> doc;
};
