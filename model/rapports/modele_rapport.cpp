/*
 * Reads report template text into ObjetModele descriptions. Bytes are decoded first, the text is
 * cut into lines, and analyse_lignes_modele passes each line to analyse_ligne_modele, which splits
 * it at ":" and picks a builder by keyword. The builders read values by position through Valeurs,
 * whose views point into the line, so the line's text must stay alive and unchanged while an
 * object is built. There is no error path: a missing or malformed value becomes 0 or empty, and a
 * line that fits no keyword is skipped.
 */
#include "model/rapports/modele_rapport.h"

#include "platform/core/codepage.h"
#include "platform/core/number_text.h"

#include <climits>
#include <string>

namespace {

bool est_blanc(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }
bool est_chiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

// Empty parts are kept, because values are found by position: "a,,b" gives "a", "" and "b". The
// result is never empty; an empty text gives one empty part.
std::vector<std::u16string_view> decoupe(std::u16string_view texte, char16_t separateur)
{
    std::vector<std::u16string_view> parties;
    size_t debut = 0;
    for (;;) {
        const size_t pos = texte.find(separateur, debut);
        if (pos == std::u16string_view::npos) {
            // After a final separator debut equals the text's size, which substr accepts, so "a,"
            // gives "a" and "".
            parties.push_back(texte.substr(debut));
            return parties;
        }
        parties.push_back(texte.substr(debut, pos - debut));
        debut = pos + 1;
    }
}

// The values of a line, with what a short line lacks read as empty.
class Valeurs {
public:
    explicit Valeurs(std::vector<std::u16string_view> v) : m_v(std::move(v)) {}
    std::u16string_view brut(int numero) const  // numbered from 1
    {
        return numero >= 1 && numero <= static_cast<int>(m_v.size()) ? m_v[static_cast<size_t>(numero - 1)]
                                                                      : std::u16string_view();
    }
    double decimal(int n) const { return lit_decimal_modele(brut(n)); }
    int entier(int n) const { return lit_entier_modele(brut(n)); }
    COLORREF couleur(int n) const { return lit_couleur_modele(brut(n)); }
    CString texte(int n) const { return CString(brut(n)); }
    // Escapes are replaced after the line has been split, so "\comma" inside a text can't act as a
    // separator.
    CString texte_echappe(int n) const { return remplace_echappements_modele(CString(brut(n))); }

private:
    std::vector<std::u16string_view> m_v;
};

// Values 1 to 7 mean the same for every keyword, so the builders' own values begin at 8.
void lit_commun(const Valeurs& v, ObjetModele& o, bool echappe)
{
    o.gauche = v.decimal(1);
    o.haut = v.decimal(2);
    o.droite = v.decimal(3);
    o.bas = v.decimal(4);
    o.texte = echappe ? v.texte_echappe(5) : v.texte(5);
    o.nom = echappe ? v.texte_echappe(6) : v.texte(6);
    (void)v.entier(7);  // read and not used
}

// Takes four values in a row from premier: drawn flag, width, pen style, colour. With premier 8
// that is values 8 to 11.
CBorderLine lit_ligne(const Valeurs& v, int premier)
{
    CBorderLine l;
    l.SetDrawn(v.entier(premier));
    l.SetWidth(v.decimal(premier + 1));
    l.SetPenStyle(v.entier(premier + 2));
    l.SetColor(v.couleur(premier + 3));
    return l;
}

ObjetModele objet_forme(const Valeurs& v, int type)
{
    ObjetModele o;
    o.type = type;
    lit_commun(v, o, true);
    // With 0 in value 8 the frame keeps its defaults and values 9 to 11 are ignored, but they
    // still hold their places: the fill flag is value 12 either way.
    if (v.entier(8) != 0)
        o.bordure = lit_ligne(v, 8);
    o.rempli = v.entier(12);
    if (o.rempli != 0)
        o.couleur_remplissage = v.couleur(13);
    return o;
}

ObjetModele objet_ligne(const Valeurs& v)
{
    ObjetModele o;
    o.type = OBJET_RAPPORT_LIGNE;
    lit_commun(v, o, true);
    // A line has no drawn flag among its values, so lit_ligne doesn't fit here: width comes first,
    // at 8, and GetDrawn() stays 0 for this object.
    o.bordure.SetWidth(v.decimal(8));
    o.bordure.SetPenStyle(v.entier(9));
    o.bordure.SetColor(v.couleur(10));
    return o;
}

ObjetModele objet_texte(const Valeurs& v, int type)
{
    ObjetModele o;
    o.type = type;
    lit_commun(v, o, true);
    o.police = v.texte(8);
    o.taille = v.entier(9);
    o.gras = v.entier(10);
    o.italique = v.entier(11);
    o.souligne = v.entier(12);
    o.barre = v.entier(13);
    o.couleur_texte = v.couleur(14);
    o.alignement = v.entier(15);
    o.jeu_caracteres = v.entier(16);
    return o;
}

ObjetModele objet_image(std::u16string_view valeurs)
{
    // Every trailing ";" goes before the values are split.
    while (!valeurs.empty() && valeurs.back() == u';')
        valeurs.remove_suffix(1);
    const Valeurs v(decoupe(valeurs, u','));
    ObjetModele o;
    o.type = OBJET_RAPPORT_IMAGE;
    // Value 5 is the path and goes unescaped into both texte and chemin_image, so a folder name
    // that begins like an escape, such as "\comma", keeps its backslash.
    lit_commun(v, o, false);
    o.chemin_image = v.texte(5);
    o.bordure = lit_ligne(v, 8);
    return o;
}

ColonneModele objet_colonne(std::u16string_view texte)
{
    // A whole column is one comma-separated value of the grid line, hence the inner separator "#";
    // the title at 10 isn't unescaped.
    const Valeurs v(decoupe(texte, u'#'));
    ColonneModele c;
    c.largeur = v.decimal(1);
    c.police = v.texte(2);
    c.taille = v.entier(3);
    c.italique = v.entier(4);
    (void)v.entier(5);  // read, not stored
    c.gras = v.entier(6);
    c.barre = v.entier(7);
    c.valeur_8 = v.entier(8);
    c.alignement = v.entier(9);
    c.titre = v.texte(10);
    c.jeu_caracteres = v.entier(11);
    return c;
}

ObjetModele objet_grille(const Valeurs& v)
{
    ObjetModele o;
    o.type = OBJET_RAPPORT_GRILLE;
    lit_commun(v, o, true);
    o.bordure = lit_ligne(v, 8);
    o.lignes_colonnes = lit_ligne(v, 12);
    o.lignes_rangees = lit_ligne(v, 16);
    o.rangees_par_pouce = v.entier(20);
    const std::u16string_view colonnes = v.brut(21);
    // Without this test an empty value would still give one part, and so one column made of
    // defaults.
    if (!colonnes.empty())
        for (std::u16string_view c : decoupe(colonnes, u'|'))
            o.colonnes.push_back(objet_colonne(c));
    return o;
}

}  // namespace

double lit_decimal_modele(std::u16string_view valeur) noexcept
{
    // The template files write '.', whatever desktop reads them.
    return read_leading_number(valeur, u'.').value_or(0.0);
}

int lit_entier_modele(std::u16string_view valeur) noexcept
{
    size_t i = 0;
    while (i < valeur.size() && est_blanc(valeur[i]))
        ++i;
    bool negatif = false;
    // Either sign is consumed, and digits must follow it directly: "- 5" gives 0.
    if (i < valeur.size() && (valeur[i] == u'+' || valeur[i] == u'-'))
        negatif = valeur[i++] == u'-';
    long long n = 0;
    while (i < valeur.size() && est_chiffre(valeur[i])) {
        // Digits past this bound are consumed but not added, so n stays below 22 thousand million
        // and can't overflow a long long. "99999999999" stops growing at 9999999999 and is then
        // clamped to INT_MAX.
        if (n <= static_cast<long long>(INT_MAX) + 1)
            n = n * 10 + (valeur[i] - u'0');
        ++i;
    }
    if (negatif)
        n = -n;
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

COLORREF lit_couleur_modele(std::u16string_view valeur) noexcept
{
    // The int clamp applies first: a number above 2147483647 arrives as 2147483647.
    return static_cast<COLORREF>(lit_entier_modele(valeur));
}

CString remplace_echappements_modele(CString texte)
{
    // The order of the passes is free. "\colon" doesn't occur within "\semicolon", and no
    // replacement brings in a backslash or a letter that could form a new escape.
    texte.Replace(u"\\colon", u":");
    texte.Replace(u"\\semicolon", u";");
    texte.Replace(u"\\comma", u",");
    texte.Replace(u"\\newline", u"\r\n");
    return texte;
}

std::optional<ObjetModele> analyse_ligne_modele(std::u16string_view ligne)
{
    const std::vector<std::u16string_view> parties = decoupe(ligne, u':');
    // A bare ":" inside a value makes three parts and loses the whole line, which is why texts
    // must write "\colon".
    if (parties.size() != 2)
        return std::nullopt;
    // The keyword is compared exactly, so a leading blank or a capital letter makes the line
    // unknown.
    const std::u16string_view mot = parties[0];
    const std::u16string_view valeurs = parties[1];
    // Tried in this order; the first that matches makes the object.
    if (mot == u"report_box")
        return objet_forme(Valeurs(decoupe(valeurs, u',')), OBJET_RAPPORT_BOITE);
    if (mot == u"report_ellipse")
        return objet_forme(Valeurs(decoupe(valeurs, u',')), OBJET_RAPPORT_ELLIPSE);
    if (mot == u"report_grid")
        return objet_grille(Valeurs(decoupe(valeurs, u',')));
    if (mot == u"report_line")
        return objet_ligne(Valeurs(decoupe(valeurs, u',')));
    if (mot == u"report_picture")
        return objet_image(valeurs);
    if (mot == u"report_field")
        return objet_texte(Valeurs(decoupe(valeurs, u',')), OBJET_RAPPORT_CHAMP);
    if (mot == u"report_label")
        return objet_texte(Valeurs(decoupe(valeurs, u',')), OBJET_RAPPORT_ETIQUETTE);
    return std::nullopt;
}

std::vector<CString> lignes_modele(std::u16string_view texte)
{
    // Each CR goes, wherever it stands: "a\rb" becomes the single line "ab". The parts below are
    // views into this local string, so they are turned into CString before it is destroyed.
    std::u16string sans_cr;
    sans_cr.reserve(texte.size());
    for (char16_t c : texte)
        if (c != u'\r')
            sans_cr += c;
    std::vector<CString> lignes;
    for (std::u16string_view l : decoupe(sans_cr, u'\n'))
        if (!l.empty())
            lignes.emplace_back(l);
    return lignes;
}

std::vector<CString> lignes_texte(const CString& texte)
{
    std::vector<CString> lignes;
    std::u16string_view v = texte.view();
    // A final LF leaves nothing to read, so "a\n" gives one line, while "a\n\nb" gives three, the
    // middle one empty.
    while (!v.empty()) {
        const size_t pos = v.find(u'\n');
        std::u16string_view l = v.substr(0, pos);
        if (!l.empty() && l.back() == u'\r')
            l.remove_suffix(1);
        lignes.emplace_back(l);
        if (pos == std::u16string_view::npos)
            break;
        v.remove_prefix(pos + 1);
    }
    return lignes;
}

std::vector<ObjetModele> analyse_lignes_modele(const std::vector<CString>& lignes)
{
    std::vector<ObjetModele> objets;
    // Skipped lines leave no gap, so an object's index is not its line's index.
    for (const CString& l : lignes)
        if (auto o = analyse_ligne_modele(l.view()))
            objets.push_back(std::move(*o));
    return objets;
}

CString decode_octets_modele(std::string_view octets)
{
    // The choice is made for the input as a whole: one invalid sequence sends all the bytes
    // through Windows-1252, and a leading byte-order mark then stays as three characters.
    if (is_valid_utf8(octets)) {
        if (octets.substr(0, 3) == "\xEF\xBB\xBF")
            octets.remove_prefix(3);
        return CString(decode_codepage(octets, CP_UTF8));
    }
    return CString(decode_codepage(octets, codepage_windows_1252));
}
