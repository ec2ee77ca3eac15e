#include "platform/core/trace.h"

#include "platform/core/file.h"
#include "platform/core/line_counter.h"
#include "platform/core/services.h"

#include "platform/core/timestamp.h"
#include "platform/core/paths.h"
#include "platform/core/version_info.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(std::string_view)> standard_error_sink()
{
    return [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        if (line.empty() || line.back() != '\n')
            std::fputc('\n', stderr);
    };
}

std::mutex g_channel_mutex;
std::function<void(std::string_view)> g_channel_sink =
    std::getenv("ZENT_DEBUG_OUTPUT") ? standard_error_sink() : std::function<void(std::string_view)>();
std::atomic<bool> g_channel_on{static_cast<bool>(g_channel_sink)};

std::mutex g_debug_mutex;
std::function<CString()> g_debug_folder;
CString g_debug_path;

// Text-mode line ends: every "\n" is written as "\r\n".
std::string text_mode_utf8(const CString& text)
{
    const std::string utf8 = text.ToUtf8();
    std::string out;
    out.reserve(utf8.size() + 8);
    for (const char c : utf8) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Appends in one write, so lines of several programs never interleave.
// Created with the shared-file rule: never world-writable, and in a shared
// folder the group's.
void append(const CString& path, const std::string& bytes)
{
    const int fd = open_for_append(path);
    if (fd < 0)
        return;
    (void)write_all(fd, bytes);
    ::close(fd);
}

// The writers of a day's file, threads and programs alike, take turns on
// it: what one reads of its size stays true until it has written. A turn
// that does not come within a fifth of a second (a writer stuck on it)
// costs the line, never the caller's time.
bool take_turn(int fd)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

// The file ends with `tail`.
bool ends_with(int fd, std::uint64_t size, const std::string& tail)
{
    if (size < tail.size())
        return false;
    // The descriptor only appends: the same file is read through another.
    const int reader = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return false;
    std::string end(tail.size(), '\0');
    const ssize_t n = ::pread(reader, end.data(), end.size(), static_cast<off_t>(size - tail.size()));
    ::close(reader);
    return n == static_cast<ssize_t>(end.size()) && end == tail;
}

// One line of a daily trace file: `prefix`, the text with its control codes
// shown (a text from outside cannot end the line or add one), and a line end.
// Room for the last line, DAILY_TRACE_FULL, is kept below DAILY_TRACE_LIMIT:
// the first line that would eat into it is replaced by that last line, once,
// and nothing more is written that day; the file never passes the limit.
void append_daily_line(const CString& path, const CString& prefix, const CString& text)
{
    const int fd = open_for_append(path);
    if (fd < 0)
        return;
    if (take_turn(fd)) {
        const std::string line = text_mode_utf8(prefix + trace_text(text) + u"\n");
        const std::string full_tail = text_mode_utf8(CString(DAILY_TRACE_FULL) + u"\n");
        const std::string full = text_mode_utf8(prefix) + full_tail;
        struct stat st {};
        if (::fstat(fd, &st) == 0) {
            const auto size = static_cast<std::uint64_t>(st.st_size);
            // Once the last line is written, however much room it left.
            const bool closed = size + full.size() > DAILY_TRACE_LIMIT || ends_with(fd, size, full_tail);
            if (!closed && size + line.size() + full.size() <= DAILY_TRACE_LIMIT)
                (void)write_all(fd, line);
            else if (!closed)
                (void)write_all(fd, full);
        }
    }
    ::close(fd); // ends the turn
}

} // namespace

bool debug_channel_enabled() { return g_channel_on.load(std::memory_order_relaxed); }

void set_debug_channel(std::function<void(std::string_view)> sink)
{
    std::lock_guard lock(g_channel_mutex);
    g_channel_sink = std::move(sink);
    g_channel_on.store(static_cast<bool>(g_channel_sink), std::memory_order_relaxed);
}

void debug_output(const CString& text)
{
    if (!debug_channel_enabled())
        return;
    const std::string line = text.ToUtf8();
    std::lock_guard lock(g_channel_mutex);
    if (g_channel_sink)
        g_channel_sink(line);
}

CString daily_trace_name(const CString& chemin_sca, const CHorodatage& moment, const CString& suffixe)
{
    CString date = moment.date_texte();
    date.Replace(u'/', u'-');
    return chemin_sca + date + suffixe;
}

CString trace_text(const CString& texte)
{
    CString shown;
    for (const char16_t c : texte.view()) {
        if (c == u'\r')
            shown += u"\\r";
        else if (c == u'\n')
            shown += u"\\n";
        else if (c == u'\t')
            shown += u"\\t";
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            shown += CString::Formatted(u"\\x%02X", static_cast<unsigned>(c));
        else if (c == 0x2028 || c == 0x2029)
            shown += CString::Formatted(u"\\u%04X", static_cast<unsigned>(c));
        else
            shown += c;
    }
    return shown;
}

namespace {

std::mutex g_journal_mutex;
// By SCA folder: what each journal counts and has not yet written.
std::map<std::string, LineCounter> g_journal_counters;

std::uint64_t file_size(const CString& path)
{
    struct stat st {};
    return ::stat(path.ToUtf8().c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void write_journal_lines(const CString& chemin_sca, const std::vector<CString>& lines)
{
    const CHorodatage maintenant;
    for (const CString& line : lines)
        append_daily_line(daily_trace_name(chemin_sca, maintenant), maintenant.heure_texte() + u" : ", line);
}

} // namespace

void ecrit_journal(const CString& chemin_sca, const CString& texte)
{
    const CHorodatage maintenant;
    append_daily_line(daily_trace_name(chemin_sca, maintenant), maintenant.heure_texte() + u" : ", texte);
}

void ecrit_journal_compte(const CString& chemin_sca, const CString& texte)
{
    std::lock_guard lock(g_journal_mutex);
    const bool half_full = file_size(daily_trace_name(chemin_sca, CHorodatage())) >= DAILY_TRACE_LIMIT / 2;
    write_journal_lines(chemin_sca,
                        g_journal_counters[chemin_sca.ToUtf8()].add(texte, clock_service().ticks_ms(), half_full));
}

void ecrit_comptes_journal()
{
    std::lock_guard lock(g_journal_mutex);
    for (auto& [chemin, counter] : g_journal_counters)
        write_journal_lines(CString::FromUtf8(chemin), counter.flush());
}

namespace {

std::mutex g_tcpip_mutex;
CString g_tcpip_folder;
std::function<CString()> g_tcpip_version_source;
std::optional<CString> g_tcpip_version;

} // namespace

void set_tcpip_log_folder(const CString& dossier_sessions)
{
    std::lock_guard lock(g_tcpip_mutex);
    g_tcpip_folder = dossier_sessions;
}

void set_tcpip_log_version(std::function<CString()> version)
{
    std::lock_guard lock(g_tcpip_mutex);
    g_tcpip_version_source = std::move(version);
    g_tcpip_version.reset();
}

void write_tcpip_log(const CString& texte)
{
    std::lock_guard lock(g_tcpip_mutex);
    const CString& dossier = g_tcpip_folder;
    // Without a session folder there is no log (not a file in the working folder).
    if (dossier.IsEmpty())
        return;
    if (!g_tcpip_version) {
        try {
            g_tcpip_version = g_tcpip_version_source ? g_tcpip_version_source() : CInfo_version().version_produit();
        } catch (const std::exception&) {
            g_tcpip_version = CString();
        }
    }
    const CHorodatage maintenant;
    append_daily_line(daily_trace_name(dossier, maintenant, u"_tcpip.log"),
                      *g_tcpip_version + maintenant.heure_texte() + u" : ", texte);
}

std::uint64_t tcpip_log_size()
{
    CString chemin;
    {
        std::lock_guard lock(g_tcpip_mutex);
        if (g_tcpip_folder.IsEmpty())
            return 0;
        chemin = daily_trace_name(g_tcpip_folder, CHorodatage(), u"_tcpip.log");
    }
    struct stat st {};
    return ::stat(chemin.ToUtf8().c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void set_debug_trace_folder(std::function<CString()> data_folder)
{
    std::lock_guard lock(g_debug_mutex);
    g_debug_folder = std::move(data_folder);
    g_debug_path.Empty();
}

CString debug_trace_path()
{
    std::lock_guard lock(g_debug_mutex);
    if (g_debug_path.IsEmpty() && g_debug_folder) {
        const CString folder = g_debug_folder();
        // Without a data folder there is no trace (not a file at the root).
        if (!folder.IsEmpty())
            g_debug_path = join_path(folder, u"debug.txt");
    }
    return g_debug_path;
}

void trace_debug(const CString& texte)
{
    const CString path = debug_trace_path();
    if (!path.IsEmpty())
        append(path, text_mode_utf8(texte));
}

std::int64_t compteur_performance()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t performance_frequency() { return 1'000'000'000; }

CString timed_step_line(const CString& label, std::int64_t microseconds)
{
    return CString::Formatted(u"%s : %lldµs \n", label, static_cast<long long>(microseconds));
}

void trace_duree(const CString& label, std::int64_t debut)
{
    // The counter counts nanoseconds: no multiplication that could overflow.
    const std::int64_t elapsed = compteur_performance() - debut;
    trace_debug(timed_step_line(label, elapsed / (performance_frequency() / 1'000'000)));
}
