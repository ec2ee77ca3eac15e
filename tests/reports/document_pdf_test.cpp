// The PDF document: its pages, its save, and libharu's failures.

#include "outils_rapport.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentPdf, LandscapeA4PageIsSaved)
{
    TempFolder dossier;
    CDocumentPdf document(u"JPN");
    HPDF_Page page = document.add_page();
    ASSERT_NE(page, nullptr);
    // A4 is 841.89 x 595.276 points; the templates count on the 595.
    EXPECT_NEAR(HPDF_Page_GetWidth(page), 842, 0.5);
    EXPECT_NEAR(HPDF_Page_GetHeight(page), 595, 0.5);
    const auto fichier = dossier / "page.pdf";
    ASSERT_TRUE(document.save(CString(fichier.string())));
    EXPECT_EQ(pages_pdf(fichier), 1);
    EXPECT_EQ(taille_page_pdf(fichier), "841.89 x 595.276 pts (A4)");
    // Nothing but the document in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier.path()), {}), 1);
}

TEST(DocumentPdf, MissingFolderGivesAMessageAndNoFile)
{
    TempFolder dossier;
    RecordingUi ui;
    CDocumentPdf document;
    ASSERT_NE(document.add_page(), nullptr);
    const auto fichier = dossier / "absent" / "page.pdf";
    EXPECT_FALSE(document.save(CString(fichier.string())));
    // The caller shows the failure; the document shows nothing itself.
    EXPECT_EQ(document.error_text().Left(11).view(), u"ERROR PDF:\n");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(fichier));
    // The program goes on: a new document works.
    CDocumentPdf suivant;
    EXPECT_NE(suivant.add_page(), nullptr);
    EXPECT_TRUE(suivant.save(CString((dossier / "suivant.pdf").string())));
}

TEST(DocumentPdf, BrokenJpegGivesAMessageAndNoFile)
{
    TempFolder dossier;
    RecordingUi ui;
    CDocumentPdf document;
    ASSERT_NE(document.add_page(), nullptr);
    const unsigned char casse[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2};
    EXPECT_EQ(HPDF_LoadJpegImageFromMem(document.doc(), casse, sizeof casse), nullptr);
    EXPECT_FALSE(document.ok());
    const unsigned long code = document.error_code();
    EXPECT_NE(code, 0u);
    // Later calls are refused and the first error is the one kept.
    EXPECT_EQ(document.add_page(), nullptr);
    EXPECT_EQ(document.error_code(), code);
    const auto fichier = dossier / "jpeg.pdf";
    EXPECT_FALSE(document.save(CString(fichier.string())));
    EXPECT_EQ(document.error_text().Left(11).view(), u"ERROR PDF:\n");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(fichier));
    EXPECT_TRUE(std::filesystem::is_empty(dossier.path()));
}

}  // namespace
