// The names of recovery copies, their list in the data folder, and the
// recovery interval that the automatic-save option sets.

#include "model/recuperation/recuperation.h"
#include "model/reglages/reglages_application.h"

#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(Recuperation, ACopyGoesBesideItsSessionOrInTheFolderOfNewSessions)
{
    struct Cas {
        const char16_t* session;
        const char16_t* titre;
        const char16_t* attendu;
    };
    for (const Cas& c : {Cas{u"/lab/s/run 1.sca", u"run 1.sca", u"/lab/s/run 1.sca.recovery"},
                         Cas{u"", u"Session1", u"/data/Session1.recovery"},
                         Cas{u"", u"2026-12-14-09-00-00", u"/data/2026-12-14-09-00-00.recovery"},
                         Cas{u"", u"a/b", u"/data/a_b.recovery"},
                         Cas{u"", u"", u"/data/session.recovery"}})
        EXPECT_EQ(chemin_copie_recuperation(c.session, c.titre, u"/data"), CString(c.attendu)) << CString(c.titre).ToUtf8();
}

TEST(Recuperation, TheListKeepsEachCopyOnceAndForgetsWhatIsGone)
{
    TempFolder dossier;
    const CListe_recuperation liste(from_fs_path(dossier / "recovery.lst"));
    EXPECT_TRUE(liste.lit().empty());

    const CopieRecuperation a{true, u"", u"Session1", from_fs_path(dossier.write("Session1.recovery", "a")), {}};
    const CopieRecuperation b{false, from_fs_path(dossier / "z.bio"), u"z\tbio",
                              from_fs_path(dossier.write("z.bio.recovery", "b")), {}};
    liste.note(a);
    liste.note(b);
    CopieRecuperation a2 = a;
    a2.titre = u"Session1 bis";
    liste.note(a2);  // the same copy: replaced, now last
    CopieRecuperation b_lu = b;
    b_lu.titre = u"z bio";  // a tab would split the line
    EXPECT_EQ(liste.lit(), (std::vector<CopieRecuperation>{b_lu, a2}));

    // A copy deleted behind the list is not offered; a damaged line is skipped.
    fs::remove(b.copie.ToUtf8());
    write_file(dossier / "recovery.lst", read_file(dossier / "recovery.lst") + "X\tonly two\n\xff\xfe\n");
    EXPECT_EQ(liste.lit(), (std::vector<CopieRecuperation>{a2}));

    EXPECT_TRUE(liste.retire(a.copie));
    EXPECT_FALSE(fs::exists(a.copie.ToUtf8()));
    EXPECT_TRUE(liste.lit().empty());
    EXPECT_FALSE(fs::exists(dossier / "recovery.lst"));
}

TEST(Recuperation, TheIntervalFollowsTheAutomaticSaveOption)
{
    EXPECT_FALSE(CReglages_application().recuperation().active);
    for (const bool automatique : {false, true}) {
        int configurations = 0;
        EnvironnementReglages env;
        env.recuperation_configuree = [&] { ++configurations; };
        CReglages_application r(env);
        r.definit_sauvegarde_automatique(automatique);
        r.configure_recuperation();
        EXPECT_TRUE(r.recuperation().active);
        EXPECT_EQ(r.recuperation().intervalle_ms,
                  automatique ? INTERVALLE_RECUPERATION_MS : INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
        EXPECT_EQ(configurations, 1);
    }
}
