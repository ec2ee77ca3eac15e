#include "platform/core/timestamp.h"
#include "platform/core/line_counter.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "tests/support/files.h"
#include "tests/support/fake_services.h"
#include "tests/support/occurrences.h"
#include "time_zone.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

TEST(DailyTrace, FileNameIsTheFolderTextThenTheDate)
{
    TimeZone zone("UTC0");
    TempFolder root;
    root.write("en/strings.txt", "57238\t%m/%d/%Y\n");
    root.write("fr/strings.txt", "57238\t%d/%m/%Y\n");
    root.write("de/strings.txt", "57238\t%d.%m.%Y\n");
    const CHorodatage moment(utc_moment(2026, 12, 9, 10));
    const struct {
        const char* language;
        const char16_t* folder;
        const char16_t* want;
    } cases[] = {
        {"en", u"/srv/robot/", u"/srv/robot/12-09-2026.log"},
        {"en", u"/srv/robot", u"/srv/robot12-09-2026.log"}, // used unchanged: no separator added
        {"en", u"", u"12-09-2026.log"},
        {"fr", u"/srv/robot/", u"/srv/robot/09-12-2026.log"},
        {"de", u"/srv/robot/", u"/srv/robot/09.12.2026.log"},
    };
    for (const auto& c : cases) {
        set_resources(std::make_unique<Resources>(root.path(), c.language));
        EXPECT_EQ(daily_trace_name(c.folder, moment), CString(c.want)) << c.language;
    }
    set_resources(nullptr);
}

TEST(DailyTrace, AppendsTimedUtf8LinesToTheFileOfTheDay)
{
    TimeZone zone(k_tz_paris);
    TempFolder folder;
    const CString sca = from_fs_path(folder.path()) + u"/";
    ManualClock clock(utc_moment(2026, 12, 9, 13, 30, 5));
    const mode_t old_mask = umask(0);
    ecrit_journal(sca, u"LIMS update of sample \u00c9-12 done");
    clock.advance(std::chrono::seconds(61));
    ecrit_journal(sca, u"COUNT,3");
    clock.set(utc_moment(2026, 12, 9, 23, 0, 0)); // midnight in Paris: a new file
    ecrit_journal(sca, u"next day");
    umask(old_mask);

    const auto first = folder / "12-09-2026.log";
    EXPECT_EQ(read_file(first), "14:30:05 : LIMS update of sample \xC3\x89-12 done\r\n14:31:06 : COUNT,3\r\n");
    EXPECT_EQ(read_file(folder / "12-10-2026.log"), "00:00:00 : next day\r\n");
    struct stat st {};
    ASSERT_EQ(stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << "a trace file must not be world-writable";

    // A folder that cannot be written is skipped silently.
    EXPECT_NO_THROW(ecrit_journal(u"/nonexistent/folder/", u"lost"));
}

// The journal of lines a peer's traffic causes: a line repeating the last
// one within its second, or beyond ten lines in that second, is counted; the
// count is one line, written before the next line written, or once its
// second has passed, or when the counts are written out.
TEST(DailyTrace, CountedJournalLinesFollowTheTracesCountingRule)
{
    TimeZone zone("UTC0");
    TempFolder folder;
    const CString sca = from_fs_path(folder.path()) + u"/";
    ManualClock clock(utc_moment(2026, 12, 9, 14, 30, 5));
    // A second of 500 distinct lines, then the same line 300 times.
    for (int i = 0; i < 500; ++i)
        ecrit_journal_compte(sca, CString::Formatted(u"Database reading error : sample = %d", i));
    clock.advance(std::chrono::milliseconds(1500));
    for (int i = 0; i < 300; ++i)
        ecrit_journal_compte(sca, u"Database reading error : sample = R7");
    clock.advance(std::chrono::milliseconds(1500));
    ecrit_journal_compte(sca, u"next");
    ecrit_comptes_journal();
    const std::string contenu = read_file(folder / "12-09-2026.log");
    std::string attendu;
    for (int i = 0; i < 10; ++i)
        attendu += "14:30:05 : Database reading error : sample = " + std::to_string(i) + "\r\n";
    attendu += "14:30:06 : 490 ligne(s) repetee(s) ou en surnombre, non ecrite(s), la premiere : Database reading "
               "error : sample = 10\r\n"
               "14:30:06 : Database reading error : sample = R7\r\n"
               "14:30:08 : 299 ligne(s) repetee(s) ou en surnombre, non ecrite(s), la premiere : Database reading "
               "error : sample = R7\r\n"
               "14:30:08 : next\r\n";
    EXPECT_EQ(contenu, attendu);

    // A count left at the end is written out, once.
    for (int i = 0; i < 12; ++i)
        ecrit_journal_compte(sca, u"last");
    ecrit_comptes_journal();
    ecrit_comptes_journal();
    const std::string fin = read_file(folder / "12-09-2026.log").substr(contenu.size());
    EXPECT_EQ(fin, "14:30:08 : last\r\n14:30:08 : 11 ligne(s) repetee(s) ou en surnombre, non ecrite(s), la "
                   "premiere : last\r\n");
}

// Once the day's file is half full, a flood of distinct lines takes a few
// lines a minute: a whole day of it stays within the half left, and the
// line after it is written.
TEST(DailyTrace, AFloodOnAHalfFullJournalLeavesRoomForWhatFollows)
{
    LineCounter compteur;
    std::uint64_t ecrits = 0;
    const CString longue(std::u16string(200, u'e'));
    constexpr std::int64_t heure_ms = 3600 * 1000;
    for (std::int64_t t = 0; t < heure_ms; t += 20)
        for (const CString& l : compteur.add(longue + CString::Formatted(u"%lld", static_cast<long long>(t)), t, true))
            ecrits += l.ToUtf8().size() + 13; // its time and end of line
    EXPECT_LT(ecrits * 24, DAILY_TRACE_LIMIT / 2) << ecrits;
    const std::vector<CString> apres = compteur.add(u"next", heure_ms + 60000, true);
    ASSERT_FALSE(apres.empty());
    EXPECT_EQ(apres.back(), CString(u"next"));
}

// The two daily files: the LIMS journal and the robot trace log, each
// written through its own writer into `dossier` (ending with "/").
struct FichierJour {
    const char* nom;
    const char* suffixe;
    void (*ecrit)(const CString& dossier, const CString& texte);
};
const FichierJour k_fichiers_jour[] = {
    {"journal", ".log", [](const CString& dossier, const CString& texte) { ecrit_journal(dossier, texte); }},
    {"robot trace", "_tcpip.log",
     [](const CString& dossier, const CString& texte) {
         set_tcpip_log_version([] { return CString(u"1.2.3.4"); });
         set_tcpip_log_folder(dossier);
         write_tcpip_log(texte);
         set_tcpip_log_folder({});
         set_tcpip_log_version({});
     }},
};

// The shared files' modes, with a umask that would leave them 0644: in a
// shared folder (the group's, mode 2770) every file is the group's to read
// and write; elsewhere none is writable by others.
TEST(DailyTrace, DailyFilesFollowTheSharedFileRule)
{
    TimeZone zone("UTC0");
    ManualClock clock(utc_moment(2026, 12, 9, 10));
    struct Cas {
        const char* dossier;
        mode_t mode_dossier;
        mode_t attendu;
    } cas[] = {{"shared folder", 02770, 0660}, {"own folder", 0755, 0640}};
    for (const FichierJour& f : k_fichiers_jour) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(f.nom) + " in " + c.dossier);
            TempFolder folder;
            ASSERT_EQ(chmod(folder.path().c_str(), c.mode_dossier), 0);
            const mode_t old_mask = umask(022);
            f.ecrit(from_fs_path(folder.path()) + u"/", u"first line");
            f.ecrit(from_fs_path(folder.path()) + u"/", u"second line");
            umask(old_mask);
            struct stat st {};
            ASSERT_EQ(stat((folder / (std::string("12-09-2026") + f.suffixe)).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.attendu);
        }
    }
}

// A text from outside (a robot's bytes, a database's error) cannot end a
// line or make one up: its control codes are shown as escapes.
TEST(DailyTrace, ControlCodesAreWrittenEscaped)
{
    const struct {
        const char16_t* texte;
        const char16_t* montre;
    } cas[] = {
        {u"#NUMBER,1\r\n14:30:05 : forged$", u"#NUMBER,1\\r\\n14:30:05 : forged$"},
        {u"\x1b[2J\x1b]0;title\x07", u"\\x1B[2J\\x1B]0;title\\x07"},
        {u"a\tb\x7f\u0085\u009b", u"a\\tb\\x7F\\x85\\x9B"},
        {u"line\u2028sep\u2029", u"line\\u2028sep\\u2029"},
        {u"\u00c9chantillon \u20ac C:\\data", u"\u00c9chantillon \u20ac C:\\data"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(trace_text(c.texte), CString(c.montre));

    TimeZone zone("UTC0");
    ManualClock clock(utc_moment(2026, 12, 9, 14, 30, 5));
    for (const FichierJour& f : k_fichiers_jour) {
        SCOPED_TRACE(f.nom);
        TempFolder folder;
        f.ecrit(from_fs_path(folder.path()) + u"/", u"reception : #NUMBER,1\r\n1.2.3.414:30:05 : forged$\n");
        const std::string contenu = read_file(folder / (std::string("12-09-2026") + f.suffixe));
        EXPECT_EQ(std::count(contenu.begin(), contenu.end(), '\n'), 1) << contenu;
        EXPECT_NE(contenu.find("#NUMBER,1\\r\\n1.2.3.414:30:05 : forged$\\n\r\n"), std::string::npos) << contenu;
    }
}

// A day's file stops at its limit: one last line says so, nothing more is
// written that day, and the file never passes the limit, whatever the
// lengths of the lines that come (a flood from a robot cannot fill the disk).
TEST(DailyTrace, AFullFileTakesOneLastLineThenNothing)
{
    TimeZone zone("UTC0");
    ManualClock clock(utc_moment(2026, 12, 9, 14, 30, 5));
    const std::string plein = CString(DAILY_TRACE_FULL).ToUtf8();
    struct Cas {
        const char* quoi;
        std::uint64_t libre; // bytes left below the limit
        std::vector<size_t> lignes; // lengths of the texts written, in order
        bool premiere_ecrite;
    } cas[] = {
        {"a line that fits, then others", 400, {100, 100, 100, 100}, true},
        {"a long line that does not fit, then short ones", 300, {250, 10, 10, 10, 10, 10, 10, 10, 10}, false},
        {"room for the last line only", 100, {1, 1, 1}, false},
        {"no room even for the last line", 20, {1, 1}, false},
        {"already at the limit", 0, {1}, false},
    };
    for (const FichierJour& f : k_fichiers_jour) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(f.nom) + ": " + c.quoi);
            TempFolder folder;
            const auto chemin = folder / (std::string("12-09-2026") + f.suffixe);
            // A file just under the limit (sparse: no disk is used).
            write_file(chemin, "");
            ASSERT_EQ(truncate(chemin.c_str(), static_cast<off_t>(DAILY_TRACE_LIMIT - c.libre)), 0);
            const CString dossier = from_fs_path(folder.path()) + u"/";
            for (const size_t n : c.lignes)
                f.ecrit(dossier, CString::FromUtf8(std::string(n, 'x')));
            const auto fin = std::filesystem::file_size(chemin);
            EXPECT_LE(fin, DAILY_TRACE_LIMIT);
            std::ifstream in(chemin, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(DAILY_TRACE_LIMIT - c.libre));
            std::string reste((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // One last line when it had room (about 100 bytes), then nothing.
            const bool place = c.libre >= 100;
            EXPECT_EQ(occurrences(reste, plein), place ? 1 : 0) << reste;
            if (place) {
                EXPECT_EQ(reste.substr(reste.size() - plein.size() - 2), plein + "\r\n");
            }
            EXPECT_EQ(reste.find(std::string(c.lignes.front(), 'x')) != std::string::npos, c.premiere_ecrite) << reste;
        }
    }
}

// Several writers of a full day's file, threads and programs: one last
// line between them, the limit never passed, and only whole lines.
TEST(DailyTrace, SeveralWritersLeaveOneLastLineAndNeverPassTheLimit)
{
    TimeZone zone("UTC0");
    ManualClock clock(utc_moment(2026, 12, 9, 14, 30, 5));
    const std::string plein = CString(DAILY_TRACE_FULL).ToUtf8();
    for (const FichierJour& f : k_fichiers_jour) {
        SCOPED_TRACE(f.nom);
        TempFolder folder;
        const auto chemin = folder / (std::string("12-09-2026") + f.suffixe);
        write_file(chemin, "");
        ASSERT_EQ(truncate(chemin.c_str(), static_cast<off_t>(DAILY_TRACE_LIMIT - 20000)), 0);
        const CString dossier = from_fs_path(folder.path()) + u"/";
        // Lines of several lengths, so that a short one would fit after a
        // long one was refused.
        const auto ecrit_lignes = [&](int qui) {
            for (int i = 0; i < 150; ++i)
                f.ecrit(dossier, CString::FromUtf8(std::to_string(qui) + ":" + std::string(static_cast<size_t>(i % 7 * 40), 'y')));
        };
        std::vector<pid_t> enfants;
        for (int p = 0; p < 2; ++p) {
            const pid_t enfant = ::fork();
            if (enfant == 0) {
                ecrit_lignes(10 + p);
                ::_exit(0);
            }
            enfants.push_back(enfant);
        }
        std::vector<std::thread> fils;
        for (int t = 0; t < 3; ++t)
            fils.emplace_back(ecrit_lignes, t);
        for (std::thread& t : fils)
            t.join();
        for (const pid_t enfant : enfants) {
            int etat = 0;
            ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
            EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
        }
        EXPECT_LE(std::filesystem::file_size(chemin), DAILY_TRACE_LIMIT);
        std::ifstream in(chemin, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(DAILY_TRACE_LIMIT - 20000));
        std::string reste((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(occurrences(reste, plein), 1);
        ASSERT_GE(reste.size(), plein.size() + 2);
        EXPECT_EQ(reste.substr(reste.size() - plein.size() - 2), plein + "\r\n");
        // Whole lines only.
        std::istringstream lignes(reste);
        std::string ligne;
        while (std::getline(lignes, ligne))
            EXPECT_TRUE(!ligne.empty() && ligne.back() == '\r') << ligne;
    }
}

TEST(DebugTrace, WritesDebugTxtInTheDataFolderKnownAtTheFirstTrace)
{
    TempFolder first;
    TempFolder second;
    CString data_folder;
    set_debug_trace_folder([&] { return data_folder; });
    trace_debug(u"no folder yet\n"); // nothing is written anywhere
    EXPECT_TRUE(debug_trace_path().IsEmpty());

    data_folder = from_fs_path(first.path());
    trace_debug(u"disc 1 at 12,40\n");
    data_folder = from_fs_path(second.path()); // the path is kept for the run
    trace_debug(timed_step_line(u"recherche disques", 1500));
    EXPECT_EQ(debug_trace_path(), from_fs_path(first / "debug.txt"));
    EXPECT_EQ(read_file(first / "debug.txt"), "disc 1 at 12,40\r\nrecherche disques : 1500\xC2\xB5s \r\n");
    EXPECT_FALSE(std::filesystem::exists(second / "debug.txt"));
    set_debug_trace_folder(nullptr);
}

TEST(DebugTrace, TimedStepLines)
{
    EXPECT_EQ(timed_step_line(u"step", 0), CString(u"step : 0\u00b5s \n"));
    EXPECT_EQ(timed_step_line(u"step", 1500), CString(u"step : 1500\u00b5s \n"));
    // Long steps are not wrapped to negative numbers.
    EXPECT_EQ(timed_step_line(u"step", 3'000'000'000LL), CString(u"step : 3000000000\u00b5s \n"));

    TempFolder folder;
    set_debug_trace_folder([&] { return from_fs_path(folder.path()); });
    // A start stamp 1.5 ms in the past: at least 1500 µs are reported.
    trace_duree(u"zones", compteur_performance() - 3 * performance_frequency() / 2000);
    const std::string line = read_file(folder / "debug.txt");
    const std::string avant = "zones : ", apres = "\xC2\xB5s \r\n";
    ASSERT_TRUE(line.starts_with(avant) && line.ends_with(apres)) << line;
    const std::string micro = line.substr(avant.size(), line.size() - avant.size() - apres.size());
    ASSERT_TRUE(!micro.empty() && micro.find_first_not_of("0123456789") == std::string::npos) << line;
    EXPECT_GE(std::stoll(micro), 1500);
    set_debug_trace_folder(nullptr);
}

TEST(DebugChannel, OffByDefaultAndSendsLinesOnlyWhenOn)
{
    EXPECT_FALSE(debug_channel_enabled());
    std::vector<std::string> lines;
    debug_output(u"lost");
    set_debug_channel([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(debug_channel_enabled());
    debug_output_format(u"%d colonies in %s", 12, CString(u"\u00e9chantillon"));
    set_debug_channel(nullptr);
    debug_output(u"lost again");
    EXPECT_EQ(lines, std::vector<std::string>{"12 colonies in \xC3\xA9" "chantillon"});
}

} // namespace
