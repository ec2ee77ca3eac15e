// What the desktop is asked to open: addresses as they are, files as files.
#include "platform/ui/qt_ui_services.h"

#include <gtest/gtest.h>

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
