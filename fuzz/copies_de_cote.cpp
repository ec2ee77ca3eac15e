// The list of the former session files a save sets aside
// (".set-aside.<uid>"), read from its text as the file's reader does:
// whatever it holds, what is read is whole lines naming full paths.

#include "fuzz/fuzz_target.h"
#include "model/session/copies_de_cote.h"

#include <cstdlib>
#include <string>

ZENT_FUZZ_TARGET(data, size)
{
    for (const CopieDeCoteNotee& c : copies_de_cote_de_texte(std::string_view(reinterpret_cast<const char*>(data), size)))
        if (c.copie.empty() || c.copie.front() != '/' || c.copie.find('\n') != std::string::npos ||
            c.processus.find('\n') != std::string::npos || c.processus.find('\t') != std::string::npos)
            std::abort();
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("1234-5678\t/home/ann/s.sca.before-save.1-1\n"),
            zent_fuzz::bytes_of("\t/x\nno tab\n9-9\trelative\n9-9\t/cut"),
            zent_fuzz::bytes_of("\n\n\t\t/\n")};
}
