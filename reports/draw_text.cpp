/*
 * Writes text fields and labels on a device context, and fields on PDF pages, where each text
 * needs a font and an encoding able to carry it. For PDF, choisit_police_pdf() tries font families
 * until one loses no character, octets_texte_pdf() encodes the text for that choice, and
 * ecrit_avec_coupes() shortens the bytes until some are placed in the rectangle.
 * largeur_texte_pdf() repeats the same choice and encoding, so its measure matches what is drawn.
 */
#include "reports/draw_text.h"

#include "platform/core/clock_time.h"
#include "platform/core/codepage.h"
#include "platform/core/number_text.h"
#include "platform/core/services.h"
#include "reports/police_unicode_pdf.h"

#include <algorithm>
#include <limits>

#include <chrono>
#include <cmath>

int retire_tag(CString& texte, std::u16string_view tag)
{
    return texte.Replace(CString(tag), CString());
}

void remplace_tags_texte(int page, CString& texte)
{
    if (texte.Find(CString(TAG_PAGE)) >= 0) {
        CString numero;
        numero.Format(u"%d", page);
        texte.Replace(CString(TAG_PAGE), numero);
    }
    const bool date = texte.Find(CString(TAG_DATE)) >= 0;
    const bool heure = texte.Find(CString(TAG_HEURE)) >= 0;
    if (!date && !heure)
        return;
    // The clock is read once, so date and time describe the same instant even around midnight.
    const auto maintenant = clock_service().now();
    const std::tm calendrier =
        local_calendar(std::chrono::duration_cast<std::chrono::seconds>(maintenant.time_since_epoch()).count());
    if (date)
        texte.Replace(CString(TAG_DATE), format_calendar(u"%x", calendrier));
    if (heure)
        texte.Replace(CString(TAG_HEURE), format_calendar(u"%X", calendrier));
}

namespace {

// Fields pass `styles` true and labels false, so a label prints style tags as ordinary text.
// `texte` is a copy: the object's own text keeps its tags for the next page.
void dessine_texte_dc(const CDrawObject& objet, CString texte, int page, CDC* dc, int resolution, bool styles)
{
    if (!dc)
        return;
    const CRect rect_pouces = objet.rectangle_dc(dc, resolution);
    CFont police = objet.police_dc(resolution);
    // Style tags change the font, so they are read and removed before it is selected.
    if (styles) {
        if (retire_tag(texte, TAG_GRAS) != 0)
            police.weight = FW_BOLD;
        if (retire_tag(texte, TAG_ITALIQUE) != 0)
            police.italic = true;
    }
    const CFont ancienne_police = dc->SelectObject(police);
    const COLORREF ancienne_couleur = dc->SetTextColor(objet.GetTextColor());
    const int ancien_fond = dc->SetBkMode(TRANSPARENT);
    remplace_tags_texte(page, texte);
    CRect r = rect_pouces;
    // Keeps the centre and right bits alone; neither set means left.
    const UINT alignement = static_cast<UINT>(objet.GetAlignment()) & (DT_CENTER | DT_RIGHT);
    dc->DrawText(texte, r, alignement | DT_WORDBREAK | DT_NOPREFIX);
    dc->SetBkMode(ancien_fond);
    dc->SetTextColor(ancienne_couleur);
    dc->SelectObject(ancienne_police);
}

bool est_langue(const CString& langue, const char16_t* code) { return langue.view() == code; }

double points(int taille_dixiemes) { return taille_dixiemes / 10.0; }

// The fonts a text can be written with.
enum class FamillePdf { latin, latin_1252, japonais, chinois, russe, unicode, unicode_large };

// Describes how one family writes. `encodage` tells the PDF library how to read the bytes and
// `code_page` is how they are produced, so both must name the same character set. `s` is in tenths
// of a point. `unicode` must not be null for the two unicode families; the others ignore it.
PolicePdf police_famille(FamillePdf f, int s, HPDF_FontDef unicode)
{
    PolicePdf p;
    p.taille = points(s);
    switch (f) {
    // An explicit 0.0 is not the same as no value: DrawPdf() sets the character spacing only when
    // there is one, and otherwise the page's current spacing applies.
    case FamillePdf::latin: p.espacement = 0.0; break;
    case FamillePdf::latin_1252:
        p.encodage = "CP1252";
        p.code_page = codepage_windows_1252;
        p.espacement = 0.0;
        break;
    case FamillePdf::japonais:
        p.police = "MS-PMincho";
        p.encodage = "90msp-RKSJ-H";
        p.code_page = 932;
        break;
    case FamillePdf::chinois:
        p.police = "SimSun";
        p.encodage = "GB-EUC-H";
        p.code_page = 936;
        break;
    case FamillePdf::russe:
        p.police = "Times-Roman";
        p.encodage = "CP1251";
        p.code_page = 1251;
        // One point smaller than asked: s = 120 gives 11.0.
        p.taille = points(s - 10);
        p.espacement = 4.4;
        break;
    case FamillePdf::unicode:
    case FamillePdf::unicode_large:
        p.police = unicode->base_font;
        p.encodage = "UTF-8";
        p.code_page = CP_UTF8;
        p.unicode = unicode;
        break;
    }
    return p;
}

// Calls `f` with each character of the text (a surrogate pair as one).
template <class F>
void pour_chaque_caractere(std::u16string_view texte, F&& f)
{
    for (size_t i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, passed with both units. A
        // surrogate without its partner goes to the other branch as a character of its own.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < texte.size() && texte[i + 1] >= 0xDC00 && texte[i + 1] <= 0xDFFF) {
            f(static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (texte[i + 1] - 0xDC00)), texte.substr(i, 2));
            ++i;
        } else {
            f(static_cast<char32_t>(c), texte.substr(i, 1));
        }
    }
}

// A unicode font is asked for a glyph; any other is judged by whether the character survives
// conversion to its code page.
bool montre(const PolicePdf& p, char32_t c, std::u16string_view unite)
{
    if (p.unicode)
        return glyphe_unicode_pdf(p.unicode, c);
    // A lone surrogate is no character of any code page.
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    bool perte = false;
    encode_codepage(unite, p.code_page, &perte);
    return !perte;
}

// How many characters of the text the font cannot show.
size_t manquants(const PolicePdf& p, std::u16string_view texte)
{
    // One conversion of the whole text settles the case where nothing is lost; characters are
    // counted singly only after a loss. Unicode fonts skip this, since UTF-8 can encode a
    // character the font has no glyph for.
    if (!p.unicode) {
        bool perte = false;
        encode_codepage(texte, p.code_page, &perte);
        if (!perte)
            return 0;
    }
    size_t n = 0;
    pour_chaque_caractere(texte, [&](char32_t c, std::u16string_view unite) { n += montre(p, c, unite) ? 0 : 1; });
    return n;
}

}  // namespace

// Pads to at least four hexadecimal digits: <U+00E9>, but <U+1F600>. The result is plain ASCII,
// which the code pages used here can carry.
CString remplacant_pdf(char32_t c)
{
    return CString::Formatted(u"<U+%04X>", static_cast<unsigned>(c));
}

// Encodes the text as it is when the font shows all of it. Otherwise each missing character is
// first replaced by its code from remplacant_pdf(), so the reader can tell what was there.
std::string octets_texte_pdf(const CString& texte, const PolicePdf& police)
{
    if (manquants(police, texte.view()) == 0)
        return encode_codepage(texte.view(), police.code_page);
    std::u16string ecrit;
    ecrit.reserve(static_cast<size_t>(texte.GetLength()));
    pour_chaque_caractere(texte.view(), [&](char32_t c, std::u16string_view unite) {
        if (montre(police, c, unite))
            ecrit += unite;
        else
            ecrit += remplacant_pdf(c).view();
    });
    return encode_codepage(ecrit, police.code_page, nullptr, ' ');
}

// Keeps the first family that shows the whole text or, failing that, the one that loses the fewest
// characters. Size and spacing are then adjusted by field name, text length and language; this
// comes last because it overrides what the family set.
PolicePdf choisit_police_pdf(const CString& nom, const CString& texte, const CString& langue, int s, HPDF_Doc pdf)
{
    const bool jpn = est_langue(langue, u"JPN");
    const bool chs = est_langue(langue, u"CHS");
    const bool rus = est_langue(langue, u"RUS");
    const bool multiligne = nom.view() == u"Multiligne";
    std::vector<FamillePdf> ordre;
    // A family already in the list keeps its earlier place, so the language's own can be put
    // forward and the full list still appended.
    const auto ajoute = [&ordre](FamillePdf f) {
        if (std::find(ordre.begin(), ordre.end(), f) == ordre.end())
            ordre.push_back(f);
    };
    const std::optional<FamillePdf> de_la_langue =
        jpn ? std::optional(FamillePdf::japonais) : chs ? std::optional(FamillePdf::chinois)
                                                       : rus ? std::optional(FamillePdf::russe) : std::nullopt;
    // A multi-line field tries the language's font first. Other fields try the Latin ones before
    // it, so a purely Latin text in a Japanese report keeps a Latin font.
    if (multiligne && de_la_langue)
        ajoute(*de_la_langue);
    ajoute(FamillePdf::latin);
    ajoute(FamillePdf::latin_1252);
    if (de_la_langue)
        ajoute(*de_la_langue);
    ajoute(FamillePdf::unicode);
    ajoute(FamillePdf::unicode_large);
    ajoute(FamillePdf::japonais);
    ajoute(FamillePdf::chinois);
    ajoute(FamillePdf::russe);

    PolicePdf p;
    // The maximum lets the first family tried win the first comparison, so p is filled even when
    // no family shows everything.
    size_t moins = std::numeric_limits<size_t>::max();
    for (FamillePdf f : ordre) {
        HPDF_FontDef unicode = nullptr;
        if (f == FamillePdf::unicode || f == FamillePdf::unicode_large) {
            // Reached only when the families before it lost characters, so the font file is not
            // asked for otherwise. A null result drops the family.
            unicode = police_unicode_pdf(
                pdf, f == FamillePdf::unicode ? FICHIER_POLICE_UNICODE_PDF : FICHIER_POLICE_UNICODE_LARGE_PDF);
            if (!unicode)
                continue;
        }
        const PolicePdf essai = police_famille(f, s, unicode);
        const size_t n = manquants(essai, texte.view());
        // Strictly fewer, so on a tie the earlier family stays.
        if (n < moins) {
            p = essai;
            moins = n;
        }
        if (n == 0)
            break;
    }

    // Counts UTF-16 units of the text as passed, before page or date tags are replaced. Thresholds
    // are tested from the longest down, as the first match wins: a "Bacterie" of 38 units at s =
    // 120 gets 7.0 points.
    const int longueur = texte.GetLength();
    const std::u16string_view n = nom.view();
    if (n == u"Bacterie") {
        if (longueur > 45)
            p.taille = points(s - 60);
        else if (longueur > 35)
            p.taille = points(s - 50);
        else if (longueur > 30)
            p.taille = points(s - 40);
        else if (longueur > 25)
            p.taille = points(s - 15);
    } else if (n == u"Norme") {
        if (longueur > 20)
            p.taille = points(s - 25);
    } else if (n.starts_with(u"Titre Code ")) {
        // Skips the 11 characters of the prefix and accepts 1 to 16 without a leading zero: "Titre
        // Code 7" is adjusted, "Titre Code 07" and "Titre Code 17" keep the family's size.
        const std::u16string_view numero = n.substr(11);
        bool chiffres = !numero.empty() && numero.size() <= 2 && numero.front() != u'0';
        for (char16_t c : numero)
            chiffres = chiffres && c >= u'0' && c <= u'9';
        const int k = chiffres ? read_whole_int(numero).value_or(0) : 0;
        if (k >= 1 && k <= 16) {
            if (longueur > 70)
                p.taille = points(s - 25);
            else if (longueur > 60)
                p.taille = points(s - 15);
        }
    } else if ((n == u"Titre Nom" || n == u"Titre Nom Valideur") && rus) {
        // Computed from s again, so it replaces the family's size instead of reducing it further.
        // `rus` is the language asked for, so this applies even when a Latin font was chosen.
        p.taille = points(s - 22);
        p.espacement = 2.8;
    } else if (n == u"Titre Bacterie" && rus) {
        p.espacement = 3.4;
    } else if (multiligne && rus) {
        p.taille = points(s - 35);
        p.espacement = 3.4;
    } else if (n == u"Titre Legende 7") {
        if (rus) {
            p.taille = points(s - 18);
            p.espacement = 2.8;
        } else if (est_langue(langue, u"ALL") || est_langue(langue, u"ESP")) {
            p.taille = points(s - 16);
        }
    }
    return p;
}

// Returns at most `octets` bytes from the start of the text, fewer when the limit falls inside a
// multi-byte character.
std::string coupe_texte_code_page(const std::string& texte, size_t octets, unsigned code_page)
{
    if (octets >= texte.size())
        return texte;
    // texte[octets] is the first byte dropped. While it is a continuation byte the cut lies inside
    // a character and moves back: for C3 A9, a cut at 1 goes to 0.
    if (code_page == CP_UTF8) {
        // Back to the first byte of a character.
        while (octets > 0 && (static_cast<unsigned char>(texte[octets]) & 0xC0) == 0x80)
            --octets;
        return texte.substr(0, octets);
    }
    if (code_page != 932 && code_page != 936)
        return texte.substr(0, octets);
    // Walked from the start, because a trail byte can have the value of a lead byte and looking
    // back could not tell them apart. In page 932, 82 A0 82 A2 cut at 3 keeps 2 bytes, as the
    // second pair would end at 4.
    size_t i = 0;
    while (i < texte.size()) {
        const auto b = static_cast<unsigned char>(texte[i]);
        const bool tete = code_page == 932 ? (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) : b >= 0x81 && b <= 0xFE;
        const size_t taille = tete ? 2 : 1;
        if (i + taille > octets)
            break;
        i += taille;
    }
    return texte.substr(0, i);
}

// Offers shorter and shorter texts to `place` until it reports a positive count, even a partial
// one, and returns the attempts in order. An empty text gives no attempt.
std::vector<std::string> ecrit_avec_coupes(std::string octets, unsigned code_page,
                                           const std::function<unsigned(const std::string&)>& place)
{
    std::vector<std::string> essais;
    std::string essai = octets;
    size_t n = octets.size();
    // Rounding the quarter up removes at least one byte each time, so the loop ends: 10
    // single-byte characters shrink to 7, 5, 3, 2, 1, then 0.
    while (n > 0) {
        essais.push_back(essai);
        if (place(essai) > 0)
            break;
        // n - ceil(n / 4) bytes, never half a double-byte character.
        octets = coupe_texte_code_page(octets, n - (n + 3) / 4, code_page);
        n = octets.size();
        // The dots go into the attempt only, so the next round neither counts nor cuts them.
        essai = octets + " ...";
    }
    return essais;
}

void CDrawField::Draw(int page, CDC* dc, int resolution) { dessine_texte_dc(*this, m_text, page, dc, resolution, true); }

void CDrawLabel::Draw(int page, CDC* dc, int resolution) { dessine_texte_dc(*this, m_text, page, dc, resolution, false); }

void CDrawField::DrawPdf(int page_number, HPDF_Page* pdf_page, HPDF_Doc* pdf, CString language)
{
    if (!pdf_page || !*pdf_page || !pdf || !*pdf)
        return;
    HPDF_Page page = *pdf_page;
    // m_place_pdf, when set, replaces the horizontal edges and scales the font; the vertical edges
    // stay the object's own.
    const int x1 = x_pdf(m_place_pdf ? m_place_pdf->gauche : m_left);
    const int x2 = x_pdf(m_place_pdf ? m_place_pdf->droite : m_right);
    const int y1 = y_pdf(page, m_top);
    const int y2 = y_pdf(page, m_bottom);

    // Chosen from m_text with its tags still in, as in largeur_texte_pdf(), so drawing and
    // measuring agree on the font.
    const PolicePdf choix = choisit_police_pdf(m_name, m_text, language, m_font_size, *pdf);
    HPDF_Font police = HPDF_GetFont(*pdf, choix.police, choix.encodage);
    if (!police)
        return;
    const double echelle = m_place_pdf ? m_place_pdf->echelle : 1.0;
    HPDF_Page_SetFontAndSize(page, police, static_cast<HPDF_REAL>(choix.taille * echelle));
    if (choix.espacement)
        HPDF_Page_SetCharSpace(page, static_cast<HPDF_REAL>(*choix.espacement));

    CString texte = m_text;
    ReplaceTags(page_number, texte);
    std::string octets = octets_texte_pdf(texte, choix);
    // Tested before the text block is opened, so this return leaves no block to close.
    if (octets.empty())
        return;
    HPDF_Page_BeginText(page);
    HPDF_Page_SetRGBFill(page, GetRValue(m_text_color) / 255.0f, GetGValue(m_text_color) / 255.0f,
                         GetBValue(m_text_color) / 255.0f);
    const HPDF_TextAlignment alignement = m_alignment == 0 ? HPDF_TALIGN_LEFT : HPDF_TALIGN_CENTER;
    // HPDF_Page_TextRect() reports how many characters it placed; zero asks for a shorter attempt.
    ecrit_avec_coupes(std::move(octets), choix.code_page, [&](const std::string& essai) {
        HPDF_UINT places = 0;
        HPDF_Page_TextRect(page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1), static_cast<HPDF_REAL>(x2),
                           static_cast<HPDF_REAL>(y2), essai.c_str(), alignement, &places);
        return static_cast<unsigned>(places);
    });
    HPDF_Page_EndText(page);
}

double CDrawField::largeur_texte_pdf(int page_number, HPDF_Page page, HPDF_Doc pdf, const CString& language)
{
    if (!page || !pdf)
        return 0;
    CString texte = m_text;
    ReplaceTags(page_number, texte);
    // Trims a copy, because spaces around real text still count in the width.
    if (CString blanc = texte; blanc.Trim().IsEmpty())
        return 0;
    const PolicePdf choix = choisit_police_pdf(m_name, m_text, language, m_font_size, pdf);
    const std::string octets = octets_texte_pdf(texte, choix);
    HPDF_Font police = HPDF_GetFont(pdf, choix.police, choix.encodage);
    if (octets.empty() || !police)
        return 0;
    // Measured with the spacing the text is written with; the page keeps its own.
    const HPDF_REAL espacement = HPDF_Page_GetCharSpace(page);
    // The size is not multiplied by m_place_pdf->echelle, so the result is the width at full
    // scale.
    HPDF_Page_SetFontAndSize(page, police, static_cast<HPDF_REAL>(choix.taille));
    if (choix.espacement)
        HPDF_Page_SetCharSpace(page, static_cast<HPDF_REAL>(*choix.espacement));
    // Divided by the resolution to return from page units to the unit of the object's edges.
    const double largeur = HPDF_Page_TextWidth(page, octets.c_str()) / RESOLUTION_PDF;
    HPDF_Page_SetCharSpace(page, espacement);
    return largeur;
}

// True when the rectangle is at least twice as high as the font size: a size of 12.0 needs 24 page
// units.
bool CDrawField::plusieurs_lignes_pdf(const CString& language) const
{
    const PolicePdf choix = choisit_police_pdf(m_name, m_text, language, m_font_size);
    return (m_bottom - m_top) * RESOLUTION_PDF >= 2 * choix.taille;
}
