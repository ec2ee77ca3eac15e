// The system ends the program with a session not yet saved: the real program
// runs as a process on a temporary machine (its folders, its resources with
// a sample picture, a LIMS through the SQLite ODBC driver and a fake robot),
// the robot has a plate counted and recorded into a session that the robot
// chain does not save yet, and SIGTERM ends it. It must end within a bounded
// time, leaving a recovery copy; the next start offers the copy, and the
// restored session holds the sample. In-process, the recovery interval, the
// three answers of the offer and the removal of a copy are checked.

#include "tests/app/application_liens.h"
#include "tests/app/processus_programme.h"
#include "tests/app/programme_robot.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "model/compteur/session_compteur.h"
#include "model/fichiers/dossier_utilisateur.h"
#include "model/recuperation/recuperation.h"
#include "platform/core/identity.h"
#include "resource_ids.h"
#include "tests/links/robot_factice.h"
#include "tests/links/source_odbc.h"

#include "tests/support/photographies.h"
#include "tests/support/root_only.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <grp.h>
#include <span>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The robot chain: a number, the plate placed; the program counts it,
// records it into its session (not saved: the chain saves at the session's
// roll-over) and answers with the count.
void compte_plaque_du_robot(RobotFactice& robot, ProcessusProgramme& p)
{
    ASSERT_TRUE(attend_robot(robot, p)) << "the program never reached the robot";
    robot.ecrit("#HELLO$");
    ASSERT_TRUE(attend_reponse(robot, p, "#HELLO$"));
    robot.ecrit("#NUMBER,R7$");
    ASSERT_TRUE(attend_reponse(robot, p, "#ACKNUM,R7$"));
    robot.ecrit("#PLACE$");
    ASSERT_TRUE(attend_reponse(robot, p, "#COUNT,")) << robot.recu();
}

// This user's recovery list in `dossier`: in the user's own folder of the
// data folder, else in another folder itself.
CString liste_de(const fs::path& dossier, bool donnees = true)
{
    return donnees ? chemin_liste_recuperation(dossier_utilisateur(from_fs_path(dossier)), true)
                   : chemin_liste_recuperation(from_fs_path(dossier), false);
}

bool contient(const std::vector<std::string>& lignes, const std::string& texte)
{
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.find(texte) != std::string::npos; });
}

// A start that is offered the recovery copy `copie` by its path, accepts it
// and finds its unsaved sample R7 back, modified; `ensuite` goes on with the
// restored session before the program ends.
void redemarre_et_restaure(Machine& m, const CString& copie,
                           const std::function<void(CZentApp&, CCompteurDoc&)>& ensuite = {})
{
    CZentApp app(m.services());
    m.hote.expect_box(IDS_RECUPERATION_PROPOSEE, IDYES).expect_box(IDS_ASTUCE, IDOK);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(m.hote.done());
    const auto offre = std::find_if(m.hote.boxes.begin(), m.hote.boxes.end(),
                                    [](const auto& b) { return b.string_id == IDS_RECUPERATION_PROPOSEE; });
    ASSERT_NE(offre, m.hote.boxes.end());
    EXPECT_GE(offre->text.Find(copie), 0) << offre->text.ToUtf8();
    CCompteurDoc* restauree = nullptr;
    for (const auto& d : app.modele_compteur()->documents())
        if (auto* doc = dynamic_cast<CCompteurDoc*>(d.get()); doc && doc->nombre_echantillons() > 0)
            restauree = doc;
    ASSERT_NE(restauree, nullptr);
    ASSERT_EQ(restauree->nombre_echantillons(), 1);
    EXPECT_EQ(restauree->echantillons().front()->m_numero, CString(u"R7"));
    EXPECT_TRUE(restauree->IsModified());
    if (ensuite)
        ensuite(app, *restauree);
    restauree->SetModifiedFlag(false);
    app.ferme_programme();
    app.ExitInstance();
}

} // namespace

TEST(FinSysteme, SigtermWithAnUnsavedSampleEndsAndTheNextStartRestoresIt)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    SourceOdbc source;
    source.tables_lims();
    RobotFactice robot;
    Machine m;
    // The process runs as the test's own user: the next start in-process
    // takes the same identity (user and machine), so that both choose the
    // same data folder and the copy the process leaves is its own.
    m.identite.name = system_identity().user_name();
    m.identite.superuser = system_identity().is_superuser();
    m.identite.groups = system_identity().group_names();
    m.identite.machine = system_identity().machine_name();
    const fs::path racine = m.racine();
    const fs::path sca = racine / "sca";
    fs::create_directories(sca);
    fs::create_directories(racine / "etc");
    ecrit_reglages_robot(racine / "etc", robot, source, sca);
    ASSERT_TRUE(installe_dossier_machine(racine / "common"));
    const SessionBureau session = session_bureau(racine / "home", racine / "run");

    {
        std::vector<std::string> env = session.environnement(racine);
        env.push_back("ZENT_RESOURCES=" + ressources_avec_image(racine).string());
        ProcessusProgramme p(environnement_avec(env), false);
        ASSERT_TRUE(p.lance());
        compte_plaque_du_robot(robot, p);
        ASSERT_FALSE(testing::Test::HasFatalFailure());

        p.signale(SIGTERM);
        const std::optional<int> statut = p.attend_fin(DELAI_PROCESSUS);
        ASSERT_TRUE(statut.has_value()) << "still running after SIGTERM";
        EXPECT_TRUE(WIFEXITED(*statut)) << *statut;
    }

    // One copy of the unsaved session, beside the robot chain's sessions,
    // listed in the data folder and traced.
    const fs::path donnees = racine / (est_administrateur() ? "common/ZentK5" : "home/.local/share/ZentK5");
    const std::vector<CopieRecuperation> copies = CListe_recuperation(liste_de(donnees)).lit();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].compteur);
    EXPECT_TRUE(copies[0].session.IsEmpty());
    EXPECT_EQ(fs::path(copies[0].copie.ToUtf8()).parent_path(), sca);
    const std::vector<std::string> avant = m.messages();
    EXPECT_TRUE(contient(avant, "Program ended by the system: 1 session(s) with unsaved changes copied for recovery"));
    EXPECT_TRUE(contient(avant, "Recovery copy of session \"" + copies[0].titre.ToUtf8() + "\" written"));
    // The program ended through its exit: the quit entry closes the run.
    ASSERT_FALSE(avant.empty());
    EXPECT_EQ(avant.back().rfind("Quit ZENT software", 0), 0u) << avant.back();

    // The next start (in-process, on the same machine, no robot): the offer,
    // answered "restore".
    write_file(racine / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\n");
    redemarre_et_restaure(m, copies[0].copie, [&](CZentApp& app, CCompteurDoc& restauree) {
        EXPECT_TRUE(restauree.GetPathName().IsEmpty());
        EXPECT_EQ(restauree.GetTitle(), copies[0].titre);
        EXPECT_EQ(app.copie_recuperation(&restauree), copies[0].copie);

        // Saved: the copy goes.
        const CString chemin = from_fs_path(sca / "restauree.sca");
        ASSERT_TRUE(restauree.DoSave(chemin));
        EXPECT_FALSE(fs::exists(copies[0].copie.ToUtf8()));
        EXPECT_TRUE(CListe_recuperation(liste_de(donnees)).lit().empty());
        const std::vector<std::string> apres = m.messages();
        EXPECT_TRUE(contient(apres, "Recovered session \"" + copies[0].titre.ToUtf8() + "\" offered"));
        EXPECT_TRUE(contient(apres, "Recovered session \"" + copies[0].titre.ToUtf8() + "\" restored"));
        EXPECT_TRUE(contient(apres, "Recovery copy \"" + copies[0].copie.ToUtf8() + "\" of session \"" +
                                        copies[0].titre.ToUtf8() + "\" removed: the session was saved"));
    });
}

namespace {

// A small file system of its own at `dossier` (a tmpfs: needs the right to
// mount), taken away with the test.
class DisquePlein {
public:
    explicit DisquePlein(const fs::path& dossier) : m_dossier(dossier)
    {
        fs::create_directories(dossier);
        m_monte = ::mount("tmpfs", dossier.c_str(), "tmpfs", 0, "size=64m,mode=0770") == 0;
    }
    ~DisquePlein()
    {
        if (m_monte)
            ::umount2(m_dossier.c_str(), MNT_DETACH);
    }
    bool monte() const { return m_monte; }
    // Fills what is left of it.
    void remplit() const
    {
        std::ofstream f(m_dossier / "filler", std::ios::binary);
        const std::string bloc(1 << 16, 'x');
        while (f.write(bloc.data(), static_cast<std::streamsize>(bloc.size())) && f.flush()) {
        }
    }
    void libere() const { fs::remove(m_dossier / "filler"); }

private:
    fs::path m_dossier;
    bool m_monte = false;
};

} // namespace

// The same end on a full data folder (the session folder in it): the copy
// goes where the room kept for such an end takes it, else to the user's own
// data folder, with its line in a list there; the next start, with room
// again, offers it and the restored session holds the sample.
TEST(FinSysteme, SigtermOnAFullDiskKeepsTheSessionElsewhereAndTheNextStartRestoresIt)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    ZENT_ROOT_ONLY("mounts a small file system");
    SourceOdbc source;
    source.tables_lims();
    RobotFactice robot;
    Machine m;
    m.identite.name = system_identity().user_name();
    m.identite.superuser = system_identity().is_superuser();
    m.identite.groups = system_identity().group_names();
    m.identite.machine = system_identity().machine_name();
    const fs::path racine = m.racine();
    const fs::path donnees = racine / "common/ZentK5";
    const DisquePlein disque(donnees);
    if (!disque.monte())
        GTEST_SKIP() << "no tmpfs could be mounted here";
    const fs::path sca = donnees / "sca";
    fs::create_directories(sca);
    fs::create_directories(racine / "etc");
    ecrit_reglages_robot(racine / "etc", robot, source, sca);
    ASSERT_TRUE(installe_dossier_machine(racine / "common"));
    const SessionBureau session = session_bureau(racine / "home", racine / "run");
    const fs::path donnees_utilisateur = racine / "home/.local/share";
    fs::create_directories(donnees_utilisateur);

    {
        std::vector<std::string> env = session.environnement(racine);
        env.push_back("ZENT_RESOURCES=" + ressources_avec_image(racine).string());
        ProcessusProgramme p(environnement_avec(env), false);
        ASSERT_TRUE(p.lance());
        compte_plaque_du_robot(robot, p);
        ASSERT_FALSE(testing::Test::HasFatalFailure());

        disque.remplit();
        p.signale(SIGTERM);
        const std::optional<int> statut = p.attend_fin(DELAI_PROCESSUS);
        ASSERT_TRUE(statut.has_value()) << "still running after SIGTERM";
        EXPECT_TRUE(WIFEXITED(*statut)) << *statut;
    }

    // One copy: in the session folder on the full disk, through the room
    // the program keeps there for such an end, else in the user's own data
    // folder; listed beside it and traced.
    std::vector<CopieRecuperation> copies = CListe_recuperation(liste_de(donnees)).lit();
    const bool sur_le_disque_plein = !copies.empty();
    if (!sur_le_disque_plein)
        copies = CListe_recuperation(liste_de(donnees_utilisateur, false)).lit();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FALSE(copies[0].perte());
    EXPECT_EQ(fs::path(copies[0].copie.ToUtf8()).parent_path(), sur_le_disque_plein ? sca : donnees_utilisateur);
    EXPECT_TRUE(contient(m.messages(), "Recovery copy of session \"" + copies[0].titre.ToUtf8() + "\" written: \"" +
                                           copies[0].copie.ToUtf8() + "\""));
    // The robot was answered once the record and its picture were written:
    // the disk filled after the answer takes nothing of the sample.
    EXPECT_FALSE(contient(m.messages(), "Picture of sample \"R7\" not written"));

    // The next start, with room again: the copy is offered by its path and
    // restored with its sample.
    disque.libere();
    write_file(racine / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\n");
    redemarre_et_restaure(m, copies[0].copie);
}

namespace {

// The machine folder, the user's home and (when asked) the user's runtime
// folder on one small file system of their own (a tmpfs mounted at
// `racine`/disk, each folder bound at its usual place: needs the right to
// mount), every mount taken away with the test, a failed one included.
class DisqueDeLaMachine {
public:
    DisqueDeLaMachine(const fs::path& racine, const std::vector<std::string>& dossiers) : m_disque(racine / "disk")
    {
        fs::create_directories(m_disque);
        if (::mount("tmpfs", m_disque.c_str(), "tmpfs", 0, "size=16m,mode=0755") != 0)
            return;
        m_montes.push_back(m_disque);
        for (const std::string& d : dossiers) {
            fs::create_directories(m_disque / d);
            fs::create_directories(racine / d);
            if (::mount((m_disque / d).c_str(), (racine / d).c_str(), nullptr, MS_BIND, nullptr) != 0)
                return;
            m_montes.push_back(racine / d);
        }
        m_monte = true;
    }
    ~DisqueDeLaMachine()
    {
        for (auto it = m_montes.rbegin(); it != m_montes.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
    }
    bool monte() const { return m_monte; }
    void remplit() const
    {
        std::ofstream f(m_disque / "filler", std::ios::binary);
        const std::string bloc(1 << 16, 'x');
        while (f.write(bloc.data(), static_cast<std::streamsize>(bloc.size())) && f.flush()) {
        }
        f.close();
        // What a block left is taken too.
        std::ofstream reste(m_disque / "filler-end", std::ios::binary);
        while (reste.put('x') && reste.flush()) {
        }
    }
    void libere() const
    {
        fs::remove(m_disque / "filler");
        fs::remove(m_disque / "filler-end");
    }

private:
    fs::path m_disque;
    std::vector<fs::path> m_montes;
    bool m_monte = false;
};

// The working pictures of this user in `dossier`.
std::vector<fs::path> images_travail(const fs::path& dossier)
{
    std::vector<fs::path> images;
    for (const auto& e : fs::directory_iterator(dossier))
        if (e.is_regular_file() && e.path().filename().string().rfind("e_", 0) == 0)
            images.push_back(e.path());
    return images;
}

} // namespace

// The machine folder (the data folder and the session folder in it) and the
// user's home on one full disk as the system ends the program with a counted
// sample not yet saved, the user's runtime folder on another disk or on the
// full one too. The room the program keeps on the data folder's disk takes
// the copy, else another folder does, and the next start, with room again,
// offers it; where nothing takes it, the exit says so in the trail, the
// sample's working picture stays, and the next start tells the user what
// was lost and where the picture is. No sample is lost untold.
TEST(FinSysteme, SigtermOnAFullMachineAndHomeLosesNoSampleUntold)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    ZENT_ROOT_ONLY("mounts a small file system");
    for (const bool execution_pleine : {false, true}) {
        SCOPED_TRACE(execution_pleine ? "the runtime folder on the full disk" : "the runtime folder elsewhere");
        SourceOdbc source;
        source.tables_lims();
        RobotFactice robot;
        Machine m;
        m.identite.name = system_identity().user_name();
        m.identite.superuser = system_identity().is_superuser();
        m.identite.groups = system_identity().group_names();
        m.identite.machine = system_identity().machine_name();
        const fs::path racine = m.racine();
        std::vector<std::string> dossiers = {"common", "home"};
        if (execution_pleine)
            dossiers.push_back("run");
        const DisqueDeLaMachine disque(racine, dossiers);
        if (!disque.monte())
            GTEST_SKIP() << "no tmpfs could be mounted here";
        const fs::path donnees = racine / "common/ZentK5";
        const fs::path sca = donnees / "sca";
        fs::create_directories(sca);
        fs::create_directories(racine / "etc");
        ecrit_reglages_robot(racine / "etc", robot, source, sca);
        ASSERT_TRUE(installe_dossier_machine(racine / "common"));
        // The next start in-process takes the same runtime folder.
        const fs::path run = execution_pleine ? racine / "run" : m.dossier_instance();
        const SessionBureau session = session_bureau(racine / "home", run);
        std::vector<fs::path> images;
        {
            std::vector<std::string> env = session.environnement(racine);
            env.push_back("ZENT_RESOURCES=" + ressources_avec_image(racine).string());
            ProcessusProgramme p(environnement_avec(env), false);
            ASSERT_TRUE(p.lance());
            compte_plaque_du_robot(robot, p);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            // The working pictures are in the user's own folder of the data folder.
            images = images_travail(to_fs_path(dossier_utilisateur(from_fs_path(donnees))));
            ASSERT_FALSE(images.empty());

            disque.remplit();
            p.signale(SIGTERM);
            const std::optional<int> statut = p.attend_fin(DELAI_PROCESSUS);
            ASSERT_TRUE(statut.has_value()) << "still running after SIGTERM";
            EXPECT_TRUE(WIFEXITED(*statut)) << *statut;
        }
        disque.libere();
        write_file(racine / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\n");

        // One entry, in the data folder's list or the runtime folder's: a
        // copy (through the room kept for such an end, or in the runtime
        // folder), else the loss.
        std::vector<CopieRecuperation> notes;
        for (const CString& liste : {liste_de(donnees), liste_de(run, false)})
            for (const CopieRecuperation& c : CListe_recuperation(liste).lit())
                notes.push_back(c);
        ASSERT_EQ(notes.size(), 1u);
        const CString titre = notes[0].titre;
        if (!notes[0].perte()) {
            EXPECT_TRUE(contient(m.messages(), "Recovery copy of session \"" + titre.ToUtf8() + "\" written: \"" +
                                                   notes[0].copie.ToUtf8() + "\""));
            redemarre_et_restaure(m, notes[0].copie);
            continue;
        }
        EXPECT_TRUE(contient(m.messages(), "Recovery copy of session \"" + titre.ToUtf8() + "\" could not be written"));
        // The sample's working picture stays for the next start.
        for (const fs::path& image : images)
            EXPECT_TRUE(fs::is_regular_file(image)) << image;

        // The next start, with room again, tells what was lost and where
        // the sample's picture is kept.
        m.hote.expect_box(IDS_RECUPERATION_PERDUE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        {
            CZentApp app(m.services());
            ASSERT_TRUE(app.InitInstance());
            EXPECT_TRUE(m.hote.done());
            app.ferme_programme();
            app.ExitInstance();
        }
        const auto boite = std::find_if(m.hote.boxes.begin(), m.hote.boxes.end(),
                                        [](const auto& b) { return b.string_id == IDS_RECUPERATION_PERDUE; });
        ASSERT_NE(boite, m.hote.boxes.end());
        EXPECT_GE(boite->text.Find(titre), 0) << boite->text.ToUtf8();
        for (const fs::path& image : images) {
            const fs::path gardee = image.parent_path() / "Recovered pictures" / image.filename();
            EXPECT_TRUE(fs::is_regular_file(gardee)) << gardee;
            EXPECT_GE(boite->text.Find(from_fs_path(gardee)), 0) << boite->text.ToUtf8();
        }
    }
}

namespace {

// Two users of the machine, in its program's shared group and among its
// administrators (so that both work in the machine's data folder).
struct DeuxUtilisateurs {
    UtilisateurSysteme a;
    UtilisateurSysteme b;
};

// Nothing when the machine has none of the groups the program takes for its
// administrators.
std::optional<DeuxUtilisateurs> deux_utilisateurs(const fs::path& commun)
{
    struct stat etat {};
    if (::stat(commun.c_str(), &etat) != 0)
        return std::nullopt;
    for (const std::string& nom : group_settings().administrator_groups)
        if (const std::optional<unsigned> administrateurs = system_identity().group_id(nom)) {
            const std::vector<gid_t> groupes{etat.st_gid, static_cast<gid_t>(*administrateurs)};
            return DeuxUtilisateurs{{64301, etat.st_gid, groupes}, {64302, etat.st_gid, groupes}};
        }
    return std::nullopt;
}

// Gives `dossier` and what it holds to `uid`.
void donne(const fs::path& dossier, uid_t uid)
{
    ASSERT_EQ(::chown(dossier.c_str(), uid, static_cast<gid_t>(-1)), 0);
    for (const auto& e : fs::recursive_directory_iterator(dossier))
        ASSERT_EQ(::lchown(e.path().c_str(), uid, static_cast<gid_t>(-1)), 0);
}

// What the test itself made in the shared folder, shared as the program
// shares it: the group's, its folders open to the group, its files
// readable by it (each user's files there are that user's to write).
void partage_avec_le_groupe(const fs::path& dossier, gid_t groupe)
{
    const auto partage = [groupe](const fs::path& p) {
        ASSERT_EQ(::lchown(p.c_str(), static_cast<uid_t>(-1), groupe), 0);
        fs::permissions(p,
                        fs::is_directory(fs::symlink_status(p))
                            ? fs::perms::group_read | fs::perms::group_write | fs::perms::group_exec
                            : fs::perms::group_read,
                        fs::perm_options::add);
    };
    partage(dossier);
    for (const auto& e : fs::recursive_directory_iterator(dossier))
        partage(e.path());
}

// For a scope, the test acts as `qui` (its ids and groups), as that user's
// program does: a user's recovery list is believed by its owner alone.
class CommeUtilisateur {
public:
    explicit CommeUtilisateur(const UtilisateurSysteme& qui)
    {
        m_groupes.resize(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        m_groupes.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(m_groupes.size()), m_groupes.data()), 0)));
        if (::setgroups(qui.groupes.size(), qui.groupes.data()) != 0 || ::setegid(qui.gid) != 0 ||
            ::seteuid(qui.uid) != 0)
            ADD_FAILURE() << "could not act as user " << qui.uid;
    }
    ~CommeUtilisateur()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(m_groupes.size(), m_groupes.data()) != 0)
            ADD_FAILURE() << "could not act as root again";
    }
    CommeUtilisateur(const CommeUtilisateur&) = delete;
    CommeUtilisateur& operator=(const CommeUtilisateur&) = delete;

private:
    std::vector<gid_t> m_groupes;
};

// The recovery list of the user `qui` in the data folder `donnees`, read as
// that user.
std::vector<CopieRecuperation> lit_comme(const UtilisateurSysteme& qui, const fs::path& donnees)
{
    const CommeUtilisateur comme(qui);
    return CListe_recuperation(liste_de(donnees)).lit();
}

// Waits, within the bound, for an entry of the trail holding every one of
// `textes`, while `p` runs; the entries before the `depuis`th are passed by.
bool attend_entree(const Machine& m, ProcessusProgramme& p, const std::vector<std::string>& textes, size_t depuis = 0)
{
    const auto trouvee = [&] {
        const std::vector<std::string> entrees = m.entrees();
        for (size_t i = depuis; i < entrees.size(); ++i)
            if (std::all_of(textes.begin(), textes.end(),
                            [&](const std::string& t) { return entrees[i].find(t) != std::string::npos; }))
                return true;
        return false;
    };
    return attend_ecriture(m.commun(), p, DELAI_PROCESSUS, trouvee);
}

} // namespace

// Two users' programs on one machine folder, each user's list of copies
// their own. A's program counts a plate from the robot and the system ends
// it: its copy is listed. A starts again and is offered the copy; while that
// program runs, B's program starts, ends and starts again: B is offered only
// B's own copy, never A's, and nothing of A's is deleted. A's program is then
// killed. At A's next start A is offered the copy again, which holds the
// sample.
TEST(FinSysteme, EachUserOfOneMachineFolderIsOfferedOnlyTheirOwnCopy)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    ZENT_ROOT_ONLY("runs the programs as two users");
    SourceOdbc source;
    source.tables_lims();
    fs::permissions(source.dossier().path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(source.base(), fs::perms::all & ~fs::perms::others_exec & ~fs::perms::group_exec &
                                       ~fs::perms::owner_exec);
    RobotFactice robot;
    Machine m;
    const fs::path racine = m.racine();
    fs::permissions(racine, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    ASSERT_TRUE(installe_dossier_machine(racine / "common"));
    const std::optional<DeuxUtilisateurs> u = deux_utilisateurs(racine / "common");
    if (!u)
        GTEST_SKIP() << "the machine has none of the administrators' groups (sudo, wheel, admin) that would "
                        "give both users the machine's data folder";
    partage_avec_le_groupe(racine / "common", u->a.gid);
    const fs::path sca = racine / "sca";
    fs::create_directories(sca);
    donne(sca, u->a.uid);
    fs::create_directories(racine / "etc-robot");
    ecrit_reglages_robot(racine / "etc-robot", robot, source, sca);
    fs::create_directories(racine / "etc");
    write_file(racine / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\n");
    const fs::path ressources = ressources_avec_image(racine);
    // Each user's desktop session, in their own home.
    const auto environnement = [&](const UtilisateurSysteme& qui, const char* nom, bool robot_lims) {
        const SessionBureau s =
            session_bureau(racine / (std::string("home-") + nom), racine / (std::string("run-") + nom));
        donne(s.home, qui.uid);
        donne(s.run, qui.uid);
        std::vector<std::string> env = s.environnement(racine);
        env.push_back("ZENT_RESOURCES=" + ressources.string());
        if (robot_lims)
            env.push_back("ZENT_SYSTEM_SETTINGS=" + (racine / "etc-robot").string());
        return environnement_avec(env);
    };
    const std::string nom_a = std::to_string(u->a.uid);
    const std::string nom_b = std::to_string(u->b.uid);

    // A counts a plate; the system ends the program.
    {
        ProcessusProgramme p(environnement(u->a, "a", true), false, u->a);
        ASSERT_TRUE(p.lance());
        compte_plaque_du_robot(robot, p);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        p.signale(SIGTERM);
        ASSERT_TRUE(p.attend_fin(DELAI_PROCESSUS).has_value()) << "still running after SIGTERM";
    }
    // A's copy, in A's own list of the data folder.
    const fs::path donnees = racine / "common/ZentK5";
    const std::vector<CopieRecuperation> copies_a = lit_comme(u->a, donnees);
    ASSERT_EQ(copies_a.size(), 1u);
    const CopieRecuperation copie_a = copies_a[0];
    EXPECT_EQ(copie_a.auteur.utilisateur, CString::FromUtf8(nom_a));
    const std::string chemin_a = copie_a.copie.ToUtf8();

    // B's own copy, left by an earlier run of B's and noted in B's own list.
    const fs::path fichier_b = donnees / "Session of B.recovery";
    write_file(fichier_b, "b");
    ASSERT_EQ(::chown(fichier_b.c_str(), u->b.uid, u->b.gid), 0);
    partage_avec_le_groupe(donnees, u->a.gid);
    {
        const CommeUtilisateur comme_b(u->b);
        // The machine's own name: the test's identity is a fake one.
        CListe_recuperation(liste_de(donnees)).note({true, u"", u"Session of B", from_fs_path(fichier_b), {},
                                                     {CString::FromUtf8(nom_b), system_identity().machine_name(), ""}});
    }

    // A starts again: offered A's copy, the program waits for the answer.
    ProcessusProgramme a(environnement(u->a, "a", false), true, u->a);
    ASSERT_TRUE(a.lance());
    ASSERT_TRUE(attend_entree(m, a, {nom_a + " - ", "offered", chemin_a}));

    // B starts, ends, and starts again while A's program runs: each time
    // offered B's own copy only.
    for (int demarrage = 1; demarrage <= 2; ++demarrage) {
        SCOPED_TRACE(demarrage);
        ProcessusProgramme b(environnement(u->b, "b", false), true, u->b);
        ASSERT_TRUE(b.lance());
        ASSERT_TRUE(attend_entree(m, b, {nom_b + " - ", "offered", fichier_b.string()}));
        b.signale(SIGTERM);
        ASSERT_TRUE(b.attend_fin(DELAI_PROCESSUS).has_value()) << "still running after SIGTERM";
        EXPECT_TRUE(fs::exists(chemin_a));
    }
    ASSERT_TRUE(a.en_cours());
    a.signale(SIGKILL);
    ASSERT_TRUE(a.attend_fin(DELAI_PROCESSUS).has_value());

    // Nothing of B's names A's copy; A's copy and its line are still there.
    for (const std::string& e : m.entrees())
        EXPECT_FALSE(e.find(nom_b + " - ") != std::string::npos && e.find(chemin_a) != std::string::npos) << e;
    EXPECT_TRUE(fs::exists(chemin_a));
    const std::vector<CopieRecuperation> restantes = lit_comme(u->a, donnees);
    EXPECT_EQ(std::count(restantes.begin(), restantes.end(), copie_a), 1);

    // A's next start: offered A's copy again, and never B's; the copy
    // holds the counted sample.
    const size_t avant_reprise = m.entrees().size();
    {
        ProcessusProgramme reprise(environnement(u->a, "a", false), true, u->a);
        ASSERT_TRUE(reprise.lance());
        EXPECT_TRUE(attend_entree(m, reprise, {nom_a + " - ", "offered", chemin_a}, avant_reprise));
        reprise.signale(SIGKILL);
        ASSERT_TRUE(reprise.attend_fin(DELAI_PROCESSUS).has_value());
    }
    const std::vector<std::string> entrees = m.entrees();
    for (size_t i = avant_reprise; i < entrees.size(); ++i)
        EXPECT_EQ(entrees[i].find(fichier_b.string()), std::string::npos) << entrees[i];
    const std::string octets = read_file(chemin_a);
    CSession_compteur session;
    ASSERT_NO_THROW(lit_session_compteur(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()),
                                         session));
    ASSERT_EQ(session.nombre(), 1);
    EXPECT_EQ(session.echantillons().front()->m_numero, CString(u"R7"));
    // B's copy stays for B.
    EXPECT_TRUE(fs::exists(fichier_b));
}
