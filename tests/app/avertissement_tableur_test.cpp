// The spreadsheet warning switched off stays off after an exit and a new start.

#include "tests/app/machine.h"

#include "records/compagnons/dialog_erreur_tableur.h"
#include "resource_ids.h"

// Starts the program twice on one machine: the first run turns the warning off in its dialog and
// exits, and the second must find it off. The state passes between the two runs only through what
// the machine keeps, so the first application has to be closed and destroyed before the second is
// built.
TEST(AvertissementTableur, SwitchedOffStaysOffAfterARestart)
{
    Machine m;
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(app.avertissement_tableur());
        m.hote.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& d) {
            press(d, IDC_NE_PLUS_AFFICHER_TABLEUR);
            press(d, IDC_NE_PLUS_AFFICHER_TABLEUR);
            press(d, IDOK);
        });
        avertit_tableur_absent(app.avertissement_tableur());
        EXPECT_FALSE(app.avertissement_tableur());
        app.ferme_programme();
        app.ExitInstance();
    }
    {
        // Only the tip box is expected now: the box about the erased trail belongs to the first
        // start on this machine.
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_FALSE(app.avertissement_tableur());
        const size_t avant = m.hote.dialogs.size();
        avertit_tableur_absent(app.avertissement_tableur());  // nothing expected, nothing shown
        EXPECT_EQ(m.hote.dialogs.size(), avant);
        app.ferme_programme();
        app.ExitInstance();
    }
}
