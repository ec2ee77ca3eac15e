// The zone mode with a LIMS whose database another process holds locked
// past the time-out: the analysed sample is recorded, and the row not
// written is part of its story, an entry of its history and a line of the
// trail with the database's cause, told once for the one write the
// analysis attempts; once the lock goes nothing is written or told again.

#include "tests/app/zones_lims.h"

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/app/boites_modales.h"
#include "tests/links/source_odbc.h"
#include "tests/links/valeur_sqlite.h"
#include "tests/links/verrou_sqlite_externe.h"

#include <QLineEdit>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

int occurrences(const std::vector<std::string>& lignes, const std::string& motif)
{
    return static_cast<int>(std::count_if(lignes.begin(), lignes.end(),
                                          [&](const std::string& l) { return l.find(motif) != std::string::npos; }));
}

} // namespace

TEST(LimsVerrouilleeAntibio, AnAnalysisUnderTheLockTellsItsOneUnwrittenRowOnceAndWritesNothingAfter)
{
    const fs::path box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";
    if (!fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << box8;
    ZonesAvecLims z;
    ASSERT_NO_FATAL_FAILURE(z.demarre());
    SourceOdbc& source = z.source;
    Machine& m = z.m;
    CZentApp& app = z.a->app;
    CAntibioDoc* doc = z.doc;
    CReglagesAntibioView* reglages = z.reglages;
    CRapportAntibioView* rapport = z.rapport;
    source.execute("INSERT INTO antibio (sample, param) VALUES ('Z-1', 'Default parameters')");
    m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(box8));
    traite_evenements();
    auto* numero = qobject_cast<QLineEdit*>(rapport->GetDlgItem(IDC_NUMERO_ANTIBIO)->widget());
    ASSERT_NE(numero, nullptr);
    numero->setText(QStringLiteral("Z-1"));
    rapport->OnKillFocusNumero();
    ASSERT_TRUE(m.hote.done());
    ASSERT_FALSE(doc->erreur_bdd());

    const size_t boites_avant = m.hote.boxes.size();
    VerrouSqliteExterne verrou(source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    BoitesModales boites(m.hote);
    m.hote.expect_box(IDS_ERREUR_LECTURE_BDD, IDOK);
    reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    EXPECT_TRUE(m.hote.done());
    ASSERT_EQ(doc->echantillons().size(), 1u);
    // One write attempted, one box with the database's cause.
    ASSERT_EQ(m.hote.boxes.size(), boites_avant + 1) << m.hote.boxes.back().text.ToUtf8();
    EXPECT_NE(m.hote.boxes.back().text.ToUtf8().find("database is locked"), std::string::npos)
        << m.hote.boxes.back().text.ToUtf8();
    // One history entry and one trail line, with that cause.
    const CEchantillon_antibio& enregistre = *doc->echantillons().back();
    ASSERT_FALSE(enregistre.m_historique.empty());
    const std::string note = enregistre.m_historique.back().m_texte.ToUtf8();
    EXPECT_EQ(note.rfind("Not written to the LIMS: ", 0), 0u) << note;
    EXPECT_NE(note.find("database is locked"), std::string::npos) << note;
    const auto notes = std::count_if(enregistre.m_historique.begin(), enregistre.m_historique.end(),
                                     [](const auto& h) { return h.m_texte.ToUtf8().find("Not written to the LIMS") == 0; });
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(enregistre.m_nombre_modifications, static_cast<int>(enregistre.m_historique.size()));
    const std::vector<std::string> entrees = m.entrees();
    EXPECT_EQ(occurrences(entrees, "Sample N° Z-1. " + note), 1) << ::testing::PrintToString(entrees);
    EXPECT_EQ(occurrences(entrees, "Not written to the LIMS"), 1) << ::testing::PrintToString(entrees);

    // The lock goes: nothing left pending writes the row or tells anything again.
    verrou.libere();
    traite_evenements();
    EXPECT_EQ(m.hote.boxes.size(), boites_avant + 1);
    EXPECT_EQ(m.entrees(), entrees);
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT operator FROM antibio WHERE sample = 'Z-1'"), "NULL");
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT COUNT(*) FROM antibio"), "1");

    for (const auto& d : app.modele_antibio()->documents())
        d->SetModifiedFlag(false);
    app.ferme_programme();
    app.ExitInstance();
}
