#pragma once
// CDC over QPainter: the surface windows paint on (CPaintDC), memory surfaces
// on a QImage (CMemoryDC) and printers (CPrinterDC). Drawing is aliased, as on
// the original platform, so one-pixel lines and fills land on exact pixels.

#include "platform/core/dc.h"

#include <QImage>
#include <QPainter>

#include <memory>

class QPaintDevice;
class QPrinter;
class QWidget;

class PainterDC : public CDC {
public:
    // Draws with `painter`, which must be active on `device` for the whole life
    // of this object (not owned).
    PainterDC(QPainter* painter, QPaintDevice* device);
    ~PainterDC() override;

    QPainter* painter() const { return m_painter; }
    // The image behind the surface, when it is one (memory surfaces).
    virtual QImage* image() { return nullptr; }

    CSize GetTextExtent(const CString& text) const override;
    int SelectClipRgn(const CRgn* region) override;
    using CDC::IntersectClipRect;
    int IntersectClipRect(const CRect& r) override;
    int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const BitmapBits& bits) override;
    bool StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) override;
    int GetDeviceCaps(int index) const override;

protected:
    // For surfaces that start their painter later (printers).
    void attach(QPainter* painter, QPaintDevice* device);

    bool draw_lines(const CPoint* points, int count) override;
    bool draw_polygon(const CPoint* points, int count) override;
    bool draw_rectangle(const CRect& r) override;
    bool draw_ellipse(const CRect& r) override;
    bool draw_arc(const CRect& r, CPoint start, CPoint end) override;
    void fill_rect(const CRect& r, const CBrush& brush) override;
    bool draw_text_at(int x, int y, const CString& text) override;
    int draw_text(const CString& text, CRect& rect, UINT format) override;
    void save_device() override;
    void restore_device() override;

private:
    bool ready() const;
    // Brings the painter to the current transform, pen, brush and background;
    // false when there is nothing to paint on.
    bool begin_filled_figure();
    void apply_transform() const;
    void apply_pen() const;
    void apply_brush() const;
    void apply_font() const;
    void apply_background() const;
    QTransform transform() const;

    QPainter* m_painter = nullptr;
    QPaintDevice* m_device = nullptr;
};

// A surface on its own image, filled with `background` at the start.
class CMemoryDC : public PainterDC {
public:
    CMemoryDC(int width, int height, COLORREF background = RGB(255, 255, 255));
    ~CMemoryDC() override;
    QImage* image() override { return &m_image; }
    // The picture so far (the painter stays active).
    const QImage& picture() const { return m_image; }

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_own_painter;
};

// The surface of a widget's paint event.
class CPaintDC : public PainterDC {
public:
    explicit CPaintDC(QWidget* widget);
    ~CPaintDC() override;

private:
    std::unique_ptr<QPainter> m_own_painter;
};

// A printer: StartDoc begins painting, StartPage starts each page after the
// first, EndDoc ends the job and AbortDoc cancels it.
class CPrinterDC : public PainterDC {
public:
    explicit CPrinterDC(QPrinter* printer);
    ~CPrinterDC() override;
    int GetDeviceCaps(int index) const override;
    int StartDoc(const CString& title) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

private:
    QPrinter* m_printer;
    std::unique_ptr<QPainter> m_own_painter;
    bool m_page_started = false;
    int m_pages = 0;
};
