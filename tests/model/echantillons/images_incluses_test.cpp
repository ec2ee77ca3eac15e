/*
 * Checks how a sample's picture travels inside a session archive. A path's ending decides the
 * format announced, and preparing a picture for saving settles a path and byte count that the
 * later write follows. The reading tests feed raw bytes back through an archive and look at the
 * file produced, the error raised and the position left for the next read. File names built from
 * user text are checked for reserved characters and for length.
 */
#include "model/echantillons/images_incluses.h"

#include "archives.h"
#include "petites_images.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

TEST(NettoieNomFichier, EveryReservedCharacterBecomesAHyphen)
{
    EXPECT_EQ(nettoie_nom_fichier(u"a/b:c*d"), CString(u"a-b-c-d"));
    // Replacement is one for one: the nine reserved characters give nine hyphens, while the dot,
    // the space and the accented letter stay.
    EXPECT_EQ(nettoie_nom_fichier(u"\\/\":?*<>|ok. é"), CString(u"---------ok. é"));
}

TEST(ExtensionImage, LastThreeCharactersCleaned)
{
    // The cut comes before the cleaning: "x/../" gives "../", then "..-". A path shorter than
    // three characters is taken whole.
    struct Cas {
        const char16_t* chemin;
        const char16_t* attendu;
    } cas[] = {{u"/data/plate.png", u"png"}, {u"ab", u"ab"}, {u"", u""}, {u"x/../", u"..-"}, {u"evil\\/x", u"--x"}};
    for (const Cas& c : cas)
        EXPECT_EQ(extension_image(c.chemin), CString(c.attendu)) << CString(c.chemin).ToUtf8();
}

TEST(TypeImage, PngIgnoringCase)
{
    // 1 means PNG and 2 anything else. Only the ending counts, dot included, so a bare "png" gives
    // 2.
    EXPECT_EQ(type_image(u"a.PnG"), 1);
    EXPECT_EQ(type_image(u"a.png.bmp"), 2);
    EXPECT_EQ(type_image(u"png"), 2);
}

TEST(ImageSortante, FileShorterThanRecordedSizeStoresTheBytesItHas)
{
    TempFolder dossier;
    const std::string png = ecrit_petite_image(dossier / "p.png");
    const std::string bmp = ecrit_petite_image(dossier / "p.bmp");
    const int n = static_cast<int>(png.size());
    const CString chemin = from_fs_path(dossier / "p.png");
    // A loaded record's path may name any file: only a picture of the format
    // the path announces is carried into the session.
    write_file(dossier / "secret.png", "not a picture at all");
    // Each copy holds a valid picture under the other format's extension, so a refusal can only
    // come from the mismatch between name and contents.
    std::filesystem::copy_file(dossier / "p.png", dossier / "png_as.bmp");
    std::filesystem::copy_file(dossier / "p.bmp", dossier / "bmp_as.png");
    struct Cas {
        CString chemin;
        int taille;
        bool incluse;
        CString chemin_ecrit;
        int taille_ecrite;
        const std::string* octets;
    } cas[] = {
        {chemin, n + 10, true, chemin, n, &png},   // shorter: its real bytes
        {chemin, 2, true, chemin, 2, &png},        // longer: the recorded size
        {chemin, 3, false, CString(), 0, &png},    // not embedded
        {chemin, 0, true, CString(), 0, &png},     // no picture
        {from_fs_path(dossier / "absent.png"), 5, true, CString(), 0, &png},
        {from_fs_path(dossier / "p.bmp"), 1000, true, from_fs_path(dossier / "p.bmp"), static_cast<int>(bmp.size()), &bmp},
        {from_fs_path(dossier / "secret.png"), 20, true, CString(), 0, &png},
        {from_fs_path(dossier / "png_as.bmp"), n, true, CString(), 0, &png},
        {from_fs_path(dossier / "bmp_as.png"), 100, true, CString(), 0, &png},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.chemin.ToUtf8());
        CImage_sortante image;
        // Preparing comes first: it fixes the path and size that the write then uses. A refused
        // picture leaves an empty path and size 0, hence no bytes in the archive.
        image.prepare(c.chemin, c.taille, c.incluse);
        EXPECT_EQ(image.chemin(), c.chemin_ecrit);
        EXPECT_EQ(image.taille(), c.taille_ecrite);
        const Octets octets = ecrit_archive([&](CArchive& ar) { image.ecrit_octets(ar); });
        EXPECT_EQ(std::string(octets.begin(), octets.end()), c.octets->substr(0, static_cast<size_t>(c.taille_ecrite)));
    }
}

// A long sample number once pushed the written-back picture's name past the
// file-name limit: the picture was dropped and the record pointed at a
// missing file. The number is cut instead, never half a character.
TEST(NomImageReecrite, LongSampleNumbersAreCutToTheFileNameLimit)
{
    // These parts take 9 and 8 bytes, which leaves 238 of the 255 for the number. 200 two-byte
    // letters are cut to 119 (238 bytes). After 236 x's a four-byte character would reach 240, so
    // it is dropped whole and the name ends at 253.
    const CString debut(u"e_user_3_"), fin(u"_7_A.png");
    struct Cas {
        CString numero;
        size_t octets_attendus;  // UTF-8 bytes of the name
    } cas[] = {{CString(u"S-12"), 21}, {CString(u'9', 300), 255}, {CString(u'\u00e9', 200), 255},
               {CString(u"\U0001F600\U0001F600") + CString(u'x', 250), 255},
               {CString(u'x', 236) + CString(u"\U0001F600\U0001F600"), 253}};
    for (const Cas& c : cas) {
        const CString nom = nom_image_reecrite(debut, c.numero, fin);
        EXPECT_EQ(nom.ToUtf8().size(), c.octets_attendus);
        EXPECT_EQ(nom.Left(debut.GetLength()), debut);
        EXPECT_EQ(nom.Right(fin.GetLength()), fin);
        // The last UTF-16 unit kept from the number. A high surrogate here would mean that a pair
        // was split.
        const char16_t dernier = nom[nom.GetLength() - fin.GetLength() - 1];
        EXPECT_FALSE(dernier >= 0xD800 && dernier <= 0xDBFF);
    }
}

TEST(LitImageIncluse, BadSizesRaiseArchiveErrors)
{
    // With three bytes available, a size of 4 is the smallest that runs past the end. A negative
    // size is refused with a different cause.
    const Octets octets{'x', 'y', 'z'};
    struct Cas {
        int taille;
        int cause;
    } cas[] = {{-1, CArchiveException::badIndex}, {4, CArchiveException::endOfFile},
               {0x7FFFFFFF, CArchiveException::endOfFile}};
    for (const Cas& c : cas) {
        try {
            lit_archive(octets, [&](CArchive& ar) { lit_image_incluse(ar, c.taille, CString()); });
            // Reached only when no exception came, so a bad size accepted silently still fails the
            // test.
            ADD_FAILURE() << c.taille;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.taille;
        }
    }
}

TEST(LitImageIncluse, WritesTheBytesToTheDestinationOrDropsThem)
{
    TempFolder dossier;
    // The fourth byte is a marker: reading it next proves that exactly three were consumed,
    // whether or not the file was written.
    const Octets octets{'x', 'y', 'z', '!'};
    lit_archive(octets, [&](CArchive& ar) {
        lit_image_incluse(ar, 3, from_fs_path(dossier / "copie.png"));
        char reste = 0;
        ar >> reste;
        EXPECT_EQ(reste, '!');
    });
    EXPECT_EQ(read_file(dossier / "copie.png"), "xyz");
    // A destination that cannot be created is skipped; the archive stays in step.
    lit_archive(octets, [&](CArchive& ar) {
        lit_image_incluse(ar, 3, from_fs_path(dossier / "absent" / "copie.png"));
        char reste = 0;
        ar >> reste;
        EXPECT_EQ(reste, '!');
    });
}

}  // namespace
