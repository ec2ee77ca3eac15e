// The counter record dialog driven offscreen on records made from the test
// plates, counted by the dialog's own engine with colour classes, in a
// session of a counter document on a temporary machine root.

#include "records/compteur/dialog_echantillon_compteur.h"

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/resultats_compteur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_host.h"
#include "resource_ids.h"
#include "tests/counter/hote_test.h"
#include "tests/support/files.h"

#include <QDir>
#include <QImage>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// Side in pixels of the reduced pictures. enregistrement() derives the image size and the circle
// from it, so picture and record change together.
constexpr int COTE = 320;  // the plates are made small: the tests count often

// A plate of the test data as a recorded picture: cut square, made small,
// written as a PNG file of the data folder.
fs::path plaque(const fs::path& dossier, const std::string& nom)
{
    const fs::path sortie = dossier / (nom + ".png");
    // A plate already written to this folder is reused, so asking for it twice converts it once.
    if (fs::exists(sortie))
        return sortie;
    CSimple_image_DIB image;
    // EXPECT rather than ASSERT, because the function returns a path and ASSERT only compiles
    // where the return type is void. A failed import is reported and the code goes on.
    EXPECT_TRUE(image.importe_image(from_fs_path(fs::path(ZENT_TESTDATA_DIR) / "plates" / (nom + ".tif"))));
    const fs::path brut = dossier / (nom + "-brut.png");
    EXPECT_GT(image.enregistre_image(from_fs_path(brut), FORMAT_IMAGE_PNG), 0);
    QImage q(QString::fromStdString(brut.string()));
    // Ignoring the aspect ratio gives exactly COTE by COTE pixels whatever the source proportions,
    // as the record's width and height state.
    q = q.scaled(COTE, COTE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    EXPECT_TRUE(q.save(QString::fromStdString(sortie.string())));
    return sortie;
}

// A parameter set with `classes` colour classes.
Cparametre parametre(int classes)
{
    Cparametre p;
    p.m_nom = u"Set A";
    // Brown colonies on a pale agar in 90 mm dishes.
    p.m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    p.m_diametre_boite = 90.0f;
    // Called once the diameter is set, so the surface is worked out with the 90 mm dish.
    p.calcule_surface();
    // Three colours and three names are available, so `classes` must stay between 0 and 3; a
    // larger value would read past both tables.
    static const COLORREF couleurs[] = {RGB(230, 220, 200), RGB(120, 60, 40), RGB(200, 40, 40)};
    static const char16_t* noms[] = {u"Pale", u"Brown", u"Red"};
    for (int i = 0; i < classes; ++i) {
        p.m_classes[i].m_presente = true;
        p.m_classes[i].m_couleur = couleurs[i];
        p.m_classes[i].m_nom = noms[i];
    }
    p.m_nombre_classes_definies = classes;
    return p;
}

std::unique_ptr<CEchantillon_compteur> enregistrement(const fs::path& image, const CString& numero, int classes)
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = numero;
    e->m_parametre = parametre(classes);
    e->m_nombre_classes = classes;
    e->m_compte_automatique = true;
    for (bool& a : e->m_automatique_classe)
        a = true;
    e->m_images[0].chemin = from_fs_path(image);
    // file_size throws when the file is missing, so the picture has to be written first, as
    // plaque() does.
    e->m_images[0].taille = static_cast<int>(fs::file_size(image));
    e->m_largeur_image = e->m_hauteur_image = COTE;
    e->m_champ_mm = 90.0f;
    e->m_volume = 1.0f;
    e->m_mire.m_type = MIRE_CERCLE;
    // Integer arithmetic in thousandths of the side: the centre is 320 * 495 / 1000 = 158 and the
    // radius 320 * 465 / 1000 = 148. The circle runs from 10 to 306 on both axes and stays inside
    // the picture.
    e->m_mire.m_centre = CPoint(COTE * 495 / 1000, COTE * 495 / 1000);
    e->m_mire.m_rayon = COTE * 465 / 1000;
    return e;
}

std::string archive(CEchantillon_compteur& e, CCompteurDoc& doc)
{
    CMemFile f;
    {
        // The inner block destroys the archive before the memory file is detached, so whatever it
        // still buffers reaches the bytes first.
        CArchive ar(&f, CArchive::store);
        e.serialise(ar, &doc.m_session.m_document);
    }
    const std::vector<BYTE> octets = f.Detach();
    return std::string(octets.begin(), octets.end());
}

// Holds a document with its list view on a temporary root. A test fills the list with
// quatre_plaques(), gets a dialog from dialogue(), then plays the user through ouvre().
class EchantillonCompteur : public ::testing::Test {
protected:
    EchantillonCompteur() : hote(racine.path()), doc(hote)
    {
        hote.reglages().m_nb_comptes = 1;
        doc.OnNewDocument();
        parent.resize(1000, 400);
        vue = new CRapportCompteurView;
        vue->Create(&parent);
        doc.AddView(vue);
        // Dialogs opened by the list itself are of the tested class too; dialogue() builds its own
        // without this factory.
        vue->m_resultats.m_fabrique_dialogue = [](CResultats_compteur& l) {
            return std::make_unique<CDialog_echantillon_compteur>(l);
        };
    }
    ~EchantillonCompteur() override
    {
        // The view leaves the document before it is deleted, so the document keeps no pointer to
        // it. Both steps run while the document and the parent widget still exist, since members
        // are destroyed after this body.
        doc.RemoveView(vue);
        delete vue;
    }
    // Fails the test if the scripted host is not done, for instance when an expected dialog never
    // opened.
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // Records of the four plates (S1..S4), then the list.
    void quatre_plaques(int classes = 3)
    {
        int n = 0;
        // The numbers follow the order of the plates: plate-A is S1, plate-H is S3. The records
        // are in the document before the view's initial update.
        for (const char* nom : {"plate-A", "plate-E", "plate-H", "plate-S"})
            doc.ajoute_a_la_liste(enregistrement(plaque(racine / "data", nom), CString::Formatted(u"S%d", ++n), classes));
        vue->OnInitialUpdate();
    }
    // The index is not checked: valid values are 0 to 3 after quatre_plaques().
    CEchantillon_compteur& echantillon(int i) { return *doc.m_session.m_echantillons[static_cast<size_t>(i)]; }
    // A dialog on sample i, as the list opens it.
    std::unique_ptr<CDialog_echantillon_compteur> dialogue(int i)
    {
        // The dialog receives only the list, so the current sample is selected before it is built.
        vue->m_resultats.selectionne_courant(&echantillon(i));
        auto d = std::make_unique<CDialog_echantillon_compteur>(vue->m_resultats);
        EXPECT_TRUE(d->charge_echantillon(echantillon(i)));
        return d;
    }
    // Runs the dialog with `conduite` as the user.
    INT_PTR ouvre(CDialog_echantillon_compteur& d, std::function<void(CDialog_echantillon_compteur&)> conduite)
    {
        // The script is registered before DoModal, which does not return until the dialog closes.
        // `conduite` must therefore close it itself, as the test does with IDCANCEL.
        ui.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&d, conduite](CDialog&) { conduite(d); });
        return d.DoModal();
    }
    static CString texte(CWnd& d, int id) { return d.GetDlgItemText(id); }
    // A control that does not exist counts as disabled, and as hidden in visible(), instead of
    // dereferencing null.
    static bool actif(CWnd& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowEnabled(); }
    static bool visible(CWnd& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowVisible(); }

    // The declaration order matters: the host is built from the folder's path and the document
    // from the host. Destruction runs in reverse, so the folder goes last.
    TempFolder racine{"zenec"};
    HoteTest hote;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    CCompteurDoc doc;
    QWidget parent;
    CRapportCompteurView* vue = nullptr;
};

TEST_F(EchantillonCompteur, LesQuatrePlaquesSontRecompteesParLeMoteurDuDialogue)
{
    quatre_plaques();
    // Creates the folder with its parents, and succeeds if it is already there; saving the
    // screenshot does not create it.
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    for (int i = 0; i < 4; ++i) {
        auto d = dialogue(i);
        ouvre(*d, [&](CDialog_echantillon_compteur& dlg) {
            const CEchantillon_compteur& e = echantillon(i);
            // enregistrement() sets no count, so a positive number shows that the plate has been
            // counted by the time the script runs.
            EXPECT_GT(e.m_nombre_ufc, 0) << i;
            EXPECT_EQ(texte(dlg, IDC_EC_NOMBRE), CString::Formatted(u"%d", e.m_nombre_ufc));
            EXPECT_EQ(texte(dlg, IDC_EC_NUMERO), e.m_numero);
            EXPECT_EQ(texte(dlg, IDC_EC_PARAMETRE), CString(u"Set A"));
            // ASSERT stops the script here if the rows are missing, before their text is read.
            ASSERT_EQ(dlg.liste_classes().GetItemCount(), 3);
            EXPECT_EQ(dlg.liste_classes().GetItemText(1, 0), CString(u"Brown"));
            int somme = 0;
            // Four counters for three classes: slot 0 must be added to slots 1 to 3 to reach the
            // total.
            for (int c = 0; c <= 3; ++c)
                somme += e.m_ufc_classe[c];
            EXPECT_EQ(somme, e.m_nombre_ufc);
            EXPECT_EQ(dlg.liste_classes().GetItemText(0, 3), CString(u"A"));
            // The canvas is square.
            QWidget* c = dlg.canvas().widget();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->width(), c->height());
            // One screenshot is enough, so only the first plate is saved.
            if (i == 0) {
                EXPECT_TRUE(screenshot(dlg).save(QString(ZENT_SCREENSHOT_DIR "/echantillon_compteur_automatique.png")));
            }
            press(dlg, IDCANCEL);
        });
    }
}

} // namespace
