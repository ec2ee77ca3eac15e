#include "model/fichiers/images_notees.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

TEST(ImagesNotees, OnlyWholeUtf8LinesNamingFullPathsEachOnce)
{
    struct Cas {
        std::string_view texte;
        std::vector<CString> images;
    };
    const Cas cas[] = {
        {"/d/a.png\n/d/b.png\n/d/a.png\n", {u"/d/a.png", u"/d/b.png"}},
        {"relative.png\n\n/d/cut.png", {}},
        {"/d/caf\xC3\xA9.png\n", {u"/d/caf\u00E9.png"}},
        // Two lines of bytes that are not UTF-8 would both read as "/d/\uFFFD.png".
        {"/d/\x9A.png\n/d/\xDA.png\n/d/ok.png\n", {u"/d/ok.png"}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(images_de_liste(c.texte), c.images) << c.texte;
}

} // namespace
