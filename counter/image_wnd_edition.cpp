// The canvas's editing: colony corrections with the right button, the
// outline, pan and exclusions with the left, the exclusion buttons and keys,
// the image toggle, the zoom and dropped files.

#include "counter/image_wnd.h"

#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "platform/core/cursor_ids.h"
#include "platform/core/numeric.h"
#include "platform/core/services.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The size cursor of a direction 0..7 seen from the outline's centre.
int curseur_direction(int direction)
{
    // Opposite directions share one cursor, since a resize axis has no sense: 1 and 5 give the
    // same diagonal, 3 and 7 the other. Directions 0 and 4, and values outside the range, fall to
    // the horizontal one.
    switch (direction) {
    case 1:
    case 5: return IDC_SIZENESW;
    case 2:
    case 6: return IDC_SIZENS;
    case 3:
    case 7: return IDC_SIZENWSE;
    default: return IDC_SIZEWE;
    }
}

} // namespace

// ---- right button: colony corrections ----

int CImageWnd::ajoute_categorie_clic() const
{
    // Returns the category for a new mark, or -1 to add none. m_nombre_categories includes
    // category 0, so the real classes are numbered from 1; without any, the mark goes into
    // category 0.
    const int classes = m_nombre_categories - 1;
    if (classes <= 0)
        return 0;
    // A hidden single class refuses the mark, which would otherwise be added without being seen.
    if (classes == 1)
        return m_visibles[1] ? 1 : -1;
    if (m_nombre_visibles == 1) {
        for (int i = 1; i < m_nombre_categories; ++i)
            if (m_visibles[static_cast<size_t>(i)])
                return i;
        // Only category 0 is visible: the class the user sees.
        return 0;
    }
    // Each item's id is its category index. These start at 1, which leaves 0 free to mean that the
    // menu was dismissed.
    std::vector<UiServices::MenuItem> items;
    for (int i = 1; i < m_nombre_categories; ++i)
        if (m_visibles[static_cast<size_t>(i)])
            items.push_back({static_cast<UINT>(i), m_noms[static_cast<size_t>(i)]});
    if (items.empty())
        return -1;
    // The menu wants screen coordinates, so m_souris must already hold the click; OnRButtonDown
    // sets it before calling here.
    QPoint ecran = widget() ? widget()->mapToGlobal(QPoint(m_souris.x, m_souris.y)) : QPoint();
    const UINT choix = ui_services().track_popup_menu(items, CPoint(ecran.x(), ecran.y()));
    return choix == 0 ? -1 : static_cast<int>(choix);
}

// Looks for the nearest mark in each of the three lists and acts on the closest. An added mark is
// removed, a suppressed one restored, a detected one suppressed; on empty ground a new mark is
// added.
void CImageWnd::OnRButtonDown(CPoint point)
{
    if (!m_droit_edition || m_mode_glisse != 0 || m_dessin_exclusion || !m_resultat || !m_vue_normale)
        return;
    m_souris = point;
    const CPoint p = m_geo.vers_image(point);
    // The tolerance never drops below one image pixel: 0.6 truncates to 0 and is raised to 1.
    const int tolerance = std::max(1, to_int_trunc(tolerance_image()));
    float d_det = 0, d_ajo = 0, d_sup = 0;
    CMarque_colonie* det = m_detectees ? m_detectees->plus_proche(m_visibles.data(), p.x, p.y, tolerance, &d_det) : nullptr;
    CMarque_colonie* ajo = m_ajoutees ? m_ajoutees->plus_proche(m_visibles.data(), p.x, p.y, tolerance, &d_ajo) : nullptr;
    CMarque_colonie* sup =
        m_supprimees ? m_supprimees->plus_proche(m_visibles.data(), p.x, p.y, tolerance, &d_sup) : nullptr;

    // Compares addresses, not values, so a second mark with identical contents survives. The list
    // is replaced at the end, which is why callers copy the mark before calling and use the copy
    // afterwards.
    auto retire = [](CListe_colonies& liste, const CMarque_colonie* marque) {
        CListe_colonies reste;
        for (const CMarque_colonie& m : liste)
            if (&m != marque)
                reste.AddTail(m);
        liste = reste;
    };

    if (!det && !ajo && !sup) {
        const int classe = ajoute_categorie_clic();
        if (classe >= 0 && m_ajoutees) {
            CMarque_colonie marque;
            marque.x = p.x;
            marque.y = p.y;
            marque.classe = classe;
            marque.compte = 1;
            m_ajoutees->AddTail(marque);
            notifie_colonie(NOTIF_COLONIE_AJOUTEE, marque);
        }
    } else if (ajo && (!det || d_ajo <= d_det) && (!sup || d_ajo <= d_sup)) {
        // Ties go to the added mark: at distance 3 from both an added and a detected mark, the
        // added one goes. It is not put in m_supprimees, because there is no detection to restore
        // later.
        const CMarque_colonie marque = *ajo;
        retire(*m_ajoutees, ajo);
        notifie_colonie(NOTIF_COLONIE_SUPPRIMEE, marque);
    } else if (sup && m_detectees && (!det || d_sup <= d_det)) {
        // On a tie with a detected mark the suppressed one wins, so the click restores rather than
        // suppresses.
        CMarque_colonie marque = *sup;
        retire(*m_supprimees, sup);
        // A mark kept without a radius gets 7 before it rejoins the detected list, and the parent
        // is notified with that same value.
        if (marque.rayon == 0)
            marque.rayon = 7;
        m_detectees->AddTail(marque);
        notifie_colonie(NOTIF_COLONIE_RESTAUREE, marque);
    } else if (det) {
        // The detected mark moves to m_supprimees instead of vanishing, so a later right click at
        // the same place can bring it back.
        const CMarque_colonie marque = *det;
        retire(*m_detectees, det);
        if (m_supprimees)
            m_supprimees->AddTail(marque);
        notifie_colonie(NOTIF_COLONIE_SUPPRIMEE, marque);
    }
    met_curseur(m_geo.zoome() ? ID_CURSEUR_ZOOM : IDC_ARROW);
    Invalidate();
    // Sent even when the class menu was dismissed and no list changed.
    notifie(CMD_FIN_ACTION);
}

// ---- left button: outline, pan, exclusions ----

CPoint CImageWnd::borne_pointeur(CPoint p) const
{
    // What the cursor clip stood for: the pointer held inside the box.
    const CRect& b = m_boite_glisse;
    // Both ends are included: with a box of 0 to 480, x = -20 becomes 0 and x = 500 becomes 480.
    return {std::clamp(p.x, b.left, b.right), std::clamp(p.y, b.top, b.bottom)};
}

// Selects the exclusion under the pointer, then chooses the drag that OnMouseMove will carry out.
// Values of m_mode_glisse: 0 none, 1 resize both dimensions or the radius, 2 width, 3 height, 4
// move the outline, 5 pan.
void CImageWnd::OnLButtonDown(CPoint point)
{
    if (!m_droit_edition || m_dessin_exclusion)
        return;
    const int s = m_geo.cote_affichage;
    if (m_exclusions) {
        const double e = m_geo.echelle();
        const CPoint o = m_geo.origine_affichage();
        // e * cote_image is the side of the whole zoomed picture in display pixels, so k converts
        // display pixels to exclusion units. For a side of 500, k is 20 and a point 250 pixels
        // from the picture's left edge is at 5000. The window origin is added because the click is
        // relative to the visible part.
        const double k = UNITES_EXCLUSION / (e * m_geo.cote_image);
        int numero = 0;
        m_exclusions->polygones().exclusion_sous_point(to_int_round((point.x + o.x) * k), to_int_round((point.y + o.y) * k), numero);
        m_exclusion_selectionnee = numero;
    }
    m_depart_glisse = point;
    // Panning takes precedence when zoomed, so the outline can be moved or resized just at level
    // 0.
    if (m_geo.zoome()) {
        m_mode_glisse = 5;
        m_boite_glisse = CRect(0, 0, s, s);
        met_curseur(ID_CURSEUR_MAIN);
    } else if (m_mire_affichee && m_vue_normale && m_image_presente) {
        const int tol = tolerance_affichage();
        if (m_mire_ecran.m_type == MIRE_RECTANGLE) {
            const CRect& r = m_mire_ecran.m_rectangle;
            const int poignee = m_mire_ecran.poignee_rectangle(point.x, point.y, tol);
            if (poignee != 0) {
                // The handle is identified by its cursor id: the horizontal cursor means a side
                // that changes the width, the vertical one the height, and the remaining ones a
                // corner that changes both.
                m_mode_glisse = poignee == IDC_SIZEWE ? 2 : poignee == IDC_SIZENS ? 3 : 1;
                m_mode_libelle = 1;
                m_boite_glisse = CRect(0, 0, s, s);
                met_curseur(poignee);
            } else if (r.left < point.x && point.x < r.right && r.top < point.y && point.y < r.bottom) {
                m_mode_glisse = 4;
            }
        } else if (m_mire_ecran.est_cercle()) {
            const double d = std::hypot(point.x - m_mire_ecran.m_centre.x, point.y - m_mire_ecran.m_centre.y);
            // The ring can be grabbed within the tolerance on either side, but just for
            // MIRE_CERCLE. Other circular outlines can be moved from inside, not resized.
            if (std::abs(d - m_mire_ecran.m_rayon) <= tol && m_mire_ecran.m_type == MIRE_CERCLE) {
                m_mode_glisse = 1;
                m_mode_libelle = 1;
                m_boite_glisse = CRect(0, 0, s, s);
                met_curseur(curseur_direction(m_mire_ecran.direction(point.x, point.y)));
            } else if (d < m_mire_ecran.m_rayon) {
                m_mode_glisse = 4;
            }
        }
        if (m_mode_glisse == 4) {
            m_boite_glisse = CRect(0, 0, s, s);
            met_curseur(IDC_SIZEALL);
        }
    }
    actualise_controles_image();
    Invalidate();
}

void CImageWnd::OnMouseMove(bool bouton_gauche, CPoint point)
{
    const int s = m_geo.cote_affichage;
    if (m_dessin_exclusion) {
        met_curseur(IDC_CROSS);
        // The canvas needs the keyboard focus for Escape to reach OnChar and cancel the polygon.
        if (QWidget* w = widget(); w && !w->hasFocus())
            w->setFocus();
        m_souris = point;
        // The pointer may stray a fifth of the side beyond the canvas: for 480 pixels, from -96 to
        // 576. Going further abandons the polygon being drawn.
        CRect large(0, 0, s, s);
        large.InflateRect(s / 5, s / 5);
        if (!large.PtInRect(point)) {
            annule_exclusion();
            return;
        }
        Invalidate();
        return;
    }
    if (bouton_gauche && m_mode_glisse != 0) {
        const CPoint p = borne_pointeur(point);
        // Smallest half-width, half-height or radius a resize accepts, so the outline cannot
        // collapse into its own grab zone. With a tolerance of 16 it must exceed 24.
        const double min = 1.5 * tolerance_affichage();
        CMire& m = m_mire_ecran;
        bool change = false;
        if (m_mode_glisse == 5) {
            const double e = m_geo.echelle();
            // The origin is in image pixels, hence the division: at a scale of 2, dragging 10
            // pixels right shifts the window 5 image pixels left. The start point is then moved to
            // the pointer, so each move adds just its own increment.
            m_geo.origine_x -= (p.x - m_depart_glisse.x) / e;
            m_geo.origine_y -= (p.y - m_depart_glisse.y) / e;
            m_geo.borne();
            rescale_mire();
            m_depart_glisse = p;
            Invalidate();
            return;
        }
        if (m_mode_glisse == 4) {
            int dx = p.x - m_depart_glisse.x, dy = p.y - m_depart_glisse.y;
            if (m.est_cercle()) {
                // An outline with several radii is held inside the canvas by the larger of m_rayon
                // and m_rayons[0].
                const int r = m.m_type == MIRE_CERCLE ? m.m_rayon : std::max(m.m_rayon, m.m_rayons[0]);
                // dx is reduced to the shift really possible. With s = 480, r = 100, a centre at
                // 350 and dx = 50, the centre stops at 380 and dx becomes 30.
                dx = std::clamp(m.m_centre.x + dx, r, s - r) - m.m_centre.x;
                dy = std::clamp(m.m_centre.y + dy, r, s - r) - m.m_centre.y;
                m.m_centre.x += dx;
                m.m_centre.y += dy;
            } else if (m.m_type == MIRE_RECTANGLE) {
                CRect& r = m.m_rectangle;
                // Limits the shift, not the sides, so the rectangle keeps its size when it reaches
                // an edge.
                dx = std::clamp(dx, -r.left, s - r.right);
                dy = std::clamp(dy, -r.top, s - r.bottom);
                r.OffsetRect(dx, dy);
            }
            // Advances by the shift applied, not to the pointer. After pushing against an edge,
            // the outline stays put until the pointer comes back to the spot where it was grabbed.
            m_depart_glisse = CPoint(m_depart_glisse.x + dx, m_depart_glisse.y + dy);
            change = dx != 0 || dy != 0;
        } else if (m.m_type == MIRE_RECTANGLE) {
            CRect& r = m.m_rectangle;
            const CPoint c = r.CenterPoint();
            // Resizing is symmetric about the centre: with the centre at 240 and the pointer at
            // 400, the sides go to 80 and 400.
            const int dx = std::abs(p.x - c.x), dy = std::abs(p.y - c.y);
            const bool largeur = m_mode_glisse == 1 || m_mode_glisse == 2;
            const bool hauteur = m_mode_glisse == 1 || m_mode_glisse == 3;
            CRect n = r;
            if (largeur && dx > min)
                n.left = c.x - dx, n.right = c.x + dx;
            if (hauteur && dy > min)
                n.top = c.y - dy, n.bottom = c.y + dy;
            // A size that would cross the canvas edge is refused whole, leaving the last valid
            // rectangle.
            if (n.left >= 0 && n.top >= 0 && n.right <= s && n.bottom <= s && !(n == r)) {
                r = n;
                change = true;
            }
        } else if (m.m_type == MIRE_CERCLE) {
            const int rayon = to_int_round(std::hypot(p.x - m.m_centre.x, p.y - m.m_centre.y));
            if (rayon > min && m.m_centre.x - rayon >= 0 && m.m_centre.y - rayon >= 0 && m.m_centre.x + rayon <= s &&
                m.m_centre.y + rayon <= s && rayon != m.m_rayon) {
                m.m_rayon = rayon;
                change = true;
            }
        }
        if (change) {
            // The change is just recorded here; fin_glisse notifies the parent once, at the end of
            // the drag.
            m_mire_modifiee = true;
            mire_vers_image();
            Invalidate();
        }
        return;
    }
    // The cursor tells what a click would do.
    if (m_geo.zoome()) {
        met_curseur(ID_CURSEUR_ZOOM);
        return;
    }
    if (m_exclusions) {
        // Reached at zoom level 0 alone, so no window origin is added, unlike in OnLButtonDown.
        const double k = UNITES_EXCLUSION / (m_geo.echelle() * m_geo.cote_image);
        int numero = 0;
        if (m_exclusions->polygones().exclusion_sous_point(to_int_round(point.x * k), to_int_round(point.y * k), numero)) {
            met_curseur(IDC_HAND);
            return;
        }
    }
    if (m_mire_affichee && m_vue_normale) {
        if (m_mire_ecran.m_type == MIRE_RECTANGLE) {
            if (int poignee = m_mire_ecran.poignee_rectangle(point.x, point.y, tolerance_affichage())) {
                met_curseur(poignee);
                return;
            }
        } else if (m_mire_ecran.m_type == MIRE_CERCLE) {
            const double d = std::hypot(point.x - m_mire_ecran.m_centre.x, point.y - m_mire_ecran.m_centre.y);
            if (std::abs(d - m_mire_ecran.m_rayon) <= tolerance_affichage()) {
                met_curseur(curseur_direction(m_mire_ecran.direction(point.x, point.y)));
                return;
            }
        }
    }
    met_curseur(IDC_ARROW);
}

// While an exclusion is being drawn, vertices are placed on release, as OnLButtonDown ignores the
// press. Otherwise the release ends the drag.
void CImageWnd::OnLButtonUp(CPoint point)
{
    if (m_dessin_exclusion) {
        // Tested before anything else, so that a click in the cancel zone does not also add a
        // vertex.
        if (m_zone_annulation.PtInRect(point)) {
            annule_exclusion();
            return;
        }
        const int s = m_geo.cote_affichage;
        if (!CRect(0, 0, s, s).PtInRect(point) || !m_exclusions || m_exclusions->polygones().IsEmpty())
            return;
        const double e = m_geo.echelle();
        const CPoint o = m_geo.origine_affichage();
        const double k = UNITES_EXCLUSION / (e * m_geo.cote_image);
        const CPoint unites(to_int_round((point.x + o.x) * k), to_int_round((point.y + o.y) * k));
        // 1 / k is the display size of one exclusion unit: 0.05 pixel when k is 20.
        const bool fermee = m_exclusions->ajoute_sommet(unites, static_cast<float>(1.0 / k), m_ecran);
        Invalidate();
        if (fermee) {
            // Cleared before notifying, so a parent that reads dessin_exclusion() in its handler
            // sees the drawing as finished.
            m_dessin_exclusion = false;
            actualise_controles_image();
            notifie(CMD_EXCLUSION_FERMEE);
            notifie(CMD_FIN_ACTION);
        }
        return;
    }
    fin_glisse();
    notifie(CMD_FIN_ACTION);
}

void CImageWnd::fin_glisse()
{
    const bool glisse = m_mode_glisse != 0;
    // Label mode 1 belongs to the drag and ends with it; mode 2, set by a zoom, is left for
    // OnTimer to end.
    m_mode_libelle = m_mode_libelle == 1 ? 0 : m_mode_libelle;
    m_mode_glisse = 0;
    if (m_mire_modifiee) {
        // Reset before the notification, so a call back into this method cannot announce the same
        // change twice.
        m_mire_modifiee = false;
        notifie(CMD_MIRE_MODIFIEE);
    }
    // After a real drag the cursor stays as it is until the next mouse move chooses one.
    if (!glisse)
        met_curseur(IDC_ARROW);
    actualise_controles_image();
    Invalidate();
}

void CImageWnd::OnLButtonDblClk(CPoint point)
{
    m_mode_glisse = 0;
    if (m_dessin_exclusion)
        return;
    // Stored in image pixels before the command goes out, as the command carries no position and
    // the parent reads it through point_double_clic().
    m_point_double_clic = m_geo.vers_image(point);
    notifie(CMD_DOUBLE_CLIC);
}

// ---- exclusion buttons and keys ----

void CImageWnd::commence_exclusion()
{
    if (!m_droit_edition)
        return;
    if (!m_dessin_exclusion && m_exclusions) {
        // The new polygon becomes the last of the list, which annule_exclusion relies on to find
        // it.
        m_exclusions->commence_polygone();
        m_dessin_exclusion = true;
        m_exclusion_selectionnee = 0;
        if (QWidget* w = widget())
            w->setFocus();
        met_curseur(IDC_CROSS);
        actualise_controles_image();
        Invalidate();
    }
    notifie(CMD_FIN_ACTION);
}

void CImageWnd::supprime_exclusion()
{
    if (!m_droit_edition)
        return;
    if (m_exclusions && !m_exclusions->polygones().IsEmpty()) {
        // Polygons are numbered from 1; with none selected (0), the first is removed.
        m_exclusions->retire_polygone(m_exclusion_selectionnee > 0 ? m_exclusion_selectionnee : 1);
        // The cast yields null for another kind of parent, which then gets just the commands
        // below.
        if (auto* vue = dynamic_cast<CImageCompteurView*>(m_parent))
            vue->exclusion_supprimee();
        m_exclusion_selectionnee = 0;
        Invalidate();
        // A removal is announced with the same command as a closed polygon.
        notifie(CMD_EXCLUSION_FERMEE);
    }
    notifie(CMD_FIN_ACTION);
}

void CImageWnd::annule_exclusion()
{
    // The unfinished polygon is the last one, and numbering starts at 1, so its number is the
    // count itself.
    if (m_exclusions && !m_exclusions->polygones().IsEmpty())
        m_exclusions->retire_polygone(m_exclusions->polygones().GetCount());
    m_dessin_exclusion = false;
    // An empty rectangle contains no point, so the old cancel zone cannot catch a click in the
    // next drawing.
    m_zone_annulation = CRect();
    actualise_controles_image();
    Invalidate();
    notifie(CMD_EXCLUSION_ANNULEE);
    notifie(CMD_FIN_ACTION);
    met_curseur(IDC_ARROW);
}

void CImageWnd::OnChar(int touche)
{
    // 0x1B is the Escape key.
    if (touche == 0x1B && m_dessin_exclusion)
        annule_exclusion();
}

void CImageWnd::bascule_image()
{
    // Cycles from the normal view to working image 1, then image 2, then back; image 2 is skipped
    // when absent or empty.
    const bool b = m_image_b && !m_image_b->est_vide();
    if (m_vue_normale) {
        m_vue_normale = false;
        m_image_travail = 1;
    } else if (m_image_travail == 1 && b) {
        m_image_travail = 2;
    } else {
        m_vue_normale = true;
    }
    actualise_controles_image();
    Invalidate();
    notifie(CMD_FIN_ACTION);
}

// ---- zoom ----

void CImageWnd::zoom_molette(int delta, CPoint point)
{
    const int s = m_geo.cote_affichage;
    if (!m_image_presente || !CRect(0, 0, s, s).PtInRect(point))
        return;
    // Counts whole notches: a delta of 240 makes two steps, while 60 makes none and is not carried
    // over.
    const int pas = std::abs(delta) / 120;
    bool zoome = false;
    // The |= keeps an earlier success: one level below the limit, three notches zoom once and
    // still count as a change.
    for (int i = 0; i < pas; ++i)
        zoome |= m_geo.zoom(delta > 0, point);
    if (!zoome)
        return;
    rescale_mire();
    m_mode_libelle = 2;
    SetTimer(TIMER_LIBELLE, DUREE_LIBELLE_ZOOM_MS);
    met_curseur(m_geo.zoome() ? ID_CURSEUR_ZOOM : IDC_ARROW);
    actualise_controles_image();
    Invalidate();
}

void CImageWnd::zoom_controle(bool avant)
{
    if (m_image_presente) {
        const int s = m_geo.cote_affichage;
        // The zoom control gives no pointer position, so the canvas centre stays fixed.
        if (m_geo.zoom(avant, CPoint(s / 2, s / 2))) {
            rescale_mire();
            m_mode_libelle = 2;
            SetTimer(TIMER_LIBELLE, DUREE_LIBELLE_ZOOM_MS);
            actualise_controles_image();
            Invalidate();
        }
    }
    notifie(CMD_FIN_ACTION);
}

void CImageWnd::OnTimer(UINT_PTR id)
{
    if (id != TIMER_LIBELLE)
        return;
    // Stops the timer so that the label expires once per zoom.
    KillTimer(TIMER_LIBELLE);
    // An outline drag begun in the meantime has set mode 1, and its label must survive this timer.
    if (m_mode_libelle == 2)
        m_mode_libelle = 0;
    actualise_controles_image();
    Invalidate();
}

// ---- dropped files ----

void CImageWnd::OnDropFiles(const std::vector<CString>& fichiers)
{
    auto* vue = dynamic_cast<CImageCompteurView*>(m_parent);
    if (!vue || fichiers.empty())
        return;
    // Just the first dropped file is imported; the rest are ignored.
    if (auto* doc = dynamic_cast<CCompteurDoc*>(vue->GetDocument()))
        doc->importe_fichier_image(fichiers.front());
}
