// The counter settings form opens the run's real parameter-set editor: a
// "Change" button shows the editor on its page, a medium picked there
// reaches the form's pictures and the list file; "Add" creates a set that
// the form's preset list shows and selects.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/compteur/dialog_parametre.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/core/archive.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/window/shown_windows.h"

#include <QApplication>
#include <QTabBar>
#include <QWidget>

namespace {

CReglagesCompteurView* formulaire(CZentApp& app, CCompteurDoc*& doc)
{
    doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
    return doc ? dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages()) : nullptr;
}

void lit(const CReglages_application& reglages, Cliste_parametre& liste)
{
    CFile fichier;
    ASSERT_TRUE(fichier.Open(chemin_parametres(reglages), CFile::modeRead));
    CArchive ar(&fichier, CArchive::load);
    EXPECT_TRUE(liste.serialise(ar, true));
}

// The set names of the list file as the next run reads them.
std::vector<CString> noms_fichier(const CReglages_application& reglages)
{
    Cliste_parametre liste;
    lit(reglages, liste);
    std::vector<CString> noms;
    for (const auto& p : liste)
        noms.push_back(p->m_nom);
    return noms;
}

// The application started on a temporary machine, on its first counter session.
class FormulaireParametres : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        application = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(application->InitInstance());
        vue = formulaire(*application, doc);
    }
    Machine m;
    std::unique_ptr<CZentApp> application;
    CCompteurDoc* doc = nullptr;
    CReglagesCompteurView* vue = nullptr;
};

} // namespace

TEST_F(FormulaireParametres, ChangeOpensTheRealEditorWhoseMediumReachesTheFormAndTheFile)
{
    ASSERT_NE(vue, nullptr);
    CZentApp& app = *application;
    ASSERT_EQ(editeur_compteur_ouvert(), nullptr);
    // The factory set: manual plating on PCA/TSA.
    EXPECT_EQ(vue->image_affichee(IDC_IMAGE_MILIEU), 2409);

    ASSERT_TRUE(press(*vue, IDC_CHANGER_MILIEU));
    auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
    ASSERT_NE(editeur, nullptr);
    ASSERT_NE(editeur->widget(), nullptr);
    EXPECT_TRUE(editeur->widget()->isVisible());
    EXPECT_EQ(editeur->page_courante(), PAGE_MILIEU);
    EXPECT_FALSE(editeur->mode_creation());

    // PCA on a white background: the editor's own until Save; the
    // document counts with the set as last saved.
    ASSERT_TRUE(press(*editeur, IDC_MILIEU_PCA_FOND_BLANC));
    EXPECT_EQ(doc->parametre_courant()->m_milieu, MILIEU_PCA_TSA);
    EXPECT_EQ(vue->image_affichee(IDC_IMAGE_MILIEU), 2409);
    editeur->sur_enregistrer();
    QApplication::processEvents();
    EXPECT_EQ(editeur_compteur_ouvert(), nullptr);
    EXPECT_EQ(doc->parametre_courant()->m_milieu, MILIEU_PCA_TSA_FOND_BLANC);
    EXPECT_EQ(vue->image_affichee(IDC_IMAGE_MILIEU), 2410);
    EXPECT_EQ(doc->echantillon().m_parametre.m_milieu, MILIEU_PCA_TSA_FOND_BLANC);
    // The next run reads the medium from the list file.
    Cliste_parametre relue;
    lit(app.reglages(), relue);
    ASSERT_FALSE(relue.IsEmpty());
    EXPECT_EQ(relue.element(0)->m_milieu, MILIEU_PCA_TSA_FOND_BLANC);
}

// Each "Change" button of the form shows the editor on the page of its own
// name, whether the editor was closed or already open on another page.
TEST_F(FormulaireParametres, EachChangeButtonShowsThePageOfItsName)
{
    ASSERT_NE(vue, nullptr);
    struct Cas {
        int bouton;
        const char* page;
    };
    const Cas cas[] = {{IDC_CHANGER_ENSEMENCEMENT, "Plating"}, {IDC_CHANGER_MILIEU, "Medium"},
                       {IDC_CHANGER_AFFICHAGE, "Display options"}, {IDC_CHANGER_COULEUR, "Color"},
                       {IDC_CHANGER_ECLAIRAGE, "Lighting"}};
    const auto page_montree = [] {
        auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
        if (!editeur || !editeur->widget() || !editeur->widget()->isVisible())
            return std::string("(no editor shown)");
        QTabBar* onglets = tabs_of(*editeur, IDC_ONGLETS_PARAMETRE);
        return onglets ? onglets->tabText(onglets->currentIndex()).toStdString() : std::string("(no tabs)");
    };
    for (const bool deja_ouvert : {false, true}) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(c.page) + (deja_ouvert ? ", editor open" : ", editor closed"));
            ASSERT_TRUE(press(*vue, c.bouton));
            EXPECT_EQ(page_montree(), c.page);
            if (!deja_ouvert) {
                auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
                ASSERT_NE(editeur, nullptr);
                ASSERT_TRUE(press(*editeur, IDCANCEL));
                QApplication::processEvents();
                ASSERT_EQ(editeur_compteur_ouvert(), nullptr);
            }
        }
    }
}

TEST_F(FormulaireParametres, AddCreatesASetTheFormListsAndSelects)
{
    ASSERT_NE(vue, nullptr);
    CZentApp& app = *application;
    const int avant = liste_parametres_compteur().GetCount();

    ASSERT_TRUE(press(*vue, IDC_AJOUTER_PARAMETRE));
    auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
    ASSERT_NE(editeur, nullptr);
    EXPECT_TRUE(editeur->mode_creation());
    // The new set is the editor's own until Save.
    ASSERT_EQ(liste_parametres_compteur().GetCount(), avant);
    const CString nom = editeur->edition().parametre()->m_nom;

    // In creation the button walks the pages ("Next"), the last one saves.
    for (int page = 0; page < 8 && editeur_compteur_ouvert(); ++page) {
        editeur->sur_enregistrer();
        QApplication::processEvents();
    }
    EXPECT_EQ(editeur_compteur_ouvert(), nullptr);
    ASSERT_EQ(liste_parametres_compteur().GetCount(), avant + 1);
    EXPECT_EQ(liste_parametres_compteur().element(0)->m_nom, nom);
    // The saved set heads the combo and is the document's set.
    CComboBox* presets = vue->item<CComboBox>(IDC_LISTE_PRESETS);
    EXPECT_EQ(presets->GetLBText(1), nom);
    EXPECT_EQ(presets->GetCurSel(), 1);
    EXPECT_EQ(doc->indice_parametre(), 0);
    EXPECT_EQ(doc->parametre_courant(), liste_parametres_compteur().element(0));
    const std::vector<CString> noms = noms_fichier(app.reglages());
    ASSERT_EQ(static_cast<int>(noms.size()), avant + 1);
    EXPECT_EQ(noms.front(), nom);
}

TEST_F(FormulaireParametres, TheMenuCommandOpensTheRealEditorOnTheCurrentSet)
{
    ASSERT_NE(vue, nullptr);
    ASSERT_EQ(editeur_compteur_ouvert(), nullptr);
    EXPECT_TRUE(execute_command(*application->cadre_principal(), ID_OUVRE_EDITEUR_PARAMETRES));
    auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
    ASSERT_NE(editeur, nullptr);
    EXPECT_FALSE(editeur->mode_creation());
    editeur->sur_enregistrer();
    QApplication::processEvents();
    EXPECT_EQ(editeur_compteur_ouvert(), nullptr);
}

// Another program on the machine folder added a set to the file since this
// one read it: a Save here changes only its own set in the file as it is
// now, the other program's set stays there, and this program's list and
// its form's preset list follow the file.
TEST_F(FormulaireParametres, ASaveKeepsTheSetAnotherProgramAddedAndTheFormListsIt)
{
    ASSERT_NE(vue, nullptr);
    CZentApp& app = *application;
    {
        // The other program's write, whole, as it writes its file.
        Cliste_parametre fichier;
        lit(app.reglages(), fichier);
        auto autre = std::make_unique<Cparametre>();
        autre->m_nom = u"Other program's set";
        autre->m_sensibilite = 71;
        fichier.ajoute(std::move(autre));
        CFile f;
        ASSERT_TRUE(f.Open(chemin_parametres(app.reglages()), CFile::modeCreate | CFile::modeReadWrite));
        CArchive ar(&f, CArchive::store);
        fichier.enregistre(ar);
        ar.Close();
        f.Close();
    }
    CComboBox* presets = vue->item<CComboBox>(IDC_LISTE_PRESETS);
    EXPECT_LT(presets->FindStringExact(-1, u"Other program's set"), 0);

    ASSERT_TRUE(press(*vue, IDC_CHANGER_MILIEU));
    auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
    ASSERT_NE(editeur, nullptr);
    ASSERT_TRUE(press(*editeur, IDC_MILIEU_PCA_FOND_BLANC));
    ASSERT_TRUE(press(*editeur, IDOK));
    QApplication::processEvents();
    EXPECT_EQ(editeur_compteur_ouvert(), nullptr);

    Cliste_parametre relue;
    lit(app.reglages(), relue);
    ASSERT_GE(relue.cherche_nom(u"Other program's set"), 0);
    EXPECT_EQ(relue.element(relue.cherche_nom(u"Other program's set"))->m_sensibilite, 71);
    ASSERT_GE(relue.cherche_nom(u"Default parameters"), 0);
    EXPECT_EQ(relue.element(relue.cherche_nom(u"Default parameters"))->m_milieu, MILIEU_PCA_TSA_FOND_BLANC);
    EXPECT_GE(liste_parametres_compteur().cherche_nom(u"Other program's set"), 0);
    EXPECT_GE(presets->FindStringExact(-1, u"Other program's set"), 0);
    // The document stays on its own set.
    EXPECT_EQ(doc->parametre_courant()->m_nom, CString(u"Default parameters"));
    EXPECT_EQ(doc->parametre_courant()->m_milieu, MILIEU_PCA_TSA_FOND_BLANC);
}
