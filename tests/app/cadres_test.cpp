// The panes of the session frames: their first sizes by screen height and
// saved size, the enlarge/reduce toggle and the inhibition-zone layout.

#include "tests/app/machine.h"

#include "app/cadres.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "platform/ui/frame.h"
#include "resource_ids.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

#include <initializer_list>

namespace {

class Cadres : public ProgrammeDemarre {
protected:
    static int rangee(CSplitterWnd& s)
    {
        int actuelle = 0, minimale = 0;
        s.GetRowInfo(0, actuelle, minimale);
        return actuelle;
    }
    // The main window restored at this size, its session frame maximised in it.
    void montre(int largeur, int hauteur)
    {
        app->cadre_principal()->main_window()->resize(largeur, hauteur);
        if (QMdiSubWindow* fille = app->cadre_principal()->mdi_area()->activeSubWindow())
            fille->showMaximized();
        traite_evenements();
    }
    static int colonne(CSplitterWnd& s, int c, int* minimale = nullptr)
    {
        int actuelle = 0, min = 0;
        s.GetColumnInfo(c, actuelle, min);
        if (minimale)
            *minimale = min;
        return actuelle;
    }

};

} // namespace

TEST_F(Cadres, CounterTopRowFollowsTheScreenOrTheSavedSize)
{
    struct Cas {
        int hauteur_ecran;
        int sauvee; // -1: no key
        int rangee;
    };
    for (const Cas c : {Cas{1080, -1, 756}, Cas{768, -1, 499}, Cas{1024, -1, 716}, Cas{1080, 107, 756},
                        Cas{1080, 108, 108}, Cas{768, 400, 400}}) {
        SCOPED_TRACE(testing::Message() << c.hauteur_ecran << " " << c.sauvee);
        app->WriteProfileString(u"ColonyCounter", u"FrameSize",
                                c.sauvee < 0 ? nullptr : CString::Formatted(u"%d", c.sauvee).c_str());
        CMainCompteurFrame cadre(modele_compteur_minimal(), [&] { return c.hauteur_ecran; });
        ASSERT_TRUE(cadre.OnCreateClient(*app->modele_compteur(), nullptr));
        EXPECT_EQ(rangee(cadre.externe()), c.rangee);
        if (c.sauvee < c.hauteur_ecran / 10) { // a size below the minimum is not taken
            EXPECT_EQ(colonne(cadre.interne(), 0), c.rangee); // a square image column
        }
        int minimale = 0;
        EXPECT_EQ(colonne(cadre.interne(), 1, &minimale), 0);
        EXPECT_EQ(minimale, 40);
        // The settings pane is the active one.
        EXPECT_EQ(cadre.GetActiveView(), cadre.interne().GetPane(0, 1));
    }
}

TEST_F(Cadres, DoubleClickTogglesBetweenTheImageRowAndTheResultsList)
{
    CMainCompteurFrame cadre(modele_compteur_minimal(), [] { return 1080; });
    ASSERT_TRUE(cadre.OnCreateClient(*app->modele_compteur(), nullptr));
    // On screen with room for the top row: the rows read back are the real
    // ones. (The first layout of a frame in the main window is the shown
    // frame's test; this bare window passes through other sizes first.)
    cadre.widget()->resize(1920, 1000);
    cadre.widget()->show();
    traite_evenements();
    if (rangee(cadre.externe()) < 540) {
        EXPECT_EQ(cadre.splitter_externe().OnLButtonDblClk(), 57621);
    }
    EXPECT_EQ(rangee(cadre.externe()), 756);
    EXPECT_EQ(cadre.splitter_externe().OnLButtonDblClk(), ICONE_REDUIRE);
    EXPECT_EQ(rangee(cadre.externe()), 108);
    EXPECT_EQ(cadre.splitter_externe().OnLButtonDblClk(), ICONE_AGRANDIR);
    EXPECT_EQ(rangee(cadre.externe()), 756);
    // Only a splitter of two rows toggles.
    EXPECT_EQ(static_cast<CMySplitterWnd&>(cadre.interne()).OnLButtonDblClk(), 0);
}

TEST_F(Cadres, InhibitionZoneFrameSizesItsTopRowOnceFromTheForm)
{
    CMainAntibioFrame cadre(modele_antibio_minimal(), [] { return 1080; });
    ASSERT_TRUE(cadre.OnCreateClient(*app->modele_antibio(), nullptr));
    EXPECT_EQ(rangee(cadre.externe()), 517);
    int minimale = 0;
    EXPECT_EQ(colonne(cadre.interne(), 0, &minimale), 517);
    EXPECT_EQ(minimale, 108);
    EXPECT_EQ(cadre.GetActiveView(), cadre.externe().GetPane(1, 0));

    // The form fits below a square row of half the width...
    cadre.hauteur_formulaire = [] { return 300; };
    cadre.OnSize(1000, 900);
    EXPECT_EQ(rangee(cadre.externe()), 500);
    // ...and only the first size counts.
    cadre.OnSize(400, 900);
    EXPECT_EQ(rangee(cadre.externe()), 500);

    CMainAntibioFrame haut(modele_antibio_minimal(), [] { return 1080; });
    ASSERT_TRUE(haut.OnCreateClient(*app->modele_antibio(), nullptr));
    haut.hauteur_formulaire = [] { return 500; };
    haut.OnSize(1000, 900);
    EXPECT_EQ(rangee(haut.externe()), 360); // the form gets its height and 40 pixels

    app->WriteProfileInt(u"Antibio", u"FrameSizeAntibio", 300);
    CMainAntibioFrame sauve(modele_antibio_minimal(), [] { return 1080; });
    ASSERT_TRUE(sauve.OnCreateClient(*app->modele_antibio(), nullptr));
    EXPECT_EQ(rangee(sauve.externe()), 300);
    sauve.OnSize(1000, 900);
    EXPECT_EQ(rangee(sauve.externe()), 300);
}

// Restored, the session frame keeps the size it opened at, never less than
// its minimum, with its caption whole.
TEST_F(Cadres, RestoredSessionFrameKeepsAUsableSize)
{
    auto* fenetre = app->cadre_principal()->main_window();
    fenetre->showNormal();
    fenetre->resize(1280, 800);
    traite_evenements();
    auto* zone = fenetre->findChild<QMdiArea*>();
    ASSERT_NE(zone, nullptr);
    ASSERT_FALSE(zone->subWindowList().isEmpty());
    QMdiSubWindow* session = zone->subWindowList().front();
    EXPECT_TRUE(session->isMaximized());
    session->showNormal();
    traite_evenements();
    EXPECT_GE(session->width(), LARGEUR_MIN_CADRE);
    EXPECT_GE(session->height(), HAUTEUR_MIN_CADRE);
    EXPECT_GE(session->width(), session->fontMetrics().horizontalAdvance(session->windowTitle()));
    session->resize(50, 50);
    EXPECT_EQ(session->size(), QSize(LARGEUR_MIN_CADRE, HAUTEUR_MIN_CADRE));

    std::filesystem::create_directories(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(fenetre->grab().toImage().save(QString(ZENT_SCREENSHOT_DIR) + "/session_window_restored.png"));
}

// The counter form on a window too short for its rows: the wheel over the
// rows scrolls them; over the summary of the set standing beside them it
// moves nothing, so that "Preset parameters" stays in sight.
TEST_F(Cadres, TheWheelOverTheSummaryBesideTheRowsLeavesThemInPlace)
{
    auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    CReglagesCompteurView* vue = nullptr;
    for (CView* v : doc->views())
        if (auto* r = dynamic_cast<CReglagesCompteurView*>(v))
            vue = r;
    ASSERT_NE(vue, nullptr);
    auto* fenetre = app->cadre_principal()->main_window();
    fenetre->showNormal();
    fenetre->resize(1920, 560);
    if (QMdiSubWindow* fille = app->cadre_principal()->mdi_area()->activeSubWindow())
        fille->showMaximized();
    traite_evenements();
    auto* defile = vue->widget()->findChild<QScrollArea*>(QStringLiteral("defilement_reglages"));
    QWidget* resume = vue->control(IDC_CADRE_RESUME_PARAMETRE);
    QWidget* presets = vue->control(IDC_LISTE_PRESETS);
    ASSERT_TRUE(defile && resume && presets);
    QScrollBar* barre = defile->verticalScrollBar();
    ASSERT_GT(barre->maximum(), 0) << "the rows fit: nothing to scroll";
    ASSERT_NE(resume->mapTo(defile->widget(), QPoint(0, 0)).x(), presets->mapTo(defile->widget(), QPoint(0, 0)).x())
        << "the summary is not beside the rows";
    const auto roue = [](QWidget* sous) {
        const QPoint ici = sous->rect().center();
        QWheelEvent e(QPointF(ici), QPointF(sous->mapToGlobal(ici)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(sous, &e);
    };
    for (QWidget* sous : std::initializer_list<QWidget*>{resume, vue->control(IDC_CHANGER_MILIEU)}) {
        roue(sous);
        EXPECT_EQ(barre->value(), 0) << sous->objectName().toStdString();
    }
    roue(defile->viewport());
    EXPECT_GT(barre->value(), 0) << "the wheel over the rows does not scroll them";
}

// The counter's image pane keeps square, bounded by the screen, and a square
// pane's side is the one saved.
TEST_F(Cadres, CounterImagePaneKeepsSquare)
{
    auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    CImageCompteurView* vue = nullptr;
    for (CView* v : doc->views())
        if (auto* image = dynamic_cast<CImageCompteurView*>(v))
            vue = image;
    ASSERT_NE(vue, nullptr);
    vue->definit_hauteur_ecran([] { return 1080; });
    // Hidden, the splitters answer with the sizes asked of them.
    app->cadre_principal()->main_window()->hide();
    CSplitterWnd* interne = CSplitterWnd::of_pane(vue);
    ASSERT_NE(interne, nullptr);
    CSplitterWnd* externe = CSplitterWnd::of_pane(interne);
    ASSERT_NE(externe, nullptr);
    struct Cas {
        int cx, cy, cote;
    };
    // A wider pane takes its width, the same width again takes the height,
    // and nothing passes 70 % of a 1080-pixel screen.
    for (const Cas c : {Cas{500, 400, 500}, Cas{500, 450, 450}, Cas{900, 800, 756}}) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        vue->OnSize(0, c.cx, c.cy);
        int taille = 0, minimum = 0;
        interne->GetColumnInfo(0, taille, minimum);
        EXPECT_EQ(taille, c.cote);
        externe->GetRowInfo(0, taille, minimum);
        EXPECT_EQ(taille, c.cote);
    }
    // A square the layout made is nobody's choice; one the user made is kept.
    vue->OnSize(0, 430, 430);
    EXPECT_EQ(app->GetProfileInt(u"ColonyCounter", u"FrameSize", -1), -1);
    externe->note_sized_by_user();
    vue->OnSize(0, 430, 430);
    EXPECT_EQ(app->GetProfileInt(u"ColonyCounter", u"FrameSize", -1), 430);
}

// The counter frame as the user sees it: the top row keeps its height and
// the image pane its square whatever the window's size; the settings column
// and the results list take what is left; a dragged bar is kept.
TEST_F(Cadres, ShownCounterFrameGivesTheRestToTheSettingsAndTheList)
{
    auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    QWidget *image = nullptr, *reglages = nullptr, *rapport = nullptr;
    CSplitterWnd *colonnes = nullptr, *rangees = nullptr;
    for (CView* v : doc->views()) {
        if (dynamic_cast<CImageCompteurView*>(v))
            image = v->widget(), colonnes = CSplitterWnd::of_pane(v);
        else if (dynamic_cast<CReglagesCompteurView*>(v))
            reglages = v->widget();
        else if (dynamic_cast<CRapportCompteurView*>(v))
            rapport = v->widget(), rangees = CSplitterWnd::of_pane(v);
    }
    ASSERT_TRUE(image && reglages && rapport && colonnes && rangees);
    // The settings form scrolls in its pane when taller: the pane is measured.
    while (reglages && !qobject_cast<QScrollArea*>(reglages))
        reglages = reglages->parentWidget();
    ASSERT_NE(reglages, nullptr);
    auto* fenetre = app->cadre_principal()->main_window();
    fenetre->showNormal();
    montre(1920, 1080);
    // The Qt splitters of the grids that hold the panes: the row of the
    // image and the settings, the rows of the outer grid.
    auto* grille_interne = qobject_cast<QSplitter*>(colonnes->widget());
    auto* interne = grille_interne ? qobject_cast<QSplitter*>(grille_interne->widget(0)) : nullptr;
    auto* externe = qobject_cast<QSplitter*>(rangees->widget());
    ASSERT_TRUE(interne && externe);
    ASSERT_EQ(externe->orientation(), Qt::Vertical);
    ASSERT_EQ(externe->count(), 2);
    const int barre_v = externe->handleWidth(), barre_h = interne->handleWidth();

    // 70 % of the 1080-line screen, square, the rest to the settings and the list.
    EXPECT_EQ(image->height(), 756);
    EXPECT_EQ(image->width(), 756);
    EXPECT_EQ(reglages->width(), interne->width() - 756 - barre_h);
    EXPECT_GT(reglages->width(), 1000);
    EXPECT_EQ(rapport->height(), externe->height() - 756 - barre_v);
    EXPECT_GT(rapport->height(), 100);

    // A larger window: the top row stays, the list and the settings grow.
    const int liste_avant = rapport->height(), reglages_avant = reglages->width();
    montre(2200, 1300);
    EXPECT_EQ(image->height(), 756);
    EXPECT_EQ(image->width(), 756);
    EXPECT_EQ(rapport->height(), liste_avant + 220);
    EXPECT_EQ(reglages->width(), reglages_avant + 280);

    // The toggle gives the list most of the screen, the image pane staying square.
    auto* cadre = dynamic_cast<CMainCompteurFrame*>(app->cadre_principal()->MDIGetActive());
    ASSERT_NE(cadre, nullptr);
    cadre->splitter_externe().OnLButtonDblClk();
    traite_evenements();
    EXPECT_EQ(image->height(), 108);
    EXPECT_EQ(image->width(), 108);
    EXPECT_EQ(rapport->height(), externe->height() - 108 - barre_v);
    EXPECT_EQ(reglages->width(), interne->width() - 108 - barre_h);

    // The user drags the bar 50 pixels down: the image pane squares to it and
    // the window's next size keeps it.
    QWidget* barre = externe->handle(1);
    const QPoint depart(barre->width() / 2, barre->height() / 2);
    QTest::mousePress(barre, Qt::LeftButton, {}, depart);
    QTest::mouseMove(barre, depart + QPoint(0, 50));
    QTest::mouseRelease(barre, Qt::LeftButton, {}, depart + QPoint(0, 50));
    traite_evenements();
    EXPECT_EQ(image->height(), 158);
    EXPECT_EQ(image->width(), 158);
    fenetre->resize(1920, 1080);
    traite_evenements();
    EXPECT_EQ(image->height(), 158);
    EXPECT_EQ(image->width(), 158);
    EXPECT_EQ(rapport->height(), externe->height() - 158 - barre_v);
    std::filesystem::create_directories(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(fenetre->grab().toImage().save(QString(ZENT_SCREENSHOT_DIR) + "/counter_frame_list_enlarged.png"));
}

// A zone session opened in a restored window, which is maximised later:
// the sizes its panes passed through are nobody's choice, and the next
// session's frame fills the maximised window as the first did. A bar the
// user drags is kept for the next frames.
TEST_F(Cadres, ZoneFramesFillTheWindowWhateverSizesTheFirstPassedThrough)
{
    auto* fenetre = app->cadre_principal()->main_window();
    fenetre->showNormal();
    const auto image = [&]() -> QWidget* {
        auto* cadre = dynamic_cast<CMainAntibioFrame*>(app->cadre_principal()->MDIGetActive());
        CWnd* vue = cadre ? cadre->interne().GetPane(0, 0) : nullptr;
        return vue ? vue->widget() : nullptr;
    };
    montre(1280, 720);
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK); // no rules file on this machine
    execute_command(*app->cadre_principal(), ID_MODE_ANTIBIO);
    traite_evenements(); // the switch runs once the command has returned
    ASSERT_NE(image(), nullptr);
    montre(1920, 1080);
    const QSize plein = image()->size();
    EXPECT_EQ(plein.width(), plein.height());
    EXPECT_GT(plein.height(), 700);

    // Restored again, then a new session, then maximised.
    montre(1280, 720);
    EXPECT_LT(image()->height(), plein.height());
    execute_command(*app->cadre_principal(), ID_NOUVELLE_SESSION);
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    montre(1920, 1080);
    ASSERT_NE(image(), nullptr);
    EXPECT_EQ(image()->size(), plein);
    EXPECT_EQ(app->GetProfileInt(u"Antibio", u"FrameSizeAntibio", -1), -1);
    std::filesystem::create_directories(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(fenetre->grab().toImage().save(QString(ZENT_SCREENSHOT_DIR) + "/zone_frame_after_new_session.png"));

    // The user drags the bar between the panes and the form 100 pixels up.
    auto* cadre = dynamic_cast<CMainAntibioFrame*>(app->cadre_principal()->MDIGetActive());
    auto* rangees = qobject_cast<QSplitter*>(cadre->externe().widget());
    ASSERT_NE(rangees, nullptr);
    QWidget* barre = rangees->handle(1);
    const QPoint depart(barre->width() / 2, barre->height() / 2);
    QTest::mousePress(barre, Qt::LeftButton, {}, depart);
    QTest::mouseMove(barre, depart - QPoint(0, 100));
    QTest::mouseRelease(barre, Qt::LeftButton, {}, depart - QPoint(0, 100));
    traite_evenements();
    const int choisi = image()->height();
    EXPECT_LT(choisi, plein.height());
    EXPECT_EQ(app->GetProfileInt(u"Antibio", u"FrameSizeAntibio", -1), choisi);
}
