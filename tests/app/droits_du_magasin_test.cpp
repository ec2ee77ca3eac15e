// The rights of the moment: a user logged in here loses a right in another
// program's account console (the store changed on disk), or the store
// becomes unreadable. Each change that needed it (a parameter set's, a
// sample's record, a signature, an approval) is then refused at the moment
// it is made, told, and leaves the files, the program's lists and the trail
// as they were; nothing needs a new login to see it.

#include "tests/app/clic_formulaire.h"
#include "tests/app/programme_maximise.h"
#include "tests/app/souris_canevas_antibio.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/resultats_compteur.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/compteur/dialog_parametre.h"
#include "records/antibio/dialog_echantillon_antibio.h"
#include "security/comptes/droits_actuels.h"
#include "tests/support/results_list.h"
#include "tests/support/synthetic_plate.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The set names and sensitivities of the program's list, in its order.
std::vector<std::pair<std::u16string, int>> liste_programme()
{
    std::vector<std::pair<std::u16string, int>> l;
    for (const auto& p : liste_parametres_compteur())
        l.emplace_back(p->m_nom.c_str(), p->m_sensibilite);
    return l;
}

// The program started on a fresh machine, logged in as `compte` (paul, a
// manager, unless told).
struct ProgrammePaul {
    explicit ProgrammePaul(const CompteTest& compte = k_responsable_paul)
    {
        m.magasin_comptes_connexions({k_responsable_paul});
        const bool demarre =
            demarre_maximise(m, app, m.services(), [&] { m.hote.expect_dialog(IDD_CONNEXION, connexion(compte)); });
        EXPECT_TRUE(demarre);
        doc = demarre ? dynamic_cast<CCompteurDoc*>(app->document_actif()) : nullptr;
        vue = doc ? dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages()) : nullptr;
        EXPECT_NE(vue, nullptr);
    }
    ~ProgrammePaul()
    {
        if (app)
            ferme_sans_enregistrer(*app);
    }
    // The texts of the form's preset list.
    std::vector<QString> presets() const
    {
        std::vector<QString> t;
        auto* box = qobject_cast<QComboBox*>(vue->control(IDC_LISTE_PRESETS));
        for (int i = 0; box && i < box->count(); ++i)
            t.push_back(box->itemText(i));
        return t;
    }

    Machine m;
    std::unique_ptr<CZentApp> app;
    CCompteurDoc* doc = nullptr;
    CReglagesCompteurView* vue = nullptr;
    // Expects the box of the refusal the test's state gives.
    std::function<void()> attend_refus;
};

// A second set, made through the form's Duplicate and the editor's pages,
// so that a reorder or a deletion has something to work on.
void duplique_parametre(ProgrammePaul& p)
{
    ASSERT_TRUE(press(*p.vue, IDC_DUPLIQUER_PARAMETRE));
    auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
    ASSERT_NE(editeur, nullptr);
    for (int page = 0; page < 8 && editeur_compteur_ouvert(); ++page) {
        editeur->sur_enregistrer();
        QApplication::processEvents();
    }
    ASSERT_EQ(editeur_compteur_ouvert(), nullptr);
    ASSERT_EQ(liste_parametres_compteur().GetCount(), 2);
}

// The medium page of the editor, opened while the right was there.
void ouvre_milieu(ProgrammePaul& p)
{
    ASSERT_TRUE(press(*p.vue, IDC_CHANGER_MILIEU));
    ASSERT_NE(editeur_compteur_ouvert(), nullptr);
}

// A route of a set's change, from the form or the editor; `avant` runs
// before the other program's demotion.
struct RouteParametre {
    const char* quoi;
    void (*avant)(ProgrammePaul&);
    void (*change)(ProgrammePaul&);
};

} // namespace

TEST(DroitsDuMagasin, EveryChangeOfASetIsRefusedOnceTheStoreTookTheRightAway)
{
    const RouteParametre routes[] = {
        {"debris size +", nullptr,
         [](ProgrammePaul& p) {
             p.attend_refus();
             clique(*p.vue, IDC_DEBRIS_PLUS);
         }},
        {"editor opened before, a medium picked, then Save", ouvre_milieu,
         [](ProgrammePaul& p) {
             auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
             ASSERT_NE(editeur, nullptr);
             ASSERT_TRUE(press(*editeur, IDC_MILIEU_PCA_FOND_BLANC));
             p.attend_refus();
             ASSERT_TRUE(press(*editeur, IDOK));
             QApplication::processEvents();
         }},
        {"preset list dragged", duplique_parametre,
         [](ProgrammePaul& p) {
             // What the drag-and-drop combo does: the first set dropped
             // last, then the move reported with it selected.
             auto* box = qobject_cast<QComboBox*>(p.vue->control(IDC_LISTE_PRESETS));
             ASSERT_NE(box, nullptr);
             const QVariant donnee = box->itemData(1);
             const QString texte = box->itemText(1);
             box->removeItem(1);
             box->insertItem(2, texte, donnee);
             box->setCurrentIndex(2);
             p.attend_refus();
             p.vue->OnCmdMsg(IDC_LISTE_PRESETS, CBN_ITEMMOVED, nullptr);
         }},
        {"set deleted", duplique_parametre,
         [](ProgrammePaul& p) {
             p.m.hote.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
             p.attend_refus();
             ASSERT_TRUE(press(*p.vue, IDC_SUPPRIMER_PARAMETRE));
         }},
    };
    // The other program's console makes paul an analyst, or another user
    // leaves bytes of theirs where the store stands or removes it: the store
    // then cannot say paul's rights, which stay as they were, yet allow no
    // change.
    const struct {
        const char* quoi;
        bool illisible;
        void (*fait)(const Machine&);
    } etats[] = {
        {"paul made an analyst", false,
         [](const Machine& m) { m.change_niveau(k_responsable_paul.nom, NIVEAU_ANALYSTE); }},
        {"store replaced by other bytes", true,
         [](const Machine& m) { write_file(m.magasin_comptes(), std::string(512, '\x5a')); }},
        {"store removed", true, [](const Machine& m) { fs::remove(m.magasin_comptes()); }},
    };
    for (const auto& etat : etats)
        for (const RouteParametre& r : routes) {
            SCOPED_TRACE(std::string(etat.quoi) + ", " + r.quoi);
            ProgrammePaul p;
            p.attend_refus = [&] {
                if (etat.illisible)
                    p.m.hote.expect_box(IDS_COMPTES_NON_RELUS, IDOK);
                else
                    p.m.hote.expect_box_text(texte_droit_retire(), IDOK);
            };
            ASSERT_NE(p.vue, nullptr);
            ASSERT_TRUE(p.app->droit_reglages());
            if (r.avant) {
                ASSERT_NO_FATAL_FAILURE(r.avant(p));
            }
            const fs::path fichier = to_fs_path(chemin_parametres(p.app->reglages()));
            const std::string avant_fichier = read_file(fichier);
            const auto avant_liste = liste_programme();
            const std::vector<std::string> avant_trail = p.m.entrees();
            const std::vector<QString> presets_avant = p.presets();

            etat.fait(p.m);
            r.change(p);
            EXPECT_TRUE(p.m.hote.done());

            EXPECT_EQ(read_file(fichier), avant_fichier);
            EXPECT_EQ(liste_programme(), avant_liste);
            EXPECT_EQ(p.m.entrees(), avant_trail);
            EXPECT_EQ(p.presets(), presets_avant);
            EXPECT_EQ(p.doc->parametre_courant(), liste_parametres_compteur().element(p.doc->indice_parametre()));
            EXPECT_EQ(p.app->droit_reglages(), etat.illisible);
        }
}

// anna, an analyst, made a reader by the other program between the count
// (or the import) and the record: the counter's Save and the zones'
// Analyse record nothing and say why.
TEST(DroitsDuMagasin, ASampleIsNotRecordedOnceTheStoreTookTheRightAway)
{
    const fs::path plaque = fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif";
    const fs::path box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";
    if (!fs::exists(plaque) || !fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << ZENT_TESTDATA_DIR;
    for (const bool zones : {false, true}) {
        SCOPED_TRACE(zones ? "zones: Analyse" : "counter: Save");
        ProgrammePaul p(k_analyste_anna);
        ASSERT_NE(p.vue, nullptr);
        CAntibioDoc* zone = nullptr;
        CReglagesAntibioView* reglages_zone = nullptr;
        if (zones) {
            zone = passe_en_zones(p.m, *p.app);
            ASSERT_NE(zone, nullptr);
            for (CView* v : zone->views())
                if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
                    reglages_zone = r;
            ASSERT_NE(reglages_zone, nullptr);
            p.m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
            zone->importe_fichier_image(from_fs_path(box8));
        } else {
            ASSERT_NE(importe_plaque(p.m, *p.app, "plate-A.tif").doc, nullptr);
            clique(*p.vue, IDC_COMPTER);
        }
        ASSERT_TRUE(p.m.hote.done());
        const std::vector<std::string> avant_trail = p.m.entrees();

        p.m.change_niveau(k_analyste_anna.nom, NIVEAU_LECTEUR);
        p.m.hote.expect_box_text(texte_droit_retire(), IDOK);
        if (zones)
            ASSERT_TRUE(press(*reglages_zone, IDC_ANALYSE));
        else
            clique(*p.vue, IDC_ENREGISTRER_ECHANTILLON);
        EXPECT_TRUE(p.m.hote.done());

        EXPECT_EQ(zones ? static_cast<int>(zone->echantillons().size()) : p.doc->nombre_echantillons(), 0);
        EXPECT_EQ(p.m.entrees(), avant_trail);
        EXPECT_FALSE(p.app->droit_edition());
    }
}

namespace {

// What happens to the account store, outside this program, while `nom` is
// logged in here.
struct ChangeMagasin {
    const char* quoi;
    void (*fait)(const Machine&, const CString& nom);
    // The box the refusal shows: the button's missing right (0), or that
    // the store cannot be read.
    int boite;
    // A login is asked after the refusal (the account is locked or gone).
    bool connexion;
};

void compte_rendu_lecteur(const Machine& m, const CString& nom) { m.change_niveau(nom, NIVEAU_LECTEUR); }

void compte_verrouille(const Machine& m, const CString& nom)
{
    m.change_comptes([&](std::vector<CCompte_utilisateur>& comptes) {
        for (CCompte_utilisateur& c : comptes)
            if (c.m_nom_utilisateur == nom)
                c.m_verrouille = 1;
    });
}

void compte_supprime(const Machine& m, const CString& nom)
{
    m.change_comptes([&](std::vector<CCompte_utilisateur>& comptes) {
        std::erase_if(comptes, [&](const CCompte_utilisateur& c) { return c.m_nom_utilisateur == nom; });
    });
}

// Another user's bytes where the store stands.
void magasin_octets_au_hasard(const Machine& m, const CString&)
{
    std::mt19937 hasard(11);
    std::string octets(2048, '\0');
    for (char& c : octets)
        c = static_cast<char>(hasard());
    write_file(m.magasin_comptes(), octets);
}

void magasin_retire(const Machine& m, const CString&) { fs::remove(m.magasin_comptes()); }

void magasin_dossier_a_sa_place(const Machine& m, const CString&)
{
    fs::remove(m.magasin_comptes());
    fs::create_directory(m.magasin_comptes());
}

void magasin_sans_lecture(const Machine& m, const CString&)
{
    fs::permissions(m.magasin_comptes(), fs::perms::none);
}

// A sign or approve button, in the session's list or in the record dialog,
// pressed by `acteur` on the first sample.
struct RouteSignature {
    const char* quoi;
    int bouton;           // of the list (IDC_SIGNER_...) or of the dialog (IDC_EC_...)
    bool dialogue;        // the record dialog's, opened before the store changed
    bool approbation;     // vera approves a review anna signed; else anna signs
};

// A small plate of a few colonies imported, counted and recorded in the
// active session: what is counted does not matter here. Null when it could
// not be had.
CompteurImporte enregistre_plaque(Machine& m, CZentApp& app)
{
    synthetic::PlateSpec spec;
    spec.size = 320;
    spec.random.count = 12;
    const fs::path photo = m.racine() / "plaque.png";
    CompteurImporte importe;
    if (!fs::exists(photo) &&
        synthetic::make_plate(spec).image.enregistre_image(from_fs_path(photo), FORMAT_IMAGE_PNG) <= 0)
        return importe;
    importe.doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
    importe.vue = importe.doc ? dynamic_cast<CReglagesCompteurView*>(importe.doc->vue_reglages()) : nullptr;
    if (!importe.vue)
        return {};
    const int avant = importe.doc->nombre_echantillons();
    m.hote.expect_file({from_fs_path(photo)});
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_IMPORTER_IMAGE));
    clique(*importe.vue, IDC_COMPTER);
    clique(*importe.vue, IDC_ENREGISTRER_ECHANTILLON);
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(importe.doc->nombre_echantillons(), avant + 1);
    return importe;
}

// Counted, recorded as anna; for an approval, its review signed, the
// session saved, vera logged in and the session opened. The session then
// active.
CCompteurDoc* echantillon_a_signer(Machine& m, CZentApp& app, bool approbation)
{
    const CompteurImporte importe = enregistre_plaque(m, app);
    if (!importe.doc)
        return nullptr;
    if (approbation) {
        CRapportCompteurView* liste = CRapportCompteurView::de_document(importe.doc);
        liste->resultats().arbre()->topLevelItem(0)->setSelected(true);
        m.hote.expect_dialog(IDD_CONNEXION, signature(k_analyste_anna));
        EXPECT_TRUE(press(*liste, IDC_SIGNER_REVISION));
        EXPECT_TRUE(m.hote.done());
        // The list shows the approver's buttons once she opens the session.
        const fs::path fichier = m.racine() / "revue.sca";
        m.hote.expect_file({from_fs_path(fichier)});
        EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_ENREGISTRER_SESSION));
        reconnecte(m, app, k_approbatrice_vera);
        m.hote.expect_file({from_fs_path(fichier)});
        EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_OUVRIR_SESSION));
        EXPECT_TRUE(m.hote.done());
        return dynamic_cast<CCompteurDoc*>(app.document_actif());
    }
    return importe.doc;
}

// Anna logged in over Vera's and Lea's accounts, with one sample to sign
// (approved by Vera first when `approbation`); null when it could not be had.
CCompteurDoc* session_d_anna(Machine& m, std::unique_ptr<CZentApp>& app, bool approbation)
{
    m.magasin_comptes_connexions({k_approbatrice_vera, k_lecteur_lea});
    const bool demarre = demarre_maximise(m, app, m.services(),
                                          [&] { m.hote.expect_dialog(IDD_CONNEXION, connexion(k_analyste_anna)); });
    EXPECT_TRUE(demarre);
    return demarre ? echantillon_a_signer(m, *app, approbation) : nullptr;
}

} // namespace

// The signer's account changed in another program, or the store made
// unreadable, after the login (and after the record dialog opened): each
// sign and approve button refuses by the store as it is now, says why,
// asks no password, and leaves the sample and the trail as they were. A
// locked or deleted account is asked to log in; an unreadable store leaves
// the rights as they were, yet allows nothing.
TEST(DroitsDuMagasin, SignaturesAndApprovalsFollowTheStoreAsItIsNow)
{
    std::vector<ChangeMagasin> changes = {
        {"level lowered to Reader", compte_rendu_lecteur, 0, false},
        {"account locked", compte_verrouille, 0, true},
        {"account deleted", compte_supprime, 0, true},
        {"store replaced by other bytes", magasin_octets_au_hasard, IDS_COMPTES_NON_RELUS, false},
        {"store replaced by a folder", magasin_dossier_a_sa_place, IDS_COMPTES_NON_RELUS, false},
        {"store removed", magasin_retire, IDS_COMPTES_NON_RELUS, false},
    };
    // Root reads a file whatever its permissions.
    if (::geteuid() != 0)
        changes.push_back({"store's read permission removed", magasin_sans_lecture, IDS_COMPTES_NON_RELUS, false});
    const RouteSignature routes[] = {
        {"list: SIGN REVIEW", IDC_SIGNER_REVISION, false, false},
        {"record dialog: SIGN REVIEW", IDC_EC_SIGNE_REVISION, true, false},
        {"list: SIGN APPROVAL", IDC_SIGNER_APPROBATION, false, true},
        {"record dialog: SIGN APPROVAL", IDC_EC_SIGNE_APPROBATION, true, true},
    };
    for (const ChangeMagasin& c : changes)
        for (const RouteSignature& r : routes) {
            SCOPED_TRACE(std::string(c.quoi) + ", " + r.quoi);
            Machine m;
            std::unique_ptr<CZentApp> app;
            CCompteurDoc* doc = session_d_anna(m, app, r.approbation);
            ASSERT_NE(doc, nullptr);
            ASSERT_TRUE(m.hote.done());
            const CompteTest& acteur = r.approbation ? k_approbatrice_vera : k_analyste_anna;
            const CEchantillon_compteur avant = *doc->echantillons().front();
            const std::vector<std::string> trail_avant = m.entrees();
            const bool droit_avant = r.approbation ? app->droit_approbation() : app->droit_edition();
            ASSERT_TRUE(droit_avant);

            const int boite = c.boite ? c.boite
                              : r.approbation ? IDS_APPROBATION_SANS_DROIT
                                              : IDS_REVISION_SANS_DROIT;
            CRapportCompteurView* liste = CRapportCompteurView::de_document(doc);
            liste->resultats().arbre()->clearSelection();
            liste->resultats().arbre()->topLevelItem(0)->setSelected(true);
            if (r.dialogue) {
                m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
                    ASSERT_TRUE(d.control(r.bouton)->isEnabled());
                    c.fait(m, acteur.nom);
                    EXPECT_TRUE(press(d, r.bouton));
                    close_window(d);
                });
                m.hote.expect_box(boite, IDOK);
                if (c.connexion)
                    m.hote.expect_dialog(IDD_CONNEXION, connexion(k_lecteur_lea));
                double_click_row(*liste->resultats().arbre(), 0);
            } else {
                c.fait(m, acteur.nom);
                m.hote.expect_box(boite, IDOK);
                if (c.connexion)
                    m.hote.expect_dialog(IDD_CONNEXION, connexion(k_lecteur_lea));
                ASSERT_TRUE(press(*liste, r.bouton));
            }
            QApplication::processEvents();
            EXPECT_TRUE(m.hote.done());

            // Nothing signed: the sample as it was, no line but the new
            // login's.
            const CEchantillon_compteur& apres = *doc->echantillons().front();
            EXPECT_EQ(apres.m_statut_revision, avant.m_statut_revision);
            EXPECT_EQ(apres.m_reviseur, avant.m_reviseur);
            EXPECT_EQ(apres.m_approbateur, avant.m_approbateur);
            EXPECT_EQ(apres.m_date_approbation, avant.m_date_approbation);
            EXPECT_EQ(apres.m_historique.size(), avant.m_historique.size());
            const std::vector<std::string> trail = m.entrees();
            ASSERT_EQ(trail.size(), trail_avant.size() + (c.connexion ? 1u : 0u));
            EXPECT_TRUE(std::equal(trail_avant.begin(), trail_avant.end(), trail.begin()));
            if (c.connexion) {
                EXPECT_NE(trail.back().find("lea - Login successful"), std::string::npos) << trail.back();
                EXPECT_EQ(app->nom_utilisateur(), CString(u"lea"));
            } else if (c.boite) {
                // The rights stay the login's while the store cannot say
                // them.
                EXPECT_EQ(r.approbation ? app->droit_approbation() : app->droit_edition(), droit_avant);
            }
            ferme_sans_enregistrer(*app);
        }
}

namespace {

// A change of a recorded sample that the results list, its record dialog
// or the Force count command makes, by `anna` on the first sample.
struct RouteEchantillon {
    const char* quoi;
    // The sample deleted first (while the right was there), to be restored.
    bool supprime_avant;
    // A key or command whose control already follows the store's rights
    // silently: refused without a box when the store says the right is gone
    // (and a locked or deleted account asked to log in).
    bool muet_si_droit_lu;
    // A second sample recorded first, for the record dialog to move to.
    bool deux_echantillons;
    // Makes the change; `change_magasin` runs where another program acts
    // (before, or while a menu or the record dialog is open); the boxes are
    // expected by `attend_refus` just before the click that is refused.
    void (*fait)(Machine& m, CCompteurDoc& doc, CZentApp& app, const std::function<void()>& change_magasin,
                 const std::function<void()>& attend_refus);
};

const CResultats_compteur& liste_de(CCompteurDoc& doc) { return CRapportCompteurView::de_document(&doc)->resultats(); }

void selectionne_premier(CCompteurDoc& doc)
{
    QTreeWidget* arbre = liste_de(doc).arbre();
    arbre->clearSelection();
    arbre->topLevelItem(0)->setSelected(true);
}

// The record dialog on the first sample, `dans` run in it; then closed.
void dans_la_fiche(Machine& m, CCompteurDoc& doc, const std::function<void(CDialog&)>& dans)
{
    m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
        dans(d);
        close_window(d);
    });
    double_click_row(*liste_de(doc).arbre(), 0);
}

// A comment typed in the open record dialog, the store changed, then the
// record left by `touche` (the next or the previous one): the edit is not
// kept, and the dialog stays on its record.
void tape_puis_quitte(CDialog& d, CCompteurDoc& doc, int touche, const std::function<void()>& change,
                      const std::function<void()>& attend)
{
    const CString numero = d.GetDlgItemText(IDC_EC_NUMERO);
    EXPECT_TRUE(type_into(d, IDC_EC_COMMENTAIRE, u"two colonies merged at the edge"));
    change();
    attend();
    QTest::keyClick(d.control(IDC_EC_NUMERO), static_cast<Qt::Key>(touche));
    EXPECT_EQ(d.GetDlgItemText(IDC_EC_NUMERO), numero);
    EXPECT_EQ(doc.echantillons().size(), 2u);
}

const RouteEchantillon k_routes_echantillon[] = {
    {"list: row menu Delete", false, false, false,
     [](Machine& m, CCompteurDoc& doc, CZentApp&, const std::function<void()>& change,
        const std::function<void()>& attend) {
         m.hote.expect_menu(ID_SUPPRIMER_ECHANTILLON, change);
         attend();
         right_click_row(*liste_de(doc).arbre(), 0);
     }},
    {"list: Delete key", false, true, false,
     [](Machine&, CCompteurDoc& doc, CZentApp&, const std::function<void()>& change,
        const std::function<void()>& attend) {
         selectionne_premier(doc);
         change();
         attend();
         QTest::keyClick(liste_de(doc).arbre(), Qt::Key_Delete);
     }},
    {"list: row menu Restore", true, false, false,
     [](Machine& m, CCompteurDoc& doc, CZentApp&, const std::function<void()>& change,
        const std::function<void()>& attend) {
         m.hote.expect_menu(ID_RESTAURER_ECHANTILLON, change);
         attend();
         right_click_row(*liste_de(doc).arbre(), 0);
     }},
    {"record dialog: RESTORE", true, false, false,
     [](Machine& m, CCompteurDoc& doc, CZentApp&, const std::function<void()>& change,
        const std::function<void()>& attend) {
         dans_la_fiche(m, doc, [&](CDialog& d) {
             ASSERT_TRUE(d.control(IDC_EC_RESTAURE)->isEnabled());
             change();
             attend();
             EXPECT_TRUE(press(d, IDC_EC_RESTAURE));
         });
     }},
    {"Force count", false, true, false,
     [](Machine&, CCompteurDoc&, CZentApp& app, const std::function<void()>& change,
        const std::function<void()>& attend) {
         change();
         attend();
         // (Its button may already be greyed by the store's rights.)
         (void)execute_command(*app.cadre_principal(), ID_FORCER_COMPTE);
     }},
    {"record dialog: comment typed, Down to the next record", false, false, true,
     [](Machine& m, CCompteurDoc& doc, CZentApp&, const std::function<void()>& change,
        const std::function<void()>& attend) {
         dans_la_fiche(m, doc, [&](CDialog& d) { tape_puis_quitte(d, doc, Qt::Key_Down, change, attend); });
     }},
    {"record dialog: Down, comment typed, Up to the previous record", false, false, true,
     [](Machine& m, CCompteurDoc& doc, CZentApp&, const std::function<void()>& change,
        const std::function<void()>& attend) {
         dans_la_fiche(m, doc, [&](CDialog& d) {
             QTest::keyClick(d.control(IDC_EC_NUMERO), Qt::Key_Down);
             ASSERT_EQ(d.GetDlgItemText(IDC_EC_NUMERO), doc.echantillons()[1]->m_numero);
             tape_puis_quitte(d, doc, Qt::Key_Up, change, attend);
         });
     }},
};

} // namespace

// anna's account changed in another program, or the store made
// unreadable, after her login: deleting or restoring a recorded sample
// (from the list or its record dialog), forcing a count, or leaving a record
// she edited in the record dialog for the next or the previous one, is
// refused by the store as it is now, told, and leaves the samples and the
// trail as they were. A locked or deleted account is asked to log in.
TEST(DroitsDuMagasin, SampleEditsFollowTheStoreAsItIsNow)
{
    const ChangeMagasin changes[] = {
        {"level lowered to Reader", compte_rendu_lecteur, 0, false},
        {"account locked", compte_verrouille, 0, true},
        {"account deleted", compte_supprime, 0, true},
        {"store replaced by other bytes", magasin_octets_au_hasard, IDS_COMPTES_NON_RELUS, false},
    };
    for (const ChangeMagasin& c : changes)
        for (const RouteEchantillon& r : k_routes_echantillon) {
            SCOPED_TRACE(std::string(c.quoi) + ", " + r.quoi);
            Machine m;
            std::unique_ptr<CZentApp> app;
            CCompteurDoc* doc = session_d_anna(m, app, false);
            ASSERT_NE(doc, nullptr);
            if (r.deux_echantillons) {
                ASSERT_EQ(enregistre_plaque(m, *app).doc, doc);
            }
            if (r.supprime_avant) {
                selectionne_premier(*doc);
                QTest::keyClick(liste_de(*doc).arbre(), Qt::Key_Delete);
                ASSERT_TRUE(doc->echantillons().front()->m_supprime);
            }
            ASSERT_TRUE(m.hote.done());
            std::vector<CEchantillon_compteur> avant;
            for (const auto& e : doc->echantillons())
                avant.push_back(*e);
            const int nombre_avant = doc->nombre_echantillons();
            const std::vector<std::string> trail_avant = m.entrees();

            const bool muet = r.muet_si_droit_lu && !c.boite;
            const auto attend_refus = [&] {
                if (c.boite)
                    m.hote.expect_box(c.boite, IDOK);
                else if (!muet)
                    m.hote.expect_box_text(c.connexion ? texte_connexion_requise(k_analyste_anna.nom)
                                                       : texte_droit_retire(),
                                           IDOK);
                if (c.connexion)
                    m.hote.expect_dialog(IDD_CONNEXION, connexion(k_lecteur_lea));
            };
            r.fait(m, *doc, *app, [&] { c.fait(m, k_analyste_anna.nom); }, attend_refus);
            QApplication::processEvents();
            EXPECT_TRUE(m.hote.done());

            // Nothing changed: the samples as they were, no line but the
            // new login's.
            ASSERT_EQ(doc->nombre_echantillons(), nombre_avant);
            for (size_t k = 0; k < avant.size(); ++k) {
                const CEchantillon_compteur& apres = *doc->echantillons()[k];
                EXPECT_EQ(apres.m_supprime, avant[k].m_supprime) << k;
                EXPECT_EQ(apres.m_numero, avant[k].m_numero) << k;
                EXPECT_EQ(apres.m_commentaire, avant[k].m_commentaire) << k;
                EXPECT_EQ(apres.m_historique.size(), avant[k].m_historique.size()) << k;
                EXPECT_EQ(apres.m_nombre_modifications, avant[k].m_nombre_modifications) << k;
                EXPECT_EQ(apres.m_statut_revision, avant[k].m_statut_revision) << k;
                EXPECT_TRUE(apres.est_egal(avant[k]) && avant[k].est_egal(apres)) << k;
            }
            const std::vector<std::string> trail = m.entrees();
            EXPECT_EQ(trail.size(), trail_avant.size() + (c.connexion ? 1u : 0u));
            if (trail.size() >= trail_avant.size()) {
                EXPECT_TRUE(std::equal(trail_avant.begin(), trail_avant.end(), trail.begin()));
            }
            if (c.connexion) {
                EXPECT_EQ(app->nom_utilisateur(), CString(u"lea"));
            }
            ferme_sans_enregistrer(*app);
        }
}

namespace {

// A change of a zone sample under review, by anna.
enum class GesteZone {
    supprime,          // the row menu's Delete
    restaure,          // the row menu's Restore, of a sample deleted first
    commentaire_fiche, // a comment typed in the record dialog, then Save
    anneau_canevas,    // a ring dragged on the session's canvas
    anneau_fiche,      // a ring dragged on the record dialog's canvas, then Save
};

} // namespace

// The zones' results list, record dialog and canvas ask the store as the
// counter's do: the row menu's Delete and Restore, chosen while another
// program changes anna's account (or the store), a comment typed or a ring
// dragged in the record dialog then saved, and a ring dragged on the
// session's canvas while the store changes, are refused and told; the
// sample, the canvas and the trail stay as they were.
TEST(DroitsDuMagasin, ZoneSampleEditsFollowTheStoreAsItIsNow)
{
    const fs::path box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";
    if (!fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << ZENT_TESTDATA_DIR;
    const ChangeMagasin changes[] = {
        {"level lowered to Reader", compte_rendu_lecteur, 0, false},
        {"account locked", compte_verrouille, 0, true},
        {"account deleted", compte_supprime, 0, true},
        {"store replaced by other bytes", magasin_octets_au_hasard, IDS_COMPTES_NON_RELUS, false},
    };
    const struct {
        const char* quoi;
        GesteZone geste;
    } routes[] = {
        {"row menu Delete", GesteZone::supprime},
        {"row menu Restore", GesteZone::restaure},
        {"record dialog: comment typed, Save", GesteZone::commentaire_fiche},
        {"canvas: ring dragged while the store changes", GesteZone::anneau_canevas},
        {"record dialog: ring dragged, Save", GesteZone::anneau_fiche},
    };
    for (const ChangeMagasin& c : changes)
        for (const auto& route : routes) {
            SCOPED_TRACE(std::string(c.quoi) + ", " + route.quoi);
            ProgrammePaul p(k_analyste_anna);
            ASSERT_NE(p.vue, nullptr);
            CAntibioDoc* zone = passe_en_zones(p.m, *p.app);
            ASSERT_NE(zone, nullptr);
            CReglagesAntibioView* reglages = dynamic_cast<CReglagesAntibioView*>(zone->vue_reglages_antibio());
            ASSERT_NE(reglages, nullptr);
            p.m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
            zone->importe_fichier_image(from_fs_path(box8));
            ASSERT_TRUE(press(*reglages, IDC_ANALYSE));
            ASSERT_EQ(zone->echantillons().size(), 1u);
            QTreeWidget* arbre = CRapportAntibioView::de_document(zone)->resultats().arbre();
            ASSERT_NE(arbre, nullptr);
            if (route.geste == GesteZone::restaure) {
                p.m.hote.expect_menu(ID_SUPPRIMER_ECHANTILLON_ANTIBIO);
                right_click_row(*arbre, 0);
                ASSERT_TRUE(zone->echantillons().front()->m_supprime);
            }
            ASSERT_TRUE(p.m.hote.done());
            const CEchantillon_antibio avant = *zone->echantillons().front();
            const std::vector<std::string> trail_avant = p.m.entrees();
            CImageAntibioWnd& canevas = zone->vue_image()->fenetre();
            const SourisCanevasAntibio souris{canevas};
            const int anneau = souris.anneau_saisissable();

            const auto attend_refus = [&] {
                if (c.boite)
                    p.m.hote.expect_box(c.boite, IDOK);
                else
                    p.m.hote.expect_box_text(
                        c.connexion ? texte_connexion_requise(k_analyste_anna.nom) : texte_droit_retire(), IDOK);
                if (c.connexion)
                    p.m.hote.expect_dialog(IDD_CONNEXION, connexion(k_responsable_paul));
            };
            const auto change_magasin = [&] { c.fait(p.m, k_analyste_anna.nom); };
            switch (route.geste) {
            case GesteZone::supprime:
            case GesteZone::restaure:
                p.m.hote.expect_menu(route.geste == GesteZone::restaure ? ID_RESTAURER_ECHANTILLON_ANTIBIO
                                                                        : ID_SUPPRIMER_ECHANTILLON_ANTIBIO,
                                     change_magasin);
                attend_refus();
                right_click_row(*arbre, 0);
                break;
            case GesteZone::commentaire_fiche:
            case GesteZone::anneau_fiche:
                p.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
                    if (route.geste == GesteZone::commentaire_fiche) {
                        EXPECT_TRUE(type_into(d, IDC_FA_COMMENTAIRE, u"zone edge blurred"));
                    } else {
                        auto& fiche = dynamic_cast<CDialog_echantillon_antibio&>(d);
                        auto& canevas_fiche = dynamic_cast<CImageAntibioWnd&>(fiche.m_fenetre_image);
                        const SourisCanevasAntibio dans_la_fiche{canevas_fiche};
                        const int i = dans_la_fiche.anneau_saisissable();
                        EXPECT_GE(i, 0);
                        const double rayon = canevas_fiche.m_disques[std::max(i, 0)].rayon_zone;
                        if (i >= 0)
                            dans_la_fiche.tire_anneau(i, 1.25);
                        EXPECT_GT(canevas_fiche.m_disques[std::max(i, 0)].rayon_zone, rayon) << "the drag took";
                    }
                    change_magasin();
                    attend_refus();
                    EXPECT_TRUE(press(d, IDOK));
                    close_window(d);
                });
                double_click_row(*arbre, 0);
                break;
            case GesteZone::anneau_canevas:
                ASSERT_GE(anneau, 0);
                // Pressed and moved while the right was there; the other
                // program acts before the button is let go.
                souris.tire_anneau(anneau, 1.25, [&] {
                    change_magasin();
                    attend_refus();
                });
                break;
            }
            QApplication::processEvents();
            EXPECT_TRUE(p.m.hote.done());

            const CEchantillon_antibio& apres = *zone->echantillons().front();
            EXPECT_TRUE(apres.est_egal(avant) && avant.est_egal(apres));
            EXPECT_EQ(apres.m_supprime, avant.m_supprime);
            EXPECT_EQ(apres.m_numero, avant.m_numero);
            EXPECT_EQ(apres.m_commentaire, avant.m_commentaire);
            EXPECT_EQ(apres.m_historique.size(), avant.m_historique.size());
            // The canvas shows the record's rings again.
            if (route.geste == GesteZone::anneau_canevas) {
                EXPECT_EQ(canevas.m_disques[anneau].rayon_zone, avant.m_disques[anneau].rayon_zone);
            }
            const std::vector<std::string> trail = p.m.entrees();
            EXPECT_EQ(trail.size(), trail_avant.size() + (c.connexion ? 1u : 0u));
            if (trail.size() >= trail_avant.size()) {
                EXPECT_TRUE(std::equal(trail_avant.begin(), trail_avant.end(), trail.begin()));
            }
        }
}
