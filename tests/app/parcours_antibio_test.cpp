// The inhibition-zone mode as a lab uses it, in the running program on a
// temporary machine whose own rules table (CUSTOM.csv) holds four
// antibiotics: a session analysed, corrected, saved, closed and opened again
// keeps its pictures in the list, the record and both PDF files; a batch run
// of a folder interprets every picture with the folder's set without a click.

#include "tests/app/machine.h"
#include "tests/app/souris_canevas_antibio.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/antibio/fiche_antibio.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/reglages/editeur_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/resources.h"
#include "security/audit/md5.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_convert.h"
#include "records/antibio/dialog_echantillon_antibio.h"
#include "reports/publication_classeur.h"
#include "resource_ids.h"
#include "tests/reports/outils_rapport.h"
#include "tests/support/image_files.h"
#include "tests/support/recording_dc.h"
#include "tests/support/resource_root.h"
#include "tests/support/results_list.h"
#include "tests/support/synthetic_antibiogram.h"
#include "tests/support/xlsx_reader.h"
#include "tests/support/window/canvas_painting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <ostream>
#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";
const CString NOM_JEU = u"Lab four";

int images_pdf(const fs::path& p)
{
    const std::string liste = sortie_commande("pdfimages -list " + chemin_shell(p) + " 2>/dev/null");
    return static_cast<int>(std::count(liste.begin(), liste.end(), '\n')) - 2;  // two header lines
}

// The program started on a machine whose program folder holds the factory
// files and a lab table of four antibiotics; the zone mode is reached by
// the mode command.
struct ParcoursAntibio {
    Machine m;
    fs::path programme = m.racine() / "factory";
    std::unique_ptr<CZentApp> app;
    CAntibioDoc* doc = nullptr;
    CReglagesAntibioView* reglages = nullptr;

    ParcoursAntibio()
    {
        fs::create_directories(programme);
        for (const auto& f : fs::directory_iterator(fs::path(ZENT_SOURCE_DIR) / "resources/factory"))
            fs::copy_file(f.path(), programme / f.path().filename());
        fs::remove(programme / "CUSTOM.csv");
        write_file(programme / "CUSTOM.csv", ";;Default\r\n"
                                             "AMP;Ampicillin;14-17\r\n"
                                             "GEN;Gentamicin;17-17\r\n"
                                             "NOR;Norfloxacin;22-22\r\n"
                                             "VA;Vancomycin;12-12\r\n");
    }
    ~ParcoursAntibio()
    {
        if (!app)
            return;
        if (doc && doc->IsModified())
            m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
        app->ferme_programme();
        app->ExitInstance();
    }

    // The first start of the machine also finds no audit trail.
    void demarre(bool premier = true)
    {
        {
            const ResourceRootOverride installation(m.racine());
            app = std::make_unique<CZentApp>(m.services());
        }
        if (premier)
            m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        ASSERT_TRUE(app->InitInstance());
    }
    void passe_en_zones()
    {
        ::passe_en_zones(m, *app);
        suit_document();
    }
    void suit_document()
    {
        doc = dynamic_cast<CAntibioDoc*>(app->document_actif());
        ASSERT_NE(doc, nullptr);
        reglages = dynamic_cast<CReglagesAntibioView*>(doc->vue_reglages_antibio());
        ASSERT_NE(reglages, nullptr);
    }
    // The lab's set: six places on the round plate, the table's four
    // antibiotics on the first four, the lab's own standard.
    void cree_jeu(const std::vector<CString>& codes = {u"AMP", u"GEN", u"NOR", u"VA"})
    {
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = NOM_JEU;
        p->m_norme = 3;
        p->m_nombre_antibiotiques = 6;
        for (size_t i = 0; i < codes.size(); ++i)
            p->m_antibiotiques[i] = codes[i];
        liste_parametres_antibio().ajoute(std::move(p));
        enregistre_parametres_antibio(app->reglages(), liste_parametres_antibio());
    }
    // The lab's set chosen in the form's list, as a click does.
    void choisit_jeu()
    {
        QComboBox* jeux = reglages->combo().combo();
        ASSERT_NE(jeux, nullptr);
        const int position = jeux->findText(to_qt(NOM_JEU));
        ASSERT_GT(position, 0);
        jeux->setCurrentIndex(position);
        emit jeux->activated(position);
        traite_evenements();
        ASSERT_NE(doc->parametre(), nullptr);
        ASSERT_EQ(doc->parametre()->m_nom, NOM_JEU);
    }
    // Started, the lab's set made, the zone mode reached and the set chosen.
    void ouvre_zones_avec_le_jeu(const std::vector<CString>& codes = {u"AMP", u"GEN", u"NOR", u"VA"})
    {
        demarre();
        if (testing::Test::HasFatalFailure())
            return;
        cree_jeu(codes);
        passe_en_zones();
        if (testing::Test::HasFatalFailure())
            return;
        choisit_jeu();
    }
    // Session > Import image of box-8 (not square: the box says so), then
    // ANALYSE: the session's one sample.
    void importe_et_analyse()
    {
        analyse_une_autre();
        ASSERT_EQ(doc->echantillons().size(), 1u);
    }
    // The same, in a session that may hold samples: one more.
    void analyse_une_autre()
    {
        const size_t avant = doc->echantillons().size();
        m.hote.expect_file({from_fs_path(box8)}).expect_box(IDS_IMAGE_NON_CARREE, IDOK);
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        ASSERT_TRUE(press(*reglages, IDC_ANALYSE));
        ASSERT_EQ(doc->echantillons().size(), avant + 1);
    }
    // Saved as `session`, closed, and opened again from the Session menu.
    void enregistre_ferme_rouvre(const fs::path& session)
    {
        m.hote.expect_file({from_fs_path(session)});
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_ENREGISTRER_SESSION));
        traite_evenements();
        ASSERT_TRUE(fs::exists(session));
        doc->OnCloseDocument();
        doc = nullptr;
        m.hote.expect_file({from_fs_path(session)});
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_OUVRIR_SESSION));
        traite_evenements();
        suit_document();
    }
    CRapportAntibioView* rapport() { return CRapportAntibioView::de_document(doc); }
    const CEchantillon_antibio& dernier() { return *doc->echantillons().back(); }
};

// A zone session opened with the lab's set, box-8's photograph at hand.
class ZonesAvecLeJeu : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(box8))
            GTEST_SKIP() << "no test photographs at " << box8;
        p.ouvre_zones_avec_le_jeu();
    }
    ParcoursAntibio p;
};

// The same session with box-8 imported and analysed: its last sample.
class ZonesAnalysees : public ZonesAvecLeJeu {
protected:
    void SetUp() override
    {
        ZonesAvecLeJeu::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        p.importe_et_analyse();
    }
};

struct Zone {
    CString code, interpretation;
    float rayon;
    bool operator==(const Zone&) const = default;
};

// Each disc by its centre: its antibiotic, its category and its zone.
std::map<std::pair<int, int>, Zone> zones_par_disque(const CEchantillon_antibio& e)
{
    std::map<std::pair<int, int>, Zone> out;
    for (int i = 0; i < e.m_parametre.m_nombre_antibiotiques; ++i)
        if (e.m_disques[i].x != 0)
            out[{e.m_disques[i].x, e.m_disques[i].y}] =
                Zone{e.m_codes_antibiotiques[i], e.m_interpretations[i], e.m_rayons_zones[i]};
    return out;
}

} // namespace

TEST_F(ZonesAvecLeJeu, ASessionKeepsItsPicturesAndEveryDiscItsAntibioticThroughSaveAndReopen)
{
    EXPECT_TRUE(p.m.hote.done());
    ASSERT_EQ(p.doc->regles_antibiotiques().size(), 4u);

    p.importe_et_analyse();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const CEchantillon_antibio& e = p.dernier();
    ASSERT_EQ(e.m_nombre_zones, 4);
    EXPECT_GT(e.m_taille_image, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(e.m_codes_antibiotiques[i].IsEmpty()) << i;
        EXPECT_FALSE(e.m_interpretations[i].IsEmpty()) << i;
    }

    // A ring dragged out on the canvas.
    CImageAntibioWnd& canevas = p.doc->vue_image()->fenetre();
    CNotif_zone z;
    z.code = NOTIF_ZONE_DIAMETRE, z.index = 0;
    z.x = e.m_disques[0].x, z.y = e.m_disques[0].y;
    z.rayon = e.m_disques[0].rayon_zone + 20;
    const float avant_anneau = e.m_rayons_zones[0];
    p.doc->vue_image()->sur_diametre_zone(z);
    EXPECT_GT(e.m_rayons_zones[0], avant_anneau);

    // A disc added by a right click between the plate's centre and its
    // first disc: every disc found keeps its zone; each disc carries the
    // antibiotic of the place it now stands in, with its category.
    const auto avant = zones_par_disque(e);
    const int cx = (e.m_disques[0].x + e.m_disques[1].x + e.m_disques[2].x + e.m_disques[3].x) / 4;
    const int cy = (e.m_disques[0].y + e.m_disques[1].y + e.m_disques[2].y + e.m_disques[3].y) / 4;
    const int ax = (cx + e.m_disques[0].x) / 2, ay = (cy + e.m_disques[0].y) / 2;
    canevas.OnRButtonDown(CPoint(static_cast<int>((ax - canevas.m_source.left) * canevas.m_echelle + 0.5),
                                 static_cast<int>((ay - canevas.m_source.top) * canevas.m_echelle + 0.5)));
    traite_evenements();
    EXPECT_EQ(e.m_nombre_zones, 5);
    auto apres = zones_par_disque(e);
    ASSERT_EQ(apres.size(), 5u);
    for (const auto& [centre, zone] : avant) {
        ASSERT_TRUE(apres.count(centre));
        EXPECT_FLOAT_EQ(apres[centre].rayon, zone.rayon);
    }
    const CString places[] = {u"AMP", u"GEN", u"NOR", u"VA", u""};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e.m_codes_antibiotiques[i], places[i]) << i;
        EXPECT_EQ(e.m_interpretations[i].IsEmpty(), places[i].IsEmpty()) << i;
        EXPECT_EQ(canevas.m_codes[i], e.m_codes_antibiotiques[i]) << i;
    }

    // Saved, closed, opened again from the Session menu.
    p.enregistre_ferme_rouvre(p.m.racine() / "zones.bio");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_EQ(p.doc->echantillons().size(), 1u);
    const CEchantillon_antibio& relu = p.dernier();
    EXPECT_GT(relu.m_taille_image, 0);
    ASSERT_TRUE(fs::exists(to_fs_path(relu.m_chemin_image)));
    // The list's thumbnails.
    EXPECT_GT(p.doc->nombre_images(), 0);
    EXPECT_NE(relu.m_vignettes[0].get(), nullptr);
    EXPECT_EQ(zones_par_disque(relu), apres);

    // The record: its canvas shows the picture; its PDF holds it.
    const fs::path fiche = p.m.racine() / "record.pdf";
    bool ouvert = false;
    p.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        ouvert = true;
        auto& dialogue = dynamic_cast<CDialog_echantillon_antibio&>(d);
        ASSERT_NE(dialogue.image(), nullptr);
        EXPECT_FALSE(dialogue.image()->est_vide());
        EXPECT_NE(dialogue.m_fenetre_image.image(), nullptr);
        p.m.hote.expect_file({from_fs_path(fiche)});
        press(d, IDC_FA_PDF);
        d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    const CResultats_antibio& grille = p.rapport()->resultats();
    double_click_row(*grille.arbre(), grille.table().ligne_echantillon(0));
    EXPECT_TRUE(ouvert);
    ASSERT_TRUE(fs::exists(fiche));
    EXPECT_GE(images_pdf(fiche), 1);

    // Session > Export session to PDF: the sample's page with its picture.
    const fs::path pdf_session = p.m.racine() / "session.pdf";
    p.m.hote.expect_file({from_fs_path(pdf_session)});
    ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_EXPORTER_PDF));
    ASSERT_TRUE(fs::exists(pdf_session));
    EXPECT_EQ(pages_pdf(pdf_session), 1);
    EXPECT_GE(images_pdf(pdf_session), 1);
    EXPECT_TRUE(p.m.hote.done());
}

TEST(ParcoursAntibio, ABatchOfAFolderInterpretsEveryPictureWithoutAClick)
{
    if (!fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << box8;
    ParcoursAntibio p;
    // The set exists from an earlier run; the folder bears its name.
    {
        p.demarre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        p.cree_jeu();
        p.app->ferme_programme();
        p.app->ExitInstance();
        p.app.reset();
    }
    const fs::path dossier = p.m.racine() / "plates" / NOM_JEU.ToUtf8();
    fs::create_directories(dossier);
    for (const char* nom : {"A1.jpg", "A2.jpg", "A3.jpg"})
        fs::copy_file(box8, dossier / nom);

    p.demarre(false);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    p.passe_en_zones();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Ctrl+Shift+F11, the folder chosen by one of its pictures; the session
    // is saved at the end.
    const fs::path session = p.m.racine() / "batch.bio";
    p.m.hote.expect_file({from_fs_path(dossier / "A1.jpg")}).expect_file({from_fs_path(session)});
    ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_ANALYSE_DOSSIER));
    EXPECT_TRUE(p.m.hote.done());
    EXPECT_TRUE(fs::exists(session));
    ASSERT_EQ(p.doc->echantillons().size(), 3u);
    for (const auto& e : p.doc->echantillons()) {
        EXPECT_EQ(e->m_parametre.m_nom, NOM_JEU);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(e->m_codes_antibiotiques[i].IsEmpty()) << i;
            EXPECT_FALSE(e->m_interpretations[i].IsEmpty()) << i;
        }
    }

    // A second batch, from another folder of the set's name: its Save As
    // proposes the session's own file in its own folder, not the batch's.
    const fs::path autre = p.m.racine() / "more" / NOM_JEU.ToUtf8();
    fs::create_directories(autre);
    fs::copy_file(box8, autre / "B1.jpg");
    p.m.hote.expect_file({from_fs_path(autre / "B1.jpg")}).expect_file({from_fs_path(session)});
    ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_ANALYSE_DOSSIER));
    EXPECT_TRUE(p.m.hote.done());
    EXPECT_EQ(p.doc->echantillons().size(), 4u);
    ASSERT_FALSE(p.m.hote.file_requests.empty());
    EXPECT_EQ(p.m.hote.file_requests.back().folder, from_fs_path(session.parent_path()));
    EXPECT_EQ(p.m.hote.file_requests.back().file_name, from_fs_path(session.filename()));
}

// Ctrl+Shift+F11 on a folder whose first picture does not decode and two of
// whose pictures share a stem, after a photograph imported by hand and not
// analysed: the broken picture is told by name and passed over (no sample,
// no import line in its name), the photograph shown before it is not
// recorded, and the two pictures of one stem are recorded under two numbers
// no other sample holds.
TEST_F(ZonesAvecLeJeu, ABatchPassesOverABrokenPictureAndNumbersTwoPicturesOfOneStemApart)
{
    const fs::path fantome = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "phantom-25mm.jpg";
    p.m.hote.expect_file({from_fs_path(fantome)}).expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_IMPORTER_IMAGE));
    traite_evenements();
    ASSERT_TRUE(p.m.hote.done());
    ASSERT_TRUE(p.doc->echantillons().empty());

    const fs::path dossier = p.m.racine() / "plates" / NOM_JEU.ToUtf8();
    fs::create_directories(dossier);
    const fs::path casse = dossier / "0.png";
    write_file(casse, "not a picture");
    fs::copy_file(box8, dossier / "box-8.jpg");
    CSimple_image_DIB photo;
    ASSERT_TRUE(photo.importe_image(from_fs_path(box8), false));
    ASSERT_GT(photo.enregistre_image(from_fs_path(dossier / "box-8.png"), FORMAT_IMAGE_PNG), 0);

    const size_t boites = p.m.hote.boxes.size();
    const size_t lignes = p.m.messages().size();
    const fs::path session = p.m.racine() / "batch.bio";
    p.m.hote.expect_file({from_fs_path(dossier / "box-8.jpg")})
        .expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK)
        .expect_file({from_fs_path(session)});
    ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_ANALYSE_DOSSIER));
    EXPECT_TRUE(p.m.hote.done());

    ASSERT_GT(p.m.hote.boxes.size(), boites);
    EXPECT_NE(p.m.hote.boxes[boites].text.ToUtf8().find(casse.string()), std::string::npos)
        << p.m.hote.boxes[boites].text.ToUtf8();
    std::vector<std::string> numeros;
    for (const auto& e : p.doc->echantillons())
        numeros.push_back(e->m_numero.ToUtf8());
    EXPECT_EQ(numeros, (std::vector<std::string>{"box-8", "box-9"}));
    // Both are box-8's plate, zone for zone; none is the photograph shown
    // before the batch.
    ASSERT_EQ(p.doc->echantillons().size(), 2u);
    EXPECT_GT(p.doc->echantillons()[0]->m_nombre_zones, 0);
    EXPECT_EQ(p.doc->echantillons()[0]->m_nombre_zones, p.doc->echantillons()[1]->m_nombre_zones);
    const std::vector<std::string> messages = p.m.messages();
    const std::vector<std::string> ecrites(messages.begin() + static_cast<long>(lignes), messages.end());
    for (const std::string& l : ecrites)
        EXPECT_EQ(l.find("0.png"), std::string::npos) << l;
    EXPECT_TRUE(fs::exists(session));
}

TEST_F(ZonesAnalysees, CancelInTheEditorAfterAMediumChangeLeavesTheSampleAndTheTrail)
{
    const CEchantillon_antibio avant(p.dernier());
    const CEchantillon_antibio* adresse = &p.dernier();
    const std::vector<std::string> trail = p.m.entrees();

    // The form's Medium "Change" button, blood agar, then Cancel.
    ASSERT_TRUE(press(*p.reglages, IDC_CHANGE_MILIEU));
    auto* editeur = dynamic_cast<CDialog*>(editeur_antibio());
    ASSERT_NE(editeur, nullptr);
    ASSERT_TRUE(press(*editeur, IDC_GELOSE_SANG));
    // The change is the editor's own until Save: the document keeps the set
    // as last traced.
    EXPECT_EQ(p.doc->parametre()->m_gelose, 1);
    ASSERT_TRUE(press(*editeur, IDC_ANNULER_ANTIBIO));
    traite_evenements();
    EXPECT_EQ(editeur_antibio(), nullptr);
    EXPECT_EQ(p.doc->parametre()->m_gelose, 1);

    ASSERT_EQ(p.doc->echantillons().size(), 1u);
    EXPECT_EQ(&p.dernier(), adresse);
    EXPECT_TRUE(p.dernier().est_egal(avant));
    EXPECT_EQ(p.m.entrees(), trail);
    EXPECT_TRUE(p.m.hote.done());
}

TEST(ParcoursAntibio, TheMissingRulesNoticeComesOnceAcrossModeSwitchesAndNewSessions)
{
    // The factory's program folder: no licensed rules file, and the default
    // set follows a published standard.
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(passe_en_zones(m, app), nullptr);
    ASSERT_TRUE(m.hote.done());
    // New session, back to the counter and to the zones again: no box (the
    // scripted host fails on any it does not expect).
    execute_command(*app.cadre_principal(), ID_NOUVELLE_SESSION);
    traite_evenements();
    execute_command(*app.cadre_principal(), ID_CHANGER_MODE);
    traite_evenements();
    execute_command(*app.cadre_principal(), ID_CHANGER_MODE);
    traite_evenements();
    ASSERT_NE(dynamic_cast<CAntibioDoc*>(app.document_actif()), nullptr);
    execute_command(*app.cadre_principal(), ID_NOUVELLE_SESSION);
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    app.ferme_programme();
    app.ExitInstance();

    // The notice names the standard in plain words.
    const CString notice = load_string(IDS_REGLES_NON_INSTALLEES);
    EXPECT_EQ(notice.Find(u"*"), -1);
    EXPECT_EQ(notice.Find(u"already open"), -1);
}

TEST(ParcoursAntibio, TheDigestKeyShowsTheNameAndTheMd5OfAChosenFile)
{
    ParcoursAntibio p;
    p.demarre();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    p.passe_en_zones();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    QAction* touche = nullptr;
    for (QAction* a : p.app->cadre_principal()->main_window()->actions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_M))
            touche = a;
    ASSERT_NE(touche, nullptr);
    const fs::path regles = p.programme / "CUSTOM.csv";
    const std::optional<CString> md5 = Cmd5Hash::digest_file(from_fs_path(regles));
    ASSERT_TRUE(md5.has_value());
    p.m.hote.expect_file({from_fs_path(regles)}).expect_box_text(u"CUSTOM.csv\n" + *md5, IDOK);
    touche->trigger();
    EXPECT_TRUE(p.m.hote.done());
}

namespace {

// A service key of the zone mode's accelerators, Ctrl+Alt+Shift with `cle`,
// pressed in the active main window where the focus is.
void touche_service(ParcoursAntibio& p, int cle)
{
    QWidget* principale = p.app->cadre_principal()->main_window();
    principale->activateWindow();
    QApplication::setActiveWindow(principale);
    QWidget* cible = QApplication::focusWidget() ? QApplication::focusWidget() : principale;
    appuie(cible, cle, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    traite_evenements();
}

} // namespace

// The reference-plate analyses from their keys, on a control plate of 960
// pixels (an 88.9 mm field) whose zones are 11, 16, 12, 13, 19 and 10 mm
// wide: against the reference diameters each is S when one of them admits
// it and R when none does, whatever the set's rules say. The square plate's
// key analyses the plate five times.
TEST(ParcoursAntibio, TheReferencePlateKeysAnalyseAgainstTheReferenceDiameters)
{
    ParcoursAntibio p;
    p.ouvre_zones_avec_le_jeu();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    synthetic::AntibiogramSpec spec;
    spec.size = 960;
    spec.image_mm = 88.9;
    spec.seed = 5;
    spec.ring_start_deg = 20;
    spec.zone_mm = {5.5, 8, 6, 6.5, 9.5, 5};
    const fs::path plaque = p.m.racine() / "etalon.png";
    ASSERT_GT(synthetic::make_antibiogram(spec).image.enregistre_image(from_fs_path(plaque), FORMAT_IMAGE_PNG), 0);
    // Session > Import image of the plate.
    const auto importe = [&] {
        p.m.hote.expect_file({from_fs_path(plaque)});
        EXPECT_TRUE(execute_command(*p.app->cadre_principal(), ID_IMPORTER_IMAGE));
        traite_evenements();
    };
    importe();

    // Ctrl+Alt+Shift+E: No leaves the session as it is.
    p.m.hote.expect_box(IDS_QUESTION_ANALYSE_ETALON, IDNO);
    touche_service(p, Qt::Key_E);
    ASSERT_TRUE(p.m.hote.done());
    EXPECT_TRUE(p.doc->echantillons().empty());
    p.m.hote.expect_box(IDS_QUESTION_ANALYSE_ETALON, IDYES);
    touche_service(p, Qt::Key_E);
    ASSERT_TRUE(p.m.hote.done());
    ASSERT_EQ(p.doc->echantillons().size(), 1u);
    EXPECT_FALSE(p.doc->analyse_etalon());
    const CEchantillon_antibio& e = p.dernier();
    ASSERT_EQ(e.m_nombre_zones, 6);
    std::map<int, std::string> categories;
    for (int i = 0; i < e.m_nombre_zones; ++i) {
        categories[diametre_entier(2 * e.m_rayons_zones[i])] = e.m_interpretations[i].ToUtf8();
        EXPECT_EQ(e.m_disques[i].categorie, e.m_interpretations[i] == u"S" ? CATEGORIE_S : CATEGORIE_R) << i;
        // The set's rules are not looked at.
        EXPECT_TRUE(e.m_codes_antibiotiques[i].IsEmpty()) << i;
    }
    EXPECT_EQ(categories,
              (std::map<int, std::string>{{10, "S"}, {11, "S"}, {12, "R"}, {13, "R"}, {16, "S"}, {19, "S"}}));
    // Session > Export session to PDF: each disc is named as the grid names
    // it (the set's antibiotic), never left a bare " :".
    const fs::path pdf = p.m.racine() / "etalon.pdf";
    p.m.hote.expect_file({from_fs_path(pdf)});
    EXPECT_TRUE(execute_command(*p.app->cadre_principal(), ID_EXPORTER_PDF));
    EXPECT_TRUE(p.m.hote.done());
    const std::string texte = texte_pdf(pdf, 1);
    int nommes = 0;
    for (int i = 0; i < e.m_nombre_zones; ++i) {
        if (e.m_noms_antibiotiques[i].IsEmpty())
            continue;
        ++nommes;
        EXPECT_NE(texte.find(e.m_noms_antibiotiques[i].ToUtf8() + " :"), std::string::npos)
            << e.m_noms_antibiotiques[i].ToUtf8() << "\n" << texte;
    }
    EXPECT_EQ(nommes, 4);

    // Ctrl+Alt+Shift+Q on the picture imported again (the sample above no
    // longer under review): five analyses of the square plate, by the rules.
    importe();
    p.m.hote.expect_box(IDS_QUESTION_ANALYSE_ETALON_CARREE, IDYES);
    touche_service(p, Qt::Key_Q);
    ASSERT_TRUE(p.m.hote.done());
    ASSERT_EQ(p.doc->echantillons().size(), 6u);
    EXPECT_FALSE(p.doc->analyse_etalon_carree());
    EXPECT_FALSE(p.dernier().m_codes_antibiotiques[0].IsEmpty());
}

namespace {

// A zone row as the user reads it: the zone's slot, its antibiotic, its
// diameter, its category and its breakpoints.
struct LigneZone {
    int zone = -1;
    std::string antibiotique, diametre, categorie, seuils;
    bool operator==(const LigneZone&) const = default;
};

void PrintTo(const LigneZone& l, std::ostream* os)
{
    *os << "{" << l.zone << ", \"" << l.antibiotique << "\", " << l.diametre << ", \"" << l.categorie << "\", \""
        << l.seuils << "\"}";
}

std::string texte(const QTreeWidgetItem* item, int colonne) { return item->text(colonne).toStdString(); }

// The zone rows of sample `indice` as the live grid's widget shows them.
std::vector<LigneZone> lignes_grille(const CResultats_antibio& grille, long indice)
{
    std::vector<LigneZone> lignes;
    for (int z = 0; z < NOMBRE_ANTIBIOTIQUES_MAX; ++z) {
        const int r = grille.table().ligne_zone(indice, z);
        if (r < 0)
            continue;
        const QTreeWidgetItem* item = grille.arbre()->topLevelItem(r);
        lignes.push_back({z, texte(item, COL_ANTIBIOTIQUE), texte(item, COL_DIAMETRE), texte(item, COL_CATEGORIE),
                          texte(item, COL_SEUILS)});
    }
    return lignes;
}

// The record dialog's zone list as the grid's rows would fill it: the
// antibiotic (the disc's number when it has none), the diameter and the
// category; it shows no breakpoints.
std::vector<LigneZone> comme_fiche(std::vector<LigneZone> lignes)
{
    for (LigneZone& l : lignes) {
        if (l.antibiotique.empty())
            l.antibiotique = std::to_string(l.zone + 1);
        l.zone = -1;
        l.seuils.clear();
    }
    return lignes;
}

std::vector<LigneZone> lignes_fiche(CDialog& fiche)
{
    std::vector<LigneZone> lignes;
    CWnd* liste = fiche.GetDlgItem(IDC_FA_ZONES);
    auto* arbre = liste ? qobject_cast<QTreeWidget*>(liste->widget()) : nullptr;
    if (!arbre)
        return lignes;
    for (int r = 0; r < arbre->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = arbre->topLevelItem(r);
        lignes.push_back({-1, texte(item, 0), texte(item, 1), texte(item, 3), {}});
    }
    return lignes;
}

} // namespace

// The box-8 plate with the lab's four antibiotics: a disc added where it
// sorts first (it carries the first place's antibiotic), and one removed on a
// plate that has an added disc; after each step every zone row of the live
// grid names the antibiotic its disc has on the canvas, and equals the
// record's rows and the reopened session's.
TEST(ParcoursAntibio, TheLiveGridFollowsTheDiscsThroughAdditionsAndRemovals)
{
    if (!fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << box8;
    ParcoursAntibio p;
    write_file(p.programme / "CUSTOM.csv", ";;Default\r\n"
                                           "AMP2;Ampicillin 2;14-19\r\n"
                                           "NOR10;Norfloxacin 10;17-22\r\n"
                                           "VA5;Vancomycin 5;12-12\r\n"
                                           "CN30;Gentamicin 30;17-17\r\n");
    p.ouvre_zones_avec_le_jeu({u"AMP2", u"NOR10", u"VA5", u"CN30"});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_EQ(p.doc->regles_antibiotiques().size(), 4u);
    p.m.hote.expect_file({from_fs_path(box8)}).expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_IMPORTER_IMAGE));

    CImageAntibioWnd& canevas = p.doc->vue_image()->fenetre();
    const auto client = [&](int x, int y) {
        return QPoint(static_cast<int>((x - canevas.m_source.left) * canevas.m_echelle + 0.5),
                      static_cast<int>((y - canevas.m_source.top) * canevas.m_echelle + 0.5));
    };
    // A right click on the canvas, as the mouse gives it.
    const auto clic_droit = [&](int x, int y) {
        QTest::mouseClick(canevas.widget(), Qt::RightButton, {}, client(x, y));
        traite_evenements();
    };
    // Near the top, just right of the plate's centre line: the first place
    // clockwise from the top.
    const auto ajoute_en_tete = [&] {
        const CEchantillon_antibio& e = p.dernier();
        const int cx = canevas.image()->largeur() / 2, cy = canevas.m_hauteur_image / 2;
        double rayon = 0;
        for (int i = 0; i < e.m_nombre_zones; ++i)
            rayon += std::hypot(e.m_disques[i].x - cx, e.m_disques[i].y - cy) / e.m_nombre_zones;
        const double t = -std::numbers::pi / 2 + 0.2;
        clic_droit(cx + static_cast<int>(0.6 * rayon * std::cos(t)), cy + static_cast<int>(0.6 * rayon * std::sin(t)));
        EXPECT_TRUE(canevas.m_ajout);
        EXPECT_EQ(canevas.m_index_modifie, 0);
    };
    // Every disc's grid row carries the antibiotic the canvas labels it with.
    const auto suit_les_disques = [&](const std::vector<LigneZone>& lignes) {
        for (const LigneZone& l : lignes) {
            const CString code = canevas.m_codes[l.zone];
            if (code.IsEmpty())
                EXPECT_EQ(l.antibiotique, "") << l.zone;
            else
                EXPECT_EQ(l.antibiotique.substr(0, code.GetLength() + 1), code.ToUtf8() + " ") << l.zone;
            EXPECT_EQ(l.categorie.empty(), code.IsEmpty()) << l.zone;
        }
    };
    const auto fiche = [&](long indice) {
        std::vector<LigneZone> lignes;
        p.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
            lignes = lignes_fiche(d);
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
        });
        const CResultats_antibio& grille = p.rapport()->resultats();
        double_click_row(*grille.arbre(), grille.table().ligne_echantillon(indice));
        traite_evenements();
        return lignes;
    };

    // Sample 1: a disc added in the first place.
    ASSERT_TRUE(press(*p.reglages, IDC_ANALYSE));
    ASSERT_EQ(p.dernier().m_nombre_zones, 4);
    ajoute_en_tete();
    const std::vector<LigneZone> ajout = lignes_grille(p.rapport()->resultats(), 0);
    ASSERT_EQ(ajout.size(), 5u);
    suit_les_disques(ajout);
    EXPECT_EQ(ajout[0].antibiotique, "AMP2 Ampicillin 2");
    const auto amp2 = std::find_if(ajout.begin(), ajout.end(), [](const LigneZone& l) {
        return l.antibiotique == "AMP2 Ampicillin 2";
    });
    ASSERT_NE(amp2, ajout.end());
    EXPECT_FALSE(amp2->categorie.empty());
    EXPECT_EQ(amp2->seuils, "14 / 19");
    EXPECT_EQ(fiche(0), comme_fiche(ajout));

    // Sample 2: a disc added in the first place, then NOR10's disc removed.
    ASSERT_TRUE(press(*p.reglages, IDC_ANALYSE));
    ASSERT_EQ(p.doc->echantillons().size(), 2u);
    ajoute_en_tete();
    suit_les_disques(lignes_grille(p.rapport()->resultats(), 1));
    const int nor10 = static_cast<int>(std::find(canevas.m_codes, canevas.m_codes + 6, CString(u"NOR10")) - canevas.m_codes);
    ASSERT_LT(nor10, 6);
    clic_droit(canevas.m_disques[nor10].x, canevas.m_disques[nor10].y);
    EXPECT_TRUE(canevas.m_suppression);
    const std::vector<LigneZone> retrait = lignes_grille(p.rapport()->resultats(), 1);
    ASSERT_EQ(retrait.size(), 4u);
    suit_les_disques(retrait);
    EXPECT_EQ(std::count_if(retrait.begin(), retrait.end(), [](const LigneZone& l) { return !l.categorie.empty(); }), 4);
    EXPECT_EQ(fiche(1), comme_fiche(retrait));

    // Saved, closed and opened again: the same rows.
    p.enregistre_ferme_rouvre(p.m.racine() / "discs.bio");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_EQ(lignes_grille(p.rapport()->resultats(), 0), ajout);
    EXPECT_EQ(lignes_grille(p.rapport()->resultats(), 1), retrait);
    EXPECT_TRUE(p.m.hote.done());
}

namespace {

// A user's choice in a list of a window: the item, then its notification.
bool choisit_item(CWnd& fenetre, int id, int item)
{
    auto* box = qobject_cast<QComboBox*>(fenetre.control(id));
    if (!box || !box->isEnabled() || item >= box->count())
        return false;
    box->setCurrentIndex(item);
    emit box->activated(item);
    return true;
}

CDialog* editeur_ouvert() { return dynamic_cast<CDialog*>(editeur_antibio()); }

// A set being created: Next twice to the sample page, 16 discs chosen.
void choisit_seize_disques(CDialog& editeur)
{
    ASSERT_TRUE(press(editeur, IDC_ENREGISTRER_ANTIBIO));
    ASSERT_TRUE(press(editeur, IDC_ENREGISTRER_ANTIBIO));
    ASSERT_TRUE(press(editeur, IDC_NOMBRE_16));
    traite_evenements();
}

// Lines of the trail that record an analysis.
size_t analyses(const std::vector<std::string>& messages)
{
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [](const std::string& l) {
        return l.find("Automatic analysis") != std::string::npos;
    }));
}

} // namespace

// A set made during the review of a recorded sample, by "+" or by the
// duplicate button, with 16 discs chosen on its third page: neither Cancel
// nor Save changes the sample, the session's creation or the analyses of the
// trail; Cancel returns the form to the lab's set and its rules, and the next
// plate is interpreted with them at once.
TEST_F(ZonesAnalysees, ASetMadeDuringAReviewNeverChangesTheRecordedSample)
{
    ASSERT_TRUE(p.doc->occupe());
    const CEchantillon_antibio avant(p.dernier());
    const CEchantillon_antibio* adresse = &p.dernier();
    const CString creation = p.doc->date_creation() + u" " + p.doc->heure_creation();
    const size_t analyses_avant = analyses(p.m.messages());

    struct Cas {
        const char* nom;
        int bouton;
        bool confirme;
    };
    const auto essaie = [&](const Cas& c) {
        SCOPED_TRACE(c.nom);
        const int jeux = liste_parametres_antibio().GetCount();
        ASSERT_TRUE(press(*p.reglages, c.bouton));
        CDialog* editeur = editeur_ouvert();
        ASSERT_NE(editeur, nullptr);
        ASSERT_NO_FATAL_FAILURE(choisit_seize_disques(*editeur));
        if (c.confirme) {
            ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));  // Next: lighting
            ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));  // Save
        } else {
            ASSERT_TRUE(press(*editeur, IDC_ANNULER_ANTIBIO));
        }
        traite_evenements();
        EXPECT_EQ(editeur_ouvert(), nullptr);
        EXPECT_EQ(liste_parametres_antibio().GetCount(), jeux + (c.confirme ? 1 : 0));

        ASSERT_EQ(p.doc->echantillons().size(), 1u);
        EXPECT_EQ(&p.dernier(), adresse);
        EXPECT_TRUE(p.dernier().est_egal(avant));
        EXPECT_EQ(p.doc->date_creation() + u" " + p.doc->heure_creation(), creation);
        EXPECT_EQ(analyses(p.m.messages()), analyses_avant);
        if (!c.confirme) {
            // The review goes on, on the lab's set and its rules.
            EXPECT_TRUE(p.doc->occupe());
            ASSERT_NE(p.doc->parametre(), nullptr);
            EXPECT_EQ(p.doc->parametre()->m_nom, NOM_JEU);
            EXPECT_EQ(p.reglages->combo().combo()->currentText(), to_qt(NOM_JEU));
            EXPECT_EQ(p.doc->regles_antibiotiques().size(), 4u);
        }
    };
    essaie({"new set cancelled", IDC_NOUVEAU_PARAMETRE_ANTIBIO, false});
    essaie({"duplicate cancelled", IDC_DUPLIQUE_PARAMETRE_ANTIBIO, false});
    // Saved, a set becomes the session's as one chosen from the list does:
    // the review ends, the sample as it was.
    essaie({"new set saved", IDC_NOUVEAU_PARAMETRE_ANTIBIO, true});
    essaie({"duplicate saved", IDC_DUPLIQUE_PARAMETRE_ANTIBIO, true});
    p.choisit_jeu();
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    // The next plate, right after: the lab's antibiotics and categories.
    p.analyse_une_autre();
    ASSERT_EQ(p.doc->echantillons().size(), 2u);
    const CEchantillon_antibio& suivant = *p.doc->echantillons().back();
    EXPECT_EQ(suivant.m_parametre.m_nom, NOM_JEU);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(suivant.m_codes_antibiotiques[i].IsEmpty()) << i;
        EXPECT_FALSE(suivant.m_interpretations[i].IsEmpty()) << i;
    }
    EXPECT_TRUE(p.doc->echantillons().front()->est_egal(avant));
    EXPECT_TRUE(p.m.hote.done());
}

// The set's antibiotic of the first place changed by its form's "Change"
// button while the sample is reviewed: the sample keeps its antibiotic until
// Save; Cancel leaves it whole; Save makes it one change of the record, in
// its history, the trail and its row of the list.
TEST_F(ZonesAnalysees, AConfirmedAntibioticChangeIsOneAuditedEditOfTheReviewedSample)
{
    const CEchantillon_antibio avant(p.dernier());
    ASSERT_EQ(avant.m_codes_antibiotiques[0], CString(u"AMP"));
    const CResultats_antibio& grille = p.rapport()->resultats();
    const auto commentaire = [&] {
        return grille.arbre()->topLevelItem(grille.table().ligne_echantillon(0))->text(COL_COMMENTAIRE).toStdString();
    };
    ASSERT_NE(commentaire(), "Record was later modified");

    QMainWindow* principale = p.app->cadre_principal()->main_window();
    principale->showNormal();
    traite_evenements();
    PaintCounter peintures;
    p.doc->vue_image()->fenetre().widget()->installEventFilter(&peintures);
    for (const bool confirme : {false, true}) {
        SCOPED_TRACE(confirme ? "saved" : "cancelled");
        const size_t lignes = p.m.messages().size();
        ASSERT_TRUE(press(*p.reglages, IDC_CHANGE_ANTIBIOTIQUES));
        CDialog* editeur = editeur_ouvert();
        ASSERT_NE(editeur, nullptr);
        // Place 1: Vancomycin (the fourth rule).
        ASSERT_TRUE(choisit_item(*editeur, IDC_ANTIBIOTIQUE_1, 4));
        traite_evenements();
        EXPECT_TRUE(p.dernier().est_egal(avant));
        traite_evenements();
        const int peint = peintures.paints;
        ASSERT_TRUE(press(*editeur, confirme ? IDC_ENREGISTRER_ANTIBIO : IDC_ANNULER_ANTIBIO));
        traite_evenements();
        ASSERT_EQ(editeur_ouvert(), nullptr);
        ASSERT_EQ(p.doc->echantillons().size(), 1u);
        if (!confirme) {
            EXPECT_TRUE(p.dernier().est_egal(avant));
            EXPECT_EQ(p.m.messages().size(), lignes);
            EXPECT_NE(commentaire(), "Record was later modified");
            continue;
        }
        const CEchantillon_antibio& e = p.dernier();
        EXPECT_EQ(e.m_codes_antibiotiques[0], CString(u"VA"));
        EXPECT_FALSE(e.m_interpretations[0].IsEmpty());
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(e.m_codes_antibiotiques[i], avant.m_codes_antibiotiques[i]) << i;
        ASSERT_EQ(e.m_historique.size(), avant.m_historique.size() + 1);
        EXPECT_EQ(e.m_historique.back().m_texte, CString(u"Change settings \"Lab four\""));
        EXPECT_EQ(e.m_nombre_modifications, avant.m_nombre_modifications + 1);
        const std::vector<std::string> messages = p.m.messages();
        EXPECT_NE(std::find(messages.begin() + static_cast<std::ptrdiff_t>(lignes), messages.end(),
                            "Sample N° " + e.m_numero.ToUtf8() + ". Change settings \"Lab four\""),
                  messages.end());
        EXPECT_EQ(commentaire(), "Record was later modified");
        EXPECT_TRUE(p.doc->IsModified());

        // The canvas, painted again right away: the new antibiotic's code
        // over the first disc, its ring in the colour of the new category.
        EXPECT_GT(peintures.paints, peint);
        CImageAntibioWnd& canevas = p.doc->vue_image()->fenetre();
        RecordingDC dc;
        canevas.dessine(dc, 960, false, false);
        std::set<std::string> textes;
        for (const RecordingDC::Texte& t : dc.textes)
            textes.insert(t.texte.ToUtf8());
        EXPECT_TRUE(textes.contains("VA"));
        EXPECT_FALSE(textes.contains("AMP"));
        std::multiset<COLORREF> anneaux, attendus;
        for (const RecordingDC::Trace& t : dc.de_forme(RecordingDC::Forme::arc))
            anneaux.insert(t.stylo.color);
        for (int i = 0; i < e.m_parametre.m_nombre_antibiotiques; ++i) {
            const CDisque_antibiotique& d = e.m_disques[i];
            EXPECT_EQ(canevas.m_disques[i].categorie, d.categorie) << i;
            if (d.x != 0 && d.drapeaux[DISQUE_INTERPRETE])
                attendus.insert(CImageAntibioWnd::couleur_categorie(d.categorie, d.rayon_zone));
        }
        for (const COLORREF c : attendus)
            EXPECT_GE(anneaux.count(c), attendus.count(c)) << std::hex << c;
    }
    EXPECT_TRUE(p.m.hote.done());
}

namespace {

// Slot of the record nearest to (x, y).
int slot_proche(const CEchantillon_antibio& e, int x, int y)
{
    int meilleur = -1;
    double d = 1e9;
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i)
        if (e.m_disques[i].x != 0 && std::hypot(e.m_disques[i].x - x, e.m_disques[i].y - y) < d)
            d = std::hypot(e.m_disques[i].x - x, e.m_disques[i].y - y), meilleur = i;
    return meilleur;
}

} // namespace

// Discs added and removed by right clicks after ANALYSE, in several orders:
// after every click each disc of the record carries the antibiotic the
// lab's set gives the place it stands in (the set's antibiotics follow the
// plate's order, the places without one carry none), with its category when
// it has one; the canvas labels it so; a disc put back where one was removed
// carries that disc's antibiotic again.
TEST_F(ZonesAvecLeJeu, EveryDiscAddedOrRemovedByHandCarriesTheAntibioticOfItsPlace)
{
    const std::vector<CString> places = {u"AMP", u"GEN", u"NOR", u"VA", u"", u""};

    struct Pas {
        char action;     // 'a' add at an angle, 'r' remove a slot, 'b' put back the last removed
        double valeur;   // degrees clockwise from the top, or the slot
    };
    struct Cas {
        const char* nom;
        std::vector<Pas> pas;
    };
    const Cas cas[] = {
        {"add, remove, add", {{'a', 200}, {'r', 1}, {'a', 100}}},
        {"added before the first disc", {{'a', 10}}},
        {"one removed and put back", {{'r', 2}, {'b', 0}}},
        {"two removed, put back the other way round", {{'r', 0}, {'r', 1}, {'b', 0}, {'b', 0}}},
        {"removed, added elsewhere, put back", {{'r', 3}, {'a', 150}, {'b', 0}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new session of the same plate.
        ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_NOUVELLE_SESSION));
        traite_evenements();
        p.suit_document();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        p.choisit_jeu();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        p.importe_et_analyse();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const CEchantillon_antibio analyse(p.dernier());
        ASSERT_EQ(analyse.m_nombre_zones, 4);
        const SourisCanevasAntibio souris{p.doc->vue_image()->fenetre()};
        std::vector<CPoint> retires;
        for (const Pas& pas : c.pas) {
            const CEchantillon_antibio& e = p.dernier();
            const int avant = e.m_nombre_zones;
            if (pas.action == 'r') {
                const CDisque_antibiotique& d = e.m_disques[static_cast<int>(pas.valeur)];
                retires.emplace_back(d.x, d.y);
                souris.clic_droit(d.x, d.y);
                EXPECT_EQ(e.m_nombre_zones, avant - 1);
            } else {
                CPoint ou = pas.action == 'a' ? souris.libre(pas.valeur) : retires.back();
                if (pas.action == 'b')
                    retires.pop_back();
                souris.clic_droit(ou.x, ou.y);
                ASSERT_EQ(e.m_nombre_zones, avant + 1);
                const int ajoute = souris.canevas.m_index_modifie;
                ASSERT_GE(ajoute, 0);
                EXPECT_EQ(e.m_codes_antibiotiques[ajoute], places[static_cast<size_t>(ajoute)]) << ajoute;
            }
            int disques = 0;
            for (int i = 0; i < static_cast<int>(places.size()); ++i) {
                if (e.m_disques[i].x == 0)
                    continue;
                ++disques;
                EXPECT_EQ(e.m_codes_antibiotiques[i], places[static_cast<size_t>(i)]) << i;
                EXPECT_EQ(e.m_interpretations[i].IsEmpty(), places[static_cast<size_t>(i)].IsEmpty()) << i;
                EXPECT_EQ(souris.canevas.m_codes[i], e.m_codes_antibiotiques[i]) << i;
            }
            EXPECT_EQ(disques, e.m_nombre_zones);
        }
        // Every removed disc put back and none added elsewhere: each disc
        // carries the antibiotic the analysis gave it.
        if (std::none_of(c.pas.begin(), c.pas.end(), [](const Pas& pas) { return pas.action == 'a'; }))
            for (int i = 0; i < analyse.m_nombre_zones; ++i) {
                const int j = slot_proche(p.dernier(), analyse.m_disques[i].x, analyse.m_disques[i].y);
                ASSERT_GE(j, 0);
                EXPECT_EQ(p.dernier().m_codes_antibiotiques[j], analyse.m_codes_antibiotiques[i]) << i;
            }
        p.doc->SetModifiedFlag(false);
    }
}

// Once the review of a corrected sample ends (its record opened and closed,
// or the next picture imported), the canvas shows the plain picture without
// the counts of hand additions and removals.
TEST_F(ZonesAvecLeJeu, TheHandCorrectionCountsGoWhenTheReviewEnds)
{
    for (const bool par_la_fiche : {true, false}) {
        SCOPED_TRACE(par_la_fiche ? "record opened and closed" : "next picture");
        p.analyse_une_autre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ASSERT_TRUE(p.doc->occupe());
        const SourisCanevasAntibio souris{p.doc->vue_image()->fenetre()};
        const CDisque_antibiotique premier = p.dernier().m_disques[0];
        souris.clic_droit(premier.x, premier.y);
        const CPoint ou = souris.libre(200);
        souris.clic_droit(ou.x, ou.y);
        souris.canevas.widget()->grab();
        ASSERT_EQ(souris.canevas.m_ajouts_manuels, 1);
        ASSERT_EQ(souris.canevas.m_suppressions_manuelles, 1);

        if (par_la_fiche) {
            p.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [](CDialog& d) { d.OnCmdMsg(IDCANCEL, 0, nullptr); });
            const CResultats_antibio& grille = p.rapport()->resultats();
            double_click_row(*grille.arbre(),
                             grille.table().ligne_echantillon(static_cast<long>(p.doc->echantillons().size()) - 1));
        } else {
            p.m.hote.expect_file({from_fs_path(box8)}).expect_box(IDS_IMAGE_NON_CARREE, IDOK);
            ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_IMPORTER_IMAGE));
        }
        traite_evenements();
        EXPECT_FALSE(p.doc->occupe());
        souris.canevas.widget()->grab();
        EXPECT_EQ(souris.canevas.m_ajouts_manuels, 0);
        EXPECT_EQ(souris.canevas.m_suppressions_manuelles, 0);
        EXPECT_TRUE(p.m.hote.done());
    }
}

namespace {

} // namespace

// A session of two recorded samples, saved, the second under review: every
// command of the mode's menus and keys that does not edit a sample, opened
// and cancelled; every set button and editor page, opened, changed and
// cancelled; a set created and one duplicated, each confirmed with 16 discs.
// The recorded samples, their interpretation, the session's creation and
// the session file are the same afterwards, and the trail records no
// analysis.
TEST_F(ZonesAnalysees, CommandsSetsAndEditorPagesLeaveTheRecordedSamplesAndTheSessionFile)
{
    p.analyse_une_autre();
    ASSERT_EQ(p.doc->echantillons().size(), 2u);
    const fs::path session = p.m.racine() / "review.bio";
    p.m.hote.expect_file({from_fs_path(session)});
    ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_ENREGISTRER_SESSION));
    traite_evenements();
    ASSERT_TRUE(p.m.hote.done());
    ASSERT_TRUE(fs::exists(session));
    ASSERT_TRUE(p.doc->occupe());

    std::vector<CEchantillon_antibio> avant;
    for (const auto& e : p.doc->echantillons())
        avant.push_back(*e);
    const std::string fichier = read_file(session);
    const CString creation = p.doc->date_creation() + u" " + p.doc->heure_creation();
    const size_t analyses_avant = analyses(p.m.messages());
    CAntibioDoc* const doc = p.doc;

    {
        // Whatever a command asks is answered by Cancel (No for a question).
        ScriptedHost utilisateur([](const std::string&) {});
        const std::set<UINT> hors = {
            ID_NOUVELLE_SESSION, ID_ENREGISTRER_SESSION, ID_APP_EXIT, ID_MODE_COMPTEUR, ID_MODE_ANTIBIO,
            ID_ANALYSE_DOSSIER,   // records samples
            // Options of the program, not windows to open and cancel.
            ID_OPTION_IMAGES, ID_NUMEROTATION_AUTO, ID_NUMEROTATION_MANUELLE, ID_SAUVEGARDE_AUTO,
            ID_SAUVEGARDE_MANUELLE, ID_MODE_SEMI_AUTOMATIQUE, ID_MODE_AUTONOME};
        std::vector<UINT> faites;
        for (const UINT id : commandes_menus_touches(IDR_ANTIBIO)) {
            if (hors.count(id) || !command_state(*p.app->cadre_principal(), id).enabled())
                continue;
            SCOPED_TRACE(id);
            execute_command(*p.app->cadre_principal(), id);
            traite_evenements();
            if (CDialog* editeur = editeur_ouvert())
                press(*editeur, IDC_ANNULER_ANTIBIO);
            traite_evenements();
            ASSERT_EQ(p.app->document_actif(), doc);
            faites.push_back(id);
        }
        EXPECT_GT(faites.size(), 15u);

        // The set buttons and each page of the editor: a field changed, then
        // Cancel; the "< Add... >" entry; delete and reset refused.
        struct Page {
            int bouton, champ;
        };
        for (const Page page : {Page{IDC_CHANGE_STANDARD, IDC_NORME_EUCAST}, Page{IDC_CHANGE_MILIEU, IDC_GELOSE_SANG},
                                Page{IDC_CHANGE_ANTIBIOTIQUES, IDC_NOMBRE_16},
                                Page{IDC_CHANGE_ANTIBIOTIQUES, IDC_ANTIBIOTIQUE_1},
                                Page{IDC_CHANGE_ECLAIRAGE, IDC_ECLAIRAGE_HAUT}}) {
            SCOPED_TRACE(page.champ);
            ASSERT_TRUE(press(*p.reglages, page.bouton));
            CDialog* editeur = editeur_ouvert();
            ASSERT_NE(editeur, nullptr);
            if (page.champ == IDC_ANTIBIOTIQUE_1)
                EXPECT_TRUE(choisit_item(*editeur, page.champ, 3));
            else
                press(*editeur, page.champ);
            traite_evenements();
            ASSERT_TRUE(press(*editeur, IDC_ANNULER_ANTIBIO));
            traite_evenements();
            ASSERT_EQ(editeur_ouvert(), nullptr);
        }
        QComboBox* jeux_form = p.reglages->combo().combo();
        ASSERT_NE(jeux_form, nullptr);
        jeux_form->setCurrentIndex(0);
        emit jeux_form->activated(0);
        traite_evenements();
        if (CDialog* editeur = editeur_ouvert())
            press(*editeur, IDC_ANNULER_ANTIBIO);
        traite_evenements();
        const int jeux = liste_parametres_antibio().GetCount();
        press(*p.reglages, IDC_SUPPRIME_PARAMETRE_ANTIBIO);
        press(*p.reglages, IDC_REINITIALISE_PARAMETRES_ANTIBIO);
        traite_evenements();
        EXPECT_EQ(liste_parametres_antibio().GetCount(), jeux);
        EXPECT_EQ(p.doc->parametre()->m_nom, NOM_JEU);

        // A set created and one duplicated, through every page, 16 discs.
        for (const int bouton : {IDC_NOUVEAU_PARAMETRE_ANTIBIO, IDC_DUPLIQUE_PARAMETRE_ANTIBIO}) {
            SCOPED_TRACE(bouton);
            ASSERT_TRUE(press(*p.reglages, bouton));
            CDialog* editeur = editeur_ouvert();
            ASSERT_NE(editeur, nullptr);
            ASSERT_NO_FATAL_FAILURE(choisit_seize_disques(*editeur));
            ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
            ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
            traite_evenements();
            ASSERT_EQ(editeur_ouvert(), nullptr);
        }
        EXPECT_EQ(liste_parametres_antibio().GetCount(), jeux + 2);
        ASSERT_EQ(p.app->document_actif(), doc);
    }

    ASSERT_EQ(p.doc->echantillons().size(), avant.size());
    for (size_t i = 0; i < avant.size(); ++i) {
        const CEchantillon_antibio& e = *p.doc->echantillons()[i];
        EXPECT_TRUE(e.est_egal(avant[i])) << i;
        for (int z = 0; z < NOMBRE_ANTIBIOTIQUES_MAX; ++z) {
            EXPECT_EQ(e.m_codes_antibiotiques[z], avant[i].m_codes_antibiotiques[z]) << i << " " << z;
            EXPECT_EQ(e.m_interpretations[z], avant[i].m_interpretations[z]) << i << " " << z;
        }
    }
    EXPECT_EQ(p.doc->date_creation() + u" " + p.doc->heure_creation(), creation);
    EXPECT_EQ(analyses(p.m.messages()), analyses_avant);
    EXPECT_EQ(read_file(session), fichier);
}

namespace {

// A recorded sample as the record holds it, but for what names one record
// among others: its number, comment, picture file and history.
CEchantillon_antibio sans_identite(const CEchantillon_antibio& e)
{
    CEchantillon_antibio copie(e);
    copie.m_numero.Empty();
    copie.m_commentaire.Empty();
    copie.m_chemin_image.Empty();
    copie.m_taille_image = 0;
    return copie;
}

// The review of the last sample ended as a user ends it: its record opened
// from the list and closed.
void termine_revue(ParcoursAntibio& p)
{
    p.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [](CDialog& d) { d.OnCmdMsg(IDCANCEL, 0, nullptr); });
    const CResultats_antibio& grille = p.rapport()->resultats();
    double_click_row(*grille.arbre(),
                     grille.table().ligne_echantillon(static_cast<long>(p.doc->echantillons().size()) - 1));
    traite_evenements();
}

} // namespace

// One picture imported once and analysed again and again, the review ended
// between, by ANALYSE or by the square reference plate's key: every record
// is the first one's, zone for zone.
TEST_F(ZonesAvecLeJeu, APictureAnalysedAgainGivesTheSameRecordEachTime)
{
    const fs::path fantome = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "phantom-25mm.jpg";
    ASSERT_TRUE(fs::exists(fantome));
    struct Cas {
        const char* route;
        fs::path photo;
        bool touche;  // Ctrl+Alt+Shift+Q instead of the ANALYSE button
    };
    for (const Cas& c : {Cas{"ANALYSE, box-8", box8, false}, Cas{"ANALYSE, phantom", fantome, false},
                         Cas{"square reference plate key, box-8", box8, true}}) {
        SCOPED_TRACE(c.route);
        const size_t debut = p.doc->echantillons().size();
        // A sample of the previous picture may still be under review.
        p.m.hote.expect_file({from_fs_path(c.photo)}).expect_box(IDS_IMAGE_NON_CARREE, IDOK);
        ASSERT_TRUE(execute_command(*p.app->cadre_principal(), ID_IMPORTER_IMAGE));
        traite_evenements();
        ASSERT_TRUE(press(*p.reglages, IDC_ANALYSE));
        ASSERT_EQ(p.doc->echantillons().size(), debut + 1);
        const CEchantillon_antibio premier = sans_identite(p.dernier());
        ASSERT_GT(premier.m_nombre_zones, 0);
        if (c.touche) {
            // Its five samples, the first one's under review when the key is
            // pressed.
            p.m.hote.expect_box(IDS_QUESTION_ANALYSE_ETALON_CARREE, IDYES);
            touche_service(p, Qt::Key_Q);
            ASSERT_EQ(p.doc->echantillons().size(), debut + 6);
        } else {
            for (int fois = 0; fois < 2; ++fois) {
                termine_revue(p);
                EXPECT_FALSE(p.doc->occupe());
                ASSERT_TRUE(press(*p.reglages, IDC_ANALYSE));
                ASSERT_EQ(p.doc->echantillons().size(), debut + 2 + static_cast<size_t>(fois));
            }
        }
        for (size_t i = debut + 1; i < p.doc->echantillons().size(); ++i) {
            const CEchantillon_antibio encore = sans_identite(*p.doc->echantillons()[i]);
            EXPECT_TRUE(encore.est_egal(premier)) << "sample " << i;
            for (int z = 0; z < premier.m_nombre_zones; ++z)
                EXPECT_EQ(encore.m_rayons_zones[z], premier.m_rayons_zones[z]) << "sample " << i << " zone " << z;
        }
        EXPECT_TRUE(p.m.hote.done());
    }
}

// box-8 in 256 colours, as a PNG and as a GIF: the GIF imported and
// analysed, and the GIF of a batch, record what the PNG imported and
// analysed does, zone for zone.
TEST_F(ZonesAvecLeJeu, AGifRecordsWhatThePngOfTheSamePictureDoes)
{
    CSimple_image_DIB plaque;
    ASSERT_TRUE(plaque.importe_image(from_fs_path(box8), false));
    synthetic::Picture image{plaque.largeur(), plaque.hauteur(), {}};
    image.bgr.assign(plaque.pixels(), plaque.pixels() + plaque.taille_octets());
    image = synthetic::with_256_colours(image);
    const fs::path png = p.m.racine() / "box-8-256.png";
    const fs::path dossier = p.m.racine() / "plates" / NOM_JEU.ToUtf8();
    fs::create_directories(dossier);
    const fs::path gif = dossier / "G1.gif";
    ASSERT_TRUE(synthetic::write_png(png, image, synthetic::PngForm::rgb));
    ASSERT_TRUE(synthetic::write_gif(gif, image));

    const auto importe_et_analyse = [&](const fs::path& fichier) {
        const size_t avant = p.doc->echantillons().size();
        p.m.hote.expect_file({from_fs_path(fichier)});
        EXPECT_TRUE(execute_command(*p.app->cadre_principal(), ID_IMPORTER_IMAGE));
        traite_evenements();
        EXPECT_TRUE(press(*p.reglages, IDC_ANALYSE));
        EXPECT_EQ(p.doc->echantillons().size(), avant + 1);
    };
    const auto par_lot = [&](const fs::path& fichier) {
        const size_t avant = p.doc->echantillons().size();
        const fs::path session = p.m.racine() / "gif.bio";
        p.m.hote.expect_file({from_fs_path(fichier)}).expect_file({from_fs_path(session)});
        EXPECT_TRUE(execute_command(*p.app->cadre_principal(), ID_ANALYSE_DOSSIER));
        EXPECT_EQ(p.doc->echantillons().size(), avant + 1);
    };
    struct Route {
        const char* nom;
        std::function<void(const fs::path&)> suit;
        fs::path fichier;
    };
    std::optional<CEchantillon_antibio> reference;
    for (const Route& r : {Route{"PNG: import, ANALYSE", importe_et_analyse, png},
                           Route{"GIF: import, ANALYSE", importe_et_analyse, gif},
                           Route{"GIF: Ctrl+Shift+F11 on the set's folder", par_lot, gif}}) {
        SCOPED_TRACE(r.nom);
        r.suit(r.fichier);
        ASSERT_TRUE(p.m.hote.done());
        const CEchantillon_antibio e = sans_identite(p.dernier());
        ASSERT_GT(e.m_nombre_zones, 0);
        if (!reference) {
            reference = e;
            continue;
        }
        EXPECT_TRUE(e.est_egal(*reference));
        EXPECT_EQ(zones_par_disque(e), zones_par_disque(*reference));
    }
}

namespace {

// The cell address of 1-based `colonne`, `ligne` of a sheet.
std::string adresse_cellule(int colonne, int ligne)
{
    std::string adresse;
    for (int c = colonne; c > 0; c = (c - 1) / 26)
        adresse.insert(adresse.begin(), static_cast<char>('A' + (c - 1) % 26));
    return adresse + std::to_string(ligne);
}

// The text a workbook cell shows: its text, or its number as the grid's
// whole-number or one-decimal figures read.
std::string texte_cellule(const XlsxCell* c)
{
    if (!c)
        return {};
    if (c->kind == XlsxCell::Kind::text)
        return c->text;
    return CString::Formatted(u"%g", c->number).ToUtf8();
}

// The rows of a sample in the live grid and in the workbook of the Session
// menu's export, each as its (header, text) cells of the text columns: the
// number, the antibiotic, its category, the set and the standard.
using LigneTableau = std::map<std::string, std::string>;
const char* const k_colonnes_texte[] = {"Sample N°", "Antibiotic", "Category", "Parameters", "Standard"};

std::vector<LigneTableau> lignes_grille_texte(const CResultats_antibio& grille, long indice)
{
    std::map<std::string, int> colonnes;
    const QTreeWidgetItem* entete = grille.arbre()->headerItem();
    for (int c = 0; c < entete->columnCount(); ++c)
        colonnes[entete->text(c).toStdString()] = c;
    std::vector<LigneTableau> lignes;
    for (size_t r = 0; r < grille.table().lignes.size(); ++r) {
        if (grille.table().lignes[r].donnee != indice)
            continue;
        LigneTableau l;
        for (const char* nom : k_colonnes_texte)
            if (colonnes.count(nom))
                l[nom] = texte(grille.arbre()->topLevelItem(static_cast<int>(r)), colonnes[nom]);
        lignes.push_back(l);
    }
    return lignes;
}

std::vector<LigneTableau> lignes_classeur(const XlsxSheet& feuille, const std::string& numero)
{
    std::map<std::string, int> colonnes;
    for (int c = 1; c <= feuille.last_column(); ++c)
        if (const XlsxCell* entete = feuille.find(adresse_cellule(c, 6)))
            colonnes[entete->text] = c;
    std::vector<LigneTableau> lignes;
    bool dans_echantillon = false;
    for (int r = 7; r <= feuille.last_row(); ++r) {
        const std::string n = texte_cellule(feuille.find(adresse_cellule(1, r)));
        if (!n.empty())
            dans_echantillon = n == numero;
        if (!dans_echantillon)
            continue;
        LigneTableau l;
        for (const char* nom : k_colonnes_texte)
            if (colonnes.count(nom))
                l[nom] = texte_cellule(feuille.find(adresse_cellule(colonnes[nom], r)));
        lignes.push_back(l);
    }
    return lignes;
}

} // namespace

// A 16-disc set created during the review of a recorded sample, by the "+"
// button and by the list's "< Add... >" entry, then a new picture and
// ANALYSE: the set reaches the next analysis as a set chosen from the list
// does. The new record holds the set and its 16 places; the live grid and
// the workbook show as many rows, each naming the set; the trail names the
// set at the analysis and holds no line of a change nobody made (no disc
// moved, no zone changed), and the sample reviewed when the set was made is
// as it was.
TEST_F(ZonesAnalysees, ASixteenDiscSetMadeDuringAReviewReachesTheNextAnalysisWhole)
{
    struct Route {
        const char* nom;
        const char16_t* jeu;
        std::function<void()> ouvre;
    };
    const Route routes[] = {
        {"the + button", u"P16", [&] { ASSERT_TRUE(press(*p.reglages, IDC_NOUVEAU_PARAMETRE_ANTIBIO)); }},
        {"the list's < Add... > entry", u"P16 bis",
         [&] {
             QComboBox* jeux = p.reglages->combo().combo();
             ASSERT_NE(jeux, nullptr);
             jeux->setCurrentIndex(0);
             emit jeux->activated(0);
         }},
    };
    p.m.hote.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    for (const Route& route : routes) {
        SCOPED_TRACE(route.nom);
        if (!p.doc->occupe())
            p.analyse_une_autre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ASSERT_TRUE(p.doc->occupe());
        const CEchantillon_antibio revu(p.dernier());
        const size_t revu_rang = p.doc->echantillons().size() - 1;
        const size_t lignes = p.m.messages().size();

        route.ouvre();
        traite_evenements();
        CDialog* editeur = editeur_ouvert();
        ASSERT_NE(editeur, nullptr);
        // 16 discs; Next; the name; Save.
        ASSERT_NO_FATAL_FAILURE(choisit_seize_disques(*editeur));
        ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
        ASSERT_TRUE(type_into(*editeur, IDC_NOM_PARAMETRE_ANTIBIO, route.jeu));
        ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
        traite_evenements();
        ASSERT_EQ(editeur_ouvert(), nullptr);
        ASSERT_NE(p.doc->parametre(), nullptr);
        EXPECT_EQ(p.doc->parametre()->m_nom, CString(route.jeu));

        p.analyse_une_autre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const CEchantillon_antibio& e = p.dernier();
        const long rang = static_cast<long>(p.doc->echantillons().size()) - 1;
        EXPECT_EQ(e.m_parametre.m_nom, CString(route.jeu));
        EXPECT_EQ(e.m_parametre.m_nombre_antibiotiques, 16);
        EXPECT_TRUE(p.doc->echantillons()[revu_rang]->est_egal(revu));
        EXPECT_EQ(p.doc->echantillons()[revu_rang]->m_historique.size(), revu.m_historique.size());

        // The grid and the workbook: the sample's row naming the set, then
        // one row per zone of the record.
        const std::vector<LigneTableau> grille = lignes_grille_texte(p.rapport()->resultats(), rang);
        ASSERT_EQ(grille.size(), static_cast<size_t>(1 + nombre_disques_fiche(e)));
        EXPECT_EQ(grille.front().at("Sample N°"), e.m_numero.ToUtf8());
        EXPECT_EQ(grille.front().at("Parameters"), CString(route.jeu).ToUtf8());
        p.m.hote.opened.clear();
        EXPECT_TRUE(execute_command(*p.app->cadre_principal(), ID_EXPORTER_EXCEL));
        ASSERT_EQ(p.m.hote.opened.size(), 1u);
        EXPECT_EQ(lignes_classeur(read_xlsx(p.m.hote.opened[0].ToUtf8()).sheets.at(0), e.m_numero.ToUtf8()), grille);

        // The trail: the analysis with the set, no line of a change of a record.
        const std::vector<std::string> messages = p.m.messages();
        const std::vector<std::string> ecrites(messages.begin() + static_cast<std::ptrdiff_t>(lignes), messages.end());
        EXPECT_EQ(std::count_if(ecrites.begin(), ecrites.end(),
                                [&](const std::string& l) {
                                    return l.find("Automatic analysis") != std::string::npos &&
                                           l.find(CString(route.jeu).ToUtf8()) != std::string::npos;
                                }),
                  1)
            << testing::PrintToString(ecrites);
        for (const std::string& l : ecrites) {
            EXPECT_EQ(l.find("moved"), std::string::npos) << l;
            EXPECT_EQ(l.find("manually"), std::string::npos) << l;
            EXPECT_EQ(l.find("Change settings"), std::string::npos) << l;
        }

        // The record dialog lists the record's zones, none beyond them.
        p.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
            EXPECT_EQ(static_cast<int>(lignes_fiche(d).size()), nombre_disques_fiche(e));
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
        });
        double_click_row(*p.rapport()->resultats().arbre(), p.rapport()->resultats().table().ligne_echantillon(rang));
        EXPECT_TRUE(p.m.hote.done());
    }
}
