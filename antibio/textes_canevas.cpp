/*
 * Draws labels through Qt when the device context is a PainterDC with an active painter, and
 * otherwise hands them to texte_simple. Both Qt paths save the painter, drop its transform so that
 * positions and sizes are in device pixels whatever the zoom, and restore it at the end. Measuring
 * and drawing outlined text share police_contour, so a size from taille_texte_contour matches what
 * dessine_texte_contour draws.
 */
#include "antibio/textes_canevas.h"

#include "platform/ui/painter_dc.h"
#include "platform/ui/qt_convert.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <cmath>

namespace {

QColor couleur_qt(COLORREF c, int alpha = 255) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c), alpha); }

// Light enough to be lost on white (Rec. 601 luma).
bool texte_clair(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) > 200 * 1000; }

// Plain text for the surfaces that are not Qt's (recorded in tests).
void texte_simple(CDC& dc, const CString& texte, int x, int y, int hauteur, COLORREF couleur, int poids,
                  const CString& police, UINT alignement)
{
    CFont font;
    // A negative height asks for the character height rather than the full line height, which is
    // close to the pixel size used on the Qt side.
    font.CreateFont(-hauteur, poids, false, false, police);
    const CFont ancienne = dc.SelectObject(font);
    const COLORREF ancienne_couleur = dc.SetTextColor(couleur);
    const int ancien_mode = dc.SetBkMode(TRANSPARENT);
    const UINT ancien_alignement = dc.SetTextAlign(alignement);
    dc.TextOut(x, y, texte);
    dc.SetTextAlign(ancien_alignement);
    dc.SetBkMode(ancien_mode);
    dc.SetTextColor(ancienne_couleur);
    // The caller's font goes back last, in reverse order of the changes, so the local font is no
    // longer selected when it is destroyed.
    dc.SelectObject(ancienne);
}

} // namespace

namespace {

QFont police_contour(double taille)
{
    QFont font(QStringLiteral("Arial"));
    // Rounds to the nearest pixel, 12.6 giving 13, and never goes below 1 because Qt rejects a
    // pixel size of 0: 0.3 gives 1.
    font.setPixelSize(std::max(1, static_cast<int>(taille + 0.5)));
    return font;
}

} // namespace

CSize taille_texte_contour(const CString& texte, double taille)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(taille > 0))
        return {0, 0};
    const QFontMetricsF m(police_contour(taille));
    // Rounded up so that a fractional width such as 40.2 reserves 41 pixels and the text is not
    // cut.
    return {static_cast<int>(std::ceil(m.horizontalAdvance(to_qt(texte)))), static_cast<int>(std::ceil(m.height()))};
}

void dessine_texte_contour(CDC& dc, const CString& texte, int x, int y, double taille, COLORREF remplissage,
                           COLORREF contour)
{
    auto* qdc = dynamic_cast<PainterDC*>(&dc);
    if (!qdc || !qdc->painter()) {
        texte_simple(dc, texte, x, y, static_cast<int>(taille + 0.5), remplissage, FW_NORMAL, u"Arial", TA_LEFT);
        return;
    }
    if (!(taille > 0))
        return;
    QPainter& p = *qdc->painter();
    const QFont font = police_contour(taille);
    const QFontMetricsF m(font);
    QPainterPath chemin;
    // addText places the baseline, so the ascent is added to make y the top of the text.
    chemin.addText(QPointF(x, y + m.ascent()), font, to_qt(texte));
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(couleur_qt(contour), 1));
    p.setBrush(couleur_qt(remplissage));
    p.drawPath(chemin);
    p.restore();
}

void dessine_texte_cadre(CDC& dc, const CString& texte, CPoint point, bool a_gauche, int hauteur, COLORREF couleur,
                         int transparence)
{
    auto* qdc = dynamic_cast<PainterDC*>(&dc);
    if (!qdc || !qdc->painter()) {
        texte_simple(dc, texte, point.x, point.y, hauteur, couleur, FW_BOLD, u"Verdana", a_gauche ? TA_LEFT : TA_RIGHT);
        return;
    }
    if (hauteur <= 0)
        return;
    QPainter& p = *qdc->painter();
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setPixelSize(hauteur);
    const QFontMetrics m(font);
    const QString t = to_qt(texte);
    const int largeur = m.horizontalAdvance(t);
    // Right alignment moves the start back by the text width: point.x 100 and width 40 start at
    // 60.
    const int gauche = a_gauche ? point.x : point.x - largeur;
    const QRect boite(gauche, point.y, largeur, m.height());
    p.save();
    p.resetTransform();
    // A transparency of 55 gives opacity 200; 255 gives 0, which skips both the box and the dark
    // edge.
    const int opacite = transparence == 0 ? 255 : 255 - transparence;
    if (opacite > 0) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, opacite));
        // The box overflows the text by half its height at the sides and a sixth above and below:
        // 12 and 4 pixels for a height of 24.
        p.drawRoundedRect(boite.adjusted(-hauteur / 2, -hauteur / 6, hauteur / 2, hauteur / 6), hauteur, hauteur);
    }
    // White scores 255000 against the 200000 limit and pure yellow 225930, so both get the edge;
    // pure green scores 149685 and is drawn plain.
    if (opacite > 0 && texte_clair(couleur)) {
        // A light text (the manual-correction counts are white) would vanish
        // on its white box: a dark edge keeps it readable over any plate.
        QPainterPath chemin;
        chemin.addText(QPointF(boite.left(), boite.top() + m.ascent()), font, t);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(couleur_qt(couleur));
        p.drawPath(chemin);
    } else {
        // Also taken by light text when there is no box to hide it.
        p.setFont(font);
        p.setPen(couleur_qt(couleur));
        p.drawText(boite, Qt::AlignLeft | Qt::AlignTop, t);
    }
    p.restore();
}
