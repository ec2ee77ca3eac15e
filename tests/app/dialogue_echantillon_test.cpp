// The counter record dialog in the running program: a double click on a
// row of the session's results list opens it, the shell's key filter hands
// it the navigation keys, and a validated change marks the session modified
// and refills the list.

#include "tests/app/machine.h"
#include "tests/counter/working_sample.h"
#include "tests/app/clic_formulaire.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/notifications_parametres.h"
#include "platform/ui/controls.h"
#include "records/compteur/dialog_echantillon_compteur.h"
#include "resource_ids.h"
#include "tests/app/bas_fiche.h"
#include "tests/support/photographies.h"
#include "tests/support/results_list.h"

#include <QTreeWidget>

namespace fs = std::filesystem;

namespace {

// Gives the full path of a plate photograph in the test data folder, from its file name alone;
// whether the file exists is not checked here.
CString chemin_plaque(const char* fichier)
{
    return CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/" + fichier);
}


} // namespace

// Records two plates, opens the first one's record, moves to the second from the keyboard and
// forces its count to zero. The change is then looked for in the document, the list's table and
// the tree on screen.
TEST(DialogueEchantillonApplication, DoubleClickKeyboardNavigationAndValidation)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Machine m;
    ecrit_reglages_images(m);
    // Queued before the start because InitInstance shows both boxes while it runs.
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    auto* doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
    ASSERT_NE(doc, nullptr);
    auto* form = dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages());
    ASSERT_NE(form, nullptr);
    Cparametre* parametre = &current_set(*doc);
    parametre->m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    parametre->m_diametre_boite = 90.0f;
    parametre->calcule_surface();
    // The fields above were written straight into the set, without the form's controls, so the
    // views are told here which set changed.
    doc->maj_vue_reglages({MAJ_PARAMETRE_MODIFIE, doc->indice_parametre(), MODIF_ENSEMENCEMENT});

    // Two plates counted and recorded.
    const fs::path session = m.racine() / "essai.sca";
    bool premier = true;
    for (const char* plaque : {"plate-H.tif", "plate-E.tif"}) {
        m.hote.expect_file({chemin_plaque(plaque)});
        EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_IMPORTER_IMAGE));
        clique(*form, IDC_COMPTER);
        // Only the first record asks where to save the session. The second goes to the same path,
        // so a file answer queued for it would be left unused.
        if (premier)
            m.hote.expect_file({from_fs_path(session)});
        premier = false;
        clique(*form, IDC_ENREGISTRER_ECHANTILLON);
    }
    ASSERT_EQ(doc->nombre_echantillons(), 2);
    // The import chooser offers the TIFF pictures it imports.
    ASSERT_FALSE(m.hote.file_requests.empty());
    // The requests include the session's save as well; the front one is the import of plate-H.
    EXPECT_NE(m.hote.file_requests.front().filter.ToUtf8().find("*.tif"), std::string::npos)
        << m.hote.file_requests.front().filter.ToUtf8();
    CRapportCompteurView* rapport = CRapportCompteurView::de_document(doc);
    ASSERT_NE(rapport, nullptr);
    const CResultats_compteur& liste = rapport->resultats();
    ASSERT_TRUE(liste.m_fabrique_dialogue);
    doc->SetModifiedFlag(false);
    const int compte_2 = doc->echantillons()[1]->m_nombre_ufc;

    // This body runs later, inside the double click below, while the dialog is open. A failed
    // ASSERT in it leaves only the lambda, not the test.
    m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
        ASSERT_NE(app.dialogue_echantillon(), nullptr);
        EXPECT_EQ(app.dialogue_echantillon()->fenetre(), d.widget());
        // From here the dialog is on record 2, so the forced zero lands in echantillons()[1]
        // although row 0 was double-clicked.
        verifie_bas_vers_suivant(d, IDC_EC_NUMERO, u"1", u"2", IDC_EC_DILUTION);
        EXPECT_EQ(d.GetDlgItemText(IDC_EC_NOMBRE), CString::Formatted(u"%d", compte_2));
        EXPECT_TRUE(press(d, IDC_EC_FORCE_ZERO));
        d.OnCmdMsg(IDOK, 0, nullptr);
    });
    double_click_row(*liste.arbre(), liste.table().ligne_echantillon(0));
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(app.dialogue_echantillon(), nullptr);
    EXPECT_EQ(doc->echantillons()[1]->m_nombre_ufc, 0);
    // Saved automatically under its path.
    EXPECT_FALSE(doc->IsModified());
    const int rangee = liste.table().ligne_echantillon(1);
    // Checked before the cast: a row of -1 would become a huge index.
    ASSERT_GE(rangee, 0);
    EXPECT_EQ(liste.table().lignes[static_cast<size_t>(rangee)].textes[2], CString(u"0"));
    EXPECT_EQ(liste.arbre()->topLevelItem(rangee)->text(2), QString("0"));
    app.ferme_programme();
    app.ExitInstance();
}
