/*
 * Turns the results table into clipboard text, CSV text and typed spreadsheet cells. Each output
 * skips the deleted rows. The clipboard takes the table's columns in table order, while the CSV
 * and the workbook share the choice and order made by colonnes_exportees. Figures are formatted
 * from their stored value with the decimal sign of the output; other cells start from the row's
 * text and get the protection their column needs.
 */
#include "model/compteur/export_resultats.h"

#include "model/cellule_csv.h"
#include "model/compteur/colonnes_resultats.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/number_text.h"

#include <algorithm>

namespace {

// The cell as the text outputs write it: on one line, the fraction
// protected, a formula marked.
CString texte_cellule(const CString& texte, int colonne, const Locale& locale)
{
    // The formula check comes last, so it judges the text as it will be written.
    CString t = sur_une_ligne_csv(texte);
    if (colonne == COLONNE_DILUTION)
        t = protege_fraction(t, locale.decimal_sign);
    return protege_formule_csv(t);
}

bool chiffres_seuls(const CString& texte)
{
    // The empty test is needed because all_of is true for an empty range.
    return !texte.IsEmpty() &&
           std::all_of(texte.view().begin(), texte.view().end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A figure as the workbook holds it: the number the list shows (5.800E+04
// is 58000, not the 58000.004 of the float behind it), so the list, the
// workbook and the texts agree to the digit.
double valeur_montree(const ChiffreResultat& chiffre)
{
    // Written with a point and read back under the C locale, so the user's decimal sign plays no
    // part. A text that does not read as a number falls back to the stored figure.
    const std::optional<double> v = read_whole_number(texte_chiffre(chiffre, u"."), Locale::c());
    return v ? *v : valeur_classeur(chiffre);
}

CelluleTableur cellule(const LigneResultat& ligne, int colonne, const Locale& locale)
{
    const ChiffreResultat& chiffre = ligne.chiffre(colonne);
    switch (chiffre.genre) {
    case ChiffreResultat::Genre::entier: return {CelluleTableur::Genre::entier, {}, chiffre.valeur};
    case ChiffreResultat::Genre::decimal: return {CelluleTableur::Genre::nombre, {}, valeur_montree(chiffre)};
    case ChiffreResultat::Genre::date:
    case ChiffreResultat::Genre::heure: return {CelluleTableur::Genre::date, {}, chiffre.valeur};
    case ChiffreResultat::Genre::aucun: break;
    }
    // Only cells without a figure get here; an empty one stays a cell without content, so the row
    // keeps its columns.
    const CString& brut = ligne.texte(colonne);
    if (brut.IsEmpty())
        return {};
    const CString texte = sur_une_ligne_csv(brut);
    // 000123456789 has 12 digits and becomes '000123456789; with 11 digits or a letter in it, the
    // number goes out unmarked.
    if (colonne == COLONNE_NUMERO)
        // A long number keeps its zeros as a text; the mark is the
        // spreadsheet's, not part of the value.
        return CelluleTableur::de_texte(texte.GetLength() >= 12 && chiffres_seuls(texte) ? u"'" + texte : texte);
    if (colonne == COLONNE_DILUTION)
        return CelluleTableur::de_texte(protege_fraction(texte, locale.decimal_sign));
    return CelluleTableur::de_texte(texte);
}

} // namespace

std::vector<int> colonnes_exportees(const TableResultats& table)
{
    std::vector<int> colonnes;
    for (int c : ordre_colonnes(table.mode, table.nombre_colonnes)) {
        const int i = indice_largeur(table.mode, c);
        // A column of width 0 is hidden and not exported. The bounds are tested first because the
        // index goes straight into the shared array of widths.
        if (i >= 0 && i < NB_LARGEURS_COLONNES && largeurs_colonnes[i] > 0)
            colonnes.push_back(c);
    }
    return colonnes;
}

CString protege_fraction(const CString& texte, const CString& decimal)
{
    const int barre = texte.Find(u'/');
    if (barre < 0)
        return texte;
    // With a comma as decimal sign, 1/10 becomes 1,0/10, which a spreadsheet does not take for a
    // date. Only the first slash counts.
    return texte.Left(barre) + decimal + u"0" + texte.Mid(barre);
}

namespace {

// The row's dilution is written with '.': shown with the decimal sign the
// figures beside it take.
CString dilution_avec_signe(const LigneResultat& ligne, const CString& decimal)
{
    // Works on a copy, so the row keeps its point for the next output, which may need another
    // sign.
    CString texte = ligne.texte(COLONNE_DILUTION);
    texte.Replace(u".", decimal);
    return texte;
}

} // namespace

// The text as shown, without protection: the clipboard adds its own on top, so a protection put
// here would be applied twice.
CString texte_affiche_resultats(const LigneResultat& ligne, int colonne, const Locale& locale)
{
    const ChiffreResultat& chiffre = ligne.chiffre(colonne);
    if (chiffre.genre == ChiffreResultat::Genre::entier || chiffre.genre == ChiffreResultat::Genre::decimal)
        return texte_chiffre(chiffre, locale.decimal_sign);
    if (colonne == COLONNE_DILUTION)
        return dilution_avec_signe(ligne, locale.decimal_sign);
    return ligne.texte(colonne);
}

CString texte_presse_papiers(const TableResultats& table, const Locale& locale)
{
    CString texte;
    for (int c = 0; c < table.nombre_colonnes; ++c) {
        if (c > 0)
            texte += u"\t";
        // Fewer titles than columns is allowed: the missing ones are blank and the tabs still
        // count the columns.
        texte += c < static_cast<int>(table.titres.size()) ? table.titres[c] : CString();
    }
    texte += u"\r\n\r\n";
    for (const LigneResultat& l : table.lignes) {
        if (l.supprime)
            continue;
        for (int c = 0; c < table.nombre_colonnes; ++c)
            texte += texte_cellule(texte_affiche_resultats(l, c, locale), c, locale) + u"\t";
        texte += u"\r\n";
    }
    return texte;
}

CString texte_csv_resultats(const TableResultats& table, const Locale& locale)
{
    const std::vector<int> colonnes = colonnes_exportees(table);
    const CString& separateur = locale.list_separator;
    // The decimal sign follows from the separator, not from the locale's own sign, since the two
    // meet in the same line.
    const CString decimal = signe_decimal_csv(separateur);
    CString texte;
    for (size_t i = 0; i < colonnes.size(); ++i) {
        if (i > 0)
            texte += separateur;
        // Unlike the clipboard, this reads the titles unchecked: the table must have one for each
        // exported column.
        texte += table.titres[static_cast<size_t>(colonnes[i])];
    }
    texte += u"\r\n";
    for (const LigneResultat& l : table.lignes) {
        if (l.supprime)
            continue;
        for (size_t i = 0; i < colonnes.size(); ++i) {
            if (i > 0)
                texte += separateur;
            const int c = colonnes[i];
            const ChiffreResultat& chiffre = l.chiffre(c);
            CString t;
            if (chiffre.genre == ChiffreResultat::Genre::entier || chiffre.genre == ChiffreResultat::Genre::decimal)
                t = texte_chiffre(chiffre, decimal);
            else if (c == COLONNE_DILUTION)
                t = protege_fraction(sur_une_ligne_csv(dilution_avec_signe(l, decimal)), decimal);
            else
                t = sur_une_ligne_csv(l.texte(c));
            texte += cellule_csv(t, separateur);
        }
        texte += u"\r\n";
    }
    return texte;
}

std::vector<std::vector<CelluleTableur>> cellules_tableur_resultats(const TableResultats& table,
                                                                     const Locale& locale)
{
    const std::vector<int> colonnes = colonnes_exportees(table);
    std::vector<std::vector<CelluleTableur>> lignes;
    auto& titres = lignes.emplace_back();
    // titres refers into lignes and must not be used once the loop below adds rows, as growth can
    // move them.
    for (int c : colonnes)
        titres.push_back(CelluleTableur::de_texte(table.titres[static_cast<size_t>(c)]));
    for (const LigneResultat& l : table.lignes) {
        if (l.supprime)
            continue;
        auto& rangee = lignes.emplace_back();
        for (int c : colonnes)
            rangee.push_back(cellule(l, c, locale));
    }
    return lignes;
}
