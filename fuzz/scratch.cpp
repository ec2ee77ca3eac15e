/*
 * Gives the targets a folder on disk of their own and user-interface services that need no one at
 * the screen. The folder is made on the first request and shared by later calls in the process, so
 * a file written under a name already used replaces the earlier one. Failing to make the folder or
 * to write a file aborts, while a file that cannot be read comes back empty.
 */
#include "fuzz/scratch.h"

#include "platform/core/services.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zent_fuzz {

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and it
        // holds the real path only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "zent-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder()
    {
        // With an error code, a failed removal is dropped instead of throwing out of a destructor
        // at exit.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const CString& scratch_folder()
{
    static const Folder folder;
    static const CString path = CString::FromUtf8(folder.path);
    return path;
}

CString scratch_file(const char* name, const std::uint8_t* data, std::size_t size)
{
    const CString path = scratch_folder() + u"/" + CString::FromUtf8(name);
    std::ofstream out(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    if (size)
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only then.
    out.close();
    if (!out)
        std::abort();
    return path;
}

std::vector<std::uint8_t> file_bytes(const CString& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

class QuietServices final : public UiServices {
public:
    int message_box(const CString&, unsigned style, int, const CString&) override
    {
        // The low four bits hold the button set, the higher ones the icon and other options: 0x24
        // gives 4, yes and no, answered 6. Sets 2 and 5 get abort and cancel, so a caller that
        // repeats on retry stops.
        switch (style & 0x0F) {
        case 3:  // yes, no, cancel
        case 4:  // yes, no
            return 6;  // IDYES
        case 2:  // abort, retry, ignore
            return 3;  // IDABORT
        case 5:  // retry, cancel
            return 2;  // IDCANCEL
        default:
            return 1;  // IDOK
        }
    }
    bool choose_file(FileChoice&, std::vector<CString>&) override { return false; }
    void set_clipboard_text(const CString&) override {}
    bool shell_open(const CString&, const CString&) override { return false; }
    void wait_cursor(bool) override {}
};

}  // namespace

void install_quiet_services()
{
    // Static because its address is handed over and must stay valid after this returns; later
    // calls pass the same object again.
    static QuietServices services;
    set_ui_services(&services);
}

}  // namespace zent_fuzz
