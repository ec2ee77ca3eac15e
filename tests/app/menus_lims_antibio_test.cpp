// The zone mode waiting for a LIMS whose database another process holds
// locked: a ring dragged on the canvas writes the sample's row, and while
// the busy box is up the user opens the Session menu from the bar with the
// mouse, as in the counter mode: the menu opens with every item greyed, and
// offers them again once the wait is over.

#include "tests/app/menus_attente.h"
#include "tests/app/souris_canevas_antibio.h"
#include "tests/app/zones_lims.h"

#include "antibio/image_antibio_view.h"
#include "tests/app/boites_modales.h"
#include "tests/links/verrou_sqlite_externe.h"

#include <QTimer>

namespace fs = std::filesystem;

namespace {

// Once the busy box is up: the Session menu opened by a click on the bar,
// and the state of its items then.
class MenuPendantLAttente final : public QObject {
public:
    explicit MenuPendantLAttente(QMainWindow* fenetre) : m_fenetre(fenetre)
    {
        m_minuterie.setInterval(20);
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { regarde(); });
        m_minuterie.start();
    }
    bool vu = false;
    QMenu* menu = nullptr;
    std::map<int, bool> etats_pendant;

private:
    void regarde()
    {
        bool boite = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            boite = boite || (w->objectName() == QStringLiteral("busy_box") && w->isVisible());
        if (vu || !boite)
            return;
        vu = true;
        m_minuterie.stop();
        menu = ouvre_menu_session(m_fenetre);
        if (menu != nullptr)
            etats_pendant = etats_menu(menu);
    }
    QMainWindow* m_fenetre;
    QTimer m_minuterie;
};

} // namespace

TEST(MenusLimsAntibio, TheMenuBarOpensDuringTheWaitOfACanvasCorrection)
{
    if (!fs::exists(ZonesAvecLims::photo_test()))
        GTEST_SKIP() << "no test photographs at " << ZonesAvecLims::photo_test();
    ZonesAvecLims z;
    ASSERT_NO_FATAL_FAILURE(z.demarre());
    Machine& m = z.m;
    CAntibioDoc* doc = z.doc;
    ASSERT_NO_FATAL_FAILURE(z.analyse("Z-1"));
    auto* cadre = qobject_cast<QMainWindow*>(z.a->app.cadre_principal()->main_window());
    ASSERT_NE(cadre, nullptr);
    const std::map<int, bool> etats_avant = etats_menu_session(cadre);
    ASSERT_TRUE(etats_avant.count(ID_ENREGISTRER_SESSION) && etats_avant.at(ID_ENREGISTRER_SESSION));

    const SourisCanevasAntibio souris{doc->vue_image()->fenetre()};
    const int anneau = souris.anneau_saisissable();
    ASSERT_GE(anneau, 0);
    VerrouSqliteExterne verrou(z.source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    MenuPendantLAttente pendant(cadre);
    {
        BoitesModales boites(m.hote);
        m.hote.expect_box(IDS_ERREUR_LECTURE_BDD, IDOK);
        souris.tire_anneau(anneau, 1.2);
        EXPECT_TRUE(m.hote.done());
    }
    ASSERT_TRUE(pendant.vu) << "no busy box during the LIMS write";
    ASSERT_NE(pendant.menu, nullptr) << "the menu did not open during the wait";
    std::map<int, bool> tous_grises = etats_avant;
    for (auto& [id, actif] : tous_grises)
        actif = false;
    EXPECT_EQ(pendant.etats_pendant, tous_grises);
    ASSERT_TRUE(pendant.menu->isVisible());
    EXPECT_EQ(etats_menu(pendant.menu), etats_avant);
    pendant.menu->hide();
    verrou.libere();
    traite_evenements();
    z.ferme();
}
