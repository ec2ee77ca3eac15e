// The seven shipped templates filled by name and rendered as PDF pages and on
// a PDF printer; the pages go to the screenshot folder for people to look at.

#include "analysis/image/decodage.h"
#include "analysis/image/simple_image_dib.h"
#include "outils_rapport.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/version_info.h"
#include "platform/ui/painter_dc.h"
#include "reports/draw_picture.h"
#include "resource_ids.h"
#include "tests/support/files.h"
#include "resource_ids.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// A test picture, halved until it is at most 600 pixels wide.
CSimple_image_DIB image_fichier(const std::filesystem::path& chemin)
{
    OctetsBruts octets;
    CString erreur;
    ImageDecodee d;
    if (!lit_fichier_image(CString(chemin.string()), octets, erreur) || !decode_image(octets, d))
        return {};
    CSimple_image_DIB image(d.largeur, d.hauteur, 24);
    // One block copy for the whole picture: it relies on the decoded bytes and the 24-bit image
    // laying out their rows alike.
    std::memcpy(image.pixels(), d.bgr.data(), d.bgr.size());
    // A width of 2000 goes to 1000, then 500. The division drops an odd last column or row.
    while (image.largeur() > 600) {
        CSimple_image_DIB moitie(image.largeur() / 2, image.hauteur() / 2, 24);
        image.reduit_moitie(moitie);
        image = std::move(moitie);
    }
    return image;
}

// Loading happens in the member initialisers, so building one object decodes the three pictures.
struct Images {
    CSimple_image_DIB sans = image_fichier(donnees_test() / "plates" / "plate-A.tif");
    CSimple_image_DIB avec = image_fichier(donnees_test() / "plates" / "two-colours.jpg");
    CSimple_image_DIB logo = image_fichier(*resources().picture_path(IDB_ZOOM));
};

const Images& images()
{
    // Loaded on the first call and kept until the program ends, so the addresses handed to the
    // templates outlive any generator.
    static const Images i;
    return i;
}

const std::string BACTERIE = "Staphylococcus aureus subsp. aureus Rosenbach 1";  // 46 characters

// Sample texts: short unique words (narrow fields take three characters),
// with accents; a few fields get their own texts.
std::map<std::u16string, std::string> textes_francais(CReportGenerator& g)
{
    std::map<std::u16string, std::string> t;
    int n = 0;
    for (int i = 0; i < g.GetObjectCount(0); ++i) {
        const CString nom = g.GetObjectName(i, 0);
        if (g.GetObjectType(nom, 0) != OBJET_RAPPORT_CHAMP)
            continue;
        // The generated word is an accented letter plus two letters counted in base 26: the first
        // field gets éAa, the 28th éBb. The counter moves on fields only, and the words stay
        // distinct up to 676 fields, so a missing word points to its field.
        std::string texte = "\xC3\xA9";  // é
        texte += static_cast<char>('A' + n / 26);
        texte += static_cast<char>('a' + n % 26);
        ++n;
        t[std::u16string(nom.view())] = texte;
    }
    // Replaces a generated text only where the template has that field, which keeps names of other
    // templates out of the map.
    auto propre = [&](const char16_t* nom, const std::string& texte) {
        if (t.count(nom))
            t[nom] = texte;
    };
    propre(u"Bacterie", BACTERIE);
    propre(u"Titre Page", "Page [%page%]");
    // The literal is split after some escapes because a hexadecimal escape swallows the
    // hexadecimal digits that follow it: the e or a of the next letters would become part of the
    // byte.
    propre(u"Commentaires", "Colonies tr\xC3\xA8s \xC3\xA9tal\xC3\xA9" "es, \xC5\x93uvre r\xC3\xA9" "alis\xC3\xA9" "e");
    // The header under the analysed image, with the longest product name:
    // whole, version number included.
    propre(u"Titre Image 2", format_message(load_string(IDS_RAPPORT_ANALYSE_AVEC),
                                            {CString(u"ZENT K12"), CInfo_version().version_produit()})
                                 .ToUtf8());
    propre(u"Multiligne", "12/12/2026 08:00 Connexion de l'op\xC3\xA9rateur \xC3\x89lise");
    return t;
}

// The page mark is replaced when the page is drawn, and these reports have a single page. The
// comparison is on the exact text, so call this before blanks are removed.
std::string attendu(const std::string& texte) { return texte == "Page [%page%]" ? "Page 1" : texte; }

// Needs a loaded template. A refused field ends this function only: the pictures are then not set,
// and the calling test goes on.
void remplit(CReportGenerator& g, const std::map<std::u16string, std::string>& textes)
{
    for (const auto& [nom, texte] : textes)
        ASSERT_TRUE(g.SetFieldText(CString(nom), CString::FromUtf8(texte)));
    auto image = [&](const char16_t* nom, const CSimple_image_DIB& i) {
        // The cast gives null when the template has no such picture or the name belongs to another
        // kind of object; the picture is then skipped.
        if (auto* p = dynamic_cast<CDrawPicture*>(g.FindObject(nom, 0)))
            p->SetImage(&i);
    };
    image(u"Logo Velmorantics", images().logo);
    image(u"Image sans", images().sans);
    image(u"Image avec", images().avec);
}

// The language goes to both the document and the generator. Pagination comes before the drawing,
// which takes a page number counted from 1, and the file is written last, once the page has its
// content.
std::filesystem::path pdf_genere(CReportGenerator& g, const CString& langue, const std::filesystem::path& fichier)
{
    CDocumentPdf document(langue);
    HPDF_Page page = document.add_page();
    g.SetLanguage(langue);
    EXPECT_EQ(g.Paginate(), 1);
    g.DrawPagePdf(&page, &document.doc(), 1);
    EXPECT_TRUE(document.save(CString(fichier.string()))) << std::hex << document.error_code();
    return fichier;
}

// Prints the same filled template through Qt's PDF printer. Format, file and layout are set before
// the device context is built on the printer, and the context, declared later, is destroyed first.
void imprime(CReportGenerator& g, const std::filesystem::path& fichier)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(fichier.string()));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    CPrinterDC dc(&printer);
    // The callers' own mapping: a template inch takes 70 points of paper, as
    // on PDF pages, so the widest templates fit A4.
    XFORM echelle;
    // A scale of about 0.972: 12 template inches take 11.67 inches of paper, just under the 11.69
    // of a landscape A4 sheet.
    echelle.eM11 = echelle.eM22 = 70.0f / 72.0f;
    dc.SetWorldTransform(echelle);
    EXPECT_TRUE(g.Print(&dc));
}

// pdftotext without layout, its lines joined by blanks.
std::string texte_continu(const std::filesystem::path& pdf)
{
    std::string t = sortie_commande("pdftotext " + chemin_shell(pdf) + " - 2>/dev/null");
    for (char& c : t)
        if (c == '\n')
            c = ' ';
    return t;
}

// A text's words: a narrow field wraps a long text, and pdftotext may put
// the lines of two neighbouring fields in between.
std::vector<std::string> mots(const std::string& texte)
{
    std::vector<std::string> m;
    size_t debut = 0;
    while (debut < texte.size()) {
        // The last word has no blank after it, so the end of the text stands in for npos. Two
        // blanks in a row give an empty stretch, which is skipped.
        const size_t fin = std::min(texte.find(' ', debut), texte.size());
        if (fin > debut)
            m.push_back(texte.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return m;
}

std::string sans_blancs(std::string s)
{
    std::erase(s, ' ');
    return s;
}

// The parameter is the resource number of a template.
class RenduModeles : public ::testing::TestWithParam<int> {};

TEST_P(RenduModeles, FrenchPageAsPdfAndOnPrinter)
{
    const int id = GetParam();
    TempFolder dossier;
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromResource(id, SECTION_ORDINAIRE));
    // The field names come from the loaded template, so the texts can only be built after loading.
    const auto textes = textes_francais(g);
    remplit(g, textes);

    const auto pdf = pdf_genere(g, u"FRA", dossier / "page.pdf");
    EXPECT_EQ(pages_pdf(pdf), 1);
    // A4 on its side, 297 by 210 mm, in points of 1/72 inch.
    EXPECT_EQ(taille_page_pdf(pdf), "841.89 x 595.276 pts (A4)");
    const std::string texte = texte_continu(pdf);
    // Word by word, as a wrapped text need not come back in one piece. The field's name goes into
    // the message to tell which one was lost.
    for (const auto& [nom, t] : textes)
        for (const std::string& mot : mots(attendu(t)))
            EXPECT_NE(texte.find(mot), std::string::npos) << utf16_to_utf8(nom) << ": " << t;
    if (textes.count(u"Titre Image 2")) {
        // Stricter than the loop above: this header must come back with its words together and in
        // order.
        EXPECT_NE(texte.find(textes.at(u"Titre Image 2")), std::string::npos) << texte;
    }
    capture_pdf(pdf, "rapport-" + std::to_string(id) + "-pdf");

    const auto papier = dossier / "papier.pdf";
    // The same generator is used again without refilling, so drawing the PDF page must leave its
    // texts in place.
    imprime(g, papier);
    EXPECT_EQ(pages_pdf(papier), 1);
    const std::string texte_papier = texte_continu(papier);
    for (const auto& [nom, t] : textes)
        for (const std::string& mot : mots(attendu(t)))
            EXPECT_NE(texte_papier.find(mot), std::string::npos) << utf16_to_utf8(nom) << ": " << t;
    capture_pdf(papier, "rapport-" + std::to_string(id) + "-papier");
}

INSTANTIATE_TEST_SUITE_P(Modeles, RenduModeles, ::testing::Values(144, 145, 146, 147, 148, 1309, IDR_MODELE_AUDIT_TRAIL));

// Holds the font name expected in the file and three texts in the language's own script.
struct Langue {
    const char16_t* code;
    const char* police;
    std::string texte;  // UTF-8
    std::string suite1, suite2;
};

TEST(RenduModelesLangues, JapaneseChineseRussian)
{
    const Langue langues[] = {
        {u"JPN", "MS-PMincho", "\xE3\x82\xB3\xE3\x83\xAD\xE3\x83\x8B\xE3\x83\xBC", "\xE7\xB4\xB0\xE8\x8F\x8C", "\xE8\xA9\xA6\xE6\x96\x99"},  // コロニー
        {u"CHS", "SimSun", "\xE8\x8F\x8C\xE8\x90\xBD", "\xE7\xBB\x86\xE8\x8F\x8C", "\xE6\xA0\xB7\xE5\x93\x81"},                                // 菌落
        // ASCII digits come back full-width from the Asian encodings: the
        // variants below differ by their own characters.
        {u"RUS", "Times-Roman", "\xD0\x9A\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xBD\xD0\xB8\xD0\xB8", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB0", "\xD0\x91\xD0\xB0\xD0\xBA\xD1\x82\xD0\xB5\xD1\x80\xD0\xB8\xD1\x8F"},  // Колонии
    };
    for (int id : {1309, 148}) {
        for (const Langue& l : langues) {
            SCOPED_TRACE(std::to_string(id) + " " + l.police);
            TempFolder dossier;
            CReportGenerator g;
            ASSERT_TRUE(g.LoadFromResource(id, SECTION_ORDINAIRE));
            std::map<std::u16string, std::string> textes;
            // These names are fixed, not read from the template: remplit fails if one of the two
            // templates lacks any of them.
            textes[u"Titre Nom"] = l.texte;
            textes[u"Nom"] = l.suite1;
            textes[u"Titre Commentaires"] = l.suite2;
            textes[u"Titre Page"] = "Page [%page%]";
            remplit(g, textes);
            const auto pdf = pdf_genere(g, CString(l.code), dossier / "page.pdf");
            // Finding the text is not enough: the page must also use the font meant for the
            // language.
            const std::string polices = sortie_commande("pdffonts " + chemin_shell(pdf) + " 2>/dev/null");
            EXPECT_NE(polices.find(l.police), std::string::npos) << polices;
            // The wide spacing of Cyrillic texts makes pdftotext see words
            // of one letter: blanks do not count.
            const std::string texte = sans_blancs(texte_continu(pdf));
            // attendu runs before the blanks go, since it recognises the page text by its exact
            // form.
            for (const auto& [nom, t] : textes)
                EXPECT_NE(texte.find(sans_blancs(attendu(t))), std::string::npos) << t << "\n" << texte;
            if (id == 1309)
                capture_pdf(pdf, "rapport-1309-" + utf16_to_utf8(l.code));
        }
    }
}

}  // namespace
