#pragma once
// The link to the instrument that holds the plate under the camera: its
// upper and lower lights, its movable background, its mechanical test and
// its firmware-update mode. The application holds at most one; an empty
// pointer means no instrument.

// Link type of a USB link.
inline constexpr int LIAISON_USB = 1;

class CCom_Zent {
public:
    virtual ~CCom_Zent() = default;
    virtual int type_liaison() = 0;
    // Last states the instrument reported, without a new exchange.
    virtual bool etat_lumiere_haute() = 0;
    virtual bool etat_lumiere_basse() = 0;
    // True when the white background is in place; `en_mouvement` tells
    // whether a move is still under way.
    virtual bool etat_fond(bool& en_mouvement) = 0;
    virtual void passe_mode_mise_a_jour() = 0;
    virtual void allume_lumiere_haute() = 0;
    virtual void eteint_lumiere_haute() = 0;
    virtual void allume_lumiere_basse() = 0;
    virtual void eteint_lumiere_basse() = 0;
    virtual void met_fond_blanc() = 0;
    virtual void met_fond_noir() = 0;
    virtual void envoie_demarrage() = 0;
    virtual bool test_mecanique() = 0;
};
