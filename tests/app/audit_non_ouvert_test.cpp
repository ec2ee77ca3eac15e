// An audited change with no trail to write to leaves a line in the debug
// channel and in debug.txt instead of vanishing: the application before its
// trail is opened, and a document's host without an application.

#include "tests/app/machine.h"

#include "counter/hote_compteur.h"
#include "platform/core/trace.h"

#include <string>
#include <vector>

HoteCompteur& hote_compteur_application();

namespace {

// The debug channel and debug.txt of one test.
struct TraceDebug {
    TempFolder dossier;
    std::vector<std::string> canal;

    TraceDebug()
    {
        set_debug_trace_folder([this] { return from_fs_path(dossier.path()); });
        set_debug_channel([this](std::string_view ligne) { canal.emplace_back(ligne); });
    }
    ~TraceDebug()
    {
        set_debug_channel(nullptr);
        set_debug_trace_folder(nullptr);
    }
    std::string fichier() const { return read_file(dossier / "debug.txt"); }
};

TEST(AuditNonOuvert, LineBeforeTheTrailOpensGoesToTheDebugTrace)
{
    Machine m;
    TraceDebug trace;
    {
        CZentApp app(m.services());
        // The option command before the start-up opened the trail.
        app.OnOptionImages();
    }
    ASSERT_EQ(trace.canal.size(), 1u);
    EXPECT_TRUE(trace.canal[0].starts_with("audit trail not open: ")) << trace.canal[0];
    EXPECT_NE(trace.canal[0].find(": Record picture option"), std::string::npos) << trace.canal[0];
    EXPECT_EQ(trace.fichier(), trace.canal[0].substr(0, trace.canal[0].size() - 1) + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(m.trail()));
}

TEST(AuditNonOuvert, DocumentHostWithoutApplicationTracesTheLine)
{
    TraceDebug trace;
    hote_compteur_application().audit().ajoute_audit_trail(u"anna", u"Sample 12 deleted\r\nforged line");
    // The line cannot be split into two by its text.
    const std::string attendu = "audit trail not open: anna: Sample 12 deleted\\r\\nforged line\n";
    EXPECT_EQ(trace.canal, std::vector<std::string>{attendu});
    EXPECT_EQ(trace.fichier(), "audit trail not open: anna: Sample 12 deleted\\r\\nforged line\r\n");
}

} // namespace
