/*
 * Gathers the text rules of the spreadsheet exports, in both directions. On the way out it builds
 * the title lines, quotes cells and names columns; on the way back it turns date and time texts
 * into serial numbers, whole days for a date and a fraction of a day for a time, so the two can be
 * added. The readers walk the text with one shared index and refuse it unless it is used up
 * entirely.
 */
#include "model/rapports/titre_tableur.h"

#include "model/cellule_csv.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/textfile.h"
#include "resource_ids.h"

#include <vector>

namespace {

// Days from 30 December 1899 to a civil date (proleptic Gregorian).
long jours_depuis_1899(int a, int m, int j)
{
    // Counts years from March, so that the leap day falls at the end, in blocks of 400 years. The
    // final constant cancels out in the subtraction below: 1 January 1900 gives 2.
    const auto jours_civils = [](long y, long mo, long d) {
        y -= mo <= 2;
        const long era = (y >= 0 ? y : y - 399) / 400;
        const long yoe = y - era * 400;
        const long doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    };
    return jours_civils(a, m, j) - jours_civils(1899, 12, 30);
}

// Reads an unsigned number of at most `max` digits at `i`.
bool nombre(const CString& t, int& i, int max, int& valeur)
{
    int n = 0;
    valeur = 0;
    // Leaves `i` on the first character not taken, where the caller goes on. Callers ask for four
    // digits at most, so the value cannot overflow.
    while (i < t.GetLength() && n < max && t[i] >= u'0' && t[i] <= u'9') {
        valeur = valeur * 10 + (t[i] - u'0');
        ++i;
        ++n;
    }
    return n > 0;
}

} // namespace

CString texte_titre_tableur(const CString& modele, const CString& version, const CString& firmware)
{
    return format_message(load_string(IDS_VERSIONS), {modele, version, firmware});
}

int codage_csv_tableur(const CString& code_langue)
{
    CString l = code_langue;
    l.MakeUpper();
    return l.IsEmpty() || l == u"FRA" || l == u"ENU" ? CTextFileBase::ANSI : CTextFileBase::UTF16_LE;
}

void ecrit_titre_csv(CTextFileWrite& f, char16_t sep, const CString& titre, const CString& utilisateur,
                     const CString& date_heure)
{
    const CString s(std::u16string_view(&sep, 1));
    f.WriteString(s + titre);
    f.WriteEndl();
    f.WriteString(s + load_string(IDS_NOM_OPERATEUR) + u" :" + s + utilisateur);
    f.WriteEndl();
    f.WriteString(s + load_string(IDS_DATE_DEUX_POINTS) + s + date_heure);
    f.WriteEndl();
}

CString cellule_csv_tableur(const CString& texte, char16_t sep, bool formule_exclue)
{
    CString c = texte;
    c.Replace(u"\r\n", u" - ");
    if (c.Find(sep) >= 0 || c.Find(u'"') >= 0) {
        if (!formule_exclue)
            return guillemets_csv(c);
        // Inner quotes are doubled before the outer pair is added, or that pair would be doubled
        // too: a"b becomes "a""b".
        c.Replace(u"\"", u"\"\"");
        return u"\"" + c + u"\"";
    }
    return formule_exclue ? c : protege_formule_csv(c);
}

CString nom_colonne_tableur(int colonne)
{
    CString nom;
    // There is no zero digit, hence the c - 1 at both steps: 28 gives B, then 1 gives A, so "AB".
    // Zero or less gives an empty name.
    for (int c = colonne; c > 0; c = (c - 1) / 26)
        nom = CString(std::u16string(1, static_cast<char16_t>(u'A' + (c - 1) % 26))) + nom;
    return nom;
}

std::optional<double> lit_date_tableur(const CString& texte, const CString& format)
{
    // A field the format never names stays at -1 and is refused by the range test at the end.
    int a = -1, m = -1, j = -1, i = 0;
    for (int f = 0; f < format.GetLength(); ++f) {
        if (format[f] == u'%' && f + 1 < format.GetLength()) {
            const char16_t code = format[++f];
            int v = 0;
            // Takes one digit as well as two, so "3/7/2024" follows "%d/%m/%Y".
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
    if (i != texte.GetLength() || a < 1900 || m < 1 || m > 12 || j < 1 || j > 31)
        return std::nullopt;
    return static_cast<double>(jours_depuis_1899(a, m, j));
}

std::optional<double> lit_heure_tableur(const CString& texte)
{
    int h = 0, mi = 0, s = 0, i = 0;
    // The order of the tests matters: the length is checked before the character is read, and
    // reading it also steps past the colon.
    if (!nombre(texte, i, 2, h) || i >= texte.GetLength() || texte[i++] != u':' || !nombre(texte, i, 2, mi))
        return std::nullopt;
    // Seconds may be absent and then stay 0, but a colon must be followed by digits.
    if (i < texte.GetLength() && (texte[i++] != u':' || !nombre(texte, i, 2, s)))
        return std::nullopt;
    if (i != texte.GetLength() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    // The decimal divisor avoids an integer division, which would always give 0: 18:00 is 64800 /
    // 86400, or 0.75.
    return (h * 3600 + mi * 60 + s) / 86400.0;
}
