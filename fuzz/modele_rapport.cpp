// Report templates: bytes decoded as UTF-8 or Windows-1252, cut into lines
// and every object line analysed, values and escapes included.

#include "fuzz/fuzz_target.h"
#include "model/rapports/modele_rapport.h"

#include <string_view>

ZENT_FUZZ_TARGET(data, size)
{
    const CString texte = decode_octets_modele(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<CString> lignes = lignes_modele(texte.view());
    (void)analyse_lignes_modele(lignes);
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("paper:1403,992;\r\nreport_frame:1,2,3,4,,X,0;\nReport_box:1,2,3,4,,Y,0;\n\n"
                                "report_field:1,2,3,4,,a\\colonb\\newline,0;\r\n"),
            zent_fuzz::bytes_of("\xEF\xBB\xBFreport_text:10,20,300,40,Arial,Caf\xC3\xA9\\semicolon,255;\n"),
            zent_fuzz::bytes_of("report_text:-5,1e9,x,99999999999,,Caf\xE9,16777215;\r\nnot an object\r\n")};
}
