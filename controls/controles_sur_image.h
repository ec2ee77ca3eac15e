#pragma once
// The controls and pictures drawn over the plate image of both canvases:
// the three instrument buttons (background, lower light, upper light), a
// push control with one picture, the zoom control, and the overlays the
// canvas draws itself (first-disc badge, disc-order arrow, hourglass).
// Every element is a square placed from one size value w (the canvas's image
// area) and drawn by the canvas in its own painting from a picture resource;
// the child windows only take the mouse.

#include "platform/ui/wnd.h"
#include "resource_ids.h"

#include <QImage>

class QWidget;

// The code both image canvases send their parent after each mouse, key, zoom
// or button action.
inline constexpr int CMD_FIN_ACTION = -10;

// What the instrument buttons ask of the instrument link.
class EclairageInstrument {
public:
    virtual ~EclairageInstrument() = default;
    // True when the white background is in place.
    virtual bool etat_fond() = 0;
    virtual void met_fond_noir() = 0;
    virtual void met_fond_blanc() = 0;
    virtual bool etat_lumiere_basse() = 0;
    virtual void allume_lumiere_basse() = 0;
    virtual void eteint_lumiere_basse() = 0;
    virtual bool etat_lumiere_haute() = 0;
    virtual void allume_lumiere_haute() = 0;
    virtual void eteint_lumiere_haute() = 0;
};

// Position, size and picture of one element.
class ElementSurImage {
public:
    int x = 0;
    int y = 0;
    int taille = 0;
    // The picture resource `id`; empty when the resources lack it.
    void charge_image(int id);
    const QImage& image() const { return m_image; }
    // The picture stretched to taille x taille at (px, py), smoothed.
    void dessine_image(CDC& dc, int px, int py) const;

private:
    QImage m_image;
};

// A child window of the canvas that paints nothing and passes its mouse to
// the element.
class ControleSurImage : public CWnd, public ElementSurImage {
public:
    ~ControleSurImage() override;
    bool Create(CWnd* parent, UINT id);
    CWnd* parent() const { return m_parent; }

    virtual void OnLButtonDown(CPoint) {}
    virtual void OnLButtonDblClk(CPoint p) { OnLButtonDown(p); }
    virtual void OnLButtonUp(CPoint) {}
    virtual void OnMouseMove(CPoint) {}

protected:
    // Moves the window onto the element's place (size x size squares).
    virtual void deplace_fenetre();
    void commande(UINT id, int code);

private:
    CWnd* m_parent = nullptr;
};

// The three instrument buttons: a picture per state (on or off, enabled or
// not); a click asks the link for the opposite state.
class BoutonInstrument : public ControleSurImage {
public:
    struct Images {
        int allume_actif, allume_inactif, eteint_actif, eteint_inactif;
    };
    BoutonInstrument(Images images, double facteur_y);
    void set_liaison(EclairageInstrument* liaison) { m_liaison = liaison; }
    void place(int w);
    void set_etat(bool allume, bool actif);
    void dessine(CDC& dc) const { dessine_image(dc, x, y); }
    void OnLButtonDown(CPoint p) override;
    int image_id() const { return m_image_id; }

protected:
    virtual void bascule(EclairageInstrument& liaison) = 0;

private:
    Images m_images;
    double m_facteur_y;
    int m_image_id = 0;
    EclairageInstrument* m_liaison = nullptr;
};

class CControleCapotFondButton : public BoutonInstrument {
public:
    CControleCapotFondButton();

protected:
    void bascule(EclairageInstrument& liaison) override;
};

class CControleLumBasButton : public BoutonInstrument {
public:
    CControleLumBasButton();

protected:
    void bascule(EclairageInstrument& liaison) override;
};

class CControleLumHautButton : public BoutonInstrument {
public:
    CControleLumHautButton();

protected:
    void bascule(EclairageInstrument& liaison) override;
};

// A push control with one picture; its picture id is also the command it
// sends the canvas: code 0xFFFF when pressed, 0xFFFE when released (or when
// the mouse leaves it while pressed).
class CControlSurImage : public ControleSurImage {
public:
    enum : int { code_appui = 0xFFFF, code_relache = 0xFFFE };
    explicit CControlSurImage(int image_id);
    int image_id() const { return m_image_id; }
    // Size w x s; x from factor a (b with the alternative flag), y from c.
    void place(int w, bool alternatif, double s, double a, double b, double c);
    void place(int w, double s, double a, double c) { place(w, false, s, a, a, c); }
    void dessine(CDC& dc) const { dessine_image(dc, x, y); }
    void OnLButtonDown(CPoint p) override;
    void OnLButtonUp(CPoint p) override;
    void OnMouseMove(CPoint p) override;
    bool presse() const { return m_presse; }

private:
    int m_image_id;
    bool m_presse = false;
};

// The zoom control: its upper half zooms in, its lower half out (command
// 1000, code 0xFFFF or 0xFFFE), repeated while the button is held: after
// 700 ms, then 200 ms, then 25 ms less each time down to 100 ms.
class CControlZoom : public ControleSurImage {
public:
    enum : int { k_commande = 1000, zone_haute = -1, zone_basse = -2, aucune = -3 };
    CControlZoom();
    void place(int w, bool alternatif);
    void dessine(CDC& dc) const { dessine_image(dc, x, y); }
    // The window: MulDiv(size, 47, 128) wide, centred on the picture.
    int largeur_fenetre() const;
    int gauche_fenetre() const { return x + (taille - largeur_fenetre()) / 2; }
    // The zone of a point by its y in the window.
    int zone_touchee(int py) const;
    // Next repeat period after `periode`.
    static int periode_suivante(int periode);

    void OnLButtonDown(CPoint p) override;
    void OnLButtonUp(CPoint p) override;
    void OnMouseMove(CPoint p) override;
    void OnTimer(UINT_PTR id) override;
    int direction() const { return m_direction; }
    int periode() const { return m_periode; }
    // Squared distance the mouse may move before the repeat stops.
    static int seuil_deplacement();

protected:
    void deplace_fenetre() override;

private:
    void arrete();
    CPoint m_appui;
    int m_direction = aucune;
    int m_periode = 0;
};

// The badge on disc number 1.
class CMarque_premier_disque : public ElementSurImage {
public:
    CMarque_premier_disque();
    void place(int w);
    void dessine(CDC& dc, int type_boite) const;
};

// The arrow that shows the order of the discs, one picture per plate type.
class CIndicateur_ordre_disques {
public:
    CIndicateur_ordre_disques();
    void place(int w);
    // The picture id for a plate type; 0 for a type that draws nothing.
    static int image_du_type(int type_boite);
    void dessine(CDC& dc, int type_boite) const;
    int x = 0;
    int y = 0;
    int taille = 0;
    int demi_taille = 0;

private:
    ElementSurImage m_images[5];
};

// The hourglass shown while the program is busy.
class CSablier : public ElementSurImage {
public:
    CSablier();
    void place(int w);
    void dessine(CDC& dc) const { dessine_image(dc, x, y); }
};
