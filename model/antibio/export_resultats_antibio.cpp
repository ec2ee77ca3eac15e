#include "model/antibio/export_resultats_antibio.h"

#include "model/antibio/colonnes_resultats_antibio.h"
#include "model/antibio/cellules_tableur_antibio.h"
#include "model/cellule_csv.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/textfile.h"

#include <charconv>
#include <string>

namespace {

bool colonne_nombre(const TableResultatsAntibio& t, int c)
{
    if (t.mode == MODE_MULTILIGNES)
        return c == COL_DIAMETRE || c == COL_RETENU;
    return t.mode == MODE_DETAILS && c >= 3 && c % 3 == 0 && c <= t.nombre_colonnes - NB_COLONNES_FIN_ANTIBIO;
}

bool colonne_plage(const TableResultatsAntibio& t, int c)
{
    return t.mode == MODE_MULTILIGNES && (c == COL_SEUILS || c == COL_INCERTITUDE);
}

} // namespace

CString texte_affiche_resultats_antibio(const TableResultatsAntibio& table, int colonne, const CString& texte,
                                        const Locale& locale)
{
    return colonne_nombre(table, colonne) ? chiffre_affiche(texte, locale) : texte;
}

std::vector<int> colonnes_exportees_antibio(const TableResultatsAntibio& t)
{
    std::vector<int> colonnes;
    for (int c : ordre_colonnes_antibio(t.mode, t.nombre_colonnes)) {
        const int i = indice_largeur_antibio(t.mode, c, t.nombre_colonnes);
        if (i >= 0 && largeurs_colonnes_antibio[i] > 0)
            colonnes.push_back(c);
    }
    return colonnes;
}

void ecrit_csv_resultats_antibio(CTextFileWrite& f, const TableResultatsAntibio& t, char16_t sep)
{
    const std::vector<int> colonnes = colonnes_exportees_antibio(t);
    const CString s(std::u16string_view(&sep, 1));
    CString ligne;
    for (size_t i = 0; i < colonnes.size(); ++i)
        ligne += (i ? s : CString()) + cellule_csv_tableur(t.titres[static_cast<size_t>(colonnes[i])], sep);
    f.WriteString(ligne);
    f.WriteEndl();
    for (const LigneResultatAntibio& l : t.lignes) {
        if (l.supprime)
            continue;
        ligne.Empty();
        for (size_t i = 0; i < colonnes.size(); ++i)
            ligne += (i ? s : CString()) +
                     cellule_csv_tableur(colonne_nombre(t, colonnes[i]) ? nombre_csv(l.texte(colonnes[i]), s)
                                                                       : l.texte(colonnes[i]),
                                         sep, colonne_plage(t, colonnes[i]));
        f.WriteString(ligne);
        f.WriteEndl();
    }
}

CelluleClasseur cellule_classeur_antibio(const TableResultatsAntibio& t, int ligne, int c,
                                          const CString& format_date)
{
    const CString& texte = t.lignes.at(static_cast<size_t>(ligne)).texte(c);
    if (texte.IsEmpty())
        return {};
    if (colonne_nombre(t, c)) {
        const std::string u = texte.ToUtf8();
        double v = 0;
        const auto [fin, ec] = std::from_chars(u.data(), u.data() + u.size(), v);
        if (ec == std::errc() && fin == u.data() + u.size())
            return {CelluleClasseur::nombre, {}, v};
        return {CelluleClasseur::texte, texte, 0};
    }
    if (c == t.colonne_date())
        return {CelluleClasseur::date, {}, lit_date_tableur(texte, format_date).value_or(0.0)};
    if (c == t.colonne_heure())
        return {CelluleClasseur::date, {}, lit_heure_tableur(texte).value_or(0.0)};
    return {CelluleClasseur::texte, texte, 0};
}
