#pragma once
// MD5 of texts taken as their UTF-16LE code units. The digest can be read at
// any moment without ending the hash, which is what the audit trail's running
// digest needs.

#include "platform/core/cstring.h"

#include <cstddef>
#include <memory>
#include <optional>

struct evp_md_ctx_st;

class Cmd5Hash {
public:
    Cmd5Hash();
    virtual ~Cmd5Hash();
    Cmd5Hash(const Cmd5Hash&) = delete;
    Cmd5Hash& operator=(const Cmd5Hash&) = delete;

    // Starts a new empty hash.
    void Reset();
    // Hashes the text's UTF-16LE code units (two bytes each, no terminator).
    void AddData(const CString& text);
    // Hashes raw bytes as they stand.
    void AddBytes(const void* data, std::size_t size);
    // The digest of everything added so far, as 32 lower-case hex digits, or
    // the text of the last error. The hash goes on.
    const CString& GetHashString();

    // Digest of one text, for the many one-shot uses.
    static CString digest(const CString& text);
    // Digest of a file's bytes as stored, read in blocks of 1,024; nothing
    // when the file cannot be read.
    static std::optional<CString> digest_file(const CString& path);

private:
    evp_md_ctx_st* m_ctx = nullptr;
    CString m_texte;
};
