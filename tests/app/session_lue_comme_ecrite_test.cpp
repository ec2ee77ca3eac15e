// A session file is read as the program wrote it or told as changed, and a
// file that is no session is never replaced; through the real program: the
// shell's open, Ctrl+S through the frame's command routing, Save As and the
// exit.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "model/echantillons/empreinte_session.h"
#include "model/echantillons/fichier_session.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/doc.h"
#include "platform/ui/doc_template.h"
#include "resource_ids.h"
#include "tests/support/files.h"
#include "tests/support/outside_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// A sparse file of `taille` zero bytes: no disk used.
void fichier_de_zeros(const fs::path& chemin, off_t taille)
{
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, taille), 0);
    ::close(fd);
}

// What a regular file was: the same inode, size and time of change, and
// still nothing but zeros (no data between its holes) when it was so.
struct EtatFichier {
    ino_t inode = 0;
    off_t taille = 0;
    timespec modification{};
    bool zeros = false;
};

EtatFichier etat(const fs::path& chemin)
{
    EtatFichier e;
    struct stat st {};
    if (::stat(chemin.c_str(), &st) != 0)
        return e;
    e.inode = st.st_ino;
    e.taille = st.st_size;
    e.modification = st.st_mtim;
    // Only a regular file is opened: a pipe would wait for a writer.
    const int fd = S_ISREG(st.st_mode) ? ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    if (fd >= 0) {
        e.zeros = ::lseek(fd, 0, SEEK_DATA) < 0 && errno == ENXIO;
        ::close(fd);
    }
    return e;
}

bool meme_etat(const EtatFichier& a, const EtatFichier& b)
{
    return a.inode == b.inode && a.taille == b.taille && a.modification.tv_sec == b.modification.tv_sec &&
           a.modification.tv_nsec == b.modification.tv_nsec && a.zeros == b.zeros;
}

struct FichierBizarre {
    const char* nom;
    const char* extension;
    std::optional<OutsideKind> genre;  // nothing: a regular file of zeros
    off_t taille;                      // of the file of zeros
    const char* dit;                   // what the message says it is
};

constexpr off_t DEUX_GIO = off_t{2} << 30;

const FichierBizarre FICHIERS_BIZARRES[] = {
    {"2 GiB of zeros as .sca", ".sca", std::nullopt, DEUX_GIO, "zeros"},
    {"2 GiB of zeros as .bio", ".bio", std::nullopt, DEUX_GIO, "zeros"},
    {"a file too large as .sca", ".sca", std::nullopt, static_cast<off_t>(OCTETS_MAX_SESSION) + 1, "too large"},
    {"named pipe as .sca", ".sca", OutsideKind::fifo, 0, "named pipe"},
    {"named pipe as .bio", ".bio", OutsideKind::fifo, 0, "named pipe"},
    {"folder as .sca", ".sca", OutsideKind::folder, 0, "folder"},
    {"folder as .bio", ".bio", OutsideKind::folder, 0, "folder"},
};

class SessionLueCommeEcrite : public ProgrammeDemarre {
protected:
    void ouvre(const fs::path& chemin)
    {
        app->OnDDECommand(u"[open(\"" + from_fs_path(chemin) + u"\")]");
        traite_evenements();
    }
    void commande(UINT id)
    {
        execute_command(*app->cadre_principal(), id);
        traite_evenements();
    }
    // The open session saved by Ctrl+S and closed, then one letter of its
    // comment (`commentaire`, its UTF-16 bytes) changed outside the program
    // to `lettre`: the figures still hold together, only the digest tells.
    void sauve_puis_change_dehors(const fs::path& chemin, const std::string& commentaire, char lettre)
    {
        CDocument* session = app->document_actif();
        ASSERT_NE(session, nullptr);
        session->SetModifiedFlag(true);
        commande(ID_ENREGISTRER_SESSION);
        ASSERT_TRUE(m.hote.done());
        session->OnCloseDocument();
        traite_evenements();
        std::string octets = read_file(chemin);
        const size_t ou = octets.find(commentaire);
        ASSERT_NE(ou, std::string::npos);
        octets[ou + 18] = lettre;
        write_file(chemin, octets);
    }
    // The last box shown, or an empty text.
    CString derniere_boite() const { return m.hote.boxes.empty() ? CString() : m.hote.boxes.back().text; }
};

} // namespace

// Each odd file offered as a session, from the shell's open: refused with a
// message naming it and what it is; then a session given its name and saved
// by Ctrl+S, and the exit, leave it as it was (and a pipe never holds the
// program).
TEST_F(SessionLueCommeEcrite, AnOddFileIsToldByItsKindAndNeverReplaced)
{
    std::vector<std::pair<const FichierBizarre*, fs::path>> faits;
    std::vector<fs::path> tubes;
    for (const FichierBizarre& f : FICHIERS_BIZARRES) {
        const fs::path chemin = m.racine() / (std::string("odd ") + std::to_string(faits.size()) + f.extension);
        if (f.genre) {
            std::string pourquoi;
            ASSERT_TRUE(make_outside_name(*f.genre, chemin, {}, pourquoi)) << pourquoi;
            if (*f.genre == OutsideKind::fifo)
                tubes.push_back(chemin);
        } else {
            fichier_de_zeros(chemin, f.taille);
        }
        faits.emplace_back(&f, chemin);
    }
    std::vector<EtatFichier> avant;
    for (const auto& [f, chemin] : faits)
        avant.push_back(etat(chemin));

    for (const auto& [f, chemin] : faits) {
        SCOPED_TRACE(f->nom);
        // Bounds each case's own steps: a blocked open fails the case.
        const PipeBlockBound borne(tubes);
        const size_t vues = m.hote.boxes.size();
        m.hote.expect_box(IDS_ECHEC_OUVERTURE_DOCUMENT, IDOK);
        ouvre(chemin);
        ASSERT_TRUE(m.hote.done());
        ASSERT_GT(m.hote.boxes.size(), vues);
        const CString texte = derniere_boite();
        EXPECT_GE(texte.Find(from_fs_path(chemin)), 0) << texte.ToUtf8();
        EXPECT_GE(texte.Find(CString::FromUtf8(f->dit)), 0) << texte.ToUtf8();

        // A session under that name, saved by Ctrl+S: refused; a name that
        // is no regular file goes to Save As, where the user picks it again.
        // Picked there under the other mode's kind, the counter session is
        // written beside it under its own kind's name.
        CDocument* session = app->document_actif();
        ASSERT_NE(session, nullptr);
        session->SetPathName(from_fs_path(chemin));
        session->SetModifiedFlag(true);
        const bool autre_genre = f->genre && chemin.extension() != ".sca";
        const fs::path a_cote = chemin.string() + ".sca";
        if (f->genre) {
            m.hote.expect_file({from_fs_path(chemin)});
            if (!autre_genre)
                m.hote.expect_box(0, IDOK);
        } else {
            m.hote.expect_box(IDS_SESSION_NON_LUE_PROTEGEE, IDOK);
        }
        commande(ID_ENREGISTRER_SESSION);
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(session->IsModified(), !autre_genre);
        EXPECT_EQ(fs::is_regular_file(a_cote), autre_genre);
        fs::remove(a_cote);
        session->SetPathName(CString());
        session->SetModifiedFlag(false);
        EXPECT_FALSE(borne.fired());
    }
    // The exit, then a new start: every file is as it was.
    redemarre();
    for (size_t i = 0; i < faits.size(); ++i) {
        SCOPED_TRACE(faits[i].first->nom);
        if (faits[i].first->genre)
            EXPECT_TRUE(outside_name_intact(*faits[i].first->genre, faits[i].second));
        else
            EXPECT_TRUE(meme_etat(etat(faits[i].second), avant[i]));
    }
}

namespace {

// The sessions of both modes written by the program before it kept digest
// files: two samples each, pictures kept.
fs::path session_ancienne(const char* extension)
{
    return fs::path(ZENT_SOURCE_DIR) / "tests/model/echantillons/anciennes" / (std::string("deux") + extension);
}

struct Mode {
    const char* extension;
    bool zones;
};

const Mode MODES[] = {{".sca", false}, {".bio", true}};

} // namespace

// In both modes: a session written before digests opens as it always did;
// saved by Ctrl+S, closed, reopened, saved again and reopened, it opens
// with no word each time, its digest file beside it.
TEST_F(SessionLueCommeEcrite, ASessionSavedAndReopenedOpensWithNoWord)
{
    for (const Mode& mode : MODES) {
        SCOPED_TRACE(mode.extension);
        const fs::path chemin = m.racine() / (std::string("suivi") + mode.extension);
        fs::copy_file(session_ancienne(mode.extension), chemin);
        ASSERT_FALSE(fs::exists(from_fs_path(chemin).ToUtf8() + ".digest"));
        for (int tour = 0; tour < 3; ++tour) {
            SCOPED_TRACE(tour);
            const size_t vues = m.hote.boxes.size();
            // The zone mode says once that the rules file of its default
            // set's standard is not installed on a test machine.
            if (mode.zones && tour == 0)
                m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
            ouvre(chemin);
            EXPECT_TRUE(m.hote.done());
            CDocument* session = app->document_actif();
            ASSERT_NE(session, nullptr);
            ASSERT_EQ(session->GetPathName(), from_fs_path(chemin));
            // Nothing said of the file.
            for (size_t b = vues; b < m.hote.boxes.size(); ++b)
                EXPECT_EQ(m.hote.boxes[b].string_id, IDS_REGLES_NON_INSTALLEES) << m.hote.boxes[b].text.ToUtf8();
            EXPECT_EQ(verifie_empreinte_session(from_fs_path(chemin)),
                      tour == 0 ? EtatEmpreinte::absente : EtatEmpreinte::conforme);
            if (tour < 2) {
                session->SetModifiedFlag(true);
                commande(ID_ENREGISTRER_SESSION);
                EXPECT_TRUE(m.hote.done());
                EXPECT_FALSE(session->IsModified());
                EXPECT_EQ(verifie_empreinte_session(from_fs_path(chemin)), EtatEmpreinte::conforme);
            }
            session->OnCloseDocument();
            traite_evenements();
        }
        m.hote.boxes.clear();
    }
}

// A saved session changed outside the program: told when opened, shown as
// it now reads; Ctrl+S and the exit leave the file as it is; Save As under a
// new name keeps the session, and that file opens with no word. (Save As
// onto that very file: the next test.)
TEST_F(SessionLueCommeEcrite, ASessionChangedOutsideIsToldAndSavedOnlyUnderANewName)
{
    const fs::path chemin = m.racine() / "suivi.sca";
    fs::copy_file(session_ancienne(".sca"), chemin);
    ouvre(chemin);
    ASSERT_NO_FATAL_FAILURE(
        sauve_puis_change_dehors(chemin, std::string("p\0l\0a\0t\0e\0 \0r\0e\0a\0d\0", 20), 'x'));
    std::string octets = read_file(chemin);

    m.hote.expect_box(IDS_SESSION_CHANGEE, IDOK);
    ouvre(chemin);
    ASSERT_TRUE(m.hote.done());
    EXPECT_GE(derniere_boite().Find(from_fs_path(chemin)), 0);
    CDocument* session = app->document_actif();
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->GetPathName(), from_fs_path(chemin));

    session->SetModifiedFlag(true);
    m.hote.expect_box(IDS_SESSION_CHANGEE_PROTEGEE, IDOK);
    commande(ID_ENREGISTRER_SESSION);
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(read_file(chemin), octets);

    // The exit: the save it asks for is refused, the exit does not go on.
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDYES).expect_box(IDS_SESSION_CHANGEE_PROTEGEE, IDOK);
    app->ferme_programme();
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(read_file(chemin), octets);

    // Under a new name.
    const fs::path nouveau = m.racine() / "suivi revu.sca";
    m.hote.expect_file({from_fs_path(nouveau)});
    commande(ID_ENREGISTRER_SESSION_SOUS);
    ASSERT_TRUE(m.hote.done());
    EXPECT_FALSE(session->IsModified());
    EXPECT_EQ(read_file(chemin), octets);
    EXPECT_EQ(verifie_empreinte_session(from_fs_path(nouveau)), EtatEmpreinte::conforme);
    session->OnCloseDocument();
    traite_evenements();
    const size_t vues = m.hote.boxes.size();
    ouvre(nouveau);
    EXPECT_EQ(m.hote.boxes.size(), vues);
    ASSERT_NE(app->document_actif(), nullptr);
    EXPECT_EQ(app->document_actif()->GetPathName(), from_fs_path(nouveau));
}

namespace {

// A file kept from being written over, and how it came to be: a session
// changed outside the program (told as it opens), or a file of zeros that
// is no session (refused; an open session is then given its name).
struct FichierRefuse {
    const char* nom;
    const char* extension;
    bool changee;  // else zeros
};

const FichierRefuse FICHIERS_REFUSES[] = {
    {"a zone session changed outside", ".bio", true},
    {"zeros as .sca", ".sca", false},
    {"a counter session changed outside", ".sca", true},
    {"zeros as .bio", ".bio", false},
};

} // namespace

// A refused file is replaced only when the user chooses it again in Save
// As (the chooser has confirmed its replacement): Ctrl+S still leaves it as
// it is, Save As onto it saves the session there, with its digest, and it
// then opens with no word.
TEST_F(SessionLueCommeEcrite, ARefusedFileChosenAgainInSaveAsIsSavedOver)
{
    bool regles_dites = false;
    for (const FichierRefuse& f : FICHIERS_REFUSES) {
        SCOPED_TRACE(f.nom);
        const bool zones = std::string(f.extension) == ".bio";
        const fs::path chemin = m.racine() / (std::string("refus ") + f.nom + f.extension);
        const CString nom = from_fs_path(chemin);
        // The zone mode says once in the run that its rules file is not
        // installed.
        const auto regles = [&] {
            if (zones && !regles_dites)
                m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
            regles_dites = regles_dites || zones;
        };
        if (f.changee) {
            fs::copy_file(session_ancienne(f.extension), chemin);
            regles();
            ouvre(chemin);
            ASSERT_NO_FATAL_FAILURE(
                sauve_puis_change_dehors(chemin, std::string("t\0w\0o\0 \0p\0l\0a\0t\0e\0s\0", 20), 'r'));
            m.hote.expect_box(IDS_SESSION_CHANGEE, IDOK);
            ouvre(chemin);
            ASSERT_TRUE(m.hote.done());
        } else {
            // A session of the mode open, then the file of zeros refused;
            // the session is given that name.
            const fs::path autre = m.racine() / (std::string("autre ") + f.nom + f.extension);
            fs::copy_file(session_ancienne(f.extension), autre);
            regles();
            ouvre(autre);
            fichier_de_zeros(chemin, 65536);
            m.hote.expect_box(IDS_ECHEC_OUVERTURE_DOCUMENT, IDOK);
            ouvre(chemin);
            ASSERT_TRUE(m.hote.done());
            ASSERT_NE(app->document_actif(), nullptr);
            app->document_actif()->SetPathName(nom);
        }
        CDocument* session = app->document_actif();
        ASSERT_NE(session, nullptr);
        ASSERT_EQ(session->GetPathName(), nom);
        const std::string avant = read_file(chemin);
        const EtatFichier etat_avant = etat(chemin);

        session->SetModifiedFlag(true);
        m.hote.expect_box(f.changee ? IDS_SESSION_CHANGEE_PROTEGEE : IDS_SESSION_NON_LUE_PROTEGEE, IDOK);
        commande(ID_ENREGISTRER_SESSION);
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(read_file(chemin), avant);

        // Chosen again in Save As: saved over.
        const size_t vues = m.hote.boxes.size();
        m.hote.expect_file({nom});
        commande(ID_ENREGISTRER_SESSION_SOUS);
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(m.hote.boxes.size(), vues);
        EXPECT_FALSE(session->IsModified());
        // Written anew: a session read from the changed file may hold the
        // very bytes it had, so its digest, not its text, tells the save.
        EXPECT_FALSE(meme_etat(etat(chemin), etat_avant));
        EXPECT_EQ(verifie_empreinte_session(nom), EtatEmpreinte::conforme);
        // Ctrl+S goes on saving there.
        session->SetModifiedFlag(true);
        commande(ID_ENREGISTRER_SESSION);
        EXPECT_EQ(m.hote.boxes.size(), vues);
        EXPECT_FALSE(session->IsModified());
        session->OnCloseDocument();
        traite_evenements();

        ouvre(chemin);
        EXPECT_EQ(m.hote.boxes.size(), vues);
        ASSERT_NE(app->document_actif(), nullptr);
        EXPECT_EQ(app->document_actif()->GetPathName(), nom);
        app->document_actif()->OnCloseDocument();
        traite_evenements();
        m.hote.boxes.clear();
    }
}
