// The colony-counter parameter-set editor window, driven through its real
// controls offscreen: opened by the mode's notifications over recording
// documents, writing the list file in a temporary data folder.

#include "tests/parameters/compteur/fenetre_parametre.h"

#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace {

using namespace essai_parametre;

// Goes through a creation from the first page to Save, with a medium that has no Color page and
// one step back on the way, then checks that the file, the trail and the documents learn of the
// new set only at the end.
TEST_F(FenetreParametre, CreationModeWalksThePagesThenWritesTheCreationLine)
{
    CDialog_parametre& d = ouvre(0, true);
    d.nouveau_parametre(false);
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE).ToUtf8(), "New setting 1");
    EXPECT_EQ(d.GetDlgItemText(IDOK).ToUtf8(), "Next");
    EXPECT_FALSE(d.control(IDC_PRECEDENT)->isVisibleTo(d.widget()));
    ASSERT_TRUE(type_into(d, IDC_VOLUME_INOCULE, u"2"));
    ASSERT_TRUE(press(d, IDC_TYPE_PETRIFILM));
    d.selectionne_onglet(PAGE_MILIEU);
    d.affiche_parametre();
    ASSERT_TRUE(press(d, IDC_MILIEU_PETRIFILM_EB));  // medium 8: no colour page
    EXPECT_FALSE(d.onglets().IsTabEnabled(PAGE_COULEUR));
    capture(d, "parametre_milieu_petrifilm");
    // Next passes over the disabled Color page and lands on Display options; on the last page the
    // same button turns into Save.
    ASSERT_TRUE(press(d, IDOK));
    EXPECT_EQ(d.page_courante(), PAGE_AFFICHAGE);
    ASSERT_TRUE(press(d, IDOK));
    EXPECT_EQ(d.page_courante(), PAGE_ECLAIRAGE);
    EXPECT_EQ(d.GetDlgItemText(IDOK).ToUtf8(), "Save");
    ASSERT_TRUE(press(d, IDC_PRECEDENT));
    EXPECT_EQ(d.page_courante(), PAGE_AFFICHAGE);
    // The first press returns to Lighting, the second is the Save.
    ASSERT_TRUE(press(d, IDOK));
    ASSERT_TRUE(press(d, IDOK));
    termine();
    EXPECT_EQ(notifications.editeur(), nullptr);
    // A creation leaves this single line: the volume, the type and the medium chosen on the way
    // get no line of their own, as there is no earlier value to compare them with.
    EXPECT_EQ(audit.lignes, (std::vector<std::string>{"Create new settings: \"New setting 1\""}));
    EXPECT_TRUE(fichier_contient(u"New setting 1"));
    // "Common" is a set that is not persisted, so saving the list must leave it out of the file.
    EXPECT_FALSE(fichier_contient(u"Common"));
    EXPECT_EQ(liste.element(0)->m_milieu, 8);
    ASSERT_FALSE(doc.hints.empty());
    EXPECT_EQ(doc.hints.front().nature, MAJ_PARAMETRE_AJOUTE);
    // The first hint announces the added set; whatever followed it would be a separate change, and
    // none is expected.
    const std::vector<NotificationParametre> modifs(doc.hints.begin() + 1, doc.hints.end());
    // The new set reaches the documents whole, when saved: no change of it before.
    EXPECT_TRUE(modifs.empty());
}

// Changes type, diameter, volume and medium, some of them twice, then saves. The trail has to
// compare the starting set with the final one, so the detour through Compact Dry leaves no line.
TEST_F(FenetreParametre, SaveOfAPersistedSetWritesTheFieldLines)
{
    CDialog_parametre& d = ouvre(1, false);
    capture(d, "parametre_ensemencement");
    ASSERT_TRUE(press(d, IDC_TYPE_COMPACT_DRY));
    // The editor's copy; the list's set is as last traced until Save.
    const Cparametre& p = *d.edition().parametre();
    EXPECT_EQ(liste.element(1)->m_milieu, 2);
    // Choosing the type also moves the set to a medium of that type, with its lighting: top on,
    // bottom off, white background.
    EXPECT_EQ(p.m_milieu, 16);
    EXPECT_EQ((Eclairage{p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond}), (Eclairage{1, 0, 1}));
    d.selectionne_onglet(PAGE_MILIEU);
    d.affiche_parametre();
    EXPECT_TRUE(d.control(IDC_MILIEU_CD_TC)->isVisibleTo(d.widget()));
    EXPECT_FALSE(d.control(IDC_MILIEU_PCA)->isVisibleTo(d.widget()));
    d.selectionne_onglet(PAGE_ENSEMENCEMENT);
    ASSERT_TRUE(press(d, IDC_TYPE_MANUEL));
    // Back on the manual type, the medium is again the 2 the set started with and the Compact Dry
    // one is forgotten.
    EXPECT_EQ(p.m_milieu, 2);
    EXPECT_EQ(p.m_type_milieu_personnalise, 1);
    // A lone 2 is too small for a diameter but may be the start of 25, so the set keeps 86 until
    // the number makes sense.
    ASSERT_TRUE(type_into(d, IDC_DIAMETRE_BOITE, u"2"));
    EXPECT_EQ(p.m_diametre_boite, 86.0f);
    ASSERT_TRUE(type_into(d, IDC_DIAMETRE_BOITE, u"25"));
    EXPECT_EQ(p.m_diametre_boite, 25.0f);
    // Too large a value is held at 160 and, unlike the small one, corrected in the edit at once,
    // since no further digit could bring it back in range.
    ASSERT_TRUE(type_into(d, IDC_DIAMETRE_BOITE, u"200"));
    EXPECT_EQ(p.m_diametre_boite, 160.0f);
    EXPECT_EQ(d.GetDlgItemText(IDC_DIAMETRE_BOITE).ToUtf8(), "160");
    ASSERT_TRUE(type_into(d, IDC_VOLUME_INOCULE, u"0.5"));
    d.selectionne_onglet(PAGE_MILIEU);
    d.affiche_parametre();
    ASSERT_TRUE(press(d, IDC_MILIEU_COL_FONCEES));
    ASSERT_TRUE(press(d, IDC_MILIEU_COL_CLAIRES));
    capture(d, "parametre_milieu_geloses");
    ASSERT_TRUE(press(d, IDOK));
    termine();
    // A new diameter recomputes the area volumes too, whatever the plating.
    ASSERT_EQ(audit.lignes.size(), 3u + 11u + 2u);
    EXPECT_EQ(std::vector<std::string>(audit.lignes.begin(), audit.lignes.begin() + 4),
              (std::vector<std::string>{
                  "Change settings \"Beta\"",
                  "Petri dish diameter : 160 mm  (was before: 86 mm)",
                  "Inoculated volume: 0.5 mL (was before: 1 mL)",
                  "Volume of sector 1: 0.04 µL (was before: 1 µL)",
              }));
    // Nobody touched the lighting page: the top light comes with the choice of light colonies on
    // dark agar and is traced like any other change.
    EXPECT_EQ(std::vector<std::string>(audit.lignes.end() - 2, audit.lignes.end()),
              (std::vector<std::string>{
                  "Growth medium: Customized medium (light colonies on dark agar) (was before: PCA/TSA)",
                  "Switch top lights: On (before: Off)",
              }));
}

// The list file refused (its name a folder, as a folder the user may not
// write): the editor's changes write nothing, and Save keeps nothing: the
// set stays as it was, the file keeps its bytes, no line is written and the
// user is told, in one box, the change is not kept and the system's words
// why.
TEST_F(FenetreParametre, SaveWithAFileThatCannotBeWrittenKeepsNothing)
{
    // Written first, so there are known bytes to set aside and to compare with at the end.
    enregistre_parametres(app, liste);
    const std::string avant = fichier();
    // A copy by value, as the list's own set is what the failed Save must leave untouched.
    const Cparametre garde = *liste.element(1);
    const std::filesystem::path chemin = to_fs_path(chemin_parametres(app));
    const std::filesystem::path cache = chemin.string() + ".cache";
    std::filesystem::rename(chemin, cache);
    // A folder bearing the file's name makes the write fail whatever rights the tests run with,
    // which a read-only flag would not ensure.
    std::filesystem::create_directory(chemin);
    CDialog_parametre& d = ouvre(1, false);
    // The diameter and the volumes it recomputes stay in the editor.
    ASSERT_TRUE(type_into(d, IDC_DIAMETRE_BOITE, u"140"));
    EXPECT_EQ(d.edition().parametre()->m_diametre_boite, 140.0f);
    EXPECT_TRUE(liste.element(1)->est_egal(garde));
    EXPECT_TRUE(host.done());
    // Counted before Save, so that exactly one more box is proved and not merely one at some
    // point.
    const size_t boites = host.boxes.size();
    host.expect_box(IDS_PARAMETRE_NON_ENREGISTRE, IDOK);
    ASSERT_TRUE(press(d, IDOK));
    termine();
    EXPECT_TRUE(host.done());
    ASSERT_EQ(host.boxes.size(), boites + 1);
    const std::string texte = host.boxes.back().text.ToUtf8();
    const std::string note = "are not kept: the parameter-set file could not be written.\n\n";
    const size_t ou = texte.find(note);
    ASSERT_NE(ou, std::string::npos) << texte;
    // Only the presence of more text is checked, because the system's own words differ from one
    // platform to another.
    EXPECT_GT(texte.size(), ou + note.size()) << "the system's words follow";
    // The empty folder has to go before the file can take its name back, and the file must be back
    // before its bytes are read.
    std::filesystem::remove(chemin);
    std::filesystem::rename(cache, chemin);
    EXPECT_TRUE(liste.element(1)->est_egal(garde));
    EXPECT_EQ(fichier(), avant);
    EXPECT_TRUE(audit.lignes.empty());
    // The editor closes even though its changes could not be written.
    EXPECT_EQ(notifications.editeur(), nullptr);
}

// A picture and its radio button are two ways to the same choice. Pressing the picture must set
// the medium, check the radio and mark the picture itself.
TEST_F(FenetreParametre, PictureButtonsChooseAsTheirRadios)
{
    CDialog_parametre& d = ouvre(0, false);
    ASSERT_TRUE(press(d, IDC_IMAGE_TYPE_PETRIFILM));
    EXPECT_EQ(d.edition().parametre()->m_milieu, 7);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_TYPE_PETRIFILM), BST_CHECKED);
    CBitmapButtonXP* image = d.image(IDC_IMAGE_TYPE_PETRIFILM);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsChecked());
    EXPECT_FALSE(image->image(ImageBouton::coche).isNull());
    d.selectionne_onglet(PAGE_MILIEU);
    d.affiche_parametre();
    ASSERT_TRUE(press(d, IDC_IMAGE_MILIEU_PETRIFILM_CC));
    EXPECT_EQ(d.edition().parametre()->m_milieu, 9);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_MILIEU_PETRIFILM_CC), BST_CHECKED);
    // Only the media of the chosen type are offered: under Petrifilm the picture of an agar such
    // as PCA is hidden.
    EXPECT_FALSE(d.control(IDC_IMAGE_MILIEU_PCA)->isVisibleTo(d.widget()));
}

// The changes go through the type button and the diameter edit, yet the file must hold the same
// bytes while the editor is open and after Cancel.
TEST_F(FenetreParametre, CancelGivesTheFileItsBytesBack)
{
    enregistre_parametres(app, liste);
    const std::string avant = fichier();
    CDialog_parametre& d = ouvre(0, false);
    ASSERT_TRUE(press(d, IDC_TYPE_SPIRALE));
    ASSERT_TRUE(type_into(d, IDC_DIAMETRE_BOITE, u"140"));
    EXPECT_EQ(fichier(), avant);  // nothing written before Save
    ASSERT_TRUE(press(d, IDCANCEL));
    termine();
    EXPECT_EQ(fichier(), avant);
    EXPECT_TRUE(audit.lignes.empty());
}

// The count stays at three both before and after Cancel, so there is nothing to take out of the
// list again, and no document was told of an addition.
TEST_F(FenetreParametre, CancelAfterCreationRemovesTheNewSet)
{
    CDialog_parametre& d = ouvre(1, true);
    d.nouveau_parametre(true);
    EXPECT_EQ(liste.GetCount(), 3);  // the new set is the editor's own until Save
    ASSERT_TRUE(press(d, IDCANCEL));
    termine();
    EXPECT_EQ(liste.GetCount(), 3);
    for (const NotificationParametre& h : doc.hints)
        EXPECT_NE(h.nature, MAJ_PARAMETRE_AJOUTE);  // the documents never saw the new set
}

TEST_F(FenetreParametre, CancelAfterCreationWithTheEarlierSetGoneLeavesNoTrace)
{
    CDialog_parametre& d = ouvre(1, true);
    d.nouveau_parametre(false);
    // The list is altered behind the open editor, to show that Cancel relies on no set it may
    // remember by name.
    liste.element(2)->m_nom = u"Renamed meanwhile";  // the earlier "Beta"
    ASSERT_TRUE(press(d, IDCANCEL));
    termine();
    EXPECT_EQ(liste.GetCount(), 3);
    EXPECT_FALSE(fichier_contient(u"New setting 1"));
    for (const NotificationParametre& h : doc.hints)
        EXPECT_NE(h.nature, MAJ_PARAMETRE_AJOUTE);  // the documents never saw the new set
}

TEST_F(FenetreParametre, SpiralVolumesThroughTheDialog)
{
    CDialog_parametre& d = ouvre(0, false);
    ASSERT_TRUE(press(d, IDC_TYPE_SPIRALE));
    EXPECT_FALSE(d.GetDlgItem(IDC_VOLUME_INOCULE)->IsWindowEnabled());
    // The answer to the volume dialog is scripted before the button is pressed, because that
    // dialog is modal and the press returns only once it has closed.
    host.expect_dialog(IDD_DIALOG_SPIRAL, [](CDialog& s) {
        auto* volumes = s.item<CComboBox>(IDC_VOLUME_DEPOSE);
        volumes->SetCurSel(volumes->FindStringExact(-1, u"100"));
        // Selecting an item by code sends no change notification, so it is sent by hand; without
        // it the dialog would not learn of the 100.
        s.OnCmdMsg(UINT(IDC_VOLUME_DEPOSE), CBN_SELCHANGE, nullptr);
        press(s, IDOK);
    });
    ASSERT_TRUE(press(d, IDC_VOLUMES_SPIRALE));
    EXPECT_EQ(d.edition().parametre()->m_volume_spirale, 100.0f);
    EXPECT_TRUE(doc.hints.empty());  // the documents learn of it at Save
    ASSERT_TRUE(press(d, IDOK));
    termine();
    ASSERT_GE(audit.lignes.size(), 3u);
    EXPECT_EQ(audit.lignes[1], "Inoculation type: Spiral (was before: Manual)");
    EXPECT_EQ(audit.lignes[2], "Deposited spiral volume: 100 µL (was before: 50 µL)");
}

// Names are compared without regard to case: "BETA" collides with the existing "Beta" and gets a
// number, keeping the capitals as typed.
TEST_F(FenetreParametre, RenamingGivesAFreeName)
{
    CDialog_parametre& d = ouvre(0, false);
    ASSERT_TRUE(type_into(d, IDC_NOM_PARAMETRE, u"BETA"));
    d.sur_modif_nom();
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE).ToUtf8(), "BETA 2");
    EXPECT_TRUE(doc.hints.empty());  // the documents learn of it at Save
}

// The set at index 2 is not persisted: it can be tried out in the editor, but Save is off, and
// closing the window leaves the list's volume at 1.
TEST_F(FenetreParametre, SetNotPersistedReachesTheViewsNotTheFile)
{
    CDialog_parametre& d = ouvre(2, false);
    EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
    ASSERT_TRUE(type_into(d, IDC_VOLUME_INOCULE, u"3"));
    EXPECT_EQ(d.edition().parametre()->m_volume_inocule, 3.0f);
    EXPECT_FALSE(fichier_contient(u"Common"));
    close_window(d);
    termine();
    EXPECT_EQ(liste.element(2)->m_volume_inocule, 1.0f);
    EXPECT_TRUE(audit.lignes.empty());
}

TEST_F(FenetreParametre, SwitchWritesTheLeftSetsLines)
{
    CDialog_parametre& d = ouvre(0, false);
    ASSERT_TRUE(type_into(d, IDC_VOLUME_INOCULE, u"3"));
    d.selectionne_parametre(1);
    // Moving to another set saves the one left, with no press on Save: one heading and one line
    // for the volume.
    EXPECT_EQ(audit.lignes.size(), 2u);
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE).ToUtf8(), "Beta");
}

// The ready-made types and membranes are open only on the K40; spiral stays available on all three
// models. Radios and pictures are checked together so that neither remains a way in.
TEST_F(FenetreParametre, ReadyMadeTypesAndFiltrationDisabledOnK3AndK5)
{
    for (const char16_t* m : {u"K3", u"K5", u"K40"}) {
        modele = m;
        CDialog_parametre& d = ouvre(0, false);
        const bool actif = modele == u"K40";
        for (int id : {IDC_TYPE_PETRIFILM, IDC_TYPE_SANITA_KUN, IDC_TYPE_COMPACT_DRY, IDC_TYPE_MEMBRANES,
                       IDC_TYPE_EASY_PLATE, IDC_IMAGE_TYPE_PETRIFILM, IDC_IMAGE_TYPE_SANITA_KUN,
                       IDC_IMAGE_TYPE_COMPACT_DRY, IDC_IMAGE_TYPE_MEMBRANES, IDC_IMAGE_TYPE_EASY_PLATE})
            EXPECT_EQ(d.GetDlgItem(id)->IsWindowEnabled(), actif) << id;
        EXPECT_TRUE(d.GetDlgItem(IDC_TYPE_SPIRALE)->IsWindowEnabled());
        // Ends this pass's editor, so that the next one opens for the new model.
        notifications.ferme_dialogue_parametre(-1);
    }
}

// A link that records in place of acting: appels counts the notifications a sample must not cause,
// fermetures keeps the flag of each closing. Asking for the current name is a mere question and is
// not counted.
struct Echantillon final : LiaisonEditeurParametre {
    void signale_modif_parametre(int, int) override { ++appels; }
    void signale_ajout_parametre() override { ++appels; }
    void signale_renommage_parametre(int) override { ++appels; }
    void signale_suppression_parametre(int) override { ++appels; }
    void ferme_dialogue_parametre(int) override { ++appels; }
    void ajoute_audit_trail(const CString&) override { ++appels; }
    CString nom_parametre_courant() override { return {}; }
    void sur_fermeture_parametre(bool a) override { fermetures.push_back(a); }
    int appels = 0;
    std::vector<bool> fermetures;
};

// Here the editor works on the caller's set directly, with no copy and no Save, so leaving has to
// put the old values back. Both ways out are tried, the window's close box and the Cancel button.
TEST(EditeurEchantillon, ChangesAreUndoneAndNotApplied)
{
    ScriptedHost host(echec);
    for (bool par_case : {false, true}) {
        Echantillon liaison;
        // Comes before the dialog so that it is destroyed after it; the dialog holds its address.
        Cparametre p;
        CDialog_parametre d(liaison, u"K5");
        d.set_parametre(&p);
        ASSERT_TRUE(d.Create());
        // Four pages, as a sample has no Lighting page.
        EXPECT_EQ(d.onglets().GetItemCount(), 4);
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_NOM_PARAMETRE)->IsWindowEnabled());
        ASSERT_TRUE(type_into(d, IDC_VOLUME_INOCULE, u"4"));
        // The caller's own set changes as soon as the volume is typed, which is why it has to
        // return to 1 below.
        EXPECT_EQ(p.m_volume_inocule, 4.0f);
        if (par_case)
            close_window(d);
        else
            press(d, IDCANCEL);
        EXPECT_EQ(p.m_volume_inocule, 1.0f);
        // Exactly one closing, reported as not accepted: a second report or a true would make the
        // vectors differ.
        EXPECT_EQ(liaison.fermetures, std::vector<bool>{false});
        EXPECT_EQ(liaison.appels, 0);
    }
}

}  // namespace
