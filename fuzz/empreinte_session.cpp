// Session digests: the digest file's text, held against a session's bytes
// in memory by the same reading as the files get. The digest the program
// writes for any bytes holds them; no text makes the check read more than
// the session's bytes.

#include "fuzz/archive_input.h"
#include "model/echantillons/empreinte_session.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input input(data, size);
    // The digest text first, its length from the first byte; the session after it.
    const std::size_t longueur = input.take<std::uint8_t>() * std::size_t{4};
    const zent_fuzz::Bytes reste = input.rest();
    const std::size_t n = std::min(longueur, reste.size());
    const std::string texte(reste.begin(), reste.begin() + static_cast<std::ptrdiff_t>(n));
    const std::span<const std::uint8_t> session(reste.data() + n, reste.size() - n);

    (void)verifie_empreinte_session(session, texte);
    if (verifie_empreinte_session(session, texte_empreinte_session(session)) != EtatEmpreinte::conforme)
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    const zent_fuzz::Bytes session = zent_fuzz::bytes_of("\xFF\xFE\xFF\x0BZ\0E\0N\0T\0 session bytes");
    const std::string texte = texte_empreinte_session(session);
    zent_fuzz::Bytes forme_un{static_cast<std::uint8_t>((texte.size() + 3) / 4)};
    forme_un.insert(forme_un.end(), texte.begin(), texte.end());
    forme_un.resize(1 + forme_un[0] * std::size_t{4}, '\n');
    forme_un.insert(forme_un.end(), session.begin(), session.end());
    return {forme_un,
            zent_fuzz::bytes_of("\x20ZENT session digest 2\nlength 12\ncount 4 00000000\nsha256 00\n....xxxxyyyy"),
            zent_fuzz::bytes_of("\x10ZENT session digest 1\nlength 99999999999999\nsha256 ab\n")};
}
