/*
 * Turns a password into AES-128-CBC bytes and back, and such bytes into hexadecimal text and back.
 * Storing a password runs chiffre then octets_vers_hex; reading one runs hex_vers_octets then
 * dechiffre, both with the array prepare_cle makes from the key's text. The functions share no
 * state, and a failure comes back as an empty optional, without OpenSSL's own error.
 */
#include "links/lims/mot_de_passe_bdd.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace {

using Contexte = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const std::uint8_t IV_NUL[16] = {};

int chiffre_hex(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

std::optional<CleAes> prepare_cle(const CString& texte)
{
    if (texte.GetLength() != 16)
        return std::nullopt;
    CleAes cle{};
    for (int i = 0; i < 16; ++i) {
        const char16_t c = texte[i];
        if (c == 0 || c > 0x7F)
            return std::nullopt;
        cle[static_cast<size_t>(i)] = static_cast<std::uint8_t>(c);
    }
    return cle;
}

std::optional<Octets> chiffre(const CString& mot_de_passe, const CleAes& cle)
{
    Octets clair;
    for (const char16_t c : mot_de_passe.view()) {
        clair.push_back(static_cast<std::uint8_t>(c & 0xFF));
        clair.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    Contexte ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so one block more than the input is room enough: 8 characters
    // make 16 bytes, enciphered to 32.
    Octets sortie(clair.size() + 16);
    int n1 = 0, n2 = 0;
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, cle.data(), IV_NUL) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), sortie.data(), &n1, clair.data(), static_cast<int>(clair.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), sortie.data() + n1, &n2) == 1;
    OPENSSL_cleanse(clair.data(), clair.size());
    if (!ok)
        return std::nullopt;
    sortie.resize(static_cast<size_t>(n1 + n2));
    return sortie;
}

std::optional<CString> dechiffre(const Octets& octets, const CleAes& cle)
{
    if (octets.empty() || octets.size() % 16 != 0)
        return std::nullopt;
    Contexte ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    Octets clair(octets.size() + 16);
    int n1 = 0, n2 = 0;
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, cle.data(), IV_NUL) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), clair.data(), &n1, octets.data(), static_cast<int>(octets.size())) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), clair.data() + n1, &n2) == 1;
    const size_t n = static_cast<size_t>(n1 + n2);
    std::optional<CString> mot_de_passe;
    if (ok && n % 2 == 0) {
        std::u16string texte;
        // Low byte first, as chiffre wrote them: 0x41 then 0x00 gives "A".
        for (size_t i = 0; i < n; i += 2)
            texte += static_cast<char16_t>(clair[i] | (clair[i + 1] << 8));
        mot_de_passe = CString(std::move(texte));
    }
    // Wiped on failure too: blocks may already be deciphered when the last call rejects the
    // padding.
    OPENSSL_cleanse(clair.data(), clair.size());
    return mot_de_passe;
}

CString octets_vers_hex(const Octets& octets)
{
    static constexpr char16_t chiffres[] = u"0123456789ABCDEF";
    CString hex;
    // The high half goes first, as hex_vers_octets expects: 0x4F gives "4F".
    for (const std::uint8_t o : octets) {
        hex += chiffres[o >> 4];
        hex += chiffres[o & 0x0F];
    }
    return hex;
}

std::optional<Octets> hex_vers_octets(const CString& hex)
{
    Octets octets;
    // The bound stops before a lone last digit: "4A7" gives the one byte 0x4A. An empty text gives
    // an empty vector, not a failure; it is dechiffre that refuses it.
    for (int i = 0; i + 1 < hex.GetLength(); i += 2) {
        const int haut = chiffre_hex(hex[i]);
        const int bas = chiffre_hex(hex[i + 1]);
        if (haut < 0 || bas < 0)
            return std::nullopt;
        octets.push_back(static_cast<std::uint8_t>(haut << 4 | bas));
    }
    return octets;
}
