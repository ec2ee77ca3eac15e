/*
 * Keeps one running OpenSSL MD5 context, fed with text or raw bytes, and reads its digest from a
 * duplicate so that feeding can go on. Digests and error messages share one string, which is why
 * digest_file checks the length of what it gets. The two static helpers each run a whole hash on a
 * local object.
 */
#include "security/audit/md5.h"

#include "platform/core/file.h"

#include <openssl/evp.h>


Cmd5Hash::Cmd5Hash() { Reset(); }

Cmd5Hash::~Cmd5Hash() { EVP_MD_CTX_free(m_ctx); }

void Cmd5Hash::Reset()
{
    // Null on the constructor's call, which OpenSSL's free accepts; later calls drop the old state
    // here.
    EVP_MD_CTX_free(m_ctx);
    m_texte.Empty();
    m_ctx = EVP_MD_CTX_new();
    if (!m_ctx) {
        m_texte = u"Error acquiring context";
        return;
    }
    if (EVP_DigestInit_ex(m_ctx, EVP_md5(), nullptr) != 1) {
        EVP_MD_CTX_free(m_ctx);
        m_ctx = nullptr;
        m_texte = u"Error creating hash";
    }
}

void Cmd5Hash::AddData(const CString& text)
{
    if (text.IsEmpty())
        return;
    if (!m_ctx) {
        m_texte = u"Error hashing data";
        return;
    }
    // Explicit little-endian bytes: the digest must not depend on the host.
    const std::string bytes = to_utf16le(text.view());
    if (EVP_DigestUpdate(m_ctx, bytes.data(), bytes.size()) != 1)
        m_texte = u"Error hashing data";
}

void Cmd5Hash::AddBytes(const void* data, std::size_t size)
{
    if (size == 0)
        return;
    if (!m_ctx || EVP_DigestUpdate(m_ctx, data, size) != 1)
        m_texte = u"Error hashing data";
}

const CString& Cmd5Hash::GetHashString()
{
    if (!m_ctx) {
        m_texte = u"Error during CryptDuplicateHash";
        return m_texte;
    }
    // Finalising ends a context, so a duplicate is finalised and m_ctx can still take data.
    EVP_MD_CTX* copie = EVP_MD_CTX_new();
    if (!copie || EVP_MD_CTX_copy_ex(copie, m_ctx) != 1) {
        EVP_MD_CTX_free(copie);
        m_texte = u"Error during CryptDuplicateHash";
        return m_texte;
    }
    unsigned char valeur[EVP_MAX_MD_SIZE];
    unsigned int longueur = 0;
    const int ok = EVP_DigestFinal_ex(copie, valeur, &longueur);
    EVP_MD_CTX_free(copie);
    if (ok != 1 || longueur != 16) {
        m_texte = u"Error getting hash param";
        return m_texte;
    }
    static const char16_t hex[] = u"0123456789abcdef";
    m_texte.Empty();
    // High half first: byte 0x3a gives '3' then 'a', so 16 bytes make 32 digits.
    for (unsigned i = 0; i < longueur; ++i) {
        m_texte += hex[valeur[i] >> 4];
        m_texte += hex[valeur[i] & 0xF];
    }
    return m_texte;
}

CString Cmd5Hash::digest(const CString& text)
{
    Cmd5Hash h;
    h.AddData(text);
    return h.GetHashString();
}

std::optional<CString> Cmd5Hash::digest_file(const CString& path)
{
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        Cmd5Hash h;
        unsigned char block[1024];
        for (UINT n; (n = file.Read(block, sizeof block)) > 0;)
            h.AddBytes(block, n);
        const CString digest = h.GetHashString();
        // The error texts GetHashString can return have at most 31 characters, so only a digest
        // has length 32.
        if (digest.GetLength() != 32)
            return std::nullopt;
        return digest;
    } catch (const CException&) {
        return std::nullopt;
    }
}
