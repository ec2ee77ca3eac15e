// The counter canvas in its image view, driven as a user drives it: right
// clicks that correct the count, outline drags, exclusion drawing, wheel
// zoom, the image toggle and dropped files; its geometry and its legends.

#include "counter/image_compteur_view.h"

#include "analysis/comptage/couleurs_marquage.h"
#include "analysis/image/espaces_couleur.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "hote_test.h"
#include "model/parametre.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "counter/vue_reglages_compteur.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/cursor_ids.h"
#include "tests/support/window/canvas_painting.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/support/image_files.h"
#include "tests/support/manual_timers.h"
#include "tests/support/recording_counter_editor.h"
#include "tests/support/recording_dc.h"
#include "tests/support/synthetic_plate.h"
#include "tests/support/recorded_samples.h"
#include "tests/counter/working_sample.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace fs = std::filesystem;

// The settings view as the image view sees it.
class ReglagesTemoin final : public VueReglagesCompteur {
public:
    // Each recorded call adds one word, so a test can compare the whole sequence, order included,
    // with a single expected list.
    void compte_et_affiche() override { appels.push_back("compte"); }
    void affiche_eclairage() override {}
    void resultats_modifies() override { appels.push_back("resultats"); }
    void active() override { appels.push_back("active"); }
    void focus_apres_action() override { appels.push_back("focus"); }
    std::vector<std::string> appels;
};

// The image view, noting what its canvas tells it.
class VueNotee final : public CImageCompteurView {
public:
    // A null ui marks a command being carried out; with a CCmdUI the call only asks for a state
    // and is not noted. The code goes in before the base class runs, so whatever the base triggers
    // in turn is listed after it.
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override
    {
        if (!ui && id == ID_CANVAS_COMPTEUR)
            codes.push_back(code);
        // The real view still handles the command, so the document and the settings view change as
        // they would in the program.
        return CImageCompteurView::OnCmdMsg(id, code, ui);
    }
    // Colony notices arrive by this call and not through OnCmdMsg, yet they go into the same list.
    // That keeps their order against the commands, as in a removal followed by CMD_FIN_ACTION.
    void OnNotifColonie(const CNotif_colonie& n) override
    {
        codes.push_back(n.code);
        categories.push_back(n.categorie);
        CImageCompteurView::OnNotifColonie(n);
    }
    std::vector<int> codes;
    // Filled by colony notices only, so its indexes do not match those of codes: one added mark
    // gives two codes but one category.
    std::vector<int> categories;
};

// Plays both the window provider and its single document, so the notifications find this same
// object whether they ask for the active document or for the list.
class FenetresTemoin final : public FenetresParametres<Cliste_parametre>, public DocumentParametres {
public:
    std::vector<DocumentParametres*> documents() override { return {this}; }
    DocumentParametres* document_actif() override { return this; }
    std::unique_ptr<EditeurParametres<Cliste_parametre>> cree_editeur() override
    {
        // The editor goes to the caller, while its record stays in this object and can be read
        // whatever becomes of the editor.
        return std::make_unique<RecordingCounterEditor>(editeur);
    }
    CSize taille_ecran() const override { return {1920, 1080}; }
    void etat_instrument() override {}
    void maj_vue_reglages(NotificationParametre) override {}
    bool actif() const override { return true; }
    int indice_parametre() const override { return 0; }
    CRect rect_vue_ecran() const override { return {0, 0, 100, 100}; }
    void applique_colonnes() override {}
    CounterEditorRecord editeur;
};

// A mark as a count would leave it: it stands for one colony and has a radius of 4, which the
// tests' clicks a pixel or two off centre rely on.
CMarque_colonie marque(int x, int y, int classe)
{
    CMarque_colonie m;
    m.x = x;
    m.y = y;
    m.classe = classe;
    m.rayon = 4;
    m.compte = 1;
    return m;
}

// A document, its image view and a recording settings view around a 480-pixel plate. The canvas is
// also 480 pixels wide, so until a test zooms, the coordinates of a click are those of the
// picture.
class Canvas : public ::testing::Test {
protected:
    Canvas() : hote(racine.path())
    {
        // These are globals, and an outline drag writes them. Clearing them keeps the zone
        // remembered in one test out of the next.
        roi_centre_x = roi_centre_y = roi_taille_x = roi_taille_y = 0;
        Cparametre& p = *hote.parametres().element(0);
        p.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
        const char16_t* noms[3] = {u"Yellow", u"Red", u"Blue"};
        // Array index i holds class i + 1: "Yellow" is class 1 and "Blue" class 3. Category 0 is
        // left for marks without a class and has no entry here.
        for (int i = 0; i < 3; ++i) {
            p.m_classes[i].m_presente = true;
            p.m_classes[i].m_nom = noms[i];
            p.m_classes[i].m_couleur = k_couleurs[i];
        }
        hote.actif = &doc;
        fenetre.resize(480, 480);
        doc.AddView(&vue);
        vue.Create(&fenetre);
        // This size gives one display pixel per picture pixel at zoom level 0. Another size would
        // shift every click and every expected position in the tests.
        vue.widget()->setGeometry(0, 0, 480, 480);
        // Some tests compare the witness's whole list without clearing it first, so nothing in
        // this set-up may lead to a recorded call.
        doc.attache_vue_reglages(&reglages);
        // plaque() also fills m_plaque, which the loop below reads, so the import has to come
        // before the marks are laid.
        doc.importe_fichier_image(plaque());
        vue.OnInitialUpdate();
        // The canvas's delays then run only when a test advances them, which lets the zoom label
        // be checked to the millisecond.
        canvas().set_timer_service(&minuteries);
        // A child widget counts as visible only once its window is shown, and appuie() insists on
        // visible buttons.
        fenetre.show();
        // The working sample as a count left it: the plate's three colonies,
        // one of each class.
        doc.set_preview(true);
        int classe = 0;
        // The class is raised before use, so the colonies get 1, 2 and 3 in plate order: yellow at
        // (100, 100), red at (300, 120), blue at (200, 350).
        for (const synthetic::ColonyTruth& c : m_plaque.colonies) {
            const CMarque_colonie m = marque(static_cast<int>(c.x), static_cast<int>(c.y), ++classe);
            working_sample(doc).m_colonies_detectees.AddTail(m);
            // The list, the count per class and the total below must agree, because the correction
            // tests check all three after a click.
            ++working_sample(doc).m_ufc_classe[m.classe];
        }
        working_sample(doc).m_nombre_ufc = 3;
        // The marks were written straight into the sample, so the views have to be told before the
        // canvas can show them or find them under a click.
        doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
        // Drops whatever the set-up itself sent, so the tests can compare codes exactly.
        vue.codes.clear();
    }
    // Members are destroyed in reverse order, the view and the settings witness before the
    // document. Both are detached here so that the document is not left pointing at objects
    // already gone.
    ~Canvas() override
    {
        doc.attache_vue_reglages(nullptr);
        doc.RemoveView(&vue);
    }
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // Writes a square test picture whose side the caller chooses; the side is what tells the
    // imported pictures apart afterwards.
    CString image(const std::string& nom, int cote)
    {
        const fs::path chemin = racine / nom;
        synthetic::write_png(chemin, synthetic::pattern_picture(cote, cote), synthetic::PngForm::rgb);
        return from_fs_path(chemin);
    }
    // A synthetic 480-pixel plate on pale agar with a yellow, a red and a
    // blue colony.
    CString plaque()
    {
        synthetic::PlateSpec spec;
        spec.size = 480;
        spec.agar = RGB(225, 215, 185);
        spec.colonies = {{100, 100, 7, RGB(140, 110, 20)}, {300, 120, 7, RGB(150, 25, 25)}, {200, 350, 7, RGB(30, 30, 150)}};
        // Kept in the fixture because the true colony positions are needed later, for the marks
        // and for the double click on the red colony.
        m_plaque = synthetic::make_plate(spec);
        synthetic::Picture p;
        p.width = p.height = 480;
        // One block of 480 x 480 x 3 = 691,200 bytes. A change of plate size has to be made in
        // spec.size, in the width and height, and here.
        p.bgr.assign(m_plaque.image.pixels(), m_plaque.image.pixels() + 480 * 480 * 3);
        const fs::path chemin = racine / "plaque.png";
        synthetic::write_png(chemin, p, synthetic::PngForm::rgb);
        return from_fs_path(chemin);
    }
    CImageWnd& canvas() { return vue.canvas(); }
    QWidget* w() { return canvas().widget(); }
    void clic_droit(CPoint p) { QTest::mouseClick(w(), Qt::RightButton, {}, QPoint(p.x, p.y)); }
    // Presses, moves and releases the left button. The steps between matter as well as the end
    // point, since the canvas reacts to each move it receives.
    void glisse(CPoint de, CPoint a)
    {
        QTest::mousePress(w(), Qt::LeftButton, {}, QPoint(de.x, de.y));
        // In a few steps, as a hand moves.
        for (int i = 1; i <= 4; ++i) {
            // Integer steps that end exactly on the target: a drag from x 240 to 260 passes 245,
            // 250, 255 and 260, so the release adds no further movement.
            const QPoint p(de.x + (a.x - de.x) * i / 4, de.y + (a.y - de.y) * i / 4);
            // In a move event no button has just changed, hence NoButton, while the held left
            // button goes in the state argument. sendEvent returns once the event is handled, so
            // the steps cannot be merged or reordered.
            QMouseEvent e(QEvent::MouseMove, p, w()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w(), &e);
        }
        QTest::mouseRelease(w(), Qt::LeftButton, {}, QPoint(a.x, a.y));
    }
    void clic_gauche(CPoint p) { QTest::mouseClick(w(), Qt::LeftButton, {}, QPoint(p.x, p.y)); }
    void molette(int delta, CPoint p)
    {
        // Qt counts 120 for one wheel notch, so a delta of 240 asks for two zoom levels and a
        // negative one zooms out.
        QWheelEvent e(QPointF(p.x, p.y), w()->mapToGlobal(QPointF(p.x, p.y)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w(), &e);
    }
    void appuie(int id)
    {
        // The canvas's buttons carry their command number in decimal as object name, which is how
        // they are found without access to its members.
        QWidget* bouton = w()->findChild<QWidget*>(QString::number(id));
        // ASSERT leaves this helper only: the calling test is marked as failed but goes on with
        // its next line.
        ASSERT_NE(bouton, nullptr) << id;
        ASSERT_TRUE(bouton->isVisible()) << id;
        QTest::mouseClick(bouton, Qt::LeftButton, {}, QPoint(2, 2));
    }
    int total() const { return doc.echantillon().m_nombre_ufc; }

    // The part of the picture the canvas shows.
    CRect partie_affichee() { return shown_part(paint_canvas(canvas())); }
    // The zoom level shown: each level shows a part of the picture 1.25
    // times smaller.
    int niveau_zoom()
    {
        const double largeur = partie_affichee().Width();
        // No picture part was painted, so there is no level to give. -1 matches no expected level
        // and avoids a division by zero below.
        if (largeur <= 0)
            return -1;
        // Level 2 of a 480-pixel picture shows about 307 pixels: log(480 / 307) / log(1.25) is
        // 2.003, rounded to 2. The rounding absorbs the whole-pixel width; using the height for
        // the width is right because the pictures are square.
        return static_cast<int>(std::lround(std::log(canvas().hauteur_image() / largeur) / std::log(1.25)));
    }
    CPoint point_image(CPoint p) { return picture_point_under(paint_canvas(canvas()), p); }
    // Gives an empty string when no painted text begins with debut, which the tests use to check
    // that a label has gone.
    CString libelle(const CString& debut) { return painted_text(paint_canvas(canvas()), debut); }
    bool boutons_exclusion_visibles()
    {
        const QWidget* b = w()->findChild<QWidget*>(QString::number(ID_DESSINE_EXCLUSION));
        // A button that does not exist and one that is hidden both answer false.
        return b && b->isVisible();
    }
    // The pens of the mark painted over picture point p (the whole picture
    // shown, a display pixel a picture pixel): its ring's and its cross's.
    std::pair<COLORREF, COLORREF> couleurs_marque(CPoint p)
    {
        const RecordingDC dc = paint_canvas(canvas());
        // RGB() leaves the top byte at zero, so this value equals no real colour and a mark that
        // was not painted fails the comparison.
        const COLORREF aucune = 0xFFFFFFFF;
        std::pair<COLORREF, COLORREF> c{aucune, aucune};
        // With several shapes centred on the point, the last one painted wins, as it does on the
        // screen.
        for (const auto& t : dc.de_forme(RecordingDC::Forme::ellipse))
            if (t.rect.CenterPoint() == p)
                c.first = t.stylo.color;
        // A stroke of the cross is a line of two points whose middle is the mark's point. Lines
        // with more points, such as polygon outlines, are passed over.
        for (const auto& t : dc.de_forme(RecordingDC::Forme::lignes))
            if (t.points.size() == 2 && CPoint((t.points[0].x + t.points[1].x) / 2, (t.points[0].y + t.points[1].y) / 2) == p)
                c.second = t.stylo.color;
        return c;
    }

    // The colours of the fixture's three classes.
    static constexpr COLORREF k_couleurs[3] = {RGB(230, 220, 20), RGB(220, 30, 30), RGB(30, 30, 220)};

    // The order of these members matters: the host needs the folder's path and the document needs
    // the host. In the other direction the view goes first, while its parent window, its timers
    // and its document still exist.
    TempFolder racine{"zcanvas"};
    synthetic::Plate m_plaque;
    // The callback turns what the scripted host reports into a test failure, so no test has to
    // check for it.
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
    CCompteurDoc doc{hote};
    ManualTimers minuteries;
    ReglagesTemoin reglages;
    QWidget fenetre;
    VueNotee vue;
};

} // namespace

// ---- geometry ----

TEST(GeometrieCanvas, ImageToDisplayAndBackAtSeveralZoomLevels)
{
    struct Cas {
        int cote_image, cote_affichage, niveaux;
        double ox, oy;
    };
    // The cases cover a picture as large as the canvas, larger and smaller ones, and levels from 0
    // to 7, with a different origin in x and y so that swapped axes would show.
    for (const Cas c : {Cas{480, 480, 0, 0, 0}, Cas{1000, 480, 0, 0, 0}, Cas{1000, 480, 3, 120, 300},
                        Cas{2048, 700, 7, 900, 40}, Cas{480, 600, 2, 50, 50}}) {
        SCOPED_TRACE(testing::Message() << c.cote_image << " " << c.niveaux);
        GeometrieCanvas g;
        g.cote_affichage = c.cote_affichage;
        g.reinitialise(c.cote_image);
        for (int i = 0; i < c.niveaux; ++i)
            ASSERT_TRUE(g.zoom(true, {0, 0}));
        // The origin is written directly, past the zoom's own handling, so borne() has to run
        // before any check. The checks then read g.origine_x and not c.ox, in case it was moved.
        g.origine_x = c.ox;
        g.origine_y = c.oy;
        g.borne();
        EXPECT_FLOAT_EQ(g.facteur, static_cast<float>(std::pow(1.25, c.niveaux)));
        // Display pixels per picture point. A 1000-point picture on 480 pixels at level 3 gives
        // 480 x 1.953125 / 1000 = 0.9375.
        EXPECT_FLOAT_EQ(g.echelle(), c.cote_affichage * g.facteur / c.cote_image);
        // Every display pixel maps to an image point that maps back onto it
        // within a display pixel of the scale.
        for (CPoint a : {CPoint{0, 0}, CPoint{17, 250}, CPoint{c.cote_affichage - 1, c.cote_affichage / 3}}) {
            const CPoint i = g.vers_image(a);
            // Where the picture shows that point: scaled, less the window origin.
            const CPoint o = g.origine_affichage();
            // The way back is worked out here by hand, not by a method of the class, so an error
            // in vers_image cannot cancel itself out.
            const CPoint b{static_cast<int>(i.x * double(g.echelle())) - o.x, static_cast<int>(i.y * double(g.echelle())) - o.y};
            // One picture point covers as many display pixels as the scale, and that much is lost
            // in whole coordinates. The tolerance is 2 pixels for a 480 picture on 600 at level 2
            // (scale 1.95), and 1 at scale 0.48.
            EXPECT_LE(std::abs(b.x - a.x), std::ceil(g.echelle())) << a.x;
            EXPECT_LE(std::abs(b.y - a.y), std::ceil(g.echelle())) << a.y;
        }
        // The corner of the visible window is the window origin.
        const CPoint coin = g.vers_image({0, 0});
        EXPECT_NEAR(coin.x, g.origine_x, 1.0);
        EXPECT_NEAR(coin.y, g.origine_y, 1.0);
    }
}

TEST(GeometrieCanvas, MaximumZoomByPictureHeight)
{
    struct Cas {
        int hauteur;
        float facteur;
        int niveau;
    };
    // The last level is the highest power of 1.25 within the factor. For a height of 480, 1.25^9 =
    // 7.45 fits in 7.46 and 1.25^10 = 9.31 does not; for 2048, 1.25^19 = 69.4 fits in 70.
    for (const Cas c : {Cas{480, 7.46f, 9}, Cas{1000, 31.083334f, 15}, Cas{1028, 31.953667f, 15}, Cas{2048, 70.0f, 19}}) {
        EXPECT_NEAR(GeometrieCanvas::facteur_max(c.hauteur), c.facteur, 1e-3) << c.hauteur;
        EXPECT_EQ(GeometrieCanvas::niveau_max_pour(c.hauteur), c.niveau) << c.hauteur;
        GeometrieCanvas g;
        g.reinitialise(c.hauteur);
        int pas = 0;
        // zoom() answers false once the limit is reached, which ends the loop; the steps accepted
        // must equal the level announced.
        while (g.zoom(true, {10, 10}))
            ++pas;
        EXPECT_EQ(pas, c.niveau) << c.hauteur;
    }
}

TEST_F(Canvas, APictureOfAnotherHeightResetsTheZoomTheSameHeightKeepsIt)
{
    molette(240, {240, 240});
    ASSERT_EQ(niveau_zoom(), 2);
    doc.importe_fichier_image(image("meme.png", 480));
    EXPECT_EQ(niveau_zoom(), 2);
    doc.importe_fichier_image(image("autre.png", 600));
    EXPECT_EQ(partie_affichee(), CRect(0, 0, 600, 600));
    // The wheel now stops at the new height's last level.
    for (int i = 0; i <= GeometrieCanvas::niveau_max_pour(600); ++i)
        molette(120, {240, 240});
    // The loop turned the wheel one notch more than there are levels, so this also shows that the
    // extra notch is refused.
    EXPECT_EQ(niveau_zoom(), GeometrieCanvas::niveau_max_pour(600));
}

TEST_F(Canvas, TheWheelOverTheReportViewZoomsThePicture)
{
    QWidget volet;
    volet.resize(600, 300);
    auto* rapport = new CRapportCompteurView;
    rapport->Create(&volet);
    doc.AddView(rapport);
    // The point lies in the report view and says nothing about the picture, so only the level is
    // checked, one per notch.
    EXPECT_TRUE(rapport->OnMouseWheel(0, 120, CPoint(10, 10)));
    EXPECT_EQ(niveau_zoom(), 1);
    EXPECT_TRUE(rapport->OnMouseWheel(0, -120, CPoint(10, 10)));
    EXPECT_EQ(niveau_zoom(), 0);
    // Removed before it is deleted, so that the document keeps no pointer to it. The delete in
    // turn comes before volet, its parent window, goes out of scope.
    doc.RemoveView(rapport);
    delete rapport;
}

// ---- corrections by hand ----

TEST_F(Canvas, RightClickRemovesThenRestoresADetectedColony)
{
    // A reference to the live sample: the checks after each click read the current lists and not a
    // copy.
    const auto& e = doc.echantillon();
    // Two pixels below the mark's centre, to show that a near click is enough.
    clic_droit({100, 102});
    EXPECT_EQ(vue.codes, (std::vector<int>{NOTIF_COLONIE_SUPPRIMEE, CMD_FIN_ACTION}));
    EXPECT_EQ(total(), 2);
    EXPECT_EQ(e.m_ufc_classe[1], 0);
    EXPECT_EQ(e.m_colonies_detectees.GetCount(), 2);
    EXPECT_EQ(e.m_colonies_supprimees.GetCount(), 1);

    vue.codes.clear();
    // The removed colony is still found near its old place, in the list of removed ones. That is
    // why this click restores it instead of opening the class menu.
    clic_droit({101, 100});
    EXPECT_EQ(vue.codes, (std::vector<int>{NOTIF_COLONIE_RESTAUREE, CMD_FIN_ACTION}));
    EXPECT_EQ(total(), 3);
    EXPECT_EQ(e.m_ufc_classe[1], 1);
    EXPECT_EQ(e.m_colonies_detectees.GetCount(), 3);
    EXPECT_TRUE(e.m_colonies_supprimees.IsEmpty());
    // The settings view recomputed the results after each, and took the focus.
    EXPECT_EQ(reglages.appels, (std::vector<std::string>{"resultats", "focus", "resultats", "focus"}));
}

TEST_F(Canvas, RightClickOnEmptySpaceAsksTheClassAndAClickOnTheAddedMarkTakesItBack)
{
    // Scripts the answer before the click that opens the menu: the entry with id 3 will be chosen.
    ui.expect_menu(3);
    clic_droit({400, 400});
    ASSERT_EQ(ui.menus.size(), 1u);
    ASSERT_EQ(ui.menus[0].size(), 3u);
    EXPECT_EQ(ui.menus[0][0].text, CString(u"Yellow"));
    // Entry ids start at 1 and are the class numbers, so index 2 has id 3 and the mark below gets
    // class 3.
    EXPECT_EQ(ui.menus[0][2].id, 3u);
    EXPECT_EQ(ui.menus[0][2].text, CString(u"Blue"));
    EXPECT_EQ(vue.codes, (std::vector<int>{NOTIF_COLONIE_AJOUTEE, CMD_FIN_ACTION}));
    EXPECT_EQ(vue.categories, (std::vector<int>{3}));
    ASSERT_EQ(doc.echantillon().m_colonies_ajoutees.GetCount(), 1);
    EXPECT_EQ(doc.echantillon().m_colonies_ajoutees.begin()->classe, 3);
    EXPECT_EQ(total(), 4);
    // The fixture's blue colony plus the new mark.
    EXPECT_EQ(doc.echantillon().m_ufc_classe[3], 2);

    vue.codes.clear();
    clic_droit({402, 398});
    EXPECT_EQ(vue.codes, (std::vector<int>{NOTIF_COLONIE_SUPPRIMEE, CMD_FIN_ACTION}));
    // A mark added by hand simply leaves its list, and the total falls back from 4 to 3.
    EXPECT_TRUE(doc.echantillon().m_colonies_ajoutees.IsEmpty());
    EXPECT_EQ(total(), 3);
}

TEST_F(Canvas, ADismissedClassMenuAddsNothingAndStillEndsTheAction)
{
    // 0 stands for a menu closed without a choice; it cannot be mistaken for a class, since the
    // ids start at 1.
    ui.expect_menu(0);
    clic_droit({400, 400});
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_FIN_ACTION}));
    EXPECT_TRUE(doc.echantillon().m_colonies_ajoutees.IsEmpty());
    EXPECT_EQ(total(), 3);
}

TEST_F(Canvas, WithOneVisibleClassOrOnlyCategoryZeroNoMenuIsShown)
{
    // Only class 2 visible: the mark is of class 2 and its class 2 colony is
    // the only one a click can reach.
    for (int i : {0, 1, 3})
        canvas().affiche_categorie(i, false);
    clic_droit({100, 100}); // class 1, hidden: empty space
    // The mark took class 2 without a question, as it was the one class left visible.
    EXPECT_EQ(vue.categories, (std::vector<int>{2}));
    EXPECT_EQ(vue.codes.front(), NOTIF_COLONIE_AJOUTEE);
    // Only category 0 visible: a mark of category 0, the one the user sees.
    canvas().affiche_categorie(2, false);
    // Category 2 is hidden first, so that category 0 is alone in view when the click comes.
    canvas().affiche_categorie(0, true);
    vue.categories.clear();
    clic_droit({50, 400});
    EXPECT_EQ(vue.categories, (std::vector<int>{0}));
    // Checked once at the end, for both clicks together.
    EXPECT_TRUE(ui.menus.empty());
}

TEST_F(Canvas, WithoutTheEditRightTheButtonsChangeNothing)
{
    hote.edition = false;
    // The right was changed in the host behind the views' back; this update makes the canvas take
    // it into account.
    doc.UpdateAllViews(nullptr, HINT_COMPTEUR_TOUT);
    // A copy, not a reference: comparing the document's outline with itself would always succeed.
    const CMire avant = doc.mire();
    clic_droit({100, 100});
    clic_droit({400, 400});
    glisse(doc.mire().m_centre, {doc.mire().m_centre.x + 30, doc.mire().m_centre.y});
    appuie(ID_DESSINE_EXCLUSION);
    appuie(ID_SUPPRIME_EXCLUSION);
    EXPECT_EQ(total(), 3);
    EXPECT_EQ(doc.echantillon().m_colonies_detectees.GetCount(), 3);
    EXPECT_TRUE(doc.echantillon().m_colonies_ajoutees.IsEmpty());
    EXPECT_EQ(doc.mire().m_centre, avant.m_centre);
    // The canvas has its own outline accessor, checked as well: a drag that moved only the picture
    // on screen would otherwise go unnoticed.
    EXPECT_EQ(canvas().mire().m_centre, avant.m_centre);
    EXPECT_FALSE(canvas().dessin_exclusion());
    EXPECT_TRUE(doc.session().m_exclusions.IsEmpty());
    for (int code : vue.codes)
        EXPECT_EQ(code, CMD_FIN_ACTION); // button releases only
}

TEST_F(Canvas, OutsidePreviewAnAddedMarkIsDropped)
{
    // Leaving the preview drops the count's marks: a right click offers
    // no mark to add.
    doc.set_preview(false);
    // Read after leaving the preview, since that step itself changes the count.
    const int avant = total();
    clic_droit({400, 400});
    EXPECT_TRUE(doc.echantillon().m_colonies_ajoutees.IsEmpty());
    EXPECT_EQ(total(), avant);
}

// ---- outline ----

TEST_F(Canvas, OutlineMovesAndResizesInsideTheSquareAndIsRemembered)
{
    struct Cas {
        const char* nom;
        int type;
        CPoint de, a;
        CMire attendue;
    };
    // These two helpers set only the fields that matter for their shape; the checks below compare
    // just those.
    auto cercle = [](int x, int y, int r) {
        CMire m;
        m.m_type = MIRE_CERCLE;
        m.m_centre = {x, y};
        m.m_rayon = r;
        return m;
    };
    auto rectangle = [](int l, int t, int r, int b) {
        CMire m;
        m.m_type = MIRE_RECTANGLE;
        m.m_rectangle = CRect(l, t, r, b);
        return m;
    };
    // All cases start from a circle of radius 150 at (240, 240) or a square from 160 to 320. A
    // circle pulled towards x 460 stops at 480 - 150 = 330. A press on the rim resizes it: from
    // 390 to 420, the radius becomes 180. Rectangles are resized about their centre: a corner
    // pulled by 40 moves all four sides by 40, a side pulled from 320 to 340 also moves the
    // opposite one from 160 to 140.
    const Cas cas[] = {
        {"circle moved", MIRE_CERCLE, {240, 240}, {260, 230}, cercle(260, 230, 150)},
        {"circle moved into the edge stops at it", MIRE_CERCLE, {240, 240}, {460, 240}, cercle(330, 240, 150)},
        {"circle resized", MIRE_CERCLE, {390, 240}, {420, 240}, cercle(240, 240, 180)},
        {"circle to the edge", MIRE_CERCLE, {390, 240}, {479, 240}, cercle(240, 240, 239)},
        {"circle not past the square", MIRE_CERCLE, {390, 240}, {470, 400}, cercle(240, 240, 206)},
        {"rectangle moved", MIRE_RECTANGLE, {240, 240}, {200, 250}, rectangle(120, 170, 280, 330)},
        {"rectangle corner", MIRE_RECTANGLE, {320, 160}, {360, 120}, rectangle(120, 120, 360, 360)},
        {"rectangle side", MIRE_RECTANGLE, {320, 240}, {340, 250}, rectangle(140, 160, 340, 320)},
        {"rectangle top", MIRE_RECTANGLE, {240, 160}, {250, 140}, rectangle(160, 140, 320, 340)},
        {"rectangle side to the edge", MIRE_RECTANGLE, {320, 240}, {479, 240}, rectangle(1, 160, 479, 320)},
        {"rectangle moved into the corner stops at it", MIRE_RECTANGLE, {240, 240}, {479, 0}, rectangle(320, 0, 480, 160)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Every case starts from a fresh outline, so none depends on the one before it.
        doc.mire() = c.type == MIRE_CERCLE ? cercle(240, 240, 150) : rectangle(160, 160, 320, 320);
        // Set after the assignment above, which replaces the whole outline, this field included.
        doc.mire().m_drapeau = true;
        doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
        vue.codes.clear();
        reglages.appels.clear();
        // The intermediate steps count in "circle not past the square". The pointer passes (430,
        // 320), 206 from the centre, then (450, 360), about 242 away, which would leave the
        // square. That step and the next are refused, and the radius stays at 206.
        glisse(c.de, c.a);
        const CMire& m = doc.mire();
        if (c.type == MIRE_CERCLE) {
            EXPECT_EQ(m.m_centre, c.attendue.m_centre);
            EXPECT_EQ(m.m_rayon, c.attendue.m_rayon);
            EXPECT_GE(m.m_centre.x - m.m_rayon, 0);
            EXPECT_LE(m.m_centre.x + m.m_rayon, 480);
        } else {
            EXPECT_EQ(m.m_rectangle, c.attendue.m_rectangle);
        }
        // Four moves but a single CMD_MIRE_MODIFIEE, so a drag leads to one recount and not to one
        // per step.
        EXPECT_EQ(vue.codes, (std::vector<int>{CMD_MIRE_MODIFIEE, CMD_FIN_ACTION}));
        {
            // Recounted by the settings view, the zone remembered: centre
            // from the picture's centre, size in hundredths of mm.
            EXPECT_EQ(reglages.appels, (std::vector<std::string>{"active", "compte", "focus"}));
            const double mm = doc.echantillon().m_champ_mm;
            if (c.type == MIRE_CERCLE) {
                // The circle moved to (260, 230) is remembered as 20 and -10.
                EXPECT_EQ(roi_centre_x, c.attendue.m_centre.x - 240);
                EXPECT_EQ(roi_centre_y, c.attendue.m_centre.y - 240);
                // m_champ_mm is the side of the picture in millimetres. On a field of 96 mm, a
                // radius of 180 pixels would give 2 x 180 x 100 x 96 / 480 = 7200, that is a
                // diameter of 72 mm.
                EXPECT_EQ(roi_taille_x, std::lround(2 * c.attendue.m_rayon * 100 * mm / 480));
            } else {
                const CRect& r = c.attendue.m_rectangle;
                EXPECT_EQ(roi_centre_x, r.CenterPoint().x - 240);
                EXPECT_EQ(roi_taille_x, std::lround(r.Width() * 100 * mm / 480));
                EXPECT_EQ(roi_taille_y, std::lround(r.Height() * 100 * mm / 480));
            }
        }
        // Released, the size label gives way to the exclusion buttons and
        // a right click corrects the count again.
        EXPECT_TRUE(libelle(u"\u00D8").IsEmpty());
        EXPECT_TRUE(libelle(u"      ").IsEmpty());
        EXPECT_TRUE(boutons_exclusion_visibles());
        vue.codes.clear();
        clic_droit({100, 100});
        // Only the fact that something was told is checked: the same mark is clicked in each turn,
        // and what the click does to it depends on the turns before.
        EXPECT_FALSE(vue.codes.empty());
    }
}

TEST_F(Canvas, ADoubleClickKeepsTheImagePointAndTellsTheParent)
{
    QTest::mouseDClick(w(), Qt::LeftButton, {}, QPoint(123, 234));
    // Without zoom, the picture point is the display point that was clicked.
    EXPECT_EQ(canvas().point_double_clic(), (CPoint{123, 234}));
    // Searched for in the list, because the presses and releases of a double click may add other
    // codes around it.
    EXPECT_NE(std::find(vue.codes.begin(), vue.codes.end(), CMD_DOUBLE_CLIC), vue.codes.end());
    // No parameter editor open: nothing else happens.
    EXPECT_EQ(total(), 3);
}

TEST_F(Canvas, ADoubleClickInPreviewGivesTheOpenEditorTheColonysColourLightened)
{
    // The plate counted by the engine, as COUNT leaves it (without colour
    // classes).
    Cparametre p = *doc.parametre_courant();
    // p is a copy, so the document's own set keeps its three classes; only this count runs without
    // them.
    for (CClasse_couleur& c : p.m_classes)
        c.m_presente = false;
    p.m_nombre_classes_definies = 0;
    p.m_milieu = 20;  // dark colonies on pale agar
    p.m_type_ensemencement = 2;
    p.m_diametre_boite = 90.0f;
    CDemande_comptage demande;
    demande.source = doc.image_affichee();
    demande.cote_mm = doc.echantillon().m_champ_mm;
    CMire mire;
    mire.m_type = MIRE_CERCLE;
    // Wide enough for all three colonies: the farthest centre, the yellow one at (100, 100), lies
    // about 198 from the middle.
    mire.m_centre = {240, 240};
    mire.m_rayon = 200;
    demande.mire = contour_comptage(mire);
    demande.parametres = parametres_comptage(p);
    // Run on the document's own engine, so that the double clicks below look up colonies in this
    // very result.
    EXPECT_GE(doc.comptage().compte(demande).total, 3);
    COLORREF attendue = 0;
    const auto& rouge = m_plaque.colonies[1];
    // The colour is read from the engine and not from the plate's specification. Without this
    // ASSERT, a failed lookup would leave 0 as the expected colour.
    ASSERT_TRUE(doc.comptage().couleur_colonie(static_cast<int>(rouge.x), static_cast<int>(rouge.y), attendue));
    CComposantes_couleur hsl;
    rgb_vers_hsl(attendue, hsl);
    // Component 1 goes up by 5 and stops at 100: 40 becomes 45, 97 becomes 100.
    hsl[1] = std::min(100.0f, hsl[1] + 5.0f);
    attendue = hsl_vers_rgb(hsl);

    FenetresTemoin fenetres;
    NotificationsCompteur notifications(hote.reglages(), hote.parametres(), fenetres);
    // Installed for the whole program and not only for this view, hence the removal at the end of
    // the test.
    installe_notifications(&notifications, nullptr);
    // No editor open: nothing.
    QTest::mouseDClick(w(), Qt::LeftButton, {}, QPoint(static_cast<int>(rouge.x), static_cast<int>(rouge.y)));
    EXPECT_TRUE(fenetres.editeur.colours.empty());
    // Opens set 0, for which cree_editeur() supplies the recording editor.
    notifications.ouvre_dialogue_parametre(0);
    ASSERT_NE(notifications.editeur(), nullptr);
    QTest::mouseDClick(w(), Qt::LeftButton, {}, QPoint(static_cast<int>(rouge.x), static_cast<int>(rouge.y)));
    EXPECT_EQ(fenetres.editeur.colours, std::vector<COLORREF>{attendue});
    // Not in preview, or on a K3: nothing.
    hote.branche_instrument(u"K3");
    QTest::mouseDClick(w(), Qt::LeftButton, {}, QPoint(static_cast<int>(rouge.x), static_cast<int>(rouge.y)));
    // The instrument is put back first, so that the next double click is refused for the missing
    // preview alone.
    hote.branche_instrument(MODELE_SANS_INSTRUMENT);
    doc.set_preview(false);
    QTest::mouseDClick(w(), Qt::LeftButton, {}, QPoint(static_cast<int>(rouge.x), static_cast<int>(rouge.y)));
    // Still the one colour from before: neither of the last two double clicks reached the editor,
    // although it was open.
    EXPECT_EQ(fenetres.editeur.colours.size(), 1u);
    // notifications is a local object, so it is withdrawn before it goes out of scope.
    installe_notifications(nullptr, nullptr);
}

// ---- exclusions ----

TEST_F(Canvas, AnExclusionIsDrawnAndClosedNearItsFirstPoint)
{
    appuie(ID_DESSINE_EXCLUSION);
    EXPECT_TRUE(canvas().dessin_exclusion());
    EXPECT_EQ(w()->cursor().shape(), Qt::CrossCursor);
    // The polygon enters the session's list as soon as drawing starts, still open. That is why
    // giving up has to remove it again.
    EXPECT_EQ(doc.session().m_exclusions.GetCount(), 1);
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_FIN_ACTION}));
    vue.codes.clear();
    // Cleared here so that the check further down shows that closing the polygon marks the
    // document as modified.
    doc.SetModifiedFlag(false);
    for (CPoint p : {CPoint{100, 300}, CPoint{200, 300}, CPoint{150, 400}}) {
        QTest::mouseMove(w(), QPoint(p.x, p.y));
        clic_gauche(p);
    }
    EXPECT_TRUE(canvas().dessin_exclusion());
    EXPECT_TRUE(vue.codes.empty());
    // Two pixels and one pixel from the first point: near enough to close the polygon, and not
    // kept as a fourth point.
    clic_gauche({102, 301});
    EXPECT_FALSE(canvas().dessin_exclusion());
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_EXCLUSION_FERMEE, CMD_FIN_ACTION}));
    EXPECT_TRUE(doc.IsModified());
    // The list holds owning pointers, hence the double dereference: one for the iterator, one for
    // the pointer.
    const CExclusion& e = **doc.session().m_exclusions.begin();
    EXPECT_TRUE(e.m_fermee);
    ASSERT_EQ(e.GetSize(), 3);
    // Kept in units of 1/10000 of the picture's side.
    EXPECT_EQ(e[1], (CPoint{4167, 6250}));
    // A click inside a polygon selects it; deleting removes that one.
    appuie(ID_DESSINE_EXCLUSION);
    for (CPoint p : {CPoint{300, 100}, CPoint{400, 100}, CPoint{350, 200}}) {
        QTest::mouseMove(w(), QPoint(p.x, p.y));
        clic_gauche(p);
    }
    clic_gauche({302, 101});
    ASSERT_EQ(doc.session().m_exclusions.GetCount(), 2);
    // Kept as an address to recognise the object later; it is not owned here.
    const CExclusion* premiere = *doc.session().m_exclusions.begin();
    // Inside the second triangle and away from its corners. The selection matters: with none, the
    // delete button takes the first polygon.
    clic_gauche({350, 130});
    appuie(ID_SUPPRIME_EXCLUSION);
    ASSERT_EQ(doc.session().m_exclusions.GetCount(), 1);
    EXPECT_EQ(*doc.session().m_exclusions.begin(), premiere);
}

TEST_F(Canvas, EscapeWhileDrawingRemovesTheUnfinishedPolygon)
{
    appuie(ID_DESSINE_EXCLUSION);
    clic_gauche({100, 300});
    clic_gauche({200, 300});
    vue.codes.clear();
    QTest::keyClick(w(), Qt::Key_Escape);
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_EXCLUSION_ANNULEE, CMD_FIN_ACTION}));
    EXPECT_TRUE(doc.session().m_exclusions.IsEmpty());
    EXPECT_FALSE(canvas().dessin_exclusion());
    // Leaving the window far while drawing cancels too.
    appuie(ID_DESSINE_EXCLUSION);
    vue.codes.clear();
    // A fifth of the side is 96, so x = 577 is one pixel past the margin allowed around the
    // canvas. The handler is called directly because the point lies outside the widget.
    canvas().OnMouseMove(false, {480 + 480 / 5 + 1, 100});
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_EXCLUSION_ANNULEE, CMD_FIN_ACTION}));
    EXPECT_TRUE(doc.session().m_exclusions.IsEmpty());
}

TEST_F(Canvas, DeletingWithNoneSelectedDeletesTheFirst)
{
    for (int i = 0; i < 2; ++i) {
        auto e = std::make_unique<CExclusion>();
        // Coordinates are in 1/10000 of the side, so these triangles are only a few pixels wide on
        // screen. That does no harm, as the test depends on their order and not on clicks.
        e->Add({100 + i, 100});
        e->Add({200, 100});
        e->Add({150, 200});
        e->m_fermee = true;
        // Placed straight into the session, without a command, so vue.codes stays empty until the
        // button is used.
        RecordedSamplesAccess::session(doc).m_exclusions.AddTail(std::move(e));
    }
    const CExclusion* seconde = *std::next(doc.session().m_exclusions.begin());
    doc.SetModifiedFlag(false);
    appuie(ID_SUPPRIME_EXCLUSION);
    ASSERT_EQ(doc.session().m_exclusions.GetCount(), 1);
    EXPECT_EQ(*doc.session().m_exclusions.begin(), seconde);
    // A deletion sends the same code as a closed polygon: for the parent, both mean that the
    // exclusions have changed.
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_EXCLUSION_FERMEE, CMD_FIN_ACTION}));
    EXPECT_TRUE(doc.IsModified());
    // Nothing left to delete after the second: the action still ends.
    appuie(ID_SUPPRIME_EXCLUSION);
    vue.codes.clear();
    appuie(ID_SUPPRIME_EXCLUSION);
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_FIN_ACTION}));
}

// ---- zoom ----

TEST_F(Canvas, WheelZoomsInStepsAboutThePointer)
{
    // Well away from the centre, so that a zoom about the middle of the canvas would fail the
    // check.
    const CPoint p{120, 330};
    const CPoint avant = point_image(p);
    molette(240, p);
    EXPECT_EQ(niveau_zoom(), 2);
    const CPoint apres = point_image(p);
    // One point of tolerance for the rounding to whole picture points.
    EXPECT_LE(std::abs(apres.x - avant.x), 1);
    EXPECT_LE(std::abs(apres.y - avant.y), 1);
    // The label shows the factor for 1,800 ms, the exclusion buttons
    // hidden meanwhile.
    EXPECT_EQ(libelle(u"Zoom"), CString(u"Zoom x 1.56"));
    EXPECT_FALSE(boutons_exclusion_visibles());
    // Stops one millisecond short, then takes the last one, to pin the delay at exactly 1,800 ms.
    minuteries.advance(1799);
    EXPECT_EQ(libelle(u"Zoom"), CString(u"Zoom x 1.56"));
    minuteries.advance(1);
    EXPECT_TRUE(libelle(u"Zoom").IsEmpty());
    EXPECT_TRUE(boutons_exclusion_visibles());
    // Out: level 1, then the whole picture.
    molette(-120, p);
    EXPECT_EQ(niveau_zoom(), 1);
    molette(-120, p);
    EXPECT_EQ(partie_affichee(), CRect(0, 0, 480, 480));
    // The last display pixel shows the last picture pixel: back at level 0, no offset from the
    // earlier zoom remains.
    EXPECT_EQ(point_image({479, 479}), (CPoint{479, 479}));
}

TEST_F(Canvas, TheZoomControlZoomsAboutTheCentreAndZoomedTheLeftButtonPans)
{
    QWidget* zoom = w()->findChild<QWidget*>(QString::number(CControlZoom::k_commande));
    ASSERT_NE(zoom, nullptr);
    QTest::mousePress(zoom, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(niveau_zoom(), 1);
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_FIN_ACTION}));
    // The centre stays where it was, which tells this zoom apart from one about the control's own
    // position.
    EXPECT_EQ(point_image({240, 240}), (CPoint{240, 240}));
    const CRect partie = partie_affichee();
    const CMire avant = doc.mire();
    // Without zoom, the same drag from the middle would move the outline instead.
    glisse({240, 240}, {200, 240});
    // 40 display pixels to the left show the picture 40 display pixels
    // further right.
    CRect attendue = partie;
    // At level 1 the width shown is 480 / 1.25 = 384 points, so 40 display pixels are worth 40 x
    // 384 / 480 = 32 picture points.
    attendue.OffsetRect(40 * partie.Width() / 480, 0);
    EXPECT_EQ(partie_affichee(), attendue);
    EXPECT_EQ(doc.mire().m_centre, avant.m_centre); // a pan does not move the outline
}

// ---- drawing and legends ----

TEST_F(Canvas, LegendByGrowthMedium)
{
    struct Cas {
        int milieu;
        std::vector<CString> noms;
    };
    const Cas cas[] = {
        {MILIEU_PETRIFILM_ENTERO, {u"With gas bubble", u"Without gas bubble"}},
        {MILIEU_PETRIFILM_CC, {u"With gas bubble", u"Without gas bubble"}},
        {MILIEU_PETRIFILM_EC_CC, {u"E. Coli", u"Coliform W/ gas", u"Coliform W/out gas"}},
        {MILIEU_BAIRD_PARKER, {u"With halo", u"Without halo"}},
        {MILIEU_PCA_TSA, {u"Yellow", u"Red", u"Blue"}},
    };
    // For each marking colour index, the ring's colour comes first and the cross's second.
    const COLORREF paires[5][2] = {{RGB(0, 255, 128), RGB(243, 126, 8)}, {RGB(255, 0, 0), RGB(0, 255, 0)},
                                   {RGB(255, 0, 0), RGB(32, 222, 255)}, {RGB(0, 128, 255), RGB(255, 255, 0)},
                                   {RGB(0, 255, 0), RGB(255, 0, 255)}};
    Cparametre& p = current_set(doc);
    // A mark of category 0 beside the fixture's three of classes 1, 2 and 3.
    const CPoint zero{440, 60};
    // Added to the list only, not to the counts, since this test looks at colours and not at
    // totals.
    working_sample(doc).m_colonies_detectees.AddTail(marque(zero.x, zero.y, 0));
    const CPoint classes[3] = {{100, 100}, {300, 120}, {200, 350}};
    for (const Cas& c : cas) {
        for (int indice = 0; indice < 5; ++indice) {
            SCOPED_TRACE(testing::Message() << c.milieu << " " << indice);
            p.m_milieu = c.milieu;
            p.m_couleur_marquage = indice;
            // The medium and the marking index were changed in the set itself; the canvas takes up
            // its legend again only on this update.
            doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
            const CImageWnd& k = canvas();
            // One more than the names, for category 0, which the class menu does not offer.
            ASSERT_EQ(k.nombre_categories(), static_cast<int>(c.noms.size()) + 1);
            // The class menu of a right click on empty space names them.
            ui.menus.clear();
            // The menu is closed without a choice, so no mark is added and each of the 25 turns
            // starts from the same four marks.
            ui.expect_menu(0);
            clic_droit({400, 400});
            ASSERT_EQ(ui.menus.size(), 1u);
            ASSERT_EQ(ui.menus[0].size(), c.noms.size());
            for (size_t i = 0; i < c.noms.size(); ++i)
                EXPECT_EQ(ui.menus[0][i].text, c.noms[i]);
            // Each mark: the ring in the contrasted colour, the cross in the
            // display colour.
            const auto [anneau_0, croix_0] = couleurs_marque(zero);
            EXPECT_EQ(anneau_0, paires[indice][0]);
            EXPECT_EQ(croix_0, paires[indice][1]);
            const auto [anneau_1, croix_1] = couleurs_marque(classes[0]);
            const auto [anneau_2, croix_2] = couleurs_marque(classes[1]);
            // For these two media class 1 takes the marking pair, the same as category 0, and
            // class 2 has a white cross.
            if (c.milieu == MILIEU_PETRIFILM_ENTERO || c.milieu == MILIEU_PETRIFILM_CC) {
                EXPECT_EQ(anneau_1, paires[indice][0]);
                EXPECT_EQ(croix_1, paires[indice][1]);
                EXPECT_EQ(croix_2, RGB(255, 255, 255));
            } else if (c.milieu == MILIEU_BAIRD_PARKER) {
                // Four colours, of which the first is checked as the ring of class 1 and the last
                // as the cross of class 2.
                COLORREF halo[4];
                couleurs_legende_halo(indice, halo);
                EXPECT_EQ(anneau_1, halo[0]);
                EXPECT_EQ(croix_2, halo[3]);
            } else if (c.milieu == MILIEU_PETRIFILM_EC_CC) {
                EXPECT_EQ(couleurs_marque(classes[2]).second, couleur_vive(RGB(128, 200, 128)));
            } else {
                // For this medium the colours come from the fixture's classes; (220, 30, 30) is
                // the red of class 2.
                EXPECT_EQ(croix_2, couleur_vive(RGB(220, 30, 30)));
                EXPECT_EQ(anneau_2, couleur_contrastee(RGB(220, 30, 30)));
            }
        }
    }
}

TEST_F(Canvas, MarksOfTheVisibleClassesAreDrawnAnInactiveDocumentShowsTheBlankSquare)
{
    auto croix = [&] {
        RecordingDC dc;
        // Drawn straight into the recorder, so only the picture and its marks are seen, whatever
        // the widget would paint.
        canvas().dessine(dc, 480, false, false);
        // A cross is two lines of the vivid colour of the mark's class.
        int n = 0;
        // A comparison adds 0 or 1, so n counts the lines whose colour is that of one of the three
        // classes.
        for (const auto& t : dc.de_forme(RecordingDC::Forme::lignes))
            for (COLORREF couleur : k_couleurs)
                n += t.stylo.color == couleur_vive(couleur);
        return n;
    };
    // Three marks with two strokes each; hiding class 2 takes one cross away and leaves 4.
    EXPECT_EQ(croix(), 6);
    canvas().affiche_categorie(2, false);
    EXPECT_EQ(croix(), 4);

    doc.sur_activation(false);
    doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    RecordingDC dc;
    canvas().dessine(dc, 480, false, false);
    EXPECT_EQ(canvas().hauteur_image(), 480);
    // front() on an empty list is undefined, so the test has to stop here if nothing was filled.
    ASSERT_FALSE(dc.remplissages.empty());
    EXPECT_EQ(dc.remplissages.front().first, CRect(0, 0, 480, 480));
    EXPECT_EQ(dc.remplissages.front().second.color, RGB(245, 253, 255));
    EXPECT_TRUE(dc.de_forme(RecordingDC::Forme::lignes).empty());
    EXPECT_TRUE(dc.de_forme(RecordingDC::Forme::ellipse).empty());
}

TEST_F(Canvas, TheImageToggleCyclesResultWorkingImageAndSecondImage)
{
    // Growth medium 23 in preview has a second picture.
    current_set(doc).m_milieu = MILIEU_BAIRD_PARKER;
    doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    ASSERT_TRUE(w()->findChild<QWidget*>(QString::number(ID_BASCULE_TRAVAIL))->isVisible());
    appuie(ID_BASCULE_TRAVAIL);
    EXPECT_FALSE(canvas().vue_normale());
    EXPECT_EQ(canvas().image_travail(), 1);
    // F8, the document's command, does the same.
    EXPECT_TRUE(execute_command(doc, ID_BASCULE_IMAGE));
    // The button and the command advance one shared position: the button left it at 1, F8 takes it
    // to 2, and the next press returns to the result.
    EXPECT_EQ(canvas().image_travail(), 2);
    appuie(ID_BASCULE_TRAVAIL);
    EXPECT_TRUE(canvas().vue_normale());
    // Three entries for three steps: F8 ends the action just as the button does.
    EXPECT_EQ(vue.codes, (std::vector<int>{CMD_FIN_ACTION, CMD_FIN_ACTION, CMD_FIN_ACTION}));
    // Another medium: result and working image A only.
    current_set(doc).m_milieu = MILIEU_PCA_TSA;
    doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    appuie(ID_BASCULE_TRAVAIL);
    appuie(ID_BASCULE_TRAVAIL);
    EXPECT_TRUE(canvas().vue_normale());
}

TEST_F(Canvas, BitmapsWithAndWithoutMarksDifferOnlyByTheMarks)
{
    CSimple_image_DIB* plaque = doc.image_affichee();
    canvas().definit_image(plaque, doc.echantillon().m_champ_mm, true, false, true, plaque, nullptr);
    // The outline is left out of both bitmaps, so that the marks and the legend remain the only
    // possible difference.
    doc.mire().m_drapeau = false;
    canvas().definit_mire(doc.mire());
    canvas().m_concentration = 0;
    const QImage avec = canvas().dessine_bitmap(true);
    const QImage sans = canvas().dessine_bitmap(false);
    // The bitmap has its own size of 1000, whatever the 480 pixels of the canvas, hence the
    // conversion of the mark positions below.
    ASSERT_EQ(avec.size(), QSize(1000, 1000));
    ASSERT_EQ(sans.size(), QSize(1000, 1000));
    int differents = 0, ailleurs = 0;
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x) {
            if (avec.pixel(x, y) == sans.pixel(x, y))
                continue;
            ++differents;
            // Near a mark (image 100,100 / 300,120 / 200,350 at 1000/480) or
            // in the legend's corner boxes.
            bool pres = y < 150 && x < 700;
            // The mark at (200, 350) becomes 200 x 1000 / 480 = 416.7 and 350 x 1000 / 480 =
            // 729.2, so (417, 729). The 25 pixels around it leave room for the ring and the cross.
            for (CPoint m : {CPoint{208, 208}, CPoint{625, 250}, CPoint{417, 729}})
                pres |= std::abs(x - m.x) < 25 && std::abs(y - m.y) < 25;
            ailleurs += !pres;
        }
    // Without this check, two identical bitmaps, with no marks at all, would pass.
    EXPECT_GT(differents, 0);
    EXPECT_EQ(ailleurs, 0);
}

// ---- dropped files ----

TEST_F(Canvas, ADroppedPictureIsImportedOnlyTheFirstOfSeveral)
{
    // The sides differ, 400 and 300, so the width displayed afterwards tells which file was
    // imported.
    const CString a = image("depose-a.png", 400);
    const CString b = image("depose-b.png", 300);
    QMimeData donnees;
    donnees.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.ToUtf8())),
                     QUrl::fromLocalFile(QString::fromStdString(b.ToUtf8()))});
    EXPECT_TRUE(w()->acceptDrops());
    // As a drag from the file manager arrives: enter, then drop.
    QDragEnterEvent entree(QPoint(200, 200), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w(), &entree);
    EXPECT_TRUE(entree.isAccepted());
    QDropEvent depot(QPointF(200, 200), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w(), &depot);
    EXPECT_EQ(doc.image_affichee()->largeur(), 400);
    EXPECT_TRUE(hote.trace(CString(u"Importing image \"") + a + u"\""));
    // The audit trail is checked too: had the second file been imported first and then replaced,
    // the width alone would not show it.
    EXPECT_FALSE(hote.trace(CString(u"Importing image \"") + b + u"\""));
}

TEST(CanvasSeul, AnyParentTakesTheCanvasButOnlyTheImageViewTakesFiles)
{
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    QWidget fenetre;
    CWnd parent(&fenetre);
    // Declared after the window that will hold it, so it is destroyed first.
    CImageWnd canvas;
    ASSERT_TRUE(canvas.Create(&parent, ID_CANVAS_COMPTEUR, CRect(0, 0, 300, 300)));
    EXPECT_EQ(canvas.widget()->parentWidget(), &fenetre);
    // Accepting files depends on the parent: in the image view, the same canvas does accept them.
    EXPECT_FALSE(canvas.widget()->acceptDrops());
    // It covers its square with the blank colour.
    EXPECT_EQ(canvas.widget()->size(), QSize(300, 300));
    const QImage vue = canvas.widget()->grab().toImage();
    // The bottom right pixel of the 300-pixel square, the first to stay uncovered if the fill fell
    // short.
    EXPECT_EQ(vue.pixelColor(299, 299), QColor(245, 253, 255));
    // Without a picture: the blank square, no controls.
    RecordingDC dc;
    canvas.dessine(dc, 300, false, false);
    ASSERT_FALSE(dc.remplissages.empty());
    EXPECT_EQ(dc.remplissages.front().second.color, RGB(245, 253, 255));
}
