/*
 * Prepares the audit trail's text for paged output and works out page numbers, file counts and
 * file names. texte_audit_trail must run first, since pages_audit_trail expects no byte-order
 * mark; the latter then consumes one shrinking view piece by piece, filling a page until its units
 * run out.
 */
#include "model/rapports/pages_audit_trail.h"

std::u16string texte_audit_trail(std::string_view octets)
{
    const std::u16string brut = from_utf16le(octets);
    std::u16string_view v = brut;
    if (!v.empty() && v.front() == u'\xFEFF')
        v.remove_prefix(1);
    std::u16string texte;
    texte.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        if (!(v[i] == u'\r' && i + 1 < v.size() && v[i + 1] == u'\n'))
            texte += v[i];
    return texte;
}

namespace {

// One read of at most `longueur` characters, stopping after a line end.
std::u16string_view lit_morceau(std::u16string_view& reste, size_t longueur)
{
    size_t n = 0;
    while (n < reste.size() && n < longueur) {
        // The index has already moved past the line feed, so the piece keeps it.
        if (reste[n++] == u'\n')
            break;
    }
    const std::u16string_view morceau = reste.substr(0, n);
    reste.remove_prefix(n);
    return morceau;
}

int longueur_sans_fin(std::u16string_view ligne)
{
    while (!ligne.empty() && (ligne.back() == u'\n' || ligne.back() == u'\r'))
        ligne.remove_suffix(1);
    return static_cast<int>(ligne.size());
}

} // namespace

std::vector<CString> pages_audit_trail(std::u16string_view texte)
{
    std::u16string_view reste = texte;
    // Called only to move reste forward. At most 34 characters go; the tail of a longer first line
    // opens page one.
    lit_morceau(reste, LONGUEUR_LIGNE_EMPREINTE);
    std::vector<CString> pages;
    std::u16string page;
    int unites = 0;
    // A page ends: its text is copied out (a move here trips the compiler's
    // maybe-uninitialised check).
    const auto ferme_page = [&] {
        pages.push_back(CString(page));
        page.clear();
        unites = 0;
    };
    while (!reste.empty()) {
        const std::u16string_view ligne = lit_morceau(reste, LONGUEUR_LECTURE_AUDIT);
        // Units are counted per piece: a line of 1200 characters is read as 999 and 201, and costs
        // four.
        const int u = longueur_sans_fin(ligne) > LONGUEUR_LIGNE_DOUBLE ? 2 : 1;
        // A double line after 33 units would make 35, so it starts the next page.
        if (unites + u > LIGNES_PAR_PAGE_AUDIT)
            ferme_page();
        page += ligne;
        unites += u;
        if (unites >= LIGNES_PAR_PAGE_AUDIT)
            ferme_page();
    }
    if (!page.empty())
        ferme_page();
    return pages;
}

CString numero_page_audit(int indice, int total) { return CString::Formatted(u"%d / %d", indice + 1, total); }

int nombre_fichiers_audit(int pages, int par_fichier)
{
    if (pages <= 0 || par_fichier <= 0)
        return pages > 0 ? 1 : 0;
    // Rounds up: at 8000 per file, 8000 pages need one file and 8001 need two.
    return (pages - 1) / par_fichier + 1;
}

CString nom_fichier_audit(const CString& chemin, int indice)
{
    const std::u16string& s = chemin.str();
    const size_t separateur = s.find_last_of(u"/\\");
    const size_t debut_nom = separateur == std::u16string::npos ? 0 : separateur + 1;
    // Searching after the last separator ignores dots in folder names: "out/a.b.pdf" with 2 gives
    // "out/a_2.b.pdf".
    const size_t point = s.find(u'.', debut_nom);
    if (point == std::u16string::npos)
        return CString::Formatted(u"%s_%d.pdf", chemin, indice);
    return CString::Formatted(u"%s_%d.%s", CString(s.substr(0, point)), indice, CString(s.substr(point + 1)));
}
