/*
 * Reads and spells cell addresses, and turns the cells held by CClasseur into an .xlsx file
 * through libxlsxwriter. The ecrit_ methods go through pose into m_cellules, while format_nombre
 * only adds to m_formats; the two meet in format_effectif, which ecrit_xlsx asks for the column
 * widths and again for the cells. ecrit_xlsx builds a fresh library workbook from that state and
 * changes none of it, so it can run again after more edits.
 */
#include "reports/classeur.h"

#include "platform/core/locale_info.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// One corner "AB12" (with optional "$" marks), 0-based.
bool lit_cellule(std::u16string_view texte, int& ligne, int& colonne)
{
    // Takes one to three letters and one to seven digits, up to the end of the text. "AB12" gives
    // col = 1 x 26 + 2 = 28 and row = 12, so ligne 11 and colonne 27. The outputs are set only on
    // success.
    std::size_t i = 0;
    if (i < texte.size() && texte[i] == u'$')
        ++i;
    long col = 0;
    std::size_t lettres = 0;
    for (; i < texte.size(); ++i, ++lettres) {
        char16_t c = texte[i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c < u'A' || c > u'Z')
            break;
        if (lettres == 3)
            return false;
        col = col * 26 + (c - u'A' + 1);
    }
    if (lettres == 0)
        return false;
    if (i < texte.size() && texte[i] == u'$')
        ++i;
    long row = 0;
    std::size_t chiffres = 0;
    for (; i < texte.size(); ++i, ++chiffres) {
        const char16_t c = texte[i];
        if (c < u'0' || c > u'9' || chiffres == 7)
            return false;
        row = row * 10 + (c - u'0');
    }
    if (chiffres == 0 || row < 1 || row > CClasseur::lignes_max || col > CClasseur::colonnes_max)
        return false;
    ligne = static_cast<int>(row - 1);
    colonne = static_cast<int>(col - 1);
    return true;
}

// Dropped characters would leave half a pair behind.
CString coupe_texte(const CString& texte)
{
    if (texte.GetLength() <= CClasseur::longueur_texte_max)
        return texte;
    int n = CClasseur::longueur_texte_max;
    const char16_t dernier = texte[n - 1];
    if (dernier >= 0xD800 && dernier <= 0xDBFF)
        --n;
    return texte.Left(n);
}

// Characters a cell shows: the longest line of a text, a number as the
// general format writes it (or its format's length), a date or time in its
// format's full form ("12/31/2026", "23:59:59").
int caracteres_affiches(const CClasseur::Cellule& c, const CString& format)
{
    if (c.genre == CClasseur::Cellule::Genre::texte) {
        int plus_longue = 0, debut = 0;
        // Runs one step past the last character so that the final line, which has no line break
        // after it, is measured too.
        for (int i = 0; i <= c.texte.GetLength(); ++i)
            if (i == c.texte.GetLength() || c.texte[i] == u'\n') {
                plus_longue = std::max(plus_longue, i - debut);
                debut = i + 1;
            }
        return plus_longue;
    }
    if (c.genre == CClasseur::Cellule::Genre::date)
        return format == CClasseur::format_heure ? 8 : 10;
    return std::max(CString::Formatted(u"%.10g", c.nombre).GetLength(), format.GetLength());
}

// Column widths, in characters of the default font, from what the columns
// show: no narrower than a spreadsheet's default, no wider than a screen
// reads comfortably; a margin of two characters.
std::map<int, double> largeurs_colonnes(const std::map<std::pair<int, int>, CClasseur::Cellule>& cellules,
                                        const std::function<CString(int, int)>& format)
{
    constexpr double defaut = 8.43, maximum = 60;
    std::map<int, double> largeurs;
    for (const auto& [position, c] : cellules) {
        const double l = std::min(maximum, caracteres_affiches(c, format(position.first, position.second)) + 2.0);
        // A column that needs no more than the default gets no entry and keeps the library's own
        // width: 6 characters make 8, not stored; a full date makes 12, stored. The default is
        // tested first because operator[] would add an entry.
        if (l > defaut && l > largeurs[position.second])
            largeurs[position.second] = l;
    }
    return largeurs;
}

struct FermeClasseur {
    void operator()(lxw_workbook* classeur) const
    {
        // Only on a path that did not close it: frees it without writing.
        if (classeur)
            lxw_workbook_free(classeur);
    }
};

} // namespace

std::optional<PlageCellules> lit_adresse_plage(const CString& adresse)
{
    const std::u16string_view texte = adresse.view();
    const std::size_t deux_points = texte.find(u':');
    PlageCellules plage;
    // Without a colon, substr(0, npos) is the whole text, and the single cell then serves as both
    // corners. A second colon makes the second corner unreadable, so "A1:B2:C3" is refused.
    if (!lit_cellule(texte.substr(0, deux_points), plage.premiere_ligne, plage.premiere_colonne))
        return std::nullopt;
    if (deux_points == std::u16string_view::npos) {
        plage.derniere_ligne = plage.premiere_ligne;
        plage.derniere_colonne = plage.premiere_colonne;
        return plage;
    }
    if (!lit_cellule(texte.substr(deux_points + 1), plage.derniere_ligne, plage.derniere_colonne))
        return std::nullopt;
    // Rows and columns are put in order separately: "E1:A10" has only its columns swapped and
    // becomes rows 0 to 9, columns 0 to 4.
    if (plage.derniere_ligne < plage.premiere_ligne)
        std::swap(plage.derniere_ligne, plage.premiere_ligne);
    if (plage.derniere_colonne < plage.premiere_colonne)
        std::swap(plage.derniere_colonne, plage.premiere_colonne);
    return plage;
}

CString nom_colonne(int colonne)
{
    std::u16string lettres;
    // These digits run from 1 to 26 with no zero, hence the n - 1: column 701 gives n = 702, "Z",
    // then n = 26, "Z" again, so "ZZ". A negative column gives an empty name.
    for (int n = colonne + 1; n > 0; n = (n - 1) / 26)
        lettres.insert(lettres.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
    return CString(lettres);
}

// The single way into m_cellules, so its keys stay inside the sheet and fit the library's row and
// column types in ecrit_xlsx. A second write to a cell replaces the first, kind included.
void CClasseur::pose(int ligne, int colonne, Cellule cellule)
{
    if (ligne < 0 || ligne >= lignes_max || colonne < 0 || colonne >= colonnes_max)
        return;
    m_cellules[{ligne, colonne}] = std::move(cellule);
}

void CClasseur::ecrit_texte(int ligne, int colonne, const CString& texte)
{
    pose(ligne, colonne, {Cellule::Genre::texte, coupe_texte(!texte.IsEmpty() && texte[0] == u'\'' ? texte.Mid(1) : texte), 0});
}

void CClasseur::ecrit_nombre(int ligne, int colonne, double nombre)
{
    pose(ligne, colonne, {Cellule::Genre::nombre, {}, nombre});
}

void CClasseur::ecrit_date(int ligne, int colonne, double serial)
{
    pose(ligne, colonne, {Cellule::Genre::date, {}, serial});
}

void CClasseur::efface(int ligne, int colonne) { m_cellules.erase({ligne, colonne}); }

void CClasseur::format_nombre(const PlageCellules& plage, const CString& format)
{
    m_formats.emplace_back(plage, format);
}

const CClasseur::Cellule* CClasseur::cellule(int ligne, int colonne) const
{
    const auto trouve = m_cellules.find({ligne, colonne});
    return trouve == m_cellules.end() ? nullptr : &trouve->second;
}

CString CClasseur::format_effectif(int ligne, int colonne) const
{
    // Searched from the newest range. An empty format counts as a match, so it puts a cell back to
    // the general format, even a date, which then shows as its serial number.
    for (auto it = m_formats.rbegin(); it != m_formats.rend(); ++it)
        if (it->first.contient(ligne, colonne))
            return it->second;
    const Cellule* c = cellule(ligne, colonne);
    // Below 1 a serial has no day part and is taken as a time alone: 0.75 shows as 18:00:00.
    if (c && c->genre == Cellule::Genre::date)
        return c->nombre < 1.0 ? format_heure : format_date;
    return {};
}

bool CClasseur::ecrit_xlsx(const std::string& chemin, const std::string& dossier_travail, CString& erreur) const
{
    // The library writes a cell's number with printf: on a desktop whose
    // decimal sign is ',' the workbook would hold "16,3", which no
    // spreadsheet reads.
    const ThreadCNumbers nombres_c;
    std::string travail = dossier_travail;
    lxw_workbook_options options{};
    options.tmpdir = travail.empty() ? nullptr : travail.data();
    std::unique_ptr<lxw_workbook, FermeClasseur> classeur(workbook_new_opt(chemin.c_str(), &options));
    lxw_worksheet* feuille = classeur ? workbook_add_worksheet(classeur.get(), nullptr) : nullptr;
    if (!feuille) {
        erreur = CString(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        return false;
    }
    for (const auto& [colonne, largeur] :
         largeurs_colonnes(m_cellules, [this](int l, int k) { return format_effectif(l, k); })) {
        const auto k = static_cast<lxw_col_t>(colonne);
        if (const lxw_error e = worksheet_set_column(feuille, k, k, largeur, nullptr); e != LXW_NO_ERROR) {
            erreur = CString(lxw_strerror(e));
            return false;
        }
    }
    // One library format per distinct text, shared by the cells that use it. The workbook owns
    // them, so nothing here frees them.
    std::map<CString, lxw_format*> formats;
    for (const auto& [position, c] : m_cellules) {
        const auto [ligne, colonne] = position;
        lxw_format* format = nullptr;
        if (const CString texte_format = format_effectif(ligne, colonne); !texte_format.IsEmpty()) {
            auto& f = formats[texte_format];
            if (!f) {
                f = workbook_add_format(classeur.get());
                if (!f) {
                    erreur = CString(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
                    return false;
                }
                format_set_num_format(f, texte_format.ToUtf8().c_str());
            }
            format = f;
        }
        const auto l = static_cast<lxw_row_t>(ligne);
        const auto k = static_cast<lxw_col_t>(colonne);
        lxw_error e = LXW_NO_ERROR;
        // An empty text becomes a blank cell, which still carries its format; without a format the
        // library writes nothing for it.
        if (c.genre == Cellule::Genre::texte)
            e = c.texte.IsEmpty() ? worksheet_write_blank(feuille, l, k, format)
                                  : worksheet_write_string(feuille, l, k, c.texte.ToUtf8().c_str(), format);
        else if (std::isfinite(c.nombre))
            e = worksheet_write_number(feuille, l, k, c.nombre, format);
        else
            // A cell cannot hold an infinite or undefined number: it shows the
            // spreadsheet's own mark for one instead of losing the cell.
            e = worksheet_write_string(feuille, l, k, "#NUM!", format);
        if (e != LXW_NO_ERROR) {
            erreur = CString(lxw_strerror(e));
            return false;
        }
    }
    // workbook_close frees the workbook even when it fails, so ownership is released first;
    // otherwise the deleter would free it twice. The cells are written out during this call, so
    // nombres_c must still be in place.
    const lxw_error e = workbook_close(classeur.release());
    if (e != LXW_NO_ERROR) {
        erreur = CString(lxw_strerror(e));
        return false;
    }
    return true;
}
