// Fields and labels on paper and on PDF pages: tags, styles, alignment,
// fonts and encodings by language, sizes by field name, cut texts.

#include "outils_rapport.h"
#include "platform/core/codepage.h"
#include "platform/core/locale_info.h"
#include "platform/core/paths.h"
#include "reports/draw_text.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Builds one template line for a text object. The rectangle is left, top, right, bottom in inches,
// the size is in tenths of a point (120 gives 12 pt), and 32768 is 0x8000, a COLORREF with only
// green at 128. The tests below compare against these numbers, so changing one here means changing
// the expected rectangle, colour or x position too.
std::u16string ligne_texte(const char16_t* mot_cle, const std::u16string& nom, int taille, int alignement)
{
    return std::u16string(mot_cle) + u":1.0,1.0,5.0,1.5,," + nom + u",0,Arial," + std::u16string(CString::FromUtf8(std::to_string(taille)).view()) +
           u",0,0,0,0,32768," + std::u16string(CString::FromUtf8(std::to_string(alignement)).view()) + u",0;";
}

// Parses a generated line as a template would be parsed, then makes a field or a label from the
// same model, so that a difference between the two comes from their class. Alignment is 0 for
// left, 1 for centre, 2 for right.
std::unique_ptr<CDrawObject> objet(bool champ, const CString& texte, int alignement = 0, const std::u16string& nom = u"Titre Page",
                                   int taille = 120)
{
    const ObjetModele m = *analyse_ligne_modele(ligne_texte(champ ? u"report_field" : u"report_label", nom, taille, alignement));
    std::unique_ptr<CDrawObject> o;
    if (champ)
        o = std::make_unique<CDrawField>(m);
    else
        o = std::make_unique<CDrawLabel>(m);
    o->SetText(texte);
    return o;
}

// One object's result on both media: the calls recorded by the paper surface at 600 dpi, and the
// raw bytes of the PDF content.
struct Dessin {
    SurfaceRapport papier{600, 0};
    std::string pdf;
};

// Draws the same object twice, on paper first and then on a PDF page. The PDF bytes are copied
// into the result because the page and its document end with this function.
Dessin dessine(CDrawObject& o)
{
    Dessin d;
    o.Draw(1, &d.papier, 600);
    PagePdf p;
    o.DrawPdf(1, &p.page, &p.document.doc(), u"ENU");
    // A fatal ASSERT only compiles in a function returning void, so a document error is reported
    // here without stopping the caller.
    EXPECT_TRUE(p.document.ok());
    d.pdf = p.contenu();
    return d;
}

// The x of the first text position of a content stream ("x y Td").
int x_texte(const std::string& pdf)
{
    // Works backwards from the operator to the start of its line. If no line break precedes it,
    // rfind gives npos and npos + 1 wraps to 0, the start of the content. stoi stops at the
    // decimal point, so "70.5 648 Td" gives 70; -1 means that no text was positioned.
    const size_t td = pdf.find(" Td\n");
    if (td == std::string::npos)
        return -1;
    size_t debut = pdf.rfind('\n', td);
    return std::stoi(pdf.substr(debut + 1));
}

TEST(TextesRapport, FieldsAndLabelsOnBothMedia)
{
    // The expected PDF strings are in escaped form: \133, \045 and \135 are the octal codes of [,
    // % and ]. The bold rows thus differ by medium: on paper a field loses its tags and turns
    // bold, while in the PDF the tags are written out as text. A label keeps the tags on paper and
    // writes no text in the PDF.
    struct Cas {
        const char* nom;
        bool champ;
        const char16_t* texte;
        int alignement;
        const char16_t* papier;  // text drawn on paper
        int poids;
        UINT aligne_papier;
        const char* pdf;         // text written in the PDF; null: none
        bool centre_pdf;
    } const cas[] = {
        {"page tag", true, u"Page [%page%]", 0, u"Page 1", FW_NORMAL, DT_LEFT, "(Page 1) '", false},
        {"bold field", true, u"[%bold%]Gras[%bold%]", 0, u"Gras", FW_BOLD, DT_LEFT, "(\\133\\045bold\\045\\135Gras\\133\\045bold\\045\\135) '", false},
        {"bold label", false, u"[%bold%]Gras[%bold%]", 0, u"[%bold%]Gras[%bold%]", FW_NORMAL, DT_LEFT, nullptr, false},
        {"right-aligned field", true, u"Droite", 2, u"Droite", FW_NORMAL, DT_RIGHT, "(Droite) '", true},
        {"centred field", true, u"Milieu", 1, u"Milieu", FW_NORMAL, DT_CENTER, "(Milieu) '", true},
        {"ampersand", true, u"A & B", 0, u"A & B", FW_NORMAL, DT_LEFT, "(A & B) '", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto o = objet(c.champ, c.texte, c.alignement);
        const Dessin d = dessine(*o);
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(d.papier.textes.size(), 1u);
        const auto& t = d.papier.textes[0];
        EXPECT_EQ(t.texte.view(), std::u16string_view(c.papier));
        EXPECT_EQ(t.police.weight, c.poids);
        EXPECT_EQ(t.police.face.view(), u"Arial");
        EXPECT_EQ(t.police.height, 100);  // 12 pt at 600 dpi, a cell height
        // DT_NOPREFIX is what keeps the "A & B" row intact: without it DrawText takes an ampersand
        // as the mark of an underlined letter.
        EXPECT_EQ(t.format, c.aligne_papier | DT_WORDBREAK | DT_NOPREFIX);
        EXPECT_EQ(t.couleur, RGB(0, 128, 0));
        EXPECT_EQ(t.fond, TRANSPARENT);
        // The template rectangle in device pixels: 1.0, 1.0, 5.0 and 1.5 inches, each times 600.
        EXPECT_EQ(t.rect, CRect(600, 600, 3000, 900));
        if (c.pdf) {
            EXPECT_NE(d.pdf.find(c.pdf), std::string::npos) << d.pdf;
            // Left-aligned texts start at the rectangle's left edge (70 x 1 inch).
            if (c.centre_pdf)
                EXPECT_GT(x_texte(d.pdf), 70);
            else
                EXPECT_EQ(x_texte(d.pdf), 70);
            // Text colour bytes divided by 255.
            EXPECT_NE(d.pdf.find("0 0.50196 0 rg"), std::string::npos);
        } else {
            // BT opens a PDF text object, so its absence shows that nothing was written, not even
            // an empty string.
            EXPECT_EQ(d.pdf.find("BT"), std::string::npos);
        }
    }
}

// The font and the character spacing are still set when there is nothing to write, so the page
// state after an empty field is the same kind as after a filled one.
TEST(TextesRapport, EmptyTextStartsNoTextObjectButSetsTheFont)
{
    auto o = objet(true, u"");
    const Dessin d = dessine(*o);
    EXPECT_EQ(d.pdf.find("BT\n"), std::string::npos);
    EXPECT_NE(d.pdf.find(" 12 Tf\n"), std::string::npos) << d.pdf;
    EXPECT_NE(d.pdf.find("0 Tc\n"), std::string::npos) << d.pdf;
}

TEST(TextesRapport, DateAndTimeInTheUsersFormats)
{
    Locale locale;
    locale.date_format = u"%d/%m/%Y";
    locale.time_format = u"%H:%M";
    // The locale is shared by the whole process. It is put back before the first assertion, since
    // a failed ASSERT leaves the test at once and would otherwise pass these formats on to later
    // tests.
    const Locale ancienne = current_locale();
    set_current_locale(locale);
    CString texte = u"[%date%] [%time%] [%page%]/[%page%]";
    remplace_tags_texte(7, texte);
    set_current_locale(ancienne);
    // dd/mm/yyyy hh:mm 7/7
    ASSERT_EQ(texte.GetLength(), 20);
    // Only the separators' places are checked, so the test holds whatever the date and time: 10
    // characters of date, a blank, 5 of time, a blank, then "7/7" from index 17. Both page tags
    // must be replaced, not just the first.
    EXPECT_EQ(texte[2], u'/');
    EXPECT_EQ(texte[13], u':');
    EXPECT_EQ(texte.Mid(17).view(), u"7/7");
}

// One row of the font table. The size given is in tenths of a point as in the template, while the
// expected one is in points, after any reduction for the field's name, text length or script.
struct CasPolice {
    const char* nom;
    const char16_t* langue;
    std::u16string champ;
    std::u16string texte;
    int taille;
    const char* police;
    const char* encodage;
    double points;
    double espacement;  // -1: the spacing in force stays
};

std::u16string lettres(int n, char16_t c = u'a')
{
    return std::u16string(static_cast<size_t>(n), c);
}

TEST(TextesRapport, PdfFontsByLanguageAndField)
{
    const std::u16string japonais = u"\u30B3\u30ED\u30CB\u30FC\u6570";  // "colonies count"
    const std::u16string cyrillique = u"\u0411\u0430\u043A\u0442\u0435\u0440\u0438\u0438";
    // The rows pin both sides of several choices. For Norme, 20 characters keep 11 pt and 21 drop
    // to 8.5; for Bacterie, 26, 31 and 46 characters give 9.5, 7 and 5. A Japanese report keeps
    // Helvetica for Latin text in Nom, whereas Multiligne in Chinese takes SimSun even for ASCII.
    const CasPolice cas[] = {
        {"French accents", u"FRA", u"Nom", u"\u00C9chantillon \u00E0 \u00E9tudier", 120, "Helvetica", "ISO8859-15", 12, 0},
        {"Japanese language, Latin text", u"JPN", u"Nom", u"Colonies", 120, "Helvetica", "ISO8859-15", 12, 0},
        {"Japanese text", u"JPN", u"Nom", japonais, 120, "MS-PMincho", "90msp-RKSJ-H", 12, -1},
        {"Cyrillic", u"RUS", u"Nom", cyrillique, 120, "Times-Roman", "CP1251", 11, 4.4},
        {"Cyrillic Titre Nom", u"RUS", u"Titre Nom", cyrillique, 120, "Times-Roman", "CP1251", 9.8, 2.8},
        {"Bacterie of 26", u"FRA", u"Bacterie", lettres(26), 110, "Helvetica", "ISO8859-15", 9.5, 0},
        {"Bacterie of 31", u"FRA", u"Bacterie", lettres(31), 110, "Helvetica", "ISO8859-15", 7, 0},
        {"Bacterie of 46", u"FRA", u"Bacterie", lettres(46), 110, "Helvetica", "ISO8859-15", 5, 0},
        {"Norme of 21", u"FRA", u"Norme", lettres(21), 110, "Helvetica", "ISO8859-15", 8.5, 0},
        {"Norme of 20", u"FRA", u"Norme", lettres(20), 110, "Helvetica", "ISO8859-15", 11, 0},
        {"Multiligne in Chinese, ASCII text", u"CHS", u"Multiligne", u"Audit trail", 100, "SimSun", "GB-EUC-H", 10, -1},
        {"long Japanese comment", u"JPN", u"Commentaires", lettres(300, u'\u30B3'), 100, "MS-PMincho", "90msp-RKSJ-H", 10, -1},
        // Characters the first choice lacks take the first font that has them.
        {"typographic quotes", u"ENU", u"Nom", u"user\u2019s \u201Cfirst\u201D", 120, "Helvetica", "CP1252", 12, 0},
        {"Japanese text in English", u"ENU", u"Nom", japonais, 120, "MS-PMincho", "90msp-RKSJ-H", 12, -1},
        // Helvetica's widths first; the font with more scripts after.
        {"Polish name", u"FRA", u"Nom", u"\u0141ukasz", 120, "LiberationSans", "UTF-8", 12, -1},
        {"Georgian name", u"ENU", u"Nom", u"\u10D0\u10DC\u10D0", 120, "DejaVuSans", "UTF-8", 12, -1},
        {"Multiligne in Japanese, French accents", u"JPN", u"Multiligne", u"\u00E9t\u00E9", 100, "Helvetica",
         "ISO8859-15", 10, 0},
    };
    for (const CasPolice& c : cas) {
        SCOPED_TRACE(c.nom);
        const ObjetModele m = *analyse_ligne_modele(u"report_field:0.2,0.3,11.5,8.0,," + c.champ + u",0,Arial," +
                                                    std::u16string(CString::FromUtf8(std::to_string(c.taille)).view()) +
                                                    u",0,0,0,0,0,0,0;");
        CDrawField champ(m);
        champ.SetText(CString(c.texte));
        PagePdf p(c.langue);
        champ.DrawPdf(1, &p.page, &p.document.doc(), c.langue);
        ASSERT_TRUE(p.document.ok()) << std::hex << p.document.error_code();
        // Asks libHaru for the font still in force after drawing, so the checks cover what was
        // really selected on the page.
        HPDF_Font police = HPDF_Page_GetCurrentFont(p.page);
        ASSERT_NE(police, nullptr);
        // Only the beginning of the name is compared; a font name that goes on after the expected
        // one passes as well.
        EXPECT_EQ(std::string(HPDF_Font_GetFontName(police)).substr(0, std::strlen(c.police)), c.police);
        EXPECT_STREQ(HPDF_Font_GetEncodingName(police), c.encodage);
        // libHaru keeps sizes as single-precision floats, in which 9.8 has no exact value, hence
        // the tolerance.
        EXPECT_NEAR(HPDF_Page_GetCurrentFontSize(p.page), c.points, 1e-4);
        const std::string contenu = p.contenu();
        char taille[32];
        std::snprintf(taille, sizeof taille, " %g Tf\n", c.points);
        EXPECT_NE(contenu.find(taille), std::string::npos) << taille;
        // Finds the start of the stream holding the first font selection, so that the spacing
        // operator is looked for from there on and not in earlier parts of the content.
        const size_t flux = contenu.rfind("stream", contenu.find(" Tf\n"));
        ASSERT_NE(flux, std::string::npos);
        // Zero is a real expectation, an explicit "0 Tc". Only a negative value means that no
        // spacing operator may appear at all.
        if (c.espacement >= 0) {
            char espacement[32];
            std::snprintf(espacement, sizeof espacement, "\n%g Tc\n", c.espacement);
            EXPECT_NE(contenu.find(espacement, flux), std::string::npos) << espacement << contenu.substr(flux, 200);
        } else {
            EXPECT_EQ(contenu.find(" Tc\n", flux), std::string::npos) << contenu.substr(flux, 200);
        }
        EXPECT_NE(contenu.find("BT\n"), std::string::npos);
    }
}

// Every character reaches the page: in a font that has it, or as its code
// point where no font the program writes with has it.
TEST(TextesRapport, EveryCharacterIsWrittenOrStoodInFor)
{
    struct Cas {
        const char* nom;
        const char16_t* langue;
        std::u16string champ;
        std::u16string texte;
        const char* lu;  // what a PDF reader extracts
    } const cas[] = {
        {"apostrophe", u"ENU", u"Nom", u"Change current user\u2019s password", "Change current user\u2019s password"},
        {"Western letters", u"FRA", u"Commentaires", u"\u201C\u00E9\u201D \u00DF \u00D8 \u00B5 \u20AC",
         "\u201C\u00E9\u201D \u00DF \u00D8 \u00B5 \u20AC"},
        {"Central European", u"ENU", u"Nom", u"\u0141\u00F3d\u017A \u0160", "\u0141\u00F3d\u017A \u0160"},
        {"Cyrillic in English", u"ENU", u"Multiligne", u"\u0411\u0430\u043A\u0442\u0435\u0440\u0438\u0438",
         "\u0411\u0430\u043A\u0442\u0435\u0440\u0438\u0438"},
        {"Greek and Latin in Russian", u"RUS", u"Multiligne", u"\u00B5 \u03B1 \u00E9", "\u00B5 \u03B1 \u00E9"},
        {"Armenian and a snowman", u"ENU", u"Nom", u"\u0531 \u2603", "\u0531 \u2603"},
        {"no font has all", u"ENU", u"Nom", u"\u0141\u4E2D", "\u0141<U+4E2D>"},
        {"beyond the first plane", u"ENU", u"Nom", u"a\U0001F9EB", "a<U+1F9EB>"},
    };
    TempFolder dossier;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const ObjetModele m = *analyse_ligne_modele(u"report_field:0.2,0.3,11.5,2.0,," + c.champ + u",0,Arial,120,0,0,0,0,0,0,0;");
        CDrawField champ(m);
        champ.SetText(CString(c.texte));
        PagePdf p(c.langue);
        champ.DrawPdf(1, &p.page, &p.document.doc(), c.langue);
        const std::filesystem::path fichier = dossier.path() / "texte.pdf";
        // Each case overwrites the same file. Stopping on a failed save keeps the extraction from
        // reading the previous case's text.
        ASSERT_TRUE(p.document.save(from_fs_path(fichier))) << std::hex << p.document.error_code();
        // The extraction lays blanks out its own way: the characters count.
        const auto sans_blancs = [](std::string t) {
            // The cast is needed because isspace is undefined for negative values, which the bytes
            // of accented letters become where char is signed.
            std::erase_if(t, [](char b) { return std::isspace(static_cast<unsigned char>(b)) != 0; });
            return t;
        };
        EXPECT_EQ(sans_blancs(texte_pdf(fichier)), sans_blancs(c.lu));
    }
}

TEST(TextesRapport, TooLongTextCutByQuarters)
{
    // The callback stands for the attempt to write and returns 0 when nothing was written, so
    // every shorter text is tried in turn. With 12 characters the first cuts take 3 each, leaving
    // 9 and then 6 before the " ...". Code page 28605 is ISO 8859-15, one byte per character.
    std::vector<std::string> essais = ecrit_avec_coupes("ABCDEFGHIJKL", 28605, [](const std::string&) { return 0u; });
    ASSERT_GE(essais.size(), 3u);
    EXPECT_EQ(essais[0], "ABCDEFGHIJKL");
    EXPECT_EQ(essais[1], "ABCDEFGHI ...");
    EXPECT_EQ(essais[2], "ABCDEF ...");
    EXPECT_EQ(essais.back(), "A ...");
    // It stops at the first text that fits.
    essais = ecrit_avec_coupes("ABCDEFGHIJKL", 28605, [](const std::string& s) { return s.find("...") != std::string::npos ? 1u : 0u; });
    EXPECT_EQ(essais.size(), 2u);
    // An empty text makes no attempt, even though this callback would accept anything.
    EXPECT_TRUE(ecrit_avec_coupes("", 28605, [](const std::string&) { return 1u; }).empty());
}

// Code page 932 mixes one-byte and two-byte characters. The first 12 of the 14 bytes are six
// pairs, so a cut at an odd length in that part would leave half a character.
TEST(TextesRapport, JapaneseTextCutOnAWholeCharacter)
{
    const std::u16string japonais = u"\u30B3\u30ED\u30CB\u30FC\u306E\u6570aB";  // 6 double-byte + 2 single
    const std::string octets = encode_codepage(japonais, 932);
    ASSERT_EQ(octets.size(), 14u);
    const auto essais = ecrit_avec_coupes(octets, 932, [](const std::string&) { return 0u; });
    // Starts at 1 because the first attempt is the whole text, without the 4 bytes of " ..." that
    // are removed below.
    for (size_t i = 1; i < essais.size(); ++i) {
        const std::string coupe = essais[i].substr(0, essais[i].size() - 4);
        bool perte = false;
        const std::u16string relu = decode_codepage(coupe, 932);
        // Half a character would not survive decoding and encoding back to the same bytes. The
        // comparison with the original's beginning then shows that the characters kept are the
        // right ones.
        EXPECT_EQ(encode_codepage(relu, 932, &perte), coupe);
        EXPECT_FALSE(perte);
        EXPECT_EQ(relu, japonais.substr(0, relu.size())) << i;
    }
    // 14 - 4 = 10 bytes: five whole characters.
    EXPECT_EQ(essais[1].size(), 10u + 4u);
}

TEST(TextesRapport, ACharacterThatDoesNotFitWritesNothing)
{
    // The box is 0.01 inch wide, 0.7 units at 70 to the inch, far less than a 12 pt W. The text
    // must be left out without putting the document in error.
    const ObjetModele m = *analyse_ligne_modele(u"report_field:1.0,1.0,1.01,1.01,,Nom,0,Arial,120,0,0,0,0,0,0,0;");
    CDrawField champ(m);
    champ.SetText(u"W");
    PagePdf p;
    champ.DrawPdf(1, &p.page, &p.document.doc(), u"ENU");
    EXPECT_TRUE(p.document.ok());
    const std::string contenu = p.contenu();
    EXPECT_EQ(contenu.find(") '"), std::string::npos) << contenu;
}

// Both objects start with the same text and get the same call, so the different outcome comes from
// their type: a field is emptied for the next fill, a label keeps its wording.
TEST(TextesRapport, LabelKeepsItsTextOnReset)
{
    auto champ = objet(true, u"texte");
    auto etiquette = objet(false, u"texte");
    champ->Reset();
    etiquette->Reset();
    EXPECT_TRUE(champ->GetText().IsEmpty());
    EXPECT_EQ(etiquette->GetText().view(), u"texte");
}

}  // namespace
