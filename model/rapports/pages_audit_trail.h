#pragma once
// The audit trail as PDF report pages, without any drawing: how the trail's
// text is cut into page texts (34 units a page, a long line counting two),
// the page numbers, and the names of the files a long report is split into.

#include "platform/core/cstring.h"

#include <string_view>
#include <vector>

inline constexpr int LIGNES_PAR_PAGE_AUDIT = 34;
inline constexpr int PAGES_PAR_FICHIER_AUDIT = 8000;
// Longest piece of a line read at once; a longer line is read as several.
inline constexpr int LONGUEUR_LECTURE_AUDIT = 999;
// Longest first (digest) line dropped before the pages.
inline constexpr int LONGUEUR_LIGNE_EMPREINTE = 34;
// A line longer than this counts two units.
inline constexpr int LONGUEUR_LIGNE_DOUBLE = 160;

// The trail file's bytes (UTF-16LE) as read in text mode: the byte-order
// mark removed, "\r\n" line ends made "\n".
std::u16string texte_audit_trail(std::string_view octets);

// The page texts of a trail's text (byte-order mark already removed): its
// first line dropped, then the lines with their line ends.
std::vector<CString> pages_audit_trail(std::u16string_view texte);

// "<n> / <total>" of page index i (from 0).
CString numero_page_audit(int indice, int total);

// Number of files for `pages` pages of at most `par_fichier` each.
int nombre_fichiers_audit(int pages, int par_fichier);
// Name of file i (from 1) of a split report: the chosen path cut before the
// first dot of its file name, "_<i>", and what followed that dot; a name
// without a dot gives "<name>_<i>.pdf".
CString nom_fichier_audit(const CString& chemin, int indice);
