#include "reports/police_unicode_pdf.h"

#include <hpdf_doc.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

namespace {

bool fichier_lisible(const char* fichier)
{
    const int fd = ::open(fichier, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat s{};
    const bool regulier = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_size > 0;
    ::close(fd);
    return regulier;
}

}  // namespace

HPDF_FontDef police_unicode_pdf(HPDF_Doc pdf, const char* fichier)
{
    if (!pdf || !fichier)
        return nullptr;
    // The name libharu gives each font file, so that a document loads it once.
    static std::mutex verrou;
    static std::map<std::string, std::string> noms;
    std::lock_guard lock(verrou);
    if (const auto n = noms.find(fichier); n != noms.end())
        if (HPDF_FontDef police = HPDF_Doc_FindFontDef(pdf, n->second.c_str()))
            return police;
    // libharu reports a missing file as the document's error: look first.
    if (!fichier_lisible(fichier))
        return nullptr;
    const char* nom = HPDF_LoadTTFontFromFile(pdf, fichier, HPDF_TRUE);
    if (!nom)
        return nullptr;
    noms[fichier] = nom;
    return HPDF_Doc_FindFontDef(pdf, nom);
}

bool glyphe_unicode_pdf(HPDF_FontDef police, char32_t c)
{
    if (c < 0x20)
        return true;
    // libharu maps the Basic Multilingual Plane only.
    if (!police || c > 0xFFFF)
        return false;
    return HPDF_TTFontDef_GetGlyphid(police, static_cast<HPDF_UINT16>(c)) != 0;
}
