#pragma once
// A drawing surface that records each figure with the pen, brush and modes
// in force, each text, each filled rectangle, each picture copied and each
// device save and restore, for the drawing tests.

#include "platform/core/dc.h"

#include <utility>
#include <vector>

class RecordingDC final : public CDC {
public:
    enum class Forme { lignes, polygone, rectangle, ellipse, arc };
    struct Trace {
        Forme forme;
        std::vector<CPoint> points;  // lines and polygons
        CRect rect;                  // rectangles, ellipses, arcs
        CPoint debut, fin;           // arcs
        CPen stylo;
        CBrush brosse;
        int fond;
        int remplissage;
    };
    std::vector<Trace> traces;
    // Each text drawn with TextOut, with the colour and font in force.
    struct Texte {
        CPoint point;
        CString texte;
        COLORREF couleur;
        CFont police;
    };
    std::vector<Texte> textes;
    std::vector<std::pair<CRect, CBrush>> remplissages;
    // Each picture copied: where it landed and the part of the picture shown.
    struct Copie {
        CRect destination;
        CRect source;
    };
    std::vector<Copie> copies;
    int sauvegardes = 0;
    int restaurations = 0;

    std::vector<Trace> de_forme(Forme f) const
    {
        std::vector<Trace> r;
        for (const Trace& t : traces)
            if (t.forme == f)
                r.push_back(t);
        return r;
    }

    CSize GetTextExtent(const CString&) const override { return {}; }
    int SelectClipRgn(const CRgn*) override { return SIMPLEREGION; }
    int IntersectClipRect(const CRect&) override { return SIMPLEREGION; }
    int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const BitmapBits&) override
    {
        copies.push_back({CRect(x, y, x + w, y + h), CRect(sx, sy, sx + sw, sy + sh)});
        return 0;
    }
    bool StretchBlt(int, int, int, int, CDC*, int, int, int, int, DWORD) override { return false; }
    int GetDeviceCaps(int) const override { return 0; }

protected:
    bool draw_lines(const CPoint* p, int n) override { return ajoute(Forme::lignes, p, n, {}); }
    bool draw_polygon(const CPoint* p, int n) override { return ajoute(Forme::polygone, p, n, {}); }
    bool draw_rectangle(const CRect& r) override { return ajoute(Forme::rectangle, nullptr, 0, r); }
    bool draw_ellipse(const CRect& r) override { return ajoute(Forme::ellipse, nullptr, 0, r); }
    bool draw_arc(const CRect& r, CPoint debut, CPoint fin) override
    {
        ajoute(Forme::arc, nullptr, 0, r);
        traces.back().debut = debut;
        traces.back().fin = fin;
        return true;
    }
    void fill_rect(const CRect& r, const CBrush& b) override { remplissages.emplace_back(r, b); }
    bool draw_text_at(int x, int y, const CString& t) override
    {
        textes.push_back({{x, y}, t, GetTextColor(), GetCurrentFont()});
        return true;
    }
    int draw_text(const CString&, CRect&, UINT) override { return 0; }
    void save_device() override { ++sauvegardes; }
    void restore_device() override { ++restaurations; }

private:
    bool ajoute(Forme f, const CPoint* p, int n, const CRect& r)
    {
        Trace t{f, {}, r, {}, {}, GetCurrentPen(), GetCurrentBrush(), GetBkMode(), GetPolyFillMode()};
        if (p)
            t.points.assign(p, p + n);
        traces.push_back(t);
        return true;
    }
};
