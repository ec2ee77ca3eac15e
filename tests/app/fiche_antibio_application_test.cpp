// The inhibition-zone record dialog in the running program: the start-up
// installs it as the results grid's dialog, so a double click on a row of
// an analysed plate opens the real record, registered for the navigation
// keys while it is open.

#include "tests/app/machine.h"

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

namespace fs = std::filesystem;

TEST(FicheAntibioApplication, DoubleClickOnAResultsRowOpensTheRecord)
{
    const fs::path box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";
    if (!fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << box8;
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(fabrique_dialogue_echantillon_antibio());
    m.hote.expect_box(IDS_FICHIER_ABSENT, IDOK);  // no rules file on this machine
    execute_command(*app.cadre_principal(), ID_CHANGER_MODE);
    traite_evenements();
    auto* doc = dynamic_cast<CAntibioDoc*>(app.document_actif());
    ASSERT_NE(doc, nullptr);
    CReglagesAntibioView* reglages = nullptr;
    for (CView* v : doc->views())
        if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
            reglages = r;
    ASSERT_NE(reglages, nullptr);
    m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(box8));
    reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(doc->echantillons().size(), 1u);
    const CEchantillon_antibio& e = *doc->echantillons().back();
    ASSERT_FALSE(e.m_chemin_image.IsEmpty());

    CRapportAntibioView* rapport = CRapportAntibioView::de_document(doc);
    ASSERT_NE(rapport, nullptr);
    CResultats_antibio& grille = rapport->m_resultats;
    const int ligne = grille.table().ligne_echantillon(0);
    ASSERT_GE(ligne, 0);
    bool ouvert = false;
    m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        ouvert = true;
        ASSERT_NE(app.m_hwnd_dialogue_echantillon, nullptr);
        EXPECT_EQ(app.m_hwnd_dialogue_echantillon->fenetre(), d.widget());
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), e.m_numero);
        d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    grille.OnDblClk(ligne);
    EXPECT_TRUE(ouvert);
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(app.m_hwnd_dialogue_echantillon, nullptr);

    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
    app.ferme_programme();
    app.ExitInstance();
}
