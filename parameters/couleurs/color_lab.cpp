/*
 * Paints the plane from a cached image and outline, then draws over them the zones of the colours
 * held by CPlanLab. The cache is built during a paint and kept until the client size changes,
 * whereas the zones are computed anew at each paint. Adding or removing a colour therefore only
 * edits the list and requests a repaint.
 */
#include "parameters/couleurs/color_lab.h"

#include "platform/ui/painter_dc.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

bool CColorLab::evenement(QEvent* e)
{
    if (e->type() != QEvent::Paint)
        return false;
    QWidget* w = widget();
    CPaintDC dc(w);
    OnPaint(dc, w->width(), w->height());
    return true;
}

void CColorLab::ajoute_couleur(COLORREF couleur)
{
    ajoute_couleur_liste(couleur);
    Invalidate();
}

void CColorLab::supprime_couleur(COLORREF couleur)
{
    supprime_couleur_liste(couleur);
    Invalidate();
}

void CColorLab::construit_fond(int W, int H)
{
    QImage image;
    if (W > 0 && H > 0)
        image = QImage(W, H, QImage::Format_RGB32);
    if (image.isNull())
        throw 1;
    auto region = std::make_unique<CRegion>(W, H);
    calcule_fond(
        W, H,
        [&image](int x, int y, COLORREF c) {
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        },
        *region);
    // Both caches are replaced together, after the whole calculation: a throw above leaves them
    // empty, so OnPaint stores the code and the next paint tries again.
    m_fond = std::move(image);
    m_region = std::move(region);
}

void CColorLab::OnPaint(CDC& dc, int W, int H)
{
    // Qt layouts may size the control after its first paint: the background
    // follows the client size.
    if (m_fond && (m_fond->width() != W || m_fond->height() != H)) {
        m_fond.reset();
        m_region.reset();
    }
    bool fond_pret = m_fond.has_value();
    if (!fond_pret) {
        try {
            construit_fond(W, H);
            m_erreur = 0;
            fond_pret = true;
        } catch (int code) {
            m_erreur = code;
        }
    }
    if (fond_pret) {
        dc.SelectClipRgn(m_region.get());
        if (auto* p = dynamic_cast<PainterDC*>(&dc); p && p->painter())
            p->painter()->drawImage(0, 0, *m_fond);
    }
    const CBrush ancienne = dc.SelectObject(CBrush::Null());
    for (const CDisque_zone& z : zones(W, H))
        z.dessine(&dc);
    dc.SelectObject(ancienne);
}
