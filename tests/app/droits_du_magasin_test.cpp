// The rights of the moment: a user logged in here loses a right in another
// program's account console (the store changed on disk). Each change that
// needed it (a parameter set's, a sample's record) is then refused at the
// moment it is made, told, and leaves the files, the program's lists and
// the trail as they were; nothing needs a new login to see it.

#include "tests/app/clic_formulaire.h"
#include "tests/app/programme_maximise.h"

#include "antibio/antibio_doc.h"
#include "antibio/reglages_antibio_view.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/compteur/dialog_parametre.h"
#include "security/comptes/droits_actuels.h"

#include <QApplication>
#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The set names and sensitivities of the program's list, in its order.
std::vector<std::pair<std::u16string, int>> liste_programme()
{
    std::vector<std::pair<std::u16string, int>> l;
    for (const auto& p : liste_parametres_compteur())
        l.emplace_back(p->m_nom.c_str(), p->m_sensibilite);
    return l;
}

// The program started on a fresh machine, logged in as `compte` (paul, a
// manager, unless told).
struct ProgrammePaul {
    explicit ProgrammePaul(const CompteTest& compte = k_responsable_paul)
    {
        m.magasin_comptes_connexions({k_responsable_paul});
        const bool demarre =
            demarre_maximise(m, app, m.services(), [&] { m.hote.expect_dialog(IDD_CONNEXION, connexion(compte)); });
        EXPECT_TRUE(demarre);
        doc = demarre ? dynamic_cast<CCompteurDoc*>(app->document_actif()) : nullptr;
        vue = doc ? dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages()) : nullptr;
        EXPECT_NE(vue, nullptr);
    }
    ~ProgrammePaul()
    {
        if (app)
            ferme_sans_enregistrer(*app);
    }
    // The texts of the form's preset list.
    std::vector<QString> presets() const
    {
        std::vector<QString> t;
        auto* box = qobject_cast<QComboBox*>(vue->control(IDC_LISTE_PRESETS));
        for (int i = 0; box && i < box->count(); ++i)
            t.push_back(box->itemText(i));
        return t;
    }

    Machine m;
    std::unique_ptr<CZentApp> app;
    CCompteurDoc* doc = nullptr;
    CReglagesCompteurView* vue = nullptr;
};

// A second set, made through the form's Duplicate and the editor's pages,
// so that a reorder or a deletion has something to work on.
void duplique_parametre(ProgrammePaul& p)
{
    ASSERT_TRUE(press(*p.vue, IDC_DUPLIQUER_PARAMETRE));
    auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
    ASSERT_NE(editeur, nullptr);
    for (int page = 0; page < 8 && editeur_compteur_ouvert(); ++page) {
        editeur->sur_enregistrer();
        QApplication::processEvents();
    }
    ASSERT_EQ(editeur_compteur_ouvert(), nullptr);
    ASSERT_EQ(liste_parametres_compteur().GetCount(), 2);
}

// The medium page of the editor, opened while the right was there.
void ouvre_milieu(ProgrammePaul& p)
{
    ASSERT_TRUE(press(*p.vue, IDC_CHANGER_MILIEU));
    ASSERT_NE(editeur_compteur_ouvert(), nullptr);
}

// A route of a set's change, from the form or the editor; `avant` runs
// before the other program's demotion.
struct RouteParametre {
    const char* quoi;
    void (*avant)(ProgrammePaul&);
    void (*change)(ProgrammePaul&);
};

} // namespace

TEST(DroitsDuMagasin, EveryChangeOfASetIsRefusedOnceTheStoreTookTheRightAway)
{
    const RouteParametre routes[] = {
        {"debris size +", nullptr,
         [](ProgrammePaul& p) {
             p.m.hote.expect_box_text(texte_droit_retire(), IDOK);
             clique(*p.vue, IDC_DEBRIS_PLUS);
         }},
        {"editor opened before, a medium picked, then Save", ouvre_milieu,
         [](ProgrammePaul& p) {
             auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
             ASSERT_NE(editeur, nullptr);
             ASSERT_TRUE(press(*editeur, IDC_MILIEU_PCA_FOND_BLANC));
             p.m.hote.expect_box_text(texte_droit_retire(), IDOK);
             ASSERT_TRUE(press(*editeur, IDOK));
             QApplication::processEvents();
         }},
        {"preset list dragged", duplique_parametre,
         [](ProgrammePaul& p) {
             // What the drag-and-drop combo does: the first set dropped
             // last, then the move reported with it selected.
             auto* box = qobject_cast<QComboBox*>(p.vue->control(IDC_LISTE_PRESETS));
             ASSERT_NE(box, nullptr);
             const QVariant donnee = box->itemData(1);
             const QString texte = box->itemText(1);
             box->removeItem(1);
             box->insertItem(2, texte, donnee);
             box->setCurrentIndex(2);
             p.m.hote.expect_box_text(texte_droit_retire(), IDOK);
             p.vue->OnCmdMsg(IDC_LISTE_PRESETS, CBN_ITEMMOVED, nullptr);
         }},
        {"set deleted", duplique_parametre,
         [](ProgrammePaul& p) {
             p.m.hote.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES).expect_box_text(texte_droit_retire(), IDOK);
             ASSERT_TRUE(press(*p.vue, IDC_SUPPRIMER_PARAMETRE));
         }},
    };
    for (const RouteParametre& r : routes) {
        SCOPED_TRACE(r.quoi);
        ProgrammePaul p;
        ASSERT_NE(p.vue, nullptr);
        ASSERT_TRUE(p.app->droit_reglages());
        if (r.avant) {
            ASSERT_NO_FATAL_FAILURE(r.avant(p));
        }
        const fs::path fichier = to_fs_path(chemin_parametres(p.app->reglages()));
        const std::string avant_fichier = read_file(fichier);
        const auto avant_liste = liste_programme();
        const std::vector<std::string> avant_trail = p.m.entrees();
        const std::vector<QString> presets_avant = p.presets();

        // The other program's console: paul is an analyst now.
        p.m.change_niveau(k_responsable_paul.nom, NIVEAU_ANALYSTE);
        r.change(p);
        EXPECT_TRUE(p.m.hote.done());

        EXPECT_EQ(read_file(fichier), avant_fichier);
        EXPECT_EQ(liste_programme(), avant_liste);
        EXPECT_EQ(p.m.entrees(), avant_trail);
        EXPECT_EQ(p.presets(), presets_avant);
        EXPECT_EQ(p.doc->parametre_courant(), liste_parametres_compteur().element(p.doc->indice_parametre()));
        EXPECT_FALSE(p.app->droit_reglages());
    }
}

// anna, an analyst, made a reader by the other program between the count
// (or the import) and the record: the counter's Save and the zones'
// Analyse record nothing and say why.
TEST(DroitsDuMagasin, ASampleIsNotRecordedOnceTheStoreTookTheRightAway)
{
    const fs::path plaque = fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif";
    const fs::path box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";
    if (!fs::exists(plaque) || !fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << ZENT_TESTDATA_DIR;
    for (const bool zones : {false, true}) {
        SCOPED_TRACE(zones ? "zones: Analyse" : "counter: Save");
        ProgrammePaul p(k_analyste_anna);
        ASSERT_NE(p.vue, nullptr);
        CAntibioDoc* zone = nullptr;
        CReglagesAntibioView* reglages_zone = nullptr;
        if (zones) {
            zone = passe_en_zones(p.m, *p.app);
            ASSERT_NE(zone, nullptr);
            for (CView* v : zone->views())
                if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
                    reglages_zone = r;
            ASSERT_NE(reglages_zone, nullptr);
            p.m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
            zone->importe_fichier_image(from_fs_path(box8));
        } else {
            ASSERT_NE(importe_plaque(p.m, *p.app, "plate-A.tif").doc, nullptr);
            clique(*p.vue, IDC_COMPTER);
        }
        ASSERT_TRUE(p.m.hote.done());
        const std::vector<std::string> avant_trail = p.m.entrees();

        p.m.change_niveau(k_analyste_anna.nom, NIVEAU_LECTEUR);
        p.m.hote.expect_box_text(texte_droit_retire(), IDOK);
        if (zones)
            ASSERT_TRUE(press(*reglages_zone, IDC_ANALYSE));
        else
            clique(*p.vue, IDC_ENREGISTRER_ECHANTILLON);
        EXPECT_TRUE(p.m.hote.done());

        EXPECT_EQ(zones ? static_cast<int>(zone->echantillons().size()) : p.doc->nombre_echantillons(), 0);
        EXPECT_EQ(p.m.entrees(), avant_trail);
        EXPECT_FALSE(p.app->droit_edition());
    }
}
