// The bacteria list read from the first line of a rules file, read from
// memory as the file's reader does: names between ";", none empty, none
// "Default", none holding ";".

#include "fuzz/fuzz_target.h"
#include "model/reglages/liste_bacteries.h"
#include "platform/core/file.h"
#include "platform/core/textfile.h"

#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    CMemFile fichier(zent_fuzz::Bytes(data, data + size));
    CTextFileRead lecteur(&fichier);
    if (const std::optional<std::vector<CString>> noms = bacteries_regles(lecteur))
        for (const CString& nom : *noms)
            if (nom.IsEmpty() || nom == u"Default" || nom.Find(u';') >= 0)
                std::abort();
}

ZENT_FUZZ_SEEDS()
{
    using namespace std::string_view_literals;
    return {zent_fuzz::bytes_of("Default;Escherichia coli;Staphylococcus aureus;Pseudomonas\r\nAMX;1;2\r\n"),
            zent_fuzz::bytes_of("\xEF\xBB\xBFKlebsiella;;Enterococcus faecalis;Default\n"),
            zent_fuzz::bytes_of("\xFF\xFEK\0l\0e\0b\0;\0E\0.\0 \0c\0o\0l\0i\0\n\0"sv)};
}
