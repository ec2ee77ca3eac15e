// The record's own parameter set in the counter editor, driven offscreen on
// automatic records of a synthetic plate: one editor whatever the presses,
// a close without applying leaves the record to the byte, an applied change
// recounts every class with the new set, rebuilds the outline for a new
// plate geometry, and navigation takes the editor along.

#include "tests/records/enregistrements_automatiques.h"

#include "model/reglages/reglages_application.h"
#include "parameters/compteur/dialog_parametre.h"
#include "platform/ui/controls.h"
#include "tests/support/window/canvas_painting.h"
#include "tests/support/window/shown_windows.h"

#include <QDialog>
#include <QDir>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <vector>

namespace {

class ParametreEchantillon : public EnregistrementsAutomatiques {
protected:
    ParametreEchantillon() : EnregistrementsAutomatiques("zenpar") {}

    // The editor's window on screen; null when it is not shown.
    static QWidget* editeur_montre() { return shown_dialog(IDD_DIALOG_PARAMETRE); }
};

TEST_F(ParametreEchantillon, OneEditorOnTheRecordsSetAndNothingChangesWithoutApplying)
{
    automatiques({u"S1"});
    CEchantillon_compteur& e = echantillon(0);
    enum class Fin { annuler, case_fermeture, appliquer_sans_changement };
    for (Fin fin : {Fin::annuler, Fin::case_fermeture, Fin::appliquer_sans_changement}) {
        SCOPED_TRACE(static_cast<int>(fin));
        ouvre(0, [&](CDialog_echantillon_compteur& d) {
            // The dialog works on its copy of the record until it keeps it.
            CEchantillon_compteur& e = *d.echantillon();
            const std::string avant = octets(e);
            const bool modifie = d.modifie();
            const CMire mire = e.m_mire;
            ASSERT_TRUE(press(d, IDC_EC_PARAMETRES));
            QWidget* fenetre = editeur_montre();
            ASSERT_NE(fenetre, nullptr);
            CWnd editeur(fenetre);
            EXPECT_TRUE(fenetre->isVisible());
            // The sample use: no Save, no name.
            EXPECT_FALSE(editeur.GetDlgItem(IDOK)->IsWindowEnabled());
            EXPECT_FALSE(editeur.GetDlgItem(IDC_NOM_PARAMETRE)->IsWindowEnabled());
            // Centred at three quarters of the record's width, half its height.
            const QRect cadre = fenetre->frameGeometry();
            const QPoint centre = d.widget()->mapToGlobal(QPoint(d.widget()->width() * 3 / 4, d.widget()->height() / 2));
            EXPECT_LE(std::abs(cadre.center().x() - centre.x()), 1);
            EXPECT_LE(std::abs(cadre.center().y() - centre.y()), 1);

            // Pressed again: the same editor, in front.
            ASSERT_TRUE(press(d, IDC_EC_PARAMETRES));
            EXPECT_EQ(editeur_montre(), fenetre);
            EXPECT_EQ(shown_dialogs(IDD_DIALOG_PARAMETRE), 1);

            // The editor edits the record's own set, live.
            ASSERT_TRUE(type_into(editeur, IDC_VOLUME_INOCULE, u"4"));
            EXPECT_EQ(e.m_parametre.m_volume_inocule, 4.0f);
            switch (fin) {
            case Fin::annuler:
            case Fin::case_fermeture:
                // Its close restores the set.
                if (fin == Fin::annuler)
                    EXPECT_TRUE(press(editeur, IDCANCEL));
                else
                    close_window(editeur);
                break;
            case Fin::appliquer_sans_changement:
                ASSERT_TRUE(type_into(editeur, IDC_VOLUME_INOCULE, u"1"));
                EXPECT_EQ(e.m_parametre.m_volume_inocule, 1.0f);
                d.sur_fermeture_parametre(true);
                break;
            }
            EXPECT_EQ(editeur_montre(), nullptr);
            laisse_finir_le_clic();
            EXPECT_EQ(octets(e), avant);
            EXPECT_EQ(e.m_mire.m_centre, mire.m_centre);
            EXPECT_EQ(e.m_mire.m_rayon, mire.m_rayon);
            EXPECT_EQ(d.modifie(), modifie);
            // A new press opens a new editor on the same set.
            ASSERT_TRUE(press(d, IDC_EC_PARAMETRES));
            ASSERT_NE(editeur_montre(), nullptr);
            CWnd nouvel_editeur(editeur_montre());
            ASSERT_TRUE(type_into(nouvel_editeur, IDC_VOLUME_INOCULE, u"5"));
            EXPECT_EQ(e.m_parametre.m_volume_inocule, 5.0f);
            ASSERT_TRUE(type_into(nouvel_editeur, IDC_VOLUME_INOCULE, u"1"));
            // The record closes with its editor open.
            press(d, IDCANCEL);
        });
    }
    EXPECT_TRUE(e.m_historique.empty());
}

TEST_F(ParametreEchantillon, AppliedSensitivityKeepsTheOutlineAndRecountsEachClass)
{
    // The record was forced: 777 in all, 700 and 77 in the classes.
    automatiques({u"S1", u"S2"}, [](CEchantillon_compteur& e) {
        e.m_compte_automatique = false;
        for (bool& a : e.m_automatique_classe)
            a = false;
        e.m_nombre_ufc = 777;
        e.m_ufc_classe[1] = 700;
        e.m_ufc_classe[2] = 77;
    });
    CEchantillon_compteur& e = echantillon(0);
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        // The dialog works on its copy of the record until it keeps it.
        CEchantillon_compteur& e = *d.echantillon();
        ASSERT_EQ(e.m_nombre_ufc, 777);
        ASSERT_TRUE(press(d, IDC_EC_PARAMETRES));
        ASSERT_NE(editeur_montre(), nullptr);
        CWnd editeur(editeur_montre());
        QTabBar* onglets = tabs_of(editeur, IDC_ONGLETS_PARAMETRE);
        ASSERT_NE(onglets, nullptr);
        onglets->setCurrentIndex(PAGE_COULEUR);
        ASSERT_TRUE(type_into(editeur, IDC_SENSIBILITE_COULEUR, u"80"));
        ASSERT_EQ(e.m_parametre.m_sensibilite_couleur, 80);
        const CMire mire = e.m_mire;

        d.sur_fermeture_parametre(true);
        EXPECT_EQ(editeur_montre(), nullptr);
        EXPECT_EQ(e.m_parametre.m_sensibilite_couleur, 80);
        EXPECT_EQ(e.m_mire.m_type, MIRE_CERCLE);
        EXPECT_EQ(e.m_mire.m_centre, mire.m_centre);
        EXPECT_EQ(e.m_mire.m_rayon, mire.m_rayon);
        EXPECT_TRUE(e.m_compte_automatique);
        for (bool a : e.m_automatique_classe)
            EXPECT_TRUE(a);
        EXPECT_EQ(e.m_nombre_classes, 2);
        EXPECT_NE(e.m_nombre_ufc, 777);
        EXPECT_GT(e.m_nombre_ufc, 0);
        EXPECT_EQ(e.m_ufc_classe[0] + e.m_ufc_classe[1] + e.m_ufc_classe[2], e.m_nombre_ufc);
        EXPECT_EQ(d.GetDlgItemText(IDC_EC_NOMBRE), CString::Formatted(u"%d", e.m_nombre_ufc));
        EXPECT_TRUE(d.GetDlgItemText(IDC_EC_COMPTE_FORCE).IsEmpty());
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(qobject_cast<QTreeWidget*>(d.control(IDC_EC_CLASSES))->topLevelItem(r)->text(3), QString("A")) << r;
        laisse_finir_le_clic();
        EXPECT_TRUE(press(d, IDC_EC_REVISE));
    });
    // The visit's history tells the new sensitivity and the end of the forced count.
    std::vector<CString> textes;
    for (const CEntree_historique& h : e.m_historique)
        textes.push_back(h.m_texte);
    const CString sensibilite(u"Color sensitivity level changed from 50 to 80");
    const CString force(u"Manual (forced) count cancelled : 777 CFU before. Automatic count now active");
    EXPECT_NE(std::find(textes.begin(), textes.end(), sensibilite), textes.end());
    EXPECT_NE(std::find(textes.begin(), textes.end(), force), textes.end());
    EXPECT_TRUE(hote.trace(sensibilite));

    // The counts are those of the same plate counted with the new set from the start.
    CEchantillon_compteur& temoin = echantillon(1);
    temoin.m_parametre = e.m_parametre;
    temoin.m_compte_automatique = true;
    for (bool& a : temoin.m_automatique_classe)
        a = true;
    ouvre(1, [&](CDialog_echantillon_compteur& d) {
        const CEchantillon_compteur& temoin_compte = *d.echantillon();
        EXPECT_EQ(temoin_compte.m_nombre_ufc, e.m_nombre_ufc);
        for (int c = 0; c <= 2; ++c)
            EXPECT_EQ(temoin_compte.m_ufc_classe[c], e.m_ufc_classe[c]) << c;
        press(d, IDCANCEL);
    });
}

TEST_F(ParametreEchantillon, ANewGeometryRedoesTheCanvasOutline)
{
    automatiques({u"S1"});
    CEchantillon_compteur& e = echantillon(0);
    struct Cas {
        const char* nom;
        std::function<void(CWnd&, Cparametre&)> change;
        int type;
        std::vector<int> anneaux;  // handle values, pixels
        int rayon;
        CRect rectangle;
    };
    const Cas cas[] = {
        {"manual to Sanita-kun", [](CWnd& ed, Cparametre&) { EXPECT_TRUE(press(ed, IDC_TYPE_SANITA_KUN)); },
         MIRE_RECTANGLE, {}, 0, CRect(40, 40, 120, 120)},
        {"spiral grid, plater 3, 90 mm dish on a 90 mm field",
         [](CWnd&, Cparametre& p) {
             p.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
             p.m_ensemenceur = ENSEMENCEUR_VORTIPLAT_KX;
             p.m_mode_depot = MODE_DEPOT_EXPONENTIEL;
             p.m_grille_standard = true;
             p.m_diametre_boite = 90.0f;
         },
         // 10.0, 16.4, 20.8, 25.3, 29.7, 34.1, 40.0 mm at 160 px for 90 mm.
         MIRE_SPIRALE_QUADRANTS, {18, 29, 37, 45, 53, 61, 71}, 71, CRect()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ouvre(0, [&](CDialog_echantillon_compteur& d) {
            // The dialog works on its copy of the record until it keeps it.
            CEchantillon_compteur& e = *d.echantillon();
            ASSERT_TRUE(press(d, IDC_EC_PARAMETRES));
            ASSERT_NE(editeur_montre(), nullptr);
            CWnd editeur(editeur_montre());
            c.change(editeur, e.m_parametre);
            d.sur_fermeture_parametre(true);
            EXPECT_EQ(e.m_mire.m_type, c.type);
            if (c.type == MIRE_RECTANGLE) {
                EXPECT_EQ(e.m_mire.m_rectangle, c.rectangle);
            } else {
                EXPECT_EQ(e.m_mire.m_centre, CPoint(COTE / 2, COTE / 2));
                EXPECT_EQ(e.m_mire.m_rayon, c.rayon);
                std::vector<int> attendus = c.anneaux;
                attendus.resize(NOMBRE_RAYONS_MIRE, 0);
                EXPECT_EQ(std::vector<int>(e.m_mire.m_rayons, e.m_mire.m_rayons + NOMBRE_RAYONS_MIRE), attendus);
            }
            // The canvas shows the new outline.
            EXPECT_EQ(d.canvas().mire().m_type, c.type);
            EXPECT_EQ(d.canvas().mire().m_rayon, e.m_mire.m_rayon);
            EXPECT_EQ(d.canvas().mire().m_rectangle, e.m_mire.m_rectangle);
            laisse_finir_le_clic();
            press(d, IDCANCEL);
        });
        // Cancel put the record back.
        EXPECT_EQ(e.m_mire.m_type, MIRE_CERCLE);
        EXPECT_EQ(e.m_parametre.m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    }
}

TEST_F(ParametreEchantillon, TheEditorFollowsTheNavigation)
{
    automatiques({u"S1", u"S2"}, [](CEchantillon_compteur& e) {
        if (e.m_numero == u"S2")
            e.m_parametre.m_volume_inocule = 7.0f;
    });
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ASSERT_TRUE(press(d, IDC_EC_PARAMETRES));
        QWidget* fenetre = editeur_montre();
        ASSERT_NE(fenetre, nullptr);
        CWnd editeur(fenetre);
        EXPECT_EQ(editeur.GetDlgItemText(IDC_VOLUME_INOCULE).Trim(), CString(u"1"));
        EXPECT_TRUE(d.navigue(VK_DOWN));
        ASSERT_EQ(d.enregistre(), &echantillon(1));
        EXPECT_EQ(editeur_montre(), fenetre);
        EXPECT_EQ(editeur.GetDlgItemText(IDC_VOLUME_INOCULE).Trim(), CString(u"7"));
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        EXPECT_TRUE(screenshot(editeur).save(QString(ZENT_SCREENSHOT_DIR "/echantillon_compteur_parametres.png")));
        // It now edits the second record's set, and its close restores that set.
        ASSERT_TRUE(type_into(editeur, IDC_VOLUME_INOCULE, u"9"));
        EXPECT_EQ(d.echantillon()->m_parametre.m_volume_inocule, 9.0f);
        EXPECT_EQ(echantillon(0).m_parametre.m_volume_inocule, 1.0f);
        EXPECT_TRUE(press(editeur, IDCANCEL));
        EXPECT_EQ(d.echantillon()->m_parametre.m_volume_inocule, 7.0f);
        EXPECT_EQ(echantillon(0).m_parametre.m_volume_inocule, 1.0f);
        // The set it is compared with followed too: applying the unchanged
        // set changes nothing in the record.
        const std::string avant = octets(*d.echantillon());
        d.sur_fermeture_parametre(true);
        EXPECT_EQ(octets(*d.echantillon()), avant);
        laisse_finir_le_clic();
        press(d, IDCANCEL);
    });
}

TEST_F(ParametreEchantillon, ADoubleClickOnAColonyGivesItsColourToTheEditor)
{
    automatiques({u"S1"});
    CEchantillon_compteur& e = echantillon(0);
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        // The dialog works on its copy of the record until it keeps it.
        CEchantillon_compteur& e = *d.echantillon();
        // The third colony of the row, at (66, 40) in the picture.
        const CPoint a = window_point_of(paint_canvas(d.canvas()), {66, 40});
        const auto double_clic = [&] {
            QTest::mouseDClick(d.canvas().widget(), Qt::LeftButton, {}, QPoint(a.x, a.y));
        };
        // No editor: nothing to give the colour to.
        double_clic();
        EXPECT_EQ(d.canvas().point_double_clic(), CPoint(66, 40));
        EXPECT_FALSE(e.m_parametre.m_classes[2].m_presente);

        ASSERT_TRUE(press(d, IDC_EC_PARAMETRES));
        ASSERT_NE(editeur_montre(), nullptr);
        CWnd editeur(editeur_montre());
        const COLORREF avant = e.m_parametre.m_classes[2].m_couleur;
        double_clic();
        // The editor's colour page proposes it for the first free class.
        ASSERT_NE(shown_dialog(IDD_PLAGE_COULEUR), nullptr);
        ASSERT_NE(tabs_of(editeur, IDC_ONGLETS_PARAMETRE), nullptr);
        EXPECT_EQ(tabs_of(editeur, IDC_ONGLETS_PARAMETRE)->currentIndex(), PAGE_COULEUR);
        const COLORREF c = e.m_parametre.m_classes[2].m_couleur;
        for (int composante : {GetRValue(c), GetGValue(c), GetBValue(c)})
            EXPECT_GT(composante, 200);
        EXPECT_TRUE(press(editeur, IDCANCEL));
        EXPECT_EQ(e.m_parametre.m_classes[2].m_couleur, avant);
        laisse_finir_le_clic();
        press(d, IDCANCEL);
    });
    EXPECT_FALSE(e.m_parametre.m_classes[2].m_presente);
}

} // namespace
