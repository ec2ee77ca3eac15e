// What a user sees of both session frames and of every dialog on a
// 1366 x 768 and a 1920 x 1080 screen: no window larger than the available
// area, no pane or control without size, no controls over each other, no
// text cut. Run once per screen size (the offscreen screen is set by the
// test's entry, see CMakeLists.txt); pictures for people to look at go to
// build/screenshots.

#include "tests/app/layout_faults.h"
#include "tests/app/machine.h"
#include "tests/app/programme_maximise.h"

#include "antibio/antibio_doc.h"
#include "app/cadres.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "counter/rapport_compteur_view.h"
#include "model/reglages/editeur_compteur.h"
#include "parameters/compteur/dialog_parametre.h"
#include "platform/ui/frame.h"
#include "resource_ids.h"
#include "tests/support/image_files.h"
#include "tests/support/results_list.h"
#include "tests/support/document_writers.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <filesystem>
#include <numeric>

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    return std::accumulate(lines.begin(), lines.end(), std::string(),
                           [](std::string a, const std::string& b) { return std::move(a) + "\n  " + b; });
}

class MiseEnPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ecran = screen ? screen->availableGeometry() : QRect();
        if (ecran.size() != QSize(1366, 768) && ecran.size() != QSize(1920, 1080))
            GTEST_SKIP() << "run with a 1366x768 or 1920x1080 screen (the MiseEnPage entries of ctest)";
        suffixe = QStringLiteral("_%1x%2").arg(ecran.width()).arg(ecran.height());
        m.hauteur_ecran = screen->geometry().height();
        ASSERT_TRUE(demarre_maximise(m, app));
        traite_evenements();
    }
    void TearDown() override
    {
        if (app)
            ferme_sans_enregistrer(*app);
    }
    QWidget* principale() const { return app->fenetre_principale()->widget()->window(); }
    QMdiSubWindow* sous_fenetre() const { return app->cadre_principal()->mdi_area()->activeSubWindow(); }

    // The faults of `w` as it is now, with its picture.
    void verifie(QWidget* w, const QString& nom)
    {
        traite_evenements();
        save_screenshot(w, nom + suffixe);
        const std::vector<std::string> fautes = layout_faults(w, ecran);
        EXPECT_TRUE(fautes.empty()) << nom.toStdString() << ":" << joined(fautes);
    }
    // The frame of the active session: panes with room, the image pane square.
    void verifie_cadre(const QString& nom)
    {
        verifie(principale(), nom);
        auto* cadre = dynamic_cast<CCadreSession*>(app->cadre_principal()->MDIGetActive());
        ASSERT_NE(cadre, nullptr);
        QWidget* image = cadre->interne().GetPane(0, 0)->widget();
        EXPECT_EQ(image->width(), image->height()) << nom.toStdString();
        EXPECT_GE(image->width(), ecran.height() / 3) << nom.toStdString();
        // The canvas draws the plate in the pane, no larger.
        for (const QWidget* canevas : image->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (canevas->isVisible()) {
                EXPECT_EQ(canevas->geometry(), QRect(QPoint(0, 0), image->size())) << nom.toStdString();
            }
        }
    }

    void compte_plaque()
    {
        auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
        ASSERT_NE(doc, nullptr);
        doc->importe_fichier_image(image(".tif"));
        traite_evenements();
        auto* cadre = dynamic_cast<CCadreSession*>(app->cadre_principal()->MDIGetActive());
        ASSERT_NE(cadre, nullptr);
        ASSERT_TRUE(press(*cadre->interne().GetPane(0, 1), IDC_COMPTER));
    }

    // A square picture to import (what it shows does not matter here).
    CString image(const char* extension) const
    {
        const fs::path chemin = m.racine() / (std::string("plaque") + extension);
        const synthetic::Picture p = synthetic::smooth_picture(1000, 1000);
        const bool ecrite = std::string(extension) == ".tif" ? synthetic::write_tiff(chemin, p, synthetic::TiffForm::rgb)
                                                             : synthetic::write_jpeg(chemin, p, false);
        EXPECT_TRUE(ecrite);
        return CString::FromUtf8(chemin.string());
    }

    Machine m;
    std::unique_ptr<CZentApp> app;
    QRect ecran;
    QString suffixe;
};

} // namespace

TEST_F(MiseEnPage, CounterFrameOnStartNewSessionRestoreAndMaximize)
{
    verifie_cadre("compteur_demarrage");
    compte_plaque();
    verifie_cadre("compteur_compte");

    execute_command(*app->cadre_principal(), ID_NOUVELLE_SESSION);
    ASSERT_EQ(app->modele_compteur()->documents().size(), 2u);
    verifie_cadre("compteur_seconde_session");
    compte_plaque();
    verifie_cadre("compteur_seconde_session_compte");

    sous_fenetre()->showNormal();
    verifie(principale(), "compteur_restauree");
    sous_fenetre()->showMaximized();
    verifie_cadre("compteur_maximisee");
}

TEST_F(MiseEnPage, ZoneFrameOnNewOpenRestoreAndMaximize)
{
    app->document_actif()->OnCloseDocument();
    app->definit_mode_compteur(false);
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK); // no rules file on this machine (told once)
    auto* zones = dynamic_cast<CAntibioDoc*>(app->modele_antibio()->OpenDocumentFile(CString(), true));
    ASSERT_NE(zones, nullptr);
    verifie_cadre("zones_nouvelle");
    zones->importe_fichier_image(image(".jpg"));
    verifie_cadre("zones_image");

    const CString chemin = CString::FromUtf8((m.racine() / "zones.bio").string());
    ASSERT_TRUE(DocumentWritersAccess::save(*zones, chemin));
    zones->OnCloseDocument();
    ASSERT_NE(app->OpenDocumentFile(chemin), nullptr);
    verifie_cadre("zones_ouverte");

    ASSERT_NE(app->modele_antibio()->OpenDocumentFile(CString(), true), nullptr);
    verifie_cadre("zones_seconde_session");
    sous_fenetre()->showNormal();
    verifie(principale(), "zones_restauree");
    sous_fenetre()->showMaximized();
    verifie_cadre("zones_maximisee");
}

// The two windows of the counter that grew past the screen, opened the way a
// user opens them: the Add-set wizard (every page) from the settings form's
// Add button, and the record of a saved sample from the results list.
TEST_F(MiseEnPage, AddSetWizardAndCounterRecordFitTheScreen)
{
    auto* cadre = dynamic_cast<CCadreSession*>(app->cadre_principal()->MDIGetActive());
    ASSERT_NE(cadre, nullptr);
    CWnd& formulaire = *cadre->interne().GetPane(0, 1);
    ASSERT_TRUE(press(formulaire, IDC_AJOUTER_PARAMETRE));
    auto* assistant = dynamic_cast<CDialog*>(editeur_compteur_ouvert());
    ASSERT_NE(assistant, nullptr);
    // In creation the button walks the pages, the last one saves.
    for (int page = 0; page < 8 && editeur_compteur_ouvert(); ++page) {
        verifie(assistant->widget()->window(), QStringLiteral("assistant_ajout_%1").arg(page));
        dynamic_cast<CDialog_parametre*>(assistant)->sur_enregistrer();
        traite_evenements();
    }
    EXPECT_EQ(editeur_compteur_ouvert(), nullptr);

    compte_plaque();
    auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(press(formulaire, IDC_ENREGISTRER_ECHANTILLON));
    ASSERT_EQ(doc->nombre_echantillons(), 1);
    const CResultats_compteur& liste = CRapportCompteurView::de_document(doc)->resultats();
    bool ouvert = false;
    m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& fiche) {
        ouvert = true;
        verifie(fiche.dialog(), QStringLiteral("fiche_compteur"));
        // The buttons in sight, on the screen.
        for (int id : std::initializer_list<int>{IDOK, IDCANCEL, IDC_EC_REVISE}) {
            QWidget* bouton = fiche.GetDlgItem(id) ? fiche.GetDlgItem(id)->widget() : nullptr;
            if (!bouton || !bouton->isVisible())
                continue;
            const QRect sur_ecran(bouton->mapToGlobal(QPoint(0, 0)), bouton->size());
            EXPECT_TRUE(ecran.contains(sur_ecran)) << id;
            EXPECT_TRUE(fiche.dialog()->rect().contains(QRect(bouton->mapTo(fiche.dialog(), QPoint(0, 0)), bouton->size())))
                << id;
        }
        fiche.EndDialog(IDCANCEL);
    });
    double_click_row(*liste.arbre(), liste.table().ligne_echantillon(0));
    EXPECT_TRUE(ouvert);
}

// Every dialog of the resources, as its template builds it.
TEST_F(MiseEnPage, EveryDialogTemplateFitsTheScreen)
{
    std::vector<int> ids;
    for (const auto& f : fs::directory_iterator(fs::path(ZENT_SOURCE_DIR) / "resources" / "en")) {
        const std::string nom = f.path().filename().string();
        if (nom.rfind("dialogs", 0) != 0 || f.path().extension() != ".json")
            continue;
        boost::property_tree::ptree racine;
        boost::property_tree::read_json(f.path().string(), racine);
        for (const auto& [cle, entree] : racine)
            ids.push_back(std::stoi(cle));
    }
    ASSERT_GT(ids.size(), 20u);
    for (int id : ids) {
        CDialog d(static_cast<UINT>(id), app->cadre_principal());
        m.hote.expect_dialog(static_cast<UINT>(id), [&](CDialog& ouvert) {
            verifie(ouvert.dialog(), QStringLiteral("dialogue_%1").arg(id));
            ouvert.EndDialog(IDCANCEL);
        });
        d.DoModal();
    }
}
