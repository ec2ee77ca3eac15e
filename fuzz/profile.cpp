// Settings (INI) files, parsed from their bytes in memory as the functions
// on a path parse the file they read: every section and key the file names
// is read, then a key is written and must read back as written. (The cache
// by the file's status and the lock of a write are the file's, not the
// reading's.)

#include "fuzz/fuzz_target.h"
#include "platform/core/profile.h"

#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    const auto profil = ParsedProfile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    CString derniere_section(u"General");
    for (const CString& section : profil->section_names()) {
        derniere_section = section;
        for (const CString& cle : profil->key_names(section)) {
            (void)profil->string(section.c_str(), cle.c_str(), u"");
            (void)profil->integer(section.c_str(), cle.c_str(), 7);
        }
    }
    // A key named by the file's first bytes, blanks and all.
    CString cle;
    for (std::size_t i = 0; i < size && i < 12; ++i)
        if (data[i] >= 0x20 && data[i] < 0x7F)
            cle += static_cast<char16_t>(data[i]);
    for (const CString& k : {CString(u"Valeur"), cle}) {
        const std::optional<std::string> ecrit = profil->written(derniere_section.c_str(), k.c_str(), u"ecrit 42");
        if (!ecrit)
            continue;
        if (ParsedProfile::parse(*ecrit)->string(derniere_section.c_str(), k.c_str(), u"") != CString(u"ecrit 42"))
            std::abort();
    }
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("[General]\r\nLangue=fr\r\nNombre=12abc\r\n\r\n[Chemins]\r\nDonnees=\"/tmp/x\"\r\n"),
            zent_fuzz::bytes_of("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0v\0"),
            zent_fuzz::bytes_of("\xEF\xBB\xBF; comment\n[ Spaced ]\n  key  =  value  \n")};
}
