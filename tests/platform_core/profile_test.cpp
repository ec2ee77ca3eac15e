#include "platform/core/profile.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
protected:
    void put(const std::string& bytes) const { write_file(dir / "ZENT.INI", bytes); }
    std::string bytes() const { return read_file(dir / "ZENT.INI"); }
    CString get(const char16_t* section, const char16_t* key, const char16_t* def = u"DEF", int size = 4096) const
    {
        return GetPrivateProfileString(section, key, def, ini, size);
    }

    TempFolder dir;
    CString ini = CString::FromUtf8((dir / "ZENT.INI").string());
};

} // namespace

TEST_F(ProfileTest, ReadingRules)
{
    put("; a comment=not a key\r\n"
        "orphan=before any section\r\n"
        "[ColonyCounter]\r\n"
        "  SCAPath  =   /data/sca/   \r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Single='x'\r\n"
        "Mismatched=\"x'\r\n"
        "OneQuote=\"\r\n"
        "Empty=\r\n"
        "Equals=a=b\r\n"
        "NoEquals\r\n"
        "scapath=second key of the same name\r\n"
        "[ General ]\n"
        "DeviceName=Bench 2\n"
        "[Antibio]\r"
        "ImagePath=/img\r"
        "[colonycounter]\r\n"
        "Late=in a second copy of the section\r\n");
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"ColonyCounter", u"SCAPath", u"/data/sca/"},
        {u"COLONYCOUNTER", u"scapath", u"/data/sca/"},   // case-insensitive, first key wins
        {u"ColonyCounter", u"Quoted", u"  spaced  "},    // quotes stripped, inside kept
        {u"ColonyCounter", u"Single", u"x"},
        {u"ColonyCounter", u"Mismatched", u"\"x'"},
        {u"ColonyCounter", u"OneQuote", u"\""},
        {u"ColonyCounter", u"Empty", u""},               // present but empty: not the default
        {u"ColonyCounter", u"Equals", u"a=b"},
        {u"ColonyCounter", u"NoEquals", u"DEF"},
        {u"ColonyCounter", u"Missing", u"DEF"},
        {u"ColonyCounter", u"Late", u"DEF"},             // only the first copy of a section is read
        {u"ColonyCounter", u"; a comment", u"DEF"},
        {u"General", u"devicename", u"Bench 2"},         // an ordinary section
        {u"Antibio", u"ImagePath", u"/img"},             // CR-only line ends
        {u"Missing", u"ImagePath", u"DEF"},
        {u"", u"orphan", u"DEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.section).ToUtf8() + "/" + CString(c.key).ToUtf8());
        EXPECT_EQ(get(c.section, c.key), c.expected);
    }
}

TEST_F(ProfileTest, DefaultsAndLengthLimit)
{
    // No file at all.
    EXPECT_EQ(get(u"A", u"b", u"ErreurScaPath"), u"ErreurScaPath");
    EXPECT_EQ(get(u"A", u"b", u"trailing  \t "), u"trailing");
    EXPECT_EQ(get(u"A", u"b", nullptr), u"");
    EXPECT_EQ(get(nullptr, u"b"), u"DEF");
    EXPECT_EQ(GetPrivateProfileInt(u"A", u"b", -1, ini), -1);

    const std::string long_value(5000, 'v');
    put("[A]\nlong=" + long_value + "\n");
    EXPECT_EQ(get(u"A", u"long").GetLength(), 4095);
    EXPECT_EQ(get(u"A", u"long", u"", 10), u"vvvvvvvvv");
    EXPECT_EQ(get(u"A", u"missing", u"abcdef", 4), u"abc");
}

TEST_F(ProfileTest, IntegerPrefixes)
{
    put("[N]\n"
        "plain=42\n"
        "prefix=12abc\n"
        "negative=-7\n"
        "plus=+8\n"
        "blanks=   15  \n"
        "quoted=\" 16\"\n"
        "letters=abc\n"
        "empty=\n"
        "sign=-\n"
        "hex=0x1F\n"
        "decimal=3.9\n"
        "large=4294967297\n");
    struct Case {
        const char16_t* key;
        int expected;
    };
    const Case cases[] = {
        {u"plain", 42}, {u"prefix", 12}, {u"negative", -7}, {u"plus", 8},   {u"blanks", 15},   {u"quoted", 16},
        {u"letters", 0}, {u"empty", 99}, {u"sign", 0},      {u"hex", 0},    {u"decimal", 3},   {u"large", 1},
        {u"absent", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.key).ToUtf8());
        EXPECT_EQ(GetPrivateProfileInt(u"N", c.key, 99, ini), c.expected);
    }
}

TEST_F(ProfileTest, WritingCreatesReplacesAndDeletes)
{
    EXPECT_TRUE(WritePrivateProfileString(u"ColonyCounter", u"Language", u"ENU", ini));
    EXPECT_TRUE(WritePrivateProfileString(u"General", u"UTCTime", u"1", ini));
    EXPECT_TRUE(WritePrivateProfileString(u"colonycounter", u"ZoomX", u"3", ini));
    EXPECT_TRUE(WritePrivateProfileString(u"COLONYCOUNTER", u"language", u"FRA", ini));
    EXPECT_EQ(bytes(), "[ColonyCounter]\r\nLanguage=FRA\r\nZoomX=3\r\n\r\n[General]\r\nUTCTime=1\r\n");

    EXPECT_TRUE(WritePrivateProfileString(u"ColonyCounter", u"ZoomX", nullptr, ini));
    EXPECT_EQ(get(u"ColonyCounter", u"ZoomX"), u"DEF");
    EXPECT_EQ(get(u"ColonyCounter", u"Language"), u"FRA");
    EXPECT_TRUE(WritePrivateProfileString(u"General", nullptr, nullptr, ini));
    EXPECT_EQ(profile_section_names(ini), std::vector<CString>{u"ColonyCounter"});
    // Deleting what is not there changes nothing and creates no file.
    EXPECT_TRUE(WritePrivateProfileString(u"Nowhere", u"x", nullptr, ini));
    const CString other = CString::FromUtf8((dir / "other.ini").string());
    EXPECT_TRUE(WritePrivateProfileString(u"A", nullptr, nullptr, other));
    EXPECT_FALSE(fs::exists(dir / "other.ini"));
}

TEST_F(ProfileTest, WritingKeepsCommentsAndLayout)
{
    put("; settings of the bench\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    EXPECT_TRUE(WritePrivateProfileString(u"A", u"z", u"3", ini));
    EXPECT_TRUE(WritePrivateProfileString(u"B", u"Y", u"4", ini));
    EXPECT_EQ(bytes(), "; settings of the bench\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=4\r\n");
}

TEST_F(ProfileTest, ValuesCannotAddLines)
{
    EXPECT_TRUE(WritePrivateProfileString(u"A", u"note", u"one\r\n[B]\nx=1", ini));
    EXPECT_EQ(get(u"A", u"note"), u"one  [B] x=1");
    EXPECT_EQ(profile_section_names(ini).size(), 1u);
    EXPECT_FALSE(WritePrivateProfileString(u"A", u"a=b", u"1", ini));
    EXPECT_FALSE(WritePrivateProfileString(u"A", u"line\nbreak", u"1", ini));
    EXPECT_FALSE(WritePrivateProfileString(u"A]", u"k", u"1", ini));
    EXPECT_FALSE(WritePrivateProfileString(u"A", u"  ", u"1", ini));
}

TEST_F(ProfileTest, Enumeration)
{
    put("[One]\na=1\nB=2\nA=3\n[Two]\n[one]\nc=4\n");
    EXPECT_EQ(profile_section_names(ini), (std::vector<CString>{u"One", u"Two"}));
    EXPECT_EQ(profile_key_names(u"ONE", ini), (std::vector<CString>{u"a", u"B"}));
    EXPECT_TRUE(profile_key_names(u"Two", ini).empty());
    EXPECT_TRUE(profile_key_names(u"Three", ini).empty());
}

TEST_F(ProfileTest, FileEncodings)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string written_prefix;  // how the file starts after a write (its own line ends)
    };
    const Case cases[] = {
        {"UTF-8", "[A]\nname=Caf\xC3\xA9 \xE2\x82\xAC\n", "[A]\nname=Caf\xC3\xA9"},
        {"UTF-8 with mark", "\xEF\xBB\xBF[A]\nname=Caf\xC3\xA9 \xE2\x82\xAC\n", "\xEF\xBB\xBF[A]"},
        {"Windows-1252", "[A]\nname=Caf\xE9 \x80\n", "[A]\nname=Caf\xC3\xA9"},
        {"UTF-16LE", std::string("\xFF\xFE[\0A\0]\0\n\0n\0a\0m\0e\0=\0C\0a\0f\0\xE9\0 \0\xAC\x20\n\0", 34),
         std::string("\xFF\xFE[\0A\0]\0\n\0", 10)},
        {"UTF-8, CR LF", "[A]\r\nname=Caf\xC3\xA9 \xE2\x82\xAC\r\n", "[A]\r\nname=Caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.bytes);
        EXPECT_EQ(get(u"A", u"name"), u"Caf\u00E9 \u20AC");
        ASSERT_TRUE(WritePrivateProfileString(u"A", u"other", u"\u03A9", ini));
        EXPECT_EQ(bytes().substr(0, c.written_prefix.size()), c.written_prefix);
        EXPECT_EQ(get(u"A", u"name"), u"Caf\u00E9 \u20AC");
        EXPECT_EQ(get(u"A", u"other"), u"\u03A9");
    }
}

TEST_F(ProfileTest, UnwritableFileReportsFailure)
{
    const CString missing_folder = CString::FromUtf8((dir / "no" / "such.ini").string());
    EXPECT_FALSE(WritePrivateProfileString(u"A", u"b", u"c", missing_folder));
}

namespace {

// Names in the file are read trimmed, so names given with blanks are trimmed
// on every call: a key written with blanks reads back, and writing it again
// replaces the line instead of adding a second one.
TEST_F(ProfileTest, NamesGivenWithBlanksReadBackWhatWasWritten)
{
    struct Cas {
        const char16_t* section;
        const char16_t* cle;
    } cas[] = {{u"A", u" key"}, {u"A", u"key\t "}, {u" B ", u"k"}, {u"\tC", u"  k  "}};
    for (const Cas& c : cas) {
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.cle, u"one", ini));
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.cle, u"two", ini));
        EXPECT_EQ(get(c.section, c.cle), CString(u"two"));
        CString section(c.section), cle(c.cle);
        EXPECT_EQ(get(section.Trim().c_str(), cle.Trim().c_str()), CString(u"two"));
        EXPECT_EQ(profile_key_names(section, ini).size(), 1u);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.cle, nullptr, ini));
        EXPECT_EQ(get(c.section, c.cle), CString(u"DEF"));
    }
    EXPECT_EQ(profile_section_names(ini).size(), 3u);
}

}  // namespace

// Above PROFILE_MAX_BYTES a file is not read: every value is its default,
// every write fails, and the file keeps its bytes. At the limit it is read.
TEST_F(ProfileTest, AFileOverTheSizeLimitIsNeitherReadNorWritten)
{
    const std::string debut = "[ColonyCounter]\r\nLanguage=FRA\r\n";
    for (const size_t taille : {PROFILE_MAX_BYTES, PROFILE_MAX_BYTES + 1, 3 * PROFILE_MAX_BYTES}) {
        SCOPED_TRACE(taille);
        std::string texte = debut + std::string(taille - debut.size() - 2, ';') + "\r\n";
        ASSERT_EQ(texte.size(), taille);
        put(texte);
        const bool lu = taille <= PROFILE_MAX_BYTES;
        EXPECT_EQ(profile_too_large(ini), !lu);
        EXPECT_EQ(get(u"ColonyCounter", u"Language"), lu ? CString(u"FRA") : CString(u"DEF"));
        EXPECT_EQ(profile_section_names(ini).size(), lu ? 1u : 0u);
        EXPECT_EQ(WritePrivateProfileString(u"ColonyCounter", u"Language", u"ENU", ini), lu);
        if (!lu) {
            EXPECT_EQ(bytes(), texte);
        }
    }
}

// A file changed in place, at once and to the same length, is read again:
// the parsed file kept between lookups never hides a change.
TEST_F(ProfileTest, AChangeInPlaceIsSeenByTheNextLookup)
{
    for (const char* valeur : {"1", "2", "3", "4"}) {
        put(std::string("[S]\r\nK=") + valeur + "\r\n");
        EXPECT_EQ(get(u"S", u"K"), CString::FromUtf8(valeur));
        EXPECT_EQ(get(u"s", u"k"), CString::FromUtf8(valeur));
    }
}

// Lookups through the index keep the rules of the first section and key of
// a name, whatever their case: later copies are not looked at.
TEST_F(ProfileTest, TheFirstSectionAndKeyOfANameAnswer)
{
    put("[A]\r\nk=1\r\nK=2\r\n[b]\r\nx=3\r\n[a]\r\nk=4\r\nonly=5\r\n[\xc3\x89t\xc3\xa9]\r\nCl\xc3\xa9=6\r\n");
    EXPECT_EQ(get(u"a", u"K"), CString(u"1"));
    EXPECT_EQ(get(u"A", u"only"), CString(u"DEF"));
    EXPECT_EQ(get(u"B", u"X"), CString(u"3"));
    EXPECT_EQ(get(u"\u00e9T\u00c9", u"CL\u00c9"), CString(u"6"));
}

// A file of LF lines just under the limit, as a lab's editor leaves it: read,
// changed and written back, it keeps its line ends, stays under the limit
// and reads again. A change that would take it past the limit is not
// written (the file keeps its bytes) and is told once.
TEST_F(ProfileTest, AFileNearTheLimitIsNeverWrittenPastIt)
{
    RecordingUi ui;
    std::string texte = "[ColonyCounter]\nLanguage=FRA\n";
    for (int i = 0; texte.size() + 40 < PROFILE_MAX_BYTES; ++i)
        texte += "Key" + std::to_string(i) + "=a value of the lab\n";
    put(texte);
    ASSERT_LT(texte.size(), PROFILE_MAX_BYTES);
    ASSERT_TRUE(WritePrivateProfileString(u"ColonyCounter", u"Language", u"ENU", ini));
    const std::string ecrit = bytes();
    EXPECT_LE(ecrit.size(), PROFILE_MAX_BYTES);
    EXPECT_EQ(ecrit.find('\r'), std::string::npos);
    EXPECT_FALSE(profile_too_large(ini));
    EXPECT_EQ(get(u"ColonyCounter", u"Language"), u"ENU");
    EXPECT_EQ(get(u"ColonyCounter", u"Key7"), u"a value of the lab");

    const std::string longue(100, 'x');
    for (int fois = 0; fois < 2; ++fois)
        EXPECT_FALSE(WritePrivateProfileString(u"ColonyCounter", u"Comment", CString::FromUtf8(longue).c_str(), ini));
    EXPECT_EQ(bytes(), ecrit);
    ASSERT_EQ(ui.ids(), std::vector<int>{IDS_REGLAGES_NON_ECRITS});
    EXPECT_NE(ui.boxes[0].text.Find(ini), -1);
}

// A change set: every read sees its changes at once; the file is written
// once, at its end, onto the file as it is then (a key another copy wrote
// meanwhile is kept).
TEST_F(ProfileTest, AChangeSetWritesTheFileOnceAtItsEnd)
{
    put("[A]\r\nx=1\r\n");
    {
        const ProfileBatch lot;
        for (const char16_t* cle : {u"y", u"z", u"w"})
            EXPECT_TRUE(WritePrivateProfileString(u"A", cle, u"2", ini));
        EXPECT_TRUE(WritePrivateProfileString(u"A", u"x", nullptr, ini));
        EXPECT_TRUE(WritePrivateProfileString(u"B", u"v", u"3", ini));
        EXPECT_EQ(get(u"A", u"z"), u"2");
        EXPECT_EQ(get(u"A", u"x"), u"DEF");
        EXPECT_EQ(profile_section_names(ini).size(), 2u);
        EXPECT_EQ(bytes(), "[A]\r\nx=1\r\n");
        put("[A]\r\nx=1\r\n[C]\r\nfrom another copy=1\r\n");
    }
    EXPECT_EQ(bytes(), "[A]\r\ny=2\r\nz=2\r\nw=2\r\n[C]\r\nfrom another copy=1\r\n\r\n[B]\r\nv=3\r\n");
}

// What the file already says is not written again: neither the file nor its
// lock is touched, whether one value or a change set says it; the lock is
// needed, and its refusal named, only for a real change.
TEST_F(ProfileTest, AChangeTheFileAlreadyHoldsWritesNothing)
{
    put("[A]\r\nx=1\r\n; kept\r\n");
    const fs::path verrou = dir / ".ZENT.INI.lock";
    fs::create_directories(verrou);  // a lock nobody can take
    struct stat avant {};
    ASSERT_EQ(::stat((dir / "ZENT.INI").c_str(), &avant), 0);
    EXPECT_TRUE(WritePrivateProfileString(u"A", u"x", u"1", ini));
    EXPECT_TRUE(WritePrivateProfileString(u"A", u"absent", nullptr, ini));
    {
        const ProfileBatch lot;
        EXPECT_TRUE(WritePrivateProfileString(u"a", u"X", u"1", ini));
    }
    struct stat apres {};
    ASSERT_EQ(::stat((dir / "ZENT.INI").c_str(), &apres), 0);
    EXPECT_EQ(apres.st_ino, avant.st_ino);
    EXPECT_EQ(bytes(), "[A]\r\nx=1\r\n; kept\r\n");

    EXPECT_FALSE(WritePrivateProfileString(u"A", u"x", u"2", ini));
    EXPECT_EQ(last_profile_write_error().file, CString::FromUtf8(verrou.string()));
    EXPECT_NE(last_profile_write_error().cause.Find(u"folder"), -1) << last_profile_write_error().cause.ToUtf8();
    EXPECT_EQ(bytes(), "[A]\r\nx=1\r\n; kept\r\n");
}

// The bytes of a file parsed in memory answer as the functions on its path.
TEST_F(ProfileTest, AFilesBytesInMemoryAnswerAsTheFile)
{
    const std::string files[] = {
        "[One]\r\na=1\r\nB=\"quoted\"\r\nA=3\r\n[Two]\r\n[one]\r\nc=4\r\n",
        "; comment\n[ Spaced ]\n  key  =  -12abc  \n\n[Empty]\n",
        std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0'\0v\0'\0", 22),
        "\xEF\xBB\xBF[A]\nname=Caf\xC3\xA9\n",
        "[A]\nname=Caf\xE9\nno equals sign\n[unclosed\nk=v",
        "",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        put(file);
        const auto parsed = ParsedProfile::parse(file);
        EXPECT_EQ(parsed->section_names(), profile_section_names(ini));
        for (const CString& section : profile_section_names(ini)) {
            EXPECT_EQ(parsed->key_names(section), profile_key_names(section, ini));
            for (const CString& key : profile_key_names(section, ini)) {
                EXPECT_EQ(parsed->string(section.c_str(), key.c_str(), u"DEF", 3),
                          get(section.c_str(), key.c_str(), u"DEF", 3));
                EXPECT_EQ(parsed->integer(section.c_str(), key.c_str(), 7),
                          GetPrivateProfileInt(section.c_str(), key.c_str(), 7, ini));
            }
        }
        EXPECT_EQ(parsed->string(u"Absent", u"k", u"DEF  "), get(u"Absent", u"k", u"DEF  "));
        EXPECT_FALSE(parsed->written(u"Bad]", u"k", u"v"));
        const std::optional<std::string> written = parsed->written(u"A", u"new", u"line\nbreak");
        ASSERT_TRUE(written);
        ASSERT_TRUE(WritePrivateProfileString(u"A", u"new", u"line\nbreak", ini));
        EXPECT_EQ(*written, bytes());
    }
}
