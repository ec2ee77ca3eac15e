// Two users of one group on one machine folder, as the installation makes
// it (the common folder and the data folder the group's, mode 3770). Each
// runs in a child process of their own, with their own user and group ids:
// the second puts regular files and links at the first's folder, picture
// and list names, and lines in the list earlier versions shared, before and
// after the first starts. Nothing of the second's is read as a picture of
// the first's, nothing of the first's is deleted, moved or left behind, and
// a folder that cannot be had is told with the system's reason.
//
// The users are ids of their own, not entries of the system's user list:
// the kernel checks ids only. Needs root to take them (CI runs as root).

#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "model/fichiers/dossier_utilisateur.h"
#include "model/echantillons/session_non_lue.h"
#include "model/echantillons/empreinte_session.h"
#include "model/fichiers/images_notees.h"
#include "model/recuperation/recuperation.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "tests/model/echantillons/sessions_deux_echantillons.h"
#include "platform/core/regular_file.h"
#include "resource_ids.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/resource_root.h"

#include "tests/support/root_only.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/types.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr gid_t GROUPE = 47300;
constexpr uid_t PREMIER = 47301;  // the lab user whose work is at stake
constexpr uid_t SECOND = 47302;   // another member of the group
constexpr uid_t TROISIEME = 47303;

// Runs `corps` as `uid` of the group alone, in a child process; what it
// found wrong comes back as text (empty: nothing).
std::string comme(uid_t uid, const std::function<std::string()>& corps)
{
    int tube[2];
    if (::pipe(tube) != 0)
        return "no pipe";
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::close(tube[0]);
        std::string resultat;
        if (::setgroups(1, &GROUPE) != 0 || ::setgid(GROUPE) != 0 || ::setuid(uid) != 0)
            resultat = std::string("ids not taken: ") + std::strerror(errno);
        else
            resultat = corps();
        (void)!::write(tube[1], resultat.data(), resultat.size());
        ::_exit(0);
    }
    ::close(tube[1]);
    std::string texte;
    char bloc[4096];
    for (ssize_t n; (n = ::read(tube[0], bloc, sizeof bloc)) > 0;)
        texte.append(bloc, static_cast<size_t>(n));
    ::close(tube[0]);
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        texte += " (the child did not end normally)";
    return texte;
}

std::string contenu(const fs::path& chemin)
{
    std::error_code ec;
    return fs::exists(chemin, ec) ? read_file(chemin) : std::string();
}

struct Etat {
    uid_t proprietaire = 0;
    mode_t mode = 0;
};
std::optional<Etat> etat_de(const fs::path& chemin)
{
    struct stat e {};
    if (::lstat(chemin.c_str(), &e) != 0)
        return std::nullopt;
    return Etat{e.st_uid, e.st_mode};
}

// Each picture of the loaded records: the first user's own file in `dossier`
// holding the bytes of the picture the session was made from.
std::string verifie_images(const std::vector<std::pair<CString, std::string>>& images, const fs::path& dossier)
{
    std::string faux;
    for (const auto& [chemin, attendu] : images) {
        const fs::path p = to_fs_path(chemin);
        const std::optional<Etat> e = etat_de(p);
        if (chemin.IsEmpty() || p.parent_path() != dossier)
            faux += "picture outside the user's folder: " + chemin.ToUtf8() + "\n";
        else if (!e || !S_ISREG(e->mode) || e->proprietaire != ::geteuid())
            faux += "picture not the user's own file: " + chemin.ToUtf8() + "\n";
        else if (contenu(p) != attendu)
            faux += "picture not the session's: " + chemin.ToUtf8() + "\n";
    }
    return faux;
}

struct DeuxUtilisateurs : ::testing::Test {
    void SetUp() override
    {
        ZENT_ROOT_ONLY("two users are taken with setuid");
        // The machine folder as the installation makes it.
        fs::permissions(racine.path(), fs::perms(0755));
        fs::create_directories(donnees);
        for (const fs::path& d : {commun, donnees}) {
            ASSERT_EQ(::chown(d.c_str(), 0, GROUPE), 0);
            ASSERT_EQ(::chmod(d.c_str(), 03770), 0);
        }
        // The first user's sessions (two samples each, their pictures kept
        // in the file), in that user's own folder.
        fs::create_directories(maison);
        sca = session_compteur_deux_echantillons(maison);
        bio = session_antibio_deux_echantillons(maison);
        fs::copy_file(sca, maison / "keep.sca.recovery");
        for (const auto& e : fs::recursive_directory_iterator(maison))
            ASSERT_EQ(::lchown(e.path().c_str(), PREMIER, GROUPE), 0);
        ASSERT_EQ(::chown(maison.c_str(), PREMIER, GROUPE), 0);
        ASSERT_EQ(::chmod(maison.c_str(), 0700), 0);
    }

    // The names the first user's program gives the pictures of both sessions.
    std::vector<std::string> noms_images() const
    {
        std::vector<std::string> noms;
        for (int rang = 1; rang <= 3; ++rang) {
            const CString numero = CString::Formatted(u"S%d", rang);
            noms.push_back(nom_image_compteur(u"alice", 1, rang, u'A').nom(numero).ToUtf8());
            noms.push_back(nom_image_antibio(u"alice", 2, rang).nom(CString::Formatted(u"B%d", rang)).ToUtf8());
        }
        return noms;
    }

    // Opens both sessions as the first user's program does, its pictures
    // written back into `dossier`; the records' picture paths, each with the
    // bytes it must hold.
    std::vector<std::pair<CString, std::string>> ouvre_sessions(const fs::path& dossier, std::string& faux) const
    {
        std::vector<std::pair<CString, std::string>> images;
        CSession_compteur session;
        session.m_document.m_ecrit_images = true;
        session.m_document.m_dossier_donnees = from_fs_path(dossier);
        session.m_document.m_utilisateur = u"alice";
        session.m_document.m_numero_document = 1;
        try {
            CFile f(from_fs_path(sca), CFile::modeRead | CFile::shareDenyWrite);
            CArchive ar(&f, CArchive::load);
            session.lit(ar, nullptr, 0);
        } catch (const CException&) {
            faux += "counter session not read\n";
            return images;
        }
        for (size_t i = 0; i < session.echantillons().size(); ++i)
            images.emplace_back(session.echantillons()[i]->m_images[0].chemin,
                                contenu(maison / ("plate" + std::to_string(i + 1) + ".png")));
        CDocument_echantillons doc;
        doc.m_ecrit_images = true;
        doc.m_dossier_donnees = from_fs_path(dossier);
        doc.m_utilisateur = u"alice";
        doc.m_numero_document = 2;
        try {
            CFile f(from_fs_path(bio), CFile::modeRead | CFile::shareDenyWrite);
            const SessionAntibioLue lue = lit_session_antibio(f, false, doc);
            for (size_t i = 0; i < lue.echantillons.size(); ++i)
                images.emplace_back(lue.echantillons[i]->m_chemin_image,
                                    contenu(maison / ("plate" + std::to_string(11 + i) + ".png")));
        } catch (const CException&) {
            faux += "zone session not read\n";
        }
        if (images.size() != 4)
            faux += "not every sample read\n";
        return images;
    }

    // Opens both sessions as the program does when no folder of the user's
    // could be had: nothing written back, each picture kept in memory; the
    // pictures so kept.
    static int ouvre_sessions_sans_dossier(const fs::path& sca, const fs::path& bio, std::string& faux)
    {
        int gardees = 0;
        CSession_compteur session;
        session.m_vignettes = false;
        session.m_document.m_ecrit_images = true;
        session.m_document.m_utilisateur = u"carol";
        session.m_document.m_numero_document = 1;
        try {
            CFile f(from_fs_path(sca), CFile::modeRead | CFile::shareDenyWrite);
            CArchive ar(&f, CArchive::load);
            session.lit(ar, nullptr, 0);
        } catch (const CException&) {
            faux += "counter session not read\n";
        }
        for (const auto& e : session.echantillons())
            gardees += e->m_images[0].chemin.IsEmpty() && e->m_images[0].en_memoire ? 1 : 0;
        CDocument_echantillons doc;
        doc.m_ecrit_images = true;
        doc.m_utilisateur = u"carol";
        doc.m_numero_document = 2;
        try {
            CFile f(from_fs_path(bio), CFile::modeRead | CFile::shareDenyWrite);
            for (const auto& e : lit_session_antibio(f, false, doc).echantillons)
                gardees += e->m_chemin_image.IsEmpty() && e->m_image_en_memoire ? 1 : 0;
        } catch (const CException&) {
            faux += "zone session not read\n";
        }
        return gardees;
    }

    TempFolder racine{"deux"};
    fs::path commun = racine.path() / "common";
    fs::path donnees = commun / "ZentK5";
    fs::path maison = racine.path() / "alice";
    fs::path sca, bio;
    std::string propre_premier = "user." + std::to_string(PREMIER);
};

TEST_F(DeuxUtilisateurs, NothingOfTheSecondIsReadAndNothingOfTheFirstIsLost)
{
    const std::string autre_image = "the second user's plate";
    // Before the first user's start: the second takes the first's folder
    // name and the next one (a link), puts files and links at the first's
    // picture and list names, and a line in the shared list of earlier
    // versions naming a file of the first's.
    ASSERT_EQ(comme(SECOND,
                    [&]() -> std::string {
                        std::string faux;
                        const fs::path pris = donnees / propre_premier;
                        if (::mkdir(pris.c_str(), 0777) != 0 || ::chmod(pris.c_str(), 0777) != 0)
                            return "folder name not taken";
                        if (::symlink(pris.c_str(), (donnees / (propre_premier + ".2")).c_str()) != 0)
                            return "link not made";
                        for (const std::string& nom : noms_images()) {
                            write_file(donnees / nom, autre_image);
                            write_file(pris / nom, autre_image);
                            ::chmod((donnees / nom).c_str(), 0666);
                        }
                        for (const std::string& liste :
                             {".working-pictures." + std::to_string(PREMIER), "recovery." + std::to_string(PREMIER) + ".lst",
                              ".set-aside." + std::to_string(PREMIER)}) {
                            write_file(pris / liste, (donnees / noms_images().front()).string() + "\n");
                            if (::symlink((pris / liste).c_str(), (donnees / liste).c_str()) != 0)
                                faux += "list link not made\n";
                        }
                        write_file(donnees / "recovery.lst", "C\t" + sca.string() + "\tkeep\t" +
                                                                 (maison / "keep.sca.recovery").string() + "\n");
                        ::chmod((donnees / "recovery.lst").c_str(), 0666);
                        return faux;
                    }),
              "");

    // The first user's start: a folder of the user's own, the sessions'
    // pictures written into it.
    const fs::path propre = donnees / (propre_premier + ".3");
    ASSERT_EQ(comme(PREMIER,
                    [&]() -> std::string {
                        std::string faux;
                        const CString dossier = dossier_utilisateur(from_fs_path(donnees));
                        if (to_fs_path(dossier) != propre)
                            return "user's folder: " + dossier.ToUtf8();
                        const std::optional<Etat> e = etat_de(propre);
                        if (!e || !S_ISDIR(e->mode) || e->proprietaire != PREMIER || (e->mode & 07777) != 0700)
                            return "user's folder is not the user's alone";
                        faux += verifie_images(ouvre_sessions(propre, faux), propre);
                        // Opened again where the other's files stand at the very
                        // names: new files of the user's beside them.
                        const auto partagees = ouvre_sessions(donnees, faux);
                        faux += verifie_images(partagees, donnees);
                        // The lists the other made or linked name nothing.
                        if (!images_notees(from_fs_path(donnees)).empty())
                            faux += "another user's list of pictures believed\n";
                        if (!CListe_recuperation(chemin_liste_recuperation(from_fs_path(donnees), true)).lit().empty())
                            faux += "another user's recovery list believed\n";
                        if (images_notees(dossier).size() != 4)
                            faux += "the user's own list does not name the pictures written\n";
                        // Cleared as a start clears the pictures of this folder.
                        for (const auto& [chemin, octets] : partagees)
                            (void)::unlink(chemin.ToUtf8().c_str());
                        return faux;
                    }),
              "");

    // After the start: nothing can be put into, taken from or renamed in the
    // first user's folder; the second tries every way.
    ASSERT_EQ(comme(SECOND,
                    [&]() -> std::string {
                        std::string faux;
                        if (::open((propre / "planted.png").c_str(), O_WRONLY | O_CREAT, 0666) >= 0 || errno != EACCES)
                            faux += "a file could be put into the user's folder\n";
                        if (::symlink("/etc/passwd", (propre / noms_images()[2]).c_str()) == 0 || errno != EACCES)
                            faux += "a link could be put into the user's folder\n";
                        if (::rename(propre.c_str(), (donnees / "taken").c_str()) == 0)
                            faux += "the user's folder could be renamed\n";
                        for (const std::string& nom : noms_images())
                            if (::unlink((propre / nom).c_str()) == 0)
                                faux += "a picture of the user's could be removed\n";
                        return faux;
                    }),
              "");

    // The next start of the first user clears the user's working pictures
    // only, and what the earlier version's shared list names stays.
    ASSERT_EQ(comme(PREMIER,
                    [&]() -> std::string {
                        std::string faux;
                        CReglages_application reglages = settings_installed_at(racine.path());
                        reglages.definit_nom_utilisateur(u"alice");
                        const CString dossier = dossier_utilisateur(from_fs_path(donnees));
                        reglages.efface_images_temporaires(dossier);
                        reglages.efface_images_temporaires(from_fs_path(donnees));
                        for (const auto& e : fs::directory_iterator(propre))
                            if (e.path().filename().string().front() != '.')
                                faux += "left behind: " + e.path().string() + "\n";
                        (void)CListe_recuperation::ancienne(from_fs_path(donnees / "recovery.lst")).lit();
                        if (!fs::exists(maison / "keep.sca.recovery"))
                            faux += "the user's own copy was deleted\n";
                        return faux;
                    }),
              "");
    // Nothing of the second user's was touched.
    for (const std::string& nom : noms_images()) {
        EXPECT_EQ(contenu(donnees / nom), autre_image) << nom;
        EXPECT_EQ(contenu(donnees / propre_premier / nom), autre_image) << nom;
    }
    EXPECT_TRUE(fs::is_symlink(donnees / (propre_premier + ".2")));
    EXPECT_TRUE(fs::exists(maison / "keep.sca.recovery"));
}

// Every name of a user's folder taken by another member (a folder open to
// all, links, a pipe, files, a folder of theirs): no folder, and the reason
// is the system's own (the names are another user's: access denied), never
// a guess. What the start tells names the names held and what the user can
// do; opening sessions, recording a sample and the recovery lists write
// nothing of the user's anywhere (neither in the shared folder nor where the
// program runs), and a picture's box names the path tried in the user's
// own folder.
TEST_F(DeuxUtilisateurs, AFolderThatCannotBeHadIsToldWithTheSystemsReason)
{
    const std::string propre = "user." + std::to_string(TROISIEME);
    const auto nom = [&](int rang) { return rang == 1 ? propre : propre + "." + std::to_string(rang); };
    ASSERT_EQ(comme(SECOND,
                    [&]() -> std::string {
                        const fs::path premier = donnees / nom(1);
                        bool fait = ::mkdir(premier.c_str(), 0777) == 0 && ::chmod(premier.c_str(), 0777) == 0;
                        fait = fait && ::symlink(premier.c_str(), (donnees / nom(2)).c_str()) == 0;
                        fait = fait && ::mkfifo((donnees / nom(3)).c_str(), 0666) == 0;
                        write_file(donnees / nom(4), "theirs");
                        fait = fait && ::mkdir((donnees / nom(5)).c_str(), 0700) == 0;
                        fait = fait && ::symlink("/nowhere", (donnees / nom(6)).c_str()) == 0;
                        fait = fait && ::mkdir((donnees / nom(7)).c_str(), 0755) == 0;
                        write_file(donnees / nom(8), "theirs too");
                        // The user's list names in the shared folder itself.
                        fait = fait && ::mkfifo((donnees / ("recovery." + std::to_string(TROISIEME) + ".lst")).c_str(),
                                                0666) == 0;
                        return fait ? std::string() : std::string("names not taken: ") + std::strerror(errno);
                    }),
              "");
    const fs::path ici = racine.path() / "where-it-runs";
    fs::create_directories(ici);
    ASSERT_EQ(::chown(ici.c_str(), TROISIEME, GROUPE), 0);
    // The user's own copies of the sessions.
    const fs::path siennes = racine.path() / "carol";
    fs::create_directories(siennes);
    for (const fs::path& f : {sca, bio}) {
        fs::copy_file(f, siennes / f.filename());
        ASSERT_EQ(::chown((siennes / f.filename()).c_str(), TROISIEME, GROUPE), 0);
    }
    ASSERT_EQ(::chown(siennes.c_str(), TROISIEME, GROUPE), 0);
    ASSERT_EQ(comme(TROISIEME,
                    [&]() -> std::string {
                        std::string faux;
                        if (::chdir(ici.c_str()) != 0)
                            return "no folder to run in";
                        int erreur = 0;
                        const CString dossier = dossier_utilisateur(from_fs_path(donnees), &erreur);
                        if (!dossier.IsEmpty())
                            return "a folder given: " + dossier.ToUtf8();
                        if (erreur != EACCES)
                            faux += std::string("reason: ") + std::strerror(erreur) + "\n";
                        // The start's word: every name held, and what to do.
                        const CString dit = dossier_utilisateur_introuvable(from_fs_path(donnees));
                        for (int rang = 1; rang <= 8; ++rang)
                            if (dit.Find(CString::FromUtf8("\"" + nom(rang) + "\"")) < 0)
                                faux += "the start does not name " + nom(rang) + ": " + dit.ToUtf8() + "\n";
                        if (dit.Find(u"administrator") < 0)
                            faux += "the start does not say what to do\n";
                        // Sessions opened as the program opens them without
                        // a folder of the user's: pictures kept in memory.
                        std::string pas_lues;
                        const int images = ouvre_sessions_sans_dossier(siennes / sca.filename(), siennes / bio.filename(), pas_lues);
                        faux += pas_lues;
                        if (images != 4)
                            faux += "not every picture kept: " + std::to_string(images) + "\n";
                        // A picture recorded names the path it tried, in the
                        // user's own folder.
                        if (chemin_dossier_utilisateur_tente(from_fs_path(donnees)) != from_fs_path(donnees / nom(1)))
                            faux += "the path tried is not the user's own folder's\n";
                        // The recovery lists at the shared folder's names.
                        for (const bool d : {true, false}) {
                            const CListe_recuperation liste(chemin_liste_recuperation(from_fs_path(donnees), d));
                            (void)liste.retire(from_fs_path(ici / "gone.sca.recovery"));
                            liste.oublie_manquantes();
                        }
                        return faux;
                    }),
              "");
    // Nothing of the user's anywhere: not in the shared folder, nor where
    // the program ran.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(donnees, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::optional<Etat> e = etat_de(it->path());
        EXPECT_TRUE(e && e->proprietaire != TROISIEME) << it->path();
    }
    EXPECT_TRUE(fs::is_empty(ici));
}

// A session of the user's in a folder the group shares (sticky, as the
// installation makes it): another member puts a link at its digest file's
// name, which the user cannot remove. Opening it tells the name as held by
// that user and the way out (Save As); the file is kept from being written
// over, and a save under another name goes through.
TEST_F(DeuxUtilisateurs, ANameAnotherUserHoldsBesideASessionIsToldWithTheWayOut)
{
    const fs::path partage = racine.path() / "shared-sessions";
    fs::create_directories(partage);
    ASSERT_EQ(::chown(partage.c_str(), 0, GROUPE), 0);
    ASSERT_EQ(::chmod(partage.c_str(), 03770), 0);
    const fs::path session = partage / "plates.sca";
    fs::copy_file(sca, session);
    ASSERT_EQ(::chown(session.c_str(), TROISIEME, GROUPE), 0);
    const std::string digest = to_fs_path(chemin_empreinte(from_fs_path(session))).string();
    ASSERT_EQ(comme(SECOND,
                    [&]() -> std::string {
                        return ::symlink("/dev/null", digest.c_str()) == 0 ? std::string() : "link not made";
                    }),
              "");
    ASSERT_EQ(comme(TROISIEME,
                    [&]() -> std::string {
                        std::string faux;
                        if (::unlink(digest.c_str()) == 0 || errno != EPERM)
                            faux += "the user could remove it\n";
                        RecordingUi ui;
                        if (signale_session_changee(from_fs_path(session)) != IssueVerification::dite)
                            faux += "not told\n";
                        if (ui.ids() != std::vector<int>{IDS_EMPREINTE_TENUE})
                            faux += "told otherwise\n";
                        else if (ui.boxes[0].text.Find(CString::FromUtf8(std::to_string(SECOND))) < 0 ||
                                 ui.boxes[0].text.Find(from_fs_path(digest)) < 0 ||
                                 ui.boxes[0].text.Find(u"Save As") < 0)
                            faux += "the box does not name the holder, the name and the way out: " +
                                    ui.boxes[0].text.ToUtf8() + "\n";
                        if (!unread_file_protected(session.string()))
                            faux += "the file may be written over\n";
                        release_unread_file(from_fs_path(session));
                        return faux;
                    }),
              "");
}

} // namespace
