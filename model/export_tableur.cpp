/*
 * Turns date and time texts into spreadsheet serials, and builds the names, title lines and
 * encoding of an export. For a text, serie_date and serie_heure start from empty Champs, lit_texte
 * runs lit_selon along the format to fill them, and the caller then checks the ranges and computes
 * the serial. Parsing therefore only decides whether the text has the right shape; whether the day
 * or hour exists is decided afterwards, which is why the two failures return different values.
 */
#include "model/export_tableur.h"

#include "model/cellule_csv.h"
#include "model/compteur/nom_session.h"
#include "model/reglages/nom_produit.h"
#include "platform/core/clock_time.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/textfile.h"
#include "platform/core/version_info.h"
#include "resource_ids.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

bool chiffre(char16_t c) { return c >= u'0' && c <= u'9'; }
bool blanc(char16_t c) { return c == u' ' || c == u'\t'; }

// The fields a date or time text gives; -1 where the format has none.
struct Champs {
    int annee = -1, mois = -1, jour = -1, heure = -1, minute = -1, seconde = -1;
    int pm = -1;  // %p: 0 AM, 1 PM
};

enum class Lecture { lu, pas_une_date };

// Reads `t` from `i` along `format`, lenient as a date reader is with blanks
// and with the number of digits.
Lecture lit_selon(std::u16string_view t, size_t& i, std::u16string_view format, const Locale& locale, Champs& c,
                  int profondeur = 0)
{
    // A locale format may itself hold %x or %X; the depth limit stops one that refers to itself
    // from recursing forever.
    if (profondeur > 4)
        return Lecture::pas_une_date;
    // Takes one to chiffres_max digits and leaves the field untouched when there are none. The
    // limit lets fields touch: along %Y%m%d, "20240115" gives 2024, 1 and 15.
    const auto nombre = [&](int chiffres_max, int& champ) {
        while (i < t.size() && blanc(t[i]))
            ++i;
        int v = 0, n = 0;
        while (i < t.size() && chiffre(t[i]) && n < chiffres_max) {
            v = v * 10 + (t[i] - u'0');
            ++i;
            ++n;
        }
        if (n == 0)
            return false;
        champ = v;
        return true;
    };
    for (size_t f = 0; f < format.size(); ++f) {
        if (format[f] != u'%') {
            // A blank in the format matches any run of blanks in the text, even an empty one.
            if (blanc(format[f])) {
                while (i < t.size() && blanc(t[i]))
                    ++i;
                continue;
            }
            // Blanks before a literal are skipped, so "12 / 05 / 2024" still matches %d/%m/%Y.
            while (i < t.size() && blanc(t[i]))
                ++i;
            if (i >= t.size() || t[i] != format[f])
                return Lecture::pas_une_date;
            ++i;
            continue;
        }
        if (++f >= format.size())
            return Lecture::pas_une_date;
        // The # flag is stepped over: %#d reads like %d.
        if (format[f] == u'#' && ++f >= format.size())
            return Lecture::pas_une_date;
        // The nested format shares i and c, so it reads on from the current position and fills the
        // same fields.
        const auto imbrique = [&](std::u16string_view sous) {
            return lit_selon(t, i, sous, locale, c, profondeur + 1) == Lecture::lu;
        };
        bool ok = true;
        switch (format[f]) {
        case u'd':
        case u'e': ok = nombre(2, c.jour); break;
        case u'm': ok = nombre(2, c.mois); break;
        case u'Y': ok = nombre(4, c.annee); break;
        case u'y':
            ok = nombre(2, c.annee);
            // Two-digit years as the spreadsheet reads them: 00-29 are 20xx.
            if (ok)
                c.annee += c.annee < 30 ? 2000 : 1900;
            break;
        case u'H':
        // The hour is stored as written, because %p may come before or after it; serie_heure
        // combines the two.
        case u'I': ok = nombre(2, c.heure); break;
        case u'M': ok = nombre(2, c.minute); break;
        case u'S': ok = nombre(2, c.seconde); break;
        case u'p':
            while (i < t.size() && blanc(t[i]))
                ++i;
            if (i + 1 < t.size() && (t[i + 1] == u'M' || t[i + 1] == u'm') &&
                (t[i] == u'A' || t[i] == u'a' || t[i] == u'P' || t[i] == u'p')) {
                c.pm = t[i] == u'P' || t[i] == u'p' ? 1 : 0;
                i += 2;
            }
            else
                ok = false;
            break;
        case u'D': ok = imbrique(u"%m/%d/%y"); break;
        case u'F': ok = imbrique(u"%Y-%m-%d"); break;
        case u'T': ok = imbrique(u"%H:%M:%S"); break;
        case u'R': ok = imbrique(u"%H:%M"); break;
        case u'x': ok = imbrique(locale.date_format.view()); break;
        case u'X': ok = imbrique(locale.time_format.view()); break;
        case u'%':
            ok = i < t.size() && t[i] == u'%';
            ++i;
            break;
        default: ok = false; break;
        }
        if (!ok)
            return Lecture::pas_une_date;
    }
    return Lecture::lu;
}

// The whole text along the format (blanks may follow).
bool lit_texte(const CString& texte, const CString& format, const Locale& locale, Champs& c)
{
    const std::u16string_view t = texte.view();
    size_t i = 0;
    if (lit_selon(t, i, format.view(), locale, c) != Lecture::lu)
        return false;
    while (i < t.size() && blanc(t[i]))
        ++i;
    // Anything left over but blanks rejects the text, even if its beginning matched.
    return i == t.size();
}

bool bissextile(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

// The month must already be known to be 1 to 12, since it indexes the table.
int jours_du_mois(int annee, int mois)
{
    static constexpr int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mois == 2 && bissextile(annee) ? 29 : jours[mois - 1];
}

} // namespace

double serie_jour(int annee, int mois, int jour)
{
    const auto jours_depuis_1970 = [](long y, long m, long d) {
        // Years are counted from March, so January and February belong to the year before and the
        // leap day falls at the end.
        y -= m <= 2;
        // Division truncates toward zero; taking off 399 first makes negative years round down to
        // their 400-year era.
        const long era = (y >= 0 ? y : y - 399) / 400;
        const long yoe = y - era * 400;
        // The month term gives the days before each month counted from March: 0 for March, 31 for
        // April, 61 for May.
        const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    };
    // Both dates are counted from 1970 and subtracted: 1 March 2000 is 11017 and the origin is
    // -25569, so the serial is 36586.
    return static_cast<double>(jours_depuis_1970(annee, mois, jour) - jours_depuis_1970(1899, 12, 30));
}

double serie_aujourdhui_utc()
{
    const auto secondes = std::chrono::duration_cast<std::chrono::seconds>(clock_service().now().time_since_epoch());
    const std::tm utc = utc_calendar(secondes.count());
    return serie_jour(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

CString texte_versions(const CString& modele, const CString& version_firmware)
{
    CString version;
    try {
        version = CInfo_version().version_produit();
    } catch (const std::exception&) {
        // No version data: the version stays empty.
    }
    // Without a firmware version the line ends with the product version.
    CString texte = format_message(load_string(IDS_VERSIONS), {nom_produit(modele), version, version_firmware});
    texte.TrimRight();
    return texte;
}

CString nom_session_export(const CString& chemin, const CString& titre)
{
    if (chemin.IsEmpty())
        return titre;
    // Either kind of slash may come last. With none, both searches give -1 and Mid(0) keeps the
    // whole name.
    const int barre = std::max(chemin.ReverseFind(u'/'), chemin.ReverseFind(u'\\'));
    return chemin.Mid(barre + 1);
}

CString nom_fichier_export_session(const CString& chemin, const CString& titre, const CString& extension)
{
    if (chemin.IsEmpty())
        return nom_fichier_session(titre, extension);
    const CString nom = nom_session_export(chemin, titre);
    const int point = nom.ReverseFind(u'.');
    // Only the last extension is replaced, and a dot in first place does not count as one, so the
    // name never becomes empty before the new extension.
    return (point > 0 ? nom.Left(point) : nom) + extension;
}

CString libelle_operateur() { return load_string(IDS_NOM_OPERATEUR) + u" :"; }

CString lignes_titre_csv(const TitreExportTableur& titre, const CString& separateur, const CString& moment)
{
    const auto cellule = [&](const CString& t) { return cellule_csv(t, separateur); };
    CString lignes;
    lignes += separateur + cellule(titre.versions) + u"\r\n";
    lignes += separateur + cellule(libelle_operateur()) + separateur + cellule(titre.operateur) + u"\r\n";
    lignes += separateur + cellule(load_string(IDS_DATE_DEUX_POINTS)) + separateur + cellule(moment) + u"\r\n";
    return lignes;
}

int encodage_csv(const CString& code_langue)
{
    CString langue = code_langue;
    langue.MakeUpper();
    return langue == u"FRA" || langue == u"ENU" || langue.IsEmpty() ? CTextFileBase::UTF8 : CTextFileBase::UTF16_LE;
}

CString format_lecture_date(const Locale& locale)
{
    const CString format = load_string(IDS_FORMAT_DATE);
    // Only these two exact formats are accepted from the resource; any other text there falls back
    // to the locale's format.
    if (format == u"%m/%d/%Y" || format == u"%d/%m/%Y")
        return format;
    return locale.date_format;
}

double serie_date(const CString& texte, const CString& format, const Locale& locale)
{
    Champs c;
    // A field the format never mentions stays at -1, so a format without a day, month or year also
    // gives 0.0.
    if (!lit_texte(texte, format, locale, c) || c.annee < 0 || c.mois < 0 || c.jour < 0)
        return 0.0;
    // The month is tested before jours_du_mois is called, as that call relies on it. The lower
    // bound on the year turns "24" read by %Y into -1.0 rather than a date in the first century.
    if (c.annee < 100 || c.annee > 9999 || c.mois < 1 || c.mois > 12 || c.jour < 1 ||
        c.jour > jours_du_mois(c.annee, c.mois))
        return -1.0;
    return serie_jour(c.annee, c.mois, c.jour);
}

double serie_heure(const CString& texte, const Locale& locale)
{
    Champs c;
    // Hour and minute are required; missing seconds count as 0 below.
    if (!lit_texte(texte, locale.time_format, locale, c) || c.heure < 0 || c.minute < 0)
        return 0.0;
    int heure = c.heure;
    if (c.pm >= 0) {
        // With an AM or PM mark the hour must be on the 12-hour clock, so "13:05 PM" gives -1.0.
        if (heure < 1 || heure > 12)
            return -1.0;
        // The remainder sends 12 to 0 before the afternoon's 12 is added: 12 AM becomes 0, 12 PM
        // stays 12, 3 PM becomes 15.
        heure = heure % 12 + (c.pm == 1 ? 12 : 0);
    }
    const int seconde = c.seconde < 0 ? 0 : c.seconde;
    if (heure > 23 || c.minute > 59 || seconde > 59)
        return -1.0;
    // 18:00:00 is 64800 seconds out of 86400, which gives 0.75.
    return (heure * 3600 + c.minute * 60 + seconde) / 86400.0;
}
