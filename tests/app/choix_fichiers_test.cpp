// Where the program's file choosers open, on the program's real chooser:
// every route of both modes starts in the user's Documents folder, then in
// the folder the user last chose a file in; Open session follows the
// configured session folder ("Path") when there is one; every export writes
// the type the user chose, under that type's extension.

#include "tests/app/machine.h"
#include "tests/app/scene_trail_compteur.h"

#include "antibio/antibio_doc.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "platform/ui/cmd_target.h"
#include "resource_ids.h"
#include "tests/support/files.h"
#include "tests/support/photographies.h"
#include "tests/support/window/real_file_chooser.h"
#include "tests/support/window/show_watch.h"
#include "tests/support/document_writers.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path plaque_a = fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif";
const fs::path boite_8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";

QString qt_path(const fs::path& p) { return QString::fromStdString(p.string()); }

// The program started on a fresh machine whose user has a Documents folder.
struct Programme {
    Machine m;
    std::unique_ptr<CZentApp> app;
    fs::path documents = to_fs_path(paths().folder(Folder::documents));

    Programme()
    {
        // What an earlier program left to the event loop runs before this one
        // starts, not inside its first chooser.
        traite_evenements();
        fs::create_directories(documents);
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(m.services());
        EXPECT_TRUE(app->InitInstance());
    }
    ~Programme()
    {
        app->ferme_programme();
        app->ExitInstance();
        app.reset();
        traite_evenements();
    }
    CMainWindow& cadre() { return *app->cadre_principal(); }
    // Switched to the zones, whose rules this machine lacks.
    void en_zones()
    {
        m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
        ASSERT_TRUE(commande(ID_CHANGER_MODE));
        traite_evenements();
        ASSERT_FALSE(app->mode_compteur());
    }
    bool commande(UINT id) { return execute_command(cadre(), id); }
    // A folder of the user's, with a copy of `fichier` in it.
    fs::path dossier_avec(const char* nom, const fs::path& fichier)
    {
        const fs::path d = m.racine() / nom;
        fs::create_directories(d);
        fs::copy_file(fichier, d / fichier.filename());
        return d;
    }
};

std::string dossier_montre(const RealFileChooser& choix, size_t i)
{
    return i < choix.shown.size() ? choix.shown[i].folder.toStdString() : std::string("(no chooser shown)");
}

// A route a user takes to a file.
struct Route {
    const char* nom;
    // Brings the program to the route (through the scripted host's chooser).
    std::function<void(Programme&)> prepare;
    UINT commande;
    // What the user chooses the first time, in a folder of their own: a
    // file the route opens, or a new name it writes.
    std::function<fs::path(Programme&)> choix;
    std::function<void(Programme&)> apres_choix;  // boxes the choice brings
};

const Route routes[] = {
    {"counter: Import image", {}, ID_IMPORTER_IMAGE,
     [](Programme& p) { return p.dossier_avec("photos", plaque_a) / plaque_a.filename(); }, {}},
    {"counter: Export current image",
     [](Programme& p) {
         p.m.hote.expect_file({from_fs_path(plaque_a)});
         p.commande(ID_IMPORTER_IMAGE);
     },
     ID_EXPORTER_IMAGE,
     [](Programme& p) {
         fs::create_directories(p.m.racine() / "exports");
         return p.m.racine() / "exports" / "plate.bmp";
     },
     {}},
    {"counter: Open session", {}, ID_OUVRIR_SESSION,
     [](Programme& p) {
         const fs::path d = p.m.racine() / "sessions";
         fs::create_directories(d);
         EXPECT_TRUE(DocumentWritersAccess::save(*p.app->document_actif(), from_fs_path(d / "lab.sca")));
         return d / "lab.sca";
     },
     {}},
    {"inhibition zones: Import image",
     [](Programme& p) {
         p.m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
         p.commande(ID_CHANGER_MODE);
         traite_evenements();  // the switch runs from the event loop
         EXPECT_FALSE(p.app->mode_compteur());
     },
     ID_IMPORTER_IMAGE, [](Programme& p) { return p.dossier_avec("zones", boite_8) / boite_8.filename(); },
     [](Programme& p) { p.m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK); }},
};

} // namespace

class RoutesChoix : public ::testing::TestWithParam<size_t> {};

// Each route a user takes to a file, in each mode: its first chooser of the
// run opens in Documents (never in the program's working folder); once the
// user chose a file elsewhere, the same route opens there.
TEST_P(RoutesChoix, StartsInDocumentsThenWhereTheUserLastChose)
{
    if (!fs::exists(plaque_a) || !fs::exists(boite_8))
        GTEST_SKIP() << "no test photographs under " << ZENT_TESTDATA_DIR;
    const Route& r = routes[GetParam()];
    SCOPED_TRACE(r.nom);
    Programme p;
    if (r.prepare)
        r.prepare(p);
    ASSERT_TRUE(p.m.hote.done());
    const fs::path choisi = r.choix(p);
    {
        RealFileChooser choix(p.m.hote, [](const std::string& m) { ADD_FAILURE() << m; });
        choix.expect(type_name(qt_path(choisi)));
        if (r.apres_choix)
            r.apres_choix(p);
        p.commande(r.commande);
        EXPECT_EQ(dossier_montre(choix, 0), p.documents.string());
        EXPECT_TRUE(fs::exists(choisi));
        choix.expect(cancel_chooser());
        p.commande(r.commande);
        EXPECT_EQ(dossier_montre(choix, 1), choisi.parent_path().string());
    }
    EXPECT_TRUE(p.m.hote.done());
}

INSTANTIATE_TEST_SUITE_P(ChoixFichiers, RoutesChoix, ::testing::Range<size_t>(0, std::size(routes)));

// Open session through the menu command, with "Path" (the session folder
// an administrator sets) gone, empty on the run's first and second choice,
// and set: a folder that is gone shows nothing and opens nothing; empty, the
// chooser opens in Documents, then where the user last chose a session; set,
// in that folder.
TEST(ChoixFichiers, OpenSessionFollowsTheSessionFolderRules)
{
    Programme p;
    const fs::path dossier_lab = p.m.racine() / "lab";
    const fs::path dossier_impose = p.m.racine() / "imposed";
    fs::create_directories(dossier_lab);
    fs::create_directories(dossier_impose);
    const fs::path session = dossier_lab / "lab.sca";
    ASSERT_TRUE(DocumentWritersAccess::save(*p.app->document_actif(), from_fs_path(session)));
    auto ouvertes = [&p] { return p.app->modele_compteur()->documents().size(); };

    struct Cas {
        const char* nom;
        fs::path chemin;              // "Path"; empty: none configured
        bool montre;                  // a chooser is shown
        fs::path dossier;             // where it opens
        fs::path choisi;              // what the user opens there (empty: Cancel)
    };
    const Cas cas[] = {
        {"Path gone", p.m.racine() / "gone", false, {}, {}},
        {"Path empty, first time", {}, true, p.documents, session},
        {"Path empty, second time", {}, true, dossier_lab, {}},
        {"Path set", dossier_impose, true, dossier_impose, {}},
    };
    const size_t boites = p.m.hote.boxes.size();
    RealFileChooser choix(p.m.hote, [](const std::string& m) { ADD_FAILURE() << m; });
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        p.app->contexte_comptes().etat.m_dossier_sessions = c.chemin.empty() ? CString() : from_fs_path(c.chemin);
        const size_t montres = choix.shown.size();
        const size_t avant = ouvertes();
        if (c.montre)
            choix.expect(c.choisi.empty() ? cancel_chooser() : type_name(qt_path(c.choisi)));
        EXPECT_TRUE(p.commande(ID_OUVRIR_SESSION));
        ASSERT_EQ(choix.shown.size(), montres + (c.montre ? 1 : 0));
        if (c.montre) {
            EXPECT_EQ(choix.shown.back().folder.toStdString(), c.dossier.string());
        }
        EXPECT_EQ(ouvertes(), avant + (c.choisi.empty() ? 0 : 1));
        EXPECT_TRUE(choix.done());
        EXPECT_TRUE(p.m.hote.done());
    }
    // Nothing was said about the folder that is gone: a silent cancel.
    EXPECT_EQ(p.m.hote.boxes.size(), boites);
}

namespace {

// The file signatures the exports are checked by.
const char* const k_bmp = "BM";
const char* const k_png = "\x89PNG";
const char* const k_jpeg = "\xFF\xD8\xFF";
const char* const k_pdf = "%PDF-";
const char* const k_csv = "\xEF\xBB\xBF";  // the UTF-8 mark the CSV files start with

// A name typed into an export's chooser with a type chosen there, and the
// file the export writes.
struct NomExport {
    const char* tape;
    const char* type;  // the start of the type's text in the chooser
    const char* ecrit;
    const char* signature;
};

// An export a user reaches by a menu or a button, in the counter mode on
// a recorded sample or in the zone mode.
struct RouteExport {
    const char* nom;
    bool zones;
    // Runs the export; its chooser is the real one, answered by the test.
    std::function<void(ScriptedHost&, CZentApp&)> lance;
    std::vector<NomExport> noms;
};

std::function<void(ScriptedHost&, CZentApp&)> par_menu(UINT commande)
{
    return [commande](ScriptedHost&, CZentApp& app) { EXPECT_TRUE(execute_command(*app.cadre_principal(), commande)); };
}

// The notice that no spreadsheet application is there, before the CSV's chooser.
std::function<void(ScriptedHost&, CZentApp&)> sans_tableur(UINT commande)
{
    return [commande](ScriptedHost& hote, CZentApp& app) {
        hote.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& d) { press(d, IDOK); });
        EXPECT_TRUE(execute_command(*app.cadre_principal(), commande));
    };
}

const std::vector<NomExport> k_noms_pdf = {
    {"report", "PDF", "report.pdf", k_pdf},
    {"report.txt", "PDF", "report.txt.pdf", k_pdf},
    {"REPORT.PDF", "PDF", "REPORT.PDF", k_pdf},
};
const std::vector<NomExport> k_noms_csv = {
    {"x21.xlsx", "Comma", "x21.xlsx.csv", k_csv},
    {"x22", "Text", "x22.txt", k_csv},
    {"x23.csv", "Text", "x23.csv.txt", k_csv},
    {"x24.CSV", "Comma", "x24.CSV", k_csv},
};

const RouteExport k_routes_export[] = {
    {"counter: Export current image", false, par_menu(ID_EXPORTER_IMAGE),
     {{"first", "Windows Bitmap", "first.bmp", k_bmp},
      {"plate.png", "Windows Bitmap", "plate.png.bmp", k_bmp},
      {"plate.jpg", "Portable Network Graphics", "plate.jpg.png", k_png},
      {"plate.PNG", "Portable Network Graphics", "plate.PNG", k_png},
      {"plate.bmp", "JPEG", "plate.bmp.jpg", k_jpeg},
      {"plate.jpeg", "JPEG", "plate.jpeg", k_jpeg},
      {"plate.tif", "JPEG", "plate.tif.jpg", k_jpeg}}},
    {"counter: Export session to PDF", false, par_menu(ID_EXPORTER_PDF), k_noms_pdf},
    {"counter: the record's PDF", false,
     [](ScriptedHost& hote, CZentApp& app) {
         hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [](CDialog& d) {
             EXPECT_TRUE(press(d, IDC_EC_PDF));
             d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
         const auto& liste = CRapportCompteurView::de_document(app.document_actif())->resultats();
         double_click_row(*liste.arbre(), liste.table().ligne_echantillon(0));
     },
     k_noms_pdf},
    {"counter: Export audit trail to PDF", false, par_menu(ID_EXPORTER_AUDIT_TRAIL), k_noms_pdf},
    {"counter: Export session to Excel", false, sans_tableur(ID_EXPORTER_EXCEL), k_noms_csv},
    {"counter: the session history's Export", false,
     [](ScriptedHost& hote, CZentApp& app) {
         hote.expect_dialog(IDD_HISTO_SESSION_MODIF, [&hote](CDialog& d) {
             hote.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& n) { press(n, IDOK); });
             EXPECT_TRUE(press(d, IDC_EXPORTE_HISTORIQUE));
             press(d, IDOK);
         });
         EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_HISTORIQUE_SESSION));
     },
     {{"history.xlsx", "Comma", "history.xlsx.csv", k_csv}}},
    {"inhibition zones: Export audit trail to PDF", true, par_menu(ID_EXPORTER_AUDIT_TRAIL), k_noms_pdf},
    {"inhibition zones: Export session to Excel", true, sans_tableur(ID_EXPORTER_EXCEL), k_noms_csv},
};

// Each name of each export route of the mode, typed into the real chooser
// with its type chosen: the file is written under the name, with the
// type's extension added when the name has none of that type's, and holds
// what that type holds; nothing else is written.
void verifie_routes_export(bool zones, ScriptedHost& hote, CZentApp& app, const fs::path& racine)
{
    for (size_t i = 0; i < std::size(k_routes_export); ++i) {
        const RouteExport& r = k_routes_export[i];
        if (r.zones != zones)
            continue;
        const fs::path dossier = racine / "exports" / std::to_string(i);
        fs::create_directories(dossier);
        std::set<std::string> attendus;
        for (const NomExport& n : r.noms) {
            SCOPED_TRACE(std::string(r.nom) + ": " + n.tape + " as " + n.type);
            {
                RealFileChooser choix(hote, [](const std::string& m) { ADD_FAILURE() << m; });
                choix.expect(type_name(qt_path(dossier / n.tape), n.type));
                r.lance(hote, app);
                EXPECT_TRUE(choix.done());
            }
            EXPECT_TRUE(hote.done());
            attendus.insert(n.ecrit);
            const fs::path ecrit = dossier / n.ecrit;
            ASSERT_TRUE(fs::exists(ecrit));
            const std::string octets = read_file(ecrit);
            EXPECT_EQ(octets.substr(0, std::strlen(n.signature)), n.signature);
            if (n.signature == k_bmp) {
                // The usual bottom-up bitmap, which every viewer reads.
                ASSERT_GE(octets.size(), 26u);
                std::int32_t hauteur = 0;
                std::memcpy(&hauteur, octets.data() + 22, sizeof hauteur);
                EXPECT_GT(hauteur, 0);
            }
        }
        std::set<std::string> ecrits;
        for (const auto& f : fs::directory_iterator(dossier))
            ecrits.insert(f.path().filename().string());
        EXPECT_EQ(ecrits, attendus) << r.nom;
    }
}

} // namespace

// Every export's save chooser writes the type it offers, counter routes on
// a recorded sample of plate-A.
TEST(ChoixFichiers, EveryCounterExportWritesTheTypeChosenUnderItsExtension)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    scene_trail::SceneCompteur s;
    s.demarre();
    verifie_routes_export(false, s.m.hote, *s.app, s.m.racine());
    s.ferme();
}

TEST(ChoixFichiers, EveryZoneExportWritesTheTypeChosenUnderItsExtension)
{
    Programme p;
    ASSERT_NO_FATAL_FAILURE(p.en_zones());
    verifie_routes_export(true, p.m.hote, *p.app, p.m.racine());
}

// The chooser's own question before a file is replaced names the file the
// export writes, the name typed with the chosen type's extension: a file
// under the name as typed is not asked about (it is not the one written);
// the file written is, and No keeps it and writes nothing.
TEST(ChoixFichiers, TheReplaceQuestionNamesTheFileWritten)
{
    Programme p;
    ASSERT_NO_FATAL_FAILURE(p.en_zones());
    struct Cas {
        const char* nom;
        const char* tape;
        const char* type;
        std::vector<const char*> presents;  // files already in the folder
        const char* ecrit;                  // the file the export writes
        const char* question;               // the file asked about, or none
        QMessageBox::StandardButton reponse;
    };
    const Cas cas[] = {
        {"a file under the name typed only", "x21.xlsx", "Comma", {"x21.xlsx"}, "x21.xlsx.csv", nullptr,
         QMessageBox::NoButton},
        {"the file written there too, replaced", "x21.xlsx", "Comma", {"x21.xlsx", "x21.xlsx.csv"}, "x21.xlsx.csv",
         "x21.xlsx.csv", QMessageBox::Yes},
        {"the file written there, kept", "x21.xlsx", "Comma", {"x21.xlsx.csv"}, "x21.xlsx.csv", "x21.xlsx.csv",
         QMessageBox::No},
        {"a name without extension", "x22", "Text", {"x22.txt"}, "x22.txt", "x22.txt", QMessageBox::Yes},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const fs::path dossier = p.m.racine() / "replace" / std::to_string(++n);
        fs::create_directories(dossier);
        for (const char* f : c.presents)
            write_file(dossier / f, "kept");
        std::vector<std::string> questions;
        {
            RealFileChooser choix(p.m.hote, [](const std::string& m) { ADD_FAILURE() << m; });
            choix.expect([&](QFileDialog& d) {
                ShowWatch reponse([](QDialog& b) { return qobject_cast<QMessageBox*>(&b) != nullptr; },
                                  [&](QDialog& b) {
                                      auto& boite = static_cast<QMessageBox&>(b);
                                      questions.push_back(boite.text().toStdString());
                                      boite.button(c.reponse == QMessageBox::NoButton ? QMessageBox::No : c.reponse)
                                          ->click();
                                  },
                                  [](const std::string& m) { ADD_FAILURE() << m; });
                type_name(qt_path(dossier / c.tape), c.type)(d);
                // Kept: the user leaves the chooser.
                if (d.isVisible())
                    d.reject();
            });
            p.m.hote.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& d) { press(d, IDOK); });
            EXPECT_TRUE(p.commande(ID_EXPORTER_EXCEL));
            EXPECT_TRUE(choix.done());
        }
        EXPECT_TRUE(p.m.hote.done());
        if (c.question) {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0].substr(0, questions[0].find('\n')), std::string(c.question) + " already exists.");
        } else {
            EXPECT_EQ(questions, std::vector<std::string>{});
        }
        const bool remplace = c.reponse != QMessageBox::No;
        const std::string ecrit = read_file(dossier / c.ecrit);
        if (remplace) {
            EXPECT_EQ(ecrit.substr(0, std::strlen(k_csv)), k_csv);
        } else {
            EXPECT_EQ(ecrit, "kept");
        }
        // Nothing else is written, and the other files are as they were.
        std::set<std::string> fichiers, attendus(c.presents.begin(), c.presents.end());
        attendus.insert(c.ecrit);
        for (const auto& f : fs::directory_iterator(dossier)) {
            fichiers.insert(f.path().filename().string());
            if (f.path().filename() != c.ecrit) {
                EXPECT_EQ(read_file(f.path()), "kept") << f.path();
            }
        }
        EXPECT_EQ(fichiers, attendus);
    }
}

// The types a chooser offers read in the interface's language (English
// here), on every route that writes a file: the spreadsheet's CSV of both
// modes, the PDF report, the picture export.
TEST(ChoixFichiers, TheTypesOfferedAreInTheInterfacesLanguage)
{
    if (!fs::exists(plaque_a))
        GTEST_SKIP() << "no test photographs under " << ZENT_TESTDATA_DIR;
    Programme p;
    const QStringList csv{"Comma Separated Values (*.csv)", "Text files (*.txt)"};
    struct Cas {
        const char* nom;
        bool zones;
        UINT commande;
        bool avis_tableur;  // the notice that no spreadsheet application is there
        QStringList types;
    };
    const Cas cas[] = {
        {"zones: session to a spreadsheet", true, ID_EXPORTER_EXCEL, true, csv},
        {"zones: audit trail in PDF", true, ID_EXPORTER_AUDIT_TRAIL, false, {"PDF file (*.pdf)"}},
        {"counter: session to a spreadsheet", false, ID_EXPORTER_EXCEL, true, csv},
        {"counter: audit trail in PDF", false, ID_EXPORTER_AUDIT_TRAIL, false, {"PDF file (*.pdf)"}},
        {"counter: current image", false, ID_EXPORTER_IMAGE, false,
         {"Windows Bitmap (*.bmp)", "Portable Network Graphics (*.png)", "JPEG (*.jpg *.jpeg)"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.zones == p.app->mode_compteur()) {
            if (c.zones)
                p.m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
            ASSERT_TRUE(p.commande(ID_CHANGER_MODE));
            traite_evenements();
            ASSERT_EQ(p.app->mode_compteur(), !c.zones);
            if (!c.zones) {
                p.m.hote.expect_file({from_fs_path(plaque_a)});
                ASSERT_TRUE(p.commande(ID_IMPORTER_IMAGE));
            }
        }
        if (c.avis_tableur)
            p.m.hote.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& d) { press(d, IDOK); });
        p.m.hote.expect_file({});
        const size_t demandes = p.m.hote.file_requests.size();
        EXPECT_TRUE(p.commande(c.commande));
        ASSERT_EQ(p.m.hote.file_requests.size(), demandes + 1);
        // The types as the program's chooser shows them.
        QStringList types;
        qt_file_filter(p.m.hote.file_requests.back().filter, &types);
        EXPECT_EQ(types, c.types);
        EXPECT_TRUE(p.m.hote.done());
    }
}
