#pragma once
// Text fields (filled by the program by name) and fixed labels of report
// pages. On paper both draw with the template's font, colour and alignment;
// on a PDF page only fields are written, in a font and encoding chosen by the
// user-interface language and the text.

#include "reports/draw_object.h"
#include "reports/place_champs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Tags replaced in texts when they are drawn.
inline constexpr char16_t TAG_PAGE[] = u"[%page%]";
inline constexpr char16_t TAG_DATE[] = u"[%date%]";
inline constexpr char16_t TAG_HEURE[] = u"[%time%]";
inline constexpr char16_t TAG_GRAS[] = u"[%bold%]";
inline constexpr char16_t TAG_ITALIQUE[] = u"[%italic%]";

// Removes every `tag` from the text; how many there were.
int retire_tag(CString& texte, std::u16string_view tag);
// "[%page%]" by the page number, "[%date%]" and "[%time%]" by the present
// date and time in the user's short forms (one reading of the clock).
void remplace_tags_texte(int page, CString& texte);

// The font, encoding and code page a field's text is written with on a PDF
// page, with its size in points and the character spacing to set (none:
// the spacing in force stays). `unicode`: the TrueType font written in UTF-8
// (code page 65001) when the text is written with it.
struct PolicePdf {
    const char* police = "Helvetica";
    const char* encodage = "ISO8859-15";
    unsigned code_page = 28605;
    double taille = 0;
    std::optional<double> espacement;
    HPDF_FontDef unicode = nullptr;
};
// The first font that shows every character of the text, tried in this
// order: Helvetica in ISO 8859-15, then in Windows-1252 (typographic quotes),
// the language's own font (JPN, CHS, RUS; tried first for a "Multiligne"
// field in those languages), the TrueType fonts of police_unicode_pdf (only
// with a document `pdf`, which loads them), then the Japanese, Chinese and
// Cyrillic fonts. When none shows them all: the one that misses the fewest.
PolicePdf choisit_police_pdf(const CString& nom, const CString& texte, const CString& langue, int taille,
                             HPDF_Doc pdf = nullptr);

// The stand-in written for a character the chosen PDF font cannot show: its
// code point, "<U+2603>".
CString remplacant_pdf(char32_t c);
// The text in the bytes the font is written with; every character it
// cannot show is written as its stand-in, so that none is lost.
std::string octets_texte_pdf(const CString& texte, const PolicePdf& police);

// The text in bytes of a code page, cut to at most `octets` bytes without
// splitting a double-byte or UTF-8 character.
std::string coupe_texte_code_page(const std::string& texte, size_t octets, unsigned code_page);

// Writes a converted text through `place`, which returns how many
// characters fitted. When none did, the text is cut by a quarter (at a whole
// character), marked " ..." and tried again while anything is left. Returns
// every text tried.
std::vector<std::string> ecrit_avec_coupes(std::string octets, unsigned code_page,
                                           const std::function<unsigned(const std::string&)>& place);

class CDrawField : public CDrawObject {
public:
    CDrawField() : CDrawObject(OBJET_RAPPORT_CHAMP) {}
    explicit CDrawField(const ObjetModele& m) : CDrawObject(m) {}

    virtual void ReplaceTags(int page, CString& text) { remplace_tags_texte(page, text); }
    virtual int IsBold(CString& text) { return retire_tag(text, TAG_GRAS); }
    virtual int IsItalic(CString& text) { return retire_tag(text, TAG_ITALIQUE); }

    void Reset() override { m_text.Empty(); }
    void Draw(int page, CDC* dc, int resolution) override;
    void DrawPdf(int page, HPDF_Page* pdf_page, HPDF_Doc* pdf, CString language) override;

    // The width in inches the text of page `page` takes on one line of a PDF
    // page in its PDF font; 0 when there is nothing to write.
    double largeur_texte_pdf(int page, HPDF_Page pdf_page, HPDF_Doc pdf, const CString& language);
    // Whether the frame holds two lines of its PDF text or more.
    bool plusieurs_lignes_pdf(const CString& language) const;
    // The edges (inches) the PDF text is written between instead of the
    // frame's; none: the frame's.
    void place_pdf(std::optional<PlaceChamp> place) { m_place_pdf = place; }

private:
    std::optional<PlaceChamp> m_place_pdf;
};

class CDrawLabel : public CDrawObject {
public:
    CDrawLabel() : CDrawObject(OBJET_RAPPORT_ETIQUETTE) {}
    explicit CDrawLabel(const ObjetModele& m) : CDrawObject(m) {}
    // Drawn as it stands: "[%bold%]" and "[%italic%]" are plain text here.
    void Draw(int page, CDC* dc, int resolution) override;
    // Labels appear on printed pages only.
    void DrawPdf(int, HPDF_Page*, HPDF_Doc*, CString) override {}
};
