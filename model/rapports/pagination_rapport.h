#pragma once
// Page arithmetic of reports, without any drawing: where a new section goes,
// which pages each section takes, how a grid's rows are cut into pages and
// how rows are shared between the first-page, ordinary and last-page grids.

#include "platform/core/cstring.h"

#include <vector>

// Tags of grid rows.
inline constexpr char16_t TAG_SAUT_PAGE[] = u"[%pagebreak%]";

// Whether a section of `type` may join sections of `types` (in page order):
// one first-page section at most, one last-page section at most.
bool peut_ajouter_section(const std::vector<int>& types, int type);
// Where a new section of `type` goes among sections of `types`.
int place_nouvelle_section(const std::vector<int>& types, int type);

// What pagination needs to know of one section, and what it decides.
struct PagesSection {
    int type = 0;
    bool a_grille = false;
    bool grille_vide = false;    // some grid of the section has no row
    int pages_grilles = 0;       // largest number of page ranges of its grids
    int premiere = 0;            // set by pagine_sections; -1: no page
    int derniere = 0;
};
// Numbers the pages from 1; returns the page count.
int pagine_sections(std::vector<PagesSection>& sections);
// The last section holding `page`; -1 when none does.
int section_de_page(const std::vector<PagesSection>& sections, int page);

// Rows a grid page holds: rows per inch x height, truncated. Rows per inch
// of 0 or less count as 1.
int rangees_par_page(int rangees_par_pouce, double hauteur_pouces);
// Rows first to fin - 1 of one page.
struct PlageRangees {
    int premiere = -1;
    int fin = 0;
    friend bool operator==(const PlageRangees&, const PlageRangees&) = default;
};
// The page ranges of a grid's rows; a page-break row ends a page and belongs
// to none.
std::vector<PlageRangees> plages_rangees(const std::vector<CString>& rangees, int par_page);

// How T rows go to the grids of one name: rows [0, premiere) to the first
// page's grid, [premiere, fin_milieu) to the ordinary sections' grids, the
// rest to the last page's grid. `lignes_perdues` when rows remain that no grid
// can take.
struct RepartitionRangees {
    int premiere = 0;
    int fin_milieu = 0;
    bool lignes_perdues = false;
};
// capacite_* : rows per page of the grid, or -1 when there is no such grid.
RepartitionRangees repartit_rangees(int total, int capacite_premiere, int capacite_milieu, int capacite_derniere);
