/*
 * Pins the MD5 hash to fixed digests of UTF-16 text and checks that reading a digest midway leaves
 * the running hash usable.
 */
#include "security/audit/md5.h"

#include <gtest/gtest.h>

TEST(Md5, DigestsOfUtf16Text)
{
    const struct {
        const char16_t* text;
        const char16_t* digest;
    } cases[] = {
        {u"", u"d41d8cd98f00b204e9800998ecf8427e"},
        // The six bytes 61 00 62 00 63 00, not the three ASCII bytes.
        {u"abc", u"ce1473cf80c6b3fda8e3dfc006adc315"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cmd5Hash::digest(c.text), CString(c.digest));
}

TEST(Md5, RunningDigestCanBeReadWithoutEndingTheHash)
{
    Cmd5Hash h;
    h.AddData(u"ab");
    const CString partiel = h.GetHashString();
    EXPECT_EQ(h.GetHashString(), partiel);
    h.AddData(u"c");
    // Matches the one-shot digest only if both earlier reads left the state after "ab" untouched.
    EXPECT_EQ(h.GetHashString(), Cmd5Hash::digest(u"abc"));
    h.Reset();
    EXPECT_EQ(h.GetHashString(), CString(u"d41d8cd98f00b204e9800998ecf8427e"));
}
