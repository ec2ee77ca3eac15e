// ANALYSE on real antibiogram photographs, through the mode's own import.
#include "platform/core/paths.h"
#include "resource_ids.h"
#include "tests/antibio/banc_analyse.h"
#include "tests/support/recording_dc.h"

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

// The canvas of the phantom analysed with a 16-disc set, as a user sees it:
// every code and diameter inside the canvas, clear of its edges and of the
// controls drawn over it (the zoom control in the bottom-right corner, the
// overlays button), and every ring drawn about its disc, the white dot of
// the photograph.
TEST_F(AnalyseAntibio, PhantomTextsStayOnTheCanvasAndRingsOnTheirDiscs)
{
    ouvre(16);
    if (!doc)
        return;
    ui.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(k_photos / "phantom-25mm.jpg"));
    reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(doc->echantillons().size(), 1u);
    // The canvas as it shows in a 480-pixel pane, its controls placed.
    CImageAntibioWnd& canevas = image.fenetre();
    canevas.OnSize(0, 480);
    canevas.actualise_controles_image();
    const int cote = canevas.m_taille_affichage;
    ASSERT_GT(cote, 100);
    ASSERT_NE(canevas.image(), nullptr);
    const CSimple_image_DIB& photo = *canevas.image();

    const auto textes = canevas.textes_disques(canevas.m_echelle, canevas.m_decalage, cote, false);
    ASSERT_EQ(textes.size(), 16u);
    const std::vector<RectangleTexte> controles = canevas.controles_dessines();
    ASSERT_FALSE(controles.empty());
    const auto verifie = [&](const RectangleTexte& r, const CString& texte, int disque) {
        const std::string quoi = "disc " + std::to_string(disque + 1) + " \"" + texte.ToUtf8() + "\"";
        EXPECT_GT(r.largeur, 0) << quoi;
        EXPECT_TRUE(r.gauche > 0 && r.haut > 0 && r.gauche + r.largeur < cote && r.haut + r.hauteur < cote)
            << quoi << " at " << r.gauche << ',' << r.haut << ' ' << r.largeur << 'x' << r.hauteur
            << " touches or leaves the canvas of " << cote;
        for (const RectangleTexte& c : controles)
            EXPECT_FALSE(r.recouvre(c)) << quoi << " lies under the control at " << c.gauche << ',' << c.haut;
    };
    for (const auto& t : textes) {
        verifie(t.place_libelle, t.libelle, t.disque);
        verifie(t.place_diametre, t.diametre, t.disque);
    }

    // The rings as drawn: each centred on a bright dot of the photograph.
    RecordingDC dc;
    canevas.dessine(dc, cote, false, false);
    const auto arcs = dc.de_forme(RecordingDC::Forme::arc);
    ASSERT_GE(arcs.size(), 32u);  // a disc and a ring each
    const double s = canevas.m_echelle;
    for (const auto& arc : arcs) {
        const double cx = (arc.rect.left + arc.rect.right) / 2.0, cy = (arc.rect.top + arc.rect.bottom) / 2.0;
        const int x = static_cast<int>((cx + canevas.m_decalage.x) / s), y = static_cast<int>((cy + canevas.m_decalage.y) / s);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < photo.largeur() && y < photo.hauteur());
        const unsigned char* p = photo.ligne(y) + x * photo.octets_par_pixel();
        const int gris = photo.octets_par_pixel() >= 3 ? (p[0] + p[1] + p[2]) / 3 : p[0];
        EXPECT_GT(gris, 160) << "a circle of radius " << arc.rect.Width() / 2 << " drawn about " << x << ',' << y
                             << ", off the disc there";
    }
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
