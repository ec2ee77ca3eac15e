#pragma once
// CInfo_version: the program's version data (product name and version, maker,
// ...), one string table per translation, read like a version resource.

#include "platform/core/cstring.h"

#include <cstdint>
#include <map>
#include <vector>

class CInfo_version {
public:
    struct Translation {
        std::uint16_t language;
        std::uint16_t codepage;
    };
    // Version data: the translations and, for each "llllcccc" (language and
    // code page in lower-case hexadecimal), its key/value table.
    struct Data {
        std::vector<Translation> translations;
        std::map<CString, std::map<CString, CString>> tables;
    };

    // The program's own version data. Throws std::runtime_error when the data
    // hold no translation.
    CInfo_version();
    explicit CInfo_version(Data data);

    // The value of `cle` in the table of the first translation; empty when absent.
    void valeur(CString& texte, const CString& cle) const;
    // The "ProductVersion" value.
    CString version_produit() const;

private:
    Data m_data;
    Translation m_translation{};
};
