// ANALYSE on real antibiogram photographs, through the mode's own import.
#include "platform/core/paths.h"
#include "resource_ids.h"
#include "tests/antibio/banc_analyse.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path k_photos = fs::path(ZENT_SOURCE_DIR).parent_path() / "shared" / "testdata" / "antibiograms";

class AnalyseAntibio : public BancAnalyse {
protected:
    void ouvre(int antibiotiques)
    {
        if (!fs::exists(k_photos))
            GTEST_SKIP() << "no test photographs at " << k_photos;
        // Rules of the fixture: code, R and S breakpoints.
        BancAnalyse::ouvre(antibiotiques, {regle(u"AMP", u"Ampicillin", 14, 14), regle(u"CN", u"Gentamicin", 17, 17),
                                           regle(u"NOR", u"Norfloxacin", 22, 22), regle(u"VA", u"Vancomycin", 12, 12)});
    }
};

TEST_F(AnalyseAntibio, Box8IsImportedAnalysedRecordedAndReopened)
{
    ouvre(6);
    if (!doc)
        return;
    ui.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(k_photos / "box-8.jpg"));
    EXPECT_FLOAT_EQ(doc->echantillon_travail().m_champ_mm, 158.0f);
    reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(doc->echantillons().size(), 1u);
    const CEchantillon_antibio& e = *doc->echantillons().back();
    EXPECT_EQ(e.m_nombre_zones, 4);
    EXPECT_TRUE(doc->occupe());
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
    std::printf("phantom: field %.1f mm, %zu zones:", doc->echantillon_travail().m_champ_mm, d.size());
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
    doc->numero_echantillon().vide();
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
