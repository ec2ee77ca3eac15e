// The instrument's identity as its link reports it, asked at start-up: the
// audit trail's start and quit lines name its serial number, the About box
// and the spreadsheet export's title its firmware version. Without an
// instrument nothing is named, and no "S/N" is left hanging.

#include "tests/app/machine.h"

#include "app/a_propos.h"
#include "app/main_window.h"
#include "model/reglages/nom_produit.h"
#include "links/instrument/com_zent_usb.h"
#include "platform/core/version_info.h"
#include "reports/publication_classeur.h"
#include "tests/links/instrument_simule.h"
#include "tests/support/xlsx_reader.h"

namespace {

struct Cas {
    const char* nom;
    bool instrument;
    std::string debut, fin;  // the start and quit lines' messages
    const char16_t* firmware; // after the product version in the titles; empty: nothing
};

TEST(IdentiteInstrument, TheTrailTheAboutBoxAndTheExportTitleNameWhatTheInstrumentReports)
{
    const Cas cas[] = {
        {"simulated instrument", true, "Start ZENT software S/N ZK5-1042", "Quit ZENT software S/N ZK5-1042", u"v3.12"},
        {"no instrument", false, "Start ZENT software", "Quit ZENT software", u""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Machine m;
        InstrumentSimule instrument;
        // It tells its firmware version and serial number when asked.
        instrument.reponses["AVE"] = {"VE:v3.12"};
        instrument.reponses["ASN"] = {"SN:ZK5-1042"};
        CZentApp::Services services = m.services();
        if (c.instrument)
            services.lien_instrument = [&instrument](CZentApp& a) { return lien_simule(a, instrument); };
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        auto app = std::make_unique<CZentApp>(services);
        ASSERT_TRUE(app->InitInstance());
        ASSERT_TRUE(m.hote.done());

        const CString version = CInfo_version().version_produit();
        ASSERT_FALSE(version.IsEmpty());
        // No instrument: the product is "ZENT" alone, without the model text.
        CString titre = nom_produit(app->modele()) + u", version " + version;
        if (*c.firmware)
            titre += CString(u" ") + c.firmware;

        // The About box, through the help menu's command.
        m.hote.expect_dialog(CAboutDlg::IDD, [&titre](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_VERSIONS), titre);
            press(d, IDOK);
        });
        execute_command(*app->cadre_principal(), ID_A_PROPOS);
        EXPECT_TRUE(m.hote.done());

        // The session's workbook.
        m.hote.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
        EXPECT_TRUE(execute_command(*app->cadre_principal(), ID_EXPORTER_EXCEL));
        ASSERT_EQ(m.hote.opened.size(), 1u);
        EXPECT_EQ(read_xlsx(m.hote.opened[0].ToUtf8()).sheets.at(0).text("A1"), titre.ToUtf8());

        app->ferme_programme();
        app->ExitInstance();
        app.reset();
        // The start, the workbook's own line, the end.
        const auto entrees = m.entrees();
        ASSERT_EQ(entrees.size(), 3u);
        EXPECT_EQ(entrees[0].substr(entrees[0].rfind(" - ") + 3), c.debut);
        EXPECT_EQ(entrees[1].substr(entrees[1].rfind(" - ") + 3),
                  "Exporting workbook \"" + m.hote.opened[0].ToUtf8() + "\"");
        EXPECT_EQ(entrees[2].substr(entrees[2].rfind(" - ") + 3), c.fin);
        // The link was made only with an instrument, and asked only then.
        EXPECT_EQ(instrument.ecrits_().empty(), !c.instrument);
    }
}

} // namespace
