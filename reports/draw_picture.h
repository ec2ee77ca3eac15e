#pragma once
// Pictures of report pages: the logo and the plate views. On paper the
// picture is drawn from a packed device-independent copy (40-byte header,
// colour table, rows bottom-up padded to 4 bytes) inside its optional frame;
// on a PDF page it is written as a JPEG image, without frame. Either way it
// keeps its proportions, centred in the template's rectangle.

#include "reports/draw_object.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSimple_image_DIB;
class QImage;

// A packed device-independent bitmap: header, colour table (2^bits entries of
// 4 bytes at 8 bits or less), rows bottom-up padded to 4 bytes.
using DibCompacte = std::vector<std::uint8_t>;
// The packed copy of an 8 or 24-bit image (grey colour table at 8 bits);
// empty for an empty image or another bit count.
DibCompacte copie_dib_compacte(const CSimple_image_DIB& image);

// Where a picture of `largeur_image` x `hauteur_image` pixels goes in a frame:
// the largest rectangle of the picture's proportions inside the frame,
// centred in it (the frame itself when the picture has no size).
struct RectanglePicture {
    double x = 0, y = 0, largeur = 0, hauteur = 0;
    friend bool operator==(const RectanglePicture&, const RectanglePicture&) = default;
};
RectanglePicture ajuste_au_cadre(const RectanglePicture& cadre, int largeur_image, int hauteur_image);

// JPEG quality of pictures on PDF pages.
inline constexpr int QUALITE_JPEG_PDF = 90;

class CDrawPicture : public CDrawObject {
public:
    CDrawPicture();
    // With a path in the template line, the picture file is read at once.
    explicit CDrawPicture(const ObjetModele& m);
    ~CDrawPicture() override;

    // Takes a packed bitmap as the printed image (empty: none). The PDF
    // picture is unchanged.
    virtual void SetDib(DibCompacte dib);
    // The picture to draw: its packed copy is printed and the picture itself
    // is written on PDF pages (the object keeps its own reference). Nothing
    // given: no printed image, the PDF picture stays.
    virtual void SetImage(const CSimple_image_DIB* image);
    // The same without a copy: the picture shares the caller's image.
    void SetImage(std::shared_ptr<const CSimple_image_DIB> image);
    // A picture of the window layer (converted to 24 bits).
    void SetImage(const QImage* image);

    // Reads the picture file as the printed image; a file
    // that cannot be read leaves no printed image.
    void SetPath(const CString& path);

    // Made when first needed: PDF exports never need it.
    const DibCompacte& printed_image() const;

    void Draw(int page, CDC* dc, int resolution) override;
    void DrawPdf(int page, HPDF_Page* pdf_page, HPDF_Doc* pdf, CString language) override;

private:
    mutable DibCompacte m_dib;
    mutable bool m_dib_from_image = false;  // m_dib is still to be made from m_pdf_image
    std::shared_ptr<const CSimple_image_DIB> m_pdf_image;
};
