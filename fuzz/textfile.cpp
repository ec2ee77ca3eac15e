// Text files in every encoding the reader recognises, line by line and whole.

#include "fuzz/fuzz_target.h"
#include "platform/core/file.h"
#include "platform/core/textfile.h"

ZENT_FUZZ_TARGET(data, size)
{
    {
        // Each pass has its own file and reader, so the whole read below starts at the first byte
        // and not where the lines ended.
        CMemFile fichier(zent_fuzz::Bytes(data, data + size));
        CTextFileRead lecteur(&fichier);
        CString ligne;
        // The cap ends the loop even if the reader kept reporting lines without moving on.
        for (int n = 0; n < 100000 && lecteur.ReadLine(ligne); ++n) {
        }
        (void)lecteur.GetCharCount();
    }
    {
        CMemFile fichier(zent_fuzz::Bytes(data, data + size));
        CTextFileRead lecteur(&fichier);
        std::string texte;
        (void)lecteur.Read(texte);
    }
}

ZENT_FUZZ_SEEDS()
{
    using namespace std::string_view_literals;
    // The UTF-16 seeds need the sv suffix: taken as plain C strings they would stop at their first
    // NUL, the big-endian one right after its two-byte mark.
    return {zent_fuzz::bytes_of("plain\r\nlines\nlast"),
            zent_fuzz::bytes_of("\xEF\xBB\xBFutf8 \xC3\xA9t\xC3\xA9\r\n\xF0\x9F\x98\x80\r\n"),
            zent_fuzz::bytes_of("\xFF\xFEh\0i\0\r\0\n\0"sv),
            zent_fuzz::bytes_of("\xFE\xFF\0h\0i\0\r\0\n"sv),
            zent_fuzz::bytes_of("caf\xE9 1252\r\n")};
}
