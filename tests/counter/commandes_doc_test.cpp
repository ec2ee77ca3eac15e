// The counter document's own commands on a document with its settings form:
// force count, batch count of a folder, the centred zone, the working modes,
// back to the camera picture and the instrument's service commands.

#include "counter/compteur_doc.h"
#include "tests/counter/working_sample.h"
#include "counter/reglages_compteur_view.h"
#include "links/lims/bdd_communication.h"
#include "tests/links/source_odbc.h"
#include "tests/links/valeur_sqlite.h"

#include "formulaire_test.h"
#include "hote_test.h"

#include "analysis/comptage/etapes_comptage.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/export_csv.h"
#include "model/compteur/releve_voies.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/support/files.h"
#include "tests/support/manual_timers.h"
#include "tests/support/synthetic_plate.h"
#include "analysis/image/regles_fichiers_image.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/ui/dialogs/value_entry_dialog.h"
#include "tests/support/settings_file.h"
#include "tests/support/desktop_locale.h"
#include "tests/support/document_writers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

namespace {

namespace fs = std::filesystem;

// A LIMS link whose opening succeeds, fails or throws.
class BddOuverture final : public CBDDCommunication {
public:
    bool lit_configuration() override { return true; }
    bool ouvre() override
    {
        if (leve)
            throw CDBException(u"server gone");
        return reussit;
    }
    bool est_a_conserver() override { return true; }
    bool reussit = true;
    bool leve = false;
};

synthetic::Plate plaque(int colonies)
{
    synthetic::PlateSpec spec;
    spec.size = 300;
    spec.agar = RGB(150, 110, 60);
    spec.random.count = colonies;
    spec.random.min_radius = 4;
    spec.random.max_radius = 7;
    spec.random.gap = 6;
    return synthetic::make_plate(spec);
}

class Commandes : public ::testing::Test {
protected:
    Commandes() : hote(racine.path())
    {
        prepare_hote_formulaire(hote);
        hote.mire_automatique = false;
        set_command_receiver([this](UINT id) { commandes.push_back(id); });
        cree_formulaire(vue, doc, parent, minuteries, 700);
        parent.show();
        // The first set, whatever set an earlier test chose last.
        doc.choisit_indice_parametre(0);
        vue.OnInitialUpdate();
        QApplication::processEvents();
    }
    ~Commandes() override { set_command_receiver(nullptr); }
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    fs::path ecrit_plaque(const fs::path& chemin, int colonies)
    {
        fs::create_directories(chemin.parent_path());
        const synthetic::Plate p = plaque(colonies);
        const CString nom = from_fs_path(chemin);
        const CString extension = from_fs_path(chemin.extension());
        if (extension == u".bmp")
            EXPECT_GT(p.image.ecrit_bmp(nom), 0);
        else
            EXPECT_GT(p.image.enregistre_image(nom, extension == u".png" ? FORMAT_IMAGE_PNG : FORMAT_IMAGE_JPEG), 0);
        return chemin;
    }
    void importe(int colonies = 12) { doc.importe_fichier_image(from_fs_path(ecrit_plaque(racine / "plaque.png", colonies))); }
    int audits(const CString& texte)
    {
        int n = 0;
        for (const CString& ligne : hote.entrees())
            n += ligne.Find(texte) >= 0;
        return n;
    }
    bool commande(UINT id) { return execute_command(doc, id); }

    TempFolder racine{"zcommandes"};
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
    CCompteurDoc doc{hote};
    ManualTimers minuteries;
    QWidget parent;
    CReglagesCompteurView vue;
    std::vector<UINT> commandes;
};

// ---- force count

TEST_F(Commandes, ForceCountRecordsTheTypedCountsWithClassZeroTheRest)
{
    Cparametre& set = current_set(doc);
    set.m_nombre_classes_definies = 3;
    for (int i = 0; i < 3; ++i) {
        set.m_classes[i].m_presente = true;
        set.m_classes[i].m_nom = CString::Formatted(u"C%d", i + 1);
    }
    set.m_volume_inocule = 0.1f;
    const fs::path csv = racine / "r.csv";
    hote.reglages().WriteProfileString(u"ColonyCounter", u"Export_CSV", from_fs_path(csv));
    hote.reglages().WriteProfileString(u"ColonyCounter", u"SampleNumberField", u"N");
    hote.reglages().WriteProfileString(u"ColonyCounter", u"UFCAutoField", u"Count");
    ASSERT_TRUE(lit_reglages_export_csv(hote.reglages()));
    importe();
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"S7");

    std::vector<CString> libelles;
    ui.expect_dialog(IDD_FORCE_COMPTE_CLASSES, [&](CDialog& d) {
        for (int k = 0; k < 3; ++k)
            libelles.push_back(d.GetDlgItemText(IDC_LIBELLE_CLASSE_1 + k));
        EXPECT_TRUE(type_into(d, IDC_EDIT_CLASSE_1, u"10"));
        EXPECT_TRUE(type_into(d, IDC_EDIT_CLASSE_1 + 1, u"5"));
        EXPECT_TRUE(type_into(d, IDC_EDIT_CLASSE_1 + 2, u"5"));
        EXPECT_TRUE(type_into(d, IDC_EDIT_TOTAL, u"40"));
        EXPECT_TRUE(type_into(d, 2449, u"typed"));
        press(d, IDOK);
    });
    commande(ID_FORCER_COMPTE);
    EXPECT_EQ(libelles, (std::vector<CString>{u"C1", u"C2", u"C3"}));
    ASSERT_EQ(doc.nombre_echantillons(), 1);
    const CEchantillon_compteur& e = *doc.echantillons().back();
    EXPECT_EQ(e.m_numero, CString(u"S7"));
    EXPECT_EQ(e.m_nombre_ufc, 40);
    EXPECT_EQ(e.m_ufc_classe[0], 20);
    EXPECT_EQ(e.m_ufc_classe[1], 10);
    EXPECT_FALSE(e.m_compte_automatique);
    EXPECT_NEAR(e.m_concentration, 400.0f, 0.01f);
    EXPECT_EQ(audits(u"Enumeration of sample \"S7\" with settings \"Set A\". (Forced count)"), 1);
    EXPECT_EQ(audits(u"Number of colonies: 40. Manually counted colonies: 0. Manually discounted colonies: 0."), 1);
    EXPECT_EQ(audits(u"Concentration: 4.000E+02 CFU / mL. Exclusion zone number: 0"), 1);
    EXPECT_EQ(audits(u"Comments: typed"), 1);
    EXPECT_EQ(read_file(csv), "N,Count\r\n\"S7\",40\r\n");
    QApplication::processEvents();
    EXPECT_TRUE(commandes.empty());
}

// The forced count (F5) is held to what the session reader takes: no count
// above the pixels of the picture the record holds. At the bound it is
// recorded; one more, 5,000,000 or 2^31-1 is refused in the dialog with the
// cause, which stays open (then cancelled: nothing recorded, no trail line).
// The saved session opens again with every record.
TEST_F(Commandes, ForceCountIsHeldToThePixelsOfThePictureTheRecordHolds)
{
    definit_reglages_export_csv({});
    importe();
    ASSERT_NE(doc.image_travail(), nullptr);
    const long long max = compte_max(doc.image_travail()->hauteur(), doc.image_travail()->largeur());
    ASSERT_EQ(max, 300LL * 300);
    const CString borne = CString::Formatted(u"%lld", max);
    struct Cas {
        CString tape;
        bool pris;
    };
    const Cas cas[] = {{borne, true},
                       {CString::Formatted(u"%lld", max + 1), false},
                       {u"5000000", false},
                       {u"2147483647", false},
                       {CString::Formatted(u"%lld", max - 1), true}};
    int numero = 0;
    int enregistres = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape.ToUtf8());
        const CString n = CString::Formatted(u"F%d", ++numero);
        vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, n);
        const size_t lignes = hote.entrees().size();
        ui.expect_dialog(IDD_FORCE_COMPTE, [&](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_EDIT_TOTAL, c.tape));
            if (!c.pris) {
                ui.expect_box_text(format_message(load_string(IDS_COMPTE_FORCE_TROP_GRAND), {c.tape, borne}), IDOK);
                press(d, IDOK);
                EXPECT_FALSE(d.ended());
                press(d, IDCANCEL);
                return;
            }
            press(d, IDOK);
        });
        commande(ID_FORCER_COMPTE);
        EXPECT_TRUE(ui.done());
        if (!c.pris) {
            EXPECT_EQ(doc.nombre_echantillons(), enregistres);
            EXPECT_EQ(hote.entrees().size(), lignes);
            continue;
        }
        ASSERT_EQ(doc.nombre_echantillons(), ++enregistres);
        const CEchantillon_compteur& e = *doc.echantillons().back();
        EXPECT_EQ(e.m_numero, n);
        EXPECT_EQ(CString::Formatted(u"%d", e.m_nombre_ufc), c.tape);
        EXPECT_EQ(compte_max(e), max);
        EXPECT_TRUE(chiffres_plausibles(e));
    }
    const CString chemin = from_fs_path(racine / "forces.sca");
    ASSERT_TRUE(DocumentWritersAccess::save(doc, chemin));
    CCompteurDoc relu(hote);
    ASSERT_TRUE(relu.OnOpenDocument(chemin));
    ASSERT_EQ(relu.nombre_echantillons(), enregistres);
    EXPECT_EQ(relu.echantillons().front()->m_nombre_ufc, max);
}

// Whether a recording adds its automatic CSV line is what the settings said
// at start-up: a later change of "Export_CSV" in the INI file waits for the
// next start, for the forced count as for SAVE.
TEST_F(Commandes, TheAutomaticCsvIsTheOneConfiguredAtStartUp)
{
    struct Cas {
        const char* nom;
        bool au_demarrage;
        bool apres;
    };
    const Cas cas[] = {{"configured, then removed", true, false}, {"added after start-up", false, true}};
    int numero = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const fs::path csv = racine / (std::to_string(numero) + ".csv");
        CReglages_application& r = hote.reglages();
        r.WriteProfileString(u"ColonyCounter", u"Export_CSV", c.au_demarrage ? from_fs_path(csv) : CString());
        r.WriteProfileString(u"ColonyCounter", u"SampleNumberField", u"N");
        ASSERT_TRUE(lit_reglages_export_csv(r));
        r.WriteProfileString(u"ColonyCounter", u"Export_CSV", c.apres ? from_fs_path(csv) : CString());
        importe();
        vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, CString::Formatted(u"F%d", ++numero));
        ui.expect_dialog(IDD_FORCE_COMPTE, [](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_EDIT_TOTAL, u"3"));
            press(d, IDOK);
        });
        commande(ID_FORCER_COMPTE);
        ASSERT_EQ(doc.nombre_echantillons(), numero);
        if (c.au_demarrage) {
            EXPECT_EQ(read_file(csv), "N\r\n\"F1\"\r\n");
        } else {
            EXPECT_FALSE(fs::exists(csv));
        }
    }
    definit_reglages_export_csv({});
}

TEST_F(Commandes, ForceCountFillingTheSessionAsksTheRollOverOfItsOwnSession)
{
    write_settings_file(hote.reglages(), {{u"ColonyCounter", u"SCAPath", from_fs_path(racine.path())},
                                          {u"ColonyCounter", u"NbreImagesSession", u"1"}});
    hote.reglages().lit_configuration();
    importe();
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"S1");
    ui.expect_dialog(IDD_FORCE_COMPTE, [](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_EDIT_TOTAL, u"3"));
        press(d, IDOK);
    });
    commande(ID_FORCER_COMPTE);
    QApplication::processEvents();
    EXPECT_EQ(doc.nombre_echantillons(), 1);
    EXPECT_EQ(hote.sessions_terminees, std::vector<CCompteurDoc*>{&doc});
    EXPECT_TRUE(commandes.empty());
}

TEST_F(Commandes, ForceCountInSemiAutomaticModeWritesTheLimsRowThenCopiesThePicture)
{
    SourceOdbc source;
    source.execute("CREATE TABLE plaques (sample VARCHAR(64), medium VARCHAR(64), dilution VARCHAR(64),"
                   " ufc_auto INTEGER, ufc_man INTEGER, comments VARCHAR(255))");
    for (const char* n : {"S1", "S2"})
        source.execute(std::string("INSERT INTO plaques (sample) VALUES ('") + n + "')");
    CReglages_application& r = hote.reglages();
    fs::create_directories(racine / "images");
    write_settings_file(r, {{u"ColonyCounter", u"ImagePath", from_fs_path(racine / "images")},
                            {u"ColonyCounter", u"ImageExtension", u"PNG"}});
    r.lit_configuration();
    for (const auto& [cle, valeur] : {std::pair{u"BDDDriver", u"LIMS_TEST"}, std::pair{u"SampleNumberField", u"sample"},
                                      std::pair{u"AgarCodeField", u"medium"},
                                      std::pair{u"DilutionRateField", u"dilution"},
                                      std::pair{u"UFCAutoField", u"ufc_auto"}, std::pair{u"UFCManField", u"ufc_man"},
                                      std::pair{u"CommentsField", u"comments"}})
        r.WriteProfileString(u"ColonyCounter", cle, valeur);
    auto lien = std::make_unique<CBDDCommunicationODBC>(u"plaques", EnvironnementLims{&r, {}});
    ASSERT_TRUE(lien->lit_configuration());
    ASSERT_TRUE(lien->ouvre());
    r.installe_lien_bdd(std::move(lien));
    r.definit_bdd_valide(true);
    r.definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
    importe();

    for (const char16_t* numero : {u"S2", u"S404"}) {
        SCOPED_TRACE(CString(numero).ToUtf8());
        vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, numero);
        ui.expect_dialog(IDD_FORCE_COMPTE, [](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_EDIT_TOTAL, u"17"));
            EXPECT_TRUE(type_into(d, 2449, u"hand"));
            press(d, IDOK);
        });
        if (CString(numero) == u"S404")
            ui.expect_box(IDS_ERREUR_LECTURE_BDD, IDOK);
        // The next number proposed is new in the semi-automatic mode: its
        // LIMS row is read, and it has none.
        ui.expect_box_text(CString(u"Database reading error : sample = ") +
                               (CString(numero) == u"S2" ? u"S3" : u"S405"),
                           IDOK);
        commande(ID_FORCER_COMPTE);
    }
    // Counted by hand: the manual column.
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT ufc_man FROM plaques WHERE sample = 'S2'"), "17");
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT count(*) FROM plaques WHERE ufc_man IS NOT NULL"), "1");
    // The row written: the picture copied; the missing row: no copy.
    EXPECT_TRUE(fs::exists(racine / "images" / "S2.png"));
    EXPECT_FALSE(fs::exists(racine / "images" / "S404.png"));
    EXPECT_EQ(doc.nombre_echantillons(), 2);
}

TEST_F(Commandes, ForceCountRefusals)
{
    // No picture: nothing at all.
    commande(ID_FORCER_COMPTE);
    importe();
    // A spiral set: the message only.
    current_set(doc).m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    ui.expect_box(IDS_COMPTE_FORCE_SPIRALE, IDOK);
    commande(ID_FORCER_COMPTE);
    EXPECT_EQ(ui.boxes.back().icon(), unsigned(MB_ICONINFORMATION));
    current_set(doc).m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    // Without the edit right: no dialog.
    hote.edition = false;
    commande(ID_FORCER_COMPTE);
    hote.edition = true;
    // An empty number refused: "??????" selected in the number edit.
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"");
    ui.expect_box(IDS_NUMERO_NON_DEFINI, IDCANCEL);
    commande(ID_FORCER_COMPTE);
    auto* numero = qobject_cast<QLineEdit*>(vue.control(IDC_NUMERO_ECHANTILLON));
    ASSERT_NE(numero, nullptr);
    EXPECT_EQ(numero->text(), QString("??????"));
    EXPECT_EQ(numero->selectedText(), QString("??????"));
    EXPECT_EQ(doc.echantillon().m_numero, CString(u"??????"));
    // A cancelled dialog records nothing.
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"S2");
    ui.expect_dialog(IDD_FORCE_COMPTE, [](CDialog& d) { press(d, IDCANCEL); });
    commande(ID_FORCER_COMPTE);
    EXPECT_EQ(doc.nombre_echantillons(), 0);
    EXPECT_EQ(audits(u"Forced count"), 0);
}

// A dilution typed into the form is judged before the forced count, as COUNT
// judges it: no rate, or a negative one, is told, replaced by 1 in the field
// and the record, and the record's history and the trail say so; 0 is told
// and the count recorded "not computable"; a rate is taken without a word.
// Every record passes the session reader's check, and the session saved
// opens again.
TEST_F(Commandes, ForceCountJudgesTheTypedDilutionFirst)
{
    importe();
    struct Cas {
        const char* bureau;
        const char16_t* tapee;
        DilutionSaisie jugement;
        double taux;  // the record's rate
    };
    const Cas cas[] = {
        {"C.UTF-8", u"1e400", DilutionSaisie::remplacee, 1},
        {"C.UTF-8", u"-1100", DilutionSaisie::remplacee, 1},
        {"C.UTF-8", u"0", DilutionSaisie::sans_concentration, 0},
        {"C.UTF-8", u"1/100", DilutionSaisie::utilisable, 0.01},
        {"fr_FR.UTF-8", u"1.5", DilutionSaisie::utilisable, 1.5},
        {"fr_FR.UTF-8", u"-1100", DilutionSaisie::remplacee, 1.5},  // the rate before it kept
        {"fr_FR.UTF-8", u"0", DilutionSaisie::sans_concentration, 0},
    };
    int n = 0;
    for (const Cas& c : cas) {
        const DesktopLocale desktop(c.bureau);
        ASSERT_TRUE(desktop.available()) << c.bureau << ": run scripts/install-deps";
        SCOPED_TRACE(std::string(c.bureau) + " \"" + CString(c.tapee).ToUtf8() + "\"");
        const CString numero = CString::Formatted(u"F%d", ++n);
        vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, numero);
        const CString garde = doc.echantillon().m_taux_dilution.texte(separateur_decimal());
        ASSERT_TRUE(type_into(vue, IDC_LISTE_DILUTIONS, c.tapee));
        // A text that is no rate is told in the field's words; the rate
        // before it is kept.
        const CString message = c.jugement == DilutionSaisie::remplacee
                                    ? message_dilution_saisie(DilutionSaisie::refusee, c.tapee, garde, false)
                                    : message_dilution_saisie(c.jugement, c.tapee);
        const int traces = c.jugement == DilutionSaisie::utilisable ? 0 : audits(message);
        if (c.jugement != DilutionSaisie::utilisable)
            ui.expect_box_text(message, IDOK);
        ui.expect_dialog(IDD_FORCE_COMPTE, [](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_EDIT_TOTAL, u"12"));
            press(d, IDOK);
        });
        commande(ID_FORCER_COMPTE);
        EXPECT_TRUE(ui.done());
        ASSERT_EQ(doc.nombre_echantillons(), n);
        const CEchantillon_compteur& e = *doc.echantillons().back();
        EXPECT_EQ(e.m_numero, numero);
        EXPECT_EQ(e.m_nombre_ufc, 12);
        EXPECT_NEAR(static_cast<double>(e.m_taux_dilution.applique(1.0f)), c.taux, 1e-6);
        EXPECT_EQ(e.m_concentration == concentration_non_calculable,
                  c.jugement == DilutionSaisie::sans_concentration) << e.m_concentration;
        const bool remplacee = c.jugement == DilutionSaisie::remplacee;
        if (remplacee) {
            EXPECT_EQ(vue.item<CComboBox>(IDC_LISTE_DILUTIONS)->GetWindowText(), garde);
        }
        if (c.jugement != DilutionSaisie::utilisable) {
            const bool note = std::any_of(e.m_historique.begin(), e.m_historique.end(),
                                          [&](const CEntree_historique& h) { return h.m_texte == message; });
            // Nothing was replaced: no note, no line.
            EXPECT_FALSE(note);
            EXPECT_EQ(audits(message), traces);
        }
        EXPECT_TRUE(chiffres_plausibles(e));
    }
    const CString chemin = from_fs_path(racine / "forces.sca");
    ASSERT_TRUE(DocumentWritersAccess::save(doc, chemin));
    CCompteurDoc relu(hote);
    ASSERT_TRUE(relu.OnOpenDocument(chemin));
    EXPECT_EQ(relu.nombre_echantillons(), n);
}

// ---- batch count

TEST_F(Commandes, BatchCountsEveryPictureOfASetFolderAndSavesTheSession)
{
    const fs::path dossier = racine / "Set B";
    const fs::path premier = ecrit_plaque(dossier / "a_12.png", 12);
    ecrit_plaque(dossier / "b_0.bmp", 9);
    ecrit_plaque(dossier / "c.jpg", 0);
    hote.libre = true;
    const fs::path session = racine / "lot.sca";
    hote.choix.push_back(from_fs_path(session));
    // The machine's record of its batches, in its data folder: one lane is
    // the fastest it measured, so the three plates keep that lane busy and
    // the batch adds its measure.
    const CString releve = join_path(hote.r.dossier_donnees(), u"lanes.dat");
    write_file(to_fs_path(releve), "ZENT batch lanes 1\nbatches 2\n1 9 1\n2 3 2\n");
    ui.expect_file({from_fs_path(premier)});
    hote.actif = &doc;
    commande(ID_COMPTE_LOT);
    EXPECT_EQ(lit_releve_voies(releve).lots(), 3);
    EXPECT_EQ(lit_releve_voies(releve).mesures().at(1).lot, 3);

    EXPECT_EQ(doc.parametre_courant()->m_nom, CString(u"Set B"));
    EXPECT_EQ(vue.item<CComboBox>(IDC_LISTE_PRESETS)->GetCurSel(), 2);  // item 0 is "< Add... >"
    ASSERT_EQ(doc.nombre_echantillons(), 3);
    const auto& e = doc.echantillons();
    EXPECT_EQ(e[0]->m_numero, CString(u"a_12"));
    EXPECT_EQ(e[1]->m_numero, CString(u"b_0"));
    EXPECT_EQ(e[2]->m_numero, CString(u"c"));
    EXPECT_EQ(e[0]->m_commentaire.Left(15), CString(u"manuel : 12 : a"));
    EXPECT_EQ(e[1]->m_commentaire.Left(14), CString(u"manuel : 0 : a"));
    EXPECT_EQ(e[2]->m_commentaire.Left(14), CString(u"manuel : 0 : a"));
    EXPECT_GT(e[1]->m_nombre_ufc, 0);
    // The batch comment is SAVE's comment: in the record, with what SAVE
    // notes after it, and in the audit trail of each recording.
    EXPECT_GE(e[1]->m_commentaire.Find(u" : diff : compte auto != 0 .. "), 0) << e[1]->m_commentaire.ToUtf8();
    EXPECT_EQ(audits(u"manuel : 12 : a"), 1);
    EXPECT_EQ(audits(u"manuel : 0 : a"), 2);
    EXPECT_EQ(hote.tours_lot, 3);
    EXPECT_TRUE(fs::exists(session));
    EXPECT_FALSE(doc.IsModified());
}

// A dilution typed into the form is judged before a batch as before COUNT,
// though the folder's set shows the working sample's rate in the field: a
// negative one, or a text that is no rate, is told and replaced by 1, so no
// plate of the batch holds a rate the session reader refuses.
TEST_F(Commandes, BatchJudgesTheTypedDilutionFirst)
{
    hote.libre = true;
    hote.choix.push_back(from_fs_path(racine / "lot.sca"));
    hote.actif = &doc;
    // Each batch's folder names a set other than the one in force.
    const std::pair<const char16_t*, const char*> lots[] = {{u"-1100", "Set B"}, {u"abc", "Set A"}};
    for (const auto& [texte, jeu] : lots) {
        SCOPED_TRACE(CString(texte).ToUtf8());
        const fs::path dossier = racine / CString(texte).ToUtf8() / jeu;
        const fs::path premier = ecrit_plaque(dossier / (std::string(jeu) + "_a_12.png"), 12);
        ecrit_plaque(dossier / (std::string(jeu) + "_b_0.bmp"), 9);
        const int avant = doc.nombre_echantillons();
        ASSERT_TRUE(type_into(vue, IDC_LISTE_DILUTIONS, texte));
        ui.expect_file({from_fs_path(premier)});
        ui.expect_box_text(message_dilution_saisie(DilutionSaisie::refusee, texte, u"1", false), IDOK);
        commande(ID_COMPTE_LOT);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(doc.parametre_courant()->m_nom, CString::FromUtf8(jeu));
        EXPECT_EQ(vue.item<CComboBox>(IDC_LISTE_DILUTIONS)->GetWindowText(), CString(u"1"));
        ASSERT_EQ(doc.nombre_echantillons(), avant + 2);
    }
    for (const auto& e : doc.echantillons()) {
        EXPECT_FLOAT_EQ(e->m_taux_dilution.applique(1.0f), 1.0f);
        EXPECT_TRUE(chiffres_plausibles(*e));
    }
}

TEST_F(Commandes, BatchWarnsOfAFolderThatNamesNoSetAndEscapeStopsUnsaved)
{
    const fs::path dossier = racine / "Unknown";
    const fs::path premier = ecrit_plaque(dossier / "a_1.png", 3);
    ecrit_plaque(dossier / "b_2.png", 3);
    ui.expect_file({from_fs_path(premier)});
    ui.expect_box_text(u"Erreur de nom de réglage avec : Unknown", IDOK);
    // Escape after the first file.
    hote.actif = &doc;
    hote.lot = [] { return false; };
    commande(ID_COMPTE_LOT);
    EXPECT_EQ(doc.parametre_courant()->m_nom, CString(u"Set A"));
    EXPECT_EQ(doc.nombre_echantillons(), 1);
    EXPECT_TRUE(hote.proposes.empty());
    EXPECT_TRUE(doc.GetPathName().IsEmpty());

    // Another document became the active one: the batch stops too.
    hote.lot = nullptr;
    hote.actif = nullptr;
    ui.expect_file({from_fs_path(premier)}).expect_box_text(u"Erreur de nom de réglage avec : Unknown", IDOK);
    commande(ID_COMPTE_LOT);
    EXPECT_EQ(doc.nombre_echantillons(), 2);
    EXPECT_TRUE(hote.proposes.empty());

    // Cancelled chooser: nothing.
    ui.expect_file({});
    commande(ID_COMPTE_LOT);
    EXPECT_EQ(doc.nombre_echantillons(), 2);
}

// ---- the zone and the picture

TEST_F(Commandes, CenterZoneForgetsTheRememberedOffsetAndRecountsInPreview)
{
    importe(5);
    roi_centre_x = 40;
    roi_centre_y = -25;
    doc.mire().m_centre = CPoint(10, 10);
    doc.set_preview(true);
    ASSERT_EQ(doc.nombre_a_valider(), -1);  // no validation run
    commande(ID_CENTRER_ZONE);
    EXPECT_EQ(roi_centre_x, 0);
    EXPECT_EQ(roi_centre_y, 0);
    const int cote = doc.image_affichee()->largeur();
    EXPECT_NEAR(doc.mire().m_centre.x, cote / 2, 1);
    EXPECT_NEAR(doc.mire().m_centre.y, cote / 2, 1);
    // Recounted through the form: the preview shows a count again.
    EXPECT_TRUE(doc.image_comptee());
}

TEST_F(Commandes, BackToTheCameraOnlyWhileAnImportedPictureShows)
{
    EXPECT_FALSE(command_state(doc, ID_AFFICHE_IMAGE_CAMERA).enabled());
    importe();
    EXPECT_EQ(hote.images_camera_activees, 1);
    // The null camera has no picture to go back to.
    EXPECT_FALSE(command_state(doc, ID_AFFICHE_IMAGE_CAMERA).enabled());
    EXPECT_FALSE(commande(ID_AFFICHE_IMAGE_CAMERA));
    EXPECT_FALSE(doc.image_camera());
    hote.branche_instrument(MODELE_SANS_INSTRUMENT);
    EXPECT_TRUE(command_state(doc, ID_AFFICHE_IMAGE_CAMERA).enabled());
    EXPECT_TRUE(commande(ID_AFFICHE_IMAGE_CAMERA));
    EXPECT_TRUE(doc.image_camera());
    EXPECT_FALSE(command_state(doc, ID_AFFICHE_IMAGE_CAMERA).enabled());
}

// ---- working modes

TEST_F(Commandes, SemiAutomaticNeedsARobotAddressAndTheDatabase)
{
    CReglages_application& r = hote.reglages();
    r.definit_mode_fonctionnement(MODE_AUTONOME);
    ui.expect_box(IDS_SEMI_AUTO_SANS_ROBOT, IDOK);
    commande(ID_MODE_SEMI_AUTOMATIQUE);
    EXPECT_EQ(r.mode_fonctionnement(), 3);

    r.definit_mode_robot(ROBOT_HOTE);
    auto bdd = std::make_unique<BddOuverture>();
    BddOuverture* lien = bdd.get();
    r.installe_lien_bdd(std::move(bdd));
    lien->leve = true;
    ui.expect_box_text(u"server gone", IDOK).expect_box(IDS_SEMI_AUTO_SANS_BDD, IDOK);
    commande(ID_MODE_SEMI_AUTOMATIQUE);
    EXPECT_EQ(ui.boxes[ui.boxes.size() - 2].caption, load_string(IDS_CONNEXION_BDD));
    EXPECT_EQ(ui.boxes[ui.boxes.size() - 2].icon(), unsigned(MB_ICONERROR));
    EXPECT_EQ(r.mode_fonctionnement(), 3);

    lien->leve = false;
    commande(ID_MODE_SEMI_AUTOMATIQUE);
    EXPECT_TRUE(r.bdd_valide());
    EXPECT_EQ(r.mode_fonctionnement(), 2);
    EXPECT_EQ(vue.GetDlgItemText(IDC_ENREGISTRER_ECHANTILLON), CString(u"Validate"));
    EXPECT_EQ(vue.GetDlgItemText(IDC_COMPTER), CString(u"TEST"));
    EXPECT_FALSE(hote.numerotation);
    EXPECT_EQ(command_state(doc, ID_MODE_SEMI_AUTOMATIQUE).check(), 1);
    EXPECT_EQ(command_state(doc, ID_MODE_AUTONOME).check(), 0);

    commande(ID_MODE_AUTONOME);
    EXPECT_EQ(r.mode_fonctionnement(), 3);
    EXPECT_EQ(vue.GetDlgItemText(IDC_ENREGISTRER_ECHANTILLON), CString(u"COUNT"));
    EXPECT_EQ(vue.GetDlgItemText(IDC_COMPTER), CString(u"TEST"));
    EXPECT_EQ(command_state(doc, ID_MODE_AUTONOME).check(), 1);
    // The robot chain's mode 0 stays.
    r.definit_mode_fonctionnement(MODE_SANS_ROBOT);
    commande(ID_MODE_AUTONOME);
    commande(ID_MODE_SEMI_AUTOMATIQUE);
    EXPECT_EQ(r.mode_fonctionnement(), 0);
}

// ---- the instrument's service commands, without an instrument link

TEST_F(Commandes, CalibrationAndServiceCommandsDoNothingAfterTheirQuestion)
{
    const size_t lignes = hote.entrees().size();
    ui.expect_box(IDS_QUESTION_CALIBRATION_PIXELS, IDYES)
        .expect_box(IDS_QUESTION_CALIBRATION_COMPENSATION, IDYES)
        .expect_box(IDS_QUESTION_BALANCE_BLANCS, IDYES)
        .expect_dialog(IDD_SAISIE_VALEURS, [](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_VALEUR, u"ZK-0042"));
            press(d, IDOK);
        });
    // The pixel calibration asks only when the camera is no known
    // instrument's, the compensation lighting only on the K40.
    hote.branche_instrument(MODELE_SANS_INSTRUMENT);
    EXPECT_TRUE(commande(ID_CALIBRATION_PIXELS));
    hote.branche_instrument(u"K40");
    for (UINT id : {ID_CALIBRATION_PIXELS, ID_CALIBRATION_COMPENSATION, ID_BALANCE_BLANCS, ID_NUMERO_SERIE})
        EXPECT_TRUE(commande(id));
    EXPECT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].icon(), unsigned(MB_ICONSTOP));
    EXPECT_EQ(hote.entrees().size(), lignes);
    // The compensation lighting is the K40's only.
    hote.branche_instrument(u"K5");
    commande(ID_CALIBRATION_COMPENSATION);

    hote.calibration.diametre_plaque_etalon = u"1500";
    hote.calibration.valeur_compensation = u"0420";
    hote.calibration.distorsion = 0.5f;
    hote.calibration.balance_blancs[0] = 17;
    hote.calibration.balance_blancs[1] = 23;
    ui.expect_box_text(u"Standard plate circle diameter : 1500 pixels.\nCompensation lighting value : 0420.\n"
                       u"Distortion coefficient : 0.500000.\nRed gain : 17.\nBlue gain : 23.",
                       IDOK)
        .expect_box_text(u"White balance coefficients were programmed with following values: blue=17 and red=23",
                         IDOK);
    commande(ID_VALEURS_CALIBRATION);
    EXPECT_EQ(ui.boxes.back().icon(), unsigned(MB_ICONEXCLAMATION));
    commande(COMMANDE_BALANCE_BLANCS);

    // Values the instrument has not given yet are told, not left blank.
    hote.calibration = {};
    ui.expect_box_text(u"Standard plate circle diameter : unknown pixels.\nCompensation lighting value : unknown.\n"
                       u"Distortion coefficient : 0.000000.\nRed gain : 0.\nBlue gain : 0.",
                       IDOK);
    commande(ID_VALEURS_CALIBRATION);
}

TEST_F(Commandes, ThinCommandsReachTheApplication)
{
    commande(ID_LISTE_AUDIT_TRAIL);
    commande(ID_HISTORIQUE_SESSION);
    commande(ID_OUVRE_EDITEUR_PARAMETRES);
    commande(ID_APP_EXIT);
    EXPECT_EQ(hote.listes_audit, 1);
    EXPECT_EQ(hote.historiques, 1);
    EXPECT_EQ(hote.editeurs_ouverts, 1);
    EXPECT_EQ(hote.fermetures, 1);
    // The mode switch: the save question cancelled changes nothing.
    doc.SetModifiedFlag(true);
    ui.expect_box(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    commande(ID_MODE_ANTIBIO);
    EXPECT_EQ(hote.editeurs_fermes, 1);
    EXPECT_EQ(hote.passages_antibio, 0);
    doc.SetModifiedFlag(false);
    commande(ID_CHANGER_MODE);
    EXPECT_EQ(hote.passages_antibio, 1);
    // Not in the counter mode: nothing.
    hote.mode_compteur_actif = false;
    commande(ID_CHANGER_MODE);
    EXPECT_EQ(hote.passages_antibio, 1);
}

} // namespace
