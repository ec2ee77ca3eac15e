// The counter record dialog works on a copy of the record: what it holds
// unkept is never the session's. A recovery copy taken meanwhile (by the
// timer, or at the end the system asks for) holds the record as last
// traced, and the next start restores it so; opening a record by any route
// and cancelling changes no record, no file and no line, a legacy 640-pixel
// picture included.

#include "tests/app/scene_trail_compteur.h"

#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/recuperation/recuperation.h"
#include "records/compteur/dialog_echantillon_compteur.h"
#include "tests/support/photographies.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace scene_trail;

namespace {

// The session file at `chemin` read as opening it does.
std::unique_ptr<CSession_compteur> session_de(const fs::path& chemin)
{
    const std::string octets = read_file(chemin);
    auto session = std::make_unique<CSession_compteur>();
    session->m_vignettes = false;
    lit_session_compteur(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()), *session);
    return session;
}

// Each history entry a record gained after its recording has its line in
// the trail ("Sample N° <number>. <text>").
void historique_selon_trail(const CSession_compteur& session, const std::vector<std::string>& lignes)
{
    for (const auto& e : session.echantillons())
        for (size_t i = 1; i < e->m_historique.size(); ++i) {
            const std::string ligne = "N° " + e->m_numero.ToUtf8() + ". " + e->m_historique[i].m_texte.ToUtf8();
            EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(),
                                    [&](const std::string& l) { return l.find(ligne) != std::string::npos; }))
                << "no line for the history entry \"" << ligne << "\"";
        }
}

// Whole records compared, one by one.
void memes_enregistrements(const CSession_compteur& a, const std::vector<CEchantillon_compteur>& b)
{
    ASSERT_EQ(static_cast<size_t>(a.nombre()), b.size());
    for (size_t i = 0; i < b.size(); ++i)
        EXPECT_TRUE(a.echantillons()[i]->est_egal(b[i])) << "record " << i << ": " << figures(*a.echantillons()[i])
                                                         << "\n against " << figures(b[i]);
}

std::vector<CEchantillon_compteur> copies(const CSession_compteur& session)
{
    std::vector<CEchantillon_compteur> v;
    for (const auto& e : session.echantillons())
        v.push_back(*e);
    return v;
}

// A second plate recorded, the session not saved: the document is modified,
// so the program keeps recovery copies of it.
void enregistre_sans_sauver(SceneCompteur& s)
{
    clique(*s.plaque.vue, IDC_COMPTER);
    clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
    ASSERT_EQ(s.plaque.doc->nombre_echantillons(), 2);
    ASSERT_TRUE(s.plaque.doc->IsModified());
}

// What a user leaves unkept in the record dialog.
struct Saisie {
    const char* nom;
    std::function<void(CDialog&)> tape;
};

const Saisie k_saisies[] = {
    {"a count typed (77), then Tab",
     [](CDialog& d) {
         EXPECT_TRUE(type_into(d, IDC_EC_NOMBRE, u"77"));
         EXPECT_TRUE(press_key(d, Qt::Key_Tab));
         EXPECT_EQ(d.GetDlgItemText(IDC_EC_NOMBRE), CString(u"77"));
     }},
    {"a refused dilution (-1100) typed", [](CDialog& d) { EXPECT_TRUE(type_into(d, IDC_EC_DILUTION, u"-1100")); }},
    {"a count typed (77), Tab, then a refused dilution (-1100) typed",
     [](CDialog& d) {
         EXPECT_TRUE(type_into(d, IDC_EC_NOMBRE, u"77"));
         EXPECT_TRUE(press_key(d, Qt::Key_Tab));
         EXPECT_TRUE(type_into(d, IDC_EC_DILUTION, u"-1100"));
     }},
};

} // namespace

// The timer's recovery copy taken while the dialog holds unkept changes
// (a count typed, then Tab; a dilution typed and not yet left), in each
// state of the trail: the copy, the session file and the trail agree, and each
// history entry in the copy and in the reopened session file has its line.
TEST(CopieTravailCompteur, ARecoveryCopyTakenWhileTheDialogHoldsUnkeptChangesHoldsTheRecordAsTraced)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const Etat& etat : k_etats) {
        SCOPED_TRACE(etat.nom);
        const BorneAttenteNulle borne;
        SceneCompteur s;
        s.demarre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        enregistre_sans_sauver(s);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        CCompteurDoc& doc = *s.plaque.doc;
        const std::vector<CEchantillon_compteur> avant = copies(doc.session());
        const std::string session_avant = read_file(s.fichier);
        const std::vector<std::string> lignes_avant = s.m.entrees();
        {
            TrailDansEtat trail(s.m, etat.etat);
            ouvre_fiche(s, [&](CDialog& d) {
                EXPECT_TRUE(type_into(d, IDC_EC_NOMBRE, u"77"));
                EXPECT_TRUE(press_key(d, Qt::Key_Tab));
                EXPECT_TRUE(type_into(d, IDC_EC_DILUTION, u"1e-2"));
                // The dialog holds changes the record has not.
                auto& fiche = dynamic_cast<CDialog_echantillon_compteur&>(d);
                ASSERT_NE(fiche.enregistre(), nullptr);
                EXPECT_FALSE(fiche.echantillon()->est_egal(*fiche.enregistre()));
                // The copy's own trail line: when it cannot be written,
                // the trail's box tells why.
                if (trail.etat() == EtatTrail::verrou_tenu)
                    s.m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL);
                if (trail.refuse())
                    s.m.hote.expect_box(0, IDOK);
                s.m.minuteries.advance(INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
                EXPECT_TRUE(s.m.hote.done());
                d.OnCmdMsg(IDCANCEL, 0, nullptr);
            });
            trail.retablit();
        }
        const CString copie = s.app->copie_recuperation(&doc);
        ASSERT_FALSE(copie.IsEmpty());
        const std::unique_ptr<CSession_compteur> copiee = session_de(copie.ToUtf8());
        memes_enregistrements(*copiee, avant);
        memes_enregistrements(doc.session(), avant);
        EXPECT_EQ(read_file(s.fichier), session_avant);
        const std::vector<std::string> lignes = s.m.entrees();
        EXPECT_TRUE(std::none_of(lignes.begin() + static_cast<long>(lignes_avant.size()), lignes.end(),
                                 [](const std::string& l) { return l.find("Sample N°") != std::string::npos; }))
            << testing::PrintToString(lignes);
        historique_selon_trail(*copiee, lignes);
        historique_selon_trail(*session_de(s.fichier), lignes);
        EXPECT_TRUE(s.m.trail_intact());
        s.ferme();
    }
}

// A count typed and Tab, or a refused dilution typed, then the end the
// system asks for while the dialog is open (the program's route for
// SIGTERM): the next start offers the copy, which opens with the records as
// last traced.
TEST(CopieTravailCompteur, TheEndAskedByTheSystemLeavesACopyWithTheRecordAsLastTraced)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const Saisie& saisie : k_saisies) {
        SCOPED_TRACE(saisie.nom);
        SceneCompteur s;
        s.demarre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        enregistre_sans_sauver(s);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const std::vector<CEchantillon_compteur> avant = copies(s.plaque.doc->session());
        ouvre_fiche(s, [&](CDialog& d) {
            saisie.tape(d);
            s.app->fin_systeme();
            EXPECT_TRUE(s.boucles_arretees);
            // The loops return: the dialog ends without OK or Cancel.
            d.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(s.m.hote.done());
        s.app->termine_apres_fin_systeme();
        s.app->ExitInstance();
        s.app.reset();

        CZentApp app(s.m.services());
        s.m.hote.expect_box(IDS_RECUPERATION_PROPOSEE, IDYES).expect_box(IDS_ASTUCE, IDOK);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(s.m.hote.done());
        CCompteurDoc* restauree = nullptr;
        for (const auto& d : app.modele_compteur()->documents())
            if (auto* doc = dynamic_cast<CCompteurDoc*>(d.get()); doc && doc->nombre_echantillons() > 0)
                restauree = doc;
        ASSERT_NE(restauree, nullptr);
        ASSERT_EQ(restauree->nombre_echantillons(), static_cast<int>(avant.size()));
        for (size_t i = 0; i < avant.size(); ++i) {
            EXPECT_EQ(figures(*restauree->echantillons()[i]), figures(avant[i])) << i;
            // The copy holds the record's working picture: it is still there.
            const CString image = restauree->echantillons()[i]->m_images[0].chemin;
            EXPECT_FALSE(image.IsEmpty()) << i;
            EXPECT_TRUE(fs::exists(image.ToUtf8())) << i << ": " << image.ToUtf8();
        }
        historique_selon_trail(restauree->session(), s.m.entrees());
        restauree->SetModifiedFlag(false);
        app.ferme_programme();
        app.ExitInstance();
    }
}

namespace {

// A picture of the first 640-wide cameras: 640 x 480, a grey ground with
// dark dots, written as PNG.
void ecrit_image_640(const fs::path& chemin)
{
    CSimple_image_DIB image(640, 480, 24);
    for (int y = 0; y < 480; ++y) {
        unsigned char* ligne = image.ligne(y);
        for (int x = 0; x < 640; ++x) {
            const bool point = (x % 40 < 4) && (y % 40 < 4);
            ligne[3 * x] = ligne[3 * x + 1] = ligne[3 * x + 2] = point ? 20 : 200;
        }
    }
    ASSERT_GT(image.enregistre_image(from_fs_path(chemin), FORMAT_IMAGE_PNG), 0);
}

// A route that opens the record of rank `rang` (the list's walk starting
// there), the user then cancelling.
struct Route {
    const char* nom;
    std::function<void(SceneCompteur&)> prepare;
    std::function<void(SceneCompteur&, int rang)> ouvre;
};

void annule(CDialog& d) { d.OnCmdMsg(IDCANCEL, 0, nullptr); }

// The record dialog opened by a double click on the row of record `rang`.
void ouvre_rang(SceneCompteur& s, int rang, ScriptedHost::Driver conduite)
{
    s.m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, std::move(conduite));
    double_click_row(*s.liste().resultats().arbre(), s.liste().resultats().table().ligne_echantillon(rang));
}

// The Down (or Up) key in the number field, the dialog active: the next
// (previous) record.
void passe(CDialog& d, Qt::Key touche)
{
    const CString numero = d.GetDlgItemText(IDC_EC_NUMERO);
    QWidget* fenetre = d.widget()->window();
    fenetre->activateWindow();
    QApplication::setActiveWindow(fenetre);
    d.control(IDC_EC_NUMERO)->setFocus();
    QTest::keyClick(d.control(IDC_EC_NUMERO), touche);
    EXPECT_NE(d.GetDlgItemText(IDC_EC_NUMERO), numero) << "no other record reached";
}

const Route k_routes[] = {
    {"list double-click, Cancel", {}, [](SceneCompteur& s, int rang) { ouvre_rang(s, rang, annule); }},
    {"list double-click, the other record by its key and back, Cancel", {},
     [](SceneCompteur& s, int rang) {
         ouvre_rang(s, rang, [rang](CDialog& d) {
             passe(d, rang == 0 ? Qt::Key_Down : Qt::Key_Up);
             passe(d, rang == 0 ? Qt::Key_Up : Qt::Key_Down);
             annule(d);
         });
     }},
    {"REVIEW of the records by the list, then a double-click, Cancel",
     [](SceneCompteur& s) {
         s.liste().resultats().arbre()->selectAll();
         EXPECT_TRUE(press(s.liste(), IDC_REVISER));
     },
     [](SceneCompteur& s, int rang) { ouvre_rang(s, rang, annule); }},
    {"the report view: the session PDF", {},
     [](SceneCompteur& s, int) {
         s.m.hote.expect_file({from_fs_path(s.m.racine() / "session.pdf")});
         EXPECT_TRUE(execute_command(*s.app->cadre_principal(), ID_EXPORTER_PDF));
     }},
};

} // namespace

// Opening a record by each route and leaving it by Cancel (or by the end of
// the output) changes no record (whole records compared), no file and no
// line; a record whose picture is one of the first 640-pixel-wide cameras'
// is shown cut to its square and stays as it is, picture file included.
TEST(CopieTravailCompteur, OpeningARecordByEachRouteAndCancellingChangesNothing)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const bool large : {false, true}) {
        for (const Route& route : k_routes) {
            SCOPED_TRACE(std::string(route.nom) + (large ? ", 640-pixel-wide picture" : ""));
            SceneCompteur s;
            s.demarre();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            CCompteurDoc& doc = *s.plaque.doc;
            // A second record, on a legacy wide picture or the same plate.
            CEchantillon_compteur second = *doc.echantillons()[0];
            second.m_numero = CString::FromUtf8("2");
            if (large) {
                const fs::path image = s.m.racine() / "ancienne.png";
                ecrit_image_640(image);
                second.m_images[0].chemin = from_fs_path(image);
                second.m_images[0].taille = static_cast<int>(fs::file_size(image));
                second.m_images[1] = {};
                second.m_largeur_image = 640;
                second.m_hauteur_image = 480;
            }
            doc.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(second));
            ASSERT_TRUE(doc.DoSave(from_fs_path(s.fichier)));
            doc.UpdateAllViews(nullptr, HINT_COMPTEUR_ECHANTILLON_AJOUTE);
            if (route.prepare)
                route.prepare(s);
            ASSERT_TRUE(s.m.hote.done());
            doc.SetModifiedFlag(false);
            const std::vector<CEchantillon_compteur> avant = copies(doc.session());
            const std::string session_avant = read_file(s.fichier);
            const size_t lignes_avant = s.m.entrees().size();
            std::vector<std::string> images_avant;
            for (const CEchantillon_compteur& e : avant)
                images_avant.push_back(read_file(e.m_images[0].chemin.ToUtf8()));

            route.ouvre(s, large ? 1 : 0);
            EXPECT_TRUE(s.m.hote.done());
            memes_enregistrements(doc.session(), avant);
            EXPECT_FALSE(doc.IsModified());
            EXPECT_EQ(read_file(s.fichier), session_avant);
            for (size_t i = 0; i < avant.size(); ++i)
                EXPECT_TRUE(read_file(avant[i].m_images[0].chemin.ToUtf8()) == images_avant[i]) << "picture " << i;
            const std::vector<std::string> lignes = s.m.entrees();
            EXPECT_TRUE(std::none_of(lignes.begin() + static_cast<long>(lignes_avant), lignes.end(),
                                     [](const std::string& l) { return l.find("Sample N°") != std::string::npos; }))
                << testing::PrintToString(lignes);
            s.ferme();
        }
    }
}
