// ANALYSE on real antibiogram photographs, through the mode's own import.
#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/reglages_antibio_view.h"

#include "model/antibio/interpretation_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/ui/scripted_host.h"
#include "resource_ids.h"
#include "tests/antibio/hote_test.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path k_photos = fs::path(ZENT_SOURCE_DIR).parent_path() / "shared" / "testdata" / "antibiograms";

class AnalyseAntibio : public testing::Test {
protected:
    AnalyseAntibio() : hote(racine)
    {
        hote.r.m_sauvegarde_automatique = true;
        liste_parametres_antibio().vide();
    }
    ~AnalyseAntibio() override
    {
        if (doc) {
            doc->RemoveView(&reglages);
            doc->RemoveView(&image);
        }
        liste_parametres_antibio().vide();
    }
    void ouvre(int antibiotiques)
    {
        if (!fs::exists(k_photos))
            GTEST_SKIP() << "no test photographs at " << k_photos;
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = u"Fixture";
        p->m_nombre_antibiotiques = antibiotiques;
        p->m_type_disque = DISQUE_PAPIER;
        p->m_diametre_disque = DIAMETRE_DISQUE_6_MM;
        p->m_norme = NORME_EUCAST;
        const char16_t* codes[] = {u"AMP", u"CN", u"NOR", u"VA"};
        for (int i = 0; i < 4; ++i)
            p->m_antibiotiques[i] = codes[i];
        liste_parametres_antibio().ajoute(std::move(p));
        doc = std::make_unique<CAntibioDoc>(hote);
        ASSERT_TRUE(doc->OnNewDocument());
        fenetre.resize(900, 900);
        image.Create(&fenetre);
        reglages.Create(&fenetre);
        doc->AddView(&image);
        doc->AddView(&reglages);
        image.OnInitialUpdate();
        // No rules file on this root: the form says so once.
        ui.expect_box(IDS_FICHIER_ABSENT, IDOK);
        reglages.OnInitialUpdate();
        ASSERT_NE(doc->m_parametre, nullptr);
        // Rules of the fixture: code, R and S breakpoints.
        const auto regle = [](const char16_t* code, const char16_t* nom, int r, int s) {
            CRegle_antibiotique g;
            g.m_code = code, g.m_nom = nom, g.m_seuil_r = r, g.m_seuil_s = s;
            return g;
        };
        doc->m_regles = {regle(u"AMP", u"Ampicillin", 14, 14), regle(u"CN", u"Gentamicin", 17, 17),
                         regle(u"NOR", u"Norfloxacin", 22, 22), regle(u"VA", u"Vancomycin", 12, 12)};
    }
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

TEST_F(AnalyseAntibio, Box8IsImportedAnalysedRecordedAndReopened)
{
    ouvre(6);
    if (!doc)
        return;
    ui.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(k_photos / "box-8.jpg"));
    EXPECT_FLOAT_EQ(doc->m_echantillon.m_champ_mm, 158.0f);
    reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(doc->echantillons().size(), 1u);
    const CEchantillon_antibio& e = *doc->echantillons().back();
    EXPECT_EQ(e.m_nombre_zones, 4);
    EXPECT_TRUE(doc->m_occupe);
    for (size_t i = 0; i < diametres().size(); ++i)
        std::printf("box-8 zone %zu (%d, %d): %.2f mm, %s\n", i + 1, e.m_disques[i].x, e.m_disques[i].y,
                    diametres()[i], e.m_interpretations[i].ToUtf8().c_str());
    // A second ANALYSE while the sample is reviewed does nothing.
    reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    EXPECT_EQ(doc->echantillons().size(), 1u);
    // Saved under the session's title and read back with its discs.
    CAntibioDoc relu(hote);
    const fs::path fichier = racine / "sessions" / (doc->GetTitle().ToUtf8() + ".bio");
    ASSERT_TRUE(relu.OnOpenDocument(from_fs_path(fichier)));
    ASSERT_EQ(relu.echantillons().size(), 1u);
    EXPECT_EQ(relu.echantillons().back()->m_nombre_zones, 4);
    EXPECT_EQ(relu.echantillons().back()->m_disques[0].x, e.m_disques[0].x);
}

TEST_F(AnalyseAntibio, PhantomThroughTheModesImport)
{
    ouvre(16);
    if (!doc)
        return;
    ui.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(k_photos / "phantom-25mm.jpg"));
    reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(doc->echantillons().size(), 1u);
    const std::vector<double> d = diametres();
    std::printf("phantom: field %.1f mm, %zu zones:", doc->m_echantillon.m_champ_mm, d.size());
    for (double x : d)
        std::printf(" %.2f", x);
    std::printf("\n");
    EXPECT_EQ(d.size(), 16u);
}

TEST_F(AnalyseAntibio, EmptyNumberAsksAndCancelSelectsTheNumber)
{
    ouvre(6);
    if (!doc)
        return;
    hote.numerotation = false;
    doc->m_numero_echantillon.vide();
    ui.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(k_photos / "box-8.jpg"));
    ui.expect_box(IDS_NUMERO_NON_DEFINI, IDCANCEL);
    reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    EXPECT_TRUE(doc->echantillons().empty());
    ui.expect_box(IDS_NUMERO_NON_DEFINI, IDOK);
    reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(doc->echantillons().size(), 1u);
    EXPECT_EQ(doc->echantillons().back()->m_numero, CString(u"???"));
}

} // namespace
