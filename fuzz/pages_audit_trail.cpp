// The audit trail read for its PDF export: the file's bytes as the export
// reads them (UTF-16LE, a byte-order mark, CR LF line ends), cut into pages.
// Every character after the digest line lands on exactly one page, in
// order; no page is empty or holds more lines than a page has.

#include "fuzz/fuzz_target.h"
#include "model/rapports/pages_audit_trail.h"

#include <algorithm>
#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    const std::u16string texte = texte_audit_trail(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<CString> pages = pages_audit_trail(texte);
    std::u16string ensemble;
    for (const CString& page : pages) {
        if (page.IsEmpty() || std::count(page.str().begin(), page.str().end(), u'\n') > LIGNES_PAR_PAGE_AUDIT)
            std::abort();
        ensemble += page.str();
    }
    if (ensemble.size() > texte.size() ||
        texte.size() - ensemble.size() > static_cast<std::size_t>(LONGUEUR_LIGNE_EMPREINTE) || texte.compare(texte.size() - ensemble.size(), ensemble.size(), ensemble) != 0)
        std::abort();
    const int fichiers = nombre_fichiers_audit(static_cast<int>(pages.size()), PAGES_PAR_FICHIER_AUDIT);
    if (fichiers != (pages.empty() ? 0 : 1))
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    const auto fichier = [](std::u16string_view texte) { return zent_fuzz::bytes_of(to_utf16le(texte)); };
    std::u16string long_trail = u"\xFEFFsha256 0123\r\n";
    for (int i = 0; i < 40; ++i)
        long_trail += u"2026-12-17 10:00:00\tann\tSample saved\r\n" + std::u16string(i % 5 == 0 ? 200 : 3, u'x') + u"\r\n";
    return {fichier(long_trail), fichier(u"no line end at all"), fichier(u"\xFEFF\r\r\n\n\r")};
}
