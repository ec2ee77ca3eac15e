// The set a counter record names is the set its count used, whatever route
// made, picked, changed, renamed or deleted the set just before, the
// picture imported before or after it, then COUNT and SAVE, or a batch: the
// record, its trail line, its row of the results list and its PDF name that
// one set. One program counts a small synthetic plate on every route.

#include "tests/app/formulaire_compteur.h"
#include "tests/app/jeux_ailleurs.h"
#include "tests/app/routes_du_jeu.h"

#include "analysis/image/regles_fichiers_image.h"
#include "counter/rapport_compteur_view.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "records/compteur/dialog_echantillon_compteur.h"
#include "tests/reports/outils_rapport.h"
#include "tests/support/results_list.h"
#include "tests/support/synthetic_plate.h"

#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <string>

namespace fs = std::filesystem;

namespace {

// The record `e` made with the current set, and its trail line, its row of
// the results list and its PDF (from the record opened in the list) naming it.
void verifie_fiche(FormulaireCompteur& f, const CEchantillon_compteur& e)
{
    const Cparametre* courant = f.doc->parametre_courant();
    ASSERT_NE(courant, nullptr);
    const std::string jeu = courant->m_nom.ToUtf8();
    EXPECT_EQ(e.m_parametre.m_nom.ToUtf8(), jeu);
    EXPECT_EQ(e.m_parametre.m_milieu, courant->m_milieu);
    EXPECT_EQ(e.m_parametre.m_type_ensemencement, courant->m_type_ensemencement);
    EXPECT_EQ(e.m_parametre.m_diametre_boite, courant->m_diametre_boite);
    const std::string ligne = "Enumeration of sample \"" + e.m_numero.ToUtf8() + "\" with settings \"" + jeu + "\"";
    const std::vector<std::string> messages = f.m.messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [&](const std::string& l) { return l.find(ligne) != std::string::npos; }))
        << ligne << " not in " << testing::PrintToString(messages);

    CRapportCompteurView* rapport = CRapportCompteurView::de_document(f.doc);
    ASSERT_NE(rapport, nullptr);
    const CResultats_compteur& liste = rapport->resultats();
    const QTreeWidget* arbre = liste.arbre();
    const int rang = liste.table().ligne_echantillon(f.doc->nombre_echantillons() - 1);
    ASSERT_NE(arbre->topLevelItem(rang), nullptr);
    int colonne = -1;
    for (int c = 0; c < arbre->headerItem()->columnCount(); ++c)
        if (arbre->headerItem()->text(c) == QStringLiteral("Parameters"))
            colonne = c;
    ASSERT_GE(colonne, 0);
    EXPECT_EQ(arbre->topLevelItem(rang)->text(colonne).toStdString(), jeu);

    // One page: the session's PDF would grow with every row.
    const fs::path pdf = f.m.racine() / ("fiche" + std::to_string(f.doc->nombre_echantillons()) + ".pdf");
    f.m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
        f.m.hote.expect_file({from_fs_path(pdf)});
        EXPECT_TRUE(press(d, IDC_EC_PDF));
        d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    double_click_row(*liste.arbre(), rang);
    EXPECT_TRUE(f.m.hote.done());
    ASSERT_TRUE(fs::exists(pdf));
    const std::string page = texte_pdf(pdf);
    EXPECT_NE(page.find(jeu), std::string::npos) << jeu << " not in\n" << page;
}

} // namespace

TEST(JeuDuCompte, EveryRouteToASetThenCountOrABatchRecordsAndNamesThatSet)
{
    FormulaireCompteur f;
    ASSERT_NO_FATAL_FAILURE(f.demarre());
    // A small plate: the routes, not the counting, are under test.
    const fs::path plaque = f.m.racine() / "plaque.png";
    {
        synthetic::PlateSpec spec;
        spec.size = 160;
        spec.random.count = 6;
        ASSERT_GT(synthetic::make_plate(spec).image.enregistre_image(from_fs_path(plaque), FORMAT_IMAGE_PNG), 0);
    }
    const auto importe = [&] { f.importe(from_fs_path(plaque)); };
    const auto choisit_dans_la_liste = [&](const CString& nom) {
        choisit_dans(qobject_cast<QComboBox*>(f.vue->control(IDC_LISTE_PRESETS)), nom);
    };
    struct Route {
        const char* nom;
        std::function<void()> fait;
    };
    int ajouts_ailleurs = 0, renommages = 0;
    const Route routes[] = {
        {"the Add wizard", [&] { f.cree_par_assistant(IDC_AJOUTER_PARAMETRE); }},
        {"Duplicate", [&] { f.cree_par_assistant(IDC_DUPLIQUER_PARAMETRE); }},
        {"the editor's Save", [&] { f.change_diametre(u"88"); }},
        {"the list", [&] { choisit_dans_la_liste(u"Default parameters"); }},
        {"the list, back to a made set", [&] { choisit_dans_la_liste(liste_parametres_compteur().element(0)->m_nom); }},
        {"a set another program added, in the list once this one saved",
         [&] {
             // Its own dish: the record shows which set counted.
             const CString nom = CString::Formatted(u"Other lab %d", ++ajouts_ailleurs);
             ajoute_ailleurs<Cliste_parametre>(to_fs_path(chemin_parametres(f.app->reglages())),
                                               f.doc->parametre_courant()->m_nom, nom,
                                               [](Cparametre& p) { p.m_diametre_boite = 95.0f; });
             f.cree_par_assistant(IDC_AJOUTER_PARAMETRE);
             choisit_dans_la_liste(nom);
             ASSERT_EQ(f.doc->parametre_courant()->m_nom, nom);
         }},
        {"the current set renamed by its editor's Save",
         [&] {
             const CString nom = CString::Formatted(u"Renamed %d", ++renommages);
             f.change_dans_l_editeur(
                 [&](CDialog_parametre& e) { ASSERT_TRUE(type_into(e, IDC_NOM_PARAMETRE, nom)); });
             ASSERT_EQ(f.doc->parametre_courant()->m_nom, nom);
         }},
        {"a set made, then deleted",
         [&] {
             f.cree_par_assistant(IDC_AJOUTER_PARAMETRE);
             const CString fait = f.doc->parametre_courant()->m_nom;
             f.m.hote.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
             f.clique(IDC_SUPPRIMER_PARAMETRE);
             traite_evenements();
             ASSERT_TRUE(f.m.hote.done());
             ASSERT_NE(f.doc->parametre_courant()->m_nom, fait);
         }},
    };
    // Then COUNT and SAVE, the picture imported before or after the route;
    // or a batch on a folder named after the set.
    int lots = 0;
    for (const SuiteDuJeu suite : k_suites_du_jeu) {
        for (const Route& route : routes) {
            SCOPED_TRACE(trace_route(route.nom, suite));
            if (suite == SuiteDuJeu::image_avant) {
                ASSERT_NO_FATAL_FAILURE(importe());
            }
            ASSERT_NO_FATAL_FAILURE(route.fait());
            if (suite == SuiteDuJeu::image_apres) {
                ASSERT_NO_FATAL_FAILURE(importe());
            }
            if (suite == SuiteDuJeu::lot) {
                const fs::path dossier =
                    f.m.racine() / ("batch " + std::to_string(++lots)) / f.doc->parametre_courant()->m_nom.ToUtf8();
                fs::create_directories(dossier);
                fs::copy_file(plaque, dossier / "batch_0.png");
                const int avant = f.doc->nombre_echantillons();
                ASSERT_NO_FATAL_FAILURE(f.lance_lot(dossier / "batch_0.png"));
                ASSERT_EQ(f.doc->nombre_echantillons(), avant + 1);
            } else {
                ASSERT_NO_FATAL_FAILURE(f.compte());
                f.enregistre();
            }
            ASSERT_NO_FATAL_FAILURE(verifie_fiche(f, *f.doc->echantillons().back()));
        }
    }
    f.ferme();
}
