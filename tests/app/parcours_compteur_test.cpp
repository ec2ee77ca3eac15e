// One plate, one set, one record whatever road the user takes to it: the
// real counter frame on a temporary machine records plate-A and plate-S
// through every route a lab has (the plain import, COUNT, SAVE; a set made
// or changed by the editor's wizard just before the count; the factory sets;
// Enter's preview; the record dialog's recount, before and after the
// session is saved, closed and opened again), each driven by the user's
// commands, buttons and dialogs. The records are compared field by field,
// and with them the JSON results files: one per sample, whose scale is the
// first route's.

#include "tests/app/formulaire_compteur.h"

#include "analysis/comptage/etapes_comptage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/compteur/dialog_parametre.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "platform/ui/controls.h"
#include "records/compteur/dialog_echantillon_compteur.h"
#include "resource_ids.h"
#include "tests/support/image_files.h"
#include "tests/support/photographies.h"
#include "tests/support/results_list.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMainWindow>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

CString chemin_plaque(const char* fichier)
{
    return CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/" + fichier);
}

// The fields of a record a user reads and a lab reports, by name.
struct Champ {
    const char* nom;
    double valeur;
};

std::vector<Champ> champs(const CEchantillon_compteur& e)
{
    const double plaque = e.m_parametre.m_volume_inocule;
    return {{"count", static_cast<double>(e.m_nombre_ufc)},
            {"marks", static_cast<double>(e.m_colonies_detectees.GetCount())},
            {"CFU/mL", e.m_concentration},
            {"area %", plaque != 0 ? e.m_volume * 100.0 / plaque : 0.0},
            {"mean diameter", e.m_diametres.moyen},
            {"min diameter", e.m_diametres.min},
            {"max diameter", e.m_diametres.max},
            {"scale mm", e.m_champ_mm}};
}

// The JSON results files in `dossier`, and the scale each one gives.
std::map<fs::path, double> echelles_json(const fs::path& dossier)
{
    std::map<fs::path, double> echelles;
    for (const auto& f : fs::directory_iterator(dossier)) {
        std::ifstream flux(f.path());
        const std::string texte((std::istreambuf_iterator<char>(flux)), std::istreambuf_iterator<char>());
        const std::string cle = "\"px_per_mm_ratio\": ";
        const size_t p = texte.find(cle);
        // Read as JSON writes it, whatever the desktop the test runs on.
        echelles[f.path().filename()] =
            p == std::string::npos
                ? -1.0
                : read_leading_number(CString::FromUtf8(texte.substr(p + cle.size())).view(), u'.').value_or(-1.0);
    }
    return echelles;
}

// The names of the fields where `b` differs from `a`.
std::vector<std::string> champs_differents(const CEchantillon_compteur& a, const CEchantillon_compteur& b)
{
    const std::vector<Champ> ca = champs(a), cb = champs(b);
    std::vector<std::string> noms;
    for (size_t i = 0; i < ca.size(); ++i)
        if (std::abs(ca[i].valeur - cb[i].valeur) > 1e-9 * std::max(1.0, std::abs(ca[i].valeur)))
            noms.emplace_back(ca[i].nom);
    return noms;
}

std::string decrit(const CEchantillon_compteur& e)
{
    std::ostringstream s;
    s << std::setprecision(6);
    for (const Champ& c : champs(e))
        s << c.nom << " " << c.valeur << "; ";
    return s.str();
}

// One route's record and what it is compared with.
struct Ligne {
    std::string route;
    CEchantillon_compteur fiche;
    std::string reference;  // the route whose record this one must equal
};

// The counter form on its temporary machine (formulaire_compteur.h). Every
// case counts a test plate.
class ParcoursCompteur : public ::testing::TestWithParam<const char*>, protected FormulaireCompteur {
protected:
    void SetUp() override
    {
        ZENT_NEEDS_PHOTOGRAPHS();
        demarre();
    }
    void TearDown() override { ferme(); }

    // Session > Import image, answered with the plate (or another picture).
    using FormulaireCompteur::importe;
    void importe() { importe(chemin_plaque(GetParam())); }
    // The record of row `rang` recounted in its dialog (the sensitivity
    // down and up again), then REVIEW; the record as the dialog shows it
    // after its recount: its figures, and the marks the recount found (a
    // session file does not keep them, and the dialog keeps only changes,
    // with their lines).
    CEchantillon_compteur recompte_dans_la_fiche(int rang)
    {
        CEchantillon_compteur montre;
        CRapportCompteurView* rapport = CRapportCompteurView::de_document(doc);
        EXPECT_NE(rapport, nullptr);
        if (!rapport)
            return montre;
        const CResultats_compteur& liste = rapport->resultats();
        bool ouverte = false;
        m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
            ouverte = true;
            EXPECT_TRUE(press(d, IDC_BOUTON_SENSIBILITE_MOINS));
            EXPECT_TRUE(press(d, IDC_BOUTON_SENSIBILITE_PLUS));
            if (auto* fiche = dynamic_cast<CDialog_echantillon_compteur*>(&d); fiche && fiche->echantillon())
                montre = *fiche->echantillon();
            EXPECT_TRUE(press(d, IDC_EC_REVISE));
        });
        double_click_row(*liste.arbre(), liste.table().ligne_echantillon(rang));
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(ouverte);
        return montre;
    }

    std::vector<Ligne> table;
};

} // namespace

TEST_P(ParcoursCompteur, EveryRouteRecordsThePlateAsThePlainRouteDoes)
{
    const auto note = [&](const std::string& route, const CEchantillon_compteur& e, const std::string& reference) {
        table.push_back({route, e, reference});
    };

    // The factory set, chosen at start-up: import, COUNT, SAVE.
    importe();
    compte();
    note("factory set: import, COUNT, SAVE", enregistre(), "");

    // The plates' set made by the wizard, then the plain route: the first
    // record, which the others are compared with.
    cree_par_assistant(IDC_AJOUTER_PARAMETRE);
    importe();
    compte();
    const std::string premiere = "import, COUNT, SAVE";
    const std::map<fs::path, double> avant_premiere = echelles_json(json());
    note(premiere, enregistre(), "");
    // Its JSON file, and the scale the first route gives it.
    std::map<fs::path, double> fichier_premiere = echelles_json(json());
    for (const auto& [nom, echelle] : avant_premiere)
        fichier_premiere.erase(nom);
    ASSERT_EQ(fichier_premiere.size(), 1u);
    EXPECT_GT(fichier_premiere.begin()->second, 0.0);

    // The same set made again by the wizard after the import.
    importe();
    cree_par_assistant(IDC_AJOUTER_PARAMETRE);
    compte();
    note("import, Add wizard, COUNT, SAVE", enregistre(), premiere);

    // Duplicated after the import (the wizard walks the copy).
    importe();
    cree_par_assistant(IDC_DUPLIQUER_PARAMETRE);
    compte();
    note("import, Duplicate, COUNT, SAVE", enregistre(), premiere);

    // Enter shows the count, Enter records it.
    importe();
    ASSERT_TRUE(press_key(*vue, Qt::Key_Return));
    ASSERT_TRUE(doc->image_comptee());
    {
        const int avant = doc->nombre_echantillons();
        ASSERT_TRUE(press_key(*vue, Qt::Key_Return));
        ASSERT_EQ(doc->nombre_echantillons(), avant + 1);
    }
    note("import, Enter (preview), Enter", *doc->echantillons().back(), premiere);

    // Ctrl+Shift+F11 through the main window's keys, on a folder named after
    // the set holding the plate as a TIFF file (the plate's own), a PNG file
    // (the same pixels), a JPEG file (its own pixels: compared with that
    // file imported, counted and saved) or a GIF file (the plate in 256
    // colours: compared with the PNG of that picture imported, counted and
    // saved); a file the import cannot read is named. The batch ends with Save As, proposing the session's own file.
    CSimple_image_DIB plaque;
    ASSERT_TRUE(plaque.importe_image(chemin_plaque(GetParam())));
    const fs::path jpeg = m.racine() / "copie.jpg";
    ASSERT_GT(plaque.enregistre_image(from_fs_path(jpeg), FORMAT_IMAGE_JPEG), 0);
    importe(from_fs_path(jpeg));
    compte();
    note("JPEG copy: import, COUNT, SAVE", enregistre(), "");
    // The plate in 256 colours, as a PNG and as a GIF: the GIF records what
    // the PNG of the same picture does.
    const fs::path png_256 = m.racine() / "copie-256.png";
    const fs::path gif_256 = m.racine() / "copie-256.gif";
    {
        synthetic::Picture p{plaque.largeur(), plaque.hauteur(), {}};
        p.bgr.assign(plaque.pixels(), plaque.pixels() + plaque.taille_octets());
        p = synthetic::with_256_colours(p);
        ASSERT_TRUE(synthetic::write_png(png_256, p, synthetic::PngForm::rgb));
        ASSERT_TRUE(synthetic::write_gif(gif_256, p));
    }
    const std::string png_256_route = "256-colour PNG copy: import, COUNT, SAVE";
    importe(from_fs_path(png_256));
    compte();
    note(png_256_route, enregistre(), "");
    importe(from_fs_path(gif_256));
    compte();
    note("256-colour GIF copy: import, COUNT, SAVE", enregistre(), png_256_route);
    struct Lot {
        const char* route;
        const char* image;
        const char* reference;
        const char* illisible;  // a damaged file beside the picture, or none
    };
    int lots = 0;
    for (const Lot& l : {Lot{"Ctrl+Shift+F11 on a TIFF folder", "batch_0.tif", premiere.c_str(), "damaged.tiff"},
                         Lot{"Ctrl+Shift+F11 on a PNG folder", "batch_0.png", premiere.c_str(), nullptr},
                         Lot{"Ctrl+Shift+F11 on a JPEG folder", "batch_0.jpg", "JPEG copy: import, COUNT, SAVE",
                             "damaged.gif"},
                         Lot{"Ctrl+Shift+F11 on a GIF folder", "batch_0.gif", png_256_route.c_str(), "damaged.png"}}) {
        SCOPED_TRACE(l.route);
        const fs::path dossier = m.racine() / l.route / doc->parametre_courant()->m_nom.ToUtf8();
        fs::create_directories(dossier);
        const fs::path image = dossier / l.image;
        if (image.extension() == ".tif")
            fs::copy_file(to_fs_path(chemin_plaque(GetParam())), image);
        else if (image.extension() == ".png")
            ASSERT_GT(plaque.enregistre_image(from_fs_path(image), FORMAT_IMAGE_PNG), 0);
        else if (image.extension() == ".gif")
            fs::copy_file(gif_256, image);
        else
            fs::copy_file(jpeg, image);
        const int avant = doc->nombre_echantillons();
        // The picture naming the folder; at the end the session's name is
        // asked, as for Save as: the same file.
        lance_lot(image, [&] {
            if (l.illisible) {
                write_file(dossier / l.illisible, "not a picture");
                m.hote.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
            }
        });
        if (l.illisible) {
            ASSERT_FALSE(m.hote.boxes.empty());
            const std::string texte = m.hote.boxes.back().text.ToUtf8();
            EXPECT_NE(texte.find((dossier / l.illisible).string()), std::string::npos) << texte;
            // The file's cause, under a title of the file's error (it was
            // "System error", with no cause).
            EXPECT_TRUE(texte.ends_with("\n" + load_string(IDS_IMAGE_CAUSE_FORMAT).ToUtf8())) << texte;
            EXPECT_EQ(m.hote.boxes.back().caption, load_string(IDS_TITRE_FICHIER_IMAGE_ILLISIBLE));
        }
        ASSERT_FALSE(m.hote.file_requests.empty());
        EXPECT_EQ(m.hote.file_requests.back().folder, from_fs_path(session().parent_path()));
        EXPECT_EQ(m.hote.file_requests.back().file_name, from_fs_path(session().filename()));
        ASSERT_EQ(doc->nombre_echantillons(), avant + 1);
        // Each batch's plate under a number no sample of the session holds:
        // batch_0, then the numbers after it.
        EXPECT_EQ(doc->echantillons().back()->m_numero, CString::Formatted(u"batch_%d", lots++));
        EXPECT_FALSE(doc->IsModified());
        note(l.route, *doc->echantillons().back(), l.reference);
    }

    // The first record recounted in its dialog (row 1: after the factory
    // set's record).
    recompte_dans_la_fiche(1);
    note("record dialog: recount, REVISE", *doc->echantillons()[1], premiere);

    // Saved by each SAVE, closed by its window's close box, opened from the
    // Session menu, recounted in the record dialog.
    ASSERT_FALSE(doc->IsModified());
    ASSERT_TRUE(fs::exists(session()));
    QMdiSubWindow* fenetre = app->cadre_principal()->mdi_area()->activeSubWindow();
    ASSERT_NE(fenetre, nullptr);
    fenetre->close();
    traite_evenements();
    m.hote.expect_file({from_fs_path(session())});
    ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_OUVRIR_SESSION));
    traite_evenements();
    suit_document();
    ASSERT_NE(vue, nullptr);
    ASSERT_EQ(doc->GetPathName(), from_fs_path(session()));
    note("save, close, reopen, recount", recompte_dans_la_fiche(1), premiere);
    // The reopened sample's review replaced its own file, at its own scale.
    {
        const std::map<fs::path, double> echelles = echelles_json(json());
        EXPECT_EQ(static_cast<int>(echelles.size()), doc->nombre_echantillons());
        const auto f = echelles.find(fichier_premiere.begin()->first);
        ASSERT_NE(f, echelles.end());
        EXPECT_NEAR(f->second, fichier_premiere.begin()->second, 1e-3);
    }

    // A change in the editor after a count: the dish diameter. The set
    // changes on purpose; the record is the plain route's with that set.
    importe();
    compte();
    change_diametre(u"100");
    compte();
    note("COUNT, editor: dish 100 mm, COUNT, SAVE", enregistre(), "dish 100 mm: import, COUNT, SAVE");
    importe();
    compte();
    note("dish 100 mm: import, COUNT, SAVE", enregistre(), "");
    // And back to 90 mm: the first record again.
    importe();
    compte();
    change_diametre(u"90");
    compte();
    note("COUNT, editor: dish back to 90 mm, COUNT, SAVE", enregistre(), premiere);

    // The factory sets after the import: the factory set's record.
    importe();
    m.hote.expect_box(IDS_CONFIRME_REINITIALISATION, IDOK);
    clique(IDC_REINITIALISER_PARAMETRES);
    EXPECT_TRUE(m.hote.done());
    compte();
    note("import, Factory, COUNT, SAVE", enregistre(), "factory set: import, COUNT, SAVE");

    // The table, and each record against its reference.
    std::cout << GetParam() << "\n";
    for (const Ligne& l : table) {
        std::cout << std::left << std::setw(48) << l.route << decrit(l.fiche);
        const std::vector<std::string> ecarts = champs_differents(table[1].fiche, l.fiche);
        if (!ecarts.empty()) {
            std::cout << " (differs from the first in:";
            for (const std::string& n : ecarts)
                std::cout << " " << n;
            std::cout << ")";
        }
        std::cout << "\n";
    }
    for (const Ligne& l : table) {
        if (l.reference.empty())
            continue;
        const auto ref = std::find_if(table.begin(), table.end(), [&](const Ligne& r) { return r.route == l.reference; });
        ASSERT_NE(ref, table.end()) << l.reference;
        EXPECT_EQ(champs_differents(ref->fiche, l.fiche), std::vector<std::string>{})
            << l.route << "\n  " << decrit(l.fiche) << "\nagainst " << ref->route << "\n  " << decrit(ref->fiche);
    }
    // The sets the routes change on purpose do change the record.
    EXPECT_FALSE(champs_differents(table[0].fiche, table[1].fiche).empty());
    // No route records a negative or infinite concentration: a figure, or
    // the "not computable" mark.
    for (const Ligne& l : table)
        EXPECT_TRUE(concentration_calculable(l.fiche.m_concentration) ||
                    l.fiche.m_concentration == concentration_non_calculable)
            << l.route << ": " << l.fiche.m_concentration;
    // One JSON file per sample, every one at the scale of the first route's
    // pictures.
    const std::map<fs::path, double> echelles = echelles_json(json());
    EXPECT_EQ(static_cast<int>(echelles.size()), doc->nombre_echantillons());
    for (const auto& [nom, echelle] : echelles)
        EXPECT_NEAR(echelle, fichier_premiere.begin()->second, 1e-3) << nom;
}

// The area is the counted part of the dish: the counting zone found on the
// picture, less the exclusions, over the dish (the set's countable surface,
// or the zone itself when it is the larger). With the factory set and with
// dish sizes around the plate's own, recorded through COUNT and SAVE, it
// stays within 0-100 %.
TEST_P(ParcoursCompteur, TheCountedAreaNeverExceedsTheDish)
{
    const auto aire = [](const CEchantillon_compteur& e) {
        return static_cast<double>(e.m_volume) * 100.0 / static_cast<double>(e.m_parametre.m_volume_inocule);
    };
    importe();
    compte();
    {
        const CEchantillon_compteur& e = enregistre();
        std::cout << "factory set (86 mm): area " << aire(e) << " %\n";
        EXPECT_GT(aire(e), 0.0);
        EXPECT_LE(aire(e), 100.0);
    }
    cree_par_assistant(IDC_AJOUTER_PARAMETRE);
    for (const char16_t* diametre : {u"80", u"84", u"86", u"88", u"90", u"92", u"95", u"100"}) {
        const std::string nom = CString(diametre).ToUtf8();
        SCOPED_TRACE(nom + " mm");
        importe();
        change_diametre(diametre);
        compte();
        const CEchantillon_compteur& e = enregistre();
        std::cout << nom << " mm: area " << aire(e) << " %\n";
        EXPECT_GT(aire(e), 0.0);
        EXPECT_LE(aire(e), 100.0);
        EXPECT_TRUE(concentration_calculable(e.m_concentration));
    }
}

INSTANTIATE_TEST_SUITE_P(Plaques, ParcoursCompteur, ::testing::Values("plate-A.tif", "plate-S.tif"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[6] == 'A' ? "PlateA" : "PlateS");
                         });

namespace {

size_t analyses(const std::vector<std::string>& messages)
{
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [](const std::string& l) {
        return l.find("Sample N") == 0;
    }));
}

using ProprietesCompteur = ParcoursCompteur;

} // namespace

// A session of two recorded samples, saved by their SAVE: every command of
// the mode's menus and keys that does not edit a sample, opened and
// cancelled; each "Change" of the form opened and cancelled; delete and
// factory reset refused; a set made by the wizard and one duplicated, each
// confirmed. The recorded samples, the session's file and the trail's
// sample lines are the same afterwards.
TEST_P(ProprietesCompteur, CommandsSetsAndEditorPagesLeaveTheRecordedSamplesAndTheSessionFile)
{
    importe();
    compte();
    enregistre();
    importe();
    compte();
    enregistre();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_EQ(doc->nombre_echantillons(), 2);
    ASSERT_TRUE(fs::exists(session()));
    std::vector<CEchantillon_compteur> avant;
    for (const auto& e : doc->echantillons())
        avant.push_back(*e);
    const std::string fichier = read_file(session());
    const size_t lignes_echantillons = analyses(m.messages());
    CCompteurDoc* const session_ouverte = doc;

    {
        // Whatever a command asks is answered by Cancel (No for a question).
        ScriptedHost utilisateur([](const std::string&) {});
        const std::set<UINT> hors = {
            ID_NOUVELLE_SESSION, ID_ENREGISTRER_SESSION, ID_APP_EXIT, ID_MODE_COMPTEUR, ID_MODE_ANTIBIO,
            ID_FORCER_COMPTE, ID_COMPTE_LOT,  // record samples
            // Options of the program, not windows to open and cancel.
            ID_OPTION_IMAGES, ID_NUMEROTATION_AUTO, ID_NUMEROTATION_MANUELLE, ID_CONCENTRATION_SURFACE,
            ID_CONCENTRATION_TOTALE, ID_ZONE_AUTOMATIQUE, ID_ZONE_MANUELLE, ID_SAUVEGARDE_AUTO,
            ID_SAUVEGARDE_MANUELLE, ID_MODE_SEMI_AUTOMATIQUE, ID_MODE_AUTONOME};
        std::vector<UINT> faites;
        for (const UINT id : commandes_menus_touches(IDR_PRINCIPAL)) {
            if (hors.count(id) || !command_state(*app->cadre_principal(), id).enabled())
                continue;
            SCOPED_TRACE(id);
            execute_command(*app->cadre_principal(), id);
            traite_evenements();
            if (CDialog_parametre* e = editeur())
                press(*e, IDCANCEL);
            traite_evenements();
            ASSERT_EQ(app->document_actif(), session_ouverte);
            faites.push_back(id);
        }
        EXPECT_GT(faites.size(), 15u);

        for (const int bouton : {IDC_CHANGER_ENSEMENCEMENT, IDC_CHANGER_MILIEU, IDC_CHANGER_AFFICHAGE,
                                 IDC_CHANGER_ECLAIRAGE, IDC_CHANGER_COULEUR}) {
            SCOPED_TRACE(bouton);
            clique(bouton);
            CDialog_parametre* e = editeur();
            ASSERT_NE(e, nullptr);
            ASSERT_TRUE(press(*e, IDCANCEL));
            QApplication::processEvents();
            ASSERT_EQ(editeur(), nullptr);
        }
        clique(IDC_SUPPRIMER_PARAMETRE);
        clique(IDC_REINITIALISER_PARAMETRES);
        traite_evenements();
    }
    cree_par_assistant(IDC_AJOUTER_PARAMETRE);
    cree_par_assistant(IDC_DUPLIQUER_PARAMETRE);
    ASSERT_EQ(app->document_actif(), session_ouverte);

    ASSERT_EQ(doc->nombre_echantillons(), static_cast<int>(avant.size()));
    for (size_t i = 0; i < avant.size(); ++i) {
        EXPECT_TRUE(doc->echantillons()[i]->est_egal(avant[i])) << i;
        EXPECT_EQ(champs_differents(avant[i], *doc->echantillons()[i]), std::vector<std::string>{}) << i;
    }
    EXPECT_EQ(analyses(m.messages()), lignes_echantillons);
    EXPECT_EQ(read_file(session()), fichier);
}

INSTANTIATE_TEST_SUITE_P(Plaque, ProprietesCompteur, ::testing::Values("plate-A.tif"));

// One picture imported once, then COUNT and SAVE three times, the record
// opened from the list and closed between: three records of the same figures.
TEST_P(ProprietesCompteur, APictureCountedAgainGivesTheSameRecordEachTime)
{
    cree_par_assistant(IDC_AJOUTER_PARAMETRE);
    importe();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    CRapportCompteurView* rapport = CRapportCompteurView::de_document(doc);
    ASSERT_NE(rapport, nullptr);
    std::vector<CEchantillon_compteur> fiches;
    for (int fois = 0; fois < 3; ++fois) {
        SCOPED_TRACE(fois);
        compte();
        fiches.push_back(enregistre());
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [](CDialog& d) { d.OnCmdMsg(IDCANCEL, 0, nullptr); });
        const CResultats_compteur& liste = rapport->resultats();
        double_click_row(*liste.arbre(), liste.table().ligne_echantillon(doc->nombre_echantillons() - 1));
        traite_evenements();
        ASSERT_TRUE(m.hote.done());
    }
    ASSERT_GT(fiches.front().m_nombre_ufc, 0);
    for (size_t i = 1; i < fiches.size(); ++i)
        EXPECT_EQ(champs_differents(fiches.front(), fiches[i]), std::vector<std::string>{})
            << i << "\n  " << decrit(fiches[i]) << "\nagainst\n  " << decrit(fiches.front());
}
