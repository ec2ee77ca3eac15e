// What a new password must be: at least twelve characters, a digit and a
// character that is not one, not the user's name, and not the password it
// replaces.

#include "security/comptes/regles_mot_de_passe.h"

#include <gtest/gtest.h>

namespace {

TEST(MotDePasse, Rules)
{
    const struct {
        const char16_t* mdp;
        bool accepte;
    } cas[] = {
        {u"abcdefghijk1", true},  {u"abcdefghij1", false}, {u"123456789012", false},
        {u"abcdefghijkl", false}, {u"hello world 1", true}, {u"alice", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(respecte_regles_mot_de_passe(u"alice", c.mdp), c.accepte) << CString(c.mdp).ToUtf8();
    EXPECT_FALSE(respecte_regles_mot_de_passe(u"alice12345678", u"alice12345678"));
    EXPECT_FALSE(mot_de_passe_different(u"alice", u"old-pass-123", u"old-pass-123"));
    EXPECT_TRUE(mot_de_passe_different(u"alice", u"old-pass-123", u"new-pass-123"));
}

} // namespace
