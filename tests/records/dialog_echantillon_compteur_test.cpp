// The counter record dialog driven offscreen on records made from the test
// plates, counted by the dialog's own engine with colour classes, in a
// session of a counter document on a temporary machine root.

#include "records/compteur/dialog_echantillon_compteur.h"

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/resultats_compteur.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/historique_compteur.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "platform/core/error_report.h"
#include "platform/core/file.h"
#include "platform/core/message_format.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "analysis/comptage/etapes_comptage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_convert.h"
#include "tests/support/photographies.h"
#include "tests/support/window/canvas_painting.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/window/typed_dilutions.h"
#include "resource_ids.h"
#include "tests/counter/hote_test.h"
#include "tests/records/fiche_ligne.h"
#include "tests/records/outils_listes.h"
#include "tests/records/plaques_compteur.h"
#include "tests/support/files.h"
#include "tests/support/recorded_samples.h"
#include "tests/support/spiral_plate.h"
#include "tests/support/results_list.h"
#include "tests/reports/outils_rapport.h"

#include <QApplication>

#include <optional>
#include <string_view>

#include <QLineEdit>
#include <QComboBox>
#include <QClipboard>
#include <QDir>
#include <QScrollBar>
#include <QImage>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "tests/support/desktop_locale.h"
#include "tests/support/document_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

std::string archive(CEchantillon_compteur& e, CCompteurDoc& doc)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        e.serialise(ar, &RecordedSamplesAccess::session(doc).m_document);
    }
    const std::vector<BYTE> octets = f.Detach();
    return std::string(octets.begin(), octets.end());
}

class EchantillonCompteur : public ::testing::Test {
protected:
    EchantillonCompteur() : hote(racine.path()), doc(hote)
    {
        hote.reglages().definit_nb_comptes(1);
        doc.OnNewDocument();
        parent.resize(1000, 400);
        vue = new CRapportCompteurView;
        vue->Create(&parent);
        doc.AddView(vue);
        vue->definit_fabrique_dialogue([](CResultats_compteur& l) {
            return std::make_unique<CDialog_echantillon_compteur>(l);
        });
    }
    ~EchantillonCompteur() override
    {
        doc.RemoveView(vue);
        delete vue;
    }
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // Records of the four plates (S1..S4), then the list.
    void quatre_plaques(int classes = 3)
    {
        int n = 0;
        for (const char* nom : {"plate-A", "plate-E", "plate-H", "plate-S"})
            doc.ajoute_a_la_liste(enregistrement(plaque(racine / "data", nom), CString::Formatted(u"S%d", ++n), classes));
        vue->OnInitialUpdate();
    }
    // The session's record, set up in place as a fixture may (the program
    // reads it only, and changes it through the model).
    CEchantillon_compteur& echantillon(int i) { return RecordedSamplesAccess::record(RecordedSamplesAccess::session(doc), static_cast<size_t>(i)); }
    // `e` added as the session's only record, then the list.
    void seul(std::unique_ptr<CEchantillon_compteur> e)
    {
        doc.ajoute_a_la_liste(std::move(e));
        vue->OnInitialUpdate();
    }
    // Runs the dialog on sample i, opened by a double click on its row, with
    // `conduite` as the user.
    INT_PTR ouvre(int i, const std::function<void(CDialog_echantillon_compteur&)>& conduite)
    {
        return ouvre_fiche_ligne(ui, vue->resultats(), i, conduite);
    }
    // Record i holding the figures the dialog's engine counts on it.
    void compte_de_la_fiche(int i) { compte_comme_la_fiche(ui, vue->resultats(), i, echantillon(i)); }
    static CString texte(CWnd& d, int id) { return d.GetDlgItemText(id); }
    // The dialog is the active window, so that the focus leaving a field
    // reaches it.
    static void active(CWnd& d)
    {
        QWidget* top = d.widget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    // The class list as the user sees it.
    static QTreeWidget* classes(CWnd& d) { return qobject_cast<QTreeWidget*>(d.control(IDC_EC_CLASSES)); }
    static int lignes_classes(CWnd& d) { return classes(d) ? classes(d)->topLevelItemCount() : -1; }
    static CString texte_classe(CWnd& d, int ligne, int colonne)
    {
        QTreeWidgetItem* item = classes(d) ? classes(d)->topLevelItem(ligne) : nullptr;
        return item ? from_qt(item->text(colonne)) : CString(u"<no row>");
    }
    static QRect cellule(CWnd& d, int ligne, int colonne)
    {
        return classes(d)->visualRect(classes(d)->model()->index(ligne, colonne));
    }
    // The colour a cell is drawn with, in its corner.
    static QColor fond_classe(CWnd& d, int ligne, int colonne)
    {
        return classes(d)->viewport()->grab().toImage().pixelColor(cellule(d, ligne, colonne).topLeft() + QPoint(2, 2));
    }
    // A double-click on a cell opens its editor.
    static bool edite_classe(CWnd& d, int ligne, int colonne)
    {
        QTest::mouseDClick(classes(d)->viewport(), Qt::LeftButton, {}, cellule(d, ligne, colonne).center());
        QWidget* editeur = d.control(IDC_EC_EDITION_CLASSE);
        return editeur && editeur->isVisible();
    }
    // A click elsewhere keeps what was typed; Escape drops it.
    static void termine_edition(CWnd& d, bool garde)
    {
        if (garde)
            QTest::mouseClick(d.widget(), Qt::LeftButton, {}, QPoint(1, 1));
        else
            QTest::keyClick(d.control(IDC_EC_EDITION_CLASSE), Qt::Key_Escape);
    }
    static bool actif(CWnd& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowEnabled(); }
    static bool visible(CWnd& d, int id) { return d.control(id) && d.control(id)->isVisibleTo(d.widget()); }

    TempFolder racine{"zenec"};
    HoteTest hote;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    CCompteurDoc doc;
    QWidget parent;
    CRapportCompteurView* vue = nullptr;
};

TEST_F(EchantillonCompteur, TheFourPlatesAreRecountedByTheDialogsEngine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques();
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    for (int i = 0; i < 4; ++i) {
        ouvre(i, [&](CDialog_echantillon_compteur& dlg) {
            const CEchantillon_compteur& e = *dlg.echantillon();
            EXPECT_GT(e.m_nombre_ufc, 0) << i;
            EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString::Formatted(u"%d", e.m_nombre_ufc));
            EXPECT_EQ(texte(dlg, IDC_EC_NUMERO), e.m_numero);
            EXPECT_EQ(texte(dlg, IDC_EC_PARAMETRE), CString(u"Set A"));
            ASSERT_EQ(lignes_classes(dlg), 3);
            EXPECT_EQ(texte_classe(dlg, 1, 0), CString(u"Brown"));
            int somme = 0;
            for (int c = 0; c <= 3; ++c)
                somme += e.m_ufc_classe[c];
            EXPECT_EQ(somme, e.m_nombre_ufc);
            EXPECT_EQ(texte_classe(dlg, 0, 3), CString(u"A"));
            // The canvas is square.
            QWidget* c = dlg.canvas().widget();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->width(), c->height());
            if (i == 0) {
                EXPECT_TRUE(screenshot(dlg).save(QString(ZENT_SCREENSHOT_DIR "/echantillon_compteur_automatique.png")));
            }
            press(dlg, IDCANCEL);
        });
    }
}

// A forced record: no count behind it, what the display shows is the record.
std::unique_ptr<CEchantillon_compteur> force(const fs::path& image, const CString& numero, std::vector<int> classes)
{
    auto e = enregistrement(image, numero, static_cast<int>(classes.size()));
    e->m_compte_automatique = false;
    int total = 0;
    for (size_t i = 0; i < classes.size(); ++i) {
        e->m_automatique_classe[i + 1] = false;
        e->m_ufc_classe[i + 1] = classes[i];
        total += classes[i];
    }
    e->m_automatique_classe[0] = false;
    e->m_nombre_ufc = total;
    return e;
}

TEST_F(EchantillonCompteur, EnablingRules)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    struct Cas {
        int statut;
        bool supprime;
        bool edition;
        bool reglages;
        int type;
    };
    const Cas cas[] = {
        {0, false, true, true, 1},   {1, false, true, true, 6},   {2, false, true, true, 1},
        {3, false, true, true, 1},   {4, false, true, true, 6},   {0, true, true, true, 1},
        {1, true, false, true, 1},   {0, false, false, true, 1},  {0, false, true, false, 6},
        {1, false, true, true, 26},  {4, false, true, false, 26}, {2, false, false, false, 26},
        {0, false, true, true, MILIEU_PCA_TSA},
    };
    const fs::path image = plaque(racine / "data", "plate-H");
    vue->OnInitialUpdate();
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "status " << c.statut << " deleted " << c.supprime << " R " << c.edition
                                        << " S " << c.reglages << " type " << c.type);
        auto e = force(image, u"7", {3, 4});
        e->m_statut_revision = c.statut;
        e->m_supprime = c.supprime;
        e->m_parametre.m_milieu = c.type;
        CEchantillon_compteur& r = *e;
        doc.ajoute_a_la_liste(std::move(e));
        hote.edition = c.edition;
        hote.droit_parametres = c.reglages;
        doc.UpdateAllViews(nullptr);
        ouvre(static_cast<int>(doc.session().echantillons().size()) - 1, [&](CDialog_echantillon_compteur& dlg) {
            EXPECT_EQ(dlg.enregistre(), &r);
            const bool E = !c.supprime && (c.statut <= 1 || c.statut == 4);
            const bool R = c.edition, S = c.reglages;
            const bool sens = (c.type == 1 || c.type == 6) && R;
            EXPECT_EQ(dlg.editable(), E);
            EXPECT_EQ(visible(dlg, IDCANCEL), !c.supprime);
            for (int id : {IDC_EC_NUMERO, IDC_EC_COMMENTAIRE, IDC_EC_NOMBRE, IDC_EC_DILUTION, IDC_EC_FORCE_ZERO,
                           IDC_EC_FORCE_9999, IDC_EC_CLASSES, IDC_EC_PARAMETRES})
                EXPECT_EQ(actif(dlg, id), E && R) << id;
            EXPECT_EQ(actif(dlg, IDC_EC_LIBELLE_NUMERO), E);
            for (int id : {IDC_EC_IMPRIME, IDC_EC_PDF, IDC_EC_EXPORTE_IMAGE})
                EXPECT_EQ(visible(dlg, id), !c.supprime) << id;
            EXPECT_EQ(visible(dlg, IDC_EC_RESTAURE), c.supprime);
            EXPECT_EQ(visible(dlg, IDC_EC_NOTE_SUPPRIME), c.supprime);
            EXPECT_EQ(actif(dlg, IDC_EC_RESTAURE), c.supprime && R);
            EXPECT_EQ(texte(dlg, IDC_EC_SENSIBILITE), sens ? CString(u"50") : CString());
            EXPECT_EQ(actif(dlg, IDC_EC_CURSEUR_SENSIBILITE), E && sens && S);
            EXPECT_EQ(actif(dlg, IDC_BOUTON_SENSIBILITE_PLUS), E && sens && S);
            EXPECT_EQ(actif(dlg, IDC_EC_CURSEUR_DEBRIS), E && S && c.type != 26);
            EXPECT_EQ(actif(dlg, IDC_EC_DEBRIS), E && S && c.type != 26);
            EXPECT_FALSE(actif(dlg, IDC_EC_LIMITES));
            EXPECT_FALSE(actif(dlg, IDC_UFC_MIN));
            EXPECT_FALSE(actif(dlg, IDOK));
            // The canvas takes hand corrections only on an editable record.
            EXPECT_EQ(texte(dlg, IDC_EC_COMPTE_FORCE), CString(u"Forced count"));
            close_window(dlg);
        });
    }
}

TEST_F(EchantillonCompteur, SensitivityAndDebris)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    auto e = enregistrement(plaque(racine / "data", "plate-E"), u"S1", 2);
    e->m_parametre.m_milieu = MILIEU_PERSONNALISE;
    e->m_parametre.m_type_milieu_personnalise = 1;
    CEchantillon_compteur& r = *e;
    seul(std::move(e));
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        const CEchantillon_compteur& r = *dlg.echantillon();
        active(dlg);
        auto* curseur = dlg.item<CSliderCtrl>(IDC_EC_CURSEUR_SENSIBILITE);
        ASSERT_NE(curseur, nullptr);
        curseur->SetPos(40);
        EXPECT_EQ(r.m_parametre.m_sensibilite, 40);
        EXPECT_EQ(texte(dlg, IDC_EC_SENSIBILITE), CString(u"40"));
        EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString::Formatted(u"%d", r.m_nombre_ufc));
        EXPECT_TRUE(press(dlg, IDC_BOUTON_SENSIBILITE_PLUS));
        EXPECT_EQ(r.m_parametre.m_sensibilite, 41);
        EXPECT_TRUE(press(dlg, IDC_BOUTON_SENSIBILITE_MOINS));
        EXPECT_TRUE(press(dlg, IDC_BOUTON_SENSIBILITE_MOINS));
        EXPECT_EQ(r.m_parametre.m_sensibilite, 39);
        EXPECT_EQ(curseur->GetPos(), 39);
        // 0 is 1, the bound of every sensitivity a window takes.
        EXPECT_TRUE(type_into(dlg, IDC_EC_SENSIBILITE, u"0"));
        EXPECT_TRUE(press_key(dlg, Qt::Key_Tab));
        EXPECT_EQ(texte(dlg, IDC_EC_SENSIBILITE), CString(u"1"));
        EXPECT_EQ(r.m_parametre.m_sensibilite, 1);
        EXPECT_EQ(curseur->GetPos(), 1);
        EXPECT_TRUE(type_into(dlg, IDC_EC_SENSIBILITE, u"150"));
        EXPECT_TRUE(press_key(dlg, Qt::Key_Tab));
        EXPECT_EQ(texte(dlg, IDC_EC_SENSIBILITE), CString(u"100"));
        EXPECT_EQ(r.m_parametre.m_sensibilite, 100);
        EXPECT_EQ(curseur->GetPos(), 100);
        EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString::Formatted(u"%d", r.m_nombre_ufc));

        // Debris: a size above 5 mm is 5 mm.
        EXPECT_TRUE(type_into(dlg, IDC_EC_DEBRIS, u"7"));
        EXPECT_TRUE(press_key(dlg, Qt::Key_Tab));
        EXPECT_EQ(texte(dlg, IDC_EC_DEBRIS), CString(u"5.0"));
        EXPECT_FLOAT_EQ(r.m_parametre.m_diametre_debris, 5.0f);
        EXPECT_EQ(dlg.item<CSliderCtrl>(IDC_EC_CURSEUR_DEBRIS)->GetPos(), 100);
        // "minus" at the slider's lowest position gives 0.00 mm.
        dlg.item<CSliderCtrl>(IDC_EC_CURSEUR_DEBRIS)->SetPos(1);
        EXPECT_FLOAT_EQ(r.m_parametre.m_diametre_debris, 0.05f);
        EXPECT_TRUE(press(dlg, IDC_EC_DEBRIS_MOINS));
        EXPECT_EQ(texte(dlg, IDC_EC_DEBRIS), CString(u"0.00"));
        EXPECT_FLOAT_EQ(r.m_parametre.m_diametre_debris, 0.0f);
        press(dlg, IDCANCEL);
    });
    // Cancel put the record back.
    EXPECT_EQ(r.m_parametre.m_sensibilite, 50);
}

// The numbers typed in the record dialog (debris size, sensitivity, count)
// are read whole, when the field is left or the record kept (REVIEW), never
// key by key, typed over the field's selected text. A number in the
// desktop's decimal sign or '.' is taken (held to its range: the field then
// shows the bound) and traced when the record is kept; anything else
// ("86,5" on a desktop writing '.', "0,5x", letters, an empty field) is told
// in the field's words, the field shows the record's value again and
// nothing is stored, written to the history or traced.
TEST_F(EchantillonCompteur, TypedNumbersAreJudgedWholeWhenTheFieldIsLeftOrTheRecordKept)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    auto e = enregistrement(plaque(racine / "data", "plate-E"), u"S1", 2);
    e->m_compte_automatique = false;  // no recount: the figures stay the typed ones
    e->m_parametre.m_milieu = MILIEU_PERSONNALISE;  // a set with a sensitivity
    e->m_parametre.m_type_milieu_personnalise = 1;
    e->m_parametre.m_diametre_debris = 0.3f;
    CEchantillon_compteur& r = *e;
    seul(std::move(e));
    const CEchantillon_compteur depart(r);
    enum Champ { debris, sensibilite, nombre };
    enum Fin { sortie, revue };
    // garde: the value stored, nothing when refused; montre: the field's
    // text once judged (the typed text when null, the record's own value
    // when refused). No key is dropped while typing: "4,5" is not 45.
    struct Cas {
        const char* bureau;
        Champ champ;
        const char16_t* tape;
        std::optional<double> garde;
        const char16_t* montre = nullptr;
    };
    const std::optional<double> refuse;
    const Cas cas[] = {
        {"C.UTF-8", debris, u"86,5", refuse},
        {"C.UTF-8", debris, u"86.5", 5.0, u"5.0"},
        {"C.UTF-8", debris, u"0,5", refuse},
        {"C.UTF-8", debris, u"0.5", 0.5},
        {"C.UTF-8", debris, u"1,25", refuse},
        {"C.UTF-8", debris, u"1e-3", 0.001},
        {"C.UTF-8", debris, u"abc", refuse},
        {"C.UTF-8", debris, u"", refuse},
        {"C.UTF-8", debris, u"0,5x", refuse},
        {"fr_FR.UTF-8", debris, u"86,5", 5.0, u"5,0"},
        {"fr_FR.UTF-8", debris, u"86.5", 5.0, u"5,0"},
        {"fr_FR.UTF-8", debris, u"0,5", 0.5},
        {"fr_FR.UTF-8", debris, u"1,25", 1.25},
        {"fr_FR.UTF-8", debris, u"1e-3", 0.001},
        {"fr_FR.UTF-8", debris, u"abc", refuse},
        {"fr_FR.UTF-8", debris, u"", refuse},
        {"fr_FR.UTF-8", debris, u"0,5x", refuse},
        {"C.UTF-8", sensibilite, u"40", 40},
        {"C.UTF-8", sensibilite, u"150", 100, u"100"},
        {"C.UTF-8", sensibilite, u"0", 1, u"1"},
        {"fr_FR.UTF-8", sensibilite, u"99999999999999999999", 100, u"100"},
        {"fr_FR.UTF-8", sensibilite, u"4,5", refuse},
        {"C.UTF-8", sensibilite, u"40x", refuse},
        {"C.UTF-8", sensibilite, u"", refuse},
        {"fr_FR.UTF-8", nombre, u"12", 12},
        {"C.UTF-8", nombre, u"12x", refuse},
        {"fr_FR.UTF-8", nombre, u"1,5", refuse},
        {"C.UTF-8", nombre, u"-5", refuse},
        {"C.UTF-8", nombre, u"1e3", refuse},
    };
    const auto id_de = [](Champ c) {
        return c == debris ? IDC_EC_DEBRIS : c == sensibilite ? IDC_EC_SENSIBILITE : IDC_EC_NOMBRE;
    };
    const auto valeur = [](const CEchantillon_compteur& r, Champ c) -> double {
        return c == debris ? r.m_parametre.m_diametre_debris
                           : c == sensibilite ? r.m_parametre.m_sensibilite : r.m_nombre_ufc;
    };
    // The trail's line of a kept change of the field.
    const auto ligne_attendue = [](Champ c) {
        const CString modele = load_string(c == debris ? IDS_MODIF_PARAMETRE
                                                       : c == sensibilite ? IDS_MODIF_SENSIBILITE
                                                                          : IDS_MODIF_COMPTE_FORCE);
        return CString(modele.view().substr(0, std::min(modele.view().find(u'%'), modele.view().size())));
    };
    // Each row holds on the desktop it names and on the other one writing
    // the same decimal sign (de_CH as C, ru_RU as fr_FR).
    const auto jumeau = [](const char* bureau) {
        return std::string(bureau) == "C.UTF-8" ? "de_CH.UTF-8" : "ru_RU.UTF-8";
    };
    for (const Fin fin : {sortie, revue}) {
        for (const Cas& c : cas) {
            for (const char* bureau : {c.bureau, jumeau(c.bureau)}) {
                SCOPED_TRACE(std::string(bureau) + " field " + std::to_string(c.champ) + " \"" +
                             CString(c.tape).ToUtf8() + "\" " + (fin == sortie ? "left" : "REVIEW"));
                const DesktopLocale desktop(bureau);
                ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
                r.copie(depart);
                const CEchantillon_compteur avant(r);
                const size_t lignes = hote.entrees().size();
                const int id = id_de(c.champ);
                ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
                    active(dlg);
                    // The record as the dialog shows it.
                    const CEchantillon_compteur ouvert(*dlg.echantillon());
                    const CString precedent = texte(dlg, id);
                    const CString tapee = c.tape;
                    ASSERT_TRUE(type_into(dlg, id, c.tape));
                    // Key by key over the selection: the text as typed, nothing taken.
                    EXPECT_EQ(texte(dlg, id), tapee);
                    EXPECT_TRUE(dlg.echantillon()->est_egal(ouvert));
                    if (!c.garde) {
                        const int champ = c.champ == debris        ? IDS_CHAMP_TAILLE_DEBRIS
                                          : c.champ == sensibilite ? IDS_CHAMP_SENSIBILITE
                                                                   : IDS_CHAMP_NOMBRE_COLONIES;
                        const CString dit =
                            c.champ == debris
                                ? format_message(load_string(IDS_NOMBRE_REFUSE),
                                                 {load_string(champ), tapee, show_number(u"%g", 12.5), precedent})
                                : format_message(load_string(IDS_ENTIER_REFUSE), {load_string(champ), tapee, precedent});
                        ui.expect_box_text(dit, IDOK);
                    }
                    EXPECT_TRUE(fin == sortie ? press_key(dlg, Qt::Key_Tab) : press(dlg, IDC_EC_REVISE));
                    EXPECT_TRUE(ui.done());
                    if (!c.garde) {
                        // The dialog stays on the record as it was.
                        EXPECT_FALSE(dlg.ended());
                        EXPECT_EQ(texte(dlg, id), precedent);
                        EXPECT_TRUE(dlg.echantillon()->est_egal(ouvert));
                        press(dlg, IDCANCEL);
                    } else if (fin == sortie) {
                        EXPECT_NEAR(valeur(*dlg.echantillon(), c.champ), *c.garde, 1e-6);
                        EXPECT_EQ(texte(dlg, id), c.montre ? CString(c.montre) : tapee);
                        EXPECT_TRUE(press(dlg, IDC_EC_REVISE));
                    }
                    EXPECT_TRUE(dlg.ended());
                });
                if (!c.garde) {
                    // Nothing stored, nothing in the history or the trail.
                    EXPECT_TRUE(r.est_egal(avant));
                    EXPECT_EQ(hote.entrees().size(), lignes);
                    continue;
                }
                EXPECT_NEAR(valeur(r, c.champ), *c.garde, 1e-6);
                EXPECT_GT(r.m_historique.size(), avant.m_historique.size());
                const std::vector<CString> trail = hote.entrees();
                ASSERT_GT(trail.size(), lignes);
                const CString attendue = ligne_attendue(c.champ);
                EXPECT_TRUE(std::any_of(trail.begin() + static_cast<std::ptrdiff_t>(lignes), trail.end(),
                                        [&](const CString& l) { return l.Find(attendue) >= 0; }))
                    << attendue.ToUtf8();
            }
        }
    }
}

TEST_F(EchantillonCompteur, ForcedCounts)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const fs::path image = plaque(racine / "data", "plate-A");
    {
        // "Force 0" on an automatic record with three classes.
        auto e = enregistrement(image, u"S1", 3);
        CMarque_colonie ajoutee;
        ajoutee.x = ajoutee.y = 100;
        ajoutee.classe = 1;
        e->m_colonies_ajoutees.AddTail(ajoutee);
        doc.ajoute_a_la_liste(std::move(e));
    }
    doc.ajoute_a_la_liste(force(image, u"S2", {30, 40, 10}));
    vue->OnInitialUpdate();

    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        const CEchantillon_compteur& r = *dlg.echantillon();
        EXPECT_EQ(r.m_colonies_ajoutees.GetCount(), 1);
        const int avant = r.m_nombre_ufc;
        EXPECT_GT(avant, 1);
        EXPECT_TRUE(press(dlg, IDC_EC_FORCE_ZERO));
        EXPECT_FALSE(r.m_compte_automatique);
        EXPECT_EQ(r.m_nombre_ufc, 0);
        for (int c = 0; c <= 3; ++c)
            EXPECT_EQ(r.m_ufc_classe[c], 0) << c;
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(texte_classe(dlg, c - 1, 3), CString(u"F"));
        // The canvas shows no colony mark (each has its ring) of any class.
        EXPECT_TRUE(paint_canvas(dlg.canvas()).de_forme(RecordingDC::Forme::ellipse).empty());
        EXPECT_EQ(r.m_colonies_ajoutees.GetCount(), 0);
        EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString(u"0"));
        EXPECT_FALSE(dlg.canvas().resultat());
        EXPECT_TRUE(press(dlg, IDC_EC_FORCE_9999));
        for (int c = 0; c <= 3; ++c)
            EXPECT_EQ(r.m_ufc_classe[c], 9999) << c;
        EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString(u"9999"));
        // Colonies added on the canvas while forced change nothing.
        dlg.OnNotifColonie(CNotif_colonie{nullptr, IDC_EC_IMAGE, NOTIF_COLONIE_AJOUTEE, 1, 1});
        EXPECT_EQ(r.m_nombre_ufc, 9999);
        // Emptying the count returns to the automatic count, once the field
        // is left.
        active(dlg);
        EXPECT_TRUE(type_into(dlg, IDC_EC_NOMBRE, u""));
        EXPECT_FALSE(r.m_compte_automatique);
        EXPECT_TRUE(press_key(dlg, Qt::Key_Tab));
        EXPECT_TRUE(r.m_compte_automatique);
        EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString::Formatted(u"%d", r.m_nombre_ufc));
        EXPECT_TRUE(dlg.canvas().resultat());
        press(dlg, IDCANCEL);
    });

    // A forced total of 50 over classes 30, 40 and 10.
    ouvre(1, [&](CDialog_echantillon_compteur& dlg) {
        const CEchantillon_compteur& r = *dlg.echantillon();
        EXPECT_TRUE(type_into(dlg, IDC_EC_NOMBRE, u"50"));
        EXPECT_NE(r.m_nombre_ufc, 50);  // taken once the field is left
        dlg.OnCmdMsg(IDC_EC_NOMBRE, EN_KILLFOCUS, nullptr);
        EXPECT_EQ(r.m_nombre_ufc, 50);
        EXPECT_EQ(r.m_ufc_classe[1], 30);
        EXPECT_EQ(r.m_ufc_classe[2], 20);
        EXPECT_EQ(r.m_ufc_classe[3], 0);
        EXPECT_EQ(r.m_ufc_classe[0], 0);
        EXPECT_EQ(texte_classe(dlg, 1, 1), CString(u"20"));
        // The dilution typed changes the concentrations.
        const float c1 = r.m_concentration;
        EXPECT_TRUE(type_into(dlg, IDC_EC_DILUTION, u"1e-2"));
        EXPECT_NEAR(r.m_concentration, c1 * 100.0f, c1 * 1e-3f);
        EXPECT_EQ(texte(dlg, IDC_EC_UFC), CString::Formatted(u"%3.3E", static_cast<double>(r.m_concentration)));
        // Emptying a forced class's cell recounts and shows that class.
        ASSERT_TRUE(edite_classe(dlg, 0, 1));
        EXPECT_TRUE(type_into(dlg, IDC_EC_EDITION_CLASSE, u""));
        termine_edition(dlg, true);
        EXPECT_TRUE(r.m_compte_automatique);
        EXPECT_TRUE(r.m_automatique_classe[1]);
        EXPECT_EQ(texte_classe(dlg, 0, 3), CString(u"A"));
        EXPECT_EQ(texte_classe(dlg, 0, 1), CString::Formatted(u"%d", r.m_ufc_classe[1]));
        // That class alone is shown: the only one offered for a colony added
        // by hand (the menu dismissed).
        ui.expect_menu(0);
        QTest::mouseClick(dlg.canvas().widget(), Qt::RightButton, {}, QPoint(2, 2));
        ASSERT_EQ(ui.menus.size(), 1u);
        ASSERT_EQ(ui.menus[0].size(), 1u);
        EXPECT_EQ(ui.menus[0][0].id, 1u);
        // Named as the record's set names its class.
        EXPECT_EQ(ui.menus[0][0].text, CString(u"Pale"));
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        press(dlg, IDCANCEL);
    });
}

// A count typed above what the picture can hold (a colony per pixel) would
// make the session unreadable once saved: the total and a class's cell
// refuse it with a box saying why, and the record keeps what it held. The
// picture is small (110 x 110). The total is typed key by key and judged
// whole when the field is left: a refused count leaves the record's
// previous one. The second class is typed (100):
// the first one typed makes the total the sum of both, held to the bound
// too.
TEST_F(EchantillonCompteur, ATypedCountBeyondThePicturesPixelsIsRefused)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    constexpr int cote = 110;
    auto e = enregistrement(plaque(racine / "data", "plate-A", cote), u"S1", 2, cote);
    e->m_automatique_classe[2] = false;
    e->m_ufc_classe[2] = 100;
    CEchantillon_compteur& r = *e;
    seul(std::move(e));
    const long long max = compte_max(r);
    ASSERT_EQ(max, cote * cote);
    enum Route { total, classe };
    constexpr long long enorme = 99999999999;  // beyond an int
    struct Cas {
        const char* bureau;
        Route route;
        long long au_dela;  // typed: the route's bound + au_dela, or enorme
        bool garde;
    };
    // The total's field holds five figures: a number beyond an int is
    // typed into a class's cell.
    const Cas cas[] = {{"C.UTF-8", total, 0, true},       {"C.UTF-8", total, 1, false},
                       {"C.UTF-8", classe, 0, true},      {"C.UTF-8", classe, 1, false},
                       {"C.UTF-8", classe, enorme, false}, {"fr_FR.UTF-8", total, 1, false},
                       {"fr_FR.UTF-8", classe, enorme, false}, {"fr_FR.UTF-8", total, 0, true}};
    for (const Cas& c : cas) {
        const DesktopLocale desktop(c.bureau);
        ASSERT_TRUE(desktop.available()) << c.bureau << ": run scripts/install-deps";
        ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
            const CEchantillon_compteur& r = *dlg.echantillon();
            ASSERT_EQ(r.m_ufc_classe[2], 100);
            const long long borne = c.route == total ? max : max - 100;
            const long long nombre = c.au_dela == enorme ? enorme : borne + c.au_dela;
            const CString tape = CString::Formatted(u"%lld", nombre);
            SCOPED_TRACE(std::string(c.bureau) + (c.route == total ? " total " : " class ") + tape.ToUtf8());
            const CEchantillon_compteur avant(r);
            // The count the box names: the typed one, or the total it makes.
            const CString dit = c.route == classe && nombre <= max ? CString::Formatted(u"%lld", nombre + 100) : tape;
            // What the record holds when the box comes: what it held before.
            const int reste = c.route == total ? avant.m_nombre_ufc : r.m_ufc_classe[1];
            if (!c.garde)
                ui.expect_box_text(format_message(load_string(IDS_COMPTE_TAPE_TROP_GRAND),
                                                  {dit, CString::Formatted(u"%lld", max), CString::Formatted(u"%d", reste)}),
                                   IDOK);
            if (c.route == total) {
                active(dlg);
                EXPECT_TRUE(type_into(dlg, IDC_EC_NOMBRE, tape));
                EXPECT_TRUE(r.est_egal(avant));  // nothing taken key by key
                EXPECT_TRUE(press_key(dlg, Qt::Key_Tab));
                EXPECT_EQ(r.m_nombre_ufc, c.garde ? max : reste);
                EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), c.garde ? tape : CString::Formatted(u"%d", reste));
            } else {
                ASSERT_TRUE(edite_classe(dlg, 0, 1));
                EXPECT_TRUE(type_into(dlg, IDC_EC_EDITION_CLASSE, tape));
                termine_edition(dlg, true);
                EXPECT_EQ(r.m_ufc_classe[1], c.garde ? borne : avant.m_ufc_classe[1]);
                EXPECT_EQ(r.m_nombre_ufc, c.garde ? max : avant.m_nombre_ufc);
                EXPECT_EQ(texte_classe(dlg, 0, 1), CString::Formatted(u"%d", r.m_ufc_classe[1]));
            }
            EXPECT_TRUE(ui.done());
            EXPECT_TRUE(chiffres_plausibles(r));
            press(dlg, IDCANCEL);
        });
    }
}

// A count typed in the total's field is judged whole, never key by key,
// when the field is left, REVIEW pressed or the dialog moves to the next
// record: at the bound (the pixels of the record's picture, what the
// session reader takes) it is the record's forced count; above it (one
// more, 2^31-1, or a number whose first keys make the bound) it is refused
// with the cause, the field shows the record's count again, the dialog
// stays open on the record and nothing is recorded: the record, its
// history and the trail are as they were.
TEST_F(EchantillonCompteur, ATypedCountIsJudgedWholeWhenTheFieldIsLeftOrTheRecordKept)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const char16_t* numero : {u"S1", u"S2"})
        doc.ajoute_a_la_liste(enregistrement(plaque(racine / "data", "plate-A"), numero, 0));
    vue->OnInitialUpdate();
    CEchantillon_compteur& r = echantillon(0);
    const long long max = compte_max(r);
    ASSERT_EQ(max, COTE * COTE);
    const CString borne = CString::Formatted(u"%lld", max);
    enum Fin { sortie, revue, suivant };
    struct Cas {
        CString tape;
        Fin fin;
        bool pris;
    };
    const Cas cas[] = {
        {borne, sortie, true},
        {borne, revue, true},
        {borne, suivant, true},
        {CString::Formatted(u"%lld", max + 1), sortie, false},
        {CString::Formatted(u"%lld", max + 1), revue, false},
        {CString::Formatted(u"%lld", max + 1), suivant, false},
        {u"2147483647", sortie, false},
        {u"2147483647", revue, false},
        {borne + u"0", revue, false},  // its first keys make the bound
        {borne + u"0", suivant, false},
    };
    const CEchantillon_compteur depart(r);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape.ToUtf8() + " " + std::to_string(c.fin));
        r.copie(depart);
        const CEchantillon_compteur avant(r);
        const size_t lignes = hote.entrees().size();
        ASSERT_TRUE(avant.m_compte_automatique);
        ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
            active(dlg);
            // The record as the dialog shows it, counted by its engine.
            const CEchantillon_compteur ouvert(*dlg.echantillon());
            const CString compte = texte(dlg, IDC_EC_NOMBRE);
            ASSERT_TRUE(type_into(dlg, IDC_EC_NOMBRE, c.tape));
            EXPECT_TRUE(dlg.echantillon()->est_egal(ouvert));  // nothing taken key by key
            if (!c.pris)
                ui.expect_box_text(format_message(load_string(IDS_COMPTE_TAPE_TROP_GRAND), {c.tape, borne, compte}),
                                   IDOK);
            switch (c.fin) {
            case sortie: EXPECT_TRUE(press_key(dlg, Qt::Key_Tab)); break;
            case revue: EXPECT_TRUE(press(dlg, IDC_EC_REVISE)); break;
            case suivant: EXPECT_TRUE(dlg.navigue(VK_DOWN)); break;
            }
            EXPECT_TRUE(ui.done());
            if (!c.pris) {
                EXPECT_FALSE(dlg.ended());
                EXPECT_EQ(dlg.enregistre(), &r);
                EXPECT_TRUE(dlg.echantillon()->est_egal(ouvert));
                EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), compte);
                EXPECT_EQ(hote.entrees().size(), lignes);
                press(dlg, IDCANCEL);
                return;
            }
            if (c.fin == sortie) {
                EXPECT_FALSE(dlg.echantillon()->m_compte_automatique);
                EXPECT_EQ(dlg.echantillon()->m_nombre_ufc, max);
                press(dlg, IDCANCEL);
            } else if (c.fin == suivant) {
                EXPECT_EQ(dlg.enregistre(), &echantillon(1));
                close_window(dlg);
            } else {
                EXPECT_TRUE(dlg.ended());
            }
        });
        EXPECT_TRUE(chiffres_plausibles(r));
        if (!c.pris || c.fin == sortie) {
            EXPECT_TRUE(r.est_egal(avant));
            EXPECT_EQ(r.m_historique.size(), avant.m_historique.size());
            EXPECT_EQ(hote.entrees().size(), lignes);
            continue;
        }
        EXPECT_FALSE(r.m_compte_automatique);
        EXPECT_EQ(r.m_nombre_ufc, max);
        EXPECT_GT(r.m_historique.size(), avant.m_historique.size());
        // Saved and opened again as the program opens a session file.
        const CString chemin = from_fs_path(racine / "compte.sca");
        ASSERT_TRUE(DocumentWritersAccess::save(doc, chemin));
        CCompteurDoc relu(hote);
        ASSERT_TRUE(relu.OnOpenDocument(chemin));
        ASSERT_EQ(relu.session().nombre(), 2);
        EXPECT_EQ(relu.session().echantillons()[0]->m_nombre_ufc, max);
    }
}

// Text pasted into the edit of control `id` in place of its own (Ctrl+V):
// what the keys' filter keeps out gets in this way.
bool colle_dans(CWnd& d, int id, const CString& texte)
{
    auto* liste = qobject_cast<QComboBox*>(d.control(id));
    QLineEdit* edit = liste ? liste->lineEdit() : qobject_cast<QLineEdit*>(d.control(id));
    if (!edit || !edit->isEnabled())
        return false;
    QApplication::clipboard()->setText(to_qt(texte));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    return edit->text() == to_qt(texte);
}

// A dilution typed or pasted into the record is judged when the record keeps
// it (REVIEW, or the move to the next record) by the rule of every typed
// dilution: no rate, or a negative one ("-1100"), is told, the record keeps
// its previous rate (the field shows it again), the dialog stays open on
// the record and nothing is written: no history entry, no trail line, no
// review. 0 is told and kept, the concentration "not computable"; a rate is
// kept without a word, on a French desktop in either decimal sign. The
// record's own rate is not told again. Every record kept passes the session
// reader's check, and the saved session opens again with it.
TEST_F(EchantillonCompteur, ATypedDilutionWithoutConcentrationIsToldAtOk)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const char16_t* numero : {u"S1", u"S2"})
        doc.ajoute_a_la_liste(enregistrement(plaque(racine / "data", "plate-A"), numero, 3));
    vue->OnInitialUpdate();
    // A record holds what its count gave: only the dilution changes.
    compte_de_la_fiche(0);
    CEchantillon_compteur& r = echantillon(0);
    enum Saisie { tapee, collee, aucune };
    enum Fin { revue, suivant };  // REVIEW keeps the record of a lab without robot
    struct Cas {
        const char* bureau;
        Saisie saisie;
        const char16_t* texte;
        Fin fin;
        DilutionSaisie jugement;
        double taux;  // the record's rate after; for `refusee` the one before
    };
    constexpr double avant = -1;
    const Cas cas[] = {
        {"C.UTF-8", tapee, u"1/100", revue, DilutionSaisie::utilisable, 0.01},
        {"C.UTF-8", tapee, u"1e400", revue, DilutionSaisie::refusee, avant},
        {"C.UTF-8", collee, u"abc", suivant, DilutionSaisie::refusee, avant},
        {"C.UTF-8", tapee, u"-1100", revue, DilutionSaisie::refusee, avant},
        {"C.UTF-8", collee, u"-1/100", revue, DilutionSaisie::refusee, avant},
        {"C.UTF-8", tapee, u"0", suivant, DilutionSaisie::sans_concentration, 0},
        {"C.UTF-8", aucune, u"0", revue, DilutionSaisie::sans_concentration, 0},  // the record's own: not told
        {"C.UTF-8", tapee, u"-1100", suivant, DilutionSaisie::refusee, avant},
        {"C.UTF-8", tapee, u"1.5", revue, DilutionSaisie::utilisable, 1.5},
        {"fr_FR.UTF-8", tapee, u"1/100", suivant, DilutionSaisie::utilisable, 0.01},
        {"fr_FR.UTF-8", tapee, u"1,5", revue, DilutionSaisie::utilisable, 1.5},
        {"fr_FR.UTF-8", tapee, u"0", revue, DilutionSaisie::sans_concentration, 0},
        {"fr_FR.UTF-8", tapee, u"1.5", revue, DilutionSaisie::utilisable, 1.5},
        {"fr_FR.UTF-8", tapee, u"-1100", suivant, DilutionSaisie::refusee, avant},
        {"fr_FR.UTF-8", tapee, u"-1100", revue, DilutionSaisie::refusee, avant},
        {"fr_FR.UTF-8", collee, u"1e400", revue, DilutionSaisie::refusee, avant},
    };
    const auto fois = [](const std::vector<CString>& lignes, const CString& texte) {
        return std::count_if(lignes.begin(), lignes.end(), [&](const CString& l) { return l.Find(texte) >= 0; });
    };
    for (const Cas& c : cas) {
        const DesktopLocale desktop(c.bureau);
        ASSERT_TRUE(desktop.available()) << c.bureau << ": run scripts/install-deps";
        SCOPED_TRACE(std::string(c.bureau) + " \"" + CString(c.texte).ToUtf8() + "\"");
        const CEchantillon_compteur precedent(r);
        const size_t lignes = hote.entrees().size();
        const CString gardee = precedent.m_taux_dilution.texte(separateur_decimal());
        const CString message = message_dilution_saisie(c.jugement, c.texte, gardee);
        const bool dite = c.saisie != aucune && c.jugement != DilutionSaisie::utilisable;
        const bool refusee = c.jugement == DilutionSaisie::refusee;
        ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
            if (c.saisie == tapee) {
                EXPECT_TRUE(type_into(dlg, IDC_EC_DILUTION, c.texte));
            } else if (c.saisie == collee) {
                EXPECT_TRUE(colle_dans(dlg, IDC_EC_DILUTION, c.texte));
            }
            if (dite)
                ui.expect_box_text(message, IDOK);
            if (c.fin == suivant)
                EXPECT_TRUE(dlg.navigue(VK_DOWN));
            else
                EXPECT_TRUE(press(dlg, IDC_EC_REVISE));
            EXPECT_TRUE(ui.done());
            if (refusee) {
                // Open on the record, its previous rate shown.
                EXPECT_FALSE(dlg.ended());
                EXPECT_EQ(dlg.enregistre(), &r);
                EXPECT_EQ(texte(dlg, IDC_EC_DILUTION), gardee);
                EXPECT_TRUE(r.est_egal(precedent));
                EXPECT_EQ(hote.entrees().size(), lignes);
                // A second REVIEW keeps the record at that rate, untold.
                EXPECT_TRUE(press(dlg, IDC_EC_REVISE));
                EXPECT_TRUE(ui.done());
                EXPECT_TRUE(dlg.ended());
            } else if (c.fin == suivant) {
                EXPECT_EQ(dlg.enregistre(), &echantillon(1));
                close_window(dlg);
            }
        });
        const double taux = refusee ? static_cast<double>(precedent.m_taux_dilution.applique(1.0f)) : c.taux;
        EXPECT_NEAR(static_cast<double>(r.m_taux_dilution.applique(1.0f)), taux, 1e-6);
        if (refusee) {
            EXPECT_TRUE(r.m_taux_dilution.est_egal(precedent.m_taux_dilution));
        }
        if (c.jugement == DilutionSaisie::sans_concentration || (refusee && taux == 0)) {
            EXPECT_EQ(r.m_concentration, concentration_non_calculable);
        } else {
            EXPECT_TRUE(std::isfinite(r.m_concentration) && r.m_concentration >= 0) << r.m_concentration;
        }
        // The refused text is nowhere: not in the history, not in the trail.
        if (refusee) {
            std::vector<CString> historique;
            for (const CEntree_historique& h : r.m_historique)
                historique.push_back(h.m_texte);
            EXPECT_EQ(fois(historique, c.texte), 0);
            EXPECT_EQ(fois(hote.entrees(), u"\"" + CString(c.texte) + u"\""), 0);
        }
        EXPECT_TRUE(chiffres_plausibles(r));
        // Saved and opened again as the program opens a session file.
        const CString chemin = from_fs_path(racine / "dilution.sca");
        ASSERT_TRUE(DocumentWritersAccess::save(doc, chemin));
        CCompteurDoc relu(hote);
        ASSERT_TRUE(relu.OnOpenDocument(chemin));
        ASSERT_EQ(relu.session().nombre(), 2);
        EXPECT_TRUE(relu.session().echantillons()[0]->m_taux_dilution.est_egal(r.m_taux_dilution));
    }
}

// Dilutions typed and pasted into the record on four desktops, then Tab:
// a rate is the record's at once; a text that is no rate (read whole: never
// its leading number) is told when the field is left, the record keeping
// its rate, shown again; OK then keeps the record as it was.
TEST_F(EchantillonCompteur, DilutionsTypedAndPastedOnEveryDesktopAreTheRateOrTold)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    seul(enregistrement(plaque(racine / "data", "plate-A"), u"S1", 3));
    compte_de_la_fiche(0);
    CEchantillon_compteur& r = echantillon(0);
    const auto taux = [&] { return r.m_taux_dilution.texte(separateur_decimal()); };
    for (const char* bureau : {"C.UTF-8", "de_CH.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        const bool virgule = separateur_decimal() == u',';
        ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
            // Until OK, the dialog's copy takes the typing.
            const CEchantillon_compteur& copie = *dlg.echantillon();
            const auto taux_copie = [&] { return copie.m_taux_dilution.texte(separateur_decimal()); };
            active(dlg);
            for (const DilutionEntry entree : {DilutionEntry::typed, DilutionEntry::pasted}) {
                SCOPED_TRACE(std::string(bureau) + (entree == DilutionEntry::typed ? " typed" : " pasted"));
                enter_dilution(dlg, IDC_EC_DILUTION, u"1/40", entree);
                ASSERT_EQ(taux_copie(), CString(u"1/40"));
                const float concentration = copie.m_concentration;
                std::vector<const char16_t*> refuses = texts_no_rate();
                if (!virgule)
                    refuses.insert(refuses.end(), texts_rate_with_a_comma().begin(), texts_rate_with_a_comma().end());
                for (const char16_t* t : refuses) {
                    SCOPED_TRACE(CString(t).ToUtf8());
                    check_refused_dilution(
                        dlg, IDC_EC_DILUTION, ui,
                        [](const CString& x, const CString& garde) {
                            return message_dilution_saisie(DilutionSaisie::refusee, x, garde);
                        },
                        t, entree, taux_copie);
                    EXPECT_EQ(copie.m_concentration, concentration);
                }
                if (virgule) {
                    enter_dilution(dlg, IDC_EC_DILUTION, u"86,5", entree);
                    EXPECT_EQ(taux_copie(), CString(u"86,5"));
                }
                enter_dilution(dlg, IDC_EC_DILUTION, u"0.5", entree);
                EXPECT_EQ(taux_copie(), virgule ? CString(u"0,5") : CString(u"0.5"));
            }
            dlg.OnCmdMsg(IDOK, 0, nullptr);
        });
        EXPECT_EQ(taux(), virgule ? CString(u"0,5") : CString(u"0.5"));
    }
}

TEST_F(EchantillonCompteur, AForcedCountHidesEveryClassAClassGivenBackIsShownAlone)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    seul(enregistrement(plaque(racine / "data", "plate-A"), u"S1", 3));
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        const CEchantillon_compteur& r = *dlg.echantillon();
        EXPECT_TRUE(press(dlg, IDC_EC_FORCE_ZERO));
        // Class 1 back to the automatic count: the only class shown, so a
        // colony added by hand on empty space is of that class, unasked.
        ASSERT_TRUE(edite_classe(dlg, 0, 1));
        EXPECT_TRUE(type_into(dlg, IDC_EC_EDITION_CLASSE, u""));
        termine_edition(dlg, true);
        ASSERT_TRUE(r.m_compte_automatique);
        QTest::mouseClick(dlg.canvas().widget(), Qt::RightButton, {}, QPoint(2, 2));
        EXPECT_TRUE(ui.menus.empty());
        ASSERT_EQ(r.m_colonies_ajoutees.GetCount(), 1);
        EXPECT_EQ(r.m_colonies_ajoutees.begin()->classe, 1);
        press(dlg, IDCANCEL);
    });
}

TEST_F(EchantillonCompteur, CountTypedIntoTheOnlyAutomaticClass)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    auto e = enregistrement(plaque(racine / "data", "plate-S"), u"S1", 3);
    e->m_automatique_classe[1] = e->m_automatique_classe[2] = false;
    e->m_ufc_classe[1] = 7;
    e->m_ufc_classe[2] = 8;
    seul(std::move(e));
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        const CEchantillon_compteur& r = *dlg.echantillon();
        // Forced classes keep their counts through the recount.
        EXPECT_EQ(r.m_ufc_classe[1], 7);
        EXPECT_TRUE(r.m_compte_automatique);
        // Colonies added and removed on the canvas move the total and the class.
        const int total = r.m_nombre_ufc, classe = r.m_ufc_classe[3];
        dlg.OnNotifColonie(CNotif_colonie{nullptr, IDC_EC_IMAGE, NOTIF_COLONIE_AJOUTEE, 3, 1});
        EXPECT_EQ(r.m_nombre_ufc, total + 1);
        EXPECT_EQ(r.m_ufc_classe[3], classe + 1);
        dlg.OnNotifColonie(CNotif_colonie{nullptr, IDC_EC_IMAGE, NOTIF_COLONIE_SUPPRIMEE, 3, 1});
        dlg.OnNotifColonie(CNotif_colonie{nullptr, IDC_EC_IMAGE, NOTIF_COLONIE_SUPPRIMEE, 3, 1});
        EXPECT_EQ(r.m_nombre_ufc, total - 1);
        dlg.OnNotifColonie(CNotif_colonie{nullptr, IDC_EC_IMAGE, NOTIF_COLONIE_RESTAUREE, 3, 1});
        EXPECT_EQ(r.m_nombre_ufc, total);
        EXPECT_EQ(r.m_ufc_classe[3], classe);
        EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString::Formatted(u"%d", total));
        // 120 typed into the only automatic class.
        ASSERT_TRUE(edite_classe(dlg, 2, 1));
        EXPECT_TRUE(type_into(dlg, IDC_EC_EDITION_CLASSE, u"120"));
        termine_edition(dlg, true);
        EXPECT_FALSE(r.m_compte_automatique);
        EXPECT_EQ(r.m_ufc_classe[3], 120);
        EXPECT_EQ(r.m_nombre_ufc, 7 + 8 + 120);
        EXPECT_EQ(texte_classe(dlg, 2, 1), CString(u"120"));
        EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString(u"135"));
        EXPECT_EQ(fond_classe(dlg, 2, 1), QColor(255, 0, 0));
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        EXPECT_TRUE(screenshot(dlg).save(QString(ZENT_SCREENSHOT_DIR "/echantillon_compteur_force.png")));
        press(dlg, IDCANCEL);
    });
}

TEST_F(EchantillonCompteur, CancelRestoresTheRecordByteForByte)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques();
    CEchantillon_compteur& r = echantillon(1);
    r.m_exclusions.AddTail(std::make_unique<CExclusion>());
    const std::string avant = archive(r, doc);
    ouvre(1, [&](CDialog_echantillon_compteur& dlg) {
        press(dlg, IDC_EC_FORCE_ZERO);
        type_into(dlg, IDC_EC_NUMERO, u"S99");
        type_into(dlg, IDC_EC_DILUTION, u"1e-3");
        dlg.item<CSliderCtrl>(IDC_EC_CURSEUR_DEBRIS)->SetPos(40);
        EXPECT_NE(archive(*dlg.echantillon(), doc), avant);
        // Cancel while an exclusion is drawn only abandons the drawing.
        dlg.canvas().commence_exclusion();
        ASSERT_TRUE(dlg.canvas().dessin_exclusion());
        press(dlg, IDCANCEL);
        EXPECT_FALSE(dlg.canvas().dessin_exclusion());
        EXPECT_FALSE(dlg.ended());
        press(dlg, IDCANCEL);
        EXPECT_FALSE(dlg.modifie());
    });
    EXPECT_EQ(archive(r, doc), avant);
}

TEST_F(EchantillonCompteur, ThePrintAndPdfButtonsOutputTheShownRecord)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques();
    const fs::path imprime = racine.path() / "imprime.pdf";
    const fs::path fiche = racine.path() / "fiche.pdf";
    ouvre(2, [&](CDialog_echantillon_compteur& dlg) {
        // The typed number is the one printed, before the dialog is left.
        type_into(dlg, IDC_EC_NUMERO, u"S3-bis");
        hote.pdf_choisis = {from_fs_path(fiche)};
        press(dlg, IDC_EC_PDF);
        ui.expect_printer(from_fs_path(imprime), true);
        press(dlg, IDC_EC_IMPRIME);
        EXPECT_FALSE(dlg.ended());
        press(dlg, IDCANCEL);
    });
    for (const fs::path& f : {fiche, imprime}) {
        EXPECT_EQ(pages_pdf(f), 1) << f;
        EXPECT_NE(texte_pdf(f).find("S3-bis"), std::string::npos) << f;
    }
    EXPECT_TRUE(hote.trace(u"Exporting PDF file \"" + from_fs_path(fiche) + u"\""));
    EXPECT_EQ(echantillon(2).m_numero, u"S3");
}

TEST_F(EchantillonCompteur, RestoringADeletedRecord)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    auto e = force(plaque(racine / "data", "plate-H"), u"X12X", {2});
    e->m_supprime = true;
    CEchantillon_compteur& r = *e;
    doc.ajoute_a_la_liste(std::move(e));
    vue->OnInitialUpdate();
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        EXPECT_EQ(dlg.enregistre(), &r);
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        EXPECT_TRUE(screenshot(dlg).save(QString(ZENT_SCREENSHOT_DIR "/echantillon_compteur_supprime.png")));
        EXPECT_TRUE(press(dlg, IDC_EC_RESTAURE));
        EXPECT_FALSE(r.m_supprime);
        EXPECT_EQ(r.m_numero, CString(u"12"));
        EXPECT_EQ(texte(dlg, IDC_EC_NUMERO), CString(u"12"));
        ASSERT_FALSE(r.m_historique.empty());
        EXPECT_EQ(r.m_historique.back().m_texte, CString(u"Record restored"));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_FALSE(visible(dlg, IDC_EC_RESTAURE));
        EXPECT_TRUE(dlg.editable());
        close_window(dlg);
    });
    EXPECT_TRUE(hote.trace(u"Sample N° 12. Record restored"));
}

// Another plate put at a record's picture name after the program wrote it
// (renamed over it): the record never opens on those bytes; the box gives
// the system's reason, and the record keeps its picture's path.
TEST_F(EchantillonCompteur, AnotherPictureAtARecordsPictureNameIsNeverShown)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques();
    const CString image = echantillon(1).m_images[0].chemin;
    const fs::path autre = racine / "autre.png";
    fs::copy_file(to_fs_path(echantillon(2).m_images[0].chemin), autre);
    fs::rename(autre, to_fs_path(image));
    ui.expect_box_text(
        format_message(load_string(IDS_ECHEC_OUVERTURE_IMAGE), {image + u"\n" + load_string(IDS_IMAGE_CAUSE_AUTRE_FICHIER)}), IDOK);
    double_click_row(*vue->resultats().arbre(), vue->resultats().table().ligne_echantillon(1));
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(echantillon(1).m_images[0].chemin, image);
}

TEST_F(EchantillonCompteur, AMissingImageDoesNotOpenAndNavigationStaysPut)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques();
    fs::remove(to_fs_path(echantillon(1).m_images[0].chemin));
    // The record cannot load: the box, and no dialog.
    ui.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
    double_click_row(*vue->resultats().arbre(), vue->resultats().table().ligne_echantillon(1));
    EXPECT_TRUE(ui.dialogs.empty());
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        ui.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
        EXPECT_TRUE(dlg.navigue(VK_DOWN));
        EXPECT_EQ(dlg.enregistre(), &echantillon(0));
        EXPECT_EQ(texte(dlg, IDC_EC_NUMERO), CString(u"S1"));
        EXPECT_EQ(vue->resultats().m_position_courante, 0);
        // Past the first record the dialog stays.
        EXPECT_TRUE(dlg.navigue(VK_UP));
        EXPECT_EQ(dlg.enregistre(), &echantillon(0));
        // The last one is reached.
        EXPECT_TRUE(dlg.navigue(VK_NEXT));
        EXPECT_EQ(dlg.enregistre(), &echantillon(3));
        EXPECT_EQ(texte(dlg, IDC_EC_NUMERO), CString(u"S4"));
        EXPECT_TRUE(dlg.navigue(VK_NEXT));
        EXPECT_EQ(dlg.enregistre(), &echantillon(3));
        press(dlg, IDCANCEL);
    });
}

TEST_F(EchantillonCompteur, NavigationAndReview)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques(1);
    struct Cas {
        const char* quoi;
        int statut;
        bool edition;
        bool change;
        int statut_apres;
    };
    const Cas cas[] = {
        {"reviewed and changed", STATUT_REVISE, true, true, STATUT_REVISE},
        {"rejected and changed", STATUT_REJETE, true, true, STATUT_REVISE},
        {"unchanged", STATUT_NON_REVISE, true, false, STATUT_NON_REVISE},
        {"signed", STATUT_REVISION_SIGNEE, true, true, STATUT_REVISION_SIGNEE},
        {"no edit right", STATUT_NON_REVISE, false, true, STATUT_NON_REVISE},
    };
    // A forced record: what the dialog shows is what was stored.
    CEchantillon_compteur& r = echantillon(0);
    r.m_compte_automatique = false;
    for (bool& a : r.m_automatique_classe)
        a = false;
    r.m_nombre_ufc = r.m_ufc_classe[1] = 5;
    concentrations_forcees(r);
    r.note_corrections_manuelles();
    r.evalue_limites_ufc();
    const CEchantillon_compteur original(r);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        r.copie(original);
        r.m_statut_revision = c.statut;
        r.m_reviseur.Empty();
        const size_t entrees = r.m_historique.size();
        hote.edition = c.edition;
        ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
            if (c.change)
                dlg.force_compte(3, true);
            EXPECT_TRUE(dlg.navigue(VK_DOWN));
            EXPECT_EQ(dlg.enregistre(), &echantillon(1));
            close_window(dlg);
        });
        EXPECT_EQ(r.m_statut_revision, c.statut_apres);
        const bool revise = c.change && c.edition && c.statut != STATUT_REVISION_SIGNEE;
        EXPECT_EQ(r.m_reviseur, revise ? CString(u"ana") : CString());
        if (revise) {
            // The visit's entries, then the review entry.
            ASSERT_GE(r.m_historique.size(), entrees + 2);
            EXPECT_EQ(r.m_historique[entrees].m_texte, CString(u"Manual (forced) count changed. 5 CFU before"));
            EXPECT_EQ(r.m_historique.back().m_texte, CString(u"\"S1\" sample review."));
            EXPECT_TRUE(doc.IsModified());
        } else {
            EXPECT_EQ(r.m_historique.size(), entrees);
        }
        doc.SetModifiedFlag(false);
    }
}

TEST_F(EchantillonCompteur, KeysGoToTheClassListDuringAnEdit)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques();
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        ASSERT_TRUE(edite_classe(dlg, 0, 1));
        EXPECT_FALSE(dlg.navigue(VK_DOWN));
        termine_edition(dlg, false);
        classes(dlg)->setFocus();
        if (classes(dlg)->hasFocus()) {
            EXPECT_FALSE(dlg.navigue(VK_DOWN));
        }
        EXPECT_EQ(dlg.enregistre(), &echantillon(0));
        press(dlg, IDCANCEL);
    });
}

// Rates typed key by key into the record's dilution list, then Tab: only a
// rate's characters get through, the rate's own text is shown, listed once
// and selected, and the record takes it; OK keeps it.
TEST_F(EchantillonCompteur, ATypedDilutionIsFilteredNormalisedListedAndKept)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    seul(enregistrement(plaque(racine / "data", "plate-A"), u"S1", 1));
    compte_de_la_fiche(0);
    doc.SetModifiedFlag(false);
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        check_typed_dilutions(dlg, IDC_EC_DILUTION, [&] { return dlg.echantillon()->m_taux_dilution.texte(); });
        EXPECT_TRUE(type_into(dlg, IDC_EC_DILUTION, u"0.0500"));
        EXPECT_TRUE(press_key(dlg, Qt::Key_Tab));
        dlg.OnCmdMsg(IDOK, 0, nullptr);
    });
    EXPECT_EQ(echantillon(0).m_taux_dilution.texte(), CString(u"0.05"));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(EchantillonCompteur, CtrlNumericKeypad9)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques();
    echantillon(0).m_statut_revision = STATUT_REVISION_SIGNEE;
    echantillon(1).m_statut_revision = STATUT_REVISE;
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        dlg.OnCmdMsg(ID_EC_FORCE_9999_SUIVANT, 0, nullptr);
        EXPECT_EQ(dlg.enregistre(), &echantillon(0));
        EXPECT_TRUE(echantillon(0).m_compte_automatique);
        EXPECT_TRUE(dlg.navigue(VK_DOWN));
        dlg.OnCmdMsg(ID_EC_FORCE_9999_SUIVANT, 0, nullptr);
        EXPECT_EQ(echantillon(1).m_nombre_ufc, 9999);
        EXPECT_FALSE(echantillon(1).m_compte_automatique);
        EXPECT_EQ(dlg.enregistre(), &echantillon(2));
        close_window(dlg);
    });
}

TEST_F(EchantillonCompteur, DoubleClickInTheResultsList)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    quatre_plaques();
    doc.SetModifiedFlag(false);
    const int ligne = vue->resultats().table().ligne_echantillon(2);
    ui.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& dlg) {
        EXPECT_TRUE(type_into(dlg, IDC_EC_NUMERO, u"S3"));
        EXPECT_TRUE(press(dlg, IDC_EC_FORCE_ZERO));
        dlg.OnCmdMsg(IDOK, 0, nullptr);
    });
    double_click_row(*vue->resultats().arbre(), ligne);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(echantillon(2).m_nombre_ufc, 0);
    const int rangee = vue->resultats().table().ligne_echantillon(2);
    EXPECT_EQ(vue->resultats().arbre()->topLevelItem(rangee)->text(2 + 0).isEmpty(), false);
    EXPECT_TRUE(hote.trace(u"Sample N° S3. Automatic count replaced by manual (forced)"));

    // Cancel changes nothing.
    doc.SetModifiedFlag(false);
    ui.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& dlg) {
        press(dlg, IDC_EC_FORCE_9999);
        press(dlg, IDCANCEL);
    });
    double_click_row(*vue->resultats().arbre(), ligne);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(echantillon(2).m_nombre_ufc, 0);
}

TEST_F(EchantillonCompteur, HistoryImageExportAndSize)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    auto e = force(plaque(racine / "data", "plate-H"), u"S-5", {2});
    e->m_images[1].chemin = from_fs_path(plaque(racine / "data", "plate-E"));
    seul(std::move(e));
    const fs::path export_a = racine / "export.plaque.png";
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        const QSize premiere = dlg.widget()->size();
        // The history: "Add comments" adds one entry and one audit line.
        ui.expect_dialog(IDD_HISTO_MODIF, [&](CDialog& h) {
            ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) {
                EXPECT_TRUE(type_into(c, IDC_EDIT_COMMENTAIRE, u"  plate kept 48 h  "));
                press(c, IDOK);
            });
            EXPECT_TRUE(press(h, IDC_AJOUTE_COMMENTAIRE));
            press(h, IDOK);
        });
        EXPECT_TRUE(press(dlg, IDC_EC_HISTORIQUE));
        ASSERT_EQ(echantillon(0).m_historique.size(), 1u);
        EXPECT_EQ(echantillon(0).m_historique[0].m_texte, CString(u"plate kept 48 h"));

        // Picture A where the user says, picture B beside it.
        ui.expect_file({from_fs_path(export_a)}, 2);  // as Portable Network Graphics
        EXPECT_TRUE(press(dlg, IDC_EC_EXPORTE_IMAGE));

        // The window keeps its first size as its minimum; the canvas stays square.
        QWidget* w = dlg.widget();
        EXPECT_EQ(w->minimumSize(), premiere);
        const int cote = dlg.canvas().widget()->width();
        w->resize(w->width() + 200, w->height() + 120);
        dlg.OnSize(w->width(), w->height());
        EXPECT_EQ(dlg.canvas().widget()->width(), dlg.canvas().widget()->height());
        EXPECT_EQ(dlg.canvas().widget()->width(), cote + 120);
        press(dlg, IDCANCEL);
    });
    EXPECT_TRUE(fs::exists(export_a));
    EXPECT_TRUE(fs::exists(racine / "export.plaque (2).png"));
    EXPECT_TRUE(hote.trace(u"Sample N° S-5. plate kept 48 h"));
}

// The synthetic spiral plate as a record on its whole-plate grid (an 11-ring
// plater), or the same picture recorded as an even plate.
std::unique_ptr<CEchantillon_compteur> plaque_spirale(const fs::path& dossier, bool spirale)
{
    const fs::path chemin = dossier / "spirale.png";
    synthetic::Plate p = synthetic::make_plate(synthetic::spiral_plate());
    EXPECT_GT(p.image.enregistre_image(from_fs_path(chemin), FORMAT_IMAGE_PNG), 0);
    auto e = enregistrement(chemin, u"P1", 0);
    e->m_parametre = Cparametre();
    e->m_parametre.m_type_ensemencement = spirale ? ENSEMENCEMENT_SPIRALE : ENSEMENCEMENT_MANUEL;
    e->m_parametre.m_ensemenceur = ENSEMENCEUR_GYRELLO;
    e->m_largeur_image = e->m_hauteur_image = synthetic::spiral_side;
    e->m_mire.m_type = spirale ? MIRE_SPIRALE_ENTIERE : MIRE_CERCLE;
    e->m_mire.m_centre = CPoint(synthetic::spiral_side / 2, synthetic::spiral_side / 2);
    e->m_mire.m_rayon = synthetic::spiral_outline_radius;
    for (int j = 0; j < NOMBRE_RAYONS_MIRE; ++j)
        e->m_mire.m_rayons[j] = synthetic::spiral_ring_radius(j);
    return e;
}

// Marks removed and added on the canvas: the lists of the dialog's copy
// change, then it notifies.
void retire_sur_canevas(CDialog_echantillon_compteur& dlg, const CMarque_colonie& marque)
{
    CEchantillon_compteur& e = *dlg.echantillon();
    e.m_colonies_detectees = synthetic::without_mark(e.m_colonies_detectees, marque.x, marque.y);
    e.m_colonies_supprimees.AddTail(marque);
    dlg.OnNotifColonie(CNotif_colonie{nullptr, IDC_EC_IMAGE, NOTIF_COLONIE_SUPPRIMEE, marque.classe, marque.compte});
}

void ajoute_sur_canevas(CDialog_echantillon_compteur& dlg, int x, int y)
{
    CMarque_colonie marque;
    marque.x = x;
    marque.y = y;
    marque.compte = 1;
    dlg.echantillon()->m_colonies_ajoutees.AddTail(marque);
    dlg.OnNotifColonie(CNotif_colonie{nullptr, IDC_EC_IMAGE, NOTIF_COLONIE_AJOUTEE, 0, 1});
}

// Two marks of the outermost left half-ring removed, one mark added, then a
// full recount: the figures the settings form gives for the same
// corrections on the same plate.
TEST_F(EchantillonCompteur, MarksRemovedFromASpiralPlateBringInTheNextRing)
{
    struct Cas {
        bool spirale;
        int compte;
        int apres_retraits;
        int apres_ajout;
        bool volume_change;
    };
    // Spiral: the outermost ring holds 20 on its left half, so it alone
    // counts (25); two removed leave 18, so the next ring joins (25 + 14 - 2).
    // Any other plate keeps the canvas's own arithmetic.
    const Cas cas[] = {{true, 25, 37, 38, true}, {false, 48, 46, 47, false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.spirale);
        doc.ajoute_a_la_liste(plaque_spirale(racine.path(), c.spirale));
        vue->OnInitialUpdate();
        const int i = static_cast<int>(doc.session().echantillons().size()) - 1;
        ouvre(i, [&](CDialog_echantillon_compteur& dlg) {
            const CEchantillon_compteur& e = *dlg.echantillon();
            ASSERT_EQ(e.m_nombre_ufc, c.compte);
            const float volume = e.m_volume;
            ASSERT_GT(volume, 0.0f);
            const auto concentration = [&e] {
                return static_cast<float>(e.m_nombre_ufc / e.m_taux_dilution.applique(e.m_volume));
            };
            const auto verifie = [&](int total, int retirees, int ajoutees) {
                EXPECT_EQ(e.m_nombre_ufc, total);
                EXPECT_EQ(e.m_ufc_classe[0], total);
                EXPECT_EQ(e.m_colonies_detectees.GetCount() + ajoutees, total);
                EXPECT_EQ(e.m_colonies_supprimees.GetCount(), retirees);
                EXPECT_EQ(e.m_colonies_ajoutees.GetCount(), ajoutees);
                EXPECT_EQ(e.m_volume != volume, c.volume_change);
                EXPECT_FLOAT_EQ(e.m_concentration, concentration());
                EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString::Formatted(u"%d", total));
                EXPECT_EQ(texte(dlg, IDC_EC_UFC), CString::Formatted(u"%3.3E", static_cast<double>(e.m_concentration)));
            };

            std::vector<CMarque_colonie> gauches;
            for (const CMarque_colonie& m : e.m_colonies_detectees)
                if (synthetic::in_outer_left_half_ring(m.x, m.y))
                    gauches.push_back(m);
            ASSERT_EQ(gauches.size(), 20u);
            for (const size_t k : {3u, 11u})
                retire_sur_canevas(dlg, gauches[k]);
            verifie(c.apres_retraits, 2, 0);

            ajoute_sur_canevas(dlg, synthetic::spiral_side / 2, 60);
            verifie(c.apres_ajout, 2, 1);
            // A full recount, and the list refreshed again: the corrections
            // apply once.
            dlg.recompte_et_affiche();
            verifie(c.apres_ajout, 2, 1);
            dlg.actualise_comptes();
            verifie(c.apres_ajout, 2, 1);
            press(dlg, IDCANCEL);
        });
    }
}

// A forced class count of a spiral record stays through the ring recount
// that every refresh of the counts runs.
TEST_F(EchantillonCompteur, AForcedClassOfASpiralPlateKeepsItsCount)
{
    auto e = plaque_spirale(racine.path(), true);
    e->m_parametre.m_classes[0].m_presente = true;
    e->m_parametre.m_classes[0].m_couleur = RGB(245, 240, 225);
    e->m_parametre.m_classes[0].m_nom = u"Pale";
    e->m_parametre.m_nombre_classes_definies = 1;
    e->m_nombre_classes = 1;
    e->m_automatique_classe[1] = false;
    e->m_ufc_classe[1] = 7;
    seul(std::move(e));
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        const CEchantillon_compteur& r = *dlg.echantillon();
        EXPECT_EQ(r.m_ufc_classe[1], 7);
        dlg.actualise_comptes();
        EXPECT_EQ(r.m_ufc_classe[1], 7);
        EXPECT_EQ(texte_classe(dlg, 0, 1), CString(u"7"));
        // The ring count itself ran: the outermost ring alone.
        EXPECT_EQ(r.m_nombre_ufc, 25);
        press(dlg, IDCANCEL);
    });
}

// The comment is the user's to change: typed, it is kept with an entry of
// its own, first of the visit's, and its trail line; rewritten by the
// program (the note of the colonies marked by hand), it follows the marks'
// own entry and makes no comment entry.
TEST_F(EchantillonCompteur, OnlyTheCommentTheUserTypedHasItsOwnEntry)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const fs::path image = plaque(racine / "data", "plate-A");
    doc.ajoute_a_la_liste(enregistrement(image, u"S1", 0));
    doc.ajoute_a_la_liste(enregistrement(image, u"S2", 0));
    vue->OnInitialUpdate();
    const auto textes = [](const CEchantillon_compteur& e) {
        std::vector<std::string> t;
        for (const CEntree_historique& h : e.m_historique)
            t.push_back(h.m_texte.ToUtf8());
        return t;
    };

    // A colony marked by hand: the program writes its note in the comment.
    const CString montre = echantillon(0).m_commentaire;
    ouvre(0, [&](CDialog_echantillon_compteur& dlg) {
        ajoute_sur_canevas(dlg, COTE / 2, COTE / 2);
        EXPECT_NE(texte(dlg, IDC_EC_COMMENTAIRE), montre);
        dlg.OnCmdMsg(IDOK, 0, nullptr);
        EXPECT_TRUE(dlg.ended());
    });
    EXPECT_NE(echantillon(0).m_commentaire, montre);
    EXPECT_EQ(textes(echantillon(0)), std::vector<std::string>{"1 colony(ies) manually added"});

    // Typed, then a colony marked: the comment's entry, with the note the
    // program added to what was typed, comes first.
    const CString avant = echantillon(1).m_commentaire;
    ouvre(1, [&](CDialog_echantillon_compteur& dlg) {
        EXPECT_TRUE(type_into(dlg, IDC_EC_COMMENTAIRE, u"plate dried .. "));
        ajoute_sur_canevas(dlg, COTE / 2, COTE / 2);
        dlg.OnCmdMsg(IDOK, 0, nullptr);
        EXPECT_TRUE(dlg.ended());
    });
    const CEchantillon_compteur& e = echantillon(1);
    EXPECT_EQ(e.m_commentaire.Left(15), CString(u"plate dried .. "));
    CString garde = e.m_commentaire;
    const std::string entree = "Comment changed from \"" + avant.ToUtf8() + "\" to \"" + garde.Trim().ToUtf8() + "\"";
    EXPECT_EQ(textes(e), (std::vector<std::string>{entree, "1 colony(ies) manually added"}));
    EXPECT_TRUE(hote.trace(u"Sample N° S2. " + CString::FromUtf8(entree)));
}

// The class list's titles ("Auto/Forced" among them) and texts show whole,
// with three classes and with none; an empty list has no scroll bar.
TEST_F(EchantillonCompteur, TheClassListShowsItsTitlesWholeAndNoScrollBarWhenEmpty)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const fs::path image = plaque(racine / "data", "plate-H");
    seul(force(image, u"C0", {}));
    doc.ajoute_a_la_liste(force(image, u"C3", {3, 4, 5}));
    doc.UpdateAllViews(nullptr);
    for (const int i : {0, 1}) {
        ouvre(i, [&](CDialog_echantillon_compteur& dlg) {
            SCOPED_TRACE(echantillon(i).m_numero.ToUtf8());
            QTreeWidget* liste = classes(dlg);
            ASSERT_NE(liste, nullptr);
            QApplication::processEvents();
            EXPECT_EQ(liste->headerItem()->text(3), QString("Auto/Forced"));
            EXPECT_EQ(textes_coupes(*liste, liste->columnCount()), std::vector<std::string>{});
            EXPECT_FALSE(liste->horizontalScrollBar()->isVisible());
            if (liste->topLevelItemCount() == 0) {
                EXPECT_FALSE(barre_defilement_visible(*liste));
                capture(dlg, "echantillon_compteur_sans_classe");
            }
            press(dlg, IDCANCEL);
        });
    }
}

TEST(DispositionEchantillon, TheCanvasStaysSquare)
{
    const CPoint coin(10, 10);
    const CSize marges(500, 20);
    EXPECT_EQ(dispose_echantillon(CSize(990, 510), coin, marges, 480).cote, 480);
    const DispositionEchantillon d = dispose_echantillon(CSize(1200, 610), coin, marges, 480);
    EXPECT_EQ(d.cote, 580);
    EXPECT_EQ(d.croissance, 100);
    EXPECT_EQ(dispose_echantillon(CSize(1090, 900), coin, marges, 480).cote, 580);
    EXPECT_EQ(dispose_echantillon(CSize(100, 100), coin, marges, 480).cote, 0);
}

} // namespace
