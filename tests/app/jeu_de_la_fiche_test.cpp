// The set a zone record names is the set its analysis used, whatever route
// made, picked, changed, renamed or deleted the set just before, then
// ANALYSE or a batch: the record, its trail line and the live grid name that
// one set; the record, the canvas and the session PDF (its standard, legend
// and antibiotics) interpret with its standard and rules; a disc added
// afterwards is interpreted by them too.

#include "tests/app/jeu_du_labo_antibio.h"
#include "tests/app/jeux_ailleurs.h"
#include "tests/app/machine.h"
#include "tests/app/routes_du_jeu.h"
#include "tests/app/souris_canevas_antibio.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "model/reglages/editeur_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/reports/outils_rapport.h"
#include "tests/support/resource_root.h"
#include "tests/support/results_list.h"
#include "tests/support/synthetic_antibiogram.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path k_box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";

CDialog* editeur_ouvert() { return dynamic_cast<CDialog*>(editeur_antibio()); }

// A user's choice of the item whose text begins with `debut` in list `id`.
bool choisit_item(CWnd& d, int id, const char* debut)
{
    auto* box = qobject_cast<QComboBox*>(d.control(id));
    if (!box || !box->isEnabled())
        return false;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(QString::fromUtf8(debut))) {
            box->setCurrentIndex(i);
            emit box->activated(i);
            return true;
        }
    return false;
}

// The lab's set as the user makes it in the editor: the lab's own standard
// (MY DATA), VA and NOR on the first two places, named `nom`; Save.
void remplit_jeu(CDialog& editeur, const CString& nom)
{
    ASSERT_TRUE(press(editeur, IDC_NORME_PERSONNELLE));
    ASSERT_TRUE(press(editeur, IDC_ENREGISTRER_ANTIBIO));  // Next: medium
    ASSERT_TRUE(press(editeur, IDC_ENREGISTRER_ANTIBIO));  // Next: sample
    traite_evenements();
    ASSERT_TRUE(choisit_item(editeur, IDC_ANTIBIOTIQUE_1, "VA"));
    ASSERT_TRUE(choisit_item(editeur, IDC_ANTIBIOTIQUE_1 + 1, "NOR"));
    ASSERT_TRUE(press(editeur, IDC_ENREGISTRER_ANTIBIO));  // Next: lighting
    ASSERT_TRUE(type_into(editeur, IDC_NOM_PARAMETRE_ANTIBIO, nom));
    ASSERT_TRUE(press(editeur, IDC_ENREGISTRER_ANTIBIO));  // Save
    traite_evenements();
    ASSERT_EQ(editeur_ouvert(), nullptr);
}

struct Scene {
    Machine m;
    std::unique_ptr<CZentApp> app;
    CAntibioDoc* doc = nullptr;
    CReglagesAntibioView* reglages = nullptr;

    // Started with the lab's rules installed and its set "Lab four" in the
    // list, switched to zones: the factory set is the current one.
    void demarre()
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        {
            jeu_du_labo::installe_regles(m);
            ResourceRootOverride installation(m.racine());
            app = std::make_unique<CZentApp>(m.services());
        }
        ASSERT_TRUE(app->InitInstance());
        jeu_du_labo::cree(*app);
        doc = passe_en_zones(m, *app);
        ASSERT_NE(doc, nullptr);
        reglages = dynamic_cast<CReglagesAntibioView*>(doc->vue_reglages_antibio());
        ASSERT_NE(reglages, nullptr);
        ASSERT_TRUE(m.hote.done());
    }
    // The picture imported: box-8 (not square: the program says so) or `image`.
    void importe(const fs::path& image = k_box8)
    {
        if (image == k_box8)
            m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
        doc->importe_fichier_image(from_fs_path(image));
    }
    // A new session of the same program: its own document and form.
    void nouvelle_session()
    {
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_NOUVELLE_SESSION));
        traite_evenements();
        doc = dynamic_cast<CAntibioDoc*>(app->document_actif());
        ASSERT_NE(doc, nullptr);
        reglages = dynamic_cast<CReglagesAntibioView*>(doc->vue_reglages_antibio());
        ASSERT_NE(reglages, nullptr);
    }
    void choisit(const CString& nom) { choisit_dans(reglages->combo().combo(), nom); }
    // The editor opened by control `bouton` of the form, made into the lab's
    // set under `nom`.
    void cree_par(int bouton, const CString& nom)
    {
        ASSERT_TRUE(press(*reglages, bouton));
        traite_evenements();
        CDialog* editeur = editeur_ouvert();
        ASSERT_NE(editeur, nullptr);
        remplit_jeu(*editeur, nom);
    }
    void analyse()
    {
        const size_t avant = doc->echantillons().size();
        ASSERT_TRUE(press(*reglages, IDC_ANALYSE));
        ASSERT_EQ(doc->echantillons().size(), avant + 1);
    }
    void ferme()
    {
        for (const auto& d : app->modele_antibio()->documents())
            d->SetModifiedFlag(false);
        app->ferme_programme();
        app->ExitInstance();
        app.reset();
    }
};

std::string texte(const QTreeWidgetItem* item, int colonne) { return item->text(colonne).toStdString(); }

std::map<std::string, int> colonnes(const CResultats_antibio& grille)
{
    std::map<std::string, int> c;
    const QTreeWidgetItem* entete = grille.arbre()->headerItem();
    for (int i = 0; i < entete->columnCount(); ++i)
        c[entete->text(i).toStdString()] = i;
    return c;
}

// What each route leaves: the set the record must name, its standard's
// word, and the antibiotic expected at each of the first two places with
// the lab's breakpoints (R, S).
struct Attendu {
    std::u16string jeu;
    std::u16string norme = u"MY DATA";
    std::vector<std::pair<std::u16string, std::pair<int, int>>> places = {{u"VA", {12, 12}}, {u"NOR", {22, 22}}};
};

// Record `e` made with the expected set, and every window and file naming it.
void verifie_fiche(Scene& s, const CEchantillon_antibio& e, long rang, const Attendu& a)
{
    const std::string jeu = CString(a.jeu.c_str()).ToUtf8();
    EXPECT_EQ(e.m_parametre.m_nom.ToUtf8(), jeu);
    EXPECT_EQ(s.doc->parametre()->m_nom.ToUtf8(), jeu);
    EXPECT_TRUE(e.m_parametre.est_egal(*s.doc->parametre()));
    EXPECT_EQ(e.m_norme.ToUtf8(), CString(a.norme.c_str()).ToUtf8());
    for (size_t i = 0; i < a.places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e.m_codes_antibiotiques[i], CString(a.places[i].first.c_str()));
        EXPECT_EQ(e.m_seuils_bas[i], a.places[i].second.first);
        EXPECT_EQ(e.m_seuils_haut[i], a.places[i].second.second);
        if (e.m_disques[i].x != 0) {
            // The lab's standard's own words, none of another standard's.
            const CString c = e.m_interpretations[i];
            EXPECT_TRUE(c == CString(u"R") || c == CString(u"I") || c == CString(u"S")) << c.ToUtf8();
        }
    }
    // The trail's analysis line names it.
    const std::string ligne = "with settings \"" + jeu + "\"";
    const std::vector<std::string> messages = s.m.messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& l) {
        return l.find("Automatic analysis of sample N°" + e.m_numero.ToUtf8()) != std::string::npos &&
               l.find(ligne) != std::string::npos;
    })) << testing::PrintToString(messages);
    // The grid's rows of the sample name it and its standard; no category
    // of another standard.
    const CResultats_antibio& grille = CRapportAntibioView::de_document(s.doc)->resultats();
    const std::map<std::string, int> c = colonnes(grille);
    int lignes = 0;
    for (size_t r = 0; r < grille.table().lignes.size(); ++r) {
        if (grille.table().lignes[r].donnee != rang)
            continue;
        const QTreeWidgetItem* item = grille.arbre()->topLevelItem(static_cast<int>(r));
        if (c.count("Parameters") && !texte(item, c.at("Parameters")).empty()) {
            EXPECT_EQ(texte(item, c.at("Parameters")), jeu);
        }
        if (c.count("Category")) {
            EXPECT_EQ(texte(item, c.at("Category")).find("SFP"), std::string::npos);
        }
        ++lignes;
    }
    EXPECT_GT(lignes, 0);
    // The canvas's legend is the standard's.
    EXPECT_EQ(s.doc->vue_image()->fenetre().m_norme, e.m_parametre.m_norme);
    // The session PDF names it, with no word of another standard.
    static int exports = 0;
    const fs::path pdf = s.m.racine() / ("session" + std::to_string(++exports) + ".pdf");
    s.m.hote.expect_file({from_fs_path(pdf)});
    ASSERT_TRUE(execute_command(*s.app->cadre_principal(), ID_EXPORTER_PDF));
    ASSERT_TRUE(fs::exists(pdf));
    const std::string texte_page = texte_pdf(pdf, static_cast<int>(rang) + 1);
    EXPECT_NE(texte_page.find(CString(a.norme.c_str()).ToUtf8()), std::string::npos) << texte_page;
    EXPECT_NE(texte_page.find("I : Intermediate"), std::string::npos) << texte_page;
    EXPECT_EQ(texte_page.find("SFP"), std::string::npos) << texte_page;
    for (const auto& [code, seuils] : a.places)
        EXPECT_NE(texte_page.find(CString(code.c_str()).ToUtf8() + " :"), std::string::npos) << texte_page;
    EXPECT_TRUE(s.m.hote.done());
}

struct Route {
    const char* nom;
    // Done on the started program, a picture imported or not; what the
    // record must show.
    std::function<void(Scene&, Attendu&)> fait;
};

} // namespace

// Every route that makes, picks, changes, renames or deletes the current set,
// then ANALYSE or a batch at once: the record is made, named and interpreted
// with the set in force; a disc added then by hand takes its rules. One
// program, a new session for each route, a small synthetic plate.
TEST(JeuDeLaFiche, EveryRouteToASetThenAnalyseOrABatchRecordsAndNamesThatSet)
{
    Scene s;
    ASSERT_NO_FATAL_FAILURE(s.demarre());
    const fs::path plaque = s.m.racine() / "plate.png";
    {
        synthetic::AntibiogramSpec spec;
        spec.size = 400;
        spec.image_mm = 100;
        spec.zone_mm = {8, 9, 7, 10, 8, 9};
        ASSERT_GT(synthetic::make_antibiogram(spec).image.enregistre_image(from_fs_path(plaque), FORMAT_IMAGE_PNG), 0);
    }
    // The sets the routes make are named apart; the lab's set keeps the
    // name its last rename gave it.
    int faits = 0;
    CString labo = jeu_du_labo::k_nom;
    const auto nouveau = [&](const char16_t* nom) { return CString(nom) + CString::Formatted(u" %d", ++faits); };
    const auto du_labo = [&](Attendu& a) {
        a = {std::u16string(labo.view()), u"MY DATA", {{u"AMP", {14, 17}}, {u"GEN", {17, 17}}}};
    };
    const Route routes[] = {
        {"the + button",
         [&](Scene& s, Attendu& a) {
             const CString nom = nouveau(u"Fresh");
             s.cree_par(IDC_NOUVEAU_PARAMETRE_ANTIBIO, nom);
             a.jeu = nom.view();
         }},
        {"the list's < Add... > entry",
         [&](Scene& s, Attendu& a) {
             QComboBox* jeux = s.reglages->combo().combo();
             ASSERT_NE(jeux, nullptr);
             jeux->setCurrentIndex(0);
             emit jeux->activated(0);
             traite_evenements();
             CDialog* editeur = editeur_ouvert();
             ASSERT_NE(editeur, nullptr);
             const CString nom = nouveau(u"Fresh");
             remplit_jeu(*editeur, nom);
             a.jeu = nom.view();
         }},
        {"Duplicate of the current set",
         [&](Scene& s, Attendu& a) {
             s.choisit(labo);
             const CString nom = nouveau(u"Twin");
             s.cree_par(IDC_DUPLIQUE_PARAMETRE_ANTIBIO, nom);
             a.jeu = nom.view();
         }},
        {"the list",
         [&](Scene& s, Attendu& a) {
             s.choisit(labo);
             du_labo(a);
         }},
        {"a set made, then changed by its editor's Save",
         [&](Scene& s, Attendu& a) {
             const CString nom = nouveau(u"Fresh");
             s.cree_par(IDC_NOUVEAU_PARAMETRE_ANTIBIO, nom);
             ASSERT_TRUE(press(*s.reglages, IDC_CHANGE_ANTIBIOTIQUES));
             traite_evenements();
             CDialog* editeur = editeur_ouvert();
             ASSERT_NE(editeur, nullptr);
             ASSERT_TRUE(choisit_item(*editeur, IDC_ANTIBIOTIQUE_1 + 1, "AMP"));
             ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
             traite_evenements();
             ASSERT_EQ(editeur_ouvert(), nullptr);
             a.jeu = nom.view();
             a.places = {{u"VA", {12, 12}}, {u"AMP", {14, 17}}};
         }},
        {"the lab's set renamed by its editor's Save",
         [&](Scene& s, Attendu& a) {
             s.choisit(labo);
             ASSERT_TRUE(press(*s.reglages, IDC_CHANGE_STANDARD));
             traite_evenements();
             CDialog* editeur = editeur_ouvert();
             ASSERT_NE(editeur, nullptr);
             const CString nom = nouveau(u"Lab renamed");
             ASSERT_TRUE(type_into(*editeur, IDC_NOM_PARAMETRE_ANTIBIO, nom));
             ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
             traite_evenements();
             ASSERT_EQ(editeur_ouvert(), nullptr);
             labo = nom;
             du_labo(a);
         }},
        {"a set another program added, in the list once this one saved",
         [&](Scene& s, Attendu& a) {
             const CString autre = nouveau(u"Other lab");
             ajoute_ailleurs<Cliste_parametre_antibio>(to_fs_path(chemin_parametres_antibio(s.app->reglages())),
                                                       labo, autre, [](Cparametre_antibio&) {});
             s.cree_par(IDC_NOUVEAU_PARAMETRE_ANTIBIO, nouveau(u"Fresh"));
             s.choisit(autre);
             du_labo(a);
             a.jeu = autre.view();
         }},
        {"a set made, then deleted",
         [&](Scene& s, Attendu& a) {
             s.choisit(labo);
             const CString nom = nouveau(u"Fresh");
             s.cree_par(IDC_NOUVEAU_PARAMETRE_ANTIBIO, nom);
             ASSERT_EQ(s.doc->parametre()->m_nom, nom);
             s.m.hote.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
             ASSERT_TRUE(press(*s.reglages, IDC_SUPPRIME_PARAMETRE_ANTIBIO));
             traite_evenements();
             ASSERT_NE(s.doc->parametre()->m_nom, nom);
             // The set in its place is taken; the lab's set for the check.
             s.choisit(labo);
             du_labo(a);
         }},
    };
    // Then ANALYSE, the picture imported before or after the route; or a
    // batch of two pictures in a folder named after the set.
    int lots = 0;
    for (const SuiteDuJeu suite : k_suites_du_jeu) {
        for (const Route& route : routes) {
            SCOPED_TRACE(trace_route(route.nom, suite));
            ASSERT_NO_FATAL_FAILURE(s.nouvelle_session());
            if (suite == SuiteDuJeu::image_avant) {
                ASSERT_NO_FATAL_FAILURE(s.importe(plaque));
            }
            Attendu attendu;
            ASSERT_NO_FATAL_FAILURE(route.fait(s, attendu));
            if (suite == SuiteDuJeu::image_apres) {
                ASSERT_NO_FATAL_FAILURE(s.importe(plaque));
            }
            if (suite == SuiteDuJeu::lot) {
                const fs::path dossier = s.m.racine() / ("batch " + std::to_string(++lots)) /
                                         CString(attendu.jeu.c_str()).ToUtf8();
                fs::create_directories(dossier);
                for (const char* nom : {"A1.png", "A2.png"})
                    fs::copy_file(plaque, dossier / nom);
                const fs::path session = s.m.racine() / ("batch " + std::to_string(lots) + ".bio");
                s.m.hote.expect_file({from_fs_path(dossier / "A1.png")}).expect_file({from_fs_path(session)});
                ASSERT_TRUE(execute_command(*s.app->cadre_principal(), ID_ANALYSE_DOSSIER));
                ASSERT_TRUE(s.m.hote.done());
                ASSERT_EQ(s.doc->echantillons().size(), 2u);
                ASSERT_NO_FATAL_FAILURE(verifie_fiche(s, *s.doc->echantillons()[0], 0, attendu));
            } else {
                ASSERT_NO_FATAL_FAILURE(s.analyse());
            }
            const long rang = static_cast<long>(s.doc->echantillons().size()) - 1;
            // The plate's six discs found: the first two places are interpreted.
            EXPECT_EQ(s.doc->echantillons().back()->m_nombre_zones, 6);
            ASSERT_NO_FATAL_FAILURE(verifie_fiche(s, *s.doc->echantillons().back(), rang, attendu));

            // A disc added by hand: every place interpreted again by the
            // same set's rules.
            SourisCanevasAntibio{s.doc->vue_image()->fenetre()}.ajoute_un_disque();
            verifie_fiche(s, *s.doc->echantillons().back(), rang, attendu);
        }
    }
    s.ferme();
}

// A batch right after a set is made: every record of the folder names it
// and is interpreted by it.
TEST(JeuDeLaFiche, ABatchRightAfterASetIsMadeRecordsThatSet)
{
    if (!fs::exists(k_box8))
        GTEST_SKIP() << "no test photographs at " << k_box8;
    Scene s;
    ASSERT_NO_FATAL_FAILURE(s.demarre());
    ASSERT_NO_FATAL_FAILURE(s.cree_par(IDC_NOUVEAU_PARAMETRE_ANTIBIO, u"Fresh"));
    const fs::path dossier = s.m.racine() / "plates" / "Fresh";
    fs::create_directories(dossier);
    for (const char* nom : {"A1.jpg", "A2.jpg"})
        fs::copy_file(k_box8, dossier / nom);
    const fs::path session = s.m.racine() / "batch.bio";
    s.m.hote.expect_file({from_fs_path(dossier / "A1.jpg")}).expect_file({from_fs_path(session)});
    ASSERT_TRUE(execute_command(*s.app->cadre_principal(), ID_ANALYSE_DOSSIER));
    ASSERT_TRUE(s.m.hote.done());
    ASSERT_EQ(s.doc->echantillons().size(), 2u);
    for (long rang = 0; rang < 2; ++rang) {
        SCOPED_TRACE(rang);
        verifie_fiche(s, *s.doc->echantillons()[static_cast<size_t>(rang)], rang, {u"Fresh"});
    }
    s.ferme();
}
