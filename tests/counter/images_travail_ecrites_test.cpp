// A working picture asked again at its name keeps the file written there
// only while both the pixels and the file are the ones of that write.

#include "counter/images_travail_ecrites.h"

#include "analysis/image/simple_image_dib.h"
#include "platform/core/cstring.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The byte at column x of row y is x * 7 + y * 3 + decalage, kept modulo 256, with x counting
// bytes and not pixels. Row 5, byte 4 gives 28 + 15 = 43, so the one-pixel case below turns it
// into 42. The same arguments give the same pixels again.
CSimple_image_DIB image_motif(int cote, unsigned char decalage = 0)
{
    CSimple_image_DIB image(cote, cote, 24);
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote * 3; ++x)
            image.ligne(y)[x] = static_cast<unsigned char>(x * 7 + y * 3 + decalage);
    return image;
}

// A failed stat is recorded without stopping the test, and the zeroed structure is returned. The
// word struct is needed because the function stat hides the type of the same name.
struct stat identite(const fs::path& chemin)
{
    struct stat s{};
    EXPECT_EQ(::stat(chemin.c_str(), &s), 0) << chemin;
    return s;
}

// Inode and device tell a file renamed over the name; the modification time, to the nanosecond,
// tells one rewritten in place, which keeps its inode.
bool meme_fichier(const struct stat& a, const struct stat& b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// What happens between the first write and the second ask, and whether the
// file is then written anew.
struct Cas {
    const char* nom;
    std::function<void(CSimple_image_DIB&, const fs::path&, const TempFolder&)> entre_deux;
    bool ecrit_de_nouveau;
};

const Cas k_cas[] = {
    {"nothing: the file is kept", [](CSimple_image_DIB&, const fs::path&, const TempFolder&) {}, false},
    {"one pixel changed",
     [](CSimple_image_DIB& image, const fs::path&, const TempFolder&) { image.ligne(5)[4] ^= 1; }, true},
    {"another file renamed over it",
     [](CSimple_image_DIB&, const fs::path& chemin, const TempFolder& dossier) {
         // The rename replaces the picture with a file of another inode, while the pixels in
         // memory stay as they were.
         fs::rename(dossier.write("autre.png", "not a picture"), chemin);
     },
     true},
    {"the file removed",
     [](CSimple_image_DIB&, const fs::path& chemin, const TempFolder&) { fs::remove(chemin); }, true},
    {"the file rewritten in place",
     [](CSimple_image_DIB&, const fs::path& chemin, const TempFolder&) { write_file(chemin, "changed"); }, true},
};

TEST(ImagesTravailEcrites, AFileIsKeptOnlyWhileItsPixelsAndItsFileAreThoseWritten)
{
    for (const Cas& c : k_cas) {
        SCOPED_TRACE(c.nom);
        TempFolder dossier;
        const fs::path chemin = dossier / "e_1_A.png";
        const CString nom = CString::FromUtf8(chemin.string());
        // A new object and a new folder for each case, so that no write remembered from one case
        // can decide the next.
        ImagesTravailEcrites ecrites;
        CSimple_image_DIB image = image_motif(64);
        const int taille = ecrites.enregistre(image, nom);
        ASSERT_GT(taille, 0);
        // Taken before entre_deux runs, since the last check compares against the file of the
        // first write.
        const struct stat avant = identite(chemin);

        c.entre_deux(image, chemin, dossier);
        const int seconde = ecrites.enregistre(image, nom);

        // Either way the name holds this picture's own PNG, of the size told.
        ASSERT_GT(seconde, 0);
        // This holds for a kept file too: the second call must still return the size on disk, not
        // a mere "nothing done" value.
        EXPECT_EQ(static_cast<int>(fs::file_size(chemin)), seconde);
        CSimple_image_DIB relue;
        ASSERT_TRUE(relue.importe_image(nom, false));
        ASSERT_EQ(relue.largeur(), image.largeur());
        for (int y = 0; y < image.hauteur(); ++y)
            ASSERT_EQ(std::memcmp(relue.ligne(y), image.ligne(y), static_cast<size_t>(image.largeur()) * 3), 0);
        EXPECT_EQ(!meme_fichier(identite(chemin), avant), c.ecrit_de_nouveau);
    }
}

TEST(ImagesTravailEcrites, EachNameKeepsItsOwnFile)
{
    TempFolder dossier;
    const CString a = CString::FromUtf8((dossier / "e_1_A.png").string());
    const CString b = CString::FromUtf8((dossier / "e_1_B.png").string());
    ImagesTravailEcrites ecrites;
    const CSimple_image_DIB image = image_motif(32);
    // The shift of 9 changes every byte, so B first holds a picture different from A's.
    const CSimple_image_DIB autre = image_motif(32, 9);
    ASSERT_GT(ecrites.enregistre(image, a), 0);
    ASSERT_GT(ecrites.enregistre(autre, b), 0);
    const struct stat avant_a = identite(dossier / "e_1_A.png");
    // The same pixels at another name are written there; A stays as it was.
    ASSERT_GT(ecrites.enregistre(image, b), 0);
    EXPECT_TRUE(meme_fichier(identite(dossier / "e_1_A.png"), avant_a));
    // Equal bytes show that B's earlier picture was replaced by the one A holds.
    EXPECT_EQ(read_file(dossier / "e_1_A.png"), read_file(dossier / "e_1_B.png"));
}

} // namespace
