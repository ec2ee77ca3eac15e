/*
 * Builds the program's version table in memory and answers lookups from the table of the first
 * translation, which the constructor requires and remembers.
 */
#include "platform/core/version_info.h"

#include <stdexcept>

#ifndef ZENT_PRODUCT_VERSION
#define ZENT_PRODUCT_VERSION "0.0"
#endif

namespace {

// The version data built into the program: U.S. English, Unicode.
CInfo_version::Data program_data()
{
    CInfo_version::Data data;
    data.translations.push_back({0x0409, 0x04b0});
    // This key must equal what valeur() formats from the pair above: 0x0409 and 0x04b0 give
    // "040904b0". With any other spelling each lookup would come back empty.
    auto& table = data.tables[u"040904b0"];
    table[u"CompanyName"] = u"Velmorantics";
    table[u"FileDescription"] = u"ZENT colony counter";
    table[u"FileVersion"] = CString(ZENT_PRODUCT_VERSION);
    table[u"InternalName"] = u"zent";
    table[u"OriginalFilename"] = u"zent";
    table[u"ProductName"] = u"ZENT";
    table[u"ProductVersion"] = CString(ZENT_PRODUCT_VERSION);
    return data;
}

} // namespace

CInfo_version::CInfo_version() : CInfo_version(program_data()) {}

CInfo_version::CInfo_version(Data data) : m_data(std::move(data))
{
    // Must come before front(), which is undefined on an empty vector.
    if (m_data.translations.empty())
        throw std::runtime_error("Requested localized version information not available");
    m_translation = m_data.translations.front();
}

void CInfo_version::valeur(CString& texte, const CString& cle) const
{
    // Cleared first, so that a missing table or key leaves an empty text and not the caller's old
    // one.
    texte.Empty();
    const auto table = m_data.tables.find(CString::Formatted(u"%04x%04x", m_translation.language, m_translation.codepage));
    if (table == m_data.tables.end())
        return;
    const auto it = table->second.find(cle);
    if (it != table->second.end())
        texte = it->second;
}

CString CInfo_version::version_produit() const
{
    CString version;
    valeur(version, u"ProductVersion");
    return version;
}
