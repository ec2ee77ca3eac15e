#pragma once
// CImageAntibioWnd: the canvas of an inhibition-zone plate. It shows the
// picture with zoom and pan and, once the plate is analysed, every disc, its
// zone ring coloured by category, the code or number and diameter labels,
// the legend of the standard and the counts of manual corrections; it draws
// the 1000 x 1000 picture of the printed record. It never owns the picture.
// The image view and the sample-record dialog both embed it.

#include "analysis/antibio/disque_antibiotique.h"
#include "controls/canevas_zones.h"
#include "controls/controles_sur_image.h"
#include "model/antibio/placement_libelles.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/mire.h"
#include "model/parametre_antibio.h"
#include "platform/ui/wnd.h"
#include "resource_ids.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class CSimple_image_DIB;

class CImageAntibioWnd : public CWnd, public CanevasZones {
public:
    enum : int {
        ID_CANEVAS = 1000,
        ID_SURIMPRESSIONS = IDB_SURIMPRESSIONS,
        ID_BOUTON_FOND = 1001,
        ID_BOUTON_LUMIERE_BASSE = 1002,
        ID_BOUTON_LUMIERE_HAUTE = 1003,
        ID_TIMER_LIBELLE = 1,
        DUREE_LIBELLE_MS = 1800,
        COTE_BITMAP = 1000,
    };
    // Palette of rings, labels and legend.
    enum Couleur : int {
        C_S, C_I, C_R, C_DISQUE, C_NS, C_AUTRE, C_CONTOUR, C_SDD, C_COMPTES, C_NC, C_NOI, NOMBRE_COULEURS
    };
    static const COLORREF PALETTE[NOMBRE_COULEURS];

    CImageAntibioWnd();
    ~CImageAntibioWnd() override;
    CImageAntibioWnd(const CImageAntibioWnd&) = delete;
    CImageAntibioWnd& operator=(const CImageAntibioWnd&) = delete;

    // The visible child window `id` over `rect` of `parent`, with its
    // on-image controls.
    bool Create(CWnd* parent, const CRect& rect, UINT id = ID_CANEVAS) override;
    EnvironnementCanevasAntibio m_environnement;

    // ---- the record's face (CanevasZones)
    QWidget* widget() const override { return CWnd::widget(); }
    void oublie_fenetre() override { Attach(nullptr); }
    void redessine() override { Invalidate(false); }
    EnvironnementCanevasAntibio& environnement() override { return m_environnement; }
    CDisque_antibiotique* table_disques() override { return m_disques; }
    bool abandonne_deplacement() override;

    // ---- setters
    void definit_image(const CSimple_image_DIB* image, float champ_mm, bool analyse, bool direct) override;
    void definit_disques(const CDisque_antibiotique* disques, int rayon_disque, int nombre) override;
    void copie_indicateurs_disques(const CDisque_antibiotique* disques, int nombre) override;
    void definit_textes_zone(int zone, const CString& code, int seuil_r, int seuil_s, int bas, int haut,
                             const CString& sans_interpretation, const CString& marque) override;
    void definit_standard(int norme) override { m_norme = norme; }
    void definit_nombre_antibiotiques(int nombre) override;
    // The category drawn for disc `zone` (a slot outside the table: nothing).
    void definit_categorie_disque(int zone, int categorie);
    // A 1000 x 1000 picture of the drawing in report mode (only the picture
    // when `complet` is false), whatever the zoom and pan.
    QImage dessine_bitmap(bool complet) override;

    // ---- drawing
    void dessine(CDC& dc, int cote, bool image_seule, bool rapport);
    // The code (or number) and the diameter of every disc present (on the
    // screen, every disc whose centre is in the part shown), where the
    // drawing at scale `s` and pan `pan` on a canvas `cote` pixels square
    // puts them (client pixels): beside the disc, inside the canvas, over
    // no disc, across no ring's line where a place beside the disc allows
    // it (so they follow a ring as it is dragged) and, on the screen (not
    // `rapport`), clear of the controls drawn over it; a text that finds no
    // place over no other is left out (no width).
    struct TexteDisque {
        int disque = 0;
        CString libelle, diametre;
        RectangleTexte place_libelle, place_diametre;
    };
    std::vector<TexteDisque> textes_disques(float s, CPoint pan, int cote, bool rapport) const;
    // The texts' letter size at scale `s`: the plate's size on the screen,
    // whatever the zoom.
    double taille_police_textes(float s, bool rapport) const;
    // The controls drawn over the canvas on the screen now (client pixels).
    std::vector<RectangleTexte> controles_dessines() const;
    // The colour of an interpreted ring.
    static COLORREF couleur_categorie(int categorie, double rayon_zone);

    // ---- zoom
    void initialise_zoom(bool reinitialise);
    void zoom_avant(CPoint point);
    void zoom_arriere(CPoint point);
    // Wheel notches of 120 about `point` (client); only inside the client.
    void zoom_molette(int delta, CPoint point) override;

    // ---- controls
    void cree_controles();
    void actualise_boutons_instrument();
    void actualise_controles_image();

    // ---- window messages
    void OnSize(int cx, int cy);
    void OnTimer(UINT_PTR id) override;
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override;
    void OnPaint(CDC& dc, int largeur);
    void sur_depot(const CString& chemin);

    // ---- editing (client coordinates)
    void OnLButtonDown(CPoint point);
    void OnMouseMove(bool bouton_gauche, CPoint point);
    void OnLButtonUp(CPoint point);
    void OnChar(int caractere);
    void OnRButtonDown(CPoint point);
    void OnLButtonDblClk(CPoint point);
    // Client point in image pixels.
    CPoint point_image(CPoint client) const;
    // How far from disc `d`'s centre client point `client` lies on the
    // picture, in unrounded image pixels.
    double distance_image(CPoint client, const CDisque_antibiotique& d) const;
    // The category of entry `i` from its zone radius, by the canvas's rules.
    void reclasse_zone(int i);
    bool edition_possible() const;
    enum : int { ETAT_AUCUN = 0, ETAT_ZONE = 1, ETAT_DISQUE = 4, ETAT_DEPLACEMENT = 5 };
    int m_etat = ETAT_AUCUN;

    // ---- state (the sample dialog and the editing read it)
    bool m_deplace_zone = false;
    bool m_deplace_disque = false;
    int m_rayon_disque = 0;
    int m_nombre_antibiotiques = 6;
    CDisque_antibiotique m_disques[NOMBRE_ANTIBIOTIQUES_MAX];
    int m_seuils_r[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    int m_seuils_s[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    int m_bas[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    int m_haut[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    CString m_codes[NOMBRE_ANTIBIOTIQUES_MAX];
    CString m_sans_interpretation[NOMBRE_ANTIBIOTIQUES_MAX];
    CString m_marques[NOMBRE_ANTIBIOTIQUES_MAX];
    int m_norme = 1;
    CMire m_mire;
    CMire m_mire_modifiee;
    CPoint m_point_double_clic;
    CPoint m_point_clic_droit;
    bool m_ajout = false;
    bool m_suppression = false;
    int m_index_modifie = -1;
    int m_ajouts_manuels = 0;
    int m_suppressions_manuelles = 0;
    bool m_analyse = false;
    bool m_direct = false;
    bool m_libelle_zoom = false;
    float m_champ = 0;
    int m_taille_affichage = 0;
    // The part of the canvas its pane shows at the last paint (client
    // pixels); empty: the whole square.
    CRect m_partie_visible;
    int m_hauteur_image = 0;
    bool m_surimpressions = true;
    bool m_zoome = false;
    int m_pas_zoom = 0;
    int m_pas_max = 0;
    float m_facteur_zoom = 1;
    float m_echelle = 1;
    CPoint m_decalage;
    CRect m_source;  // left, top and side (right - left) in image pixels
    const CSimple_image_DIB* image() const override { return m_image; }

    CControlZoom m_zoom;
    CControlSurImage m_bouton_surimpressions{ID_SURIMPRESSIONS};
    CControleCapotFondButton m_bouton_fond;
    CControleLumBasButton m_bouton_lumiere_basse;
    CControleLumHautButton m_bouton_lumiere_haute;
    CSablier m_sablier;
    CMarque_premier_disque m_marque_premier;
    CIndicateur_ordre_disques m_indicateur_ordre;

private:
    void dessine_legende(CDC& dc, int cote, bool rapport);
    void dessine_cercle(CDC& dc, const CDisque_antibiotique& d, double rayon, bool pointille, COLORREF couleur,
                        float s, CPoint pan) const;
    void place_elements();
    void montre_libelle_zoom();
    void zoom_controle(bool avant);
    CCom_Zent* lien() const;
    int resolution_verticale() const;
    void fin_action();
    void commande(int code);
    void curseur_survol(CPoint point);

    int m_index_glisse = -1;
    double m_rayon_sauve = 0;
    double m_nouveau_rayon = 0;
    CPoint m_centre_sauve;
    // Where the drag began (client), the ring's drawn radius then and the
    // pointer's distance from its centre then (image pixels).
    CPoint m_point_saisi;
    double m_anneau_saisi = 0;
    double m_distance_saisie = 0;
    CPoint m_nouveau_centre;
    CPoint m_dernier_point;
    CRect m_limite;

    const CSimple_image_DIB* m_image = nullptr;
    UINT_PTR m_timer = 0;
    CWnd* m_parent = nullptr;
    UINT m_id = ID_CANEVAS;
    std::unique_ptr<EclairageInstrument> m_eclairage;
};
