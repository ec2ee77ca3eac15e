/*
 * Turns the rows of the results table into CSV lines, grid text or workbook cells. The table's
 * mode and the column widths settle which columns the CSV takes, and the writer then walks the
 * rows in that column order. A cell starts from the row's figure: a number is formatted for its
 * destination, and where there is none the row's stored text stands in.
 */
#include "model/antibio/export_resultats_antibio.h"

#include "model/antibio/colonnes_resultats_antibio.h"
#include "model/antibio/cellules_tableur_antibio.h"
#include "model/cellule_csv.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/textfile.h"


namespace {

bool colonne_plage(const TableResultatsAntibio& t, int c)
{
    return t.mode == MODE_MULTILIGNES && (c == COL_SEUILS || c == COL_INCERTITUDE);
}

// Dates and times do not count here, so the grid and the CSV write them from the row's text, while
// the workbook takes their value.
bool chiffre_montre(const ChiffreResultat& c)
{
    return c.genre == ChiffreResultat::Genre::entier || c.genre == ChiffreResultat::Genre::decimal;
}

} // namespace

CString texte_affiche_resultats_antibio(const LigneResultatAntibio& ligne, int colonne, const Locale& locale)
{
    const ChiffreResultat& chiffre = ligne.chiffre(colonne);
    return chiffre_montre(chiffre) ? texte_chiffre(chiffre, locale.decimal_sign) : ligne.texte(colonne);
}

std::vector<int> colonnes_exportees_antibio(const TableResultatsAntibio& t)
{
    std::vector<int> colonnes;
    for (int c : ordre_colonnes_antibio(t.mode, t.nombre_colonnes)) {
        const int i = indice_largeur_antibio(t.mode, c, t.nombre_colonnes);
        // The sign is tested first: a negative index must not reach the width table.
        if (i >= 0 && largeurs_colonnes_antibio[i] > 0)
            colonnes.push_back(c);
    }
    return colonnes;
}

void ecrit_csv_resultats_antibio(CTextFileWrite& f, const TableResultatsAntibio& t, char16_t sep)
{
    const std::vector<int> colonnes = colonnes_exportees_antibio(t);
    const CString s(std::u16string_view(&sep, 1));
    // The decimal sign depends on the separator alone, so it is worked out once and serves every
    // row.
    const CString decimal = signe_decimal_csv(s);
    CString ligne;
    for (size_t i = 0; i < colonnes.size(); ++i)
        ligne += (i ? s : CString()) + cellule_csv_tableur(t.titres[static_cast<size_t>(colonnes[i])], sep);
    f.WriteString(ligne);
    f.WriteEndl();
    for (const LigneResultatAntibio& l : t.lignes) {
        if (l.supprime)
            continue;
        ligne.Empty();
        for (size_t i = 0; i < colonnes.size(); ++i) {
            const int c = colonnes[i];
            const ChiffreResultat& chiffre = l.chiffre(c);
            ligne += (i ? s : CString()) +
                     cellule_csv_tableur(chiffre_montre(chiffre) ? texte_chiffre(chiffre, decimal) : l.texte(c), sep,
                                         colonne_plage(t, c));
        }
        f.WriteString(ligne);
        f.WriteEndl();
    }
}

CelluleClasseur cellule_classeur_antibio(const TableResultatsAntibio& t, int ligne, int c)
{
    // at() throws for a row outside the table. A row marked deleted is converted like any other
    // here; the CSV writer is the one that skips it.
    const LigneResultatAntibio& l = t.lignes.at(static_cast<size_t>(ligne));
    const ChiffreResultat& chiffre = l.chiffre(c);
    switch (chiffre.genre) {
    case ChiffreResultat::Genre::entier:
    case ChiffreResultat::Genre::decimal: return {CelluleClasseur::nombre, {}, valeur_classeur(chiffre)};
    case ChiffreResultat::Genre::date:
    case ChiffreResultat::Genre::heure: return {CelluleClasseur::date, {}, chiffre.valeur};
    case ChiffreResultat::Genre::aucun: break;
    }
    // Reached when the row has no figure for the column; an empty text gives the default cell, of
    // kind vide, rather than an empty string cell.
    const CString& texte = l.texte(c);
    if (texte.IsEmpty())
        return {};
    return {CelluleClasseur::texte, texte, 0};
}
