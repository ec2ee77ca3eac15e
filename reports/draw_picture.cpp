/*
 * Keeps a report picture in the two forms its outputs need and draws it. A decoded image is held
 * by shared pointer for PDF pages, while paper uses a packed bitmap that printed_image() builds
 * from it on first request; a bitmap given directly or read from a file fills the packed copy
 * alone. Draw() reads that copy back through its header bytes and stretches it onto the device,
 * whereas DrawPdf() encodes the shared image as a JPEG. Both place the result with
 * ajuste_au_cadre().
 */
#include "reports/draw_picture.h"

#include "analysis/image/decodage.h"
#include "analysis/image/encodage.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/bitmap.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int TAILLE_ENTETE = 40;

// Writes the low `octets` bytes of v, least significant first, whatever the host's byte order: 40
// on 4 bytes gives 28 00 00 00. The caller must have sized d to hold them.
void ecrit_le(DibCompacte& d, size_t pos, std::uint32_t v, int octets)
{
    for (int i = 0; i < octets; ++i)
        d[pos + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The inverse of ecrit_le(). It checks no bounds, so Draw() tests the size of the bitmap before
// calling it.
std::uint32_t lit_le(const DibCompacte& d, size_t pos, int octets)
{
    std::uint32_t v = 0;
    for (int i = 0; i < octets; ++i)
        v |= static_cast<std::uint32_t>(d[pos + static_cast<size_t>(i)]) << (8 * i);
    return v;
}

int entrees_table(int bits) { return bits <= 8 ? 1 << bits : 0; }

}  // namespace

RectanglePicture ajuste_au_cadre(const RectanglePicture& cadre, int largeur_image, int hauteur_image)
{
    if (largeur_image <= 0 || hauteur_image <= 0 || cadre.largeur <= 0 || cadre.hauteur <= 0)
        return cadre;
    // The smaller ratio lets the tighter side fill the frame: 200 x 100 pixels in a 100 x 100
    // frame give min(0.5, 1) = 0.5, so 100 x 50 with y moved by 25.
    const double echelle = std::min(cadre.largeur / largeur_image, cadre.hauteur / hauteur_image);
    RectanglePicture r;
    r.largeur = largeur_image * echelle;
    r.hauteur = hauteur_image * echelle;
    r.x = cadre.x + (cadre.largeur - r.largeur) / 2;
    r.y = cadre.y + (cadre.hauteur - r.hauteur) / 2;
    return r;
}

DibCompacte copie_dib_compacte(const CSimple_image_DIB& image)
{
    const int bits = image.bits();
    if (image.est_vide() || (bits != 8 && bits != 24) || image.largeur() <= 0 || image.hauteur() <= 0)
        return {};
    const int largeur = image.largeur();
    const int hauteur = image.hauteur();
    // Rounds a row up to a multiple of 32 bits: 5 pixels at 24 bits are 120 bits, rounded to 128,
    // so 16 bytes for 15 of pixels.
    const size_t pas = static_cast<size_t>((largeur * bits + 31) & ~31) / 8;
    const int entrees = entrees_table(bits);
    const size_t debut_bits = TAILLE_ENTETE + static_cast<size_t>(entrees) * 4;
    // The zero fill counts: row padding, the fourth byte of each colour entry and the header from
    // byte 24 on are not written below.
    DibCompacte d(debut_bits + pas * static_cast<size_t>(hauteur), 0);
    ecrit_le(d, 0, TAILLE_ENTETE, 4);
    ecrit_le(d, 4, static_cast<std::uint32_t>(largeur), 4);
    ecrit_le(d, 8, static_cast<std::uint32_t>(hauteur), 4);  // positive: rows bottom-up
    ecrit_le(d, 12, 1, 2);
    ecrit_le(d, 14, static_cast<std::uint32_t>(bits), 2);
    ecrit_le(d, 16, BI_RGB, 4);
    ecrit_le(d, 20, static_cast<std::uint32_t>(pas * static_cast<size_t>(hauteur)), 4);
    // Entry i is the grey (i, i, i), so an 8-bit pixel value is its own index.
    for (int i = 0; i < entrees; ++i) {
        const auto g = static_cast<std::uint8_t>(i);
        d[TAILLE_ENTETE + static_cast<size_t>(i) * 4 + 0] = g;
        d[TAILLE_ENTETE + static_cast<size_t>(i) * 4 + 1] = g;
        d[TAILLE_ENTETE + static_cast<size_t>(i) * 4 + 2] = g;
    }
    const size_t octets_ligne = static_cast<size_t>(largeur) * static_cast<size_t>(image.octets_par_pixel());
    // Row y goes to stored row hauteur - 1 - y, which puts the top row last: with 3 rows, row 0
    // lands 2 * pas after debut_bits.
    for (int y = 0; y < hauteur; ++y)
        std::memcpy(d.data() + debut_bits + static_cast<size_t>(hauteur - 1 - y) * pas, image.ligne(y), octets_ligne);
    return d;
}

CDrawPicture::CDrawPicture() : CDrawObject(OBJET_RAPPORT_IMAGE) {}

CDrawPicture::CDrawPicture(const ObjetModele& m) : CDrawObject(m)
{
    if (!m.chemin_image.IsEmpty())
        SetPath(m.chemin_image);
}

CDrawPicture::~CDrawPicture() = default;

void CDrawPicture::SetDib(DibCompacte dib)
{
    m_dib = std::move(dib);
    // Otherwise printed_image() would replace the given bitmap with one made from m_pdf_image.
    m_dib_from_image = false;
}

// Copies the image, so the caller may change or free its own afterwards, then hands the copy to
// the shared overload.
void CDrawPicture::SetImage(const CSimple_image_DIB* image)
{
    SetImage(image ? std::make_shared<const CSimple_image_DIB>(*image) : nullptr);
}

void CDrawPicture::SetImage(std::shared_ptr<const CSimple_image_DIB> image)
{
    m_dib.clear();
    m_dib_from_image = false;
    if (!image)
        return;
    m_pdf_image = std::move(image);
    // Packing waits for printed_image(); until then m_dib stays empty.
    m_dib_from_image = true;
}

// Packs the shared image on the first call after SetImage(), then returns the cached copy.
// Although const, it changes mutable members without a lock, so calls from several threads on one
// object need outside synchronisation.
const DibCompacte& CDrawPicture::printed_image() const
{
    if (m_dib_from_image) {
        m_dib = m_pdf_image ? copie_dib_compacte(*m_pdf_image) : DibCompacte();
        m_dib_from_image = false;
    }
    return m_dib;
}

void CDrawPicture::SetImage(const QImage* image)
{
    if (!image || image->isNull()) {
        // The cast selects an overload; a bare nullptr would be ambiguous between the pointer
        // versions.
        SetImage(static_cast<const CSimple_image_DIB*>(nullptr));
        return;
    }
    const QImage rgb = image->convertToFormat(QImage::Format_RGB888);
    CSimple_image_DIB copie(rgb.width(), rgb.height(), 24);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* source = rgb.constScanLine(y);
        unsigned char* dest = copie.ligne(y);
        // RGB888 stores red first and the DIB blue first, so the outer bytes swap: 10 20 30
        // becomes 30 20 10.
        for (int x = 0; x < rgb.width(); ++x) {
            dest[3 * x] = source[3 * x + 2];
            dest[3 * x + 1] = source[3 * x + 1];
            dest[3 * x + 2] = source[3 * x];
        }
    }
    SetImage(&copie);
}

// Fills the packed copy at once and leaves m_pdf_image as it was, so DrawPdf() is unaffected.
void CDrawPicture::SetPath(const CString& path)
{
    m_dib.clear();
    m_dib_from_image = false;
    if (path.IsEmpty())
        return;
    OctetsBruts octets;
    CString erreur;
    ImageDecodee decodee;
    if (!lit_fichier_image(path, octets, erreur) || !decode_image(octets, decodee))
        return;
    CSimple_image_DIB image(decodee.largeur, decodee.hauteur, 24);
    std::memcpy(image.pixels(), decodee.bgr.data(), decodee.bgr.size());
    m_dib = copie_dib_compacte(image);
}

void CDrawPicture::Draw(int, CDC* dc, int resolution)
{
    if (!dc)
        return;
    CRect r = rectangle_dc(dc, resolution);
    if (m_border.GetDrawn()) {
        dc->SelectObject(stylo_bordure(m_border, resolution));
        dc->Rectangle(r);
    } else {
        dc->SelectStockObject(NULL_PEN);
    }
    const DibCompacte& dib = printed_image();
    if (dib.size() >= TAILLE_ENTETE) {
        // Sizes come from the bitmap's own header, not from m_pdf_image, because SetDib() or
        // SetPath() may have supplied it.
        const int largeur = static_cast<int>(lit_le(dib, 4, 4));
        const int hauteur = static_cast<int>(lit_le(dib, 8, 4));
        const int bits = static_cast<int>(lit_le(dib, 14, 2));
        const int entrees = entrees_table(bits);
        const size_t debut = TAILLE_ENTETE + static_cast<size_t>(entrees) * 4;
        const int pas = ((largeur * bits + 31) & ~31) / 8;
        // The whole pixel area must fit in the vector before a pointer into it is handed over. A
        // negative height, the mark of top-down rows, is skipped.
        if (largeur > 0 && hauteur > 0 && dib.size() >= debut + static_cast<size_t>(pas) * static_cast<size_t>(hauteur)) {
            std::array<COLORREF, 256> palette{};
            for (int i = 0; i < entrees && i < 256; ++i) {
                const size_t p = TAILLE_ENTETE + static_cast<size_t>(i) * 4;
                palette[static_cast<size_t>(i)] = RGB(dib[p + 2], dib[p + 1], dib[p]);
            }
            BitmapBits b;
            b.width = largeur;
            b.height = hauteur;
            b.stride = pas;
            b.bits_per_pixel = bits;
            b.bottom_up = true;
            b.data = dib.data() + debut;
            b.palette = bits == 8 ? palette.data() : nullptr;
            // One device pixel is left free on each side for the frame line, even when no border
            // is drawn.
            const RectanglePicture dedans = ajuste_au_cadre(
                {static_cast<double>(r.left + 1), static_cast<double>(r.top + 1), static_cast<double>(r.Width() - 2),
                 static_cast<double>(r.Height() - 2)},
                largeur, hauteur);
            // Edges are rounded and the size taken from their difference: x 10.4 and width 20.3
            // give edges 10 and 31, so a width of 21.
            const int gauche = static_cast<int>(std::lround(dedans.x));
            const int haut = static_cast<int>(std::lround(dedans.y));
            const int droite = static_cast<int>(std::lround(dedans.x + dedans.largeur));
            const int bas = static_cast<int>(std::lround(dedans.y + dedans.hauteur));
            dc->StretchDIBits(gauche, haut, droite - gauche, bas - haut, 0, 0, largeur, hauteur, b);
        }
    }
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
}

void CDrawPicture::DrawPdf(int, HPDF_Page* pdf_page, HPDF_Doc* pdf, CString)
{
    if (!m_pdf_image || !pdf_page || !*pdf_page || !pdf || !*pdf)
        return;
    const CSimple_image_DIB& image = *m_pdf_image;
    if (image.est_vide() || (image.bits() != 8 && image.bits() != 24))
        return;
    HPDF_Page page = *pdf_page;
    const int x = x_pdf(m_left);
    const int largeur = x_pdf(m_right) - x;
    // HPDF_Page_DrawImage() places an image by its lower-left corner, so y comes from m_bottom and
    // the height is measured from there to m_top.
    const int y = y_pdf(page, m_bottom);
    const int hauteur = y_pdf(page, m_top) - y;

    // Always written as a 24-bit JPEG.
    const int w = image.largeur();
    const int h = image.hauteur();
    // Declared outside the branch because source may point into it until the JPEG is encoded.
    std::vector<unsigned char> bgr;
    const unsigned char* source = image.pixels();
    if (image.bits() == 8) {
        bgr.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i)
            bgr[3 * i] = bgr[3 * i + 1] = bgr[3 * i + 2] = source[i];
        source = bgr.data();
    }
    std::vector<unsigned char> jpeg;
    if (!encode_jpeg(source, w, h, QUALITE_JPEG_PDF, jpeg) || jpeg.empty())
        return;
    HPDF_Image img = HPDF_LoadJpegImageFromMem(*pdf, jpeg.data(), static_cast<HPDF_UINT>(jpeg.size()));
    if (!img)
        return;
    const RectanglePicture place = ajuste_au_cadre({static_cast<double>(x), static_cast<double>(y),
                                                    static_cast<double>(largeur), static_cast<double>(hauteur)},
                                                   w, h);
    HPDF_Page_DrawImage(page, img, static_cast<HPDF_REAL>(place.x), static_cast<HPDF_REAL>(place.y),
                        static_cast<HPDF_REAL>(place.largeur), static_cast<HPDF_REAL>(place.hauteur));
}
