#pragma once
// CImageAntibioView: the picture pane of an inhibition-zone frame. It holds
// the canvas, gives it the document's current picture (the working copy
// with the analysis while a sample is reviewed) and keeps the pane square.

#include "antibio/image_antibio_wnd.h"
#include "platform/ui/doc.h"

class CAntibioDoc;

class CImageAntibioView : public CView {
public:
    CImageAntibioView();
    ~CImageAntibioView() override;

    CAntibioDoc* document() const;
    CImageAntibioWnd& fenetre() { return m_fenetre; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object) override;
    void OnDraw(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    // The pane's side as INI "FrameSizeAntibio" of section "Antibio".
    void enregistre_taille_cadre(int cote);
    // How the height of the screen is learnt (tests give theirs).
    std::function<int()> hauteur_ecran;

private:
    CImageAntibioWnd m_fenetre;
    int m_dernier_cote = 0;
};
