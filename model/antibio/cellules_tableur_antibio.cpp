/*
 * Writes one CSV cell and reads date and time texts back into numbers. Both readers use the digit
 * scanner nombre and walk the text with one index that only moves forward, so each part must start
 * where the previous one ended. They return nothing when a part is missing or out of range, or
 * when text is left over.
 */
#include "model/antibio/cellules_tableur_antibio.h"

#include "model/cellule_csv.h"
#include "model/export_tableur.h"

namespace {

// Reads an unsigned number of at most `max` digits at `i`.
bool nombre(const CString& t, int& i, int max, int& valeur)
{
    // The scan stops at the maximum even if digits follow: with max 2, "1234" gives 12 and leaves
    // i on the 3.
    int n = 0;
    valeur = 0;
    while (i < t.GetLength() && n < max && t[i] >= u'0' && t[i] <= u'9') {
        valeur = valeur * 10 + (t[i] - u'0');
        ++i;
        ++n;
    }
    return n > 0;
}

} // namespace

CString cellule_csv_tableur(const CString& texte, char16_t sep, bool formule_exclue)
{
    const CString s(std::u16string_view(&sep, 1));
    const CString c = sur_une_ligne_csv(texte);
    if (!formule_exclue)
        return cellule_csv(c, s);
    if (c.Find(sep) < 0 && c.Find(u'"') < 0)
        return c;
    CString q = c;
    // Inner quotes are doubled before the outer pair goes on, otherwise the outer ones would be
    // doubled as well.
    q.Replace(u"\"", u"\"\"");
    return u"\"" + q + u"\"";
}

std::optional<double> lit_date_tableur(const CString& texte, const CString& format)
{
    int a = -1, m = -1, j = -1, i = 0;
    for (int f = 0; f < format.GetLength(); ++f) {
        if (format[f] == u'%' && f + 1 < format.GetLength()) {
            const char16_t code = format[++f];
            int v = 0;
            // A part may be shorter than its maximum, so "3/7/2024" follows "%m/%d/%Y".
            if (!nombre(texte, i, code == u'Y' ? 4 : 2, v))
                return std::nullopt;
            if (code == u'd')
                j = v;
            else if (code == u'm')
                m = v;
            else if (code == u'Y')
                a = v;
            else if (code == u'y')
                a = 2000 + v;
            else
                return std::nullopt;
        }
        else if (i < texte.GetLength() && texte[i] == format[f])
            ++i;
        else
            return std::nullopt;
    }
    // A part that the format does not mention still holds -1 and fails here.
    if (i != texte.GetLength() || a < 1900 || m < 1 || m > 12 || j < 1 || j > 31)
        return std::nullopt;
    return serie_jour(a, m, j);
}

std::optional<double> lit_heure_tableur(const CString& texte)
{
    int h = 0, mi = 0, s = 0, i = 0;
    if (!nombre(texte, i, 2, h) || i >= texte.GetLength() || texte[i++] != u':' || !nombre(texte, i, 2, mi))
        return std::nullopt;
    // Seconds are optional, but a colon after the minutes makes them required: "12:30" is read,
    // "12:30:" is refused.
    if (i < texte.GetLength() && (texte[i++] != u':' || !nombre(texte, i, 2, s)))
        return std::nullopt;
    if (i != texte.GetLength() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    // Dividing by 86400.0 keeps the division in floating point: 18:00 is 64800 seconds, so 0.75.
    return (h * 3600 + mi * 60 + s) / 86400.0;
}
