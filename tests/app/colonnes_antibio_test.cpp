// The column layout of the inhibition-zone results grids in the running
// program: a width the user drags in the header of one session's grid is the
// layout of every open zone session, and reaches the others through the
// mode's notifications.

#include "tests/app/machine.h"

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "app/main_window.h"
#include "model/reglages/reglages_modes.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

QHeaderView& entete(CDocument* doc)
{
    CRapportAntibioView* vue = CRapportAntibioView::de_document(doc);
    EXPECT_NE(vue, nullptr);
    return *vue->resultats().arbre()->header();
}

TEST(ColonnesAntibioApplication, HeaderWidthOfOneSessionReachesTheOtherSessions)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(passe_en_zones(m, app), nullptr);
    execute_command(*app.cadre_principal(), ID_NOUVELLE_SESSION);
    traite_evenements();
    ASSERT_EQ(app.modele_antibio()->documents().size(), 2u);
    CDocument* premier = app.modele_antibio()->documents().front().get();
    CDocument* actif = app.document_actif();
    ASSERT_NE(actif, premier);
    QHeaderView& ici = entete(actif);
    QHeaderView& autre = entete(premier);
    ASSERT_GT(ici.count(), 2);
    const int colonne = ici.logicalIndex(1);
    ASSERT_NE(autre.sectionSize(colonne), 137);

    // The user drags the border of the active session's column.
    ici.resizeSection(colonne, 137);
    traite_evenements();
    EXPECT_EQ(autre.sectionSize(colonne), 137);

    app.ferme_programme();
    app.ExitInstance();
    colonnes_par_defaut_antibio();
}

} // namespace
