// The texts of a record's history entries made outside the comparison of
// its fields: the comment the user changed, the LIMS row not written.

#include "model/echantillons/entree_historique.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> utf8(const std::vector<CString>& textes)
{
    std::vector<std::string> v;
    for (const CString& t : textes)
        v.push_back(t.ToUtf8());
    return v;
}

// Only the user's typing makes a comment entry, and only when the comment
// kept differs from the one shown; it comes before the visit's other
// entries, each text on one line.
TEST(EntreeHistorique, AChangedCommentIsAnEntryOnlyWhenTheUserTypedIt)
{
    const struct {
        const char* nom;
        const char16_t* montre;
        const char16_t* garde;
        bool tape;
        std::vector<std::string> attendu;
    } cas[] = {
        {"typed", u"OK", u"seen twice", true, {"Comment changed from \"OK\" to \"seen twice\"", "Zone 1 changed"}},
        {"typed, then typed back", u"OK", u"OK", true, {"Zone 1 changed"}},
        {"rewritten by the program only", u"OK", u"3 CFU added", false, {"Zone 1 changed"}},
        {"typed over the program's note", u"", u"plate dried .. 3 CFU added", true,
         {"Comment changed from \"\" to \"plate dried .. 3 CFU added\"", "Zone 1 changed"}},
        {"lines joined", u"OK\r\nCFU > 300 ", u"first line\nsecond", true,
         {"Comment changed from \"OK CFU > 300\" to \"first line second\"", "Zone 1 changed"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<CString> textes{u"Zone 1 changed"};
        ajoute_commentaire_change(textes, c.montre, c.garde, c.tape);
        EXPECT_EQ(utf8(textes), c.attendu);
    }
    // The comment's entry alone when nothing else changed.
    std::vector<CString> seul;
    ajoute_commentaire_change(seul, u"", u"checked by eye", true);
    EXPECT_EQ(utf8(seul), std::vector<std::string>{"Comment changed from \"\" to \"checked by eye\""});
}

TEST(EntreeHistorique, ALimsRowNotWrittenKeepsTheCauseOnOneLine)
{
    EXPECT_EQ(texte_lims_non_ecrit(u" database is locked\r\n(timeout) ").ToUtf8(),
              "Not written to the LIMS: database is locked (timeout)");
}

} // namespace
