// A hand correction moves what the user grabbed by exactly what the pointer
// moved, at every zoom, on the session's canvas and in the record dialog: a
// ring or a disc pressed and released at one point, or dragged out and back
// to where it was grabbed, is no change (no history entry, no trail line,
// the very figure it had); a ring dragged out by some pixels grows by those
// pixels of the screen.

#include "tests/app/scene_zones.h"

#include "records/antibio/dialog_echantillon_antibio.h"

#include <QTest>

#include <cmath>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The zoom steps from none to x3.81 (1.25 a step).
constexpr int k_pas_max = 6;

QPoint client(const CImageAntibioWnd& c, double x, double y)
{
    return QPoint(static_cast<int>(std::lround(x * c.m_echelle - c.m_decalage.x)),
                  static_cast<int>(std::lround(y * c.m_echelle - c.m_decalage.y)));
}

// The point of ring `i`'s drawn edge on its disc's right, on the screen.
QPoint bord_anneau(const CImageAntibioWnd& c, int i)
{
    const CDisque_antibiotique& d = c.m_disques[i];
    return client(c, d.x + d.rayon_zone, d.y);
}

// The canvas zoomed `pas` wheel notches about the edge of ring `i`, which
// stays under the pointer.
void zoome(CImageAntibioWnd& c, int i, int pas)
{
    for (int k = 0; k < pas; ++k) {
        const QPoint p = bord_anneau(c, i);
        c.zoom_molette(120, CPoint{p.x(), p.y()});
    }
}

// A press at `depart`, moves through `chemin`, a release at its end, as the
// mouse gives them.
void glisse(const CImageAntibioWnd& c, QPoint depart, const std::vector<QPoint>& chemin)
{
    QWidget* w = c.widget();
    QTest::mousePress(w, Qt::LeftButton, {}, depart);
    for (const QPoint& p : chemin)
        QTest::mouseMove(w, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, chemin.empty() ? depart : chemin.back());
    traite_evenements();
}

struct Geste {
    const char* nom;
    // The points after the press at the ring's edge (client), by the
    // screen's offset `ecart` along the ring's radius.
    std::function<std::vector<QPoint>(QPoint)> chemin;
};

const Geste k_remis[] = {
    {"press and release at one point", [](QPoint) { return std::vector<QPoint>{}; }},
    {"10 pixels out and back", [](QPoint p) { return std::vector<QPoint>{p + QPoint(10, 0), p}; }},
    {"10 pixels in and back", [](QPoint p) { return std::vector<QPoint>{p - QPoint(10, 0), p}; }},
    {"round about and back", [](QPoint p) {
         return std::vector<QPoint>{p + QPoint(3, 0), p + QPoint(7, 5), p + QPoint(-4, 9), p + QPoint(1, -2), p};
     }},
};

// What a gesture may change: the record's history, the trail's lines about
// it, and the ring's figures on the record and the canvas.
struct Etat {
    size_t historique = 0, lignes = 0;
    double rayon = 0;
    float mm = 0;
    int x = 0, y = 0;
};

} // namespace

class AnneauRemis : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(photo_zones("box-8.jpg")))
            GTEST_SKIP() << "no test photographs at " << photo_zones("");
        s.avec_regles = true;
        ASSERT_NO_FATAL_FAILURE(s.demarre());
        i = s.souris().anneau_saisissable();
        ASSERT_GE(i, 0);
    }
    void TearDown() override { s.ferme(); }
    const CEchantillon_antibio& fiche() const { return *s.doc->echantillons().back(); }
    Etat etat(const CEchantillon_antibio& e) const
    {
        return {e.m_historique.size(), lignes_echantillon(s.m, e.m_numero).size(), e.m_disques[i].rayon_zone,
                e.m_rayons_zones[i], e.m_disques[i].x, e.m_disques[i].y};
    }

    SceneZones s;
    int i = -1;
};

// On the session's canvas during the review, at every zoom step from none
// to x3.81: a ring or a disc put back is no change; a ring dragged out by 10
// pixels grows by 10 screen pixels, one traced change.
TEST_F(AnneauRemis, OnTheSessionsCanvasARingPutBackIsNoChangeAtEveryZoom)
{
    CImageAntibioWnd& c = s.doc->vue_image()->fenetre();
    for (int pas = 0; pas <= k_pas_max; ++pas) {
        SCOPED_TRACE("zoom x" + std::to_string(c.m_facteur_zoom));
        for (const Geste& g : k_remis) {
            SCOPED_TRACE(g.nom);
            const Etat avant = etat(fiche());
            const QPoint bord = bord_anneau(c, i);
            ASSERT_TRUE(c.widget()->rect().contains(bord));
            glisse(c, bord, g.chemin(bord));
            const Etat apres = etat(fiche());
            EXPECT_EQ(apres.historique, avant.historique);
            EXPECT_EQ(apres.lignes, avant.lignes);
            EXPECT_EQ(apres.rayon, avant.rayon);
            EXPECT_EQ(apres.mm, avant.mm);
            EXPECT_EQ(c.m_disques[i].rayon_zone, avant.rayon);
            // The disc grabbed off its centre, put back.
            const CDisque_antibiotique& d = c.m_disques[i];
            const QPoint disque = client(c, d.x + c.m_rayon_disque / 2.0, d.y);
            glisse(c, disque, g.chemin(disque));
            const Etat ensuite = etat(fiche());
            EXPECT_EQ(ensuite.historique, avant.historique);
            EXPECT_EQ(ensuite.x, avant.x);
            EXPECT_EQ(ensuite.y, avant.y);
        }
        // Out by 10 pixels: 10 pixels of the screen (to a hundredth of a
        // picture pixel: the press lies a fraction off the disc's row), one
        // entry and its line.
        const Etat avant = etat(fiche());
        const QPoint bord = bord_anneau(c, i);
        glisse(c, bord, {bord + QPoint(10, 0)});
        const Etat apres = etat(fiche());
        EXPECT_EQ(apres.historique, avant.historique + 1);
        EXPECT_EQ(apres.lignes, avant.lignes + 1);
        EXPECT_NEAR(apres.rayon, avant.rayon + 10 / c.m_echelle, 0.01);
        if (pas < k_pas_max)
            zoome(c, i, 1);
    }
    EXPECT_NEAR(c.m_facteur_zoom, 3.81, 0.01);
}

// In the record dialog, at every zoom step from none to x3.81: rings put
// back leave nothing to tell at OK; the record and the trail are as they
// were.
TEST_F(AnneauRemis, InTheRecordDialogARingPutBackIsNoChangeAtEveryZoom)
{
    const Etat avant = etat(fiche());
    const CEchantillon_antibio copie(fiche());
    bool ouvert = false;
    s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        ouvert = true;
        auto& dialogue = dynamic_cast<CDialog_echantillon_antibio&>(d);
        auto& c = dynamic_cast<CImageAntibioWnd&>(dialogue.m_fenetre_image);
        for (int pas = 0; pas <= k_pas_max; ++pas) {
            SCOPED_TRACE("zoom x" + std::to_string(c.m_facteur_zoom));
            for (const Geste& g : k_remis) {
                SCOPED_TRACE(g.nom);
                const double rayon = c.m_disques[i].rayon_zone;
                const QPoint bord = bord_anneau(c, i);
                ASSERT_TRUE(c.widget()->rect().contains(bord));
                glisse(c, bord, g.chemin(bord));
                EXPECT_EQ(c.m_disques[i].rayon_zone, rayon);
            }
            if (pas < k_pas_max)
                zoome(c, i, 1);
        }
        EXPECT_NEAR(c.m_facteur_zoom, 3.81, 0.01);
        d.OnCmdMsg(IDOK, 0, nullptr);
    });
    s.ouvre_fiche();
    EXPECT_TRUE(ouvert);
    EXPECT_TRUE(s.m.hote.done());
    const Etat apres = etat(fiche());
    EXPECT_EQ(apres.historique, avant.historique);
    EXPECT_EQ(apres.lignes, avant.lignes);
    EXPECT_EQ(apres.rayon, avant.rayon);
    EXPECT_EQ(apres.mm, avant.mm);
    EXPECT_TRUE(fiche().est_egal(copie));
}
