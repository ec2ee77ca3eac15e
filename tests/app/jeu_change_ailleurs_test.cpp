// Another program on the machine folder replaced the set file while this one
// ran, one field of the shown set changed there. This program's editor then
// changes another field of that set and saves: the file holds both changes,
// field by field, in both modes, and the trail's line is this program's
// change alone: the other program's field is neither put back nor traced
// here.

#include "tests/app/jeux_ailleurs.h"
#include "tests/app/machine.h"
#include "tests/app/clic_formulaire.h"
#include "tests/app/programme_maximise.h"

#include "antibio/antibio_doc.h"
#include "antibio/reglages_antibio_view.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/notifications_parametres.h"
#include "parameters/antibio/dialog_parametre_antibio.h"
#include "parameters/compteur/dialog_parametre.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "resource_ids.h"

#include <QApplication>
#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

CReglagesAntibioView* vue_zones(CAntibioDoc& doc)
{
    for (CView* v : doc.views())
        if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
            return r;
    return nullptr;
}

// The entries of the trail written since `avant`.
std::vector<std::string> depuis(const Machine& m, size_t avant)
{
    const std::vector<std::string> e = m.entrees();
    return avant <= e.size() ? std::vector<std::string>(e.begin() + static_cast<long>(avant), e.end())
                             : std::vector<std::string>{};
}

bool une_ligne_dit(const std::vector<std::string>& lignes, const std::string& texte)
{
    for (const std::string& l : lignes)
        if (l.find(texte) != std::string::npos)
            return true;
    return false;
}

struct JeuChangeAilleurs : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(demarre_maximise(m, app));
        compteur = dynamic_cast<CCompteurDoc*>(app->document_actif());
        ASSERT_NE(compteur, nullptr);
    }
    void TearDown() override
    {
        if (app)
            ferme_sans_enregistrer(*app);
    }

    Machine m;
    std::unique_ptr<CZentApp> app;
    CCompteurDoc* compteur = nullptr;
};

} // namespace

// The other program's save before the editor opened, or while it is open
// on the set (its copy then older than the file).
constexpr bool k_editeur_ouvert_avant[] = {false, true};

TEST_F(JeuChangeAilleurs, TheCounterEditorKeepsTheOtherProgramsFieldOfTheSet)
{
    auto* formulaire = dynamic_cast<CReglagesCompteurView*>(compteur->vue_reglages());
    ASSERT_NE(formulaire, nullptr);
    const fs::path fichier = to_fs_path(chemin_parametres(app->reglages()));
    for (const bool ouvert_avant : k_editeur_ouvert_avant) {
        SCOPED_TRACE(ouvert_avant ? "replaced while the editor is open" : "replaced before the editor opened");
        const int sensibilite = compteur->parametre()->m_sensibilite + 7;
        const int milieu =
            compteur->parametre()->m_milieu == MILIEU_PCA_TSA ? MILIEU_PCA_TSA_FOND_BLANC : MILIEU_PCA_TSA;
        const auto remplace = [&] {
            remplace_ailleurs<Cliste_parametre>(fichier, [&](Cparametre& p) { p.m_sensibilite = sensibilite; });
        };
        if (!ouvert_avant)
            remplace();
        const size_t avant = m.entrees().size();

        ASSERT_TRUE(press(*formulaire, IDC_CHANGER_MILIEU));
        auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
        ASSERT_NE(editeur, nullptr);
        if (ouvert_avant)
            remplace();
        ASSERT_TRUE(press(*editeur, milieu == MILIEU_PCA_TSA ? IDC_MILIEU_PCA : IDC_MILIEU_PCA_FOND_BLANC));
        ASSERT_TRUE(press(*editeur, IDOK));
        QApplication::processEvents();
        EXPECT_EQ(editeur_compteur_ouvert(), nullptr);
        EXPECT_TRUE(m.hote.done());

        Cliste_parametre relue;
        lit_jeux(fichier, relue);
        ASSERT_GT(relue.GetCount(), 0);
        EXPECT_EQ(relue.element(0)->m_sensibilite, sensibilite); // theirs
        EXPECT_EQ(relue.element(0)->m_milieu, milieu);           // ours
        const std::vector<std::string> lignes = depuis(m, avant);
        EXPECT_TRUE(une_ligne_dit(lignes, "Growth medium: "));
        EXPECT_FALSE(une_ligne_dit(lignes, "Sensitivity"));
        // The program follows the file: its set holds both changes.
        EXPECT_EQ(compteur->parametre()->m_sensibilite, sensibilite);
        EXPECT_EQ(compteur->parametre()->m_milieu, milieu);
    }
}

TEST_F(JeuChangeAilleurs, TheZoneEditorKeepsTheOtherProgramsFieldOfTheSet)
{
    CAntibioDoc* zones = passe_en_zones(m, *app);
    ASSERT_NE(zones, nullptr);
    CReglagesAntibioView* vue = vue_zones(*zones);
    ASSERT_NE(vue, nullptr);
    const fs::path fichier = to_fs_path(chemin_parametres_antibio(app->reglages()));
    for (const bool ouvert_avant : k_editeur_ouvert_avant) {
        SCOPED_TRACE(ouvert_avant ? "replaced while the editor is open" : "replaced before the editor opened");
        const int diametre = zones->parametre()->m_diametre_disque == DIAMETRE_DISQUE_6_MM ? DIAMETRE_DISQUE_9_MM
                                                                                           : DIAMETRE_DISQUE_6_MM;
        const bool sang = zones->parametre()->m_gelose != 2;
        const auto remplace = [&] {
            remplace_ailleurs<Cliste_parametre_antibio>(fichier,
                                                        [&](Cparametre_antibio& p) { p.m_diametre_disque = diametre; });
        };
        if (!ouvert_avant)
            remplace();
        const size_t avant = m.entrees().size();

        ASSERT_TRUE(press(*vue, IDC_CHANGE_MILIEU));
        NotificationsAntibio* n = notifications_antibio();
        auto* editeur = n ? dynamic_cast<CDialog_parametre_antibio*>(n->editeur()) : nullptr;
        ASSERT_NE(editeur, nullptr);
        if (ouvert_avant)
            remplace();
        ASSERT_TRUE(press(*editeur, sang ? IDC_GELOSE_SANG : IDC_GELOSE_MUELLER_HINTON));
        ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
        QApplication::processEvents();
        EXPECT_TRUE(m.hote.done());

        Cliste_parametre_antibio relue;
        lit_jeux(fichier, relue);
        ASSERT_GT(relue.GetCount(), 0);
        EXPECT_EQ(relue.element(0)->m_diametre_disque, diametre); // theirs
        EXPECT_EQ(relue.element(0)->m_gelose, sang ? 2 : 1);      // ours
        const std::vector<std::string> lignes = depuis(m, avant);
        EXPECT_TRUE(une_ligne_dit(lignes, sang ? "Agar: Blood agar" : "Agar: Mueller-Hinton agar"));
        EXPECT_FALSE(une_ligne_dit(lignes, "Paper disc diameter"));
        EXPECT_EQ(zones->parametre()->m_diametre_disque, diametre);
        EXPECT_EQ(zones->parametre()->m_gelose, sang ? 2 : 1);
    }
}

// A field of the counter's settings form (the debris size, the CFU limits)
// that the other program changed too since this one read the set: the
// form's change asks, as the editors ask. Apply mine: the file holds this
// program's value and its line says what the file held; keep theirs: the
// file keeps theirs, no line, and the form shows theirs.
TEST_F(JeuChangeAilleurs, AFormFieldTheOtherProgramChangedTooIsAsked)
{
    auto* formulaire = dynamic_cast<CReglagesCompteurView*>(compteur->vue_reglages());
    ASSERT_NE(formulaire, nullptr);
    const fs::path fichier = to_fs_path(chemin_parametres(app->reglages()));
    const struct Route {
        const char* quoi;
        // This program's change of the set `p` it shows, by the form's control.
        void (*change)(CReglagesCompteurView&, const Cparametre& p);
        const char* champ; // as the question names it
        void (*leur)(Cparametre&);
        double (*valeur)(const Cparametre&);
    } routes[] = {
        {"debris size +", [](CReglagesCompteurView& v, const Cparametre&) { clique(v, IDC_DEBRIS_PLUS); },
         "min diameter of colonies", [](Cparametre& p) { p.m_diametre_debris += 0.5f; },
         [](const Cparametre& p) -> double { return p.m_diametre_debris; }},
        {"debris size typed, then the field left",
         [](CReglagesCompteurView& v, const Cparametre& p) {
             // A whole number of millimetres: the same keys on every desktop.
             const int mm = static_cast<int>(p.m_diametre_debris) + 2;
             ASSERT_TRUE(type_into(v, IDC_TAILLE_DEBRIS, CString::Formatted(u"%d", mm)));
             v.item<CButton>(IDC_COMPTER)->SetFocus(); // the field left
         },
         "min diameter of colonies", [](Cparametre& p) { p.m_diametre_debris += 0.5f; },
         [](const Cparametre& p) -> double { return p.m_diametre_debris; }},
        {"CFU minimum typed, then the field left",
         [](CReglagesCompteurView& v, const Cparametre& p) {
             ASSERT_TRUE(type_into(v, IDC_UFC_MIN, CString::Formatted(u"%d", p.m_ufc_min + 5)));
             v.item<CButton>(IDC_COMPTER)->SetFocus(); // the field left
         },
         "CFU limits", [](Cparametre& p) { p.m_ufc_min += 20; },
         [](const Cparametre& p) -> double { return p.m_ufc_min; }},
    };
    // The main window has the keyboard, so that a field left gives the
    // focus away.
    QMainWindow* fenetre = app->cadre_principal()->main_window();
    fenetre->activateWindow();
    QApplication::setActiveWindow(fenetre);
    // The CFU limits apply (a traced change of this program's own).
    clique(*formulaire, IDC_LIMITES_UFC);
    ASSERT_EQ(compteur->parametre()->m_limites, 1);
    for (const Route& r : routes)
        for (const bool le_mien : {true, false}) {
            SCOPED_TRACE(std::string(r.quoi) + (le_mien ? ", apply mine" : ", keep theirs"));
            const Cparametre avant(*compteur->parametre());
            remplace_ailleurs<Cliste_parametre>(fichier, r.leur);
            Cparametre leur(avant);
            r.leur(leur);
            const size_t lignes_avant = m.entrees().size();

            m.hote.expect_box(0, le_mien ? IDYES : IDNO);
            r.change(*formulaire, avant);
            ASSERT_TRUE(m.hote.done());
            const std::string question = m.hote.boxes.back().text.ToUtf8();
            EXPECT_EQ(question.rfind(std::string("Another program changed the ") + r.champ, 0), 0u) << question;

            Cliste_parametre relue;
            lit_jeux(fichier, relue);
            ASSERT_GT(relue.GetCount(), 0);
            const Cparametre& dans_le_fichier = *relue.element(0);
            const std::vector<std::string> lignes = depuis(m, lignes_avant);
            if (le_mien) {
                EXPECT_NE(r.valeur(dans_le_fichier), r.valeur(leur));
                EXPECT_NE(r.valeur(dans_le_fichier), r.valeur(avant));
                EXPECT_FALSE(lignes.empty());
            } else {
                EXPECT_EQ(r.valeur(dans_le_fichier), r.valeur(leur));
                EXPECT_TRUE(lignes.empty());
            }
            // The program's set is the file's.
            EXPECT_EQ(r.valeur(*compteur->parametre()), r.valeur(dans_le_fichier));
        }
}

// Another user left bytes of their own where the set file stands (a file
// that is no set list, of either mode). This program's next change of the
// shown set, from the counter's form, the counter's editor or the zones'
// editor, is told in one box, refused and traced nowhere: the file keeps
// those bytes, and the program's set stays as it was. An editor's box also
// names the set whose changes are lost (it once came as a second box).
TEST_F(JeuChangeAilleurs, ASetFileOfAnotherUsersBytesIsToldAndNeverRewritten)
{
    auto* formulaire = dynamic_cast<CReglagesCompteurView*>(compteur->vue_reglages());
    ASSERT_NE(formulaire, nullptr);
    // The zone mode, once the counter's rows are done.
    CAntibioDoc* zones = nullptr;
    struct Route {
        const char* quoi;
        bool zones;
        // The box also says the editor's changes of the set are not kept.
        bool note;
        // The change, its Save pressed; `remplace` puts the other user's
        // bytes in place (after the editor opened).
        std::function<void(const std::function<void()>& remplace)> change;
    };
    const Route routes[] = {
        {"counter form: debris size +", false, false,
         [&](const std::function<void()>& remplace) {
             remplace();
             clique(*formulaire, IDC_DEBRIS_PLUS);
         }},
        {"counter editor: medium picked, Save", false, true,
         [&](const std::function<void()>& remplace) {
             ASSERT_TRUE(press(*formulaire, IDC_CHANGER_MILIEU));
             auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
             ASSERT_NE(editeur, nullptr);
             remplace();
             const bool pca = compteur->parametre()->m_milieu == MILIEU_PCA_TSA;
             ASSERT_TRUE(press(*editeur, pca ? IDC_MILIEU_PCA_FOND_BLANC : IDC_MILIEU_PCA));
             ASSERT_TRUE(press(*editeur, IDOK));
             QApplication::processEvents();
         }},
        {"zones editor: agar picked, Save", true, true,
         [&](const std::function<void()>& remplace) {
             CReglagesAntibioView* vue = vue_zones(*zones);
             ASSERT_NE(vue, nullptr);
             ASSERT_TRUE(press(*vue, IDC_CHANGE_MILIEU));
             NotificationsAntibio* n = notifications_antibio();
             auto* editeur = n ? dynamic_cast<CDialog_parametre_antibio*>(n->editeur()) : nullptr;
             ASSERT_NE(editeur, nullptr);
             remplace();
             ASSERT_TRUE(
                 press(*editeur, zones->parametre()->m_gelose != 2 ? IDC_GELOSE_SANG : IDC_GELOSE_MUELLER_HINTON));
             ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
             QApplication::processEvents();
         }},
    };
    std::mt19937 hasard(23);
    for (const Route& r : routes) {
        SCOPED_TRACE(r.quoi);
        if (r.zones && !zones) {
            zones = passe_en_zones(m, *app);
            ASSERT_NE(zones, nullptr);
        }
        const fs::path fichier = to_fs_path(r.zones ? chemin_parametres_antibio(app->reglages())
                                                    : chemin_parametres(app->reglages()));
        ASSERT_TRUE(fs::exists(fichier));
        std::string octets(3000, '\0');
        for (char& c : octets)
            c = static_cast<char>(hasard());
        // The shown set of the mode's session (the counter's is closed once
        // the zones' opens).
        const std::optional<Cparametre> compteur_avant =
            r.zones ? std::nullopt : std::optional<Cparametre>(*compteur->parametre());
        const std::optional<Cparametre_antibio> zones_avant =
            r.zones ? std::optional<Cparametre_antibio>(*zones->parametre()) : std::nullopt;
        const std::string fichier_avant = read_file(fichier);
        const size_t lignes_avant = m.entrees().size();

        const size_t boites_avant = m.hote.boxes.size();
        const std::string nom = (r.zones ? zones_avant->m_nom : compteur_avant->m_nom).ToUtf8();
        m.hote.expect_box(0, IDOK);
        r.change([&] { write_file(fichier, octets); });
        QApplication::processEvents();
        EXPECT_TRUE(m.hote.done());
        // One box: it names the file and why it is left as it is.
        ASSERT_EQ(m.hote.boxes.size(), boites_avant + 1);
        const std::string texte = m.hote.boxes.back().text.ToUtf8();
        EXPECT_NE(texte.find(fichier.filename().string()), std::string::npos) << texte;
        EXPECT_NE(texte.find("cannot be read as ZENT writes it"), std::string::npos) << texte;
        EXPECT_EQ(texte.find("The changes of the settings \"" + nom + "\" are not kept") != std::string::npos, r.note)
            << texte;

        EXPECT_EQ(read_file(fichier), octets);
        EXPECT_EQ(m.entrees().size(), lignes_avant);
        if (compteur_avant) {
            EXPECT_TRUE(compteur->parametre()->est_egal(*compteur_avant));
        }
        if (zones_avant) {
            EXPECT_TRUE(zones->parametre()->est_egal(*zones_avant));
        }
        // An editor the refusal left open is closed without saving.
        if (auto* editeur = dynamic_cast<CDialog*>(editeur_compteur_ouvert()))
            close_window(*editeur);
        if (NotificationsAntibio* n = notifications_antibio(); n && n->editeur())
            if (auto* editeur = dynamic_cast<CDialog*>(n->editeur()))
                close_window(*editeur);
        QApplication::processEvents();
        // The other user's file taken away, the set file as it was put back.
        write_file(fichier, fichier_avant);
    }
}

// The counter's Duplicate opens the editor on a new set, "New setting 1";
// the other program saves a set of that very name meanwhile. This
// program's Save is refused and told in one box: the file holds the other
// program's set alone under that name, and no line says this program
// created one.
TEST_F(JeuChangeAilleurs, ANameTheOtherProgramSavedMeanwhileIsRefusedHere)
{
    auto* formulaire = dynamic_cast<CReglagesCompteurView*>(compteur->vue_reglages());
    ASSERT_NE(formulaire, nullptr);
    const fs::path fichier = to_fs_path(chemin_parametres(app->reglages()));
    const CString nom = u"New setting 1";
    const CString modele = compteur->parametre()->m_nom;
    const int leur_sensibilite = compteur->parametre()->m_sensibilite + 9;
    const size_t lignes_avant = m.entrees().size();
    const size_t boites_avant = m.hote.boxes.size();

    ASSERT_TRUE(press(*formulaire, IDC_DUPLIQUER_PARAMETRE));
    auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
    ASSERT_NE(editeur, nullptr);
    ajoute_ailleurs<Cliste_parametre>(fichier, modele, nom,
                                      [&](Cparametre& p) { p.m_sensibilite = leur_sensibilite; });
    m.hote.expect_box(0, IDOK);
    for (int page = 0; page < 8 && editeur_compteur_ouvert() == editeur; ++page) {
        editeur->sur_enregistrer();
        QApplication::processEvents();
        if (m.hote.boxes.size() > boites_avant)
            break;
    }
    QApplication::processEvents();
    EXPECT_TRUE(m.hote.done());
    ASSERT_EQ(m.hote.boxes.size(), boites_avant + 1);
    EXPECT_NE(m.hote.boxes.back().text.ToUtf8().find("another program has just saved a set of that name"),
              std::string::npos);
    if (auto* ouvert = dynamic_cast<CDialog*>(editeur_compteur_ouvert()))
        close_window(*ouvert);
    QApplication::processEvents();

    Cliste_parametre relue;
    lit_jeux(fichier, relue);
    int de_ce_nom = 0;
    for (const auto& p : relue)
        if (p->m_nom == nom) {
            ++de_ce_nom;
            EXPECT_EQ(p->m_sensibilite, leur_sensibilite);
        }
    EXPECT_EQ(de_ce_nom, 1);
    EXPECT_FALSE(une_ligne_dit(depuis(m, lignes_avant), "Create new settings"));
    // The program's list holds that name once, as the file does.
    int dans_la_liste = 0;
    for (const auto& p : liste_parametres_compteur())
        dans_la_liste += p->m_nom == nom ? 1 : 0;
    EXPECT_LE(dans_la_liste, 1);
}
