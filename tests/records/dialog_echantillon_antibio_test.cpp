// The inhibition-zone record dialog driven offscreen on records the analysis
// made from the antibiogram photographs, in a session on a temporary machine
// root, with a recording stand-in for the results list.

#include "records/antibio/dialog_echantillon_antibio.h"
#include "antibio/image_antibio_wnd.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/antibio/corrections_antibio.h"
#include "model/antibio/fiche_antibio.h"
#include "model/antibio/modifications_antibio.h"
#include "model/echantillons/document_echantillons.h"
#include "model/reglages/reglages_modes.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/error_report.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "tests/support/window/scripted_host.h"
#include "model/reglages/liste_bacteries.h"
#include "resource_ids.h"
#include "tests/records/outils_listes.h"
#include "tests/antibio/hote_test.h"
#include "tests/antibio/regles_personnelles.h"
#include "tests/model/archive_outils.h"
#include "tests/reports/outils_rapport.h"
#include "tests/support/image_ecrite.h"
#include "tests/support/results_list.h"

#include "tests/support/fiche_antibio_preparee.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWheelEvent>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <cctype>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path k_photos = fs::path(ZENT_TESTDATA_DIR) / "antibiograms";

void echec(const std::string& m) { ADD_FAILURE() << m; }

// The results list as the dialog walks it: samples with a picture that are
// not deleted, in list order; each call is recorded.
class ListeFactice final : public NavigationEchantillonsAntibio {
public:
    ListeFactice(const std::unique_ptr<CAntibioDoc>& doc, HoteTest& hote) : m_doc(doc), m_hote(hote) {}

    const CEchantillon_antibio* premier_echantillon() override
    {
        appels.push_back("premier");
        return va(premier(0, 1));
    }
    const CEchantillon_antibio* echantillon_suivant() override
    {
        appels.push_back("suivant");
        return va(premier(courant + 1, 1));
    }
    const CEchantillon_antibio* echantillon_precedent() override
    {
        appels.push_back("precedent");
        return va(premier(courant - 1, -1));
    }
    const CEchantillon_antibio* dernier_echantillon() override
    {
        appels.push_back("dernier");
        return va(premier(static_cast<int>(m_doc->echantillons().size()) - 1, -1));
    }
    void remplit(bool) override { appels.push_back("remplit"); }
    bool restaure(const CEchantillon_antibio& e) override
    {
        appels.push_back("restaure");
        return restaure_echantillon_antibio(m_doc->liste_echantillons(), e, {m_hote.r.nom_utilisateur(), u"", u""},
                                            m_hote);
    }

    // Index of the selected record in the document's full list, where deleted records and those
    // without a picture count too. ouvre sets it before the dialog starts.
    int courant = 0;
    std::vector<std::string> appels;

private:
    // Searches from depuis in steps of pas, 1 or -1, and returns the first index that qualifies,
    // or -1 once it runs off either end. A start outside the list is allowed: after the last of
    // two records the search starts at 2, the loop does not run and the result is -1.
    int premier(int depuis, int pas) const
    {
        const auto& v = m_doc->echantillons();
        for (int i = depuis; i >= 0 && i < static_cast<int>(v.size()); i += pas)
            if (!v[static_cast<size_t>(i)]->m_supprime && !v[static_cast<size_t>(i)]->m_chemin_image.IsEmpty())
                return i;
        return -1;
    }
    const CEchantillon_antibio* va(int i)
    {
        // Nothing found and already there both give null and leave courant alone, so the dialog
        // sees no move and the selection stays where it was.
        if (i < 0 || i == courant)
            return nullptr;
        courant = i;
        return m_doc->echantillons()[static_cast<size_t>(i)];
    }
    // A reference to the pointer and not to the document: the fixture builds this list while the
    // pointer is still empty, and SetUp fills it later.
    const std::unique_ptr<CAntibioDoc>& m_doc;
    HoteTest& m_hote;
};

// A LIMS table that takes every row and records the writes.
struct LienFactice final : CBDDCommunicationAntibio {
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    long lit_echantillon(const CString&) override { return 1; }
    void ecrit_echantillon(const CString& numero, const std::function<void(CBDDCommunicationAntibio&)>& m) override
    {
        // The callback fills the row through this same object, and the number is recorded only
        // after it returns, so ecrits lists completed writes.
        m(*this);
        ecrits.push_back(numero);
    }
    std::vector<CString> ecrits;
};

// The pixel radius of a zone of diameter `mm` on the record's picture.
double rayon_pixels(const CEchantillon_antibio& e, double mm) { return mm / 2 * e.m_hauteur_image / e.m_champ_mm; }

// The two records the analysis makes once from the photographs: A from
// box 8, B from the phantom plate.
struct Analyses {
    // Declared first because hote is built on it. The copied pictures of the records live in this
    // folder, so it must exist for as long as the records are used.
    TempFolder racine;
    HoteTest hote{racine};
    std::vector<CEchantillon_antibio> echantillons;

    Analyses()
    {
        // Without the photographs the record list stays empty, which SetUp recognises and turns
        // into a skip.
        if (!fs::exists(k_photos))
            return;
        ScriptedHost ui{echec};
        // The parameter list is shared by the whole process, so it is emptied before use and again
        // once the analysis is done.
        liste_parametres_antibio().vide();
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = u"Fixture";
        // Six antibiotics are declared while the loop below gives a code to four of them.
        p->m_nombre_antibiotiques = 6;
        // The lab's own table holds the fixture's breakpoints; each record
        // is then reviewed under EUCAST (SetUp).
        p->m_norme = NORME_PERSONNELLE;
        p->m_bacterie = u"E. coli";
        const char16_t* codes[] = {u"AMP", u"CN", u"NOR", u"VA"};
        for (int i = 0; i < 4; ++i)
            p->m_antibiotiques[i] = codes[i];
        liste_parametres_antibio().ajoute(std::move(p));
        const auto regle = [](const char16_t* code, const char16_t* nom, int r, int s, int bas, int haut) {
            CRegle_antibiotique g;
            g.m_code = code, g.m_nom = nom, g.m_seuil_r = r, g.m_seuil_s = s, g.m_atu_bas = bas, g.m_atu_haut = haut;
            return g;
        };
        // Installed before the document is created, and the check further down makes sure that the
        // document sees all four rules. AMP alone has an uncertainty range, 15 to 16 between its
        // limits 14 and 17; the tests rely on those figures.
        installe_regles_personnelles(hote.r,
                                     {regle(u"AMP", u"Ampicillin", 14, 17, 15, 16), regle(u"CN", u"Gentamicin", 17, 20, 0, 0),
                                      regle(u"NOR", u"Norfloxacin", 22, 24, 0, 0), regle(u"VA", u"Vancomycin", 12, 12, 0, 0)});
        CAntibioDoc doc(hote);
        QWidget fenetre;
        CImageAntibioView image;
        CReglagesAntibioView reglages;
        if (!doc.OnNewDocument())
            return;
        fenetre.resize(900, 900);
        image.Create(&fenetre);
        reglages.Create(&fenetre);
        doc.AddView(&image);
        doc.AddView(&reglages);
        image.OnInitialUpdate();
        reglages.OnInitialUpdate();
        EXPECT_EQ(doc.regles_antibiotiques().size(), 4u) << "the lab's rules table was not read";
        for (const char* photo : {"box-8.jpg", "phantom-25mm.jpg"}) {
            // Each import raises the box about a picture that is not square, so one answer is
            // queued per photograph.
            ui.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
            doc.importe_fichier_image(from_fs_path(k_photos / photo));
            reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
            doc.definit_occupe(false);
        }
        // The session deletes the pictures it wrote when it closes: each
        // record keeps a copy.
        std::filesystem::create_directories(racine / "copies");
        for (const auto& e : doc.echantillons()) {
            // Copied by value, because the document and its records disappear at the end of this
            // constructor.
            echantillons.push_back(*e);
            const fs::path copie = racine / "copies" / to_fs_path(e->m_chemin_image).filename();
            fs::copy_file(to_fs_path(e->m_chemin_image), copie);
            // The copy was made behind the program's back, so it is declared as one of its
            // pictures. The dialog refuses a file put in place of the program's picture, as a
            // later test shows.
            note_image_du_programme(copie);
            echantillons.back().m_chemin_image = from_fs_path(copie);
        }
        // The views are destroyed before the document, being declared after it, so they are
        // detached first; otherwise the document would keep pointers to dead views.
        doc.RemoveView(&reglages);
        doc.RemoveView(&image);
        liste_parametres_antibio().vide();
    }
};

const Analyses& analyses()
{
    // A function-local static: the analysis runs at the first call and its result serves all later
    // tests. It is returned const, so each test has to work on copies.
    static const Analyses a;
    return a;
}

class FicheAntibio : public testing::Test {
protected:
    FicheAntibio() : hote(racine) {}

    // A session of its own with copies of the two analysed records, each
    // with its own copy of its picture.
    void SetUp() override
    {
        const Analyses& a = analyses();
        // Anything other than exactly two records means that the photographs are absent or the
        // analysis stopped early; the test is then skipped and not failed.
        if (a.echantillons.size() != 2)
            GTEST_SKIP() << "no analysed records (photographs at " << k_photos << ")";
        doc = std::make_unique<CAntibioDoc>(hote);
        ASSERT_TRUE(doc->OnNewDocument());
        int n = 0;
        for (const CEchantillon_antibio& modele : a.echantillons) {
            auto e = std::make_unique<CEchantillon_antibio>(modele);
            e->m_numero = CString::Formatted(u"%d", 12 + n);
            // Replaces the laboratory's own table used during the analysis, so the records are
            // reviewed under EUCAST.
            e->m_parametre.m_norme = NORME_EUCAST;
            e->m_parametre.m_bacterie = u"E. coli";
            // The counter advances here, after the number was taken from it: the first record is
            // number 12 with picture 0.png, the second number 13 with 1.png.
            const fs::path copie = racine / "data" / (std::to_string(n++) + ".png");
            fs::copy_file(to_fs_path(modele.m_chemin_image), copie);
            note_image_du_programme(copie);
            e->m_chemin_image = from_fs_path(copie);
            doc->ajoute_echantillon(std::move(e));
        }
        // The tests address zones 0 and 1 of the first record directly, so both must exist.
        ASSERT_GE(A().m_nombre_zones, 2);
    }

    const CEchantillon_antibio& A() const { return *doc->echantillons()[0]; }
    const CEchantillon_antibio& B() const { return *doc->echantillons()[1]; }
    // A record set up by the test, through the list's traced edit.
    void prepare(const CEchantillon_antibio& e, const std::function<void(CEchantillon_antibio&)>& f)
    {
        prepare_fiche_antibio(doc->liste_echantillons(), e, f);
    }

    // The dialog on `e` run with `driver`.
    INT_PTR ouvre(const CEchantillon_antibio& e, const std::function<void(CDialog_echantillon_antibio&)>& driver)
    {
        // Puts the list's selection on the record being opened, so that next and previous start
        // from it. Any record other than A is taken to be B.
        liste.courant = &e == &A() ? 0 : 1;
        CDialog_echantillon_antibio dialogue(liste, *doc, [this](DialogueEchantillonOuvert* d) { ouvert = d; });
        // The record is loaded before the modal run. On failure -1 is returned, which neither IDOK
        // nor IDCANCEL can be mistaken for.
        if (!dialogue.charge_echantillon(e)) {
            ADD_FAILURE() << "the record did not load";
            return -1;
        }
        ui.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog&) {
            // The dialog must have announced itself through the callback by the time the driver
            // runs, and must have withdrawn once DoModal is over, which the check after the run
            // verifies.
            EXPECT_EQ(ouvert, &dialogue);
            driver(dialogue);
        });
        const INT_PTR r = dialogue.DoModal();
        EXPECT_EQ(ouvert, nullptr);
        // Copied out because the dialog is a local and is gone when the test looks at the result.
        modifie = dialogue.modifie();
        return r;
    }

    // The order of these members matters: hote is built on racine, and since destruction runs
    // backwards, the document closes while its host and folder still exist.
    TempFolder racine;
    HoteTest hote;
    ScriptedHost ui{echec};
    std::unique_ptr<CAntibioDoc> doc;
    ListeFactice liste{doc, hote};
    DialogueEchantillonOuvert* ouvert = nullptr;
    bool modifie = false;
};

TEST_F(FicheAntibio, ShowsTheRecordAndARingDragReinterpretsTheZone)
{
    const CEchantillon_antibio& a = A();
    CString diametre_avant;
    const INT_PTR r = ouvre(A(), [&](CDialog_echantillon_antibio& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), a.m_numero);
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_NORME), a.m_norme + a.m_libelle_regles);
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_BACTERIE), CString(u"E. coli"));
        CListCtrl& zones = *d.item<CListCtrl>(IDC_FA_ZONES);
        ASSERT_EQ(zones.GetColumnCount(), 4);
        ASSERT_EQ(zones.GetItemCount(), a.m_nombre_zones);
        for (int i = 0; i < a.m_nombre_zones; ++i) {
            EXPECT_EQ(zones.GetItemText(i, 1), texte_diametre(a.m_rayons_zones[i])) << i;
            // The measured diameter has one decimal while the retained one is a whole number, 15.6
            // giving 16. The mark in brackets reads Auto until a ring is dragged, then Manual.
            EXPECT_EQ(zones.GetItemText(i, 2),
                      CString::Formatted(u"%d (Auto)", diametre_retenu(a.m_rayons_zones[i]))) << i;
        }
        EXPECT_EQ(zones.GetItemText(0, 0), CString(u"AMP Ampicillin"));
        EXPECT_EQ(zones.GetItemText(0, 3), a.m_interpretations[0]);
        // The canvas is square and holds the record's discs.
        QWidget* canevas = d.m_fenetre_image.widget();
        EXPECT_EQ(canevas->width(), canevas->height());
        EXPECT_GT(canevas->width(), 100);
        EXPECT_EQ(d.m_fenetre_image.table_disques()[0].x, a.m_disques[0].x);
        capture(d, "fiche_antibio");
        // Never smaller than first laid out; larger, the canvas grows and stays square.
        QWidget* q = d.widget();
        const QSize initiale = q->size();
        EXPECT_EQ(q->minimumSize(), initiale);
        const int cote = canevas->width();
        q->resize(initiale + QSize(300, 150));
        EXPECT_EQ(canevas->width(), canevas->height());
        EXPECT_GT(canevas->width(), cote);

        // Kept before the drags, because the history entry must name the diameter the record had
        // at the start and not the intermediate 15.6.
        diametre_avant = texte_diametre(a.m_rayons_zones[0]);
        // A ring dragged to 15.6 mm: 16 retained, between R 14 and S 17 and
        // in the uncertainty range 15 to 16 of EUCAST.
        d.m_fenetre_image.environnement().sur_zone(
            {IDC_FA_IMAGE, NOTIF_ZONE_DIAMETRE, 0, rayon_pixels(a, 15.6), a.m_disques[0].x, a.m_disques[0].y});
        EXPECT_EQ(rangees(zones)[0], "AMP Ampicillin|15.6|16 (Manual)|R ATU");
        // The dialog's working copy takes the ring; the record, only at OK.
        EXPECT_EQ(d.echantillon()->m_disques[0].categorie, CATEGORIE_R);
        EXPECT_NE(a.m_disques[0].categorie, CATEGORIE_R);
        EXPECT_DOUBLE_EQ(d.m_fenetre_image.table_disques()[0].rayon_zone, rayon_pixels(a, 15.6));
        // Then to 21 mm: susceptible.
        d.m_fenetre_image.environnement().sur_zone(
            {IDC_FA_IMAGE, NOTIF_ZONE_DIAMETRE, 0, rayon_pixels(a, 21.0), a.m_disques[0].x, a.m_disques[0].y});
        EXPECT_EQ(rangees(zones)[0], "AMP Ampicillin|21.0|21 (Manual)|S");

        // The wheel over the dialog zooms the plate; the end of a gesture
        // hands the keyboard to Save.
        const QPoint centre = canevas->mapToGlobal(QPoint(canevas->width() / 2, canevas->height() / 2));
        // One wheel notch, 120 in Qt's units. The event goes to the dialog and not to the canvas,
        // with its position over the middle of the plate, so the dialog has to pass it on.
        QWheelEvent roue(q->mapFromGlobal(centre), centre, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(q, &roue);
        EXPECT_GT(dynamic_cast<CImageAntibioWnd&>(d.m_fenetre_image).m_pas_zoom, 0);
        d.OnCmdMsg(IDC_FA_IMAGE, CMD_FIN_ACTION, nullptr);
        EXPECT_EQ(q->focusWidget(), d.control(IDOK));

        auto lien = std::make_unique<LienFactice>();
        // Ownership goes to the host's settings on the next line; this reference stays usable for
        // as long as the link is installed there.
        LienFactice& l = *lien;
        hote.r.installe_lien_bdd_antibio(std::move(lien));
        press(d, IDOK);
        EXPECT_EQ(l.ecrits, std::vector<CString>{a.m_numero});
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_TRUE(modifie);
    // The ring dragged twice is one changed zone: one entry, named by its
    // antibiotic's name, from the record's diameter to the last one.
    ASSERT_GE(a.m_historique.size(), 2u);
    EXPECT_EQ(a.m_historique.back().m_texte,
              u"Inhibition zone n°1 AMP Ampicillin manually changed. Previous diameter : " + diametre_avant +
                  u" mm. New diameter : 21.0 mm");
    EXPECT_EQ(a.m_historique.back().m_utilisateur, CString(u"bob"));
    // Days of the month run from 1 to 31, so a 0 would mean that the time of the entry was never
    // filled in.
    EXPECT_GT(a.m_historique.back().m_utc.tm_mday, 0);
    ASSERT_EQ(hote.entrees.size(), 1u);
    EXPECT_EQ(hote.entrees[0], u"bob|Sample N° " + a.m_numero + u". " + a.m_historique.back().m_texte);
    EXPECT_TRUE(ui.done());
}

// Plays the canvas's part by sending its disc notifications by hand, first for an added disc and
// then for its removal. Each one must make the dialog rebuild the rows and interpret the zones
// again, including those the notification did not touch.
TEST_F(FicheAntibio, DiscsAddedAndRemovedReinterpretEveryPresentZone)
{
    const CEchantillon_antibio& a = A();
    const CString commentaire = a.m_commentaire;
    // A stale category the re-interpretation must replace.
    prepare(a, [](CEchantillon_antibio& e) {
        e.m_interpretations[1] = u"stale";
        e.m_disques[1].categorie = CATEGORIE_NOI;
    });
    const int n = a.m_nombre_zones;
    // The added disc takes slot n, the first one after the zones in use, so the record must not be
    // full.
    ASSERT_LT(n, 6);
    const size_t historique = a.m_historique.size();
    ouvre(a, [&](CDialog_echantillon_antibio& d) {
        // The cast to the concrete canvas gives access to its disc table and callbacks; being a
        // reference cast, it throws if the dialog holds another kind of image window.
        auto& c = dynamic_cast<CImageAntibioWnd&>(d.m_fenetre_image);
        CNotif_disques ajout;
        ajout.id = IDC_FA_IMAGE;
        // A notification carries the complete disc table, so the existing discs are copied in
        // first; otherwise the dialog would see them vanish.
        for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i)
            ajout.disques[i] = c.m_disques[i];
        CDisque_antibiotique& nouveau = ajout.disques[n];
        nouveau.x = a.m_disques[0].x + 40, nouveau.y = a.m_disques[0].y + 40;
        nouveau.rayon_zone = rayon_pixels(a, 12.0);
        nouveau.drapeaux[DISQUE_INTERPRETE] = 0;
        nouveau.drapeaux[DISQUE_AJOUTE] = 1;
        // 0 announces an addition and 1, further down, a removal; index names the slot concerned
        // in both.
        ajout.changement = 0;
        ajout.index = n;
        // Typed before the notification, so the later check can show that handling the discs also
        // brings the typed comment into the working copy.
        type_into(d, IDC_FA_COMMENTAIRE, u"two more zones");
        c.m_environnement.sur_disques(ajout);
        CListCtrl& zones = *d.item<CListCtrl>(IDC_FA_ZONES);
        ASSERT_EQ(zones.GetItemCount(), n + 1);
        EXPECT_NE(zones.GetItemText(1, 3), CString(u"stale"));
        EXPECT_EQ(d.echantillon()->m_disques[1].categorie, c.m_disques[1].categorie);
        EXPECT_NE(d.echantillon()->m_disques[1].categorie, CATEGORIE_NOI);
        // The added disc carries no antibiotic: its row number, no category.
        EXPECT_EQ(rangees(zones)[static_cast<size_t>(n)],
                  std::to_string(n + 1) + "|12.0|12 (Auto)|");
        EXPECT_EQ(c.m_disques[n].categorie, CATEGORIE_NON_INTERPRETEE);
        EXPECT_EQ(d.echantillon()->m_commentaire, CString(u"two more zones"));

        // Removed again, as the canvas removes a disc it added: its slot
        // emptied, without a removed flag.
        CNotif_disques retrait = ajout;
        retrait.disques[n] = CDisque_antibiotique();
        retrait.disques[n].drapeaux[DISQUE_INTERPRETE] = 1;
        retrait.changement = 1;
        c.m_environnement.sur_disques(retrait);
        EXPECT_EQ(zones.GetItemCount(), n);
        press(d, IDOK);
    });
    // The record against the copy: the disc added and removed again is no
    // change of its discs, and no line tells the zones interpreted again
    // meanwhile: the copy is refused whole, its comment with it. The record
    // keeps its own categories and history, the trail nothing.
    EXPECT_EQ(a.m_historique.size(), historique);
    EXPECT_EQ(a.m_interpretations[1], CString(u"stale"));
    EXPECT_EQ(a.m_commentaire, commentaire);
    EXPECT_TRUE(hote.entrees.empty());
}

TEST_F(FicheAntibio, AMovedDiscIsKeptAndTraced)
{
    const CEchantillon_antibio& a = A();
    // Taken before the dialog opens, because saving changes the record that a refers to and the
    // expected position would otherwise move with it.
    const int x = a.m_disques[1].x;
    ouvre(a, [&](CDialog_echantillon_antibio& d) {
        d.m_fenetre_image.environnement().sur_zone(
            {IDC_FA_IMAGE, NOTIF_DISQUE_DEPLACE, 1, 0.0, x + 12, a.m_disques[1].y});
        EXPECT_EQ(d.m_fenetre_image.table_disques()[1].x, x + 12);
        press(d, IDOK);
    });
    EXPECT_EQ(a.m_disques[1].x, x + 12);
    // The new position alone is not enough: the flag is what marks the disc as moved by hand.
    EXPECT_EQ(a.m_disques[1].drapeaux[DISQUE_DEPLACE], 1);
    ASSERT_FALSE(a.m_historique.empty());
    EXPECT_EQ(a.m_historique.back().m_texte, u"Disc/Well/Peni cylinder n°2 " + a.m_noms_antibiotiques[1] + u" moved");
    // Without a LIMS link nothing is written there, and Save still closes.
    EXPECT_EQ(hote.entrees.size(), 1u);
}

// Leaves an unsaved disc move behind, then starts a ring drag. The first cancel may end only the
// drag; the second one, by the Escape key, closes the dialog and drops the disc move as well.
TEST_F(FicheAntibio, EscapeCancelsTheDragThenCloseUndoesTheRecord)
{
    const CEchantillon_antibio& a = A();
    const CEchantillon_antibio avant = a;
    const INT_PTR r = ouvre(a, [&](CDialog_echantillon_antibio& d) {
        auto& c = dynamic_cast<CImageAntibioWnd&>(d.m_fenetre_image);
        c.m_environnement.sur_zone({IDC_FA_IMAGE, NOTIF_DISQUE_DEPLACE, 0, 0.0, a.m_disques[0].x + 9, a.m_disques[0].y});
        // A press on the ring of a measured zone starts dragging it.
        int k = 0;
        // Looks for a ring at least 20 pixels outside the disc's edge, so that the press lands on
        // the ring and cannot be taken for a press on the disc.
        while (k < a.m_nombre_zones && c.m_disques[k].rayon_zone < c.m_rayon_disque + 20)
            ++k;
        ASSERT_LT(k, a.m_nombre_zones);
        const CDisque_antibiotique& disque = c.m_disques[k];
        // Turns picture coordinates into canvas ones: scale, then subtract the scroll offset. For
        // a disc at x 500 with a zone radius of 100, a scale of 0.5 and an offset of 20, the press
        // falls at 600 * 0.5 - 20 = 280.
        const QPoint p(static_cast<int>((disque.x + disque.rayon_zone) * c.m_echelle - c.m_decalage.x),
                       static_cast<int>(disque.y * c.m_echelle - c.m_decalage.y));
        QTest::mousePress(c.widget(), Qt::LeftButton, {}, p);
        ASSERT_TRUE(c.m_deplace_zone);
        QTest::mouseMove(c.widget(), p + QPoint(15, 0));
        // Button still down, so this cancel belongs to the drag: the dialog keeps running and the
        // ring returns to the record's radius.
        press(d, IDCANCEL);
        EXPECT_FALSE(d.ended());
        EXPECT_FALSE(c.m_deplace_zone);
        EXPECT_DOUBLE_EQ(c.m_disques[k].rayon_zone, a.m_disques[k].rayon_zone);
        press_key(d, Qt::Key_Escape);
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_FALSE(modifie);
    EXPECT_TRUE(a.est_egal(avant));
    EXPECT_TRUE(hote.entrees.empty());
}

// Moving to another record saves the one being left, so the final cancel can only reach the second
// record. The first keeps its comment and its moved disc, each with a history entry.
TEST_F(FicheAntibio, CancelAfterMovingOnUndoesOnlyTheSecondRecord)
{
    const CEchantillon_antibio& a = A();
    const CEchantillon_antibio& b = B();
    const CEchantillon_antibio b_avant = b;
    ouvre(a, [&](CDialog_echantillon_antibio& d) {
        type_into(d, IDC_FA_COMMENTAIRE, u"seen twice");
        d.m_fenetre_image.environnement().sur_zone(
            {IDC_FA_IMAGE, NOTIF_DISQUE_DEPLACE, 0, 0.0, a.m_disques[0].x + 7, a.m_disques[0].y});
        EXPECT_TRUE(d.navigue(VK_DOWN));
        EXPECT_EQ(d.cible(), &b);
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), b.m_numero);
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_COMMENTAIRE), b.m_commentaire);
        // Nothing further down: the record stays, and so does its number.
        type_into(d, IDC_FA_COMMENTAIRE, u"not kept");
        // The key counts as handled even when there is no further record, and the dialog stays on
        // the current one. A key that does not navigate gives false, as the 0x41 below shows.
        EXPECT_TRUE(d.navigue(VK_DOWN));
        EXPECT_EQ(d.cible(), &b);
        EXPECT_FALSE(d.navigue(0x41));
        press(d, IDCANCEL);
    });
    EXPECT_EQ(a.m_commentaire, CString(u"seen twice"));
    EXPECT_EQ(a.m_disques[0].drapeaux[DISQUE_DEPLACE], 1);
    ASSERT_FALSE(a.m_historique.empty());
    EXPECT_EQ(a.m_historique.back().m_texte, u"Disc/Well/Peni cylinder n°1 " + a.m_noms_antibiotiques[0] + u" moved");
    // The comment typed before moving on has its entry too, first.
    ASSERT_GE(a.m_historique.size(), 2u);
    // Twelve characters: the ten of the comment and the two quotation marks around it.
    EXPECT_EQ(a.m_historique[a.m_historique.size() - 2].m_texte.Right(12), CString(u"\"seen twice\""));
    EXPECT_TRUE(b.est_egal(b_avant));
    // The first move saves the record and refreshes the list; the second asks for a next record,
    // gets none and therefore refreshes nothing.
    EXPECT_EQ(liste.appels, (std::vector<std::string>{"suivant", "remplit", "suivant"}));
    EXPECT_TRUE(doc->IsModified());
}

// A changed number opens the comment dialog to ask for a reason. An empty answer restores the old
// number and keeps the dialog open; a given reason is stored as an entry of its own after the one
// about the change.
TEST_F(FicheAntibio, ARenumberingNeedsAJustificationOnce)
{
    const CEchantillon_antibio& a = A();
    const CString numero = a.m_numero;
    ouvre(a, [&](CDialog_echantillon_antibio& d) {
        // Typed back to the old number: no question.
        type_into(d, IDC_FA_NUMERO, numero);
        // Runs the handler for leaving the number field. No dialog is queued here, so a question
        // asked for an unchanged number would be reported as a failure.
        d.OnSortieNumero();
        // No justification: the number comes back and Save stays.
        type_into(d, IDC_FA_NUMERO, u"A-77");
        ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) { press(c, IDOK); });
        press(d, IDOK);
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), numero);
        type_into(d, IDC_FA_NUMERO, u"A-77");
        ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) {
            // The blanks around the reason are there on purpose: the history and the audit entry
            // must hold it trimmed.
            type_into(c, IDC_EDIT_COMMENTAIRE, u"  label misread ");
            press(c, IDOK);
        });
        press(d, IDOK);
    });
    EXPECT_EQ(a.m_numero, CString(u"A-77"));
    ASSERT_GE(a.m_historique.size(), 2u);
    EXPECT_EQ(a.m_historique[a.m_historique.size() - 2].m_texte,
              u"Sample number changed from " + numero + u" to A-77");
    EXPECT_EQ(a.m_historique.back().m_texte, CString(u"label misread"));
    EXPECT_EQ(hote.entrees, (std::vector<CString>{u"bob|Sample N° A-77. Sample number changed from " + numero +
                                                      u" to A-77",
                                                  u"bob|Sample N° A-77. label misread"}));
    EXPECT_TRUE(ui.done());
}

TEST_F(FicheAntibio, WithoutTheEditRightNumberCommentAndSaveAreLocked)
{
    // Set before the dialog is opened, since the controls are locked according to the right.
    hote.edition = false;
    ouvre(A(), [&](CDialog_echantillon_antibio& d) {
        for (int id : {static_cast<int>(IDC_FA_NUMERO), static_cast<int>(IDC_FA_COMMENTAIRE), static_cast<int>(IDOK)})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_FALSE(type_into(d, IDC_FA_NUMERO, u"99"));
        // Moving between records needs no right to edit, but loading the next record must not
        // unlock the fields, hence the same attempts again.
        d.navigue(VK_DOWN);
        EXPECT_EQ(d.cible(), &B());
        EXPECT_FALSE(type_into(d, IDC_FA_NUMERO, u"99"));
        EXPECT_FALSE(type_into(d, IDC_FA_COMMENTAIRE, u"no"));
        press(d, IDCANCEL);
    });
}

TEST_F(FicheAntibio, ADeletedRecordIsRestoredWithoutItsMarks)
{
    const CEchantillon_antibio& a = A();
    const CString numero = a.m_numero;
    prepare(a, [&](CEchantillon_antibio& e) {
        e.m_supprime = true;
        // Imitates a deleted record's number, which is wrapped in marks: 12 becomes X12X, and
        // restoring must give 12 back.
        e.m_numero = u"X" + numero + u"X";
    });
    ouvre(a, [&](CDialog_echantillon_antibio& d) {
        // isVisibleTo asks whether a control would show with its dialog, so the answer depends on
        // what was hidden inside the dialog and not on the state of the window itself.
        for (int id : {IDC_FA_RESTAURE, IDC_FA_NOTE_SUPPRIME})
            EXPECT_TRUE(d.control(id)->isVisibleTo(d.widget())) << id;
        for (int id : {IDC_FA_IMPRIME, IDC_FA_PDF, IDC_FA_EXPORTE_IMAGE, IDC_FA_LIBELLE_IMPRIME})
            EXPECT_FALSE(d.control(id)->isVisibleTo(d.widget())) << id;
        EXPECT_FALSE(d.control(IDOK)->isVisibleTo(d.widget()));
        EXPECT_FALSE(d.control(IDCANCEL)->isVisibleTo(d.widget()));
        for (int id : {IDC_FA_NUMERO, IDC_FA_COMMENTAIRE, IDC_FA_ZONES})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        capture(d, "fiche_antibio_supprimee");
        // Save does nothing on a deleted record.
        d.OnEnregistre();
        EXPECT_FALSE(d.ended());
        press(d, IDC_FA_RESTAURE);
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), numero);
        EXPECT_FALSE(d.control(IDC_FA_RESTAURE)->isVisibleTo(d.widget()));
        EXPECT_TRUE(d.control(IDOK)->isVisibleTo(d.widget()));
        EXPECT_TRUE(d.GetDlgItem(IDC_FA_NUMERO)->IsWindowEnabled());
        press(d, IDOK);
    });
    EXPECT_FALSE(a.m_supprime);
    EXPECT_EQ(a.m_numero, numero);
    // The dialog leaves the restoring to the list and then has it refreshed; saving afterwards
    // adds no further call.
    EXPECT_EQ(liste.appels, (std::vector<std::string>{"restaure", "remplit"}));
    // The restore is the list's entry; Save writes no renumbering.
    EXPECT_EQ(hote.entrees, (std::vector<CString>{u"bob|Sample N° " + numero + u". Record restored"}));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(FicheAntibio, NoDiscAndAbsentDiscRows)
{
    const CEchantillon_antibio& a = A();
    // A zone whose disc is marked as not interpreted keeps its row, but shows only the row number
    // and no category.
    prepare(a, [](CEchantillon_antibio& e) { e.m_disques[0].drapeaux[DISQUE_INTERPRETE] = 0; });
    ouvre(a, [&](CDialog_echantillon_antibio& d) {
        CListCtrl& zones = *d.item<CListCtrl>(IDC_FA_ZONES);
        EXPECT_EQ(zones.GetItemText(0, 0), CString(u"1"));
        EXPECT_TRUE(zones.GetItemText(0, 3).IsEmpty());
        press(d, IDCANCEL);
    });
    // A record without zones must still open, with an empty table.
    prepare(a, [](CEchantillon_antibio& e) { e.m_nombre_zones = 0; });
    ouvre(a, [&](CDialog_echantillon_antibio& d) {
        EXPECT_EQ(d.item<CListCtrl>(IDC_FA_ZONES)->GetItemCount(), 0);
        press(d, IDCANCEL);
    });
}

// Another plate put at a record's picture name after the program wrote it
// (renamed over it, of the same size): the record is never shown on those
// bytes; the box gives the system's reason, and the record keeps its path.
TEST_F(FicheAntibio, AnotherPictureAtARecordsPictureNameIsNeverShown)
{
    const CEchantillon_antibio& a = A();
    const CString chemin = a.m_chemin_image;
    // Same width and height as the record's own picture, so comparing dimensions would not reveal
    // the exchange.
    CSimple_image_DIB autre(a.m_largeur_image, a.m_hauteur_image, 24);
    autre.remplit(9);
    const fs::path ailleurs = racine / "autre.png";
    ASSERT_GT(autre.enregistre_image(from_fs_path(ailleurs), FORMAT_IMAGE_PNG), 0);
    // The rename replaces the existing file, leaving the record's path valid but leading to other
    // content.
    fs::rename(ailleurs, to_fs_path(chemin));
    CDialog_echantillon_antibio dialogue(liste, *doc);
    ui.expect_box_text(
        format_message(load_string(IDS_ECHEC_OUVERTURE_IMAGE), {chemin + u"\n" + load_string(IDS_IMAGE_CAUSE_AUTRE_FICHIER)}), IDOK);
    EXPECT_FALSE(dialogue.charge_echantillon(a));
    EXPECT_EQ(dialogue.image(), nullptr);
    EXPECT_EQ(a.m_chemin_image, chemin);
}

TEST_F(FicheAntibio, RecordsWithoutAReadablePicture)
{
    const CEchantillon_antibio& b = B();
    // No picture: the message, and no dialog.
    const CString chemin = b.m_chemin_image;
    prepare(b, [](CEchantillon_antibio& e) { e.m_chemin_image.Empty(); });
    {
        CDialog_echantillon_antibio dialogue(liste, *doc);
        ui.expect_box(IDS_ECHANTILLON_SANS_IMAGE, IDOK);
        EXPECT_FALSE(dialogue.charge_echantillon(b));
        EXPECT_EQ(dialogue.image(), nullptr);
        // The record is still referenced after the failed load; only the picture is missing.
        EXPECT_NE(dialogue.reference(), nullptr);
    }
    // A picture gone from the disk: moving onto it keeps the record shown
    // and the list's selection on it.
    prepare(b, [&](CEchantillon_antibio& e) { e.m_chemin_image = chemin; });
    fs::remove(to_fs_path(chemin));
    ouvre(A(), [&](CDialog_echantillon_antibio& d) {
        ui.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
        // The jump to the last record fails on its missing file, so the dialog has to stay on the
        // first one with its picture intact.
        EXPECT_TRUE(d.navigue(VK_NEXT));
        EXPECT_EQ(d.cible(), &A());
        EXPECT_EQ(liste.courant, 0);
        EXPECT_NE(d.image(), nullptr);
        press(d, IDCANCEL);
    });
    // The list had already moved to the last record when its picture failed to load, so the dialog
    // steps it back: dernier goes from index 0 to 1, precedent returns it to 0.
    EXPECT_EQ(liste.appels, (std::vector<std::string>{"dernier", "precedent"}));
    EXPECT_TRUE(ui.done());
}

TEST_F(FicheAntibio, HistoryShowsAndAddsComments)
{
    const CEchantillon_antibio& a = A();
    const CString commentaire = a.m_commentaire;
    ouvre(a, [&](CDialog_echantillon_antibio& d) {
        // The comment dialog opens from within the history dialog, so its driver is queued inside
        // the outer one, just before the button that raises it.
        ui.expect_dialog(IDD_HISTO_MODIF, [&](CDialog& h) {
            ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) {
                type_into(c, IDC_EDIT_COMMENTAIRE, u"zone 3 checked by eye");
                press(c, IDOK);
            });
            press(h, IDC_AJOUTE_COMMENTAIRE);
            press(h, IDOK);
        });
        press(d, IDC_FA_HISTORIQUE);
        type_into(d, IDC_FA_COMMENTAIRE, u"undone");
        press(d, IDCANCEL);
    });
    // Cancel undoes the edits, not an entry already in the audit trail.
    EXPECT_EQ(a.m_commentaire, commentaire);
    ASSERT_FALSE(a.m_historique.empty());
    EXPECT_EQ(a.m_historique.back().m_texte, CString(u"zone 3 checked by eye"));
    // The stored count of changes must keep pace with the history when an entry is added this way.
    EXPECT_EQ(a.m_nombre_modifications, static_cast<int>(a.m_historique.size()));
    EXPECT_EQ(hote.entrees, (std::vector<CString>{u"bob|Sample N° " + a.m_numero + u". zone 3 checked by eye"}));
    EXPECT_TRUE(doc->IsModified());
}

// ---- print and PDF

std::string sans_blancs(std::string t)
{
    // Text taken from a PDF may have blanks inside a page number such as 1/3. The parameter is an
    // unsigned char because isspace is undefined for negative values, which bytes above 127 can
    // have as plain char.
    std::erase_if(t, [](unsigned char c) { return std::isspace(c) != 0; });
    return t;
}

// Another record dialog holding the application's slot: outputs that never
// show their dialog must leave it there.
struct AutreDialogueOuvert final : DialogueEchantillonOuvert {
    QWidget* fenetre() const override { return nullptr; }
    bool navigue(int) override { return false; }
};

// The fixture's session behind its report pane, the real record dialog
// installed as the results grid's.
class RapportFicheAntibio : public FicheAntibio {
protected:
    void SetUp() override
    {
        FicheAntibio::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it must
        // be checked here before the records are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A third record: a copy of A on its own picture.
        auto c = std::make_unique<CEchantillon_antibio>(A());
        const fs::path copie = racine / "data" / "2.png";
        fs::copy_file(to_fs_path(A().m_chemin_image), copie);
        note_image_du_programme(copie);
        c->m_chemin_image = from_fs_path(copie);
        doc->ajoute_echantillon(std::move(c));
        // None of these numbers contains another, so finding one in the text of a page identifies
        // its record without doubt.
        const char16_t* numeros[] = {u"ZA-one", u"ZB-two", u"ZC-three"};
        for (size_t i = 0; i < 3; ++i)
            prepare(*doc->echantillons()[i], [&](CEchantillon_antibio& e) { e.m_numero = numeros[i]; });
        parent.resize(1100, 500);
        vue = new CRapportAntibioView;
        vue->Create(&parent);
        doc->AddView(vue);
        vue->OnInitialUpdate();
        vue->definit_fabrique_dialogue(
            fabrique_fiche_antibio([this] { return doc.get(); }, [this](DialogueEchantillonOuvert* d) { ouvert = d; }));
        // Occupies the slot with a marker object. An output that opened or announced a record
        // dialog would replace it, and rien_na_change would notice.
        ouvert = &autre;
        // Preparing the records has modified the document, so the flag is cleared last and the
        // stored bytes are taken now; later checks measure against this state.
        doc->SetModifiedFlag(false);
        for (const auto& e : doc->echantillons())
            avant.push_back(octets(*e));
    }
    void TearDown() override
    {
        // The view is null when SetUp stopped early. Otherwise the document must let go of it
        // before it is deleted.
        if (vue) {
            doc->RemoveView(vue);
            delete vue;
        }
    }
    // The record as the session file stores it (pictures left out).
    static Octets octets(const CEchantillon_antibio& e)
    {
        CDocument_echantillons contexte;
        // The record is const, so a copy is serialised and the original cannot be altered by the
        // comparison.
        CEchantillon_antibio copie = e;
        return ecrit([&](CArchive& ar) { copie.serialise(ar, &contexte); });
    }
    // Every record's stored bytes as before, the document unchanged, the
    // slot untouched.
    void rien_na_change()
    {
        // Fatal on purpose: the loop indexes the document by the size of the earlier snapshot.
        ASSERT_EQ(doc->echantillons().size(), avant.size());
        for (size_t i = 0; i < avant.size(); ++i)
            EXPECT_EQ(octets(*doc->echantillons()[i]), avant[i]) << i;
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(ouvert, &autre);
    }
    CString trace_pdf(const fs::path& f) const { return u"bob|Exporting PDF file \"" + from_fs_path(f) + u"\""; }

    QWidget parent;
    CRapportAntibioView* vue = nullptr;
    AutreDialogueOuvert autre;
    std::vector<Octets> avant;
};

TEST_F(RapportFicheAntibio, PrintAndPdfButtonsOutputTheShownRecord)
{
    const fs::path imprime = racine / "imprime.pdf";
    const fs::path fiche = racine / "fiche.pdf";
    const fs::path rien = racine / "rien.pdf";
    // Empties the slot because ouvre expects to find its own dialog there and null afterwards; the
    // marker is put back before the final check.
    ouvert = nullptr;
    ouvre(B(), [&](CDialog_echantillon_antibio& d) {
        // The number and comment as typed are the ones on the page.
        type_into(d, IDC_FA_NUMERO, u"ZB-typed");
        type_into(d, IDC_FA_COMMENTAIRE, u"seen-by-eye");
        // The host answers the file chooser with this path; an empty string stands for a cancelled
        // chooser.
        hote.pdf = from_fs_path(fiche);
        EXPECT_TRUE(press(d, IDC_FA_PDF));
        ui.expect_printer(from_fs_path(imprime), true);
        EXPECT_TRUE(press(d, IDC_FA_IMPRIME));
        // Cancelled chooser and print dialog: nothing.
        hote.pdf = CString();
        EXPECT_TRUE(press(d, IDC_FA_PDF));
        ui.expect_printer(CString(), true);
        EXPECT_TRUE(press(d, IDC_FA_IMPRIME));
        // The chooser was asked both times, so the cancelled export stopped at the answer and not
        // earlier.
        EXPECT_EQ(hote.choix_pdf, 2);
        EXPECT_EQ(ui.printer_requests.size(), 2u);
        // Still the open record dialog, still running.
        EXPECT_EQ(ouvert, &d);
        EXPECT_FALSE(d.ended());
        // The typed texts are not the record's until it is saved.
        EXPECT_EQ(d.echantillon()->m_numero, CString(u"ZB-two"));
        press(d, IDCANCEL);
    });
    for (const fs::path& f : {fiche, imprime}) {
        ASSERT_EQ(pages_pdf(f), 1) << f;
        const std::string texte = texte_pdf(f);
        EXPECT_NE(texte.find("ZB-typed"), std::string::npos) << texte;
        EXPECT_NE(texte.find("seen-by-eye"), std::string::npos) << texte;
        EXPECT_NE(sans_blancs(texte).find("1/1"), std::string::npos) << texte;
    }
    EXPECT_FALSE(fs::exists(rien));
    // Printing writes no audit line; the PDF one line; no history.
    EXPECT_EQ(hote.entrees, std::vector<CString>{trace_pdf(fiche)});
    ouvert = &autre;
    rien_na_change();
    EXPECT_TRUE(ui.done());
}

TEST_F(RapportFicheAntibio, SessionPdfFromTheDocumentCommandWalksEveryRecord)
{
    const fs::path session = racine / "session.pdf";
    hote.pdf = from_fs_path(session);
    EXPECT_TRUE(doc->OnCmdMsg(ID_EXPORTER_PDF, BN_CLICKED, nullptr));
    ASSERT_EQ(pages_pdf(session), 3);
    const char* numeros[] = {"ZA-one", "ZB-two", "ZC-three"};
    // Pages count from 1 and the array from 0: page 2 must read 2/3, contain ZB-two and contain
    // neither of the other two numbers.
    for (int page = 1; page <= 3; ++page) {
        const std::string texte = texte_pdf(session, page);
        EXPECT_NE(sans_blancs(texte).find(std::to_string(page) + "/3"), std::string::npos) << texte;
        EXPECT_NE(texte.find(numeros[page - 1]), std::string::npos) << texte;
        for (int autre_page = 0; autre_page < 3; ++autre_page) {
            if (autre_page != page - 1) {
                EXPECT_EQ(texte.find(numeros[autre_page]), std::string::npos) << texte;
            }
        }
    }
    EXPECT_EQ(hote.entrees, std::vector<CString>{trace_pdf(session)});
    rien_na_change();

    // The second record's picture is gone: the loader's message, no file,
    // no audit line, nothing changed.
    fs::remove(to_fs_path(B().m_chemin_image));
    const fs::path incomplete = racine / "incomplete.pdf";
    hote.pdf = from_fs_path(incomplete);
    ui.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
    doc->OnCmdMsg(ID_EXPORTER_PDF, BN_CLICKED, nullptr);
    EXPECT_FALSE(fs::exists(incomplete));
    // Still the one entry of the successful export above.
    EXPECT_EQ(hote.entrees.size(), 1u);
    rien_na_change();
    EXPECT_TRUE(ui.done());
}

TEST_F(RapportFicheAntibio, RowMenuPrintsAndExportsWithoutShowingTheRecord)
{
    const CResultats_antibio& grille = vue->resultats();
    // Translates the third record's index into its row in the grid, which gives a negative value
    // when the record has no row.
    const int ligne = grille.table().ligne_echantillon(2);
    ASSERT_GE(ligne, 0);
    // The default column layout: the rows have cells to click on.
    colonnes_par_defaut_antibio();
    vue->applique_colonnes();
    const fs::path imprime = racine / "ligne.pdf";
    const fs::path fiche = racine / "ligne-fiche.pdf";
    // The menu choice and the printer are queued together, because the right click on the next
    // line uses both before it returns.
    ui.expect_menu(ID_IMPRIMER_ECHANTILLON_ANTIBIO).expect_printer(from_fs_path(imprime), true);
    right_click_row(*grille.arbre(), ligne);
    hote.pdf = from_fs_path(fiche);
    ui.expect_menu(ID_PDF_ECHANTILLON_ANTIBIO);
    right_click_row(*grille.arbre(), ligne);
    // Cancelled: no file.
    hote.pdf = CString();
    ui.expect_menu(ID_PDF_ECHANTILLON_ANTIBIO);
    right_click_row(*grille.arbre(), ligne);
    EXPECT_EQ(hote.choix_pdf, 2);
    for (const fs::path& f : {imprime, fiche}) {
        ASSERT_EQ(pages_pdf(f), 1) << f;
        EXPECT_NE(texte_pdf(f).find("ZC-three"), std::string::npos) << f;
    }
    EXPECT_EQ(hote.entrees, std::vector<CString>{trace_pdf(fiche)});
    // No dialog was run.
    EXPECT_TRUE(ui.dialogs.empty());
    rien_na_change();
    EXPECT_TRUE(ui.done());
}

// The factory fetches the document when it is called, not when it is made: without a document it
// yields null, with one it yields a dialog. The list given to it can be empty and the callback may
// be left out.
TEST(FabriqueFicheAntibio, NeedsADocument)
{
    struct Liste final : NavigationEchantillonsAntibio {
        const CEchantillon_antibio* premier_echantillon() override { return nullptr; }
        const CEchantillon_antibio* echantillon_suivant() override { return nullptr; }
        const CEchantillon_antibio* echantillon_precedent() override { return nullptr; }
        const CEchantillon_antibio* dernier_echantillon() override { return nullptr; }
        void remplit(bool) override {}
        bool restaure(const CEchantillon_antibio&) override { return false; }
    } liste;
    EXPECT_EQ(fabrique_fiche_antibio([] { return nullptr; }, {})(liste), nullptr);
    TempFolder racine;
    HoteTest hote(racine);
    CAntibioDoc doc(hote);
    EXPECT_NE(fabrique_fiche_antibio([&] { return &doc; }, {})(liste), nullptr);
}

} // namespace
