#pragma once
// The program's one image type: a bitmap info header and an owned buffer of
// packed, top-down pixels. 24-bit pixels are stored blue, green, red; 8-bit
// pixels are grey levels, 0/255 masks or small labels. Rows have no padding.
//
// Pixel operations trust the caller for sizes and bit counts (see each one);
// they never allocate inside their pixel loops.

#include "platform/core/bitmap.h"
#include "platform/core/cstring.h"
#include "platform/core/large_buffer.h"

#include <memory>

struct ContexteExport;

class CSimple_image_DIB {
public:
    // Empty image: biSize 40, biSizeImage 0, no buffer.
    CSimple_image_DIB();
    // Top-down image of the given size; the buffer is NOT cleared.
    CSimple_image_DIB(int largeur, int hauteur, int bits);
    CSimple_image_DIB(const CSimple_image_DIB& autre);
    CSimple_image_DIB(CSimple_image_DIB&& autre) noexcept;
    CSimple_image_DIB& operator=(const CSimple_image_DIB& autre);
    CSimple_image_DIB& operator=(CSimple_image_DIB&& autre) noexcept;
    virtual ~CSimple_image_DIB();

    // ---- size and buffer -------------------------------------------------
    void lit_dimensions(int& largeur, int& hauteur, int& plans) const;
    int largeur() const { return m_entete.biWidth; }
    // Height as a positive number (biHeight is minus the height).
    int hauteur() const { return m_entete.biHeight < 0 ? -m_entete.biHeight : m_entete.biHeight; }
    int bits() const { return m_entete.biBitCount; }
    // Bytes per pixel: bits / 8, and 1 below 8 bits.
    int octets_par_pixel() const { return bits() < 8 ? 1 : bits() / 8; }
    int taille_octets() const;
    bool est_vide() const { return !m_alloue; }
    unsigned char* pixels() { return m_alloue ? m_pixels.data() : nullptr; }
    const unsigned char* pixels() const { return m_alloue ? m_pixels.data() : nullptr; }
    // Start of row y (0 = top).
    unsigned char* ligne(int y) { return pixels() + static_cast<long long>(y) * largeur() * octets_par_pixel(); }
    const unsigned char* ligne(int y) const { return pixels() + static_cast<long long>(y) * largeur() * octets_par_pixel(); }
    const BITMAPINFOHEADER& entete() const { return m_entete; }

    void remplit(unsigned char valeur);
    void libere_pixels();

    // ---- pixel operations (analysis/image/*.cpp) --------------------------
    // 24-bit -> 8-bit same size: Y = (306 R + 601 G + 117 B) >> 10 for pixels
    // at least `bord` pixels from every edge, 0 elsewhere.
    void convertit_gris(CSimple_image_DIB& dest, int bord) const;
    // 24-bit -> 8-bit: one channel (0 blue, 1 green, 2 red), rows and columns
    // counted with the given height and width.
    void extrait_bleu(int hauteur, int largeur, CSimple_image_DIB& dest) const;
    void extrait_vert(int hauteur, int largeur, CSimple_image_DIB& dest) const;
    void extrait_rouge(int hauteur, int largeur, CSimple_image_DIB& dest) const;
    // 8 or 24-bit -> same bits, half size: rounded mean of each 2 x 2 block.
    // Does nothing on a bottom-up image. An odd last row or column is dropped.
    void reduit_moitie(CSimple_image_DIB& dest) const;
    // 24-bit -> 24-bit same size: separable 3 x 3 mean, two-pixel means at the edges.
    void lisse_moyenne_3x3(CSimple_image_DIB& dest) const;
    // In place: p = (pourcentage * autre + (100 - pourcentage) * p) / 100.
    void melange(const CSimple_image_DIB& autre, int pourcentage);
    // 24-bit -> 24-bit same size, lit from the left; dest may be *this.
    void applique_relief(CSimple_image_DIB& dest) const;
    // 24-bit -> 24-bit same size: blue and red planes magnified about the centre.
    void corrige_aberration_chromatique(CSimple_image_DIB& dest, double facteur_bleu, double facteur_rouge) const;
    // 24-bit: bilinear value of one channel at (x, y), x in [0, w-1], y in [0, h-1].
    unsigned char interpole_canal(double x, double y, int canal) const;
    // 8-bit -> 8-bit: 255 where source <= seuil inside margins of hauteur/15
    // rows and largeur/15 columns, 0 elsewhere inside, 255 in the margins.
    void seuille_sombre(int hauteur, int largeur, int seuil, CSimple_image_DIB& dest) const;
    // 24-bit: copies the centred cote x cote square into `dest` (cote * cote * 3
    // bytes) in red, green, blue order.
    void extrait_carre_centre(int cote, unsigned char* dest) const;
    // 24-bit: per-channel mean, maximum and standard deviation (blue, green,
    // red order) over the pixels strictly inside the circle (double sums) or in
    // columns x0..x1-1 and rows y0..y1-1 (single-precision sums). Pixels
    // outside the image are not counted.
    void statistiques_disque(int cx, int cy, int rayon, float moyenne[3], int maximum[3], float ecart_type[3]) const;
    void statistiques_rectangle(int x0, int y0, int x1, int y1, float moyenne[3], int maximum[3],
                                float ecart_type[3]) const;

    // ---- image files (fichiers_image.cpp, export_image.cpp) -----------------
    // Reads any picture the decoders know, cropped to its centred square (side
    // a multiple of 4) and resampled down to at most 2048 pixels. Reports a
    // failure with a message box, and a non-square picture too unless
    // `avise_recadrage` is false (a batch must not wait for a click on each
    // picture); on failure the image keeps its content.
    bool importe_image(const CString& chemin, bool avise_recadrage = true);
    // Reload a picture written by ecrit_bmp, or a PNG, into the existing
    // 24-bit buffer, whose size must match the file's.
    bool lit_bmp(const CString& chemin);
    bool lit_png(const CString& chemin);
    // Writes a 24-bit BMP; bytes written, 0 on failure. The sample records
    // keep their pictures top-down, the layout they always had; an export
    // for other programs takes the usual bottom-up one (positive height,
    // last row first, rows padded to 4 bytes), which every viewer reads.
    enum class LignesBmp { de_haut_en_bas, de_bas_en_haut };
    int ecrit_bmp(const CString& chemin, LignesBmp lignes = LignesBmp::de_haut_en_bas) const;
    // Writes in FORMAT_IMAGE_JPEG or FORMAT_IMAGE_PNG; file size, 0 on failure.
    int enregistre_image(const CString& chemin, int format) const;
    // The "Export current image" command: asks for a name unless one is given,
    // writes by the name's extension and records the export in the audit
    // trail. The name used, empty when cancelled or not written.
    CString exporte_image(ContexteExport& contexte, const CString& nom = CString()) const;

private:
    // A 24-bit picture that takes over a decoded buffer of largeur x hauteur
    // pixels.
    CSimple_image_DIB(int largeur, int hauteur, LargeVector<unsigned char>&& bgr);
    // The header of a top-down picture of that size.
    void entete_pour(int largeur, int hauteur, int bits, long long taille);
    void extrait_canal(int canal, int hauteur, int largeur, CSimple_image_DIB& dest) const;

    BITMAPINFOHEADER m_entete;
    // Left uninitialised when made: every maker writes or fills the pixels.
    // In huge pages: a plate picture is 12 MB, whose page faults cost more
    // than decoding it.
    LargeVector<unsigned char> m_pixels;
    bool m_alloue = false;  // a picture of no pixel still has its buffer
};
