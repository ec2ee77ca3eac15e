// A simulated start-up on a temporary machine: the order the application
// object runs the settings steps in, as different users.

#include "model/fichiers/images_notees.h"
#include "model/modification_tracee.h"
#include "model/reglages/audit_parametres.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/archive.h"
#include "security/audit/audit_trail.h"
#include "tests/model/reglages/machine_temporaire.h"
#include "tests/support/files.h"
#include "tests/support/resource_root.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The names come in list order, and a set whose m_persistant is false gets the suffix " (common)",
// so one vector comparison checks the sets, their order and their kind together.
std::vector<CString> noms(const Cliste_parametre& l)
{
    std::vector<CString> out;
    for (const auto& p : l)
        out.push_back(p->m_nom + (p->m_persistant ? u"" : u" (common)"));
    return out;
}

struct Demarrage : ::testing::Test {
    Demarrage()
    {
        // The factory files as shipped.
        const fs::path usine = fs::path(ZENT_SOURCE_DIR) / "resources/factory";
        // The folder must be there before the loop below, since copy_file does not create missing
        // parent folders.
        fs::create_directories(machine.racine / "factory");
        for (const auto& f : fs::directory_iterator(usine))
            fs::copy_file(f.path(), machine.racine / "factory" / f.path().filename());
    }
    ~Demarrage() override
    {
        // Both lists are reached through functions and are not members of the fixture, so they
        // outlive it. Emptying them keeps one test's sets from showing in the next.
        liste_parametres_compteur().vide();
        liste_parametres_antibio().vide();
    }
    // Runs one whole start and leaves the two running lists loaded. A test may call it several
    // times on the same machine folder to play successive users; what passes from one start to the
    // next through the disk is what the tests look at.
    std::unique_ptr<CReglages_application> demarre(bool administrateur, int comptes)
    {
        // The right is set before the application object is built, so its constructor and the
        // steps after it see the same user.
        machine.administrateur(administrateur);
        std::unique_ptr<CReglages_application> app;
        {
            // The override covers the construction alone: it goes out of scope at the end of this
            // block, before the settings steps run.
            const ResourceRootOverride installation(machine.racine.path());
            app = std::make_unique<CReglages_application>();
        }
        app->definit_nb_comptes(comptes);
        // The start names its user before it clears that user's pictures.
        app->definit_nom_utilisateur(u"anna");
        app->detecte_modele();
        app->chemin_fichier_ini();
        app->lit_configuration();
        app->lit_configuration_antibio();
        app->etablit_dossier_donnees();
        if (app->dossier_donnees_valide())
            app->chemin_fichier_ini_donnees();
        // Takes the folder settled by the steps above, so it cannot come before them.
        app->efface_images_temporaires(app->dossier_donnees());
        charge_reglages_compteur(*app);
        charge_reglages_antibio(*app);
        return app;
    }
    // Adds a set to the running list as the editor does, and saves.
    void ajoute(const CReglages_application& app, const char16_t* nom)
    {
        // The set goes to the end of the running list, then the whole list is handed to the save.
        // The save's outcome is not looked at here; the tests read the file instead.
        auto p = std::make_unique<Cparametre>();
        p->m_nom = nom;
        p->m_sensibilite = 70;
        liste_parametres_compteur().ajoute(std::move(p));
        enregistre_parametres(app, liste_parametres_compteur());
    }
    // Reads the file into a list of its own, so the running list stays as it was and the two can
    // be compared.
    std::vector<CString> noms_fichier(const std::string& relatif)
    {
        CFile f(machine.chemin(relatif), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        Cliste_parametre l;
        EXPECT_TRUE(l.serialise(ar, true));
        return noms(l);
    }

    MachineTemporaire machine;
};

// Three starts on one machine: an administrator, then a user without the right, then that user
// again, with no accounts. Each builds on the files left by the one before, so the order of the
// blocks matters.
TEST_F(Demarrage, AdministratorThenUserWithoutAccounts)
{
    // A working picture an earlier run wrote and noted.
    machine.ecrit("common/ZentK5/e_anna_1_S1_1_A.png", "x");
    note_image_ecrite(machine.chemin("common/ZentK5/e_anna_1_S1_1_A.png"));
    auto admin = demarre(true, 0);
    EXPECT_EQ(admin->dossier_donnees(), machine.chemin("common/ZentK5"));
    // The machine's settings file, in the common folder.
    EXPECT_EQ(admin->chemin_ini(), machine.chemin("common/Zent_Velmorantics/ZENT_VELMORANTICS.INI"));
    for (const char* f : {"parameters_V6.dat", "parameters_V4.dat"})
        EXPECT_TRUE(machine.existe(std::string("common/ZentK5/") + f)) << f;
    EXPECT_FALSE(machine.existe("common/ZentK5/e_anna_1_S1_1_A.png"));
    EXPECT_EQ(noms(liste_parametres_compteur()), std::vector<CString>{u"Default parameters"});
    EXPECT_EQ(liste_parametres_antibio().GetCount(), 1);
    ajoute(*admin, u"Lab TSA");
    enregistre_reglages_compteur(*admin);
    // The bytes are taken after the administrator's last save; the user's save further down must
    // leave them as they are.
    const std::string communs = machine.lit("common/ZentK5/parameters_V6.dat");

    // A user without the administrator right sees the administrator's sets
    // first, read-only, and keeps a copy of the factory set only once.
    auto user = demarre(false, 0);
    // Without the right and without accounts, the data folder is the user's own instead of the
    // common one.
    EXPECT_EQ(user->dossier_donnees(), machine.chemin("home/.local/share/ZentK5"));
    EXPECT_TRUE(machine.existe("home/.local/share/ZentK5/parameters_V6.dat"));
    EXPECT_EQ(noms(liste_parametres_compteur()),
              (std::vector<CString>{u"Default parameters (common)", u"Lab TSA (common)"}));
    // The running list now holds three sets, but the two marked common do not go into the user's
    // file: it is expected to hold "Mine" alone, and no longer the default set.
    ajoute(*user, u"Mine");
    EXPECT_EQ(noms_fichier("home/.local/share/ZentK5/parameters_V6.dat"), std::vector<CString>{u"Mine"});
    EXPECT_EQ(machine.lit("common/ZentK5/parameters_V6.dat"), communs);
    EXPECT_TRUE(machine.ui.boxes.empty());

    // The third start reads both files again: the two common sets come first, then the one set of
    // the user's file.
    user = demarre(false, 0);
    EXPECT_EQ(noms(liste_parametres_compteur()),
              (std::vector<CString>{u"Default parameters (common)", u"Lab TSA (common)", u"Mine"}));
}

TEST_F(Demarrage, WithAccountsEveryoneSharesTheCommonFolder)
{
    // The user has no administrator right here either; the two accounts alone move the data to the
    // common folder. The set files are then expected in a different common folder from the data
    // folder, which the assertions below tell apart.
    auto app = demarre(false, 2);
    EXPECT_EQ(app->dossier_donnees(), machine.chemin("common/ZentK5"));
    EXPECT_TRUE(machine.existe("common/Zent_Velmorantics/parameters_V6.dat"));
    EXPECT_TRUE(machine.existe("common/Zent_Velmorantics/parameters_V4.dat"));
    EXPECT_FALSE(machine.existe("common/ZentK5/parameters_V6.dat"));
    ajoute(*app, u"Shared");
    EXPECT_EQ(noms_fichier("common/Zent_Velmorantics/parameters_V6.dat"),
              (std::vector<CString>{u"Default parameters", u"Shared"}));
    // The mask leaves just the bits for other users; none of read, write or execute may remain on
    // the shared file.
    EXPECT_EQ(fs::status(machine.racine / "common/Zent_Velmorantics/parameters_V6.dat").permissions() &
                  fs::perms::others_all,
              fs::perms::none);
    EXPECT_FALSE(machine.existe("home/.local/share/ZentK5"));
}

TEST_F(Demarrage, DamagedParameterFilesAreReportedAndKept)
{
    // The length is given because the text holds zero bytes: built from the pointer alone, the
    // string would stop after its first byte.
    const std::string abime = std::string("\x05\x00\x00\x00\x0c\x00\x00\x00\xff\xfe\xff", 11);
    machine.ecrit("home/.local/share/ZentK5/parameters_V6.dat", abime);
    machine.ecrit("home/.local/share/ZentK5/parameters_V4.dat", abime);
    demarre(false, 0);
    // Two damaged files give two messages. The start still ends with one default set in each list,
    // and the files keep their bytes, so the defaults held in memory were not written over them.
    EXPECT_EQ(machine.ui.boxes.size(), 2u);
    EXPECT_EQ(noms(liste_parametres_compteur()), std::vector<CString>{u"Default parameters"});
    EXPECT_EQ(liste_parametres_antibio().GetCount(), 1);
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V6.dat"), abime);
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5/parameters_V4.dat"), abime);
}

TEST_F(Demarrage, AnEmptyFileGetsTheDefaultSetWrittenBack)
{
    // Four zero bytes read as a list without sets and not as damage: no message is shown, and the
    // default set is expected both in memory and in the file.
    machine.ecrit("home/.local/share/ZentK5/parameters_V6.dat", std::string(4, '\0'));
    auto app = demarre(false, 0);
    EXPECT_EQ(noms(liste_parametres_compteur()), std::vector<CString>{u"Default parameters"});
    EXPECT_EQ(noms_fichier("home/.local/share/ZentK5/parameters_V6.dat"), std::vector<CString>{u"Default parameters"});
    EXPECT_TRUE(machine.ui.boxes.empty());
}

TEST_F(Demarrage, AFileThatCannotBeWrittenIsReported)
{
    auto app = demarre(false, 0);
    // A plain file takes the folder's name, so no path below it can be opened. Unlike removed
    // permissions, this also fails for a process run as root.
    fs::remove_all(machine.racine / "home/.local/share/ZentK5");
    machine.ecrit("home/.local/share/ZentK5", "not a folder");
    enregistre_parametres(*app, liste_parametres_compteur());
    EXPECT_EQ(machine.ui.boxes.size(), 1u);
    EXPECT_EQ(machine.lit("home/.local/share/ZentK5"), "not a folder");
}

namespace {

// The trail asks its host about the program's windows. There is no main window here, and a request
// to close does nothing, so the test process goes on.
struct HoteTrail final : AuditTrailHost {
    bool fenetre_principale_existe() const override { return false; }
    void demande_fermeture() override {}
    void ferme_ecran_accueil() override {}
};

// The trail's UTF-16LE bytes of an ASCII text.
std::string utf16(const std::string& ascii)
{
    // A zero byte follows each character, low byte first: "Set" becomes 6 bytes. This holds for
    // ASCII text alone.
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// One program's set change, as the editor's Save makes it: the list, the
// set file and the line as one traced unit.
bool change_trace(const CReglages_application& app, Cliste_parametre& liste, AuditSink& trail,
                  const CString& nom, int sensibilite)
{
    // Settled before the unit runs. Once fait has added the set, the same search would find it,
    // and donne_lignes would tell a change in place of a creation.
    const bool creation = liste.cherche_nom(nom) < 0;
    ModificationFonctions unite;
    unite.fait = [&] {
        if (creation) {
            auto p = std::make_unique<Cparametre>();
            p->m_nom = nom;
            liste.ajoute(std::move(p));
            // A new set is added at the end, then moved to the front. Its index has changed, so
            // the set is searched again by name below.
            liste.deplace(liste.GetCount() - 1, 0);
        }
        Cparametre* p = liste.element(liste.cherche_nom(nom));
        p->m_sensibilite = sensibilite;
        using N = NatureChangementParametre;
        return enregistre_changement(app, liste,
                                     ChangementParametre<Cparametre>{creation ? N::ajout : N::modification, nom, p});
    };
    unite.donne_lignes = [&] {
        return std::vector<AuditLine>{
            {u"anna", creation ? ligne_audit_creation(nom) : CString(u"Change settings \"") + nom + u"\""}};
    };
    return applique_modification(trail, unite) == IssueModification::faite;
}

} // namespace

// Two programs on one machine folder: both load the sets, both create one
// at once, then each changes its own in turn. No set is lost: the file holds
// both as last changed, each program's list holds both, and the trail has
// the four lines.
TEST_F(Demarrage, TwoProgramsKeepEachOthersSets)
{
    // Two accounts place the set file in the common folder, which both programs then share. The
    // object is built before the fork, so each child has its own copy of it.
    auto app = demarre(false, 2);
    const CString dossier_trail = machine.chemin("common/audit");
    const CString copie_trail = machine.chemin("common/audit_backup.log");
    {
        HoteTrail hote;
        // The trail is created once, before the children exist; each child then opens it with an
        // object of its own.
        ASSERT_TRUE(CAuditTrail(dossier_trail, copie_trail, hote).cree_audit_trail());
    }
    // Each program tells each step done ('1') or failed ('0'); the parent
    // lets them go on step by step. A program that fails or ends early
    // ends the exchange at once: nothing waits on it.
    int pret[2], depart[2], tour_a[2], tour_b[2];
    ASSERT_EQ(::pipe(pret), 0);
    ASSERT_EQ(::pipe(depart), 0);
    ASSERT_EQ(::pipe(tour_a), 0);
    ASSERT_EQ(::pipe(tour_b), 0);
    // When the writing ends are all closed, read returns 0 and this gives false, so a partner that
    // has ended is seen as a failure and not waited for.
    const auto attend = [](int fd) {
        char c = 0;
        return ::read(fd, &c, 1) == 1 && c == '1';
    };
    const auto signale = [](int fd, bool ok = true) { return ::write(fd, ok ? "1" : "0", 1) == 1; };
    const struct {
        const char16_t* nom;
        int* tour;
        int sensibilite;
        const char* vus;
    } programmes[] = {{u"Set A", tour_a, 61, "vus_a"}, {u"Set B", tour_b, 62, "vus_b"}};
    std::vector<pid_t> enfants;
    for (const auto& prog : programmes) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child drops the ends it does not use. Had it kept a writing end of depart or of
            // a turn pipe, its own copy would hold the pipe open and its read would not see the
            // parent leave.
            for (int fd : {pret[0], depart[1], tour_a[1], tour_b[1]})
                ::close(fd);
            HoteTrail hote;
            CAuditTrail trail(dossier_trail, copie_trail, hote);
            Cliste_parametre liste;
            charge_parametres(*app, liste);
            // The list is loaded before the first signal, so when both are let go neither list
            // holds the other's new set.
            bool ok = signale(pret[1]) && attend(depart[0]);
            ok = ok && change_trace(*app, liste, trail, prog.nom, 50);
            // The signal is sent before ok is tested, so a failed step is told as '0' and the
            // parent does not wait for it.
            ok = signale(pret[1], ok) && ok && attend(prog.tour[0]);
            ok = ok && change_trace(*app, liste, trail, prog.nom, prog.sensibilite);
            // What this program's list shows, for the parent.
            std::string vus;
            for (const auto& p : liste)
                vus += p->m_nom.ToUtf8() + "\n";
            machine.ecrit(prog.vus, vus);
            // The names are already written when the parent is told. The _exit that follows runs
            // no destructors, so the child's copy of the fixture is not torn down under the
            // parent.
            signale(pret[1], ok);
            ::_exit(ok ? 0 : 1);
        }
        enfants.push_back(pid);
    }
    for (int fd : {pret[1], depart[0], tour_a[0], tour_b[0]})
        ::close(fd);
    // Both loaded, then both create at once; then A changes its set, then B.
    const bool echange = attend(pret[0]) && attend(pret[0]) && signale(depart[1]) && signale(depart[1]) &&
                         attend(pret[0]) && attend(pret[0]) && signale(tour_a[1]) && attend(pret[0]) &&
                         signale(tour_b[1]) && attend(pret[0]);
    // Closed before the waits: if the exchange stopped early, a child still reading gets end of
    // file and leaves, where waitpid would otherwise hang.
    for (int fd : {pret[0], depart[1], tour_a[1], tour_b[1]})
        ::close(fd);
    for (pid_t pid : enfants) {
        int etat = 0;
        ASSERT_EQ(::waitpid(pid, &etat, 0), pid);
        EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
    }
    // Checked after both children have been waited for, so a failed exchange leaves no process
    // behind.
    ASSERT_TRUE(echange);

    Cliste_parametre fichier;
    {
        CFile f(machine.chemin("common/Zent_Velmorantics/parameters_V6.dat"), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        ASSERT_TRUE(fichier.serialise(ar, true));
    }
    // Fatal, because the index found is used right below. The values 61 and 62 are those of the
    // second changes; 50 would mean that a creation's value had come back over them.
    ASSERT_GE(fichier.cherche_nom(u"Set A"), 0);
    ASSERT_GE(fichier.cherche_nom(u"Set B"), 0);
    EXPECT_EQ(fichier.element(fichier.cherche_nom(u"Set A"))->m_sensibilite, 61);
    EXPECT_EQ(fichier.element(fichier.cherche_nom(u"Set B"))->m_sensibilite, 62);
    EXPECT_GE(fichier.cherche_nom(u"Default parameters"), 0);
    for (const char* vus : {"vus_a", "vus_b"}) {
        const std::string l = machine.lit(vus);
        EXPECT_NE(l.find("Set A\n"), std::string::npos) << vus;
        EXPECT_NE(l.find("Set B\n"), std::string::npos) << vus;
    }
    // The trail tells each set's creation and change, as the file holds them.
    std::string lignes;
    // The order in which the folder gives its files is not fixed, so the search below looks for
    // each line's presence and not for its place.
    for (const auto& f : fs::directory_iterator(machine.racine / "common/audit"))
        lignes += read_file(f.path());
    for (const char* l : {"Create new settings: \"Set A\"", "Create new settings: \"Set B\"",
                          "Change settings \"Set A\"", "Change settings \"Set B\""})
        EXPECT_NE(lignes.find(utf16(l)), std::string::npos) << l;
}

// The shipped factory files hold the default sets. With
// ZENT_ECRIT_FICHIERS_USINE set, this test writes them.
TEST(FichiersUsine, HoldTheDefaultSets)
{
    MachineTemporaire machine;
    Cliste_parametre compteur;
    compteur.ajoute(std::make_unique<Cparametre>());
    Cliste_parametre_antibio zones;
    zones.ajoute(std::make_unique<Cparametre_antibio>());
    // Writes a list to memory as it would go to a file. The archive is closed before the bytes are
    // taken, so its writing is finished.
    const auto octets = [](const auto& liste) {
        CMemFile f;
        CArchive ar(&f, CArchive::store);
        liste.enregistre(ar);
        ar.Close();
        return f.data();
    };
    const fs::path usine = fs::path(ZENT_SOURCE_DIR) / "resources/factory";
    // The variable's presence decides, not its value: set to "0", it writes the files too.
    const bool ecrit = std::getenv("ZENT_ECRIT_FICHIERS_USINE") != nullptr;
    // Four names share the bytes of the one-set counter list, and two those of the one-set zone
    // list.
    for (const auto& [nom, attendu] :
         {std::pair{"parameters_K3_K5.dat", octets(compteur)}, std::pair{"parameters.dat", octets(compteur)},
          std::pair{"parameters_K40.dat", octets(compteur)}, std::pair{"parametres.dat", octets(compteur)},
          std::pair{"parameters_antibio.dat", octets(zones)}, std::pair{"parameters_antibio_K40.dat", octets(zones)}}) {
        if (ecrit) {
            fs::create_directories(usine);
            atomic_write(from_fs_path(usine / nom), attendu);
        }
        // Read after the optional writing, so a run that writes the files also checks what it
        // wrote.
        const std::string lu = read_file(usine / nom);
        EXPECT_EQ(std::vector<std::uint8_t>(lu.begin(), lu.end()), attendu) << nom;
    }
}

} // namespace
