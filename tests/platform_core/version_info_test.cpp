/*
 * Checks how version values are looked up, from the program's own data and from hand-built tables,
 * and how a system error becomes a message box. The hand-built cases change one data object step
 * by step, so their order matters.
 */
#include "platform/core/error_report.h"
#include "platform/core/version_info.h"
#include "tests/support/fake_services.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(CInfo_version, ProgramVersionData)
{
    const CInfo_version info;
    EXPECT_FALSE(info.version_produit().IsEmpty());
    CString v;
    info.valeur(v, u"ProductName");
    EXPECT_EQ(v, CString(u"ZENT"));
    info.valeur(v, u"NoSuchKey");
    EXPECT_TRUE(v.IsEmpty());
}

TEST(CInfo_version, ReadsTheTableOfTheFirstTranslation)
{
    CInfo_version::Data data;
    // Each pair becomes a table key of eight hex digits: 0x040c and 0x04e4 give "040c04e4".
    data.translations = {{0x040c, 0x04e4}, {0x0409, 0x04b0}};
    data.tables[u"040c04e4"][u"ProductVersion"] = u"6.2.1";
    data.tables[u"040904b0"][u"ProductVersion"] = u"9.9";
    EXPECT_EQ(CInfo_version(data).version_produit(), CString(u"6.2.1"));

    data.tables.erase(u"040c04e4"); // the first translation has no table
    // The second translation's 9.9 is still there, so an empty result proves there is no fallback
    // to it.
    EXPECT_TRUE(CInfo_version(data).version_produit().IsEmpty());

    data.translations.clear();
    try {
        CInfo_version info(data);
        ADD_FAILURE() << "no translation accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Requested localized version information not available");
    }
}

TEST(ErrorReport, ContextAndSystemTextInAnErrorBox)
{
    RecordingUi ui;
    affiche_erreur_systeme(u"/data/session.sca", ENOSPC);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(system_error_text(ENOSPC).IsEmpty());
    EXPECT_EQ(ui.boxes[0].text, CString(u"/data/session.sca: ") + system_error_text(ENOSPC));
    // The mask leaves the button bits out of the comparison.
    EXPECT_EQ(ui.boxes[0].style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(ui.boxes[0].string_id, 0);
}

} // namespace
