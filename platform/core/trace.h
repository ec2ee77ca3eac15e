#pragma once
// Traces of the program:
// - the debugger channel: diagnostic lines for developers, off by default
//   (set ZENT_DEBUG_OUTPUT to send them to the standard error), cheap when off;
// - the daily trace file of the LIMS and robot exchanges;
// - the debug timing trace "debug.txt" of the image analysis.
// Trace files are UTF-8 with CR LF line ends; a trace that cannot be written
// is skipped without a message.

#include "platform/core/cstring.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CHorodatage;

// ---- Debugger channel
bool debug_channel_enabled();
// Sends the channel's lines to `sink` (null: the channel is off).
void set_debug_channel(std::function<void(std::string_view utf8_line)> sink);
void debug_output(const CString& text);
// Formats only when the channel is on.
template <typename... Args>
void debug_output_format(const CString& format, const Args&... args)
{
    if (debug_channel_enabled())
        debug_output(CString::Formatted(format, args...));
}

// ---- Daily trace file
// Its name: the SCA folder text unchanged (no separator added), the date of
// `moment` with every '/' replaced by '-', then `suffixe`.
CString daily_trace_name(const CString& chemin_sca, const CHorodatage& moment, const CString& suffixe = u".log");
// Appends "<time> : <text>" and a line end to today's file of `chemin_sca`.
void ecrit_journal(const CString& chemin_sca, const CString& texte);
// The same for a line that an outside peer's traffic causes (the robot's
// numbers): under LineCounter's rule, timed by the program's clock service.
void ecrit_journal_compte(const CString& chemin_sca, const CString& texte);
// Writes what the journals counted and have not yet written.
void ecrit_comptes_journal();

// The daily files (this journal and the robot trace log below) are created
// with the shared-file rule; the text of a line is written with its control
// codes shown as escapes (CR "\r", LF "\n", tab "\t", others "\xHH", the
// Unicode line separators "\u2028" and "\u2029"), so no text, whatever its
// source, can end a line or make one up. A day's file stops at
// DAILY_TRACE_LIMIT bytes: a last line DAILY_TRACE_FULL says so and the
// later lines of that day are dropped.
inline constexpr std::uint64_t DAILY_TRACE_LIMIT = 16u << 20;
inline constexpr char16_t DAILY_TRACE_FULL[] = u"Fichier complet (16 Mo) : les lignes suivantes du jour ne sont pas ecrites";
// `texte` as a trace line shows it.
CString trace_text(const CString& texte);

// ---- Robot trace log ("<date>_tcpip.log" in the session folder)
// Written by the GUI and the robot thread: one lock, one whole line per call,
// "<product version><time> : <text>". Nothing is written while the session
// folder is empty.
// The session folder the lines go to (ends with a separator when set).
void set_tcpip_log_folder(const CString& dossier_sessions);
// Where the product version at the start of each line comes from, asked once
// at the first line; by default the program's version data.
void set_tcpip_log_version(std::function<CString()> version);
void write_tcpip_log(const CString& texte);
// The size of today's robot trace log so far (0 when there is none).
std::uint64_t tcpip_log_size();

// ---- Debug timing trace
// Where debug.txt goes: the data folder the function returns, asked at the
// first trace and kept for the rest of the run. Installing a source starts
// over (start-up, tests).
void set_debug_trace_folder(std::function<CString()> data_folder);
// The file of the debug trace; empty until a data folder is known.
CString debug_trace_path();
// Appends `texte` as it stands (its "\n" become line ends).
void trace_debug(const CString& texte);

// Start stamp of a timed step: a monotonic counter of performance_frequency()
// ticks per second.
std::int64_t compteur_performance();
std::int64_t performance_frequency();
// The line of a timed step: "<label> : <microseconds>µs \n".
CString timed_step_line(const CString& label, std::int64_t microseconds);
// Appends the time elapsed since `debut` (from compteur_performance).
void trace_duree(const CString& label, std::int64_t debut);
