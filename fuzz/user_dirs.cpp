// The desktop's user-dirs.dirs, where the documents and desktop folders are
// read: an entry given is an absolute folder (the home folder being one)
// without a trailing '/', never the home folder itself.

#include "fuzz/archive_input.h"
#include "platform/core/user_dirs.h"

#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input input(data, size);
    static const char* const foyers[] = {"/home/ann", "/", "/home/ann/"};
    const std::string foyer = foyers[input.take<std::uint8_t>() % 3];
    // The home folder however written ("/home/ann/" is "/home/ann").
    const std::string_view foyer_nu = foyer.size() > 1 && foyer.back() == '/' ? std::string_view(foyer).substr(0, foyer.size() - 1) : foyer;
    const zent_fuzz::Bytes reste = input.rest();
    const std::string_view texte(reinterpret_cast<const char*>(reste.data()), reste.size());
    for (const char* cle : {"XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"})
        if (const std::optional<std::string> dossier = user_dir_entry(texte, foyer, cle))
            if (dossier->empty() || dossier->front() != '/' || *dossier == foyer_nu ||
                (dossier->size() > 1 && dossier->back() == '/'))
                std::abort();
}

ZENT_FUZZ_SEEDS()
{
    using namespace std::string_view_literals;
    return {zent_fuzz::bytes_of("\0# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"/\"\n"sv),
            zent_fuzz::bytes_of("\1XDG_DOCUMENTS_DIR=\"/srv/lab\"\nXDG_DESKTOP_DIR=\"relative\"\n"sv),
            zent_fuzz::bytes_of("\2XDG_DOCUMENTS_DIR=\"$HOME\"\nXDG_DESKTOP_DIR=\"$HOME//\"\nXDG_DESKTOP_DIR=\"/x\""sv)};
}
