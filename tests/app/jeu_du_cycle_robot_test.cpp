// A robot cycle right after the user picked a set in the list: the plate's
// LIMS row names its own set, and the record, its trail line and its row of
// the results list name the set the cycle counted with.

#include "tests/app/chaine_robot.h"

#include "counter/rapport_compteur_view.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/results_list.h"

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

TEST(JeuDuCycleRobot, ASetPickedThenARobotCycleRecordsAndNamesTheSetTheCycleUsed)
{
    ChaineRobot c("UFCAutoField=ufc_auto\n");
    c.source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('R7', 'PCA', '1/100')");
    ASSERT_NO_FATAL_FAILURE(c.demarre());
    CCompteurDoc* doc = plaque_pca_importee(c);
    ASSERT_NE(doc, nullptr);
    auto* vue = dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages());
    ASSERT_NE(vue, nullptr);
    // The user's pick in the list: the factory set, not the row's.
    auto* box = qobject_cast<QComboBox*>(vue->control(IDC_LISTE_PRESETS));
    ASSERT_NE(box, nullptr);
    const int position = box->findText(QStringLiteral("Default parameters"));
    ASSERT_GT(position, 0);
    box->setCurrentIndex(position);
    emit box->activated(position);
    traite_evenements();
    ASSERT_EQ(doc->parametre_courant()->m_nom, CString(u"Default parameters"));

    ASSERT_NO_FATAL_FAILURE(c.salue());
    c.robot.ecrit("#NUMBER,R7$");
    ASSERT_TRUE(c.robot.attend_recu("#ACKNUM,R7$"));
    traite_evenements();
    c.robot.ecrit("#PLACE$");
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == 1; }, 5000));
    ASSERT_TRUE(c.robot.attend_recu("#DONE$"));
    traite_evenements();

    const CEchantillon_compteur& e = *doc->echantillons().back();
    EXPECT_EQ(e.m_numero, CString(u"R7"));
    EXPECT_EQ(e.m_parametre.m_nom.ToUtf8(), "PCA");
    EXPECT_EQ(e.m_parametre.m_milieu, MILIEU_PCA_TSA_FOND_BLANC);
    const std::vector<std::string> messages = c.m.messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& l) {
        return l.find("\"R7\"") != std::string::npos && l.find("with settings \"PCA\"") != std::string::npos;
    })) << testing::PrintToString(messages);
    CRapportCompteurView* rapport = CRapportCompteurView::de_document(doc);
    ASSERT_NE(rapport, nullptr);
    const QTreeWidget* arbre = rapport->resultats().arbre();
    for (int col = 0; col < arbre->headerItem()->columnCount(); ++col)
        if (arbre->headerItem()->text(col) == QStringLiteral("Parameters")) {
            const QTreeWidgetItem* ligne = arbre->topLevelItem(rapport->resultats().table().ligne_echantillon(0));
            ASSERT_NE(ligne, nullptr);
            EXPECT_EQ(ligne->text(col).toStdString(), "PCA");
        }

    c.m.hote.expect_box(61709, IDNO);
    c.app.ferme_programme();
    c.app.ExitInstance();
}
