/*
 * Exercises saving an image through exporte_image, either under a given name or under one picked
 * in a save dialog. The context carries the user, the documents folder, the audit log and the flag
 * that a first dialog has been shown, so successive exports with the same context influence each
 * other. A successful export returns the name really written and adds one audit entry; a cancelled
 * or failed one returns an empty name and adds none. The last test follows the bytes of a bitmap
 * to disk and back through both readers.
 */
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

// The context holds a plain pointer to audit, so audit is declared before it and outlives it. The
// recording user interface is not passed to the exporter at all; the tests just read what it
// collected.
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
    // The leading bytes identify the format really written, independently of the name.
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
        // Cleared for each name, so that the count of one below means one entry per export.
        audit.entries.clear();
        EXPECT_EQ(nom, image.exporte_image(contexte, nom));
        const std::vector<unsigned char> octets = read_bytes(dossier / c.nom);
        // std::equal reads as many bytes as the signature has, so a shorter file must stop the
        // test first.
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
    // A PNG's name typed with the type the chooser opened with, Windows
    // Bitmap: a bitmap is written, under a bitmap's name.
    ui.files.push_back({chemin(dossier / "choisi.png")});
    // Answers are consumed in order: the first export gets the name, the second this empty list,
    // which stands for Cancel.
    ui.files.push_back({});  // cancelled

    EXPECT_EQ(chemin(dossier / "choisi.png.bmp"), image.exporte_image(contexte));
    EXPECT_FALSE(std::filesystem::exists(dossier / "choisi.png"));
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
    // This flag is what makes the second dialog open with an empty folder instead of the documents
    // folder again.
    EXPECT_TRUE(contexte.premier_dialogue_fait);
    EXPECT_EQ('B', read_bytes(dossier / "choisi.png.bmp").at(0));
    ASSERT_EQ(1u, audit.entries.size());

    // Cancelled: nothing written, nothing recorded; the folder is the chooser's own.
    EXPECT_TRUE(image.exporte_image(contexte).IsEmpty());
    ASSERT_EQ(2u, ui.choices.size());
    EXPECT_TRUE(ui.choices[1].folder.IsEmpty());
    EXPECT_EQ(1u, audit.entries.size());
}

TEST_F(ExportImage, AFailedWriteIsReportedAndNotAudited)
{
    // The folder "absent" is not created, so the file cannot be opened for writing.
    const CString nom = chemin(dossier / "absent" / "x.bmp");
    EXPECT_TRUE(image.exporte_image(contexte, nom).IsEmpty());
    EXPECT_TRUE(audit.entries.empty());
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(IDS_ECHEC_ENREGISTREMENT_DOCUMENT, ui.boxes[0].string_id);
    EXPECT_EQ(u"Failed to save document.", ui.boxes[0].text);
}

// An exported bitmap is the usual bottom-up one: positive height, the last
// row first, each row padded to 4 bytes; the program reads it back as it was.
TEST_F(ExportImage, ABitmapIsWrittenBottomUpAndReadsBack)
{
    const auto u32 = [](const std::vector<unsigned char>& o, size_t i) {
        // The top byte is widened to unsigned before its shift: 0x80 or more moved by 24 bits
        // would not fit in an int, while the three lower bytes do.
        return static_cast<std::uint32_t>(o[i] | (o[i + 1] << 8) | (o[i + 2] << 16)) |
               (static_cast<std::uint32_t>(o[i + 3]) << 24);
    };
    struct Cas {
        int largeur, hauteur;
        // Five pixels take 15 bytes and are padded to 16; eight take 24, already a multiple of 4.
        // The two cases thus cover rows with and without padding.
        size_t pas;  // bytes of a row in the file
    };
    for (const Cas c : {Cas{8, 8, 24}, Cas{5, 3, 16}}) {
        SCOPED_TRACE(std::to_string(c.largeur) + " x " + std::to_string(c.hauteur));
        CSimple_image_DIB source(c.largeur, c.hauteur, 24);
        // The highest value is 10 * 7 + 23 = 93, so nothing wraps, and each row starts with its
        // own value, which makes a flipped or shifted row visible.
        for (int y = 0; y < c.hauteur; ++y)
            for (int x = 0; x < c.largeur * 3; ++x)
                source.ligne(y)[x] = static_cast<unsigned char>(10 * y + x);
        const auto fichier = dossier / (std::to_string(c.largeur) + ".bmp");
        ASSERT_EQ(chemin(fichier), source.exporte_image(contexte, chemin(fichier)));
        const std::vector<unsigned char> o = read_bytes(fichier);
        const size_t pixels = c.pas * static_cast<size_t>(c.hauteur);
        ASSERT_EQ(o.size(), 54 + pixels);
        EXPECT_EQ(u32(o, 2), 54 + pixels);
        EXPECT_EQ(static_cast<std::int32_t>(u32(o, 18)), c.largeur);
        EXPECT_EQ(static_cast<std::int32_t>(u32(o, 22)), c.hauteur) << "bottom-up: a positive height";
        EXPECT_EQ(u32(o, 34), pixels);
        for (int y = 0; y < c.hauteur; ++y) {
            // Row 0 is the last in the file: for the 5 x 3 image it starts at 54 + 2 * 16 = 86.
            const size_t debut = 54 + static_cast<size_t>(c.hauteur - 1 - y) * c.pas;
            for (int x = 0; x < c.largeur * 3; ++x)
                ASSERT_EQ(o[debut + static_cast<size_t>(x)], source.ligne(y)[x]) << "row " << y;
            for (size_t x = static_cast<size_t>(c.largeur) * 3; x < c.pas; ++x)
                EXPECT_EQ(o[debut + x], 0) << "padding of row " << y;
        }
        // lit_bmp fills an image that already has the file's dimensions; it does not resize it.
        CSimple_image_DIB relue(c.largeur, c.hauteur, 24);
        ASSERT_TRUE(relue.lit_bmp(chemin(fichier)));
        EXPECT_TRUE(std::equal(source.pixels(), source.pixels() + source.taille_octets(), relue.pixels()));
    }
    // Opened as a picture: the top row stays on top.
    CSimple_image_DIB importee;
    // The 8 x 8 file is used because it is square: it raises no cropping notice, which would break
    // the check on ui.boxes.
    ASSERT_TRUE(importee.importe_image(chemin(dossier / "8.bmp")));
    EXPECT_EQ(importee.ligne(0)[0], 0);
    // Row 7 was filled from 10 * 7 + 0.
    EXPECT_EQ(importee.ligne(7)[0], 70);
    EXPECT_TRUE(ui.boxes.empty());
}
