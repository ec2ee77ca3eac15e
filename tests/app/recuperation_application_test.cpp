// Recovery copies in the running program: a session with a sample recorded
// but not saved is copied at the recovery interval (beside its file once it
// has one), the copy goes when the session is saved or closed, the end asked
// by the system keeps it, and the next start offers it: restore, discard or
// keep for later, each answer traced.

#include "tests/app/machine.h"
#include "tests/app/trail_dans_etat.h"
#include "tests/support/photographies.h"
#include "tests/support/root_only.h"

#include "app/main_window.h"
#include "app/retrait_copie.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/fichiers/dossier_utilisateur.h"
#include "model/recuperation/recuperation.h"
#include "platform/ui/controls.h"
#include "platform/ui/doc_template.h"
#include "resource_ids.h"

#include <QCoreApplication>

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>
#include <optional>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool contient(const std::vector<std::string>& lignes, const std::string& texte)
{
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.find(texte) != std::string::npos; });
}

// A start of the program on `m`; the end asked by the system is noted
// instead of stopping the test's event loops.
struct Demarrage {
    // `dossier_execution`: the user's runtime folder, when not the machine's.
    explicit Demarrage(Machine& m, const CString& dossier_execution = {}) : machine(m)
    {
        CZentApp::Services s = m.services();
        if (!dossier_execution.IsEmpty())
            s.dossier_instance = dossier_execution;
        s.arrete_boucles = [this] { boucles_arretees = true; };
        app = std::make_unique<CZentApp>(std::move(s));
    }
    ~Demarrage()
    {
        if (app && !fini) {
            app->ferme_programme();
            app->ExitInstance();
        }
    }
    CCompteurDoc* doc() const { return dynamic_cast<CCompteurDoc*>(app->document_actif()); }
    // Session > Import of a plate, then SAVE on the form: the sample is
    // recorded, the session not saved (no automatic save).
    void enregistre_echantillon()
    {
        CCompteurDoc* d = doc();
        ASSERT_NE(d, nullptr);
        auto* vue = dynamic_cast<CReglagesCompteurView*>(d->vue_reglages());
        ASSERT_NE(vue, nullptr);
        const int avant = d->nombre_echantillons();
        machine.hote.expect_file({CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-H.tif")});
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        vue->item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
        ASSERT_TRUE(press(*vue, IDC_ENREGISTRER_ECHANTILLON));
        ASSERT_EQ(d->nombre_echantillons(), avant + 1);
        ASSERT_TRUE(d->IsModified());
    }
    // The system ends the program (as a signal does in the program's main).
    void fin_systeme()
    {
        app->fin_systeme();
        EXPECT_TRUE(boucles_arretees);
        app->termine_apres_fin_systeme();
        app->ExitInstance();
        fini = true;
    }

    Machine& machine;
    std::unique_ptr<CZentApp> app;
    bool boucles_arretees = false;
    bool fini = false;
};

// This user's list, in the user's own folder of the data folder.
CListe_recuperation liste(const Machine& m)
{
    return CListe_recuperation(
        chemin_liste_recuperation(dossier_utilisateur(from_fs_path(m.racine() / "home/.local/share/ZentK5")), true));
}

} // namespace

TEST(Recuperation, TheIntervalFollowsTheAutomaticSaveOption)
{
    for (const bool automatique : {false, true}) {
        SCOPED_TRACE(automatique);
        Machine m;
        fs::create_directories(m.ini().parent_path());
        write_file(m.ini(), std::string("[ColonyCounter]\nAutomatic save option=") + (automatique ? "1" : "0") + "\n");
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        EXPECT_EQ(m.minuteries.interval(TIMER_RECUPERATION),
                  automatique ? INTERVALLE_RECUPERATION_MS : INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
    }
}

TEST(Recuperation, UnsavedSessionsAreCopiedAtTheIntervalAndTheCopyGoesWhenSaved)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    Demarrage d(m);
    ASSERT_TRUE(d.app->InitInstance());
    CCompteurDoc* doc = d.doc();
    ASSERT_NE(doc, nullptr);
    const CString titre = doc->GetTitle();

    // Nothing to copy yet.
    m.minuteries.advance(INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
    EXPECT_TRUE(liste(m).lit().empty());

    d.enregistre_echantillon();
    m.minuteries.advance(INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
    const CString copie = d.app->copie_recuperation(doc);
    ASSERT_FALSE(copie.IsEmpty());
    EXPECT_TRUE(fs::exists(copie.ToUtf8()));
    EXPECT_EQ(liste(m).lit(), (std::vector<CopieRecuperation>{{true, u"", titre, copie, {}, auteur_courant()}}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_TRUE(contient(m.messages(), "Recovery copy of session \"" + titre.ToUtf8() + "\" written"));

    // Saved: the copy goes, with its line.
    const CString session = from_fs_path(m.racine() / "essai.sca");
    ASSERT_TRUE(doc->DoSave(session));
    EXPECT_FALSE(fs::exists(copie.ToUtf8()));
    EXPECT_TRUE(liste(m).lit().empty());
    EXPECT_TRUE(contient(m.messages(), "removed: the session was saved"));

    // A saved session with a new sample: its copy is beside its file, and
    // the end asked by the system keeps it.
    d.enregistre_echantillon();
    m.minuteries.advance(INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
    EXPECT_EQ(d.app->copie_recuperation(doc), session + u".recovery");
    const std::string session_avant = read_file(session.ToUtf8());
    d.fin_systeme();
    EXPECT_EQ(read_file(session.ToUtf8()), session_avant);  // never written over
    EXPECT_EQ(liste(m).lit(), (std::vector<CopieRecuperation>{{true, session, u"essai.sca", session + u".recovery", {}, auteur_courant()}}));
    const auto messages = m.messages();
    EXPECT_TRUE(contient(messages, "Program ended by the system: 1 session(s) with unsaved changes copied for recovery"));
    EXPECT_EQ(messages.back().rfind("Quit ZENT software", 0), 0u) << messages.back();
}

// A copy that only the list earlier versions shared names (a list any user
// of the folder could write), its line forged to name another session of
// the user's and another title: offered to open as a new session only.
// "Yes" opens it unsaved and unnamed, "No" leaves it; neither deletes or
// moves anything, nor writes a recovery line into the trail, and the other
// session stays as it was.
TEST(Recuperation, ACopyOnlyTheEarlierSharedListNamesOpensAsANewSessionAndIsNeverDiscarded)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const int reponse : {IDYES, IDNO}) {
        SCOPED_TRACE(reponse);
        Machine m;
        const fs::path donnees = m.racine() / "home/.local/share/ZentK5";
        const CString session = from_fs_path(m.racine() / "essai.sca");
        const CString copie = session + u".recovery";
        {
            m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
            Demarrage d(m);
            ASSERT_TRUE(d.app->InitInstance());
            d.enregistre_echantillon();
            ASSERT_TRUE(d.doc()->DoSave(session));
            d.enregistre_echantillon();
            d.fin_systeme();
        }
        ASSERT_EQ(liste(m).lit().size(), 1u);
        fs::remove(liste(m).chemin().ToUtf8());
        const std::string octets_copie = read_file(copie.ToUtf8());
        const fs::path autre = m.racine() / "other.sca";
        fs::copy_file(session.ToUtf8(), autre);
        const std::string octets_autre = read_file(autre);
        // Shared as the earlier versions shared it: its group's to write.
        fs::permissions(donnees, fs::perms::group_all, fs::perm_options::add);
        write_file(donnees / "recovery.lst", "C\t" + autre.string() + "\tforged title\t" + copie.ToUtf8() + "\n");
        fs::permissions(donnees / "recovery.lst", fs::perms::group_write, fs::perm_options::add);
        const size_t lignes_avant = m.messages().size();

        m.hote.expect_box(IDS_RECUPERATION_ANCIENNE, reponse).expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        EXPECT_TRUE(m.hote.done());
        const auto& documents = d.app->modele_compteur()->documents();
        ASSERT_EQ(documents.size(), reponse == IDYES ? 2u : 1u);
        if (reponse == IDYES) {
            auto* ouverte = dynamic_cast<CCompteurDoc*>(documents.back().get());
            ASSERT_NE(ouverte, nullptr);
            EXPECT_EQ(ouverte->nombre_echantillons(), 2);
            EXPECT_TRUE(ouverte->GetPathName().IsEmpty());
            EXPECT_TRUE(ouverte->IsModified());
        }
        const std::vector<std::string> traces = m.messages();
        for (size_t i = lignes_avant; i < traces.size(); ++i)
            EXPECT_EQ(traces[i].find("Recover"), std::string::npos) << traces[i];
        EXPECT_FALSE(contient(traces, "forged title"));
        EXPECT_TRUE(liste(m).lit().empty());
        // Only the opened copy has changes to save; the start's new session has none.
        if (reponse == IDYES)
            m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
        ASSERT_TRUE(d.app->ferme_programme());
        // Nothing deleted, moved or changed.
        EXPECT_EQ(read_file(copie.ToUtf8()), octets_copie);
        EXPECT_EQ(read_file(autre), octets_autre);
        EXPECT_TRUE(fs::exists(donnees / "recovery.lst"));
    }
}

// A copy this user's list names, removed outside the program before the
// next start: that start says so, once, and the trail keeps it.
TEST(Recuperation, ACopyTheListNamesAndThatIsGoneIsToldAtTheNextStart)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Machine m;
    CString copie;
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        d.enregistre_echantillon();
        d.fin_systeme();
    }
    const std::vector<CopieRecuperation> copies = liste(m).lit();
    ASSERT_EQ(copies.size(), 1u);
    copie = copies[0].copie;
    ASSERT_TRUE(fs::remove(copie.ToUtf8()));

    m.hote.expect_box(IDS_RECUPERATION_MANQUANTE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    {
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        EXPECT_TRUE(m.hote.done());
        ASSERT_FALSE(m.hote.boxes.empty());
        const auto it = std::find_if(m.hote.boxes.begin(), m.hote.boxes.end(),
                                     [](const auto& b) { return b.string_id == IDS_RECUPERATION_MANQUANTE; });
        ASSERT_NE(it, m.hote.boxes.end());
        EXPECT_NE(it->text.Find(copie), -1) << it->text.ToUtf8();
        EXPECT_NE(it->text.Find(u"is missing"), -1) << it->text.ToUtf8();
        EXPECT_TRUE(contient(m.messages(), "Recovery copy \"" + copie.ToUtf8() + "\" of session"));
        EXPECT_TRUE(liste(m).manquantes().empty());
    }
    // Told once: the next start says nothing of it.
    m.hote.expect_box(IDS_ASTUCE, IDOK);
    Demarrage d(m);
    ASSERT_TRUE(d.app->InitInstance());
    EXPECT_TRUE(m.hote.done());
}

TEST(Recuperation, TheNextStartRestoresDiscardsOrKeepsTheCopy)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const int reponse : {IDYES, IDNO, IDCANCEL}) {
        SCOPED_TRACE(reponse);
        Machine m;
        std::unique_ptr<CEchantillon_compteur> enregistre;
        CString titre;
        {
            m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
            Demarrage d(m);
            ASSERT_TRUE(d.app->InitInstance());
            d.enregistre_echantillon();
            enregistre = std::make_unique<CEchantillon_compteur>(*d.doc()->echantillons().back());
            titre = d.doc()->GetTitle();
            d.fin_systeme();
        }
        const std::vector<CopieRecuperation> copies = liste(m).lit();
        ASSERT_EQ(copies.size(), 1u);
        const std::string nom = "\"" + titre.ToUtf8() + "\"";

        m.hote.expect_box(IDS_RECUPERATION_PROPOSEE, reponse).expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(contient(m.messages(), "Recovered session " + nom + " offered: \"" + copies[0].copie.ToUtf8()));
        const auto& documents = d.app->modele_compteur()->documents();
        if (reponse == IDYES) {
            // The session as it was, to be saved under its own name.
            ASSERT_EQ(documents.size(), 2u);
            auto* restauree = dynamic_cast<CCompteurDoc*>(documents.back().get());
            ASSERT_NE(restauree, nullptr);
            ASSERT_EQ(restauree->nombre_echantillons(), 1);
            EXPECT_TRUE(restauree->echantillons().front()->est_egal(*enregistre));
            EXPECT_EQ(restauree->GetTitle(), titre);
            EXPECT_TRUE(restauree->GetPathName().IsEmpty());
            EXPECT_TRUE(restauree->IsModified());
            EXPECT_TRUE(contient(m.messages(), "Recovered session " + nom + " restored"));
            // The copy is now this start's own.
            std::vector<CopieRecuperation> reprises = copies;
            reprises[0].auteur = auteur_courant();
            EXPECT_EQ(liste(m).lit(), reprises);
            // Closed without saving, as the user answers: the copy goes.
            m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
            ASSERT_TRUE(d.app->ferme_programme());
            EXPECT_TRUE(liste(m).lit().empty());
            EXPECT_FALSE(fs::exists(copies[0].copie.ToUtf8()));
            EXPECT_TRUE(contient(m.messages(), "removed: the session was closed"));
        } else if (reponse == IDNO) {
            EXPECT_EQ(documents.size(), 1u);
            EXPECT_TRUE(liste(m).lit().empty());
            EXPECT_FALSE(fs::exists(copies[0].copie.ToUtf8()));
            EXPECT_TRUE(contient(m.messages(), "Recovered session " + nom + " discarded"));
        } else {
            EXPECT_EQ(documents.size(), 1u);
            EXPECT_EQ(liste(m).lit(), copies);
            EXPECT_TRUE(contient(m.messages(), "Recovered session " + nom + " kept for later"));
        }
    }
}

// A restored session closed without saving at Exit (the user's "No"):
// with the trail's lock held by another process, the copy is kept, still
// listed, with no line, and the user told; the next start offers it again.
// The lock free, the same answer removes the copy and every entry of it,
// with its line.
TEST(Recuperation, ACopyRemovedAtTheUsersWordHasItsLineOrIsKept)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Machine m;
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        d.enregistre_echantillon();
        d.fin_systeme();
    }
    const std::vector<CopieRecuperation> copies = liste(m).lit();
    ASSERT_EQ(copies.size(), 1u);
    const CString copie = copies[0].copie;
    for (const bool tenu : {true, false}) {
        SCOPED_TRACE(tenu ? "lock held" : "lock free");
        m.hote.expect_box(IDS_RECUPERATION_PROPOSEE, IDYES).expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        ASSERT_TRUE(m.hote.done());
        const size_t avant = m.messages().size();
        {
            std::optional<TrailDansEtat> trail;
            m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
            if (tenu) {
                trail.emplace(m, EtatTrail::verrou_tenu);
                trail->attend_refus();
                m.hote.expect_box(IDS_RECUPERATION_GARDEE, IDOK);
            }
            ASSERT_TRUE(d.app->ferme_programme());
            EXPECT_TRUE(m.hote.done());
        }
        const std::vector<std::string> toutes = m.messages();
        const std::vector<std::string> lignes(toutes.begin() + static_cast<long>(avant), toutes.end());
        const bool ligne = contient(lignes, "Recovery copy \"" + copie.ToUtf8() + "\" of session") &&
                           contient(lignes, "removed: the session was closed");
        if (tenu) {
            EXPECT_TRUE(fs::exists(copie.ToUtf8()));
            const std::vector<CopieRecuperation> restantes = liste(m).lit();
            ASSERT_EQ(restantes.size(), 1u);
            EXPECT_EQ(restantes[0].copie, copie);
            EXPECT_FALSE(ligne) << ::testing::PrintToString(lignes);
        } else {
            EXPECT_FALSE(fs::exists(copie.ToUtf8()));
            EXPECT_TRUE(liste(m).lit().empty());
            EXPECT_TRUE(ligne) << ::testing::PrintToString(lignes);
        }
    }
    // Nothing left to offer, nothing told missing.
    m.hote.expect_box(IDS_ASTUCE, IDOK);
    Demarrage d(m);
    ASSERT_TRUE(d.app->InitInstance());
    EXPECT_TRUE(m.hote.done());
}

// A copy written while the trail refuses its line (its lock held by
// another process and the wait given up, its lock a folder, a full disk) is
// kept, losing it would lose work, and listed as owing its line; the
// system ends the program with the trail still refusing. The next start
// writes that line once, before it offers the copy, and the start after
// writes it no more.
TEST(Recuperation, ACopyWhoseLineTheTrailRefusedHasItWrittenAtTheNextStartOnce)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const Etat& e : k_etats) {
        if (e.etat == EtatTrail::utilisable)
            continue;
        SCOPED_TRACE(e.nom);
        Machine m;
        CString titre;
        CString copie;
        {
            m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
            Demarrage d(m);
            ASSERT_TRUE(d.app->InitInstance());
            d.enregistre_echantillon();
            titre = d.doc()->GetTitle();
            const size_t lignes_avant = m.messages().size();
            TrailDansEtat t(m, e.etat);
            t.attend_ligne_refusee();
            m.minuteries.advance(INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
            EXPECT_TRUE(m.hote.done());
            copie = d.app->copie_recuperation(d.doc());
            ASSERT_FALSE(copie.IsEmpty());
            EXPECT_TRUE(fs::exists(copie.ToUtf8()));
            CopieRecuperation due{true, u"", titre, copie, {}, auteur_courant(), true};
            EXPECT_EQ(liste(m).lit(), std::vector<CopieRecuperation>{due});
            EXPECT_EQ(m.messages().size(), lignes_avant);
            d.fin_systeme();
            EXPECT_EQ(m.messages().size(), lignes_avant);
            EXPECT_TRUE(fs::exists(copie.ToUtf8()));
            ASSERT_EQ(liste(m).lit().size(), 1u);
            EXPECT_TRUE(liste(m).lit()[0].ligne_due);
        }
        const std::string ligne = "Recovery copy of session \"" + titre.ToUtf8() +
                                  "\" written by an earlier run, whose line could not be written then: \"" +
                                  copie.ToUtf8() + "\"";
        for (int demarrage = 0; demarrage < 2; ++demarrage) {
            SCOPED_TRACE(demarrage);
            m.hote.expect_box(IDS_RECUPERATION_PROPOSEE, IDCANCEL).expect_box(IDS_ASTUCE, IDOK);
            Demarrage d(m);
            ASSERT_TRUE(d.app->InitInstance());
            EXPECT_TRUE(m.hote.done());
            const std::vector<std::string> lignes = m.messages();
            EXPECT_EQ(std::count_if(lignes.begin(), lignes.end(),
                                    [&](const std::string& l) { return l.find(ligne) != std::string::npos; }),
                      1);
            // Written before the copy is offered.
            const auto ecrite = std::find_if(lignes.begin(), lignes.end(),
                                             [&](const std::string& l) { return l.find(ligne) != std::string::npos; });
            const auto offerte = std::find_if(lignes.begin(), lignes.end(), [&](const std::string& l) {
                return l.find("Recovered session \"" + titre.ToUtf8() + "\" offered") != std::string::npos;
            });
            EXPECT_LT(ecrite, offerte);
            ASSERT_EQ(liste(m).lit().size(), 1u);
            EXPECT_FALSE(liste(m).lit()[0].ligne_due);
        }
    }
}

namespace {

// The user's home on a small file system of its own (a tmpfs: needs the
// right to mount), the user's runtime folder (`run`) in it, nearly full: a line of
// a list still fits, a copy of a session with its picture does not.
class HomePlein {
public:
    explicit HomePlein(const fs::path& home) : m_home(home)
    {
        fs::create_directories(home);
        m_monte = ::mount("tmpfs", home.c_str(), "tmpfs", 0, "size=16m,mode=0700") == 0;
        if (!m_monte)
            return;
        fs::create_directories(home / ".local/share/ZentK5");
        fs::create_directories(home / "Documents");
        fs::create_directories(home / "run");
        fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
    ~HomePlein()
    {
        if (m_monte)
            ::umount2(m_home.c_str(), MNT_DETACH);
    }
    bool monte() const { return m_monte; }
    void remplit() const
    {
        write_file(m_home / "reserve", std::string(64 * 1024, 'r'));
        std::ofstream f(m_home / "filler", std::ios::binary);
        const std::string bloc(1 << 16, 'x');
        while (f.write(bloc.data(), static_cast<std::streamsize>(bloc.size())) && f.flush()) {
        }
        f.close();
        fs::remove(m_home / "reserve");
    }
    void libere() const { fs::remove(m_home / "filler"); }

private:
    fs::path m_home;
    bool m_monte = false;
};

} // namespace

// The end asked by the system when no copy of the session can be written
// anywhere: the working picture of the unsaved sample is not deleted, the
// loss is noted; the next start, with room again, keeps the picture from
// the clearing of the working pictures, takes it into a folder of its own
// and tells the user what was lost and where the picture is.
TEST(Recuperation, WhenNoCopyCanBeWrittenThePicturesAreKeptAndTheNextStartSaysSo)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    ZENT_ROOT_ONLY("mounts a small file system");
    Machine m;
    const HomePlein home(m.racine() / "home");
    if (!home.monte())
        GTEST_SKIP() << "no tmpfs could be mounted here";
    const fs::path donnees = m.racine() / "home/.local/share/ZentK5";
    CString titre;
    std::vector<fs::path> images;
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m, from_fs_path(m.racine() / "home/run"));
        ASSERT_TRUE(d.app->InitInstance());
        d.enregistre_echantillon();
        titre = d.doc()->GetTitle();
        // The working pictures are in the user's own folder of the data folder.
        for (const auto& e : fs::directory_iterator(to_fs_path(dossier_utilisateur(from_fs_path(donnees)))))
            if (e.is_regular_file() && e.path().filename().string().rfind("e_", 0) == 0)
                images.push_back(e.path());
        ASSERT_FALSE(images.empty());
        home.remplit();
        d.fin_systeme();
    }
    for (const fs::path& image : images)
        EXPECT_TRUE(fs::exists(image)) << image;
    EXPECT_TRUE(contient(m.messages(), "Recovery copy of session \"" + titre.ToUtf8() + "\" could not be written"));

    home.libere();
    m.hote.expect_box(IDS_RECUPERATION_PERDUE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    {
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        EXPECT_TRUE(m.hote.done());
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
    EXPECT_TRUE(contient(m.messages(), "Unsaved changes of session \"" + titre.ToUtf8() + "\" lost"));
    // Said once: the start after says nothing more of it.
    m.hote.expect_box(IDS_ASTUCE, IDOK);
    {
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        EXPECT_TRUE(m.hote.done());
    }
}

// Lines of the recovery list that name what the program did not write for
// this user in its own places (forged, or left by another program): a file
// of the user's outside the program's places, a session of the user's, another
// user's file, a folder, a link, and a loss whose pictures are a link or lie
// outside the data folder. The same lines in this user's list, in the list
// an earlier version kept for all the folder's users (this user's alone, or
// one the group may write). The start offers nothing, moves and deletes
// nothing, and traces each line of this user's own list as ignored; a line
// of the list earlier versions kept, which any user could have written,
// leaves no line in the trail at all.
TEST(Recuperation, ForgedLinesAreNeitherOfferedNorMovedNorDeleted)
{
    struct Liste {
        const char* nom;
        bool ancienne;  // the earlier versions' name, else this user's own list
        fs::perms mode;
        bool tracee;    // each line traced as ignored
    };
    const Liste listes[] = {
        {"this user's list", false, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, true},
        {"an earlier version's list of this user's alone", true, fs::perms::owner_read | fs::perms::owner_write, false},
        {"an earlier version's list the group may write", true,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write, false},
    };
    for (const Liste& sorte : listes) {
        SCOPED_TRACE(sorte.nom);
        Machine m;
        const fs::path donnees = m.racine() / "home/.local/share/ZentK5";
        const fs::path ailleurs = m.racine() / "home/elsewhere";
        fs::create_directories(donnees);
        fs::create_directories(ailleurs);
        const fs::path chemin_liste = sorte.ancienne ? donnees / "recovery.lst"
                                                     : to_fs_path(chemin_liste_recuperation(from_fs_path(donnees), true));
        write_file(ailleurs / "thesis.odt", "the user's own file outside the places");
        write_file(donnees / "my-session.sca", "the user's session");
        write_file(m.racine() / "home/photo.png", "the user's photo");
        fs::create_symlink(m.racine() / "home/photo.png", donnees / "link.recovery");
        fs::create_symlink(m.racine() / "home/photo.png", donnees / "e_anna_2_S1_1_A.png");
        fs::create_directories(donnees / "folder.recovery");
        write_file(ailleurs / "e_anna_3_S1_1_A.png", "a picture outside the data folder");
        // The user's photos with the program's very names for this user, a
        // copy-like file no program made, a session's copy of the program's
        // shape, and the user's text named as a line's session.
        for (const char* photo : {"e_anna_2019_trip_1_A.jpg", "ea_anna_2020_beach_3.jpg", "e_anna_1_5_1_A.PNG"})
            write_file(donnees / photo, std::string("the user's photo ") + photo);
        write_file(donnees / "stray.recovery", "a file no program listed");
        write_file(donnees / "t9.recovery", "a copy");
        write_file(ailleurs / "important.txt", "the user's text");
        struct Ligne {
            std::string texte;
            fs::path nomme;
        };
        std::vector<Ligne> lignes = {
            {"C\t\tt1\t" + (ailleurs / "thesis.odt").string(), ailleurs / "thesis.odt"},
            {"C\t\tt2\t" + (donnees / "my-session.sca").string(), donnees / "my-session.sca"},
            {"C\t\tt3\t" + (donnees / "link.recovery").string(), donnees / "link.recovery"},
            {"C\t\tt4\t" + (donnees / "folder.recovery").string(), donnees / "folder.recovery"},
            {"C\t\tt5\t\t" + (donnees / "e_anna_2_S1_1_A.png").string(), donnees / "e_anna_2_S1_1_A.png"},
            {"C\t\tt6\t\t" + (ailleurs / "e_anna_3_S1_1_A.png").string(), ailleurs / "e_anna_3_S1_1_A.png"},
            {"C\t\tt8\t\t" + (donnees / "e_anna_1_5_1_A.PNG").string(), donnees / "e_anna_1_5_1_A.PNG"},
            {"C\t" + (ailleurs / "important.txt").string() + "\tt9\t" + (donnees / "t9.recovery").string(),
             ailleurs / "important.txt"},
        };
        if (::geteuid() == 0) {
            write_file(donnees / "other.recovery", "another user's");
            ASSERT_EQ(::chown((donnees / "other.recovery").c_str(), 54321, 54321), 0);
            // Under this user's name, so that only the file's owner tells it apart.
            lignes.push_back({"C+\t" + auteur_courant().utilisateur.ToUtf8() + "\t" +
                                  auteur_courant().machine.ToUtf8() + "\tgone-process\t\tt7\t" +
                                  (donnees / "other.recovery").string(),
                              donnees / "other.recovery"});
        }
        std::string liste_forgee;
        for (const Ligne& l : lignes)
            liste_forgee += l.texte + "\n";
        write_file(chemin_liste, liste_forgee);
        fs::permissions(chemin_liste, sorte.mode);
        std::map<fs::path, std::string> avant;
        for (const fs::path& dossier : {donnees, ailleurs})
            for (const auto& e : fs::directory_iterator(dossier))
                avant[e.path()] = fs::is_symlink(e.symlink_status()) ? "-> " + fs::read_symlink(e.path()).string()
                                  : e.is_regular_file()                ? read_file(e.path())
                                                                       : "folder";
        avant.erase(chemin_liste);

        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        {
            Demarrage d(m);
            ASSERT_TRUE(d.app->InitInstance());
            EXPECT_TRUE(m.hote.done());
            EXPECT_EQ(d.app->modele_compteur()->documents().size(), 1u);
        }
        for (const auto& [chemin, valeur] : avant) {
            const fs::file_status genre = fs::symlink_status(chemin);
            ASSERT_TRUE(fs::exists(genre)) << chemin;
            EXPECT_EQ(fs::is_symlink(genre)      ? "-> " + fs::read_symlink(chemin).string()
                      : fs::is_regular_file(genre) ? read_file(chemin)
                                                   : std::string("folder"),
                      valeur)
                << chemin;
        }
        EXPECT_FALSE(fs::exists(donnees / "Recovered pictures"));
        EXPECT_EQ(read_file(m.racine() / "home/photo.png"), "the user's photo");
        const std::vector<std::string> traces = m.messages();
        for (const Ligne& l : lignes) {
            // A folder at a copy's name is no copy at all: never listed.
            if (l.nomme.filename() == "folder.recovery")
                continue;
            EXPECT_EQ(contient(traces, "Line of recovery list \"" + chemin_liste.string() + "\" ignored: \"" +
                                           l.nomme.string() + "\""),
                      sorte.tracee)
                << l.nomme;
        }
        EXPECT_FALSE(contient(traces, "Recovered session"));
        EXPECT_FALSE(contient(traces, "lost"));
    }
}

// A window's command handler that throws, reached by the user's routes (the
// frame's routing of a menu command, and a command posted to the main
// window): the command ends there, not the program. The unsaved session is
// copied for recovery, the line written, the user told; the session keeps
// its sample, and the program goes on taking commands.
TEST(Recuperation, AHandlerThatThrowsLeavesTheProgramRunningTheUserToldAndNoSampleLost)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const bool postee : {false, true}) {
        SCOPED_TRACE(postee);
        Machine m;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        CCompteurDoc* doc = d.doc();
        ASSERT_NE(doc, nullptr);
        d.enregistre_echantillon();
        const CEchantillon_compteur& avant = *doc->echantillons().back();
        const CString numero = avant.m_numero;
        const auto ufc = avant.m_nombre_ufc;
        const auto concentration = avant.m_concentration;
        auto* vue = dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages());
        ASSERT_NE(vue, nullptr);
        constexpr UINT commande = 40999;
        int appels = 0;
        vue->on_command(commande, [&appels] {
            ++appels;
            throw std::runtime_error("the handler failed");
        });

        m.hote.expect_box(IDS_COMMANDE_ECHOUEE, IDOK);
        if (postee) {
            post_command(commande);
            QCoreApplication::sendPostedEvents();
        } else {
            EXPECT_TRUE(execute_command(*d.app->cadre_principal(), commande));
        }
        EXPECT_EQ(appels, 1);
        EXPECT_TRUE(m.hote.done());
        EXPECT_NE(m.hote.boxes.back().text.ToUtf8().find("the handler failed"), std::string::npos);
        EXPECT_TRUE(contient(m.messages(), "Command interrupted by an unexpected error: \"the handler failed\"; "
                                           "1 session(s) with unsaved changes copied for recovery"));
        // The session kept its sample and is copied for recovery.
        EXPECT_EQ(d.doc(), doc);
        ASSERT_EQ(doc->nombre_echantillons(), 1);
        EXPECT_EQ(doc->echantillons().back()->m_numero, numero);
        EXPECT_EQ(doc->echantillons().back()->m_nombre_ufc, ufc);
        EXPECT_EQ(doc->echantillons().back()->m_concentration, concentration);
        EXPECT_TRUE(doc->IsModified());
        const CString copie = d.app->copie_recuperation(doc);
        ASSERT_FALSE(copie.IsEmpty());
        EXPECT_TRUE(fs::exists(copie.ToUtf8()));
        // The program goes on: the next sample is recorded as before.
        d.enregistre_echantillon();
        EXPECT_EQ(doc->nombre_echantillons(), 2);
        d.fin_systeme();
    }
}

// Another member's pipe at this user's recovery list name in the data
// folder, which the user cannot remove (a sticky folder): the first start
// tells it, naming the holder; the next start, the same pipe still there,
// says nothing of it. Another thing put there since is told again.
TEST(Recuperation, AListNameAnotherUserHoldsIsToldOnceNotAtEveryStart)
{
    ZENT_ROOT_ONLY("puts another user's pipe at the list's name");
    Machine m;
    const fs::path donnees = m.racine() / "home/.local/share/ZentK5";
    fs::create_directories(donnees);
    const fs::path tenue = to_fs_path(chemin_liste_recuperation(from_fs_path(donnees), true));
    const auto pose_tube = [&] {
        ASSERT_EQ(::mkfifo(tenue.c_str(), 0666), 0);
        ASSERT_EQ(::lchown(tenue.c_str(), 4242, 4242), 0);
    };
    ASSERT_NO_FATAL_FAILURE(pose_tube());
    const auto demarre = [&](bool dit) {
        if (dit)
            m.hote.expect_box(IDS_LISTE_TENUE, IDOK);
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        Demarrage d(m);
        ASSERT_TRUE(d.app->InitInstance());
        EXPECT_TRUE(m.hote.done());
    };
    const auto dites = [&] {
        return std::count_if(m.hote.boxes.begin(), m.hote.boxes.end(),
                             [](const auto& b) { return b.string_id == IDS_LISTE_TENUE; });
    };
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
    {
        SCOPED_TRACE("first start");
        ASSERT_NO_FATAL_FAILURE(demarre(true));
        ASSERT_EQ(dites(), 1);
        const auto boite = std::find_if(m.hote.boxes.begin(), m.hote.boxes.end(),
                                        [](const auto& b) { return b.string_id == IDS_LISTE_TENUE; });
        EXPECT_GE(boite->text.Find(from_fs_path(tenue)), 0) << boite->text.ToUtf8();
    }
    {
        SCOPED_TRACE("second start, the same pipe there");
        ASSERT_NO_FATAL_FAILURE(demarre(false));
        EXPECT_EQ(dites(), 1);
    }
    {
        SCOPED_TRACE("third start, another pipe put there");
        fs::remove(tenue);
        ASSERT_NO_FATAL_FAILURE(pose_tube());
        ASSERT_NO_FATAL_FAILURE(demarre(true));
        EXPECT_EQ(dites(), 2);
    }
    EXPECT_TRUE(fs::is_fifo(tenue));
}
