// A save of the session refused at its line, in both modes, through the
// user's own routes (Ctrl+S, Save As, the SAVE or ANALYSE that appends the
// new sample), in each state of the trail that refuses it (its lock held by
// another process and the wait given up, its lock a folder, its append
// failing on a full disk), on a session file and on one reached through a
// link: afterwards the file, its digest file and the trail are what they
// were before the command, the link is still a link, no set-aside copy is
// left, and the next open of the session says nothing. And the copies a
// stopped save set aside go at the next start.

#include "tests/app/scene_trail_compteur.h"
#include "tests/app/scene_zones.h"

#include "model/echantillons/empreinte_session.h"
#include "model/session/stockage_session.h"
#include "tests/support/fake_services.h"
#include "tests/support/limite_taille_fichiers.h"
#include "tests/support/photographies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace scene_trail;

namespace {

// The session moved into a folder of its own and reached from its name by
// a link (in a folder only its owner writes: the file rule follows it).
fs::path met_derriere_un_lien(const fs::path& fichier)
{
    const fs::path cible = fichier.parent_path() / "stock" / fichier.filename();
    fs::create_directories(cible.parent_path());
    fs::rename(fichier, cible);
    fs::create_symlink(cible, fichier);
    return cible;
}

size_t compte(const std::vector<std::string>& lignes, const char* fragment)
{
    return static_cast<size_t>(std::count_if(lignes.begin(), lignes.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

// What a refused command must leave as it found.
struct Disque {
    std::optional<std::string> session;    // the bytes where the name leads
    std::optional<std::string> empreinte;  // the digest file beside the name
    bool lien = false;
    std::vector<std::string> de_cote;      // the set-aside copies in the folders
    friend bool operator==(const Disque&, const Disque&) = default;
};

std::ostream& operator<<(std::ostream& o, const Disque& d)
{
    return o << "session " << (d.session ? std::to_string(d.session->size()) + " bytes" : "absent") << ", digest "
             << (d.empreinte ? *d.empreinte : "absent") << (d.lien ? ", a link" : "") << ", set aside "
             << testing::PrintToString(d.de_cote);
}

Disque disque(const fs::path& fichier)
{
    Disque d;
    d.session = contenu(fichier);
    d.empreinte = contenu(fichier.string() + ".digest");
    d.lien = fs::is_symlink(fichier);
    for (const auto& f : fs::recursive_directory_iterator(fichier.parent_path()))
        if (f.path().filename().string().find(".before-save.") != std::string::npos)
            d.de_cote.push_back(f.path().string());
    return d;
}

// The trail's appends after the first `n` fail as on a full disk.
int s_ecritures_permises = 0;
int coupe_apres(int etape)
{
    if (etape != 3)
        return 0;
    return s_ecritures_permises-- > 0 ? 0 : ENOSPC;
}

// The states of the trail that refuse a line.
std::vector<Etat> etats_refus()
{
    std::vector<Etat> etats;
    for (const Etat& e : k_etats)
        if (e.etat != EtatTrail::utilisable)
            etats.push_back(e);
    return etats;
}

// The session closed and opened again as a user does: no box.
template <class Document>
void rouvre_sans_mot(Machine& m, CZentApp& app, Document* doc, const fs::path& fichier)
{
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    traite_evenements();
    const size_t boites = m.hote.boxes.size();
    app.OnDDECommand(u"[open(\"" + from_fs_path(fichier) + u"\")]");
    traite_evenements();
    EXPECT_EQ(m.hote.boxes.size(), boites) << "the reopened session was told: "
                                           << (m.hote.boxes.empty() ? std::string() : m.hote.boxes.back().text.ToUtf8());
    ASSERT_NE(app.document_actif(), nullptr);
    EXPECT_EQ(app.document_actif()->GetPathName(), from_fs_path(fichier));
}

// The whole save and Save As to a new name, refused in each state.
struct SauvegardeRefusee {
    const char* nom;
    // The name the command writes (empty: the session's own).
    const char* nouveau;
    UINT commande;
};
const SauvegardeRefusee k_sauvegardes[] = {
    {"Ctrl+S (Save session)", nullptr, ID_ENREGISTRER_SESSION},
    {"Save session as, a new name", "copie", ID_ENREGISTRER_SESSION_SOUS},
};

template <class Scene>
void verifie_sauvegardes_refusees(Scene& s, CDocument& doc, const fs::path& fichier, const char* extension)
{
    for (const SauvegardeRefusee& c : k_sauvegardes) {
        for (const Etat& etat : etats_refus()) {
            SCOPED_TRACE(std::string(c.nom) + ", trail: " + etat.nom);
            const fs::path nouveau = c.nouveau ? s.m.racine() / (std::string(c.nouveau) + extension) : fs::path();
            const Disque avant = disque(fichier);
            const size_t lignes = s.m.entrees().size();
            doc.SetModifiedFlag(true);
            {
                TrailDansEtat trail(s.m, etat.etat);
                if (c.nouveau)
                    s.m.hote.expect_file({from_fs_path(nouveau)});
                trail.attend_refus();
                execute_command(*s.app->cadre_principal(), c.commande);
                traite_evenements();
            }
            EXPECT_TRUE(s.m.hote.done());
            EXPECT_EQ(disque(fichier), avant);
            EXPECT_EQ(verifie_empreinte_session(from_fs_path(fichier)), EtatEmpreinte::conforme);
            if (c.nouveau) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(nouveau)));
                EXPECT_FALSE(fs::exists(fs::symlink_status(nouveau.string() + ".digest")));
            }
            EXPECT_EQ(s.m.entrees().size(), lignes);
            EXPECT_TRUE(s.m.trail_intact());
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(doc.GetPathName(), from_fs_path(fichier));
        }
    }
}

} // namespace

TEST(SessionRefusee, ACounterSaveRefusedAtItsLineLeavesFileDigestAndTrailAsTheyWere)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const bool lien : {false, true}) {
        SCOPED_TRACE(lien ? "a session reached through a link" : "a session file");
        SceneCompteur s;
        s.demarre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        if (lien)
            met_derriere_un_lien(s.fichier);
        // A second plate recorded, not yet in the file: each save writes
        // other bytes than the file holds.
        clique(*s.plaque.vue, IDC_COMPTER);
        clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
        ASSERT_TRUE(s.m.hote.done());
        ASSERT_EQ(s.plaque.doc->nombre_echantillons(), 2);
        ASSERT_EQ(verifie_empreinte_session(from_fs_path(s.fichier)), EtatEmpreinte::conforme);
        verifie_sauvegardes_refusees(s, *s.plaque.doc, s.fichier, ".sca");
        rouvre_sans_mot(s.m, *s.app, s.plaque.doc, s.fichier);
        s.app->ferme_programme();
        s.app->ExitInstance();
    }
}

TEST(SessionRefusee, AZoneSaveRefusedAtItsLineLeavesFileDigestAndTrailAsTheyWere)
{
    if (!fs::exists(photo_zones("box-8.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo_zones("");
    for (const bool lien : {false, true}) {
        SCOPED_TRACE(lien ? "a session reached through a link" : "a session file");
        SceneZones s;
        ASSERT_NO_FATAL_FAILURE(s.demarre());
        if (lien)
            met_derriere_un_lien(s.fichier);
        // A second photograph analysed, not yet in the file.
        ASSERT_NO_FATAL_FAILURE(s.analyse("box-8.jpg"));
        ASSERT_TRUE(s.m.hote.done());
        ASSERT_EQ(verifie_empreinte_session(from_fs_path(s.fichier)), EtatEmpreinte::conforme);
        verifie_sauvegardes_refusees(s, *s.doc, s.fichier, ".bio");
        rouvre_sans_mot(s.m, *s.app, s.doc, s.fichier);
        s.ferme();
    }
}

// How the append of a new sample (automatic save) is not kept: its line
// refused once the record's own lines were written, or its write failing on
// a full disk (the whole save it falls back to failing too).
enum class EchecAjout { ligne, disque_plein };
const struct {
    const char* nom;
    EchecAjout echec;
} k_echecs_ajout[] = {
    {"the append's line refused", EchecAjout::ligne},
    {"the append failing on a full disk", EchecAjout::disque_plein},
};

// Either way the file and its digest are as they were, no "Save session
// file" line is written, and the session stays modified; the session
// reopens without a word.
TEST(SessionRefusee, ACounterAppendNotKeptLeavesFileAndDigestAsTheyWere)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const bool lien : {false, true}) {
        SCOPED_TRACE(lien ? "a session reached through a link" : "a session file");
        SceneCompteur s;
        s.demarre(true);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        if (lien)
            met_derriere_un_lien(s.fichier);
        for (const auto& c : k_echecs_ajout) {
            SCOPED_TRACE(c.nom);
            // One sample saved first, appended when the file holds the
            // others: the digest then holds the appended bytes.
            clique(*s.plaque.vue, IDC_COMPTER);
            clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
            ASSERT_TRUE(s.m.hote.done());
            ASSERT_FALSE(s.plaque.doc->IsModified());
            ASSERT_EQ(verifie_empreinte_session(from_fs_path(s.fichier)), EtatEmpreinte::conforme);

            const Disque avant = disque(s.fichier);
            const size_t sauvegardes = compte(s.m.entrees(), "Save session file");
            clique(*s.plaque.vue, IDC_COMPTER);
            if (c.echec == EchecAjout::ligne) {
                s_ecritures_permises = 1;
                CAuditTrail::s_coupure = coupe_apres;
                s.m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
                clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
                CAuditTrail::s_coupure = nullptr;
            } else {
                s.m.hote.expect_box(IDS_ECHEC_ENREGISTREMENT_DOCUMENT, IDOK);
                const LimiteTailleFichiers plein(fs::file_size(s.fichier) + 16);
                clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
            }
            EXPECT_TRUE(s.m.hote.done());
            EXPECT_EQ(disque(s.fichier), avant);
            EXPECT_EQ(verifie_empreinte_session(from_fs_path(s.fichier)), EtatEmpreinte::conforme);
            EXPECT_EQ(compte(s.m.entrees(), "Save session file"), sauvegardes);
            EXPECT_TRUE(s.m.trail_intact());
            EXPECT_TRUE(s.plaque.doc->IsModified());
        }
        rouvre_sans_mot(s.m, *s.app, s.plaque.doc, s.fichier);
        s.app->ferme_programme();
        s.app->ExitInstance();
    }
}

TEST(SessionRefusee, AZoneAppendNotKeptLeavesFileAndDigestAsTheyWere)
{
    if (!fs::exists(photo_zones("box-8.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo_zones("");
    for (const bool lien : {false, true}) {
        SCOPED_TRACE(lien ? "a session reached through a link" : "a session file");
        SceneZones s;
        // The pictures in the session: a file much larger than the trail,
        // so that a full disk is met by the session's write alone.
        fs::create_directories(s.m.ini().parent_path());
        write_file(s.m.ini(), "[ColonyCounter]\nFreeFileName=1\nRecord image option=1\n");
        ASSERT_NO_FATAL_FAILURE(s.demarre());
        if (lien)
            met_derriere_un_lien(s.fichier);
        s.app->reglages().definit_sauvegarde_automatique(true);
        for (const auto& c : k_echecs_ajout) {
            SCOPED_TRACE(c.nom);
            ASSERT_NO_FATAL_FAILURE(s.analyse("box-8.jpg"));
            ASSERT_TRUE(s.m.hote.done());
            ASSERT_FALSE(s.doc->IsModified());
            ASSERT_EQ(verifie_empreinte_session(from_fs_path(s.fichier)), EtatEmpreinte::conforme);

            const Disque avant = disque(s.fichier);
            const size_t sauvegardes = compte(s.m.entrees(), "Save session file");
            s.m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
            s.doc->importe_fichier_image(from_fs_path(photo_zones("box-8.jpg")));
            if (c.echec == EchecAjout::ligne) {
                s_ecritures_permises = 1;
                CAuditTrail::s_coupure = coupe_apres;
                s.m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
                ASSERT_TRUE(press(*s.reglages, IDC_ANALYSE));
                CAuditTrail::s_coupure = nullptr;
            } else {
                s.m.hote.expect_box(IDS_ECHEC_ENREGISTREMENT_DOCUMENT, IDOK);
                const LimiteTailleFichiers plein(fs::file_size(s.fichier) + 16);
                ASSERT_TRUE(press(*s.reglages, IDC_ANALYSE));
            }
            EXPECT_TRUE(s.m.hote.done());
            EXPECT_EQ(disque(s.fichier), avant);
            EXPECT_EQ(verifie_empreinte_session(from_fs_path(s.fichier)), EtatEmpreinte::conforme);
            EXPECT_EQ(compte(s.m.entrees(), "Save session file"), sauvegardes);
            EXPECT_TRUE(s.m.trail_intact());
            EXPECT_TRUE(s.doc->IsModified());
        }
        rouvre_sans_mot(s.m, *s.app, s.doc, s.fichier);
        s.ferme();
    }
}

// A program stopped between setting the former session aside and the line
// (a process ending inside the write of a save): the next start removes
// that copy and its digest's, and nothing else: not the session, its
// digest, nor a file of the user's named like a set-aside copy.
TEST(SessionRefusee, AStartRemovesTheCopiesAStoppedSaveSetAsideAndNothingElse)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    SceneCompteur s;
    s.demarre();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const Disque avant = disque(s.fichier);
    ASSERT_TRUE(avant.empreinte.has_value());

    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        RecordingAudit audit;
        ModificationFichierSession enregistrement(
            from_fs_path(s.fichier), [] { ::_exit(0); return true; }, {{u"alice", u"Save session file"}});
        (void)applique_modification(audit, enregistrement);
        ::_exit(1);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    ASSERT_EQ(disque(s.fichier).de_cote.size(), 2u);
    const fs::path du_labo = s.fichier.parent_path() / ".essai.sca.before-save.1-0";
    write_file(du_labo, "the lab's own file");
    s.ferme();
    s.app.reset();

    s.m.hote.expect_box(IDS_ASTUCE, IDOK);
    s.app = std::make_unique<CZentApp>(s.m.services());
    ASSERT_TRUE(s.app->InitInstance());
    EXPECT_TRUE(s.m.hote.done());
    Disque attendu = avant;
    attendu.de_cote = {du_labo.string()};
    EXPECT_EQ(disque(s.fichier), attendu);
    EXPECT_EQ(read_file(du_labo), "the lab's own file");
    s.app->ferme_programme();
    s.app->ExitInstance();
}
