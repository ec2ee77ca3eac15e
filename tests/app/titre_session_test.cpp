// The main window's title names the active session, through every mode
// switch, as the user reads it in the title bar.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "platform/ui/doc.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QMainWindow>

// Runs one program instance from its start through the zone mode, back to the counter mode and on
// to a new session, reading the title after each step. Each message box is announced to the host
// before the step expected to raise it.
TEST(TitreSession, TheTitleNamesTheSessionAfterEachModeSwitch)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    traite_evenements();
    const auto titre = [&] { return from_qt(app.cadre_principal()->main_window()->windowTitle()); };
    // Fetches the active document anew on each call, since a command may have replaced it. A
    // failed ASSERT here leaves only this lambda, so the later steps still run.
    const auto nomme_la_session = [&](const char* quand) {
        SCOPED_TRACE(quand);
        const CDocument* doc = app.document_actif();
        ASSERT_NE(doc, nullptr);
        // An empty title would be found in any string, and the search below would then prove
        // nothing.
        ASSERT_FALSE(doc->GetTitle().IsEmpty());
        EXPECT_NE(titre().Find(doc->GetTitle()), -1) << titre().ToUtf8();
        EXPECT_EQ(titre().Left(5), CString(u"ZENT ")) << titre().ToUtf8();
    };
    nomme_la_session("at the start");
    // Expected for this first switch only; the switch back to the counter queues no box.
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
    ASSERT_TRUE(execute_command(*app.cadre_principal(), ID_CHANGER_MODE));
    traite_evenements();
    nomme_la_session("in the inhibition-zone mode");
    ASSERT_TRUE(execute_command(*app.cadre_principal(), ID_CHANGER_MODE));
    traite_evenements();
    nomme_la_session("back in the counter mode");
    ASSERT_TRUE(execute_command(*app.cadre_principal(), ID_NOUVELLE_SESSION));
    traite_evenements();
    nomme_la_session("after a new session");
    EXPECT_TRUE(m.hote.done());
    app.ferme_programme();
    app.ExitInstance();
}
