// Reports printed through Qt print support onto a PDF printer, read back
// with the poppler tools.

#include "outils_rapport.h"
#include "platform/ui/painter_dc.h"
#include "tests/support/files.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// Prints a report with a 25-row grid through a Qt printer that writes a PDF, then reads the text
// of each page back. The template file gives the layout and the test fills its grid and fields
// before printing. Rows must fall ten to a page, while the title, the label and the page number
// appear on every page.
const std::filesystem::path MODELE_ESSAI = std::filesystem::path(ZENT_SOURCE_DIR) / "tests/reports/donnees/modele_essai.txt";

std::string nom_rangee(int i)
{
    char n[32];
    // Two digits keep one name from being the start of another: a search for Ligne-1 would also
    // succeed on Ligne-10.
    std::snprintf(n, sizeof n, "Ligne-%02d", i);
    return n;
}

// A PDF printer with A4 landscape paper.
void prepare_imprimante(QPrinter& printer, const std::filesystem::path& fichier)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(fichier.string()));
    // Margins of 5 mm give the printer a physical offset, which the test checks is above 0 before
    // it prints.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter));
}

TEST(ImpressionRapport, GridOfTwentyFiveRowsOnThreePages)
{
    TempFolder dossier;
    const auto fichier = dossier / "grille.pdf";
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromFile(CString(MODELE_ESSAI.string())));
    std::vector<CString> rangees;
    // Each row is one string with its cells parted by a bar, such as Ligne-03|30.
    for (int i = 0; i < 25; ++i)
        rangees.push_back(CString::FromUtf8(nom_rangee(i) + "|" + std::to_string(i * 10)));
    ASSERT_TRUE(g.SetGridRows(u"Lignes", rangees));
    ASSERT_TRUE(g.SetFieldText(u"Titre", u"Comptes & dilutions"));
    ASSERT_TRUE(g.SetFieldText(u"Titre Page", u"Page [%page%]"));
    g.SetDocName(u"Essai");
    {
        // The inner block destroys the device context and then the printer, before the file is
        // read back.
        QPrinter printer(QPrinter::HighResolution);
        prepare_imprimante(printer, fichier);
        CPrinterDC dc(&printer);
        EXPECT_GT(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
        ASSERT_TRUE(g.Print(&dc));
    }
    ASSERT_EQ(pages_pdf(fichier), 3);
    for (int page = 1; page <= 3; ++page) {
        const std::string texte = texte_pdf(fichier, page);
        SCOPED_TRACE(texte);
        for (int i = 0; i < 25; ++i) {
            // Integer division gives the page: row 19 is 19 / 10 = 1, so page 2. The check works
            // both ways, so a row repeated on another page fails too.
            const bool attendue = i / 10 == page - 1;
            EXPECT_EQ(texte.find(nom_rangee(i)) != std::string::npos, attendue) << nom_rangee(i) << " page " << page;
        }
        EXPECT_NE(texte.find("Page " + std::to_string(page)), std::string::npos);
        // The label and the field are on every page of the section; "&" stays.
        EXPECT_NE(texte.find("Essai de grille"), std::string::npos);
        EXPECT_NE(texte.find("Comptes & dilutions"), std::string::npos);
    }
    capture_pdf(fichier, "rapport-grille-imprime");
}

}  // namespace
