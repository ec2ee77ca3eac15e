#pragma once
// ColorPicker: a saturation x hue square (saturation grows to the right, hue
// downward) and, 10 pixels to its right, a 20-pixel lightness bar. Every
// colour change made with the mouse is reported to the parent as command 4
// with code 0xFFFF. The mouse rules work without a window, so tests drive
// them directly.

#include "platform/ui/wnd.h"

#include <QImage>

class ColorPicker : public CWnd {
public:
    enum : int { k_id = 4, k_notification = 0xFFFF, k_largeur_barre = 20, k_ecart = 10 };
    enum : int { glisse_barre = 1, glisse_carre = 2, glisse_aucun = 3 };

    ColorPicker();
    ~ColorPicker() override;

    // The visible child window "Picker" (id 4) on `rect` of `parent`, which
    // receives the notifications.
    bool Create(const CRect& rect, CWnd* parent);

    void definit_couleur(COLORREF couleur);
    COLORREF donne_couleur() const { return m_couleur; }
    // Hue in degrees, lightness and saturation in percent.
    void donne_tsl(float& teinte, float& luminosite, float& saturation) const;
    // A size-wide rectangle centred on `centre` with a bump edge.
    virtual void dessine_marque(CPoint centre, CDC* dc, CSize taille);

    // ---- what the window forwards ----
    void redimensionne(int largeur, int hauteur);
    void bouton_enfonce(int x, int y, bool ctrl, bool shift);
    // A move with the left button held.
    void deplacement(int x, int y, bool ctrl, bool shift);
    void bouton_relache() { m_mode = glisse_aucun; }
    void OnPaint(CDC& dc);

    // ---- state ----
    CPoint marque() const { return m_marque; }
    int mode() const { return m_mode; }
    float teinte() const { return m_teinte; }
    float saturation() const { return m_saturation; }
    float luminosite() const { return m_luminosite; }

private:
    friend class PickerWidget;
    void clic_barre(int y);
    void clic_carre(int x, int y, bool ctrl, bool shift);
    void couleur_des_fractions();
    void notifie();
    // Draws what is marked into its image; throws 1 when an image cannot be made.
    void prepare_images();

    CWnd* m_parent = nullptr;
    QImage m_carre, m_barre;
    bool m_carre_dessine = false;
    bool m_barre_dessinee = false;
    CPoint m_marque;
    int m_mode = glisse_aucun;
    float m_luminosite = 0, m_saturation = 0, m_teinte = 0;
    COLORREF m_couleur = RGB(0, 0, 0);
    int m_largeur_carre = 10, m_hauteur_carre = 10;
    int m_hauteur_barre = 10;
};
