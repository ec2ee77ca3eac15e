#pragma once
// The report template text: one line per drawing object ("report_box:",
// "report_field:", ...), values separated by ",", positions in inches, font
// sizes in tenths of a point, colours as decimal COLORREF numbers. This is the
// reader only: it turns a template text into descriptions of objects, which
// the report layer (reports/) makes into drawing objects. No Qt, no locale:
// numbers read "." as the decimal sign whatever the user's settings.

#include "platform/core/cstring.h"
#include "platform/core/types.h"

#include <optional>
#include <string_view>
#include <vector>

// Type codes of the report objects, as the template keywords create them.
enum TypeObjetRapport : int {
    OBJET_RAPPORT_AUCUN = 0,
    OBJET_RAPPORT_GRILLE = 1,
    OBJET_RAPPORT_CHAMP = 2,
    OBJET_RAPPORT_ETIQUETTE = 3,
    OBJET_RAPPORT_BOITE = 4,
    OBJET_RAPPORT_ELLIPSE = 5,
    OBJET_RAPPORT_LIGNE = 6,
    OBJET_RAPPORT_IMAGE = 7,
};

// Section types of a report.
enum TypeSectionRapport : int {
    SECTION_ORDINAIRE = 0,
    SECTION_PREMIERE_PAGE = 1,
    SECTION_DERNIERE_PAGE = 2,
};

// One kind of line of a report object: a frame, the lines between grid
// columns or under grid rows, or a line itself.
class CBorderLine {
public:
    virtual ~CBorderLine() = default;

    int GetDrawn() const { return m_drawn; }
    void SetDrawn(int drawn) { m_drawn = drawn; }
    int GetPenStyle() const { return m_pen_style; }
    void SetPenStyle(int style) { m_pen_style = style; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    double GetWidth() const { return m_width; }
    void SetWidth(double width) { m_width = width; }
    void Set(const CBorderLine& other)
    {
        m_drawn = other.m_drawn;
        m_pen_style = other.m_pen_style;
        m_color = other.m_color;
        m_width = other.m_width;
    }

private:
    int m_drawn = 0;
    int m_pen_style = 0;
    COLORREF m_color = 0;
    double m_width = 0;  // inches; 0 = the thinnest line of the device
};

// One column of a grid as the template gives it.
struct ColonneModele {
    double largeur = 0;  // inches; 0 = a share of the free width
    CString police;
    int taille = 0;      // tenths of a point
    int italique = 0;
    int gras = 0;
    int barre = 0;
    int valeur_8 = 0;    // kept, not used in drawing
    int alignement = 0;  // text-drawing alignment flags
    CString titre;       // kept, not drawn
    int jeu_caracteres = 0;
};

// One object of a template line, with every value the keyword carries.
struct ObjetModele {
    int type = OBJET_RAPPORT_AUCUN;
    double gauche = 0, haut = 0, droite = 0, bas = 0;  // inches from the page's top-left corner
    CString texte;
    CString nom;
    CBorderLine bordure;          // frame; the line itself for a line; a grid's outer frame
    CBorderLine lignes_colonnes;  // grids
    CBorderLine lignes_rangees;   // grids
    int rempli = 0;
    COLORREF couleur_remplissage = 0;
    CString police;
    int taille = 0;  // tenths of a point
    int gras = 0, italique = 0, souligne = 0, barre = 0;
    COLORREF couleur_texte = 0;
    int alignement = 0;  // 0 left, 1 centred, 2 right
    int jeu_caracteres = 0;
    CString chemin_image;  // pictures
    int rangees_par_pouce = 0;  // grids
    std::vector<ColonneModele> colonnes;  // grids
};

// Leading decimal number of a value, "." as decimal sign in every locale:
// leading blanks, a sign, digits, a fraction, an exponent; reading stops at
// the first other character; no number gives 0.
double lit_decimal_modele(std::u16string_view valeur) noexcept;
// Leading decimal integer (blanks, sign, digits; then anything); no number
// gives 0; values beyond the int range are clamped.
int lit_entier_modele(std::u16string_view valeur) noexcept;
// A colour written as a decimal integer.
COLORREF lit_couleur_modele(std::u16string_view valeur) noexcept;

// The four escapes of template texts: "\colon", "\semicolon", "\comma",
// "\newline" (the last gives CR LF).
CString remplace_echappements_modele(CString texte);

// The object of one template line; nothing for a line that is no object
// line (no keyword, an unknown one, or more than one ":").
std::optional<ObjetModele> analyse_ligne_modele(std::u16string_view ligne);

// The non-empty lines of a template text (CR removed, split at LF).
std::vector<CString> lignes_modele(std::u16string_view texte);

// The lines of a text file (LF or CR LF), as text mode reads them: every
// line, empty ones included, a CR only dropped before its LF.
std::vector<CString> lignes_texte(const CString& texte);

// Every object of the lines, in order.
std::vector<ObjetModele> analyse_lignes_modele(const std::vector<CString>& lignes);

// Template bytes from a file: UTF-8 when they are valid UTF-8 (a byte-order
// mark is dropped), else Windows-1252.
CString decode_octets_modele(std::string_view octets);
