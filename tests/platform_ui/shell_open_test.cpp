// What the desktop is asked to open: addresses as they are, files as files;
// and whether it could.
#include "platform/ui/qt_ui_services.h"

#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(ShellOpen, AddressesStayAddressesAndPathsBecomeFiles)
{
    struct Cas {
        const char16_t* demande;
        const char* url;
    };
    for (const Cas c : {Cas{u"https://www.velmorantics.com", "https://www.velmorantics.com"},
                        Cas{u"HTTP://example.org/a?b=c", "http://example.org/a?b=c"},
                        Cas{u"mailto:lab@example.org", "mailto:lab@example.org"},
                        Cas{u"/opt/zent/ZENT - Manual.pdf", "file:///opt/zent/ZENT - Manual.pdf"},
                        Cas{u"/tmp/http:/odd", "file:///tmp/http:/odd"}}) {
        SCOPED_TRACE(CString(c.demande).ToUtf8());
        EXPECT_EQ(shell_open_url(c.demande).toString().toStdString(), c.url);
    }
}

// A file whose type the desktop names no application for is not handed to
// xdg-open, which would fail only after it started, unseen: the caller hears
// that nothing opened it. The desktop's tool is a stand-in on the PATH.
TEST(ShellOpen, AFileTheDesktopHasNoApplicationForIsNotHandedToTheLauncher)
{
    TempFolder bureau;
    const fs::path fichier = bureau.write("report.pdf", "%PDF-1.4\n");
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(fichier.string()));
    const auto outil = [&bureau](const std::string& script) {
        const fs::path p = bureau.write("xdg-mime", "#!/bin/sh\n" + script);
        fs::permissions(p, fs::perms::owner_all);
    };
    const std::string avant = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bureau.path().string() + ":" + avant).c_str(), 1);
    QtUiServices services;
    struct Cas {
        const char* desktop;
        const char* script;  // empty: no xdg-mime at all
        bool peut_ouvrir;
    };
    for (const Cas c : {Cas{"names no application", "exit 0\n", false},
                        Cas{"names one", "echo viewer.desktop\n", true},
                        Cas{"cannot be asked", "exit 3\n", true}}) {
        SCOPED_TRACE(c.desktop);
        outil(c.script);
        EXPECT_EQ(desktop_may_open(url), c.peut_ouvrir);
        if (!c.peut_ouvrir) {
            EXPECT_FALSE(services.shell_open(from_fs_path(fichier), u"open"));
        }
    }
    // An address is the browser's, whatever the files' types.
    outil("exit 0\n");
    EXPECT_TRUE(desktop_may_open(QUrl(QStringLiteral("https://www.velmorantics.com"))));
    ::setenv("PATH", avant.c_str(), 1);
}
