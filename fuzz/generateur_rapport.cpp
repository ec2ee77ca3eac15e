// The report generator's template loading, up to its pages: a template file
// read as the file loader reads it (every line, CR LF or LF, empty ones
// dropped) and as the shipped templates are, its objects placed as a
// section among earlier ones, and its grids cut into pages for any number
// of rows. Sections stay in order, page ranges lie within the rows, and
// page numbers run from 1 without gaps.

#include "fuzz/archive_input.h"
#include "model/rapports/modele_rapport.h"
#include "model/rapports/pagination_rapport.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<CString> non_vides(std::vector<CString> lignes)
{
    std::erase_if(lignes, [](const CString& l) { return l.IsEmpty(); });
    return lignes;
}

} // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input input(data, size);
    const std::uint8_t types = input.take<std::uint8_t>();
    const std::uint8_t rangees = input.take<std::uint8_t>();
    const zent_fuzz::Bytes reste = input.rest();
    const CString texte = decode_octets_modele(std::string_view(reinterpret_cast<const char*>(reste.data()), reste.size()));
    const std::vector<ObjetModele> objets = analyse_lignes_modele(non_vides(lignes_texte(texte)));
    (void)analyse_lignes_modele(lignes_modele(texte.view()));
    if (objets.empty())
        return;  // no section: the loader refuses it

    // The same template loaded up to four times, as sections of the types the input gives.
    std::vector<int> sections;
    for (int i = 0; i < 4; ++i) {
        const int type = ((types >> (2 * i)) & 3) % 3;
        if (!peut_ajouter_section(sections, type))
            continue;
        const int place = place_nouvelle_section(sections, type);
        if (place < 0 || place > static_cast<int>(sections.size()))
            std::abort();
        sections.insert(sections.begin() + place, type);
    }

    // Rows of every grid: some page breaks among them.
    std::vector<CString> lignes(rangees);
    for (std::size_t i = 0; i < lignes.size(); ++i)
        lignes[i] = i % 7 == 3 ? CString(TAG_SAUT_PAGE) : CString(u"cell|cell");
    int pages_grilles = 0;
    bool a_grille = false;
    for (const ObjetModele& o : objets) {
        if (o.type != OBJET_RAPPORT_GRILLE)
            continue;
        a_grille = true;
        const std::vector<PlageRangees> plages = plages_rangees(lignes, rangees_par_page(o.rangees_par_pouce, o.bas - o.haut));
        int fin = 0;
        for (const PlageRangees& p : plages) {
            if (p.premiere < fin || p.fin < p.premiere || p.fin > static_cast<int>(lignes.size()))
                std::abort();
            fin = p.fin;
        }
        pages_grilles = std::max(pages_grilles, static_cast<int>(plages.size()));
    }
    std::vector<PagesSection> pages;
    for (const int type : sections)
        pages.push_back({type, a_grille, a_grille && lignes.empty(), type == SECTION_ORDINAIRE ? pages_grilles : 0});
    const int total = pagine_sections(pages);
    int suivante = 1;
    for (const PagesSection& p : pages) {
        if (p.premiere == -1)
            continue;
        if (p.premiere < 1 || p.premiere > suivante || p.derniere < p.premiere || p.derniere > total)
            std::abort();
        suivante = std::max(suivante, p.derniere + 1);
    }
    if (total != suivante - 1)
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    const auto graine = [](std::uint8_t types, std::uint8_t rangees, std::string_view modele) {
        zent_fuzz::Bytes b{types, rangees};
        b.insert(b.end(), modele.begin(), modele.end());
        return b;
    };
    return {graine(0x24, 40, "report_field:1,2,3,4,,Title,0;\r\nreport_grid:0.5,3,7.5,9,,Rows,6;\n"),
            graine(0x00, 0, "paper:1403,992;\r\n\r\nreport_text:10,20,300,40,Arial,Caf\xC3\xA9\\newline,255;\n"),
            graine(0x99, 255, "report_grid:0,0,1,1e9,,G,-3;\nreport_grid:0,5,1,1,,H,99999999999;\n")};
}
