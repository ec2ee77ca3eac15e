#pragma once
// CImageAntibioView: the picture pane of an inhibition-zone frame. It holds
// the canvas, gives it the document's current picture (the working copy
// with the analysis while a sample is reviewed) and keeps the pane square.

#include "antibio/image_antibio_wnd.h"
#include "platform/ui/doc.h"

class CAntibioDoc;
class CEchantillon_antibio;

class CImageAntibioView : public CView {
public:
    // The ANALYSE button of the settings view and the sample number of the
    // report view: where the focus goes after a canvas action.
    enum : int { ID_ANALYSE = 130, ID_NUMERO_ECHANTILLON = 113 };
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

    // The canvas's edits applied to the last recorded sample.
    void sur_diametre_zone(const CNotif_zone& notif);
    void sur_disque_deplace(const CNotif_zone& notif);
    void sur_disques_modifies(const CNotif_disques& notif);
    void sur_fin_action();
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override;
    // How the height of the screen is learnt (tests give theirs).
    void definit_hauteur_ecran(std::function<int()> hauteur) { m_hauteur_ecran = std::move(hauteur); }

private:
    const CEchantillon_antibio* dernier_echantillon() const;
    // The canvas takes the record's discs (and with `textes` each place's
    // labels and flags).
    void redonne_disques(const CEchantillon_antibio& echantillon, bool textes);
    void redonne_textes(const CEchantillon_antibio& echantillon);

    CImageAntibioWnd m_fenetre;
    int m_dernier_cote = 0;
    std::function<int()> m_hauteur_ecran;
};
