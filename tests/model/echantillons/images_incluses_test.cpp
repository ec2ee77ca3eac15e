#include "model/echantillons/images_incluses.h"

#include "archives.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

TEST(NettoieNomFichier, EveryReservedCharacterBecomesAHyphen)
{
    EXPECT_EQ(nettoie_nom_fichier(u"a/b:c*d"), CString(u"a-b-c-d"));
    EXPECT_EQ(nettoie_nom_fichier(u"\\/\":?*<>|ok. é"), CString(u"---------ok. é"));
}

TEST(ExtensionImage, LastThreeCharactersCleaned)
{
    struct Cas {
        const char16_t* chemin;
        const char16_t* attendu;
    } cas[] = {{u"/data/plate.png", u"png"}, {u"ab", u"ab"}, {u"", u""}, {u"x/../", u"..-"}, {u"evil\\/x", u"--x"}};
    for (const Cas& c : cas)
        EXPECT_EQ(extension_image(c.chemin), CString(c.attendu)) << CString(c.chemin).ToUtf8();
}

TEST(TypeImage, PngIgnoringCase)
{
    EXPECT_EQ(type_image(u"a.PnG"), 1);
    EXPECT_EQ(type_image(u"a.png.bmp"), 2);
    EXPECT_EQ(type_image(u"png"), 2);
}

TEST(ImageSortante, FileShorterThanRecordedSizeStoresTheBytesItHas)
{
    TempFolder dossier;
    write_file(dossier / "p.png", "abc");
    const CString chemin = from_fs_path(dossier / "p.png");
    struct Cas {
        CString chemin;
        int taille;
        bool incluse;
        CString chemin_ecrit;
        int taille_ecrite;
    } cas[] = {
        {chemin, 10, true, chemin, 3},            // shorter: its real bytes
        {chemin, 2, true, chemin, 2},             // longer: the recorded size
        {chemin, 3, false, CString(), 0},         // not embedded
        {chemin, 0, true, CString(), 0},          // no picture
        {from_fs_path(dossier / "absent.png"), 5, true, CString(), 0},
    };
    for (const Cas& c : cas) {
        CImage_sortante image;
        image.prepare(c.chemin, c.taille, c.incluse);
        EXPECT_EQ(image.chemin(), c.chemin_ecrit);
        EXPECT_EQ(image.taille(), c.taille_ecrite);
        const Octets octets = ecrit_archive([&](CArchive& ar) { image.ecrit_octets(ar); });
        EXPECT_EQ(std::string(octets.begin(), octets.end()), std::string("abc").substr(0, c.taille_ecrite));
    }
}

TEST(LitImageIncluse, BadSizesRaiseArchiveErrors)
{
    const Octets octets{'x', 'y', 'z'};
    struct Cas {
        int taille;
        int cause;
    } cas[] = {{-1, CArchiveException::badIndex}, {4, CArchiveException::endOfFile},
               {0x7FFFFFFF, CArchiveException::endOfFile}};
    for (const Cas& c : cas) {
        try {
            lit_archive(octets, [&](CArchive& ar) { lit_image_incluse(ar, c.taille, CString()); });
            ADD_FAILURE() << c.taille;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.taille;
        }
    }
}

TEST(LitImageIncluse, WritesTheBytesToTheDestinationOrDropsThem)
{
    TempFolder dossier;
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
