// The inhibition-zone record dialog in the running program: the start-up
// installs it as the results grid's dialog, so a double click on a row of
// an analysed plate opens the real record, registered for the navigation
// keys while it is open; the shell's key filter hands it the navigation
// keys, a saved change marks the session modified, and the session PDF of
// the Session menu walks the records through a hidden dialog.

#include "tests/app/machine.h"

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/app/bas_fiche.h"
#include "tests/support/fiche_antibio_preparee.h"
#include "tests/reports/outils_rapport.h"
#include "tests/support/results_list.h"


#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

fs::path photo(const char* nom) { return fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / nom; }

// The program started on a fresh machine, switched to the inhibition-zone
// mode, with one record analysed from each photograph.
struct ProgrammeAntibio {
    Machine m;
    CZentApp app{m.services()};
    CAntibioDoc* doc = nullptr;
    CRapportAntibioView* rapport = nullptr;

    void demarre(std::initializer_list<const char*> photos)
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        ASSERT_TRUE(app.InitInstance());
        m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
        execute_command(*app.cadre_principal(), ID_CHANGER_MODE);
        traite_evenements();
        doc = dynamic_cast<CAntibioDoc*>(app.document_actif());
        ASSERT_NE(doc, nullptr);
        CReglagesAntibioView* reglages = nullptr;
        for (CView* v : doc->views())
            if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
                reglages = r;
        ASSERT_NE(reglages, nullptr);
        for (const char* p : photos) {
            m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
            doc->importe_fichier_image(from_fs_path(photo(p)));
            reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
        }
        ASSERT_EQ(doc->echantillons().size(), photos.size());
        for (const auto& e : doc->echantillons())
            ASSERT_FALSE(e->m_chemin_image.IsEmpty());
        rapport = CRapportAntibioView::de_document(doc);
        ASSERT_NE(rapport, nullptr);
    }
    ~ProgrammeAntibio()
    {
        if (doc && doc->IsModified())
            m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
        app.ferme_programme();
        app.ExitInstance();
    }
    const CResultats_antibio& grille() { return rapport->resultats(); }
    const CEchantillon_antibio& echantillon(size_t i) { return *doc->echantillons()[i]; }
};

bool photos_presentes()
{
    return fs::exists(photo("box-8.jpg")) && fs::exists(photo("phantom-25mm.jpg"));
}

} // namespace

TEST(FicheAntibioApplication, DoubleClickOnAResultsRowOpensTheRecord)
{
    if (!photos_presentes())
        GTEST_SKIP() << "no test photographs at " << photo("");
    ProgrammeAntibio p;
    p.demarre({"box-8.jpg"});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const CEchantillon_antibio& e = p.echantillon(0);
    const int ligne = p.grille().table().ligne_echantillon(0);
    ASSERT_GE(ligne, 0);
    bool ouvert = false;
    p.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        ouvert = true;
        ASSERT_NE(p.app.dialogue_echantillon(), nullptr);
        EXPECT_EQ(p.app.dialogue_echantillon()->fenetre(), d.widget());
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), e.m_numero);
        d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    // The user's double click on the row of the grid the frame built.
    QTreeWidget* arbre = p.grille().arbre();
    ASSERT_NE(arbre, nullptr);
    // The row's visible part (it runs beyond the pane's width).
    const QPoint point =
        arbre->visualItemRect(arbre->topLevelItem(ligne)).intersected(arbre->viewport()->rect()).center();
    QTest::mouseClick(arbre->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(arbre->viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(ouvert);
    EXPECT_TRUE(p.m.hote.done());
    EXPECT_EQ(p.app.dialogue_echantillon(), nullptr);
}

TEST(FicheAntibioApplication, KeysMoveTheRecordSaveMarksTheSessionAndTheSessionPdfWalksIt)
{
    if (!photos_presentes())
        GTEST_SKIP() << "no test photographs at " << photo("");
    ProgrammeAntibio p;
    p.demarre({"box-8.jpg", "phantom-25mm.jpg"});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    prepare_fiche_antibio(p.doc->liste_echantillons(), p.echantillon(0),
                          [](CEchantillon_antibio& e) { e.m_numero = u"PA-first"; });
    prepare_fiche_antibio(p.doc->liste_echantillons(), p.echantillon(1),
                          [](CEchantillon_antibio& e) { e.m_numero = u"PB-second"; });
    p.doc->UpdateAllViews(nullptr, MAJ_REMPLIT_LISTE);
    p.doc->SetModifiedFlag(false);

    // The record of the first row; the navigation block's Down goes to the
    // second record, the keypad's does not.
    p.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        verifie_bas_vers_suivant(d, IDC_FA_NUMERO, u"PA-first", u"PB-second");
        EXPECT_TRUE(type_into(d, IDC_FA_COMMENTAIRE, u"checked by eye"));
        // A new number is saved with its justification.
        EXPECT_TRUE(type_into(d, IDC_FA_NUMERO, u"PB-renamed"));
        p.m.hote.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) {
            type_into(c, IDC_EDIT_COMMENTAIRE, u"label misread");
            press(c, IDOK);
        });
        d.OnCmdMsg(IDOK, 0, nullptr);
    });
    double_click_row(*p.grille().arbre(), p.grille().table().ligne_echantillon(0));
    EXPECT_TRUE(p.m.hote.done());
    EXPECT_EQ(p.app.dialogue_echantillon(), nullptr);
    EXPECT_EQ(p.echantillon(1).m_commentaire, CString(u"checked by eye"));
    EXPECT_EQ(p.echantillon(1).m_numero, CString(u"PB-renamed"));
    ASSERT_FALSE(p.echantillon(1).m_historique.empty());
    EXPECT_NE(p.echantillon(1).m_historique.back().m_texte.Find(u"label misread"), -1);
    EXPECT_TRUE(p.doc->IsModified());
    const std::vector<std::string> entrees = p.m.entrees();
    EXPECT_TRUE(std::any_of(entrees.begin(), entrees.end(), [](const std::string& l) {
        return l.find("Sample N\xC2\xB0 PB-renamed. ") != std::string::npos;
    }));

    // Session > Export session to PDF: one page per record, from the first.
    p.doc->SetModifiedFlag(false);
    const fs::path session = p.m.racine() / "zones.pdf";
    p.m.hote.expect_file({from_fs_path(session)});
    EXPECT_TRUE(execute_command(*p.app.cadre_principal(), ID_EXPORTER_PDF));
    EXPECT_TRUE(p.m.hote.done());
    ASSERT_EQ(pages_pdf(session), 2);
    EXPECT_NE(texte_pdf(session, 1).find("PA-first"), std::string::npos);
    EXPECT_NE(texte_pdf(session, 2).find("PB-renamed"), std::string::npos);
    EXPECT_NE(texte_pdf(session, 2).find("checked by eye"), std::string::npos);
    EXPECT_FALSE(p.doc->IsModified());
    EXPECT_EQ(p.app.dialogue_echantillon(), nullptr);
    const std::vector<std::string> apres = p.m.entrees();
    EXPECT_TRUE(std::any_of(apres.begin(), apres.end(), [&](const std::string& l) {
        return l.find("Exporting PDF file \"" + session.string() + "\"") != std::string::npos;
    }));
}
