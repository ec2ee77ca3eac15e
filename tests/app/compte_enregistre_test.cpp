// A user's whole road through the colony counter on a temporary machine:
// start, import a real plate photograph, COUNT it with the factory set for
// a spread plate, correct one mark, SAVE it into a session file, and find
// the sample again when the session is reopened.

#include "tests/app/machine.h"
#include "tests/app/clic_formulaire.h"

#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "links/liens_reels.h"
#include "parameters/compteur/dialog_parametre.h"
#include "model/compteur/enregistrement.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "platform/core/version_info.h"
#include "platform/ui/controls.h"
#include "records/compteur/dialog_echantillon_compteur.h"
#include "reports/publication_classeur.h"
#include "resource_ids.h"
#include "tests/links/robot_factice.h"
#include "tests/links/source_odbc.h"
#include "tests/reports/outils_rapport.h"
#include "tests/support/photographies.h"
#include "tests/support/recording_dc.h"
#include "tests/support/window/canvas_painting.h"
#include "tests/support/xlsx_reader.h"
#include "tests/support/results_list.h"
#include "tests/support/default_button.h"
#include "tests/counter/working_sample.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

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
    s.vue = s.doc ? dynamic_cast<CReglagesCompteurView*>(s.doc->vue_reglages()) : nullptr;
    return s;
}


// The picture chooser of Session > Import, answered with `chemin`.
void importe(Machine& m, CZentApp& app, const CString& chemin)
{
    m.hote.expect_file({chemin});
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_IMPORTER_IMAGE));
}

bool contient(const std::vector<std::string>& lignes, const std::string& texte)
{
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.find(texte) != std::string::npos; });
}

// What the canvas draws: its two legend lines and its colony marks (each
// mark has one ring, all of one size; the outline's circle is larger).
struct Dessin {
    CString ufc, ufc_ml;
    int marques = 0;
};

Dessin dessin_canvas(CImageWnd& canvas)
{
    RecordingDC dc;
    canvas.dessine(dc, 1000, false, false);
    Dessin d;
    for (const RecordingDC::Texte& t : dc.textes) {
        if (t.texte.Left(6) == u"CFU : ")
            d.ufc = t.texte;
        if (t.texte.Left(9) == u"CFU/mL : ")
            d.ufc_ml = t.texte;
    }
    std::map<int, int> par_largeur;
    for (const RecordingDC::Trace& t : dc.de_forme(RecordingDC::Forme::ellipse))
        ++par_largeur[t.rect.Width()];
    for (const auto& [largeur, nombre] : par_largeur)
        d.marques = std::max(d.marques, nombre);
    return d;
}

// The cells of a CSV line (no quoted separators in the lines read here).
std::vector<std::string> cellules(const std::string& ligne, char separateur)
{
    std::vector<std::string> r(1);
    for (const char c : ligne) {
        if (c == separateur)
            r.emplace_back();
        else if (c != '\r')
            r.back() += c;
    }
    return r;
}

} // namespace

TEST(CompteEnregistre, TheFourPlatesCountedAsAUserCountsThem)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    Session s = session_active(app);
    ASSERT_NE(s.vue, nullptr);
    choisit_milieu_des_plaques(*s.doc);
    std::vector<double> erreurs;
    for (const Plaque& p : plaques) {
        importe(m, app, chemin_plaque(p.fichier));
        clique(*s.vue, IDC_COMPTER);
        ASSERT_TRUE(s.doc->image_comptee()) << p.fichier;
        const int compte = s.doc->echantillon().m_nombre_ufc;
        const double erreur = std::abs(compte - p.reference) / static_cast<double>(p.reference);
        erreurs.push_back(erreur);
        std::cout << p.fichier << ": " << compte << " (reference " << p.reference << ", error "
                  << static_cast<int>(erreur * 1000 + 0.5) / 10.0 << " %), automatic outline radius "
                  << s.doc->mire().m_rayon << "\n";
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
    ZENT_NEEDS_PHOTOGRAPHS();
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
    choisit_milieu_des_plaques(*s.doc);

    // Import and COUNT: the preview with the totals on the canvas.
    importe(m, app, chemin_plaque("plate-A.tif"));
    clique(*s.vue, IDC_COMPTER);
    ASSERT_TRUE(s.doc->image_comptee());
    EXPECT_GT(s.doc->echantillon().m_nombre_ufc, 0);
    EXPECT_EQ(s.doc->echantillon().m_nombre_ufc, s.doc->echantillon().m_colonies_detectees.GetCount());

    // The user drags the outline onto the dish wall; the canvas recounts.
    s.doc->mire().m_rayon = 465;
    s.vue->compte_et_affiche();
    const int compte = s.doc->echantillon().m_nombre_ufc;
    EXPECT_LE(std::abs(compte - 69), 7) << compte;  // within 10 % of the hand counts

    // A right click removes one mark, as the canvas does.
    CEchantillon_compteur& travail = working_sample(*s.doc);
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
    // Whole plate: the outline of 465 px on a picture of 1000 px taken as
    // 100 mm wide (46.5 mm) is larger than the set's 90 mm dish: the counted
    // part is the whole dish, and the column is the count itself (never a
    // smaller figure than the colonies counted).
    const int plaque_entiere = compte - 1;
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

// A lab's road through the counter frame with plate-A, by its commands and
// controls only: what the canvas shows is what is counted, Enter shows a
// count before it records it, a reviewed sample keeps one JSON file, and
// every export says what the record says.
TEST(CompteEnregistre, WhatTheUserSeesIsWhatIsRecordedAndExported)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Machine m;
    const fs::path json = m.racine() / "json";
    fs::create_directories(json);
    fs::create_directories(m.racine() / "etc");
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nJSONPath=" + json.string() + "/\n");
    fs::create_directories(m.ini().parent_path());
    write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\nRecord image option=1\n"
                        "Excel warning=0\n");
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    Session s = session_active(app);
    ASSERT_NE(s.vue, nullptr);
    ASSERT_NE(s.doc->vue_image(), nullptr);
    // The customised medium "Dark colonies" (brown colonies on the pale
    // agar): the form offers its sensitivity.
    current_set(*s.doc).m_type_milieu_personnalise = 1;
    choisit_milieu_des_plaques(*s.doc, MILIEU_PERSONNALISE);
    s.vue->set_timer_service(&m.minuteries);
    QMainWindow* fenetre = app.cadre_principal()->main_window();
    fenetre->showNormal();
    fenetre->resize(1920, 1080);
    traite_evenements();
    CImageWnd& canvas = s.doc->vue_image()->canvas();
    PaintCounter peintures;
    canvas.widget()->installEventFilter(&peintures);
    const CEchantillon_compteur& travail = s.doc->echantillon();

    // Import and COUNT: the canvas is painted again with the count's marks
    // and its legend.
    importe(m, app, chemin_plaque("plate-A.tif"));
    EXPECT_TRUE(is_default_button(*s.vue, IDC_COMPTER));
    clique(*s.vue, IDC_COMPTER);
    ASSERT_TRUE(s.doc->image_comptee());
    const auto verifie_canvas = [&](const char* etape) {
        SCOPED_TRACE(etape);
        const int avant = peintures.paints;
        traite_evenements();
        EXPECT_GT(peintures.paints, avant);
        const Dessin d = dessin_canvas(canvas);
        EXPECT_EQ(d.ufc, CString::Formatted(u"CFU : %d", travail.m_nombre_ufc));
        EXPECT_EQ(d.ufc_ml, CString::Formatted(u"CFU/mL : %3.3E", static_cast<double>(travail.m_concentration)));
        EXPECT_EQ(d.marques, travail.m_colonies_detectees.GetCount());
        EXPECT_GT(travail.m_nombre_ufc, 0);
        EXPECT_NE(d.ufc_ml, CString(u"CFU/mL : 0.000E+00"));
    };
    verifie_canvas("first count");
    const int premier_compte = travail.m_nombre_ufc;
    // A count makes SAVE the answer to Enter.
    EXPECT_TRUE(is_default_button(*s.vue, IDC_ENREGISTRER_ECHANTILLON));
    EXPECT_EQ(QApplication::focusWidget(), s.vue->control(IDC_ENREGISTRER_ECHANTILLON));

    // A new sensitivity, applied when the field is left for COUNT: the
    // canvas shows the new list.
    ASSERT_TRUE(s.vue->control(IDC_SENSIBILITE)->isEnabled());
    ASSERT_TRUE(type_into(*s.vue, IDC_SENSIBILITE, u"30"));
    clique(*s.vue, IDC_COMPTER);
    EXPECT_EQ(s.doc->parametre_courant()->m_sensibilite, 30);
    verifie_canvas("recount");
    EXPECT_NE(travail.m_nombre_ufc, premier_compte);
    std::cout << "plate-A: " << premier_compte << " colonies at sensitivity 50, " << travail.m_nombre_ufc
              << " at 30\n";

    // The plate again: a dilution typed and Enter counts and shows; the
    // second Enter records (the session file chosen first).
    importe(m, app, chemin_plaque("plate-A.tif"));
    EXPECT_FALSE(s.doc->image_comptee());
    EXPECT_TRUE(is_default_button(*s.vue, IDC_COMPTER));
    ASSERT_TRUE(type_into(*s.vue, IDC_LISTE_DILUTIONS, u"1e-1"));
    ASSERT_TRUE(press_key(*s.vue, Qt::Key_Return));
    EXPECT_TRUE(s.doc->image_comptee());
    EXPECT_EQ(s.doc->nombre_echantillons(), 0);
    verifie_canvas("preview");
    const fs::path session = m.racine() / "essai.sca";
    m.hote.expect_file({from_fs_path(session)});
    ASSERT_TRUE(press_key(*s.vue, Qt::Key_Return));
    EXPECT_TRUE(m.hote.done());
    ASSERT_EQ(s.doc->nombre_echantillons(), 1);
    const CEchantillon_compteur& e = *s.doc->echantillons().front();
    EXPECT_EQ(e.m_taux_dilution.texte(), CString(u"1e-1"));
    EXPECT_TRUE(fs::exists(json / "1.json"));

    // REVIEW in the record dialog after a recount there at sensitivity 10:
    // one JSON file for the sample, with the reviewed marks.
    CRapportCompteurView* rapport = CRapportCompteurView::de_document(s.doc);
    ASSERT_NE(rapport, nullptr);
    const CResultats_compteur& liste = rapport->resultats();
    const int enregistre = e.m_colonies_detectees.GetCount();
    m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(press(d, IDC_BOUTON_SENSIBILITE_MOINS));
        EXPECT_TRUE(press(d, IDC_EC_REVISE));
    });
    double_click_row(*liste.arbre(), liste.table().ligne_echantillon(0));
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(e.m_statut_revision, STATUT_REVISE);
    std::cout << "reviewed: " << enregistre << " marks recorded, " << e.m_colonies_detectees.GetCount() << " after review\n";
    std::vector<fs::path> fichiers_json;
    for (const auto& f : fs::directory_iterator(json))
        fichiers_json.push_back(f.path().filename());
    EXPECT_NE(e.m_colonies_detectees.GetCount(), enregistre);
    EXPECT_EQ(fichiers_json, std::vector<fs::path>{"1.json"});
    boost::property_tree::ptree arbre;
    boost::property_tree::read_json((json / "1.json").string(), arbre);
    EXPECT_EQ(static_cast<int>(arbre.get_child("automatically_counted_colonies").size()),
              e.m_colonies_detectees.GetCount());

    // The record's values, as every export writes them.
    const std::string compte = std::to_string(e.m_nombre_ufc);
    const std::string concentration = CString::Formatted(u"%3.3E", static_cast<double>(e.m_concentration)).ToUtf8();
    const std::string version = CInfo_version().version_produit().ToUtf8();
    // Without an instrument the product is "ZENT" alone.
    const std::string titre = "ZENT, version " + version;
    ASSERT_FALSE(version.empty());
    EXPECT_TRUE(e.est_compte_automatique());

    // The workbook.
    m.hote.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_EXPORTER_EXCEL));
    ASSERT_EQ(m.hote.opened.size(), 1u);
    const XlsxSheet feuille = read_xlsx(m.hote.opened[0].ToUtf8()).sheets.at(0);
    EXPECT_EQ(feuille.text("A1"), titre);
    std::map<std::string, std::string> ligne_classeur;
    for (int colonne = 1; colonne <= feuille.last_column(); ++colonne) {
        std::string adresse;
        for (int c = colonne; c > 0; c = (c - 1) / 26)
            adresse.insert(adresse.begin(), static_cast<char>('A' + (c - 1) % 26));
        const XlsxCell* entete = feuille.find(adresse + "6");
        const XlsxCell* valeur = feuille.find(adresse + "7");
        if (entete && valeur)
            ligne_classeur[entete->text] = valeur->text.empty() ? std::to_string(static_cast<long long>(valeur->number))
                                                                : valeur->text;
    }
    EXPECT_EQ(ligne_classeur["Count"], compte);
    EXPECT_EQ(ligne_classeur["Auto/Forced"], "A");

    // The session CSV, without a spreadsheet application.
    m.hote.default_applications.clear();
    const fs::path csv = m.racine() / "session.csv";
    m.hote.expect_file({from_fs_path(csv)});
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_EXPORTER_EXCEL));
    ASSERT_TRUE(fs::exists(csv));
    // UTF-8 after its byte-order mark, as a spreadsheet reads it.
    std::string texte_csv = read_file(csv);
    ASSERT_EQ(texte_csv.substr(0, 3), "\xEF\xBB\xBF");
    texte_csv.erase(0, 3);
    std::vector<std::string> lignes_csv;
    for (size_t debut = 0, fin; debut < texte_csv.size(); debut = fin + 1) {
        fin = texte_csv.find('\n', debut);
        if (fin == std::string::npos)
            fin = texte_csv.size();
        lignes_csv.push_back(texte_csv.substr(debut, fin - debut));
    }
    ASSERT_GE(lignes_csv.size(), 5u);
    const char sep = lignes_csv[0].empty() ? ';' : lignes_csv[0][0];
    EXPECT_NE(lignes_csv[0].find(titre), std::string::npos) << lignes_csv[0];
    size_t entete = 0;
    while (entete < lignes_csv.size() && lignes_csv[entete].rfind("Sample N", 0) != 0)
        ++entete;
    ASSERT_LT(entete + 1, lignes_csv.size());
    const std::vector<std::string> noms = cellules(lignes_csv[entete], sep);
    const std::vector<std::string> valeurs = cellules(lignes_csv[entete + 1], sep);
    std::map<std::string, std::string> ligne_csv;
    for (size_t i = 0; i < noms.size() && i < valeurs.size(); ++i)
        ligne_csv[noms[i]] = valeurs[i];
    EXPECT_EQ(ligne_csv["Count"], compte);
    EXPECT_EQ(ligne_csv["Auto/Forced"], "A");
    EXPECT_EQ(ligne_csv["Dilution"], "1e-1");
    EXPECT_EQ(ligne_csv["Sensitivity"], " 10");  // as reviewed

    // The session PDF and the record's PDF.
    const fs::path pdf_session = m.racine() / "session.pdf";
    m.hote.expect_file({from_fs_path(pdf_session)});
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_EXPORTER_PDF));
    const fs::path pdf_fiche = m.racine() / "fiche.pdf";
    m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
        m.hote.expect_file({from_fs_path(pdf_fiche)});
        EXPECT_TRUE(press(d, IDC_EC_PDF));
        d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    double_click_row(*liste.arbre(), liste.table().ligne_echantillon(0));
    EXPECT_TRUE(m.hote.done());
    for (const fs::path& pdf : {pdf_session, pdf_fiche}) {
        SCOPED_TRACE(pdf.filename().string());
        ASSERT_TRUE(fs::exists(pdf));
        const std::string texte = texte_pdf(pdf);
        EXPECT_NE(texte.find(concentration), std::string::npos) << texte;
        // The header under the analysed image, whole: the version number too.
        EXPECT_NE(texte.find("Sample analysed with ZENT\u00AE, version " + version), std::string::npos)
            << texte;
        EXPECT_EQ(texte.find("Forced"), std::string::npos);
        EXPECT_NE(texte.find(compte), std::string::npos);
    }

    app.ferme_programme();
    app.ExitInstance();
}

// One plate, one area: plate-A recorded twice in one session (the outline
// on the dish, so that a part of the plate is counted), at a plated volume
// of 1 mL and then of 0.1 mL set in the editor, shows the same area digits
// in the list, the session CSV, the automatic CSV, the workbook and the
// session's PDF report, for both samples.
TEST(CompteEnregistre, OnePlateCountedAtTwoPlatedVolumesHasOneAreaInTheListTheCsvFilesTheWorkbookAndThePdf)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Machine m;
    const fs::path auto_csv = m.racine() / "automatique.csv";
    fs::create_directories(m.racine() / "etc");
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI",
               "[ColonyCounter]\nExport_CSV=" + auto_csv.string() + "\nSampleNumberField=Sample\nAreaField=Area\n");
    fs::create_directories(m.ini().parent_path());
    // The pictures recorded: the session's PDF report has a page for each
    // sample with one.
    write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\nRecord image option=1\n"
                        "Excel warning=0\nConcentration option=1\nExport_CSV=" + auto_csv.string() +
                            "\nSampleNumberField=Sample\nAreaField=Area\n");
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    Session s = session_active(app);
    ASSERT_NE(s.vue, nullptr);
    choisit_milieu_des_plaques(*s.doc);

    const fs::path session = m.racine() / "surface.sca";
    const char16_t* volumes[] = {u"1", u"0.1"};
    for (int i = 0; i < 2; ++i) {
        // "Change" beside the plating: the plated volume typed, then Save.
        clique(*s.vue, IDC_CHANGER_ENSEMENCEMENT);
        auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
        ASSERT_NE(editeur, nullptr);
        ASSERT_TRUE(type_into(*editeur, IDC_VOLUME_INOCULE, volumes[i]));
        ASSERT_TRUE(press(*editeur, IDOK));
        QApplication::processEvents();
        ASSERT_EQ(editeur_compteur_ouvert(), nullptr);
        importe(m, app, chemin_plaque("plate-A.tif"));
        clique(*s.vue, IDC_COMPTER);
        ASSERT_TRUE(s.doc->image_comptee());
        if (i == 0)
            m.hote.expect_file({from_fs_path(session)});
        clique(*s.vue, IDC_ENREGISTRER_ECHANTILLON);
        EXPECT_TRUE(m.hote.done());
    }
    ASSERT_EQ(s.doc->nombre_echantillons(), 2);
    const CEchantillon_compteur& premier = *s.doc->echantillons()[0];
    ASSERT_TRUE(premier.est_compte_automatique());
    EXPECT_FLOAT_EQ(premier.m_parametre.m_volume_inocule, 1.0f);
    EXPECT_FLOAT_EQ(s.doc->echantillons()[1]->m_parametre.m_volume_inocule, 0.1f);
    const std::string surface = CString::Formatted(u"%f", surface_comptee(premier)).ToUtf8();
    std::cout << "plate-A: area " << surface << " %\n";
    // A part of the plate: the figure has decimals to disagree on.
    EXPECT_NE(surface, "100.000000");
    EXPECT_NE(surface, "0.000000");

    // The list, as its cells show it.
    CRapportCompteurView* rapport = CRapportCompteurView::de_document(s.doc);
    ASSERT_NE(rapport, nullptr);
    const CResultats_compteur& liste = rapport->resultats();
    const int colonne_surface = 7;
    ASSERT_EQ(liste.arbre()->headerItem()->text(colonne_surface).toStdString(), "Area (%)");
    for (long i = 0; i < 2; ++i) {
        const QTreeWidgetItem* ligne = liste.arbre()->topLevelItem(liste.table().ligne_echantillon(i));
        ASSERT_NE(ligne, nullptr);
        EXPECT_EQ(ligne->text(colonne_surface).toStdString(), surface) << i;
    }

    // The automatic CSV: the area of each recorded line.
    const std::string automatique = read_file(auto_csv);
    const char sep_auto = automatique.size() > 6 ? automatique[6] : ',';
    std::vector<std::string> aires_auto;
    for (size_t debut = automatique.find('\n') + 1, fin; debut < automatique.size(); debut = fin + 1) {
        fin = automatique.find('\n', debut);
        const std::vector<std::string> c = cellules(automatique.substr(debut, fin - debut), sep_auto);
        ASSERT_EQ(c.size(), 2u) << automatique;
        aires_auto.push_back(c[1]);
    }
    EXPECT_EQ(aires_auto, (std::vector<std::string>{surface, surface})) << automatique;

    // The workbook: the area cell of each sample's row, as the cell's
    // figure, is the area the list shows.
    m.hote.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_EXPORTER_EXCEL));
    ASSERT_EQ(m.hote.opened.size(), 1u);
    const XlsxSheet feuille = read_xlsx(m.hote.opened[0].ToUtf8()).sheets.at(0);
    int colonne_aire = 0;
    int ligne_titres = 0;
    for (const auto& [adresse, cellule] : feuille.cells)
        if (cellule.kind == XlsxCell::Kind::text && cellule.text == "Area (%)") {
            const size_t chiffres = adresse.find_first_of("0123456789");
            ligne_titres = std::stoi(adresse.substr(chiffres));
            for (const char c : adresse.substr(0, chiffres))
                colonne_aire = colonne_aire * 26 + (c - 'A' + 1);
        }
    ASSERT_GT(colonne_aire, 0);
    std::string lettres;
    for (int c = colonne_aire; c > 0; c = (c - 1) / 26)
        lettres.insert(lettres.begin(), static_cast<char>('A' + (c - 1) % 26));
    for (int i = 1; i <= 2; ++i) {
        const XlsxCell* aire = feuille.find(lettres + std::to_string(ligne_titres + i));
        ASSERT_NE(aire, nullptr) << i;
        EXPECT_EQ(CString::Formatted(u"%f", aire->number).ToUtf8(), surface) << i;
    }
    m.hote.default_applications.clear();

    // The session CSV, without a spreadsheet application.
    const fs::path csv = m.racine() / "session.csv";
    m.hote.expect_file({from_fs_path(csv)});
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_EXPORTER_EXCEL));
    ASSERT_TRUE(fs::exists(csv));
    std::string texte_csv = read_file(csv);
    std::vector<std::vector<std::string>> lignes_csv;
    for (size_t debut = 0, fin; debut < texte_csv.size(); debut = fin + 1) {
        fin = texte_csv.find('\n', debut);
        if (fin == std::string::npos)
            fin = texte_csv.size();
        lignes_csv.push_back(cellules(texte_csv.substr(debut, fin - debut), ','));
    }
    size_t entete = 0;
    while (entete < lignes_csv.size() && (lignes_csv[entete].empty() || lignes_csv[entete][0].find("Sample N") == std::string::npos))
        ++entete;
    ASSERT_LT(entete + 2, lignes_csv.size()) << texte_csv;
    const auto titre = std::find(lignes_csv[entete].begin(), lignes_csv[entete].end(), "Area (%)");
    ASSERT_NE(titre, lignes_csv[entete].end()) << texte_csv;
    const size_t k = static_cast<size_t>(titre - lignes_csv[entete].begin());
    for (size_t i = 1; i <= 2; ++i) {
        ASSERT_LT(k, lignes_csv[entete + i].size());
        EXPECT_EQ(lignes_csv[entete + i][k], surface) << i;
    }

    // The session's PDF report: one page a sample, each with the same
    // digits under its area title.
    const fs::path pdf = m.racine() / "surface.pdf";
    m.hote.expect_file({from_fs_path(pdf)});
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_EXPORTER_PDF));
    EXPECT_TRUE(m.hote.done());
    ASSERT_TRUE(fs::exists(pdf));
    ASSERT_EQ(pages_pdf(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        const std::string texte = texte_pdf(pdf, page);
        EXPECT_NE(texte.find("Area (%)"), std::string::npos) << page << "\n" << texte;
        // Every figure with the area's whole part is the area, digit for digit.
        const std::string debut = surface.substr(0, surface.find('.') + 1);
        size_t vus = 0;
        for (size_t at = texte.find(debut); at != std::string::npos; at = texte.find(debut, at + 1)) {
            if (at > 0 && std::isdigit(static_cast<unsigned char>(texte[at - 1])))
                continue;
            const size_t fin = texte.find_first_not_of("0123456789.", at);
            EXPECT_EQ(texte.substr(at, fin - at), surface) << page << "\n" << texte;
            ++vus;
        }
        EXPECT_EQ(vus, 1u) << page << "\n" << texte;
    }

    app.ferme_programme();
    app.ExitInstance();
}

// Ctrl+Shift+F11 on a folder named after the set whose first picture does
// not decode and two of whose pictures share a stem, after a plate imported
// by hand and not counted: the broken picture is told by name and passed
// over, its import traced as a hand import of it traces it, the plate shown
// before it is not recorded, and the two pictures of one stem are recorded
// under two numbers no other sample holds, each with the manual count its
// name gives.
using LotCompteEnregistre = ProgrammeDemarre;

TEST_F(LotCompteEnregistre, ABatchPassesOverABrokenPictureAndNumbersTwoPicturesOfOneStemApart)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Session s = session_active(*app);
    ASSERT_NE(s.vue, nullptr);
    choisit_milieu_des_plaques(*s.doc);
    importe(m, *app, chemin_plaque("plate-E.tif"));
    ASSERT_TRUE(m.hote.done());

    const fs::path dossier = m.racine() / "lot" / s.doc->parametre_courant()->m_nom.ToUtf8();
    fs::create_directories(dossier);
    const fs::path casse = dossier / "0.png";
    write_file(casse, "not a picture");
    CSimple_image_DIB plaque;
    ASSERT_TRUE(plaque.importe_image(chemin_plaque("plate-A.tif"), false));
    ASSERT_GT(plaque.enregistre_image(from_fs_path(dossier / "A_69.png"), FORMAT_IMAGE_PNG), 0);
    ASSERT_GT(plaque.enregistre_image(from_fs_path(dossier / "A_69.jpg"), FORMAT_IMAGE_JPEG), 0);

    const size_t boites = m.hote.boxes.size();
    const fs::path session = m.racine() / "lot.sca";
    m.hote.expect_file({from_fs_path(dossier / "A_69.png")})
        .expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK)
        .expect_file({from_fs_path(session)});
    EXPECT_TRUE(execute_command(*app->cadre_principal(), ID_COMPTE_LOT));
    EXPECT_TRUE(m.hote.done());

    ASSERT_GT(m.hote.boxes.size(), boites);
    EXPECT_NE(m.hote.boxes[boites].text.ToUtf8().find(casse.string()), std::string::npos)
        << m.hote.boxes[boites].text.ToUtf8();
    std::vector<std::string> numeros;
    for (const auto& e : s.doc->echantillons())
        numeros.push_back(e->m_numero.ToUtf8());
    EXPECT_EQ(numeros, (std::vector<std::string>{"A_69", "A_70"}));
    ASSERT_EQ(s.doc->nombre_echantillons(), 2);
    for (const auto& e : s.doc->echantillons())
        EXPECT_EQ(e->m_commentaire.Left(15), CString(u"manuel : 69 : a")) << e->m_numero.ToUtf8();
    const auto lignes_casse = [&] {
        std::vector<std::string> lignes;
        for (const std::string& l : m.messages())
            if (l.find("0.png") != std::string::npos)
                lignes.push_back(l);
        return lignes;
    };
    const std::vector<std::string> par_lot = lignes_casse();
    EXPECT_EQ(par_lot, std::vector<std::string>{"Importing image \"" + casse.string() + "\""});
    EXPECT_TRUE(fs::exists(session));

    // The same file imported by hand: told, and traced the same.
    m.hote.expect_file({from_fs_path(casse)}).expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
    EXPECT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
    EXPECT_TRUE(m.hote.done());
    std::vector<std::string> deux_fois = par_lot;
    deux_fois.insert(deux_fois.end(), par_lot.begin(), par_lot.end());
    EXPECT_EQ(lignes_casse(), deux_fois);
}
