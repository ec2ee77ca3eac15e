// A user's whole road through the colony counter on a temporary machine:
// start, import a real plate photograph, COUNT it with the factory set for
// a spread plate, correct one mark, SAVE it into a session file, and find
// the sample again when the session is reopened.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "links/liens_reels.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/links/robot_factice.h"
#include "tests/links/source_odbc.h"

#include <QMainWindow>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdlib>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Plaque {
    const char* fichier;
    int reference;  // the test data's median of seven hand counts
};
const Plaque plaques[] = {{"plate-A.tif", 69}, {"plate-E.tif", 56}, {"plate-H.tif", 9}, {"plate-S.tif", 207}};

CString chemin_plaque(const char* fichier)
{
    return CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/" + fichier);
}

// The running application's counter session and its settings form.
struct Session {
    CCompteurDoc* doc = nullptr;
    CReglagesCompteurView* vue = nullptr;
};

Session session_active(CZentApp& app)
{
    Session s;
    s.doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
    s.vue = s.doc ? dynamic_cast<CReglagesCompteurView*>(s.doc->m_vue_reglages) : nullptr;
    return s;
}

// A click on a button of the form: it takes the focus, then acts.
void clique(CReglagesCompteurView& vue, int id)
{
    vue.item<CButton>(id)->SetFocus();
    EXPECT_TRUE(press(vue, id)) << id;
}

// The picture chooser of Session > Import, answered with `chemin`.
void importe(Machine& m, CZentApp& app, const CString& chemin)
{
    m.hote.expect_file({chemin});
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_IMPORTER_IMAGE));
}

// The shipped set is a spread plate on PCA/TSA; the test plates show brown
// colonies on a pale agar in 90 mm dishes: the user picks that medium and
// dish size in the parameter editor, which tells the form (kind 9).
void choisit_milieu_des_plaques(Session& s)
{
    Cparametre* parametre = s.doc->parametre_courant();
    ASSERT_NE(parametre, nullptr);
    EXPECT_EQ(parametre->m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    parametre->m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    parametre->m_diametre_boite = 90.0f;
    parametre->calcule_surface();
    s.vue->OnUpdate(nullptr, MAJ_PARAMETRE_MODIFIE,
                    reinterpret_cast<CObject*>(std::uintptr_t{(9u << 16) | unsigned(s.doc->m_index_parametre)}));
}

bool contient(const std::vector<std::string>& lignes, const std::string& texte)
{
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.find(texte) != std::string::npos; });
}

} // namespace

TEST(CompteEnregistre, TheFourPlatesCountedAsAUserCountsThem)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    Session s = session_active(app);
    ASSERT_NE(s.vue, nullptr);
    choisit_milieu_des_plaques(s);
    std::vector<double> erreurs;
    for (const Plaque& p : plaques) {
        importe(m, app, chemin_plaque(p.fichier));
        clique(*s.vue, IDC_COMPTER);
        ASSERT_TRUE(s.doc->m_apercu) << p.fichier;
        const int compte = s.doc->m_echantillon.m_nombre_ufc;
        const double erreur = std::abs(compte - p.reference) / static_cast<double>(p.reference);
        erreurs.push_back(erreur);
        std::cout << p.fichier << ": " << compte << " (reference " << p.reference << ", error "
                  << static_cast<int>(erreur * 1000 + 0.5) / 10.0 << " %), automatic outline radius "
                  << s.doc->m_mire.m_rayon << "\n";
        RecordProperty(p.fichier, compte);
        // Counted, and never far from the hand counts; the even-plating
        // outline sits a few millimetres inside the agar's edge (see the
        // next test for the outline moved onto the wall).
        EXPECT_GT(compte, 0) << p.fichier;
        EXPECT_LT(erreur, 0.2) << p.fichier;

    }
    std::sort(erreurs.begin(), erreurs.end());
    const double mediane = (erreurs[1] + erreurs[2]) / 2;
    std::cout << "median error " << mediane * 100 << " %\n";
    EXPECT_LT(mediane, 0.1);
    app.ferme_programme();
    app.ExitInstance();
}

TEST(CompteEnregistre, ImportCountCorrectSaveAndReopen)
{
    Machine m;
    fs::create_directories(m.racine() / "etc");
    fs::create_directories(m.racine() / "json");
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI",
               "[ColonyCounter]\nJSONPath=" + (m.racine() / "json").string() + "\nExport_CSV=" +
                   (m.racine() / "resultats.csv").string() + "\nSampleNumberField=Sample\nUFCAutoField=Count\n");
    fs::create_directories(m.ini().parent_path());
    const fs::path csv = m.racine() / "resultats.csv";
    write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\nRecord image option=0\nExport_CSV=" +
                            csv.string() + "\nSampleNumberField=Sample\nUFCAutoField=Count\n");
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    Session s = session_active(app);
    ASSERT_NE(s.vue, nullptr);
    choisit_milieu_des_plaques(s);

    // Import and COUNT: the preview with the totals on the canvas.
    importe(m, app, chemin_plaque("plate-A.tif"));
    clique(*s.vue, IDC_COMPTER);
    ASSERT_TRUE(s.doc->m_apercu);
    EXPECT_GT(s.doc->m_echantillon.m_nombre_ufc, 0);
    EXPECT_EQ(s.doc->m_echantillon.m_nombre_ufc, s.doc->m_echantillon.m_colonies_detectees.GetCount());

    // The user drags the outline onto the dish wall; the canvas recounts.
    s.doc->m_mire.m_rayon = 465;
    s.vue->compte_et_affiche();
    const int compte = s.doc->m_echantillon.m_nombre_ufc;
    EXPECT_LE(std::abs(compte - 69), 7) << compte;  // within 10 % of the hand counts

    // A right click removes one mark, as the canvas does.
    CEchantillon_compteur& travail = s.doc->m_echantillon;
    const CMarque_colonie retiree = *travail.m_colonies_detectees.begin();
    travail.m_colonies_supprimees.AddTail(retiree);
    CListe_colonies reste;
    bool premiere = true;
    for (const CMarque_colonie& c : travail.m_colonies_detectees) {
        if (!premiere)
            reste.AddTail(c);
        premiere = false;
    }
    travail.m_colonies_detectees.RemoveAll();
    travail.m_colonies_detectees.copie(reste);
    --travail.m_nombre_ufc;
    s.vue->calcule_resultats();

    QMainWindow* fenetre = app.cadre_principal()->main_window();
    fenetre->showNormal();
    // The machine has a 1080-line screen: the window fills it.
    fenetre->resize(1920, 1080);
    if (QMdiSubWindow* fille = app.cadre_principal()->mdi_area()->activeSubWindow())
        fille->showMaximized();
    traite_evenements();
    fs::create_directories(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(fenetre->grab().toImage().save(QString(ZENT_SCREENSHOT_DIR) + "/counter_frame_counted.png"));

    // SAVE: the session file is chosen first, then everything is written.
    ASSERT_TRUE(type_into(*s.vue, IDC_COMMENTAIRE_COMPTEUR, u"Good growth"));
    const fs::path session = m.racine() / "essai.sca";
    m.hote.expect_file({from_fs_path(session)});
    clique(*s.vue, IDC_ENREGISTRER_ECHANTILLON);
    EXPECT_TRUE(m.hote.done());
    ASSERT_EQ(s.doc->nombre_echantillons(), 1);
    EXPECT_EQ(s.doc->echantillons().back()->m_nombre_ufc, compte - 1);
    ASSERT_TRUE(fs::exists(session));

    // The verified trail.
    EXPECT_TRUE(m.trail_intact());
    const auto entrees = m.entrees();
    EXPECT_TRUE(contient(entrees, "Enumeration of sample \"1\" with settings \"Default parameters\"."));
    EXPECT_TRUE(contient(entrees, "Number of colonies: " + std::to_string(compte - 1) +
                                      ". Manually counted colonies: 0. Manually discounted colonies: 1."));
    const CString concentration = CString::Formatted(u"%3.3E", static_cast<double>(travail.m_concentration));
    EXPECT_TRUE(contient(entrees, "Dilution rate: 1. Concentration: " + concentration.ToUtf8() + " CFU / mL."));
    EXPECT_TRUE(contient(entrees, "Comments: Good growth"));
    // The CSV line and the JSON file.
    EXPECT_TRUE(fs::exists(m.racine() / "json/1.json"));
    ASSERT_TRUE(fs::exists(csv));
    const std::string lignes_csv = read_file(csv);
    // The header, then the recorded sample's line (the count column is the
    // whole plate's, pro rata of the surface counted when the set asks it).
    // The separator is the locale's list separator.
    const std::string sep(1, lignes_csv.size() > 6 ? lignes_csv[6] : ';');
    EXPECT_EQ(lignes_csv.rfind("Sample" + sep + "Count\r\n\"1\"" + sep, 0), 0u) << lignes_csv;
    // Whole plate: the set's 90 mm dish over the area counted, the outline of
    // 465 px on a picture of 1000 px taken as 100 mm wide (46.5 mm): on this
    // plate the outline is larger than the nominal dish, so the column is
    // below the count.
    const int plaque_entiere = static_cast<int>((compte - 1) * (45.0 * 45.0) / (46.5 * 46.5) + 0.5);
    EXPECT_LT(plaque_entiere, compte - 1);
    EXPECT_EQ(lignes_csv, "Sample" + sep + "Count\r\n\"1\"" + sep + std::to_string(plaque_entiere) + "\r\n");

    // A second SAVE does nothing.
    const size_t lignes = m.entrees().size();
    clique(*s.vue, IDC_ENREGISTRER_ECHANTILLON);
    EXPECT_EQ(s.doc->nombre_echantillons(), 1);
    EXPECT_EQ(m.entrees().size(), lignes);

    // The session reopens with the sample.
    s.doc->OnCloseDocument();
    ASSERT_NE(app.OpenDocumentFile(from_fs_path(session)), nullptr);
    Session rouverte = session_active(app);
    ASSERT_NE(rouverte.doc, nullptr);
    ASSERT_EQ(rouverte.doc->nombre_echantillons(), 1);
    const CEchantillon_compteur& lu = *rouverte.doc->echantillons().front();
    EXPECT_EQ(lu.m_numero, CString(u"1"));
    EXPECT_EQ(lu.m_nombre_ufc, compte - 1);
    EXPECT_EQ(lu.m_colonies_supprimees.GetCount(), 1);
    // The comment, then the note of the manual corrections.
    EXPECT_EQ(lu.m_commentaire.Left(15), CString(u"Good growth .. ")) << lu.m_commentaire.ToUtf8();

    app.ferme_programme();
    app.ExitInstance();
}
