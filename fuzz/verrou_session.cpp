// The session lock file's holder name, written by another user's program:
// whatever its bytes, the name read is the text before its first NUL, from
// no more than the bytes a holder's name may take.

#include "fuzz/fuzz_target.h"
#include "model/compteur/verrou_session.h"

#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    const CString nom = detenteur_verrou(std::span<const std::uint8_t>(data, size));
    if (nom.Find(u'\0') >= 0 || static_cast<std::size_t>(nom.GetLength()) * 2 > size)
        std::abort();
    // A name read again as its holder wrote it (with its NUL) is the same name.
    const std::string octets = to_utf16le(nom.view()) + std::string(2, '\0');
    if (detenteur_verrou(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size())) != nom)
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    using namespace std::string_view_literals;
    return {zent_fuzz::bytes_of("a\0n\0n\0\0\0"sv), zent_fuzz::bytes_of("\xFF\xFE\x00\xD8z\0odd"sv),
            zent_fuzz::bytes_of("no NUL at all, odd length")};
}
