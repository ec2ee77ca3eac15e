#pragma once
// CImageCompteurView: the top-left pane of the colony-counter frame. It
// hosts the canvas (CImageWnd, child 1000), gives it the document's picture,
// outline, colony lists, exclusions and legend, and answers the canvas's
// notifications: the working sample's counts, the document's outline and
// remembered counting area, and a recount by the settings view.

#include "analysis/image/simple_image_dib.h"
#include "counter/image_wnd.h"
#include "platform/ui/doc.h"
#include "platform/ui/screen.h"

#include <functional>

class CCompteurDoc;

class CImageCompteurView : public CView, public RecepteurNotifColonie {
public:
    CImageCompteurView();
    ~CImageCompteurView() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object) override;
    void OnDraw(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;

    void OnNotifColonie(const CNotif_colonie& notif) override;
    // The canvas deleted an exclusion zone.
    void exclusion_supprimee();

    CImageWnd& canvas() { return m_canvas; }
    CCompteurDoc* document() const;

    // The legend of the current set, by growth medium (hint 8).
    void definit_legende();
    // How the height of the screen is learnt (the application's, or a
    // test's).
    void definit_hauteur_ecran(std::function<int()> hauteur) { m_hauteur_ecran = std::move(hauteur); }

private:
    void sur_mire_modifiee();
    void sur_exclusion_fermee();
    void sur_exclusion_annulee();
    void sur_double_clic();
    void sur_fin_action();
    void recompte();

    CString m_texte;
    CImageWnd m_canvas;
    // The side the pane was last given.
    int m_cote = 0;
    // Shown while the document is not the active one: a header without
    // pixels.
    CSimple_image_DIB m_image_vide;
    std::function<int()> m_hauteur_ecran = primary_screen_height;
};
