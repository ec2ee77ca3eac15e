#pragma once
// The zone canvas of the main window clicked as the mouse does, at points
// given in image pixels: a right click on a disc removes it, one on a free
// place of the plate adds a disc there; a ring is dragged by its edge.

#include "tests/app/machine.h"

#include "antibio/image_antibio_wnd.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>

#include <cmath>
#include <functional>
#include <numbers>

struct SourisCanevasAntibio {
    CImageAntibioWnd& canevas;

    QPoint client(int x, int y) const
    {
        return QPoint(static_cast<int>((x - canevas.m_source.left) * canevas.m_echelle + 0.5),
                      static_cast<int>((y - canevas.m_source.top) * canevas.m_echelle + 0.5));
    }
    void clic_droit(int x, int y) const
    {
        QTest::mouseClick(canevas.widget(), Qt::RightButton, {}, client(x, y));
        traite_evenements();
    }
    // The ring of disc `i` dragged outward to `facteur` times its radius,
    // pressed and released as the mouse does; `avant_lacher` runs while the
    // button is still down.
    void tire_anneau(int i, double facteur, const std::function<void()>& avant_lacher = {}) const
    {
        const CDisque_antibiotique d = canevas.m_disques[i];
        const int r = static_cast<int>(d.rayon_zone);
        const QPoint depart = client(d.x + r, d.y);
        const QPoint arrivee = client(d.x + static_cast<int>(r * facteur), d.y);
        QWidget* w = canevas.widget();
        QTest::mousePress(w, Qt::LeftButton, {}, depart);
        QTest::mouseMove(w, arrivee);
        if (avant_lacher)
            avant_lacher();
        QTest::mouseRelease(w, Qt::LeftButton, {}, arrivee);
        traite_evenements();
    }
    // A point of the plate at `degres` clockwise from the top, inside the
    // ring of the discs the canvas shows, clear of every disc.
    CPoint libre(double degres) const
    {
        const CPoint c(canevas.image() ? canevas.image()->largeur() / 2 : canevas.m_hauteur_image / 2,
                       canevas.m_hauteur_image / 2);
        double r = 0;
        int n = 0;
        for (const CDisque_antibiotique& d : canevas.m_disques)
            if (d.x != 0)
                r += std::hypot(d.x - c.x, d.y - c.y), ++n;
        r = n ? r / n : 0;
        const double t = (degres - 90) * std::numbers::pi / 180;
        return {c.x + static_cast<int>(0.6 * r * std::cos(t)), c.y + static_cast<int>(0.6 * r * std::sin(t))};
    }
    // The first ring the canvas can grab dragged out to 1.25 times its
    // radius.
    void tire_un_anneau() const
    {
        const int i = anneau_saisissable();
        ASSERT_GE(i, 0);
        tire_anneau(i, 1.25);
    }
    // A disc added by a right click at a free place, 200 degrees clockwise
    // from the top.
    void ajoute_un_disque() const
    {
        const CPoint p = libre(200);
        clic_droit(p.x, p.y);
    }
    // The first disc whose ring is wider than the disc, which its edge
    // drags; -1 when none is.
    int anneau_saisissable() const
    {
        for (int i = 0; i < canevas.m_nombre_antibiotiques && i < NOMBRE_ANTIBIOTIQUES_MAX; ++i)
            if (canevas.m_disques[i].x != 0 && canevas.m_disques[i].rayon_zone > 1.5 * canevas.m_rayon_disque)
                return i;
        return -1;
    }
};
