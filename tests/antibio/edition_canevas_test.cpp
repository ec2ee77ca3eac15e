// Editing on the plate canvas: ring and disc drags, Escape, right-click
// additions and removals, and the image view applying them to the sample.

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/image_antibio_wnd.h"

#include "model/antibio/interpretation_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/liens/liens_externes.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/document_writers.h"
#include "tests/antibio/hote_test.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cmath>
#include <vector>

namespace {

// The canvas's parent: records the commands it is sent.
class Parent final : public CWnd {
public:
    explicit Parent(QWidget* w) : CWnd(w) {}
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override
    {
        if (!ui)
            commandes.push_back({static_cast<int>(id), code});
        return true;
    }
    std::vector<std::pair<int, int>> commandes;
};

class Edition : public testing::Test {
protected:
    Edition()
    {
        fenetre.resize(480, 480);
        canevas.m_environnement.droit_edition = [this] { return droit; };
        canevas.m_environnement.sur_zone = [this](const CNotif_zone& n) { zones.push_back(n); };
        canevas.m_environnement.sur_disques = [this](const CNotif_disques& n) { disques.push_back(n); };
        canevas.Create(&parent, CRect(0, 0, 480, 480));
        image = CSimple_image_DIB(960, 960, 24);
        image.remplit(100);
        // One disc at the centre: radius 20, zone 120 pixels (22.2 mm, S).
        CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
        d[0].x = 480, d[0].y = 480, d[0].rayon_zone = 120, d[0].categorie = 2, d[0].drapeaux[0] = 1;
        canevas.definit_nombre_antibiotiques(6);
        canevas.definit_disques(d, 20, 6);
        canevas.definit_textes_zone(0, u"GEN10", 10, 20, 0, 0, {}, {});
        canevas.definit_standard(2);
        canevas.definit_image(&image, 88.9f, true, false);
    }
    // Image pixel to client point (scale 0.5, no pan).
    static CPoint client(int x, int y) { return {x / 2, y / 2}; }

    QWidget fenetre;
    Parent parent{&fenetre};
    CImageAntibioWnd canevas;
    CSimple_image_DIB image;
    bool droit = true;
    std::vector<CNotif_zone> zones;
    std::vector<CNotif_disques> disques;
};

TEST_F(Edition, RingDragReclassifiesWhileMovingAndReportsOnRelease)
{
    QWidget* w = canevas.widget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(300, 240));
    EXPECT_EQ(canevas.m_etat, CImageAntibioWnd::ETAT_ZONE);
    EXPECT_TRUE(canevas.m_deplace_zone);
    QTest::mouseMove(w, QPoint(275, 240));
    // 70 pixels: 13 mm, between the breakpoints.
    EXPECT_DOUBLE_EQ(canevas.m_disques[0].rayon_zone, 70);
    EXPECT_EQ(canevas.m_disques[0].categorie, CATEGORIE_I);
    canevas.OnMouseMove(true, {245, 240});
    // Inside the disc: no zone, resistant.
    EXPECT_EQ(canevas.m_disques[0].rayon_zone, 0);
    EXPECT_EQ(canevas.m_disques[0].categorie, CATEGORIE_R);
    canevas.OnLButtonUp({245, 240});
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].code, NOTIF_ZONE_DIAMETRE);
    EXPECT_EQ(zones[0].index, 0);
    EXPECT_EQ(zones[0].rayon, 0);
    EXPECT_EQ(zones[0].x, 480);
    EXPECT_EQ(parent.commandes.back(), std::make_pair(1000, static_cast<int>(CMD_FIN_ACTION)));
    EXPECT_EQ(canevas.m_etat, CImageAntibioWnd::ETAT_AUCUN);
}

// At every zoom from none to x3.81, a ring grabbed anywhere its edge may be
// grabbed and let go where it was grabbed, or dragged out and back, is
// reported with the very radius it had; dragged out by some screen pixels,
// it grows by those pixels.
TEST_F(Edition, ARingPutBackKeepsItsVeryRadiusAtEveryZoom)
{
    QWidget* w = canevas.widget();
    for (int pas = 0; pas <= 6; ++pas) {
        SCOPED_TRACE(testing::Message() << "x" << canevas.m_facteur_zoom);
        const double s = canevas.m_echelle;
        const CPoint centre(static_cast<int>(std::lround(480 * s - canevas.m_decalage.x)),
                            static_cast<int>(std::lround(480 * s - canevas.m_decalage.y)));
        for (const int dedans : {-3, 0, 2}) {
            const int bord = static_cast<int>(std::lround(120 * s)) + dedans;
            const QPoint prise(centre.x + bord, centre.y);
            ASSERT_TRUE(w->rect().contains(prise));
            for (const std::vector<QPoint>& chemin :
                 {std::vector<QPoint>{}, std::vector<QPoint>{prise + QPoint(10, 0), prise},
                  std::vector<QPoint>{prise + QPoint(-6, 4), prise + QPoint(5, -7), prise}}) {
                zones.clear();
                QTest::mousePress(w, Qt::LeftButton, {}, prise);
                ASSERT_EQ(canevas.m_etat, CImageAntibioWnd::ETAT_ZONE);
                for (const QPoint& p : chemin)
                    QTest::mouseMove(w, p);
                QTest::mouseRelease(w, Qt::LeftButton, {}, prise);
                ASSERT_EQ(zones.size(), 1u);
                EXPECT_EQ(zones[0].rayon, 120.0);
                EXPECT_EQ(canevas.m_disques[0].rayon_zone, 120.0);
            }
            // Out by 10 screen pixels: 10 / scale picture pixels (to a
            // hundredth: the zoomed centre lies a fraction off the row).
            zones.clear();
            QTest::mousePress(w, Qt::LeftButton, {}, prise);
            QTest::mouseMove(w, prise + QPoint(10, 0));
            QTest::mouseRelease(w, Qt::LeftButton, {}, prise + QPoint(10, 0));
            ASSERT_EQ(zones.size(), 1u);
            EXPECT_NEAR(zones[0].rayon, 120.0 + 10 / s, 0.01);
            canevas.m_disques[0].rayon_zone = 120;
        }
        canevas.zoom_avant({centre.x + static_cast<int>(120 * s), centre.y});
    }
}

TEST_F(Edition, EscapeRestoresRadiusAndCategoryWithoutRecord)
{
    canevas.OnLButtonDown({300, 240});
    canevas.OnMouseMove(true, {275, 240});
    EXPECT_EQ(canevas.m_disques[0].categorie, CATEGORIE_I);
    QTest::keyClick(canevas.widget(), Qt::Key_Escape);
    EXPECT_EQ(canevas.m_disques[0].rayon_zone, 120);
    EXPECT_EQ(canevas.m_disques[0].categorie, CATEGORIE_S);
    EXPECT_TRUE(zones.empty());
    EXPECT_EQ(parent.commandes.back().second, CMD_FIN_ACTION);
    // Released afterwards: nothing more is reported.
    canevas.OnLButtonUp({275, 240});
    EXPECT_TRUE(zones.empty());
}

// The disc moves by the pointer's move, wherever on it it was grabbed (2
// pixels right of and 1 below its centre here): it does not jump to the
// pointer.
TEST_F(Edition, DiscDragReportsTheNewCentre)
{
    canevas.OnLButtonDown({242, 241});
    EXPECT_EQ(canevas.m_etat, CImageAntibioWnd::ETAT_DISQUE);
    canevas.OnMouseMove(true, {202, 221});
    canevas.OnLButtonUp({202, 221});
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].code, NOTIF_DISQUE_DEPLACE);
    EXPECT_EQ(zones[0].x, 480 - 80);
    EXPECT_EQ(zones[0].y, 480 - 40);
    // Without the edit right nothing is grabbed.
    droit = false;
    canevas.OnLButtonDown({202, 221});
    EXPECT_EQ(canevas.m_etat, CImageAntibioWnd::ETAT_AUCUN);
}

// Six discs on a ring, as an analysis would number them.
void anneau(CImageAntibioWnd& c, int n)
{
    CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979 * i / 6;
        d[i].x = static_cast<int>(480 + 250 * std::sin(t));
        d[i].y = static_cast<int>(480 - 250 * std::cos(t));
        d[i].rayon_zone = 60;
        d[i].categorie = 2;
        d[i].drapeaux[0] = 1;
    }
    c.definit_disques(d, 20, 6);
    for (int i = 0; i < 6; ++i)
        c.definit_textes_zone(i, i < 4 ? CString::Formatted(u"AB%d", i) : CString(), 10, 20, 0, 0, {}, {});
}

TEST_F(Edition, RightClickRemovesThenAddsAndAFullTableAddsNothing)
{
    anneau(canevas, 5);
    const CDisque_antibiotique cible = canevas.m_disques[2];
    canevas.OnRButtonDown(client(cible.x, cible.y));
    ASSERT_EQ(disques.size(), 1u);
    EXPECT_EQ(disques[0].changement, 1);
    EXPECT_EQ(disques[0].index, 2);
    EXPECT_TRUE(canevas.m_suppression);
    // The last used entry is empty and marked removed.
    const CDisque_antibiotique& vide = disques[0].disques[4];
    EXPECT_EQ(vide.x, 0);
    EXPECT_EQ(vide.drapeaux[DISQUE_SUPPRIME], 1);
    // Interpreted flags follow the zone codes held for each place.
    EXPECT_EQ(disques[0].disques[3].drapeaux[DISQUE_INTERPRETE], 1);
    EXPECT_EQ(disques[0].disques[4].drapeaux[DISQUE_INTERPRETE], 0);

    // A click away from every disc adds one, numbered in its place.
    const CPoint p = client(480 + 250, 480);  // right of the centre: between discs 1 and 2
    canevas.OnRButtonDown(p);
    ASSERT_EQ(disques.size(), 2u);
    EXPECT_EQ(disques[1].changement, 0);
    const CDisque_antibiotique& ajoute = disques[1].disques[disques[1].index];
    EXPECT_EQ(ajoute.x, 730);
    EXPECT_EQ(ajoute.y, 480);
    EXPECT_EQ(ajoute.drapeaux[DISQUE_AJOUTE], 1);
    EXPECT_EQ(ajoute.drapeaux[DISQUE_ZONE_EDITEE], 1);
    // Clockwise from the top, the top disc last: 60, 90 (new), 180, 240, 0 degrees.
    EXPECT_EQ(disques[1].index, 1);

    // Six of six: a click away from the discs adds nothing.
    canevas.OnRButtonDown(client(480 + 250, 480 - 250));
    canevas.OnRButtonDown(client(100, 100));
    EXPECT_EQ(disques.size(), 3u);
}

TEST_F(Edition, SixteenDiscPlateIsReorderedRowByRow)
{
    CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
    // Four rows of four, one missing in the second row.
    int k = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            if (r == 1 && c == 2)
                continue;
            d[k].x = 180 + 200 * c;
            d[k].y = 180 + 200 * r;
            d[k].drapeaux[0] = 1;
            ++k;
        }
    canevas.definit_nombre_antibiotiques(16);
    canevas.definit_disques(d, 20, 16);
    canevas.OnRButtonDown(client(580, 380));
    ASSERT_EQ(disques.size(), 1u);
    EXPECT_EQ(disques[0].changement, 0);
    EXPECT_EQ(disques[0].index, 6);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(disques[0].disques[i].x, 180 + 200 * (i % 4)) << i;
        EXPECT_EQ(disques[0].disques[i].y, 180 + 200 * (i / 4)) << i;
    }
}

TEST_F(Edition, NoDiscTextCoversAnotherOnASixteenDiscPlate)
{
    // Four rows of four, 150 image pixels apart (75 on the canvas): each
    // code would fall on the diameter above it.
    CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
    for (int i = 0; i < 16; ++i) {
        d[i].x = 200 + 150 * (i % 4);
        d[i].y = 200 + 150 * (i / 4);
        d[i].rayon_zone = 100;
        d[i].categorie = 2;
        d[i].drapeaux[0] = 1;
    }
    canevas.definit_nombre_antibiotiques(16);
    canevas.definit_disques(d, 20, 16);
    for (int i = 0; i < 16; ++i)
        canevas.definit_textes_zone(i, CString::Formatted(u"AMC%d", 10 * i), 10, 20, 0, 0, {}, {});
    const auto textes = canevas.textes_disques(canevas.m_echelle, canevas.m_decalage, 480, false);
    ASSERT_EQ(textes.size(), 16u);
    for (size_t i = 0; i < textes.size(); ++i) {
        EXPECT_EQ(textes[i].libelle, CString::Formatted(u"AMC%d", 10 * static_cast<int>(i)));
        EXPECT_EQ(textes[i].diametre, CString(u"18.5 mm"));  // 2 x 100 x 88.9 / 960
        EXPECT_GT(textes[i].place_diametre.largeur, 0);
        for (size_t j = 0; j < textes.size(); ++j) {
            if (j != i) {
                EXPECT_FALSE(textes[i].place_libelle.recouvre(textes[j].place_libelle)) << i << " " << j;
            }
            EXPECT_FALSE(textes[i].place_libelle.recouvre(textes[j].place_diametre)) << i << " " << j;
        }
    }
    // The same texts are drawn there: the first disc's code keeps its place
    // above its disc, left of the centre.
    EXPECT_EQ(textes[0].place_libelle.gauche, std::floor((200 - 18) * 0.5));
}

// ---- the image view applies the edits to the last sample

// The zone LIMS link, recording the rows written: number and first diameters.
class LimsEnregistreur final : public CBDDCommunicationAntibio {
public:
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    long lit_echantillon(const CString&) override { return 1; }
    void ecrit_echantillon(const CString& numero, const std::function<void(CBDDCommunicationAntibio&)>& modifie) override
    {
        modifie(*this);
        lignes.push_back(numero + u":" + m_diametre[0] + u"," + m_diametre[1]);
    }
    std::vector<CString> lignes;
};

class EditionVue : public testing::Test {
protected:
    EditionVue() : hote(racine)
    {
        liste_parametres_antibio().vide();
        liste_parametres_antibio().ajoute(std::make_unique<Cparametre_antibio>());
        doc = std::make_unique<CAntibioDoc>(hote);
        doc->definit_parametre(liste_parametres_antibio().element(0));
        fenetre.resize(480, 480);
        vue.Create(&fenetre);
        doc->AddView(&vue);
        doc->AddView(&temoin);
        vue.OnInitialUpdate();
        auto e = std::make_unique<CEchantillon_antibio>();
        e->m_hauteur_image = 960;
        e->m_champ_mm = 88.9f;
        e->m_parametre.m_nombre_antibiotiques = 6;
        e->m_rayon_disques = 20;
        e->m_nombre_zones = 2;
        e->m_disques[0].x = 300, e->m_disques[0].y = 300, e->m_disques[0].rayon_zone = 80;
        e->m_disques[1].x = 600, e->m_disques[1].y = 600, e->m_disques[1].rayon_zone = 90;
        // Each zone in mm as its ring's pixels give it at the field.
        e->m_rayons_zones[0] = static_cast<float>(80.0 * 88.9f / 960);
        e->m_rayons_zones[1] = static_cast<float>(90.0 * 88.9f / 960);
        e->m_numero = u"S7";
        doc->ajoute_echantillon(std::move(e));
        doc->echantillon_travail().m_champ_mm = 88.9f;
        auto lims = std::make_unique<LimsEnregistreur>();
        lignes_lims = &lims->lignes;
        hote.r.installe_lien_bdd_antibio(std::move(lims));
        hote.r.definit_bdd_antibio_valide(true);
    }
    ~EditionVue() override
    {
        doc->RemoveView(&vue);
        doc->RemoveView(&temoin);
        liste_parametres_antibio().vide();
    }
    const CEchantillon_antibio& dernier() { return *doc->echantillons().back(); }

    class Temoin final : public CView {
    public:
        void OnUpdate(CView*, LPARAM hint, CObject* objet) override
        {
            hints.push_back(static_cast<int>(hint));
            const NotificationAntibio* n = NotificationAntibio::de(objet);
            if (hint == MAJ_DISQUES && n)
                changement = n->changement;
            if (hint == MAJ_ZONE_MODIFIEE && n)
                zone = n->zone;
        }
        std::vector<int> hints;
        int changement = -1;
        int zone = -1;
    };

    TempFolder racine;
    HoteTest hote;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    QWidget fenetre;
    CImageAntibioView vue;
    Temoin temoin;
    std::unique_ptr<CAntibioDoc> doc;
    std::vector<CString>* lignes_lims = nullptr;
};

// Each correction is a traced edit of the last sample when it is made: its
// entry in the record's history with its line, every view refilled from the
// record, the sample's LIMS row written again.
TEST_F(EditionVue, RingMoveAndTableChangesReachTheLastSample)
{
    const size_t entrees = dernier().m_historique.size();
    CNotif_zone z;
    z.code = NOTIF_ZONE_DIAMETRE, z.index = 1, z.rayon = 108, z.x = 600, z.y = 600;
    vue.sur_diametre_zone(z);
    EXPECT_EQ(dernier().m_disques[1].rayon_zone, 108);
    EXPECT_FLOAT_EQ(dernier().m_rayons_zones[1], static_cast<float>(88.9f * 108.0 / 960));
    EXPECT_EQ(dernier().m_disques[1].drapeaux[DISQUE_ZONE_EDITEE], 1);
    ASSERT_EQ(dernier().m_historique.size(), entrees + 1);
    EXPECT_NE(dernier().m_historique.back().m_texte.Find(u"manually changed"), -1);
    EXPECT_EQ(hote.entrees.back(), u"bob|Sample N° S7. " + dernier().m_historique.back().m_texte);
    EXPECT_EQ(temoin.hints, (std::vector<int>{MAJ_REMPLIT_LISTE}));
    EXPECT_EQ(vue.fenetre().m_disques[1].rayon_zone, 108);
    // The sample's LIMS row has the new diameter (2 x 88.9 x 108 / 960 mm).
    ASSERT_EQ(lignes_lims->size(), 1u);
    EXPECT_EQ(lignes_lims->back().Left(3), CString(u"S7:"));
    EXPECT_NE(lignes_lims->back().Find(u",20"), -1) << lignes_lims->back().ToUtf8();
    // The same radius again changes nothing.
    vue.sur_diametre_zone(z);
    EXPECT_EQ(temoin.hints.size(), 1u);

    z.code = NOTIF_DISQUE_DEPLACE, z.index = 0, z.x = 310, z.y = 290;
    vue.sur_disque_deplace(z);
    EXPECT_EQ(dernier().m_disques[0].x, 310);
    EXPECT_EQ(dernier().m_disques[0].drapeaux[DISQUE_DEPLACE], 1);
    ASSERT_EQ(dernier().m_historique.size(), entrees + 2);
    EXPECT_NE(dernier().m_historique.back().m_texte.Find(u"moved"), -1);
    EXPECT_EQ(temoin.hints.size(), 2u);
    // The row follows the record (its history grew).
    EXPECT_EQ(lignes_lims->size(), 2u);

    // Disc 0 removed: slot 0 now holds the analysed disc 1.
    CNotif_disques d;
    d.changement = 1, d.index = 0;
    d.disques[0] = dernier().m_disques[1];
    // The slot the canvas empties is marked removed, as for an analysed disc.
    d.disques[1].drapeaux[DISQUE_SUPPRIME] = 1;
    vue.sur_disques_modifies(d);
    EXPECT_EQ(dernier().m_nombre_zones, 1);
    EXPECT_EQ(dernier().m_disques[0].x, 600);
    EXPECT_EQ(temoin.hints.back(), MAJ_REMPLIT_LISTE);
    // The removal told against the record just before it: one disc removed,
    // then the diameters left.
    ASSERT_EQ(dernier().m_historique.size(), entrees + 4);
    EXPECT_NE(dernier().m_historique[entrees + 2].m_texte.Find(u"manually removed"), -1);
    EXPECT_TRUE(doc->IsModified());
    // The row is written again after the removal.
    ASSERT_EQ(lignes_lims->size(), 3u);
    EXPECT_EQ(lignes_lims->back().Left(3), CString(u"S7:"));
}

// A recorded sample keeps the picture field it was analysed with: a ring
// dragged on it after the session is read back is measured with that field,
// whatever picture the working sample holds now.
TEST_F(EditionVue, ARingDraggedOnAReopenedSampleIsMeasuredWithItsOwnField)
{
    const CString fichier = from_fs_path(racine.path() / "relue.bio");
    ASSERT_TRUE(DocumentWritersAccess::save(*doc, fichier));
    const struct Cas {
        const char* quoi;
        float champ_travail;
    } cas[] = {{"the same field", 88.9f}, {"a narrower picture", 60.0f}, {"a wider picture", 120.0f}};
    double rayon = 100;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ASSERT_TRUE(doc->OnOpenDocument(fichier));
        ASSERT_EQ(doc->echantillons().size(), 1u);
        ASSERT_EQ(dernier().m_champ_mm, 88.9f);
        doc->echantillon_travail().m_champ_mm = c.champ_travail;
        CNotif_zone z;
        z.code = NOTIF_ZONE_DIAMETRE, z.index = 1, z.rayon = ++rayon, z.x = 600, z.y = 600;
        // The canvas reports the released ring to its view.
        vue.fenetre().m_environnement.sur_zone(z);
        EXPECT_EQ(dernier().m_disques[1].rayon_zone, rayon);
        EXPECT_FLOAT_EQ(dernier().m_rayons_zones[1], static_cast<float>(static_cast<double>(88.9f) * rayon / 960));
        EXPECT_EQ(dernier().m_disques[1].drapeaux[DISQUE_ZONE_EDITEE], 1);
        // The LIMS row carries the same diameter, 2 x 88.9 x radius / 960 mm.
        ASSERT_FALSE(lignes_lims->empty());
        const CString diametre = CString::Formatted(u",%.1f", 2 * 88.9 * rayon / 960);
        EXPECT_NE(lignes_lims->back().Find(diametre), -1) << lignes_lims->back().ToUtf8();
    }
}

} // namespace
