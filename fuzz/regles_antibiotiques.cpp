// Antibiotic rules files (";"-separated text in any encoding), read for the
// bacterium the first byte chooses: column 2, or the column named by a
// header cell. The table comes back sorted by name.

#include "fuzz/fuzz_target.h"
#include "model/antibio/regles_antibiotiques.h"

#include <cstdlib>
#include <span>

ZENT_FUZZ_TARGET(data, size)
{
    if (size == 0)
        return;
    const int bacterie_plus_un = data[0] % 3;
    const std::vector<CRegle_antibiotique> table =
        lit_regles_antibiotiques(std::span<const std::uint8_t>(data + 1, size - 1), bacterie_plus_un, u"Bacterium B");
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i].m_nom.view() < table[i - 1].m_nom.view())
            std::abort();
}

ZENT_FUZZ_SEEDS()
{
    using namespace std::string_view_literals;
    const char* texte = "\xEF\xBB\xBF;;Bacterium A;Bacterium B\r\n"
                        "AMX;Amoxicillin;19-22*;22\r\n"
                        "SDD;Cefotaxime;19-22sdd;/\r\n"
                        "NOI;Colistin;19-22noi*;17-20!\r\n"
                        "GEN;Gentamicin;17(15-18)^b;*^b\r\n";
    return {zent_fuzz::bytes_of(std::string("\x01") + texte), zent_fuzz::bytes_of(std::string("\x02") + texte),
            zent_fuzz::bytes_of("\x02\xFF\xFE;\0;\0B\0\r\0\n\0A\0;\0x\0;\0" "1\0-\0" "2\0"sv)};
}
