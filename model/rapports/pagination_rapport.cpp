/*
 * Places report sections, numbers their pages and divides grid rows among pages, working on plain
 * values alone. pagine_sections must run before section_de_page, which searches the bounds it
 * wrote. It trusts the order of the sections, which peut_ajouter_section and
 * place_nouvelle_section keep: first page in front, last page at the end.
 */
#include "model/rapports/pagination_rapport.h"

#include "model/rapports/modele_rapport.h"
#include "platform/core/numeric.h"

#include <algorithm>

bool peut_ajouter_section(const std::vector<int>& types, int type)
{
    if (types.empty())
        return true;
    if (type == SECTION_PREMIERE_PAGE)
        return types.front() != SECTION_PREMIERE_PAGE;
    if (type == SECTION_DERNIERE_PAGE)
        return types.back() != SECTION_DERNIERE_PAGE;
    return true;
}

int place_nouvelle_section(const std::vector<int>& types, int type)
{
    const int n = static_cast<int>(types.size());
    if (type == SECTION_PREMIERE_PAGE && n > 0)
        return 0;
    // An ordinary section goes just before the last page: with first, ordinary and last present,
    // the index is 2.
    if (type != SECTION_PREMIERE_PAGE && type != SECTION_DERNIERE_PAGE && n > 0 && types.back() == SECTION_DERNIERE_PAGE)
        return n - 1;
    return n;
}

int pagine_sections(std::vector<PagesSection>& sections)
{
    int compteur = 0;
    for (PagesSection& s : sections) {
        if (s.type == SECTION_PREMIERE_PAGE) {
            // Fixed at 1 whatever the counter holds, which is right only while this section leads
            // the list.
            s.premiere = s.derniere = 1;
            ++compteur;
        } else if (s.type == SECTION_DERNIERE_PAGE) {
            if (s.grille_vide) {
                // Bounds of -1 match no page from 1 up, and the counter doesn't move, so the
                // numbering has no gap.
                s.premiere = s.derniere = -1;
            } else {
                ++compteur;
                s.premiere = s.derniere = compteur;
            }
        } else {
            const int pages = std::max(1, s.pages_grilles);
            if (s.grille_vide) {
                s.premiere = s.derniere = -1;
            } else {
                // A first page, an ordinary section of 3 pages and a last page get 1, 2 to 4, and
                // 5; the count is 5.
                s.premiere = compteur + 1;
                compteur += pages;
                s.derniere = compteur;
            }
        }
    }
    return compteur;
}

int section_de_page(const std::vector<PagesSection>& sections, int page)
{
    int trouvee = -1;
    for (int i = 0; i < static_cast<int>(sections.size()); ++i)
        if (sections[i].premiere <= page && page <= sections[i].derniere)
            trouvee = i;
    return trouvee;
}

int rangees_par_page(int rangees_par_pouce, double hauteur_pouces)
{
    const int par_pouce = rangees_par_pouce <= 0 ? 1 : rangees_par_pouce;
    const int p = to_int_trunc(par_pouce * hauteur_pouces);
    return p < 0 ? 0 : p;
}

std::vector<PlageRangees> plages_rangees(const std::vector<CString>& rangees, int par_page)
{
    std::vector<PlageRangees> plages;
    int debut = 0;
    int n = 0;
    const int total = static_cast<int>(rangees.size());
    for (int i = 0; i < total; ++i) {
        if (rangees[static_cast<size_t>(i)].view() == TAG_SAUT_PAGE) {
            // The range may be empty. With two rows a page, the rows a, b, break, c give {0,2},
            // {2,2} and {3,4}.
            plages.push_back({debut, i});
            debut = i + 1;
            n = 0;
            continue;
        }
        ++n;
        // A par_page of 0 or less still puts one row on each page, so the loop always advances.
        if (n >= par_page) {
            plages.push_back({debut, i + 1});
            debut = i + 1;
            n = 0;
        }
    }
    if (n > 0)
        plages.push_back({debut, total});
    return plages;
}

RepartitionRangees repartit_rangees(int total, int capacite_premiere, int capacite_milieu, int capacite_derniere)
{
    RepartitionRangees r;
    total = std::max(0, total);
    const int f = std::max(0, capacite_premiere);
    r.premiere = std::min(total, f);
    const int reste = total - r.premiere;
    int derniere = 0;
    if (capacite_derniere >= 0) {
        const int l = capacite_derniere;
        // The last page takes only what would not fill an ordinary page. For 25 rows and
        // capacities 5, 8 and 6, the first takes 5, 20 % 8 leaves 4 for the last, and the middle
        // gets 16, two full pages.
        if (capacite_milieu > 0)
            derniere = std::min(l, reste % capacite_milieu);
        else
            // No ordinary grid, or one that holds no row: the last page
            // takes what it can, the rest cannot be placed.
            derniere = std::min(l, reste);
    }
    r.fin_milieu = total - derniere;
    r.lignes_perdues = r.fin_milieu > r.premiere && capacite_milieu < 0;
    return r;
}
