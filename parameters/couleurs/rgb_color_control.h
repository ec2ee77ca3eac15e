#pragma once
// CRGBcolorcontrol: the modeless "Color's range" dialog in which the user
// sets the reference colour of one colour class, by typing red, green and
// blue (0..255) or hue (0..360), lightness and saturation (0..100), or with
// the embedded picker; a swatch previews the colour. OK and Cancel go to the
// parent as command 1260 with code 1 or 2: closing the dialog is the host's.

#include "analysis/image/espaces_couleur.h"
#include "parameters/couleurs/cadre_couleur.h"
#include "parameters/couleurs/color_picker.h"
#include "platform/ui/dialog.h"
#include "resource_ids.h"

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <utility>

// Codes of the command 1260 the dialog sends its parent.
enum : int { PLAGE_COULEUR_ACCEPTEE = 1, PLAGE_COULEUR_FERMEE = 2 };
// The stored position when there is none.
inline constexpr int POSITION_AUCUNE = -999999;

class CRGBcolorcontrol : public CDialog {
public:
    explicit CRGBcolorcontrol(CWnd* parent);
    ~CRGBcolorcontrol() override;

    void definit_couleur(int rouge, int vert, int bleu);
    // Writes the colour's texts into the six edits.
    void affiche_couleur();
    // Moves the window to (x, y), pulled back so that its right and bottom
    // edges stay on the screen's available area; the position is stored in
    // any case and used when the window is created.
    void deplace(int x, int y);
    COLORREF donne_couleur() const { return RGB(m_rouge, m_vert, m_bleu); }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    ColorPicker& picker() { return m_picker; }
    CCadrecolore& apercu() { return m_apercu; }
    CPoint position() const { return m_position; }
    // The six texts, in the order red, green, blue, hue, lightness, saturation.
    const std::array<CString, 6>& textes() const { return m_textes; }

private:
    enum Texte { rouge, vert, bleu, teinte, luminosite, saturation };
    void lit_textes();
    void pousse_textes();
    void ecrit_rgb();
    void sur_canal(int texte);
    void sur_tsl(int texte);
    void sur_picker();
    // Runs one edit handler unless its state already came up in this run of
    // rewrites (a pair of roundings that alternate would never settle).
    // The six texts are whole numbers in range that describe the colour.
    bool textes_concordent() const;
    void garde_cascade(int edit, const std::function<void()>& traitement);
    // The colour's hue, lightness and saturation.
    CComposantes_couleur composantes_tsl() const;
    // A field left or OK pressed: a text that is not one whole number is
    // told in the field's words and the field shows again the value the
    // colour keeps; false then.
    bool juge_champ(int texte);
    // Keeps the colour and the texts as they were before the user's first
    // key in the field `texte`.
    void note_entree(int texte);

    CWnd* m_hote;
    ColorPicker m_picker;
    CCadrecolore m_apercu;
    std::array<CString, 6> m_textes{u"225", u"130", u"85", u"", u"", u""};
    BYTE m_rouge = 225, m_vert = 130, m_bleu = 85;
    float m_teinte = 0, m_luminosite = 0, m_saturation = 0;
    CPoint m_position{POSITION_AUCUNE, POSITION_AUCUNE};
    int m_profondeur = 0;
    std::set<std::pair<int, std::array<CString, 6>>> m_etats_vus;
    struct Entree {
        int champ;
        COLORREF couleur;
        std::array<CString, 6> textes;
    };
    std::optional<Entree> m_entree;
    bool m_pousse = false;  // the window writes its texts
};
