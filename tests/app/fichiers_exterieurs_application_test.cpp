// Outside files through the real start-up and commands: a named pipe where a
// settings, wisdom or parameter file should be never holds the start; a
// settings file above the size limit is refused with a message and kept as
// it is; a damaged session is refused and nothing writes over it.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "model/compteur/session_compteur.h"
#include "platform/core/profile.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/doc.h"
#include "tests/support/files.h"
#include "tests/support/outside_files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

fs::path dossier_donnees(const Machine& m) { return m.ini().parent_path(); }

} // namespace

// Each file the start reads from the data folder, as a named pipe without a
// writer: the start goes through with the defaults, and the pipe stays.
TEST(FichiersExterieursApplication, ANamedPipeNeverHoldsTheStart)
{
    // The parameter sets are the one file whose refusal is told (the error
    // of the file, a box of no string of its own); the others fall back on
    // their defaults without a word.
    for (const auto& [nom, refus_dit] : {std::pair{"ZENT_VELMORANTICS.INI", false}, std::pair{"wisdom.dat", false},
                                         std::pair{"parameters_V6.dat", true}}) {
        SCOPED_TRACE(nom);
        Machine m;
        fs::create_directories(dossier_donnees(m));
        const fs::path tube = dossier_donnees(m) / nom;
        std::string pourquoi;
        ASSERT_TRUE(make_outside_name(OutsideKind::fifo, tube, {}, pourquoi)) << pourquoi;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
        if (refus_dit)
            m.hote.expect_box(0, IDOK);
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        {
            const PipeBlockBound borne({tube});
            CZentApp app(m.services());
            EXPECT_TRUE(app.InitInstance());
            EXPECT_TRUE(m.hote.done());
            app.ferme_programme();
            app.ExitInstance();
            EXPECT_FALSE(borne.fired()) << "the start blocked on " << nom;
        }
        EXPECT_TRUE(outside_name_intact(OutsideKind::fifo, tube));
    }
}

// A settings file above PROFILE_MAX_BYTES: named to the user, not read (the
// language it asks for is not taken), and left byte for byte as it was by
// the start and the exit.
TEST(FichiersExterieursApplication, ASettingsFileOverTheLimitIsRefusedAndKept)
{
    Machine m;
    fs::create_directories(dossier_donnees(m));
    std::string texte = "[ColonyCounter]\r\nRecord image option=0\r\n";
    while (texte.size() <= PROFILE_MAX_BYTES)
        texte += "; filler line of a settings file grown beyond reason\r\n";
    write_file(m.ini(), texte);
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_REGLAGES_TROP_GRANDS, IDOK).expect_box(IDS_ASTUCE, IDOK);
    {
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(app.enregistre_images());  // the default, not the file's 0
        app.ferme_programme();
        app.ExitInstance();
    }
    EXPECT_EQ(read_file(m.ini()), texte);
}

namespace {

class SessionAbimee : public ProgrammeDemarre {
protected:
    // A three-sample session with one byte of its header changed.
    fs::path session_abimee()
    {
        const fs::path chemin = m.racine() / "plates.sca";
        CSession_compteur session;
        session.m_vignettes = false;
        for (const char16_t* numero : {u"S1", u"S2", u"S3"}) {
            auto e = std::make_unique<CEchantillon_compteur>();
            e->m_numero = numero;
            e->m_nombre_ufc = 42;
            session.ajoute_a_la_liste(std::move(e));
        }
        session.enregistre(from_fs_path(chemin), u"Default parameters", 0);
        std::string octets = read_file(chemin);
        octets[10] = static_cast<char>(octets[10] ^ 0x20);
        write_file(chemin, octets);
        return chemin;
    }
};

} // namespace

// Opened from the shell as from the Open command: refused with its message;
// then neither Save As onto it, nor a session given its name, nor the exit
// writes over it.
TEST_F(SessionAbimee, IsRefusedAndNothingWritesOverIt)
{
    const fs::path chemin = session_abimee();
    const std::string octets = read_file(chemin);
    m.hote.expect_box(IDS_ECHEC_OUVERTURE_DOCUMENT, IDOK);
    app->OnDDECommand(u"[open(\"" + from_fs_path(chemin) + u"\")]");
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(read_file(chemin), octets);

    // Save As onto the refused file, through the command.
    CDocument* session = app->document_actif();
    ASSERT_NE(session, nullptr);
    m.hote.expect_file({from_fs_path(chemin)}).expect_box(IDS_NOM_FICHIER_INVALIDE, IDOK);
    execute_command(*app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(read_file(chemin), octets);

    // A changed session under that name, then the exit: the save is refused
    // and the exit does not go through with it.
    session->SetPathName(from_fs_path(chemin));
    session->SetModifiedFlag(true);
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDYES).expect_box(IDS_NOM_FICHIER_INVALIDE, IDOK);
    app->ferme_programme();
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(read_file(chemin), octets);
    session->SetModifiedFlag(false);
}
