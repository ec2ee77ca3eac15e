// The zone mode with a LIMS whose database another process holds locked
// past the time-out: the analysed sample is recorded, and the row not
// written is part of its story, an entry of its history and a line of the
// trail with the database's cause, told once for the one write the
// analysis attempts; once the lock goes nothing is written or told again.
// The same for each correction made on the canvas during the review.

#include "tests/app/zones_lims.h"
#include "tests/app/minuteries_pendant_attente.h"
#include "tests/app/souris_canevas_antibio.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "records/antibio/dialog_echantillon_antibio.h"
#include "resource_ids.h"
#include "security/audit/audit_trail.h"
#include "tests/app/boites_modales.h"
#include "tests/links/source_odbc.h"
#include "tests/links/valeur_sqlite.h"
#include "tests/links/verrou_sqlite_externe.h"
#include "tests/support/results_list.h"


#include <algorithm>
#include <cerrno>
#include <functional>

namespace fs = std::filesystem;

namespace {

int occurrences(const std::vector<std::string>& lignes, const std::string& motif)
{
    return static_cast<int>(std::count_if(lignes.begin(), lignes.end(),
                                          [&](const std::string& l) { return l.find(motif) != std::string::npos; }));
}

// The sample's one row not written: one entry of its history, counted among
// its changes, and one line of the trail, under the sample's number. The
// trail's entries.
std::vector<std::string> un_seul_non_ecrit(Machine& m, const CEchantillon_antibio& e)
{
    const auto non_ecrit = [](const auto& h) { return h.m_texte.ToUtf8().rfind("Not written to the LIMS: ", 0) == 0; };
    EXPECT_EQ(std::count_if(e.m_historique.begin(), e.m_historique.end(), non_ecrit), 1);
    EXPECT_EQ(e.m_nombre_modifications, static_cast<int>(e.m_historique.size()));
    const std::vector<std::string> entrees = m.entrees();
    if (const auto note = std::find_if(e.m_historique.rbegin(), e.m_historique.rend(), non_ecrit);
        note != e.m_historique.rend()) {
        EXPECT_EQ(occurrences(entrees, "Sample N° " + e.m_numero.ToUtf8() + ". " + note->m_texte.ToUtf8()), 1)
            << ::testing::PrintToString(entrees);
    }
    EXPECT_EQ(occurrences(entrees, "Not written to the LIMS"), 1) << ::testing::PrintToString(entrees);
    return entrees;
}

} // namespace

TEST(LimsVerrouilleeAntibio, AnAnalysisUnderTheLockTellsItsOneUnwrittenRowOnceAndWritesNothingAfter)
{
    if (!fs::exists(ZonesAvecLims::photo_test()))
        GTEST_SKIP() << "no test photographs at " << ZonesAvecLims::photo_test();
    ZonesAvecLims z;
    ASSERT_NO_FATAL_FAILURE(z.demarre());
    SourceOdbc& source = z.source;
    Machine& m = z.m;
    CAntibioDoc* doc = z.doc;
    CReglagesAntibioView* reglages = z.reglages;
    source.execute("INSERT INTO antibio (sample, param) VALUES ('Z-1', 'Default parameters')");
    ASSERT_NO_FATAL_FAILURE(z.importe_et_numerote("Z-1"));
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
    const std::vector<std::string> entrees = un_seul_non_ecrit(m, enregistre);

    // The lock goes: nothing left pending writes the row or tells anything again.
    verrou.libere();
    traite_evenements();
    EXPECT_EQ(m.hote.boxes.size(), boites_avant + 1);
    EXPECT_EQ(m.entrees(), entrees);
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT operator FROM antibio WHERE sample = 'Z-1'"), "NULL");
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT COUNT(*) FROM antibio"), "1");
    z.ferme();
}

namespace {

// A correction of the analysed sample on the main canvas, made through the
// mouse; `fois` tells the first one from the second of its kind.
struct RetoucheCanevas {
    const char* nom;
    std::function<void(const SourisCanevasAntibio&, int fois)> fait;
};

const RetoucheCanevas k_retouches[] = {
    {"a ring dragged",
     [](const SourisCanevasAntibio& s, int fois) {
         const int i = s.anneau_saisissable();
         ASSERT_GE(i, 0);
         s.tire_anneau(i, 1.2 + 0.1 * fois);
     }},
    {"a disc added by right click",
     [](const SourisCanevasAntibio& s, int fois) {
         // First before the first disc, so that the first zone's columns change.
         const CPoint p = s.libre(fois == 0 ? 10 : 190);
         s.clic_droit(p.x, p.y);
     }},
    {"a disc removed by right click",
     [](const SourisCanevasAntibio& s, int) {
         const CDisque_antibiotique d = s.canevas.m_disques[0];
         s.clic_droit(d.x, d.y);
     }},
};

} // namespace

// Each correction made on the main canvas during the review writes the
// sample's LIMS row once: once written with no lock; under the lock, one
// box, one history entry and one trail line for the row not written.
TEST(LimsVerrouilleeAntibio, EachCanvasCorrectionWritesItsRowOnceAndTellsAnUnwrittenRowOnce)
{
    if (!fs::exists(ZonesAvecLims::photo_test()))
        GTEST_SKIP() << "no test photographs at " << ZonesAvecLims::photo_test();
    for (const RetoucheCanevas& r : k_retouches) {
        SCOPED_TRACE(r.nom);
        ZonesAvecLims z;
        ASSERT_NO_FATAL_FAILURE(z.demarre());
        Machine& m = z.m;
        CAntibioDoc* doc = z.doc;
        z.source.execute("INSERT INTO antibio (sample, param) VALUES ('Z-1', 'Default parameters')");
        z.compte_ecritures();
        ASSERT_NO_FATAL_FAILURE(z.importe_et_numerote("Z-1"));
        z.reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
        ASSERT_TRUE(m.hote.done());
        ASSERT_EQ(doc->echantillons().size(), 1u);
        ASSERT_TRUE(doc->occupe());
        ASSERT_EQ(z.ecritures(), "1");
        const SourisCanevasAntibio souris{doc->vue_image()->fenetre()};
        const CEchantillon_antibio& e = *doc->echantillons().back();

        // No lock: the row written once, with the corrected record.
        const CEchantillon_antibio avant(e);
        const size_t boites_avant = m.hote.boxes.size();
        ASSERT_NO_FATAL_FAILURE(r.fait(souris, 0));
        ASSERT_FALSE(e.est_egal(avant)) << "the correction did not reach the record";
        EXPECT_EQ(z.ecritures(), "2");
        EXPECT_EQ(m.hote.boxes.size(), boites_avant);

        // Under the lock: the row not written is told once and kept once.
        const size_t historique = e.m_historique.size();
        VerrouSqliteExterne verrou(z.source.base());
        ASSERT_TRUE(verrou.tient()) << verrou.sortie();
        {
            BoitesModales boites(m.hote);
            m.hote.expect_box(IDS_ERREUR_LECTURE_BDD, IDOK);
            ASSERT_NO_FATAL_FAILURE(r.fait(souris, 1));
            EXPECT_TRUE(m.hote.done());
        }
        EXPECT_EQ(m.hote.boxes.size(), boites_avant + 1);
        // The correction's own entries (traced when made), then one note.
        EXPECT_GT(e.m_historique.size(), historique);
        const std::string note = e.m_historique.size() > historique ? e.m_historique.back().m_texte.ToUtf8() : "";
        EXPECT_EQ(note.rfind("Not written to the LIMS: ", 0), 0u) << note;
        const std::vector<std::string> entrees = un_seul_non_ecrit(m, e);
        verrou.libere();
        traite_evenements();
        EXPECT_EQ(z.ecritures(), "2");
        EXPECT_EQ(m.entrees(), entrees);
        z.ferme();
    }
}

// A ring dragged during the review is a traced edit when made: on a full
// disk its line is refused, the record stays as analysed and its LIMS row is
// not written; the review's end then has nothing to undo.
TEST(LimsVerrouilleeAntibio, ACorrectionRefusedWhenMadeLeavesTheRecordAndItsRow)
{
    if (!fs::exists(ZonesAvecLims::photo_test()))
        GTEST_SKIP() << "no test photographs at " << ZonesAvecLims::photo_test();
    ZonesAvecLims z;
    ASSERT_NO_FATAL_FAILURE(z.demarre());
    Machine& m = z.m;
    CAntibioDoc* doc = z.doc;
    z.source.execute("INSERT INTO antibio (sample, param) VALUES ('Z-1', 'Default parameters'),"
                     " ('Z-2', 'Default parameters')");
    z.compte_ecritures();
    const auto zones = [&] {
        return valeur_sqlite(z.source.base(), "SELECT d1 || '|' || d2 FROM antibio WHERE sample = 'Z-1'");
    };
    ASSERT_NO_FATAL_FAILURE(z.importe_et_numerote("Z-1"));
    z.reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_TRUE(m.hote.done());
    ASSERT_EQ(doc->echantillons().size(), 1u);
    const std::string analysees = zones();
    ASSERT_EQ(z.ecritures(), "1");
    const CEchantillon_antibio& e = *doc->echantillons().back();
    const CEchantillon_antibio avant(e);

    const SourisCanevasAntibio souris{doc->vue_image()->fenetre()};
    ASSERT_GT(souris.canevas.m_disques[0].rayon_zone, 1.5 * souris.canevas.m_rayon_disque);
    CAuditTrail::s_coupure = [](int etape) { return etape == 3 ? ENOSPC : 0; };
    m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    souris.tire_anneau(0, 1.3);
    traite_evenements();
    CAuditTrail::s_coupure = nullptr;
    EXPECT_TRUE(m.hote.done());
    EXPECT_TRUE(e.est_egal(avant));
    EXPECT_EQ(e.m_historique.size(), avant.m_historique.size());
    EXPECT_EQ(z.ecritures(), "1");
    EXPECT_EQ(zones(), analysees);
    // The canvas shows the record's ring again.
    EXPECT_DOUBLE_EQ(souris.canevas.m_disques[0].rayon_zone, e.m_disques[0].rayon_zone);

    // The review ends (the next picture imported): nothing left to write.
    m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(ZonesAvecLims::photo_test()));
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_FALSE(doc->occupe());
    EXPECT_EQ(z.ecritures(), "1");
    z.ferme();
}

// The record dialog's OK writes the changed sample's row once: written with
// no lock; under the lock one box, one history entry and one trail line.
// Opening and closing the dialog write nothing more.
TEST(LimsVerrouilleeAntibio, TheRecordDialogsOkWritesItsRowOnce)
{
    if (!fs::exists(ZonesAvecLims::photo_test()))
        GTEST_SKIP() << "no test photographs at " << ZonesAvecLims::photo_test();
    ZonesAvecLims z;
    ASSERT_NO_FATAL_FAILURE(z.demarre(true));
    Machine& m = z.m;
    CAntibioDoc* doc = z.doc;
    // Z-2 is the number the end of the review prepares.
    z.source.execute("INSERT INTO antibio (sample, param) VALUES ('Z-1', 'Default parameters'),"
                     " ('Z-2', 'Default parameters')");
    z.compte_ecritures();
    ASSERT_NO_FATAL_FAILURE(z.importe_et_numerote("Z-1"));
    z.reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    m.hote.expect_file({from_fs_path(m.racine() / "zones.bio")});
    execute_command(*z.a->app.cadre_principal(), ID_ENREGISTRER_SESSION);
    ASSERT_TRUE(m.hote.done());
    ASSERT_EQ(doc->echantillons().size(), 1u);
    ASSERT_EQ(z.ecritures(), "1");
    const CEchantillon_antibio& e = *doc->echantillons().back();
    // The record opened from its row, the first ring dragged, then OK;
    // `boite` is the box expected at OK, if any.
    const auto tire_et_ok = [&](double facteur, int boite) {
        m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
            auto& fiche = dynamic_cast<CDialog_echantillon_antibio&>(d);
            const CDisque_antibiotique disque = e.m_disques[0];
            fiche.m_fenetre_image.environnement().sur_zone(
                {IDC_FA_IMAGE, NOTIF_ZONE_DIAMETRE, 0, disque.rayon_zone * facteur, disque.x, disque.y});
            if (boite)
                m.hote.expect_box(boite, IDOK);
            d.OnCmdMsg(IDOK, 0, nullptr);
        });
        const CResultats_antibio& grille = z.rapport->resultats();
        double_click_row(*grille.arbre(), grille.table().ligne_echantillon(0));
        traite_evenements();
    };

    const size_t boites_avant = m.hote.boxes.size();
    tire_et_ok(1.25, 0);
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(z.ecritures(), "2");
    EXPECT_EQ(m.hote.boxes.size(), boites_avant);

    VerrouSqliteExterne verrou(z.source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    {
        BoitesModales boites(m.hote);
        tire_et_ok(1.5, IDS_ERREUR_LECTURE_BDD);
        EXPECT_TRUE(m.hote.done());
    }
    EXPECT_EQ(m.hote.boxes.size(), boites_avant + 1);
    const std::vector<std::string> entrees = un_seul_non_ecrit(m, e);
    verrou.libere();
    traite_evenements();
    EXPECT_EQ(z.ecritures(), "2");
    EXPECT_EQ(m.entrees(), entrees);
    z.ferme();
}

// A ring dragged while the LIMS database is locked: the recovery timer that
// comes due and the window's close button pressed during the row's write
// run nothing inside it nor under its box (no copy of the session, no
// question, no document closed); after it the copy is written and the close
// asks about the unsaved session, which the user keeps.
TEST(LimsVerrouilleeAntibio, TheRecoveryTimerAndACloseRequestRunOnlyAfterACorrectionsWrite)
{
    if (!fs::exists(ZonesAvecLims::photo_test()))
        GTEST_SKIP() << "no test photographs at " << ZonesAvecLims::photo_test();
    ZonesAvecLims z;
    ASSERT_NO_FATAL_FAILURE(z.demarre());
    Machine& m = z.m;
    CAntibioDoc* doc = z.doc;
    CZentApp& app = z.a->app;
    ASSERT_NO_FATAL_FAILURE(z.analyse("Z-1"));
    ASSERT_TRUE(m.minuteries.running(TIMER_RECUPERATION));
    ASSERT_TRUE(doc->IsModified());
    QWidget* fenetre = app.cadre_principal()->main_window();
    const size_t documents_avant = app.modele_antibio()->documents().size();

    const SourisCanevasAntibio souris{doc->vue_image()->fenetre()};
    const int anneau = souris.anneau_saisissable();
    ASSERT_GE(anneau, 0);
    VerrouSqliteExterne verrou(z.source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    const size_t boites_avant = m.hote.boxes.size();
    {
        BoitesModales boites(m.hote);
        m.hote.expect_box(IDS_ERREUR_LECTURE_BDD, IDOK).expect_box(61709, IDCANCEL);
        MinuteursEtFermeturePendantLAttente pendant(m, app, doc, app.modele_antibio());
        souris.tire_anneau(anneau, 1.2);
        traite_evenements();
        ASSERT_TRUE(pendant.faits) << "no busy box during the LIMS write";
        EXPECT_FALSE(pendant.copie_pendant);
        EXPECT_TRUE(pendant.fenetre_visible_pendant);
        EXPECT_EQ(pendant.documents_pendant, documents_avant);
        EXPECT_EQ(pendant.boites_pendant, boites_avant);
        EXPECT_TRUE(m.hote.done());
    }
    EXPECT_FALSE(app.copie_recuperation(doc).IsEmpty());
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(app.modele_antibio()->documents().size(), documents_avant);

    verrou.libere();
    traite_evenements();
    z.ferme();
}
