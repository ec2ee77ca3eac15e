// The parameter-set side of the counter settings form on two counter
// documents kept in step by the run's notifications: the preset list and
// its locks, creating, deleting and reordering sets, the factory reset,
// the selection of a set (area, K40 zoom, pictures, colour display), the
// rights on the form's controls and the editor's pages.

#include "counter/reglages_compteur_view.h"

#include "hote_test.h"
#include "model/compteur/choix_parametre_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_modes.h"
#include "parameters/compteur/classes_couleur.h"
#include "parameters/couleurs/color_lab.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/ui/controls.h"
#include "platform/ui/painter_dc.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "security/comptes/droits.h"
#include "tests/support/manual_timers.h"
#include "tests/support/recording_counter_editor.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include <cmath>

namespace {

namespace fs = std::filesystem;

// What is left unpainted around the colour plane, on both sides of a comparison.
constexpr COLORREF k_hors_plan = RGB(1, 2, 3);

// The form's colour plane as it shows on screen.
QImage plan_montre(CWnd& vue)
{
    QWidget* w = vue.control(IDC_AFFICHAGE_COULEUR);
    if (!w)
        return {};
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(QColor(GetRValue(k_hors_plan), GetGValue(k_hors_plan), GetBValue(k_hors_plan)));
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The plane of these reference colours at this tolerance radius, as the
// colour plane paints it at that size.
QImage plan_attendu(std::initializer_list<COLORREF> couleurs, double rayon, QSize taille)
{
    CColorLab plan;
    plan.m_rayon_tolerance = rayon;
    for (COLORREF c : couleurs)
        plan.ajoute_couleur(c);
    CMemoryDC dc(taille.width(), taille.height(), k_hors_plan);
    plan.OnPaint(dc, taille.width(), taille.height());
    return dc.picture().convertToFormat(QImage::Format_RGB32);
}

// One counter document with its settings form, in its own window.
struct Fenetre {
    Fenetre(HoteTest& hote, ManualTimers& minuteries) : doc(hote)
    {
        vue.set_timer_service(&minuteries);
        parent.resize(420, 900);
        vue.Create(&parent);
        doc.AddView(&vue);
        parent.show();
    }
    CCompteurDoc doc;
    QWidget parent;
    CReglagesCompteurView vue;
};

class Presets : public ::testing::Test, public FenetresParametres<Cliste_parametre> {
protected:
    Presets() : hote(racine.path())
    {
        roi_centre_x = roi_centre_y = 0;
        roi_taille_x = roi_taille_y = 7690;
        nom_parametre_defaut = u"Set A";
        write_settings_file(hote.reglages());
        hote.images = false;
        hote.mire_automatique = false;
        auto c = std::make_unique<Cparametre>();
        c->m_nom = u"Set C";
        hote.parametres().ajoute(std::move(c));
        installe_notifications(&notifications, nullptr);
        set_command_receiver([](UINT) {});
    }
    ~Presets() override
    {
        notifications.oublie_editeur();
        installe_notifications(nullptr, nullptr);
        set_command_receiver(nullptr);
    }
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // FenetresParametres: the first document is the active one.
    std::vector<DocumentParametres*> documents() override { return {&un.doc, &deux.doc}; }
    DocumentParametres* document_actif() override { return &un.doc; }
    std::unique_ptr<EditeurParametres<Cliste_parametre>> cree_editeur() override
    {
        return std::make_unique<RecordingCounterEditor>(editeur);
    }
    CSize taille_ecran() const override { return {1920, 1080}; }
    void etat_instrument() override {}

    void demarre()
    {
        // Each document starts on the first set (the documents were made
        // before this test chose the last set's name).
        for (Fenetre* f : {&un, &deux}) {
            f->doc.choisit_indice_parametre(0);
            f->doc.choisit_parametre(nullptr);
        }
        un.doc.sur_activation(true);
        deux.doc.sur_activation(false);
        un.vue.OnInitialUpdate();
        deux.vue.OnInitialUpdate();
        QApplication::processEvents();
    }
    static QComboBox* presets(Fenetre& f) { return qobject_cast<QComboBox*>(f.vue.control(IDC_LISTE_PRESETS)); }
    // The user picks an item of the preset list.
    void choisit(int item)
    {
        QComboBox* box = presets(un);
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    static std::vector<CString> items(Fenetre& f)
    {
        std::vector<CString> noms;
        QComboBox* box = presets(f);
        for (int i = 1; i < box->count(); ++i)
            noms.push_back(CString::FromUtf8(box->itemText(i).toStdString()));
        return noms;
    }
    std::vector<CString> fichier()
    {
        Cliste_parametre liste;
        CFile f;
        EXPECT_TRUE(f.Open(chemin_parametres(hote.reglages()), CFile::modeRead));
        CArchive ar(&f, CArchive::load);
        liste.serialise(ar, true);
        std::vector<CString> noms;
        for (const auto& p : liste)
            noms.push_back(p->m_nom);
        return noms;
    }
    Cparametre& set(int i) { return *hote.parametres().element(i); }
    bool actif(int id) { return un.vue.GetDlgItem(id)->IsWindowEnabled(); }

    TempFolder racine{"zpresets"};
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
    NotificationsCompteur notifications{hote.reglages(), hote.parametres(), *this};
    CounterEditorRecord editeur;
    ManualTimers minuteries;
    Fenetre un{hote, minuteries};
    Fenetre deux{hote, minuteries};
};

using Noms = std::vector<CString>;

TEST_F(Presets, LocksShowWhereTheUserMayNotChangeAndAddNeedsTheSettingsRight)
{
    set(2).m_persistant = false;  // a machine-wide set
    demarre();
    QComboBox* box = presets(un);
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(0).toStdString(), "< Add... >");
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(box->itemIcon(1).isNull());
    EXPECT_FALSE(box->itemIcon(3).isNull());
    EXPECT_EQ(reinterpret_cast<Cparametre*>(un.vue.item<CComboBox>(IDC_LISTE_PRESETS)->GetItemData(2)), &set(1));

    // Accounts and no settings right: every set is locked; "< Add... >" is refused.
    hote.comptes = 3;
    hote.droit_parametres = false;
    un.vue.OnUpdate(nullptr, HINT_COMPTEUR_TOUT, nullptr);
    for (int i = 1; i < box->count(); ++i)
        EXPECT_FALSE(box->itemIcon(i).isNull()) << i;
    ui.expect_box(IDS_CREATION_INTERDITE, IDOK);
    choisit(0);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(notifications.editeur(), nullptr);

    // With it, the editor opens in creation mode on a new set.
    hote.droit_parametres = true;
    un.vue.OnUpdate(nullptr, HINT_COMPTEUR_TOUT, nullptr);
    EXPECT_TRUE(box->itemIcon(1).isNull());
    choisit(0);
    ASSERT_NE(editeur_compteur_ouvert(), nullptr);
    EXPECT_TRUE(editeur_compteur_ouvert()->mode_creation());
    EXPECT_EQ(editeur.new_sets, std::vector<bool>{false});
    // Duplicate asks a copy of the current set.
    ASSERT_TRUE(press(un.vue, IDC_DUPLIQUER_PARAMETRE));
    EXPECT_EQ(editeur.new_sets, (std::vector<bool>{false, true}));
}

TEST_F(Presets, ChoosingASetSwitchesTheOpenEditorAndTheChangeButtonsOpenTheirPages)
{
    demarre();
    ASSERT_TRUE(press(un.vue, IDC_CHANGER_MILIEU));
    ASSERT_TRUE(press(un.vue, IDC_CHANGER_ENSEMENCEMENT));
    ASSERT_TRUE(press(un.vue, IDC_CHANGER_AFFICHAGE));
    ASSERT_TRUE(press(un.vue, IDC_CHANGER_COULEUR));
    set(0).m_milieu = MILIEU_PERSONNALISE;  // the lighting button needs a medium other than 23
    ASSERT_TRUE(press(un.vue, IDC_CHANGER_ECLAIRAGE));
    EXPECT_EQ(editeur.pages, (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(editeur.redisplays, 1);
    EXPECT_FALSE(editeur_compteur_ouvert()->mode_creation());
    choisit(3);
    EXPECT_EQ(un.doc.indice_parametre(), 2);
    EXPECT_EQ(un.doc.parametre_courant(), &set(2));
    EXPECT_EQ(editeur.selections, std::vector<int>{2});
    // The same set again: nothing happens.
    choisit(3);
    EXPECT_EQ(editeur.selections, std::vector<int>{2});
}

TEST_F(Presets, DeletingKeepsBothDocumentsInStepAndTheListNeverEmpty)
{
    demarre();
    // The current set last in the list: the previous one is selected.
    choisit(3);
    deux.doc.choisit_indice_parametre(2);
    deux.vue.selectionne_parametre(&set(2));
    ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
    ASSERT_TRUE(press(un.vue, IDC_SUPPRIMER_PARAMETRE));
    EXPECT_EQ(items(un), (Noms{u"Set A", u"Set B"}));
    EXPECT_EQ(items(deux), (Noms{u"Set A", u"Set B"}));
    EXPECT_EQ(un.doc.indice_parametre(), 1);
    EXPECT_EQ(un.doc.parametre_courant()->m_nom, CString(u"Set B"));
    EXPECT_EQ(deux.doc.parametre_courant()->m_nom, CString(u"Set B"));
    EXPECT_EQ(presets(un)->currentIndex(), 2);
    EXPECT_TRUE(hote.trace(u"Delete settings \"Set C\""));
    EXPECT_EQ(fichier(), (Noms{u"Set A", u"Set B"}));

    // No: nothing.
    ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDNO);
    ASSERT_TRUE(press(un.vue, IDC_SUPPRIMER_PARAMETRE));
    EXPECT_EQ(hote.parametres().GetCount(), 2);

    // The current set first: the next one is selected; the other document,
    // on another set, keeps it at its new index.
    choisit(1);
    ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
    ASSERT_TRUE(press(un.vue, IDC_SUPPRIMER_PARAMETRE));
    EXPECT_EQ(items(un), Noms{u"Set B"});
    EXPECT_EQ(un.doc.indice_parametre(), 0);
    EXPECT_EQ(un.doc.parametre_courant()->m_nom, CString(u"Set B"));
    EXPECT_EQ(deux.doc.indice_parametre(), 0);

    // The only set: a default set takes its place.
    ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
    ASSERT_TRUE(press(un.vue, IDC_SUPPRIMER_PARAMETRE));
    ASSERT_EQ(hote.parametres().GetCount(), 1);
    const CString defaut = set(0).m_nom;
    EXPECT_NE(defaut, CString(u"Set B"));
    EXPECT_EQ(items(un), Noms{defaut});
    EXPECT_EQ(items(deux), Noms{defaut});
    EXPECT_EQ(un.doc.parametre_courant(), &set(0));
    EXPECT_EQ(deux.doc.parametre_courant(), &set(0));
    EXPECT_EQ(fichier(), Noms{defaut});
}

// A deletion the set file refuses (its name a folder) or the trail refuses
// (its file a folder): the set stays in the list, both combos and the file,
// and no line tells a deletion; the refusal is told. Then the deletion
// with both usable has its line and its file.
TEST_F(Presets, ADeletionIsInTheFileExactlyWhenItsLineIsInTheTrail)
{
    demarre();
    ASSERT_TRUE(enregistre_parametres(hote.reglages(), hote.parametres()));
    choisit(2);
    const fs::path chemins[] = {to_fs_path(chemin_parametres(hote.reglages())), to_fs_path(hote.chemin_audit_trail())};
    for (const bool par_le_fichier : {true, false}) {
        SCOPED_TRACE(par_le_fichier ? "file refused" : "trail refused");
        const fs::path& refuse = chemins[par_le_fichier ? 0 : 1];
        const fs::path cache = refuse.string() + ".cache";
        const size_t lignes = hote.entrees().size();
        fs::rename(refuse, cache);
        fs::create_directory(refuse);
        ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
        ui.expect_box(par_le_fichier ? 0 : IDS_TRACE_IMPOSSIBLE, IDOK);
        ASSERT_TRUE(press(un.vue, IDC_SUPPRIMER_PARAMETRE));
        EXPECT_TRUE(ui.done());
        fs::remove(refuse);
        fs::rename(cache, refuse);
        EXPECT_EQ(items(un), (Noms{u"Set A", u"Set B", u"Set C"}));
        EXPECT_EQ(items(deux), items(un));
        EXPECT_EQ(fichier(), items(un));
        EXPECT_EQ(un.doc.parametre_courant(), &set(1));
        EXPECT_EQ(presets(un)->currentIndex(), 2);
        EXPECT_EQ(hote.entrees().size(), lignes);
    }
    ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
    ASSERT_TRUE(press(un.vue, IDC_SUPPRIMER_PARAMETRE));
    EXPECT_EQ(fichier(), (Noms{u"Set A", u"Set C"}));
    EXPECT_TRUE(hote.trace(u"Delete settings \"Set B\""));
}

TEST_F(Presets, ADragReorderMovesTheSetInTheFileAndTheOtherCombo)
{
    demarre();
    // What the drag-and-drop combo does: Set A dropped after Set C, then
    // it reports the move with the moved item selected.
    QComboBox* box = presets(un);
    const QVariant donnee = box->itemData(1);
    const QString texte = box->itemText(1);
    box->removeItem(1);
    box->insertItem(3, texte, donnee);
    box->setCurrentIndex(3);
    un.vue.OnCmdMsg(IDC_LISTE_PRESETS, CBN_ITEMMOVED, nullptr);
    EXPECT_EQ(fichier(), (Noms{u"Set B", u"Set C", u"Set A"}));
    EXPECT_EQ(items(deux), (Noms{u"Set B", u"Set C", u"Set A"}));
    EXPECT_EQ(un.doc.indice_parametre(), 2);
    EXPECT_EQ(deux.doc.indice_parametre(), 2);
    EXPECT_EQ(presets(deux)->currentIndex(), 3);
    EXPECT_EQ(un.doc.parametre_courant()->m_nom, CString(u"Set A"));
}

TEST_F(Presets, SelectingASetRecomputesTheAreaOnlyWhenItsPlatingDiffers)
{
    demarre();
    un.doc.mire().m_drapeau = false;
    struct Cas {
        const char* quoi;
        void (*change)(Cparametre&);
        bool zone;
    };
    const Cas cas[] = {
        {"name only", [](Cparametre&) {}, false},
        {"inoculation type", [](Cparametre& p) { p.m_type_ensemencement = ENSEMENCEMENT_MEMBRANES; }, true},
        {"dish diameter", [](Cparametre& p) { p.m_diametre_boite = 55.0f; }, true},
        {"medium 23", [](Cparametre& p) { p.m_milieu = MILIEU_BAIRD_PARKER; }, true},
        {"debris", [](Cparametre& p) { p.m_diametre_debris = 1.5f; }, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        set(1) = set(0);
        set(1).m_nom = u"Set B";
        c.change(set(1));
        un.vue.selectionne_parametre(&set(0));
        un.doc.mire().m_drapeau = false;
        EXPECT_EQ(un.vue.selectionne_parametre(&set(1)), c.zone);
        // The automatic outline off: a recomputed area keeps its outline.
        EXPECT_EQ(un.doc.mire().m_drapeau, c.zone);
        EXPECT_EQ(un.doc.echantillon().m_parametre.m_nom, CString(u"Set B"));
        EXPECT_EQ(nom_parametre_defaut, CString(u"Set B"));
    }
    // Only limits and debris reach the working copy before the area is judged.
    EXPECT_FLOAT_EQ(un.doc.echantillon().m_parametre.m_diametre_debris, 1.5f);
    EXPECT_EQ(un.vue.GetDlgItemText(IDC_TAILLE_DEBRIS), CString(u"1.50"));

    // K40: a Petrifilm set then a Compact Dry set changes the dish detection
    // and cancels the zoom.
    hote.branche_instrument(u"K40");
    set(0).m_type_ensemencement = ENSEMENCEMENT_PETRIFILM;
    set(1).m_type_ensemencement = ENSEMENCEMENT_COMPACT_DRY;
    un.vue.selectionne_parametre(&set(0));
    EXPECT_EQ(un.doc.detection_boite().m_type_boite, 1);
    un.doc.detection_boite().m_detection_faite = true;
    un.doc.detection_boite().m_ratio_image = 2.0f;
    EXPECT_TRUE(un.vue.selectionne_parametre(&set(1)));
    EXPECT_EQ(un.doc.detection_boite().m_type_boite, 2);
    EXPECT_EQ(un.doc.detection_boite().m_ratio_image, 1.0f);
}

TEST_F(Presets, PicturesAndColourDisplayFollowTheSet)
{
    set(1).m_type_ensemencement = ENSEMENCEMENT_PETRIFILM;
    set(1).m_milieu = MILIEU_PETRIFILM_CC;
    set(1).m_type_marquage = 1;
    set(1).m_eclairage_haut = 1;
    set(1).m_eclairage_bas = 0;
    set(1).m_fond = 1;
    set(1).m_classes[0] = {true, RGB(200, 30, 30), u"Red"};
    set(1).m_classes[2] = {true, RGB(30, 30, 200), u"Blue"};
    demarre();
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_ENSEMENCEMENT), 2415);
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_MILIEU), 2409);
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_AFFICHAGE), 2419);
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_ECLAIRAGE), ECLAIRAGE_BAS);
    choisit(2);
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_ENSEMENCEMENT), 2416);
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_MILIEU), 2490);
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_AFFICHAGE), 2421);
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_ECLAIRAGE), ECLAIRAGE_HAUT_FOND);
    EXPECT_FALSE(un.vue.item<CStatic>(IDC_IMAGE_MILIEU)->widget() == nullptr);
    // The colour plane shows the set's two classes.
    const QImage montre = plan_montre(un.vue);
    ASSERT_FALSE(montre.isNull());
    const QSize taille = montre.size();
    const double rayon = rayon_tolerance_sensibilite(set(1).m_sensibilite_couleur);
    EXPECT_TRUE(montre == plan_attendu({RGB(200, 30, 30), RGB(30, 30, 200)}, rayon, taille));
    EXPECT_FALSE(montre == plan_attendu({RGB(200, 30, 30)}, rayon, taille));
    // Medium 9 counts two categories: its characteristic limits show.
    EXPECT_TRUE(un.vue.GetDlgItem(IDC_UFC_CARACTERISTIQUES_MIN)->widget()->isVisibleTo(&un.parent));

    // The tolerance radius of the colour sensitivity, on both sides of 32.
    for (int s : {0, 31, 32, 100}) {
        set(1).m_sensibilite_couleur = s;
        un.vue.maj_parametres({MAJ_PARAMETRE_MODIFIE, 1, MODIF_COULEURS});
        const double attendu =
            s < 32 ? 3.2 * std::exp(s / 22.0) + 4.0 * s / 31.0 : 10.0 * std::exp(s / 44.0) - (300.0 - 3 * s) / 69.0;
        EXPECT_NEAR(rayon_tolerance_sensibilite(s), attendu, 1e-9) << s;
        EXPECT_TRUE(plan_montre(un.vue) == plan_attendu({RGB(200, 30, 30), RGB(30, 30, 200)}, attendu, taille)) << s;
    }
    // A marking change (kind 3) redraws the display picture.
    set(1).m_type_marquage = 2;
    un.vue.maj_parametres({MAJ_PARAMETRE_MODIFIE, 1, MODIF_MARQUAGE});
    EXPECT_EQ(un.vue.image_affichee(IDC_IMAGE_AFFICHAGE), 2420);
}

TEST_F(Presets, RightsEnableTheFormsControlsForEveryAccessLevel)
{
    set(0).m_milieu = MILIEU_PERSONNALISE;
    demarre();
    struct Cas {
        int comptes, niveau;
        bool edition, reglages, usine;
    };
    // Levels 0..5 with accounts, then the program without accounts.
    const Cas cas[] = {
        {2, NIVEAU_MANAGER_ADMIN, true, true, true}, {2, NIVEAU_ANALYSTE, true, false, false},
        {2, NIVEAU_LECTEUR, false, false, false},    {2, NIVEAU_ADMINISTRATEUR, false, false, false},
        {2, NIVEAU_MANAGER, true, true, true},       {2, NIVEAU_APPROBATEUR, false, false, false},
        {0, NIVEAU_AUCUN, true, true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.niveau);
        const Droits_utilisateur d = calcule_droits(c.comptes, c.niveau, [](const CString&) { return false; });
        ASSERT_EQ(d.droit_modification, c.edition);
        ASSERT_EQ(d.droit_reglages, c.reglages);
        ASSERT_EQ(d.droit_reinitialisation, c.usine);
        hote.edition = d.droit_modification;
        hote.droit_parametres = d.droit_reglages;
        hote.droit_reinitialisation = d.droit_reinitialisation;
        hote.comptes = c.comptes;
        un.vue.OnUpdate(nullptr, HINT_COMPTEUR_TOUT, nullptr);
        EXPECT_EQ(actif(IDC_COMPTER), c.edition);
        EXPECT_EQ(actif(IDC_ENREGISTRER_ECHANTILLON), c.edition);
        EXPECT_EQ(actif(IDC_AJOUTER_PARAMETRE), c.reglages);
        for (int id : {IDC_SUPPRIMER_PARAMETRE, IDC_DUPLIQUER_PARAMETRE, IDC_CHANGER_MILIEU, IDC_CHANGER_ECLAIRAGE,
                       IDC_LIMITES_UFC, IDC_SENSIBILITE, IDC_TAILLE_DEBRIS})
            EXPECT_EQ(actif(id), c.reglages) << id;
        EXPECT_EQ(actif(IDC_REINITIALISER_PARAMETRES), c.usine);
        // With accounts, a user without the settings right sees every set locked.
        EXPECT_EQ(!presets(un)->itemIcon(1).isNull(), c.comptes > 0 && !c.reglages);
    }
    // A set the user may not change: its buttons stay off, the sensitivity
    // of a medium other than 1 or 6 is emptied.
    set(1).m_persistant = false;
    choisit(2);
    for (int id : {IDC_SUPPRIMER_PARAMETRE, IDC_DUPLIQUER_PARAMETRE, IDC_CHANGER_ENSEMENCEMENT, IDC_LIMITES_UFC,
                   IDC_UFC_MIN, IDC_SENSIBILITE, IDC_CURSEUR_DEBRIS})
        EXPECT_FALSE(actif(id)) << id;
    EXPECT_EQ(un.vue.GetDlgItemText(IDC_SENSIBILITE), CString());
    EXPECT_EQ(un.vue.item<CSliderCtrl>(IDC_CURSEUR_SENSIBILITE)->GetPos(), 50);
}

TEST_F(Presets, ALoginThatLostTheSettingsRightClosesTheOpenEditor)
{
    demarre();
    ASSERT_TRUE(press(un.vue, IDC_CHANGER_MILIEU));
    un.vue.OnUpdate(nullptr, HINT_COMPTEUR_TOUT, nullptr);
    EXPECT_EQ(editeur.closes, 0);
    hote.droit_parametres = false;
    un.vue.OnUpdate(nullptr, HINT_COMPTEUR_TOUT, nullptr);
    EXPECT_EQ(editeur.closes, 1);
    EXPECT_FALSE(actif(IDC_CHANGER_MILIEU));
}

TEST_F(Presets, FactoryResetCopiesTheModelsFileOrReportsAndAlwaysAudits)
{
    demarre();
    const fs::path programme = racine.path() / "factory";
    fs::create_directories(programme);
    // No source file: nothing copied, no message, the audit line.
    ui.expect_box(IDS_CONFIRME_REINITIALISATION, IDOK);
    ASSERT_TRUE(press(un.vue, IDC_REINITIALISER_PARAMETRES));
    EXPECT_EQ(hote.parametres().GetCount(), 3);
    EXPECT_TRUE(hote.trace(u"Reset list of settings (Return to factory settings)"));

    // Cancel: nothing at all.
    ui.expect_box(IDS_CONFIRME_REINITIALISATION, IDCANCEL);
    ASSERT_TRUE(press(un.vue, IDC_REINITIALISER_PARAMETRES));

    // The model's factory file: two sets.
    {
        Cliste_parametre usine;
        for (const char16_t* nom : {u"Factory 1", u"Set A"}) {
            auto p = std::make_unique<Cparametre>();
            p->m_nom = nom;
            usine.ajoute(std::move(p));
        }
        CFile f;
        ASSERT_TRUE(f.Open(from_fs_path(programme / "parameters_K3_K5.dat"), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        usine.serialise(ar, true);
    }
    // A read-only list file: IDS_ECHEC_REINITIALISATION, the file as it was.
    enregistre_parametres(hote.reglages(), hote.parametres());
    const fs::path liste = to_fs_path(chemin_parametres(hote.reglages()));
    const std::string avant = read_file(liste);
    fs::permissions(liste, fs::perms::owner_read);
    ui.expect_box(IDS_CONFIRME_REINITIALISATION, IDOK).expect_box(IDS_ECHEC_REINITIALISATION, IDOK);
    ASSERT_TRUE(press(un.vue, IDC_REINITIALISER_PARAMETRES));
    EXPECT_EQ(read_file(liste), avant);
    EXPECT_EQ(hote.parametres().GetCount(), 3);
    fs::permissions(liste, fs::perms::owner_write, fs::perm_options::add);

    // OK: the list reloaded in both documents, the last chosen set kept.
    ui.expect_box(IDS_CONFIRME_REINITIALISATION, IDOK);
    ASSERT_TRUE(press(un.vue, IDC_REINITIALISER_PARAMETRES));
    EXPECT_EQ(fichier(), (Noms{u"Factory 1", u"Set A"}));
    EXPECT_EQ(items(un), (Noms{u"Factory 1", u"Set A"}));
    EXPECT_EQ(items(deux), (Noms{u"Factory 1", u"Set A"}));
    EXPECT_EQ(un.doc.parametre_courant(), &set(1));
    EXPECT_EQ(deux.doc.parametre_courant(), &set(1));
    EXPECT_EQ(presets(deux)->currentIndex(), 2);
    int audits = 0;
    for (const CString& l : hote.entrees())
        audits += l.Find(u"Reset list of settings") >= 0;
    // The reset that failed changed nothing: it has no line.
    EXPECT_EQ(audits, 2);
}

} // namespace
