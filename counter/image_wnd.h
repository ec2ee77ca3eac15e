#pragma once
// CImageWnd: the counter canvas. It shows the plate picture square, zoomed
// and panned, with the colony marks of the visible categories, the count
// legend, the dish outline, the exclusion polygons, the labels and the
// on-image controls; and it is where the user corrects the count by hand
// (right button), shapes the counting area and draws exclusions (left
// button), zooms (wheel, zoom control) and drops a picture.
//
// The canvas changes only its own display state and the lists it was given
// (the working sample's colony lists, the session's exclusion list); it
// tells its parent window what happened: numbered commands through the
// parent's OnCmdMsg (control id 1000, code below) and colony records through
// RecepteurNotifColonie when the parent is one. Any window can be its parent
// (the image view, the counter sample dialog).

#include "controls/canevas_colonies.h"
#include "controls/controles_sur_image.h"
#include "model/exclusion.h"
#include "model/liste_colonies.h"
#include "model/mire.h"
#include "platform/ui/wnd.h"
#include "resource_ids.h"

#include <QImage>

#include <array>
#include <memory>
#include <vector>

class CSimple_image_DIB;
struct CClasse_couleur;

// The codes and colony records it sends its parent: controls/canevas_colonies.h.

// Control id of the canvas in its parent (and of its zoom control in it).
inline constexpr UINT ID_CANVAS_COMPTEUR = 1000;
// Commands of the on-image push controls are their picture ids:
// ID_DESSINE_EXCLUSION, ID_SUPPRIME_EXCLUSION and ID_BASCULE_TRAVAIL.
// The zoomed canvas's cursors are ID_CURSEUR_ZOOM and ID_CURSEUR_MAIN.
// Exclusion polygons are kept in units of 1/10000 of the picture's side.
inline constexpr double UNITES_EXCLUSION = 10000.0;
// The label timer.
inline constexpr UINT_PTR TIMER_LIBELLE = 1;
inline constexpr UINT DUREE_LIBELLE_ZOOM_MS = 1800;

// The canvas's geometry: the plate square of side `cote_image` shown in a
// display square of side `cote_affichage`, zoomed by 1.25 per level and
// panned by the window origin (image pixels).
struct GeometrieCanvas {
    int cote_image = 480;
    int cote_affichage = 480;
    int niveau = 0;
    int niveau_max = 0;
    float facteur = 1.0f;
    double origine_x = 0;  // top-left corner of the visible window, image pixels
    double origine_y = 0;

    bool zoome() const { return niveau > 0; }
    float echelle() const;
    // The window origin in display pixels, rounded.
    CPoint origine_affichage() const;
    CPoint vers_image(CPoint affichage) const;
    // Zoom back to the whole picture; the maximum level for the height.
    void reinitialise(int hauteur);
    // One step in (true) or out about display point p; false when at the
    // limit.
    bool zoom(bool avant, CPoint p);
    // Keeps the visible window inside the picture.
    void borne();

    static float facteur_max(int hauteur);
    static int niveau_max_pour(int hauteur);
};

class CImageWnd : public CWnd, public CanevasColonies {
public:
    CImageWnd();
    ~CImageWnd() override;

    // Creates the canvas as a visible child `id` of `parent` over `rect`.
    bool Create(CWnd* parent, UINT id, const CRect& rect) override;
    CWnd* parent() const { return m_parent; }

    // ---- the record's face (CanevasColonies)
    QWidget* widget() const override { return CWnd::widget(); }
    void redessine() override { Invalidate(); }
    void definit_legende(const Cparametre& p) override;

    // ---- what the owner gives ----
    void definit_image(CSimple_image_DIB* image, float largeur_mm, bool resultat, bool camera, bool vue_normale,
                       CSimple_image_DIB* image_a, CSimple_image_DIB* image_b) override;
    void definit_mire(const CMire& mire) override;
    void definit_categories(int nombre, const CClasse_couleur* classes, bool style, const COLORREF paire[2]);
    void definit_categories_couleurs(int nombre, const COLORREF (*paires)[2], bool style, const COLORREF paire[2]);
    void definit_noms_categories(int nombre, const CString* noms);
    void affiche_categorie(int indice, bool visible) override;
    void definit_listes(CListe_colonies* detectees, CListe_colonies* ajoutees, CListe_colonies* supprimees) override;
    void definit_exclusions(ExclusionsCanevas* exclusions) override { m_exclusions = exclusions; }
    // Editing by hand is allowed (the user's edit right).
    void definit_droit_edition(bool droit) override { m_droit_edition = droit; }

    // The picture drawn into a new side x side (1000) picture, whole image,
    // no controls: the normal view (marks when the result is shown) with
    // `marques`, the working view without. Null picture on failure.
    QImage dessine_bitmap(bool marques, int cote = 1000) override;
    // Draws the canvas into `dc` of side `cote`.
    void dessine(CDC& dc, int cote, bool vue_travail, bool mode_bitmap);

    // ---- input (client coordinates) ----
    void OnRButtonDown(CPoint point);
    void OnLButtonDown(CPoint point);
    void OnLButtonUp(CPoint point);
    void OnMouseMove(bool bouton_gauche, CPoint point);
    void OnLButtonDblClk(CPoint point);
    // Wheel delta (120 a step) at a client point.
    void zoom_molette(int delta, CPoint point) override;
    void OnChar(int touche) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(int cx, int cy);
    // Files dropped on the canvas (local paths, in order).
    void OnDropFiles(const std::vector<CString>& fichiers);
    bool accepte_fichiers() const;

    // Commands of the on-image controls.
    void bascule_image();
    void commence_exclusion() override;
    void supprime_exclusion();
    void zoom_controle(bool avant);
    void actualise_controles_image();

    // ---- state read by the owners ----
    const CMire& mire() const override { return m_mire; }
    CPoint point_double_clic() const override { return m_point_double_clic; }
    bool dessin_exclusion() const override { return m_dessin_exclusion; }
    bool vue_normale() const { return m_vue_normale; }
    int image_travail() const { return m_image_travail; }
    bool resultat() const override { return m_resultat; }
    int hauteur_image() const { return m_geo.cote_image; }
    float largeur_mm() const { return m_largeur_mm; }
    int nombre_categories() const { return m_nombre_categories; }
    // Half the cursor width (the click tolerance) in display pixels.
    static int tolerance_affichage();
    // The label height for a display side.
    int hauteur_texte(int cote, bool ecran) const;
    CControlSurImage& controle(int id);

    // Counts for the legend (written by the settings view), then a repaint:
    // the marks of the new count are drawn with them.
    void definit_totaux(int total, float concentration) override;
    int m_total = 0;
    float m_concentration = 0.0f;
    // The controls are shown (instrument link of the USB kind).
    bool m_controles_instrument = false;
    // Screen size the exclusion polygons are measured against.
    CSize m_ecran{1920, 1080};

private:
    void notifie(int code);
    void notifie_colonie(int code, const CMarque_colonie& marque);
    void met_curseur(int curseur);
    void rescale_mire();
    void mire_vers_image();
    void annule_exclusion();
    void fin_glisse();
    void dessine_libelle(CDC& dc, const CString& texte, int x, int y, int t, COLORREF couleur, bool droite,
                         bool translucide, CRect* boite = nullptr);
    int ajoute_categorie_clic() const;
    CPoint borne_pointeur(CPoint p) const;
    double tolerance_image() const;

    CWnd* m_parent = nullptr;
    UINT m_id = ID_CANVAS_COMPTEUR;

    CSimple_image_DIB* m_image = nullptr;
    CSimple_image_DIB* m_image_a = nullptr;
    CSimple_image_DIB* m_image_b = nullptr;
    float m_largeur_mm = 0.0f;
    bool m_image_presente = false;
    GeometrieCanvas m_geo;

    bool m_resultat = false;
    bool m_camera = false;
    bool m_vue_normale = true;
    int m_image_travail = 1;

    CListe_colonies* m_detectees = nullptr;
    CListe_colonies* m_ajoutees = nullptr;
    CListe_colonies* m_supprimees = nullptr;
    ExclusionsCanevas* m_exclusions = nullptr;

    static constexpr int k_categories = 8;
    std::array<COLORREF, k_categories> m_contrastees{};
    std::array<COLORREF, k_categories> m_affichees{};
    std::array<CString, k_categories> m_noms;
    std::array<bool, k_categories> m_visibles{};
    int m_nombre_categories = 0;
    int m_nombre_visibles = 0;
    bool m_style = false;
    COLORREF m_paire[2] = {};

    CMire m_mire;
    CMire m_mire_ecran;
    bool m_mire_affichee = false;
    bool m_mire_modifiee = false;

    bool m_dessin_exclusion = false;
    int m_exclusion_selectionnee = 0;
    CRect m_zone_annulation;
    CPoint m_souris;

    int m_mode_glisse = 0;
    CRect m_boite_glisse;
    CPoint m_depart_glisse;
    int m_mode_libelle = 0;
    CPoint m_point_double_clic;
    bool m_droit_edition = true;

    CControlZoom m_zoom;
    CControlSurImage m_bascule{ID_BASCULE_TRAVAIL};
    CControlSurImage m_dessine{ID_DESSINE_EXCLUSION};
    CControlSurImage m_supprime{ID_SUPPRIME_EXCLUSION};
    CSablier m_sablier;
};
