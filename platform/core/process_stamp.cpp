#include "platform/core/process_stamp.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <fstream>
#include <sstream>

namespace {

std::string boot_id()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

// The start of process `pid` in clock ticks since the boot (the 22nd field
// of its stat line, counted after the name, which may hold blanks and
// parentheses); empty when there is no such process.
std::string start_of(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return {};
    const size_t end_of_name = line.rfind(')');
    if (end_of_name == std::string::npos)
        return {};
    std::istringstream fields(line.substr(end_of_name + 1));
    std::string field;
    // state is field 3, start time field 22.
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field))
            return {};
    return field;
}

// The runs of the application begun in this process; 0: none yet.
std::atomic<unsigned> runs{0};

// Made again in a process forked from this one: it is another process.
std::string process_only_stamp()
{
    static std::mutex guard;
    static pid_t made_for = 0;
    static std::string stamp;
    const std::lock_guard<std::mutex> lock(guard);
    const pid_t pid = ::getpid();
    if (pid != made_for) {
        stamp = boot_id() + "/" + std::to_string(static_cast<long>(pid)) + "/" + start_of(static_cast<long>(pid));
        made_for = pid;
    }
    return stamp;
}

} // namespace

std::string current_process_stamp()
{
    const unsigned run = runs.load();
    return run == 0 ? process_only_stamp() : process_only_stamp() + "/" + std::to_string(run);
}

void begin_process_run()
{
    ++runs;
}

bool process_stamp_alive(const std::string& stamp)
{
    const size_t first = stamp.find('/');
    const size_t second = first == std::string::npos ? std::string::npos : stamp.find('/', first + 1);
    if (second == std::string::npos || stamp.substr(0, first) != boot_id())
        return false;
    long pid = 0;
    for (size_t i = first + 1; i < second; ++i) {
        if (stamp[i] < '0' || stamp[i] > '9' || pid > 1'000'000'000)
            return false;
        pid = pid * 10 + (stamp[i] - '0');
    }
    const size_t third = stamp.find('/', second + 1);
    const std::string start = stamp.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    if (pid <= 0 || start.empty() || start_of(pid) != start)
        return false;
    // This process: alive only as the run going on now.
    if (stamp == process_only_stamp() || stamp.starts_with(process_only_stamp() + "/"))
        return stamp == current_process_stamp();
    return true;
}
