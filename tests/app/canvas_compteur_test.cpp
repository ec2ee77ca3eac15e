// The counter frame's image pane on a real plate: plate-A counted, its marks,
// legend, outline label and an exclusion zone, zoomed, and the working
// picture. Pictures for people to look at in build/screenshots.

#include "tests/app/machine.h"

#include "app/cadres.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/parametre.h"
#include "resource_ids.h"
#include "tests/support/photographies.h"
#include "tests/support/window/canvas_painting.h"
#include "tests/support/recorded_samples.h"
#include "tests/counter/working_sample.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace {

class CanvasCompteur : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(app->InitInstance());
        app->definit_droit_edition(true);
    }
    void TearDown() override
    {
        app->ferme_programme();
        app->ExitInstance();
    }
    void photo(const char* nom)
    {
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        traite_evenements();
        // The window as it is (the host's screenshot would shrink it to its hint).
        QWidget* principale = app->fenetre_principale()->widget()->window();
        EXPECT_TRUE(principale->grab().toImage().save(QString(ZENT_SCREENSHOT_DIR) + "/" + nom + ".png"));
    }

    Machine m;
    std::unique_ptr<CZentApp> app;
};

} // namespace

TEST_F(CanvasCompteur, PlateACountedInTheCounterFrame)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->vue_image(), nullptr);
    QWidget* principale = app->fenetre_principale()->widget()->window();
    principale->showNormal();
    principale->resize(1400, 1000);
    traite_evenements();
    // The user gives the image pane a square of 700 pixels.
    auto* cadre = dynamic_cast<CCadreSession*>(doc->vue_image()->GetParentFrame());
    ASSERT_NE(cadre, nullptr);
    cadre->externe().SetRowInfo(0, 700, 0);
    cadre->externe().SetRowInfo(1, 240, 0);
    cadre->externe().RecalcLayout();
    cadre->interne().SetColumnInfo(0, 700, 0);
    cadre->interne().SetColumnInfo(1, 700, 0);
    cadre->interne().RecalcLayout();
    traite_evenements();
    doc->importe_fichier_image(CString::FromUtf8(ZENT_TESTDATA_DIR "/plates/plate-A.tif"));
    ASSERT_EQ(doc->image_affichee()->largeur(), 1000);

    // Brown colonies on pale agar, spread on a 90 mm dish: the "Pca/Tsa on a
    // white background" medium without colour classes; the outline inside
    // the dish wall.
    ASSERT_NE(doc->parametre_courant(), nullptr);
    Cparametre* p = &current_set(*doc);
    p->m_type_ensemencement = 2;
    p->m_diametre_boite = 90.0f;
    p->m_milieu = 20;
    for (CClasse_couleur& c : p->m_classes)
        c.m_presente = false;
    doc->mire().m_type = MIRE_CERCLE;
    doc->mire().m_centre = {495, 495};
    doc->mire().m_rayon = 465;
    doc->mire().m_drapeau = true;
    // An exclusion zone over the upper left of the dish, in 1/10000 units.
    auto zone = std::make_unique<CExclusion>();
    for (CPoint s : {CPoint{2600, 2400}, CPoint{4200, 2300}, CPoint{3900, 3600}, CPoint{2700, 3500}})
        zone->Add(s);
    zone->m_fermee = true;
    RecordedSamplesAccess::session(*doc).m_exclusions.AddTail(std::move(zone));

    CDemande_comptage demande;
    demande.source = doc->image_affichee();
    demande.cote_mm = doc->echantillon().m_champ_mm;
    demande.mire = contour_comptage(doc->mire());
    CZones_liste_exclusions exclusions(RecordedSamplesAccess::session(*doc).m_exclusions);
    demande.exclusions = &exclusions;
    demande.parametres = parametres_comptage(*p);
    demande.sensibilite = p->m_sensibilite;
    demande.taille_debris = p->m_diametre_debris;
    CResultat_comptage r = doc->comptage().compte(demande);
    EXPECT_GT(r.total, 0);
    for (const CMarque_colonie& c : r.colonies)
        working_sample(*doc).m_colonies_detectees.AddTail(c);
    working_sample(*doc).m_nombre_ufc = r.total;
    *doc->image_resultat() = r.image;
    doc->set_preview(true);
    CImageWnd& canvas = doc->vue_image()->canvas();
    canvas.set_timer_service(&m.minuteries);
    canvas.m_total = r.total;
    canvas.m_concentration = static_cast<float>(r.total) * 10.0f;
    doc->UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    ASSERT_TRUE(canvas.resultat());
    // The outline is shown: a blue circle.
    CRect contour;
    for (const RecordingDC::Trace& t : paint_canvas(canvas).de_forme(RecordingDC::Forme::arc))
        if (t.stylo.color == RGB(0, 0, 255))
            contour = t.rect;
    ASSERT_GT(contour.Width(), 0);

    // The outline grabbed on its edge shows its size while held.
    QWidget* w = canvas.widget();
    const QPoint bord(contour.left, contour.CenterPoint().y);
    QTest::mousePress(w, Qt::LeftButton, {}, bord);
    EXPECT_FALSE(painted_text(paint_canvas(canvas), u"\u00D8").IsEmpty());
    photo("counter_canvas_normal");
    QTest::mouseRelease(w, Qt::LeftButton, {}, bord);

    QWheelEvent roue(QPointF(bord.x() + 120, bord.y()), w->mapToGlobal(QPointF(bord.x() + 120, bord.y())), QPoint(),
                     QPoint(0, 360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &roue);
    // Three levels in: 1.25 cubed, a part of the picture that much smaller.
    EXPECT_EQ(painted_text(paint_canvas(canvas), u"Zoom"), CString(u"Zoom x 1.95"));
    EXPECT_EQ(shown_part(paint_canvas(canvas)).Width(), 512);
    photo("counter_canvas_zoomed");

    // Back to the whole picture, the label gone, then the working picture.
    QWheelEvent arriere(QPointF(bord.x() + 120, bord.y()), w->mapToGlobal(QPointF(bord.x() + 120, bord.y())), QPoint(),
                        QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &arriere);
    m.minuteries.advance(1800);
    EXPECT_TRUE(painted_text(paint_canvas(canvas), u"Zoom").IsEmpty());
    EXPECT_TRUE(painted_text(paint_canvas(canvas), u"\u00D8").IsEmpty());
    EXPECT_EQ(shown_part(paint_canvas(canvas)), CRect(0, 0, 1000, 1000));
    canvas.bascule_image();
    EXPECT_FALSE(canvas.vue_normale());
    photo("counter_canvas_working_image");
}
