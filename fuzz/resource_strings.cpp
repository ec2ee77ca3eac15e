// A strings file of the resources (one "<id>[ <NAME>]<TAB><text>" a line):
// read whole or refused with the loader's error, naming the file.

#include "fuzz/fuzz_target.h"
#include "platform/core/resources.h"

#include <cstdlib>
#include <string>

ZENT_FUZZ_TARGET(data, size)
{
    const std::string_view texte(reinterpret_cast<const char*>(data), size);
    std::map<int, CString> chaines;
    try {
        parse_strings(texte, "strings.txt", chaines);
    } catch (const ResourceError& e) {
        if (std::string(e.what()).find("strings.txt") == std::string::npos)
            std::abort();
        return;
    }
    for (const auto& [id, chaine] : chaines)
        (void)chaine.ToUtf8();
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("# comment\n\n101 IDS_UN\tOne\\ttab\\nline\n102\tTwo \\\\ back\r\n"),
            zent_fuzz::bytes_of("600 IDS_ACCENTS\t\xC3\xA9t\xC3\xA9\n7\tseven")};
}
