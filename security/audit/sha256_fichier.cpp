/*
 * Computes SHA-256 through OpenSSL in three ways: over a span of memory at once, over a file in
 * blocks, and step by step in an object whose copies carry the state reached. All three end in the
 * same hex conversion, so equal bytes give equal text. The stepwise object keeps a flag that must
 * be true before its context is fed or finalised.
 */
#include "security/audit/sha256_fichier.h"

#include "platform/core/regular_file.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

std::string hex(const unsigned char* valeur, unsigned int longueur)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string texte;
    for (unsigned int i = 0; i < longueur; ++i) {
        texte += HEX[valeur[i] >> 4];
        texte += HEX[valeur[i] & 15];
    }
    return texte;
}

} // namespace

std::string sha256_octets(std::span<const std::uint8_t> octets)
{
    unsigned char valeur[EVP_MAX_MD_SIZE];
    unsigned int longueur = 0;
    if (EVP_Digest(octets.data(), octets.size(), valeur, &longueur, EVP_sha256(), nullptr) != 1)
        return {};
    return hex(valeur, longueur);
}

std::optional<std::string> sha256_fichier(const std::string& chemin)
{
    const int fd = open_regular(chemin, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    bool bon = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
    std::vector<unsigned char> bloc(1 << 20);
    while (bon) {
        const ssize_t n = ::read(fd, bloc.data(), bloc.size());
        // A signal interrupted the read before any byte came; the read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Zero is the end of the file and keeps the result good; a negative count is a read
            // error, so a partly read file gives no digest.
            bon = n == 0;
            break;
        }
        bon = EVP_DigestUpdate(ctx.get(), bloc.data(), static_cast<size_t>(n)) == 1;
    }
    ::close(fd);
    unsigned char valeur[EVP_MAX_MD_SIZE];
    unsigned int longueur = 0;
    if (!bon || EVP_DigestFinal_ex(ctx.get(), valeur, &longueur) != 1)
        return std::nullopt;
    return hex(valeur, longueur);
}

Sha256Progressif::Sha256Progressif() : m_etat(EVP_MD_CTX_new()), m_bon(false)
{
    m_bon = m_etat && EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_etat), EVP_sha256(), nullptr) == 1;
}

Sha256Progressif::Sha256Progressif(const Sha256Progressif& autre) : m_etat(EVP_MD_CTX_new()), m_bon(false)
{
    m_bon = m_etat && autre.m_bon &&
            EVP_MD_CTX_copy_ex(static_cast<EVP_MD_CTX*>(m_etat), static_cast<const EVP_MD_CTX*>(autre.m_etat)) == 1;
}

// Reuses the context already allocated, so a failed object that has one becomes usable again when
// a good one is assigned.
Sha256Progressif& Sha256Progressif::operator=(const Sha256Progressif& autre)
{
    if (this != &autre)
        m_bon = m_etat && autre.m_bon &&
                EVP_MD_CTX_copy_ex(static_cast<EVP_MD_CTX*>(m_etat), static_cast<const EVP_MD_CTX*>(autre.m_etat)) == 1;
    return *this;
}

Sha256Progressif::~Sha256Progressif() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_etat)); }

bool Sha256Progressif::ajoute(std::span<const std::uint8_t> octets)
{
    // Once false, the flag stays false here: a digest that skipped some bytes would be wrong.
    m_bon = m_bon && EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_etat), octets.data(), octets.size()) == 1;
    return m_bon;
}

std::string Sha256Progressif::valeur() const
{
    if (!m_bon)
        return {};
    // The copy is finalised in place of this object, which can still take bytes; its destructor
    // frees its context on both returns.
    Sha256Progressif copie(*this);
    unsigned char valeur[EVP_MAX_MD_SIZE];
    unsigned int longueur = 0;
    if (!copie.m_bon || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(copie.m_etat), valeur, &longueur) != 1)
        return {};
    return hex(valeur, longueur);
}
