#pragma once
// Helpers of the report tests: a surface that records what is drawn with the
// state in force, PDF pages read back, and the poppler tools.

#include "platform/core/dc.h"
#include "reports/pdf_document.h"
#include "reports/report_generator.h"

#include <filesystem>
#include <string>
#include <vector>

class SurfaceRapport final : public CDC {
public:
    enum class Forme { lignes, rectangle, ellipse };
    struct Trace {
        Forme forme;
        std::vector<CPoint> points;
        CRect rect;
        CPen stylo;
        CBrush brosse;
    };
    struct Texte {
        CString texte;
        CRect rect;
        UINT format;
        CFont police;
        COLORREF couleur;
        int fond;
    };
    struct Image {
        CRect dest;
        CSize source;
        int bits;
        bool bottom_up;
        int stride;
    };

    explicit SurfaceRapport(int dpi = 600, int decalage = 0) : m_dpi(dpi), m_decalage(decalage) {}

    std::vector<Trace> traces;
    std::vector<Texte> textes;
    std::vector<Image> images;
    bool pages_refusees = false;
    bool document_refuse = false;
    int debuts_page = 0, fins_page = 0, documents = 0, fins_document = 0, abandons = 0;

    std::vector<Trace> de_forme(Forme f) const;

    CSize GetTextExtent(const CString&) const override { return {}; }
    int SelectClipRgn(const CRgn*) override { return SIMPLEREGION; }
    int IntersectClipRect(const CRect&) override { return SIMPLEREGION; }
    int StretchDIBits(int x, int y, int w, int h, int, int, int sw, int sh, const BitmapBits& bits) override;
    bool StretchBlt(int, int, int, int, CDC*, int, int, int, int, DWORD) override { return false; }
    int GetDeviceCaps(int index) const override;
    int StartDoc(const CString&) override { if (document_refuse) return -1; ++documents; return 1; }
    int StartPage() override { if (pages_refusees) return -1; ++debuts_page; return 1; }
    int EndPage() override { ++fins_page; return 1; }
    int EndDoc() override { ++fins_document; return 1; }
    int AbortDoc() override { ++abandons; return 1; }

protected:
    bool draw_lines(const CPoint* p, int n) override;
    bool draw_polygon(const CPoint*, int) override { return true; }
    bool draw_rectangle(const CRect& r) override;
    bool draw_ellipse(const CRect& r) override;
    bool draw_arc(const CRect&, CPoint, CPoint) override { return true; }
    void fill_rect(const CRect&, const CBrush&) override {}
    bool draw_text_at(int, int, const CString&) override { return true; }
    int draw_text(const CString& text, CRect& rect, UINT format) override;
    void save_device() override {}
    void restore_device() override {}

private:
    int m_dpi;
    int m_decalage;
};

// One landscape A4 page of an uncompressed document, drawn by the generator.
struct PagePdf {
    CDocumentPdf document;
    HPDF_Page page = nullptr;
    explicit PagePdf(const CString& langue = u"ENU") : document(langue, false) { page = document.add_page(); }
    // The document as written, which holds the page's content stream in clear.
    std::string contenu() { return document.bytes(); }
};

// Runs a command; its standard output.
std::string sortie_commande(const std::string& commande);
std::string chemin_shell(const std::filesystem::path& p);
// Number of pages pdfinfo reports, and the page size line.
int pages_pdf(const std::filesystem::path& pdf);
std::string taille_page_pdf(const std::filesystem::path& pdf);
// pdftotext of one page (0: all).
std::string texte_pdf(const std::filesystem::path& pdf, int page = 0);
// Writes page 1 as PNG into the screenshot folder under `nom`.
void capture_pdf(const std::filesystem::path& pdf, const std::string& nom);

// The folder of the shared test pictures and the source tree's resources.
std::filesystem::path donnees_test();
