// Settings (INI) files: every section and key the file names is read, then a
// key is written and must read back as written.

#include "fuzz/fuzz_target.h"
#include "fuzz/scratch.h"
#include "platform/core/profile.h"

#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    const CString chemin = zent_fuzz::scratch_file("settings.ini", data, size);
    CString derniere_section(u"General");
    for (const CString& section : profile_section_names(chemin)) {
        derniere_section = section;
        for (const CString& cle : profile_key_names(section, chemin)) {
            (void)GetPrivateProfileString(section.c_str(), cle.c_str(), u"", chemin);
            (void)GetPrivateProfileInt(section.c_str(), cle.c_str(), 7, chemin);
        }
    }
    // A key named by the file's first bytes, blanks and all.
    CString cle;
    for (std::size_t i = 0; i < size && i < 12; ++i)
        if (data[i] >= 0x20 && data[i] < 0x7F)
            cle += static_cast<char16_t>(data[i]);
    for (const CString& k : {CString(u"Valeur"), cle}) {
        if (!WritePrivateProfileString(derniere_section.c_str(), k.c_str(), u"ecrit 42", chemin))
            continue;
        if (GetPrivateProfileString(derniere_section.c_str(), k.c_str(), u"", chemin) != CString(u"ecrit 42"))
            std::abort();
    }
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("[General]\r\nLangue=fr\r\nNombre=12abc\r\n\r\n[Chemins]\r\nDonnees=\"/tmp/x\"\r\n"),
            zent_fuzz::bytes_of("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0v\0"),
            zent_fuzz::bytes_of("\xEF\xBB\xBF; comment\n[ Spaced ]\n  key  =  value  \n")};
}
