// The rights and the account command follow the account logged in, from the
// start-up login to the login that follows an expired session.

#include "tests/app/machine.h"

#include "analysis/fourier/plans_fftw.h"
#include "app/main_window.h"
#include "platform/core/paths.h"
#include "resource_ids.h"

#include <QWidget>

#include <iterator>

namespace fs = std::filesystem;

namespace {

struct Compte {
    const char16_t* nom;
    const char16_t* mot_de_passe;
    int niveau;
    Droits_utilisateur droits;
    bool console; // the account command opens the account console
};

ScriptedHost::Driver connecte(const Compte& c)
{
    return [&c](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, c.nom));
        EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, c.mot_de_passe));
        EXPECT_TRUE(press(d, IDOK));
    };
}

} // namespace

TEST(Droits, FollowTheAccountLoggedIn)
{
    const Compte responsable{u"paul", u"Gestion-77", NIVEAU_MANAGER_ADMIN, {true, true, true, false}, true};
    const Compte analyste{u"anna", u"Secret-42", NIVEAU_ANALYSTE, {true, false, false, false}, false};
    const Compte administrateur{u"alex", u"Admin-913", NIVEAU_ADMINISTRATEUR, {false, false, false, false}, true};

    Machine m;
    m.magasin_deux_comptes(); // the built-in entry and anna
    m.ajoute_compte(responsable.nom, responsable.mot_de_passe, responsable.niveau);
    m.ajoute_compte(administrateur.nom, administrateur.mot_de_passe, administrateur.niveau);
    // A 15-minute idle policy: its expiry asks for a new login.
    fs::create_directories(m.racine() / "common/ZentK5");
    write_file(m.racine() / "common/ZentK5/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nTemps inactivite session=0\n");

    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_dialog(IDD_CONNEXION, connecte(responsable)).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());

    // Each account in turn, each after the session of the one before expired.
    const Compte* suite[] = {&responsable, &analyste, &administrateur, &responsable};
    for (size_t i = 0; i < std::size(suite); ++i) {
        const Compte* c = suite[i];
        SCOPED_TRACE(CString(c->nom).ToUtf8());
        if (i > 0) {
            m.hote.expect_dialog(IDD_CONNEXION, connecte(*c));
            app.activite();
            m.minuteries.advance(900000);
            ASSERT_TRUE(m.hote.done());
        }
        EXPECT_EQ(app.nom_utilisateur(), CString(c->nom));
        EXPECT_EQ(app.niveau_acces(), c->niveau);
        EXPECT_EQ(app.contexte_comptes().etat.m_droits, c->droits);
        EXPECT_EQ((Droits_utilisateur{app.droit_edition(), app.droit_reglages(), app.droit_usine(),
                                      app.droit_approbation()}),
                  c->droits);

        if (c->console)
            m.hote.expect_dialog(IDD_AFFICHAGE_COMPTES, [](CDialog& d) {
                EXPECT_EQ(d.widget()->objectName(), QString::number(IDD_AFFICHAGE_COMPTES));
                close_window(d);
            });
        else
            m.hote.expect_box(IDS_ADMINISTRATEUR_REQUIS, IDOK);
        execute_command(*app.cadre_principal(), ID_COMPTES_UTILISATEURS);
        EXPECT_TRUE(m.hote.done());
    }
    app.ferme_programme();
    app.ExitInstance();
}

TEST(Application, StartAndQuitKeepFftwPlanningKnowledgeInTheDataFolder)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    const fs::path wisdom = m.ini().parent_path() / "wisdom.dat";
    {
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_FALSE(fs::exists(wisdom)); // a first run has none to read
        app.ferme_programme();
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    ASSERT_TRUE(fs::exists(wisdom));
    EXPECT_NE(read_file(wisdom).find("fftw"), std::string::npos);
}

// A wisdom file with one byte changed (the blank after an entry's first flag
// field made "1", which FFTW's reader aborts on) in the shared data folder:
// the program starts, ignores the file and writes it again whole.
TEST(Application, StartsOverADamagedWisdomFileAndRewritesIt)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    const fs::path wisdom = m.ini().parent_path() / "wisdom.dat";
    fs::create_directories(wisdom.parent_path());
    fixe_planification_fftw(true, 1);
    (void)plan_fftw(16, 12, FFTW_FORWARD);
    exporte_wisdom_fftw(from_fs_path(wisdom));
    std::string abime = read_file(wisdom);
    const size_t entree = abime.find("\n  (");
    ASSERT_NE(entree, std::string::npos) << abime;
    const size_t champ = abime.find(" #x", abime.find(' ', entree + 4) + 1);
    abime[abime.find(' ', champ + 1)] = '1';
    write_file(wisdom, abime);
    {
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        const std::string relu = read_file(wisdom);
        EXPECT_NE(relu, abime);
        EXPECT_TRUE(wisdom_fftw_conforme(relu));
        app.ferme_programme();
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    EXPECT_TRUE(wisdom_fftw_conforme(read_file(wisdom)));
}
