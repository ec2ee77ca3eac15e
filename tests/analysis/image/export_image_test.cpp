#include "analysis/image/export_image.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/image_files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

using synthetic::read_bytes;

namespace {

CString chemin(const std::filesystem::path& p)
{
    return CString::FromUtf8(p.string());
}

class ExportImage : public ::testing::Test {
protected:
    ExportImage() : image(8, 8, 24)
    {
        image.remplit(120);
        contexte.audit = &audit;
        contexte.utilisateur = u"marie";
        contexte.dossier_documents = u"/home/marie/Documents";
    }
    TempFolder dossier;
    RecordingUi ui;
    RecordingAudit audit;
    ContexteExport contexte;
    CSimple_image_DIB image;
};

}  // namespace

TEST_F(ExportImage, FormatFollowsTheExtension)
{
    struct Cas { const char* nom; std::vector<unsigned char> debut; };
    const Cas cas[] = {
        {"a.bmp", {'B', 'M'}},
        {"b.BMP", {'B', 'M'}},
        {"c.Png", {0x89, 'P', 'N', 'G'}},
        {"d.jpg", {0xFF, 0xD8}},
        {"e.tif", {0xFF, 0xD8}},  // anything else is written as JPEG under its own name
        {"sans-extension", {0xFF, 0xD8}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const CString nom = chemin(dossier / c.nom);
        audit.entries.clear();
        EXPECT_EQ(nom, image.exporte_image(contexte, nom));
        const std::vector<unsigned char> octets = read_bytes(dossier / c.nom);
        ASSERT_GE(octets.size(), c.debut.size());
        EXPECT_TRUE(std::equal(c.debut.begin(), c.debut.end(), octets.begin()));
        ASSERT_EQ(1u, audit.entries.size());
        EXPECT_EQ(u"marie", audit.entries[0].first);
        EXPECT_EQ(CString(u"Exporting image \"") + nom + u"\"", audit.entries[0].second);
    }
    EXPECT_TRUE(ui.choices.empty()) << "a given name asks nothing";
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ExportImage, SaveDialogFirstInDocumentsThenWhereTheUserWas)
{
    const CString nom = chemin(dossier / "choisi.png");
    ui.files.push_back({nom});
    ui.files.push_back({});  // cancelled

    EXPECT_EQ(nom, image.exporte_image(contexte));
    ASSERT_EQ(1u, ui.choices.size());
    const FileChoice& premier = ui.choices[0];
    EXPECT_FALSE(premier.open);
    EXPECT_TRUE(premier.overwrite_prompt);
    EXPECT_EQ(u"Windows Bitmap (*.BMP)|*.bmp|Portable Network Graphics (*.PNG)|*.png|JPEG (*.JPG, *.JPEG)|*.jpg;*.jpeg||",
              premier.filter);
    EXPECT_EQ(1, premier.filter_index);
    EXPECT_EQ(u".bmp", premier.default_extension);
    EXPECT_TRUE(premier.file_name.IsEmpty()) << "the folder's name is no picture's name";
    EXPECT_EQ(u"/home/marie/Documents", premier.folder);
    EXPECT_TRUE(contexte.premier_dialogue_fait);
    EXPECT_EQ(0x89, read_bytes(dossier / "choisi.png").at(0));
    ASSERT_EQ(1u, audit.entries.size());

    // Cancelled: nothing written, nothing recorded; the folder is the chooser's own.
    EXPECT_TRUE(image.exporte_image(contexte).IsEmpty());
    ASSERT_EQ(2u, ui.choices.size());
    EXPECT_TRUE(ui.choices[1].folder.IsEmpty());
    EXPECT_EQ(1u, audit.entries.size());
}

TEST_F(ExportImage, AFailedWriteIsReportedAndNotAudited)
{
    const CString nom = chemin(dossier / "absent" / "x.bmp");
    EXPECT_TRUE(image.exporte_image(contexte, nom).IsEmpty());
    EXPECT_TRUE(audit.entries.empty());
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(IDS_ECHEC_ENREGISTREMENT_DOCUMENT, ui.boxes[0].string_id);
    EXPECT_EQ(u"Failed to save document.", ui.boxes[0].text);
}
