// An edit of a parameter set ended by each route a user or the system takes
// (Save, Cancel, the editor's close box, Session > Exit, the main window's
// close box, SIGTERM, the mode switch), in both modes' editors opened from
// their settings views, under each state of the audit trail: the program
// never crashes, the editor is gone, the set file holds the change exactly
// when the trail holds its line, and a COUNT or an ANALYSE made while the
// editor held the change recorded the set as last traced.

#include "tests/app/machine.h"
#include "tests/app/clic_formulaire.h"
#include "tests/app/trail_dans_etat.h"

#include "antibio/antibio_doc.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/notifications_parametres.h"
#include "parameters/antibio/dialog_parametre_antibio.h"
#include "parameters/compteur/dialog_parametre.h"
#include "platform/core/archive.h"
#include "resource_ids.h"

#include <QApplication>
#include <QMainWindow>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

enum class Mode { compteur, zones };
enum class Fin { enregistrer, annuler, case_editeur, quitter, case_programme, sigterm, changement_mode };

struct Route {
    const char* nom;
    Fin fin;
    // The route keeps the change (with its lines); the others give it back.
    bool garde;
    // The route ends the program.
    bool fin_programme;
};

constexpr Route k_routes[] = {
    {"Save", Fin::enregistrer, true, false},
    {"Cancel", Fin::annuler, false, false},
    {"the editor's close box", Fin::case_editeur, true, false},
    {"Session > Exit", Fin::quitter, false, true},
    {"the main window's close box", Fin::case_programme, false, true},
    {"SIGTERM", Fin::sigterm, false, true},
    {"the mode switch", Fin::changement_mode, false, false},
};

// A text as the trail's UTF-16LE bytes.
std::string octets_trail(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// The medium (counter) or agar (zones) of the first set of the file.
int valeur_fichier(Mode mode, const fs::path& fichier)
{
    CFile f(from_fs_path(fichier), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    if (mode == Mode::compteur) {
        Cliste_parametre liste;
        EXPECT_TRUE(liste.serialise(ar, true));
        return liste.GetCount() > 0 ? liste.element(0)->m_milieu : -1;
    }
    Cliste_parametre_antibio liste;
    liste.serialise(ar, true);
    return liste.GetCount() > 0 ? liste.element(0)->m_gelose : -1;
}

// What each mode's edit changes, and how the route is taken.
struct Edition {
    Mode mode;
    int avant;        // the set's value as traced
    int apres;        // the value the editor picks
    const char* ligne;  // the line of the change
};

const Edition k_editions[] = {
    {Mode::compteur, MILIEU_PCA_TSA, MILIEU_PCA_TSA_FOND_BLANC, "Growth medium: "},
    {Mode::zones, 1, 2, "Agar: Blood agar"},
};

const fs::path k_plaque = fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif";
const fs::path k_boite = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";

CReglagesAntibioView* vue_zones(CAntibioDoc& doc)
{
    for (CView* v : doc.views())
        if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
            return r;
    return nullptr;
}

CDialog* editeur_ouvert(Mode mode)
{
    if (mode == Mode::compteur)
        return dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert());
    NotificationsAntibio* n = notifications_antibio();
    return n ? dynamic_cast<CDialog_parametre_antibio*>(n->editeur()) : nullptr;
}

} // namespace

TEST(FinsEditionParametres, EveryRouteEndsTheEditWithTheFileAsTheTrailHoldsIt)
{
    const bool photos = fs::exists(k_plaque) && fs::exists(k_boite);
    for (const Edition& ed : k_editions) {
        for (const Route& route : k_routes) {
            for (const Etat& etat : k_etats) {
                SCOPED_TRACE(std::string(ed.mode == Mode::compteur ? "counter editor, " : "zone editor, ") +
                             route.nom + ", " + etat.nom);
                Machine m;
                m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
                auto app = std::make_unique<CZentApp>(m.services());
                ASSERT_TRUE(app->InitInstance());
                CCompteurDoc* compteur = dynamic_cast<CCompteurDoc*>(app->document_actif());
                CAntibioDoc* zones = nullptr;
                ASSERT_NE(compteur, nullptr);
                auto* formulaire = dynamic_cast<CReglagesCompteurView*>(compteur->vue_reglages());
                ASSERT_NE(formulaire, nullptr);
                CReglagesAntibioView* vue = nullptr;
                if (ed.mode == Mode::zones) {
                    zones = passe_en_zones(m, *app);
                    ASSERT_NE(zones, nullptr);
                    vue = vue_zones(*zones);
                    ASSERT_NE(vue, nullptr);
                }
                const fs::path fichier = (ed.mode == Mode::compteur ? chemin_parametres(app->reglages())
                                                                    : chemin_parametres_antibio(app->reglages()))
                                             .ToUtf8();
                ASSERT_EQ(valeur_fichier(ed.mode, fichier), ed.avant);
                const auto valeur_document = [&] {
                    return ed.mode == Mode::compteur ? compteur->parametre()->m_milieu : zones->parametre()->m_gelose;
                };

                // The editor opened on its page from the settings view; the
                // value picked there stays the editor's.
                if (ed.mode == Mode::compteur) {
                    ASSERT_TRUE(press(*formulaire, IDC_CHANGER_MILIEU));
                    CDialog* editeur = editeur_ouvert(ed.mode);
                    ASSERT_NE(editeur, nullptr);
                    ASSERT_TRUE(press(*editeur, IDC_MILIEU_PCA_FOND_BLANC));
                } else {
                    ASSERT_TRUE(press(*vue, IDC_CHANGE_MILIEU));
                    CDialog* editeur = editeur_ouvert(ed.mode);
                    ASSERT_NE(editeur, nullptr);
                    ASSERT_TRUE(press(*editeur, IDC_GELOSE_SANG));
                }
                EXPECT_EQ(valeur_document(), ed.avant);
                EXPECT_EQ(valeur_fichier(ed.mode, fichier), ed.avant);

                // A COUNT (then the sample's record) or an ANALYSE while the
                // editor holds the change records the set as last traced.
                // The documents may be gone after the route (the mode switch
                // closes them): whether a sample waits is known beforehand.
                const bool echantillon_compte =
                    photos && etat.etat == EtatTrail::utilisable && route.fin == Fin::enregistrer;
                if (echantillon_compte) {
                    if (ed.mode == Mode::compteur) {
                        m.hote.expect_file({from_fs_path(k_plaque)});
                        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
                        clique(*formulaire, IDC_COMPTER);
                        clique(*formulaire, IDC_ENREGISTRER_ECHANTILLON);
                        ASSERT_TRUE(m.hote.done());
                        ASSERT_EQ(compteur->nombre_echantillons(), 1);
                        EXPECT_EQ(compteur->echantillons().front()->m_parametre.m_milieu, ed.avant);
                    } else {
                        m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
                        zones->importe_fichier_image(from_fs_path(k_boite));
                        vue->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
                        ASSERT_TRUE(m.hote.done());
                        ASSERT_EQ(zones->echantillons().size(), 1u);
                        EXPECT_EQ(zones->echantillons().back()->m_parametre.m_gelose, ed.avant);
                    }
                    ASSERT_NE(editeur_ouvert(ed.mode), nullptr);
                }

                TrailDansEtat trail(m, etat.etat);
                const bool garde = route.garde && !trail.refuse();
                if (route.garde && trail.refuse()) {
                    trail.attend_refus();
                    m.hote.expect_box(IDS_PARAMETRE_NON_GARDE, IDOK);
                }
                // The switch is made only with its line: a lock in the way
                // is told before anything, and the editor stays open.
                const bool switch_refuse = route.fin == Fin::changement_mode && trail.refuse_au_controle();
                if (route.fin == Fin::changement_mode && ed.mode == Mode::compteur && !trail.refuse())
                    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
                // The program's own line of the end or of the switch, refused,
                // is told (a system's end asks and tells nothing).
                if (switch_refuse)
                    trail.attend_refus();
                else if (route.fin == Fin::quitter || route.fin == Fin::case_programme ||
                         route.fin == Fin::changement_mode)
                    trail.attend_ligne_refusee();
                CDialog* editeur = editeur_ouvert(ed.mode);
                ASSERT_NE(editeur, nullptr);
                switch (route.fin) {
                case Fin::enregistrer:
                    ASSERT_TRUE(press(*editeur, ed.mode == Mode::compteur ? IDOK : IDC_ENREGISTRER_ANTIBIO));
                    break;
                case Fin::annuler:
                    ASSERT_TRUE(press(*editeur, ed.mode == Mode::compteur ? IDCANCEL : IDC_ANNULER_ANTIBIO));
                    break;
                case Fin::case_editeur: close_window(*editeur); break;
                case Fin::quitter: execute_command(*app->cadre_principal(), ID_APP_EXIT); break;
                case Fin::case_programme: app->cadre_principal()->main_window()->close(); break;
                case Fin::sigterm:
                    // As the program's signal handler does, then its main.
                    app->fin_systeme();
                    app->termine_apres_fin_systeme();
                    break;
                case Fin::changement_mode:
                    execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
                    break;
                }
                traite_evenements();
                if (!route.fin_programme) {
                    if (!switch_refuse) {
                        EXPECT_EQ(editeur_ouvert(ed.mode), nullptr);
                    }
                    // The documents follow the set as kept.
                    if (route.fin != Fin::changement_mode) {
                        EXPECT_EQ(valeur_document(), garde ? ed.apres : ed.avant);
                    }
                    trail.retablit();
                    // The sample counted meanwhile is not kept.
                    if (echantillon_compte)
                        m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
                    app->ferme_programme();
                }
                app->ExitInstance();
                // The editor goes with the application object at the latest.
                app.reset();
                EXPECT_EQ(editeur_ouvert(ed.mode), nullptr);
                trail.retablit();
                EXPECT_TRUE(m.hote.done());

                const bool ligne = read_file(m.trail()).find(octets_trail(ed.ligne)) != std::string::npos;
                EXPECT_EQ(ligne, garde);
                EXPECT_EQ(valeur_fichier(ed.mode, fichier), ligne ? ed.apres : ed.avant);
            }
        }
    }
}
