/*
 * Stands between the counter document and its picture canvas. Downwards, OnUpdate() turns the
 * document's state into a picture, a view mode, an outline and a legend for the canvas. Upwards,
 * the canvas's notifications change the document, and those that alter the counted area end in
 * recompte(), which hands the work to the settings view. The canvas borrows the document's
 * pictures and lists, so OnUpdate() must run with the image hint whenever the document replaces
 * them. OnSize() also steers the enclosing splitters to keep the pane square.
 */
#include "counter/image_compteur_view.h"
#include "platform/ui/frame.h"
#include "platform/ui/screen.h"

#include "analysis/comptage/couleurs_marquage.h"
#include "analysis/image/espaces_couleur.h"
#include "counter/compteur_doc.h"
#include "counter/legende_canvas.h"
#include "model/parametre.h"
#include "counter/vue_reglages_compteur.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/numeric.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

CSimple_image_DIB image_sans_pixels(int cote)
{
    CSimple_image_DIB image(cote, cote, 24);
    image.libere_pixels();
    return image;
}

} // namespace

CImageCompteurView::CImageCompteurView() : m_image_vide(image_sans_pixels(480))
{
    // The canvas reports through its parent with the identifier it was created with, so these
    // handlers answer only if OnInitialUpdate() passes the same ID_CANVAS_COMPTEUR to Create().
    on_notify(ID_CANVAS_COMPTEUR, CMD_MIRE_MODIFIEE, [this] { sur_mire_modifiee(); });
    on_notify(ID_CANVAS_COMPTEUR, CMD_EXCLUSION_FERMEE, [this] { sur_exclusion_fermee(); });
    on_notify(ID_CANVAS_COMPTEUR, CMD_EXCLUSION_ANNULEE, [this] { sur_exclusion_annulee(); });
    on_notify(ID_CANVAS_COMPTEUR, CMD_DOUBLE_CLIC, [this] { sur_double_clic(); });
    on_notify(ID_CANVAS_COMPTEUR, CMD_FIN_ACTION, [this] { sur_fin_action(); });
}

CImageCompteurView::~CImageCompteurView()
{
    // Detaches only if the document still points here: another view may have been attached since.
    if (CCompteurDoc* doc = document(); doc && doc->vue_image() == this)
        doc->attache_vue_image(nullptr);
}

CCompteurDoc* CImageCompteurView::document() const { return dynamic_cast<CCompteurDoc*>(GetDocument()); }

void CImageCompteurView::OnInitialUpdate()
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    doc->attache_vue_image(this);
    // F8 (the document's image toggle) reaches the canvas of its image view.
    doc->on_command(ID_BASCULE_IMAGE, [doc] {
        if (doc->vue_image())
            doc->vue_image()->canvas().bascule_image();
    });
    CRect client;
    GetClientRect(&client);
    m_canvas.definit_image(doc->image_affichee(), doc->echantillon().m_champ_mm, true, doc->image_camera(), true,
                           nullptr, nullptr);
    m_canvas.definit_exclusions(&doc->exclusions_canevas());
    doc->montre_colonies(m_canvas);
    m_canvas.definit_droit_edition(doc->hote().droit_edition());
    m_canvas.Create(this, ID_CANVAS_COMPTEUR, client);
    OnUpdate(nullptr, HINT_COMPTEUR_IMAGE, nullptr);
}

void CImageCompteurView::OnUpdate(CView*, LPARAM hint, CObject*)
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    // Done ahead of the hint tests, so a change of the user's rights reaches the canvas whatever
    // the hint.
    m_canvas.definit_droit_edition(doc->hote().droit_edition());
    // A new camera frame: the canvas shows the document's frame buffer.
    if (hint == HINT_COMPTEUR_TRAME) {
        m_canvas.Invalidate(false);
        return;
    }
    if (hint == HINT_COMPTEUR_TOUT) {
        if (doc->image_camera())
            m_canvas.Invalidate();
        return;
    }
    // Without a parameter set the canvas keeps what it shows.
    if (hint != HINT_COMPTEUR_IMAGE || !doc->parametre_courant())
        return;
    const float mm = doc->echantillon().m_champ_mm;
    if (!doc->actif()) {
        m_canvas.definit_image(&m_image_vide, mm, false, false, false, nullptr, nullptr);
    } else if (doc->image_comptee() && doc->image_resultat()) {
        const bool halo = doc->parametre_courant()->m_milieu == MILIEU_BAIRD_PARKER;
        // The canvas's own view mode is handed back, so a refresh of a counted picture does not
        // throw the user out of the working view. The two other cases pass resultat as false,
        // which forces the normal view.
        m_canvas.definit_image(doc->image_resultat(), mm, true, doc->image_camera(), m_canvas.vue_normale(),
                               doc->image_travail(), halo ? doc->image_travail_b() : nullptr);
    } else {
        // The null camera of this configuration delivers no live frame: the
        // displayed picture.
        m_canvas.definit_image(doc->image_affichee(), mm, false, doc->image_camera(), true, nullptr, nullptr);
    }
    m_canvas.definit_mire(doc->mire());
    definit_legende();
}

void CImageCompteurView::definit_legende()
{
    CCompteurDoc* doc = document();
    if (const Cparametre* p = doc ? doc->parametre_courant() : nullptr)
        definit_legende_canvas(m_canvas, *p);
}

void CImageCompteurView::OnDraw(CDC*) { m_canvas.Invalidate(); }

// The pane keeps square: its splitter column and the row that holds it take
// one side, bounded by the screen; a square pane's side is the one saved.
void CImageCompteurView::OnSize(UINT type, int cx, int cy)
{
    // The canvas has a widget only after Create(); sizes that arrive earlier are covered by the
    // client rectangle read there.
    if (m_canvas.widget())
        m_canvas.MoveWindow(0, 0, cx, cy);
    // Type 0 is a plain resize; minimised and maximised sizes must not drive the splitters.
    if (type != 0)
        return;
    CSplitterWnd* interne = CSplitterWnd::of_pane(this);
    const bool deux_volets = interne && interne->GetRowCount() * interne->GetColumnCount() == 2;
    // Also ends the recursion: the layout recalculated below can resize this pane and call back
    // here, now with equal sides.
    if (!deux_volets || cx == cy) {
        m_cote = cx;
        // Only a size the user gave is kept for the next frames: the sizes a
        // window passes through while it opens or is restored are not theirs.
        if (deux_volets && CSplitterWnd::sized_by_user(this))
            if (CCompteurDoc* doc = document())
                doc->hote().reglages().WriteProfileInt(u"ColonyCounter", u"FrameSize", cx);
        return;
    }
    const int ecran = m_hauteur_ecran();
    const int a = ecran / 10;
    const int w = std::max(a, cx), h = std::max(a, cy);
    // The side may take 65 % of a screen under 1024 pixels high, else 70 %: 768 gives 499, 1080
    // gives 756.
    const int limite = ecran * (ecran < 1024 ? 65 : 70) / 100;
    // The side that changed leads. With m_cote 500 on a 1080 screen, a pane of 500 x 560 follows
    // its height and one of 560 x 500 its width; both end at 560.
    const int cote = w == m_cote ? std::min(h, limite) : std::min(w, limite);
    // Stored before the layout is recalculated, so that a nested call compares with the new side.
    m_cote = cote;
    int taille = 0, minimum = 0;
    // Read for the minimum alone, which must be handed back unchanged with the new size.
    interne->GetColumnInfo(0, taille, minimum);
    interne->SetColumnInfo(0, cote, minimum);
    CSplitterWnd* externe = CSplitterWnd::of_pane(interne);
    if (externe) {
        externe->GetRowInfo(0, taille, minimum);
        externe->SetRowInfo(0, cote, minimum);
    }
    interne->RecalcLayout();
    if (externe)
        externe->RecalcLayout();
}

bool CImageCompteurView::OnMouseWheel(UINT, short delta, CPoint point)
{
    m_canvas.zoom_molette(delta, point);
    return true;
}

// ---- the canvas's notifications ----

void CImageCompteurView::OnNotifColonie(const CNotif_colonie& notif)
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    // Keeps the index within the category range before the document uses it.
    const int c = std::clamp(notif.categorie, 0, NOMBRE_CATEGORIES_MAX - 1);
    if (notif.code == NOTIF_COLONIE_AJOUTEE || notif.code == NOTIF_COLONIE_RESTAUREE) {
        // Without a count there is no total to correct, so the added colonies are dropped again
        // and the results stay as they are.
        if (!doc->image_comptee()) {
            doc->oublie_colonies_ajoutees();
            return;
        }
        // The halo is asked for only on an added colony; a restored one passes false.
        doc->ajoute_colonie_manuelle(c, notif.compte,
                                     notif.code == NOTIF_COLONIE_AJOUTEE &&
                                         doc->echantillon().colonie_a_halo(notif.categorie));
    } else if (notif.code == NOTIF_COLONIE_SUPPRIMEE) {
        doc->retire_colonie_manuelle(c, notif.compte);
    } else {
        return;
    }
    if (doc->vue_reglages())
        doc->vue_reglages()->resultats_modifies();
}

// Recounts only what was already counted: moving the outline on a fresh picture starts no count.
void CImageCompteurView::recompte()
{
    CCompteurDoc* doc = document();
    if (!doc || !doc->image_comptee() || !doc->vue_reglages())
        return;
    doc->vue_reglages()->active();
    doc->vue_reglages()->compte_et_affiche();
}

void CImageCompteurView::sur_mire_modifiee()
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    const bool drapeau = doc->mire().m_drapeau;
    doc->mire().copie(m_canvas.mire());
    // The outline comes from the canvas but the flag stays the document's, so an edit there cannot
    // switch it.
    doc->mire().m_drapeau = drapeau;
    // Remembered for the next session: the centre from the picture's
    // centre, the size in hundredths of a millimetre.
    const CSimple_image_DIB* image = doc->image_affichee();
    const int largeur = image->largeur();
    if (largeur > 0) {
        const double mm = doc->echantillon().m_champ_mm;
        // With a 90 mm field over 900 pixels, 300 pixels give 3000, that is 30 mm.
        auto centiemes = [&](int pixels) { return to_int_round(pixels * 100.0 * mm / largeur); };
        const CMire& m = doc->mire();
        if (m.m_type == MIRE_RECTANGLE) {
            const CPoint c = m.m_rectangle.CenterPoint();
            // Relative to the middle, so a centred outline stores 0 and still fits a picture of
            // another size. Half the width serves both axes.
            roi_centre_x = c.x - largeur / 2;
            roi_centre_y = c.y - largeur / 2;
            roi_taille_x = centiemes(m.m_rectangle.Width());
            roi_taille_y = centiemes(m.m_rectangle.Height());
        } else if (m.est_cercle()) {
            roi_centre_x = m.m_centre.x - largeur / 2;
            roi_centre_y = m.m_centre.y - largeur / 2;
            // A circle stores its diameter for both sizes; other outline types leave the
            // remembered values alone.
            roi_taille_x = roi_taille_y = centiemes(2 * m.m_rayon);
        }
    }
    // Last, once the document holds the new outline.
    recompte();
}

void CImageCompteurView::sur_exclusion_fermee()
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    doc->SetModifiedFlag(true);
    recompte();
}

void CImageCompteurView::sur_exclusion_annulee()
{
    // Nothing was kept of the polygon.
}

// Marks the document as modified only while it is the active one, and starts no recount itself.
void CImageCompteurView::exclusion_supprimee()
{
    CCompteurDoc* doc = document();
    if (doc && doc->hote().document_actif() == doc)
        doc->SetModifiedFlag(true);
}

void CImageCompteurView::sur_double_clic()
{
    CCompteurDoc* doc = document();
    EditeurParametresCompteur* editeur = editeur_compteur_ouvert();
    // The colour is of use only to an open parameter editor, and needs a counted picture to be
    // read from.
    if (!doc || !doc->image_comptee() || !editeur)
        return;
    if (doc->hote().reglages().modele() == u"K3")
        return;
    const CPoint p = m_canvas.point_double_clic();
    COLORREF couleur = 0;
    if (!doc->comptage().couleur_colonie(p.x, p.y, couleur))
        return;
    CComposantes_couleur hsl;
    rgb_vers_hsl(couleur, hsl);
    // Raises the second HSL component by 5, capped at 100: 40 becomes 45 and 98 becomes 100.
    hsl[1] = std::min(100.0f, hsl[1] + 5.0f);
    editeur->sur_couleur_image(hsl_vers_rgb(hsl));
}

void CImageCompteurView::sur_fin_action()
{
    CCompteurDoc* doc = document();
    if (doc && doc->vue_reglages())
        doc->vue_reglages()->focus_apres_action();
}
