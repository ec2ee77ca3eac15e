// The review and approval of a recorded sample by two accounts of the lab:
// an analyst records and signs the review of a plate and saves the session;
// the approver opens it and signs the approval. A user without the
// approval right is told which right a signed approval or rejection needs.

#include "tests/app/clic_formulaire.h"
#include "tests/app/programme_maximise.h"

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "platform/core/resources.h"
#include "tests/support/photographies.h"
#include "tests/support/results_list.h"

#include <QTreeWidget>

namespace fs = std::filesystem;

namespace {

class Approbation : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.magasin_comptes_connexions({k_approbatrice_vera, k_lecteur_lea});
        ASSERT_TRUE(demarre_maximise(m, app, m.services(),
                                     [this] { m.hote.expect_dialog(IDD_CONNEXION, connexion(k_analyste_anna)); }));
    }
    void TearDown() override { ferme_sans_enregistrer(*app); }

    CCompteurDoc* session() const { return dynamic_cast<CCompteurDoc*>(app->document_actif()); }
    CRapportCompteurView* liste() const { return CRapportCompteurView::de_document(session()); }
    // The first row of the session's list, selected by the user.
    void selectionne_premiere_ligne() const
    {
        QTreeWidget* arbre = liste()->resultats().arbre();
        arbre->clearSelection();
        arbre->topLevelItem(0)->setSelected(true);
    }

    Machine m;
    std::unique_ptr<CZentApp> app;
};

TEST_F(Approbation, TheAnalystSignsTheReviewAndTheApproverSignsTheApproval)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    // The analyst counts a plate, records it and signs its review.
    auto* formulaire = dynamic_cast<CReglagesCompteurView*>(session()->vue_reglages());
    ASSERT_NE(formulaire, nullptr);
    m.hote.expect_file({CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-H.tif")});
    ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
    clique(*formulaire, IDC_COMPTER);
    clique(*formulaire, IDC_ENREGISTRER_ECHANTILLON);
    ASSERT_TRUE(m.hote.done());
    ASSERT_EQ(session()->nombre_echantillons(), 1);
    const CString numero = session()->echantillons().front()->m_numero;
    selectionne_premiere_ligne();
    m.hote.expect_dialog(IDD_CONNEXION, signature(k_analyste_anna));
    ASSERT_TRUE(press(*liste(), IDC_SIGNER_REVISION));
    ASSERT_TRUE(m.hote.done());
    EXPECT_EQ(session()->echantillons().front()->m_statut_revision, STATUT_REVISION_SIGNEE);
    const fs::path fichier = m.racine() / "revue.sca";
    m.hote.expect_file({from_fs_path(fichier)});
    ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_ENREGISTRER_SESSION));
    ASSERT_TRUE(m.hote.done());
    ASSERT_TRUE(fs::exists(fichier));
    ASSERT_FALSE(session()->IsModified());

    // The approver logs in, opens the session and signs the approval.
    reconnecte(m, *app, k_approbatrice_vera);
    m.hote.expect_file({from_fs_path(fichier)});
    ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_OUVRIR_SESSION));
    ASSERT_TRUE(m.hote.done());
    ASSERT_NE(session(), nullptr);
    ASSERT_EQ(session()->GetPathName(), from_fs_path(fichier));
    ASSERT_EQ(session()->nombre_echantillons(), 1);
    // The record opens by a double click, with the approver's buttons.
    m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [](CDialog& d) {
        EXPECT_TRUE(d.control(IDC_EC_SIGNE_APPROBATION)->isVisibleTo(d.widget()));
        EXPECT_TRUE(d.control(IDC_EC_SIGNE_APPROBATION)->isEnabled());
        EXPECT_FALSE(d.control(IDC_EC_SIGNE_REVISION)->isVisibleTo(d.widget()));
        close_window(d);
    });
    double_click_row(*liste()->resultats().arbre(), 0);
    ASSERT_TRUE(m.hote.done());
    selectionne_premiere_ligne();
    m.hote.expect_dialog(IDD_CONNEXION, signature(k_approbatrice_vera));
    ASSERT_TRUE(press(*liste(), IDC_SIGNER_APPROBATION));
    ASSERT_TRUE(m.hote.done());
    const CEchantillon_compteur& approuve = *session()->echantillons().front();
    EXPECT_EQ(approuve.m_statut_revision, STATUT_APPROUVE);
    EXPECT_EQ(approuve.m_approbateur, CString(u"vera"));
    EXPECT_EQ(approuve.m_reviseur, CString(u"anna"));
    const std::vector<std::string> entrees = m.entrees();
    EXPECT_NE(std::find_if(entrees.begin(), entrees.end(),
                           [&](const std::string& e) {
                               return e.find("vera - Signed approval of \"" + numero.ToUtf8() + "\" sample.") !=
                                      std::string::npos;
                           }),
              entrees.end());

    // The reader logs in on the approver's screen: the buttons are still
    // there, and the approval tells her the right it needs.
    reconnecte(m, *app, k_lecteur_lea);
    selectionne_premiere_ligne();
    m.hote.expect_box(IDS_APPROBATION_SANS_DROIT, IDOK);
    ASSERT_TRUE(press(*liste(), IDC_SIGNER_REJET));
    ASSERT_TRUE(m.hote.done());
    EXPECT_EQ(m.hote.boxes.back().text, load_string(IDS_APPROBATION_SANS_DROIT));
    EXPECT_EQ(session()->echantillons().front()->m_statut_revision, STATUT_APPROUVE);
    for (const std::string& e : m.entrees())
        EXPECT_EQ(e.find("Signed rejection"), std::string::npos) << e;
}

} // namespace
