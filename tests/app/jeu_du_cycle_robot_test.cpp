// A robot cycle right after the user made, picked or changed a set on the
// form: the plate's LIMS row names its own set, and the record, its trail
// line and its row of the results list name the set the cycle counted with,
// as that set stands then.

#include "tests/app/chaine_robot.h"
#include "tests/app/formulaire_compteur.h"
#include "tests/app/jeux_ailleurs.h"
#include "tests/app/routes_du_jeu.h"

#include "counter/rapport_compteur_view.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/results_list.h"

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

// Runs the same robot cycle after each of several routes that leave the form on some set. The
// plate's database row says PCA throughout, so the record has to come out as PCA even when the
// route has just put another set on the form. Each pass fills the row, starts the program, imports
// the plate, applies the route, then plays the robot's side from greeting to "#DONE$" and checks
// the record, the trail and the results list in turn.
TEST(JeuDuCycleRobot, ARouteToASetThenARobotCycleRecordsAndNamesTheSetTheCycleUsed)
{
    struct Route {
        const char* nom;
        std::function<void(ChaineRobot&, GestesCompteur&)> fait;
    };
    // A failed assertion leaves only this lambda; the ASSERT_NO_FATAL_FAILURE around the route is
    // what then ends the test.
    const auto choisit = [](GestesCompteur& g, const CString& nom) {
        choisit_dans(qobject_cast<QComboBox*>(g.vue->control(IDC_LISTE_PRESETS)), nom);
        ASSERT_EQ(g.doc->parametre_courant()->m_nom, nom);
    };
    const Route routes[] = {
        {"the list", [&](ChaineRobot&, GestesCompteur& g) { choisit(g, u"Default parameters"); }},
        {"the Add wizard", [](ChaineRobot&, GestesCompteur& g) { g.cree_par_assistant(IDC_AJOUTER_PARAMETRE); }},
        {"the row's set changed by the editor's Save",
         [&](ChaineRobot&, GestesCompteur& g) {
             choisit(g, u"PCA");
             g.change_diametre(u"95");
             ASSERT_FLOAT_EQ(g.doc->parametre_courant()->m_diametre_boite, 95.0f);
         }},
        {"a set another program added, picked once this one saved",
         [&](ChaineRobot& c, GestesCompteur& g) {
             // A copy of a set made here, which the file holds.
             g.cree_par_assistant(IDC_AJOUTER_PARAMETRE);
             ajoute_ailleurs<Cliste_parametre>(to_fs_path(chemin_parametres(c.app.reglages())),
                                               g.doc->parametre_courant()->m_nom, CString(u"Other lab"),
                                               [](Cparametre& p) { p.m_diametre_boite = 95.0f; });
             // This second save is what brings the set written to the file into the program's own
             // list; without it the choice below finds no "Other lab".
             g.cree_par_assistant(IDC_AJOUTER_PARAMETRE);
             choisit(g, u"Other lab");
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.nom);
        // Built anew for each route: the wait for exactly one record and the reading of sample 0
        // both count on an empty session.
        ChaineRobot c("UFCAutoField=ufc_auto\n");
        c.source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('R7', 'PCA', '1/100')");
        ASSERT_NO_FATAL_FAILURE(c.demarre());
        CCompteurDoc* doc = plaque_pca_importee(c);
        ASSERT_NE(doc, nullptr);
        GestesCompteur g{doc, dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages())};
        ASSERT_NE(g.vue, nullptr);
        ASSERT_NO_FATAL_FAILURE(route.fait(c, g));

        ASSERT_NO_FATAL_FAILURE(c.salue());
        c.robot.ecrit("#NUMBER,R7$");
        ASSERT_TRUE(c.robot.attend_recu("#ACKNUM,R7$"));
        traite_evenements();
        c.robot.ecrit("#PLACE$");
        // qWaitFor keeps the event loop turning, so the cycle can advance while the test waits; it
        // gives up after 5 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == 1; }, 5000));
        ASSERT_TRUE(c.robot.attend_recu("#DONE$"));
        traite_evenements();

        // The row's set as it stands in the list.
        const int pca = liste_parametres_compteur().cherche_nom(u"PCA");
        ASSERT_GE(pca, 0);
        // Read after the cycle, so the expected diameter follows the route: once the editor's Save
        // has put 95 on PCA, the record must hold 95 too, not the earlier value.
        const Cparametre& jeu = *liste_parametres_compteur().element(pca);
        const CEchantillon_compteur& e = *doc->echantillons().back();
        EXPECT_EQ(e.m_numero, CString(u"R7"));
        EXPECT_EQ(e.m_parametre.m_nom.ToUtf8(), "PCA");
        EXPECT_EQ(e.m_parametre.m_milieu, MILIEU_PCA_TSA_FOND_BLANC);
        EXPECT_EQ(e.m_parametre.m_diametre_boite, jeu.m_diametre_boite);
        const std::vector<std::string> messages = c.m.messages();
        // Both pieces must stand in one line; R7 in one message and PCA in another do not count.
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& l) {
            return l.find("\"R7\"") != std::string::npos && l.find("with settings \"PCA\"") != std::string::npos;
        })) << testing::PrintToString(messages);
        CRapportCompteurView* rapport = CRapportCompteurView::de_document(doc);
        ASSERT_NE(rapport, nullptr);
        const QTreeWidget* arbre = rapport->resultats().arbre();
        int colonnes = 0;
        for (int col = 0; col < arbre->headerItem()->columnCount(); ++col)
            if (arbre->headerItem()->text(col) == QStringLiteral("Parameters")) {
                const QTreeWidgetItem* ligne = arbre->topLevelItem(rapport->resultats().table().ligne_echantillon(0));
                ASSERT_NE(ligne, nullptr);
                EXPECT_EQ(ligne->text(col).toStdString(), "PCA");
                ++colonnes;
            }
        // Without this count, a list lacking the "Parameters" column would skip the check in the
        // loop and still pass.
        EXPECT_EQ(colonnes, 1);

        // The new record leaves the session unsaved, so closing asks; the answer has to be queued
        // before ferme_programme.
        c.m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
        c.app.ferme_programme();
        c.app.ExitInstance();
    }
}
