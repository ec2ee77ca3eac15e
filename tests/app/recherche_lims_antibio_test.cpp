// The inhibition-zone frame of the running program with a configured LIMS
// (a SQLite database through the SQLite ODBC driver): a sample number typed
// into the report pane reaches the settings form, which takes the set the
// sample's row names.

#include "tests/app/zones_lims.h"

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "links/liens_reels.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/links/source_odbc.h"

#include <QComboBox>
#include <QLineEdit>

namespace fs = std::filesystem;

TEST(RechercheLimsAntibio, ANumberTypedInTheReportPaneChoosesTheSetOfItsRow)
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
    // A second set beside the machine's own, in the form's combo.
    Cliste_parametre_antibio& liste = liste_parametres_antibio();
    ASSERT_EQ(liste.GetCount(), 1);
    ASSERT_EQ(doc->parametre(), liste.element(0));
    auto urine = std::make_unique<Cparametre_antibio>();
    urine->copie(*liste.element(0));
    urine->m_nom = u"Urine 2026";
    liste.ajoute(std::move(urine));
    reglages->remplit_combo_parametres();
    source.execute("INSERT INTO antibio (sample, param) VALUES ('Z-1', 'Urine 2026'), ('Z-2', 'No such set')");

    m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    doc->importe_fichier_image(from_fs_path(box8));
    traite_evenements();
    auto* numero = qobject_cast<QLineEdit*>(rapport->GetDlgItem(IDC_NUMERO_ANTIBIO)->widget());
    ASSERT_NE(numero, nullptr);
    const auto tape = [&](const char* texte) {
        numero->setText(QString::fromUtf8(texte));
        rapport->OnKillFocusNumero();
    };

    // The set is taken as by a choice in the combo: its rules are loaded
    // (there are none on this machine, as the mode switch said once).
    tape("Z-1");
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(doc->parametre(), liste.element(1));
    EXPECT_EQ(reglages->combo().GetCurSel(), 2);
    EXPECT_FALSE(doc->erreur_bdd());

    m.hote.expect_box_text(u"No parameter set matching field database : param = No such set", IDOK);
    tape("Z-2");
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(doc->parametre(), liste.element(1));

    m.hote.expect_box_text(u"Database reading error : sample = Z-3", IDOK);
    tape("Z-3");
    EXPECT_TRUE(m.hote.done());
    EXPECT_TRUE(doc->erreur_bdd());

    // A restored sample's number proposed with its "X" marks, after another
    // set was chosen: looked up without the marks.
    QComboBox* combo = reglages->combo().combo();
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    ASSERT_EQ(doc->parametre(), liste.element(0));
    doc->numero_echantillon().decompose(u"XZ-1X");
    doc->UpdateAllViews(nullptr, MAJ_ECHANTILLON_SUIVANT, nullptr);
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(numero->text(), QStringLiteral("Z-1"));
    EXPECT_EQ(doc->parametre(), liste.element(1));
    EXPECT_FALSE(doc->erreur_bdd());

    app.ferme_programme();
    app.ExitInstance();
}
