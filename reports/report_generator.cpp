/*
 * Builds a report from template texts, fills it, numbers its pages and draws them. Each loader
 * reduces its source to template lines and hands them to AddSection, which turns them into drawing
 * objects and places the section by its type. Callers then fill fields and grids by name. Paginate
 * gives every section its page range, and the drawing methods look pages up in those ranges, so it
 * must run after the grids are filled and before any direct drawing; Print runs it itself.
 */
#include "reports/report_generator.h"
#include "platform/core/regular_file.h"

#include "model/rapports/pagination_rapport.h"
#include "platform/core/file.h"
#include "platform/core/resources.h"
#include "reports/draw_grid.h"
#include "reports/draw_picture.h"
#include "reports/draw_shapes.h"
#include "reports/draw_text.h"
#include "reports/text_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// A type outside this list gives null, and AddSection then skips that template line.
std::unique_ptr<CDrawObject> cree_objet_rapport(const ObjetModele& m)
{
    switch (m.type) {
    case OBJET_RAPPORT_BOITE: return std::make_unique<CDrawBox>(m);
    case OBJET_RAPPORT_ELLIPSE: return std::make_unique<CDrawEllipse>(m);
    case OBJET_RAPPORT_GRILLE: return std::make_unique<CDrawGrid>(m);
    case OBJET_RAPPORT_LIGNE: return std::make_unique<CDrawLine>(m);
    case OBJET_RAPPORT_IMAGE: return std::make_unique<CDrawPicture>(m);
    case OBJET_RAPPORT_CHAMP: return std::make_unique<CDrawField>(m);
    case OBJET_RAPPORT_ETIQUETTE: return std::make_unique<CDrawLabel>(m);
    default: return nullptr;
    }
}

CReportGenerator::CReportGenerator() = default;
CReportGenerator::~CReportGenerator() = default;

// The first name keeps the sections loaded before it; a later one drops them all, even when it is
// the same name.
void CReportGenerator::SetDocName(const CString& name)
{
    if (!m_doc_name.IsEmpty())
        Clear();
    m_doc_name = name;
}

void CReportGenerator::Clear()
{
    m_sections.clear();
    m_doc_name.Empty();
}

void CReportGenerator::ResetObjects()
{
    for (auto& s : m_sections)
        for (auto& o : s->objects)
            o->Reset();
}

std::vector<int> CReportGenerator::section_types() const
{
    std::vector<int> types;
    for (const auto& s : m_sections)
        types.push_back(s->type);
    return types;
}

bool CReportGenerator::CanAddSection(int type) const { return peut_ajouter_section(section_types(), type); }

// Expects the caller to have asked CanAddSection. The section is built apart and joins the report
// only if at least one line gave an object, so a refused text leaves the report unchanged.
bool CReportGenerator::AddSection(const std::vector<CString>& lines, int type)
{
    auto section = std::make_unique<CContainer>();
    section->type = type;
    for (const ObjetModele& m : analyse_lignes_modele(lines))
        if (auto o = cree_objet_rapport(m))
            section->objects.push_back(std::move(o));
    if (section->objects.empty())
        return false;
    // SetGridRows relies on this placing: it looks for the first-page section only at the front
    // and for the last-page section only at the back.
    const int place = place_nouvelle_section(section_types(), type);
    m_sections.insert(m_sections.begin() + place, std::move(section));
    return true;
}

// The type is checked before the last error is cleared, so a refused type leaves the earlier error
// readable; the other loaders keep this order.
bool CReportGenerator::LoadFromStringArray(const std::vector<CString>& lines, int type)
{
    if (!CanAddSection(type))
        return false;
    m_last_error.Empty();
    return AddSection(lines, type);
}

bool CReportGenerator::LoadFromString(const CString& text, int type)
{
    if (!CanAddSection(type))
        return false;
    m_last_error.Empty();
    return AddSection(lignes_modele(text.view()), type);
}

bool CReportGenerator::LoadFromFileAs(const CString& path, int type)
{
    if (!CanAddSection(type))
        return false;
    m_last_error.Empty();
    CTextFile file(CString(), u"\n");
    CString chemin = path;
    std::vector<CString> lines;
    if (!file.ReadTextFile(chemin, lines)) {
        m_last_error = file.GetErrorMessage();
        return false;
    }
    std::vector<CString> non_vides;
    for (CString& l : lines)
        if (!l.IsEmpty())
            non_vides.push_back(std::move(l));
    return AddSection(non_vides, type);
}

bool CReportGenerator::LoadFromResource(int id, int type)
{
    if (!CanAddSection(type))
        return false;
    m_last_error.Empty();
    const auto chemin = resources().template_path("RG_REPORT/" + std::to_string(id) + ".txt");
    if (!chemin)
        return false;
    std::string octets;
    int erreur = 0;
    if (!read_regular_file(chemin->string(), octets, erreur))
        return false;
    return AddSection(lignes_modele(decode_octets_modele(octets).view()), type);
}

bool CReportGenerator::LoadFromCFile(CFile& file, int type)
{
    if (!CanAddSection(type))
        return false;
    m_last_error.Empty();
    // Reading starts at the file's current position: at 200 of 1000 bytes, 800 are read. The
    // position is tested first because the unsigned subtraction would wrap round past the end, and
    // more than 1 GiB is refused before memory is taken.
    const std::uint64_t longueur = file.GetLength();
    const std::uint64_t position = file.GetPosition();
    if (position > longueur || longueur - position > (1u << 30))
        return false;
    std::string octets(static_cast<size_t>(longueur - position), '\0');
    if (!octets.empty() && file.Read(octets.data(), static_cast<UINT>(octets.size())) != octets.size())
        return false;
    return AddSection(lignes_modele(decode_octets_modele(octets).view()), type);
}

int CReportGenerator::GetObjectCount(int section) const
{
    if (section < 0 || section >= GetSectionCount())
        return 0;
    return static_cast<int>(m_sections[static_cast<size_t>(section)]->objects.size());
}

CString CReportGenerator::GetObjectName(int object, int section) const
{
    if (section < 0 || section >= GetSectionCount() || object < 0 || object >= GetObjectCount(section))
        return CString();
    return m_sections[static_cast<size_t>(section)]->objects[static_cast<size_t>(object)]->GetName();
}

// Section -1 searches every section in order and the first match wins. The section still owns the
// object, so the pointer is no longer valid after Clear.
CDrawObject* CReportGenerator::FindObject(const CString& name, int section) const
{
    auto cherche = [&](const CContainer& s) -> CDrawObject* {
        for (const auto& o : s.objects)
            if (o->GetName() == name)
                return o.get();
        return nullptr;
    };
    if (section == -1) {
        for (const auto& s : m_sections)
            if (CDrawObject* o = cherche(*s))
                return o;
        return nullptr;
    }
    if (section < 0 || section >= GetSectionCount())
        return nullptr;
    return cherche(*m_sections[static_cast<size_t>(section)]);
}

int CReportGenerator::GetObjectType(const CString& name, int section) const
{
    const CDrawObject* o = FindObject(name, section);
    return o ? o->GetType() : 0;
}

int CReportGenerator::GetGridColumnCount(const CString& name, int section) const
{
    const auto* grille = dynamic_cast<const CDrawGrid*>(FindObject(name, section));
    return grille ? grille->GetColumnCount() : -1;
}

// Only the first object of that name in the whole report is looked at: if it is not a field, the
// call fails without searching further.
bool CReportGenerator::SetFieldText(const CString& name, const CString& text)
{
    m_last_error.Empty();
    if (m_sections.empty())
        return false;
    CDrawObject* o = FindObject(name, -1);
    if (!o || o->GetType() != OBJET_RAPPORT_CHAMP || !dynamic_cast<CDrawField*>(o))
        return false;
    o->SetText(text);
    return true;
}

bool CReportGenerator::HasEmptyGrid(int section) const
{
    if (section < 0 || section >= GetSectionCount())
        return false;
    for (const auto& o : m_sections[static_cast<size_t>(section)]->objects)
        if (const auto* g = dynamic_cast<const CDrawGrid*>(o.get()); g && g->GetRows().empty())
            return true;
    return false;
}

void CReportGenerator::SetGridFirstPage(CContainer& section, int page)
{
    for (auto& o : section.objects)
        if (auto* g = dynamic_cast<CDrawGrid*>(o.get()))
            g->SetFirstPage(page);
}

int CReportGenerator::Paginate()
{
    std::vector<PagesSection> pages;
    // The page count passed on for a section is that of its longest grid: grids of 2 and 5 pages
    // give 5. First-page and last-page sections leave that count alone, yet ComputePages still
    // runs on their grids.
    for (const auto& s : m_sections) {
        PagesSection p;
        p.type = s->type;
        for (const auto& o : s->objects)
            if (auto* g = dynamic_cast<CDrawGrid*>(o.get())) {
                p.a_grille = true;
                if (g->GetRows().empty())
                    p.grille_vide = true;
                if (s->type != SECTION_PREMIERE_PAGE && s->type != SECTION_DERNIERE_PAGE)
                    p.pages_grilles = std::max(p.pages_grilles, g->ComputePages());
                else
                    g->ComputePages();
            }
        pages.push_back(p);
    }
    const int total = pagine_sections(pages);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        m_sections[i]->first_page = pages[i].premiere;
        m_sections[i]->last_page = pages[i].derniere;
        SetGridFirstPage(*m_sections[i], pages[i].premiere);
    }
    return total;
}

// Where ranges overlap the last section wins, as the loop does not stop at a match. A new section
// covers 0 to 0, so page 1 finds nothing before Paginate has run.
CContainer* CReportGenerator::GetSectionOfPage(int page) const
{
    CContainer* trouvee = nullptr;
    for (const auto& s : m_sections)
        if (s->first_page <= page && page <= s->last_page)
            trouvee = s.get();
    return trouvee;
}

void CReportGenerator::DrawPage(CDC* dc, int page)
{
    if (!dc)
        return;
    const int resolution = dc->GetDeviceCaps(LOGPIXELSY);
    CContainer* section = GetSectionOfPage(page);
    if (!section)
        return;
    for (auto& o : section->objects)
        o->Draw(page, dc, resolution);
}

// Works in passes over the same objects: measure the fields' texts, find their places, draw, then
// undo the places. The lists `ligne`, `champs`, `places` and `vides` all follow the section's
// object order, which is why `champs` holds a null for an object that is not a field: skipping it
// would shift every index after it.
void CReportGenerator::DrawPagePdf(HPDF_Page* pdf_page, HPDF_Doc* pdf, int page)
{
    CContainer* section = GetSectionOfPage(page);
    if (!section)
        return;
    // Each field's text laid out from its measured width.
    std::vector<ObjetLigne> ligne;
    std::vector<CDrawField*> champs;
    for (auto& o : section->objects) {
        ObjetLigne l{o->GetLeft(), o->GetTop(), o->GetRight(), o->GetBottom()};
        l.boite = o->GetType() == OBJET_RAPPORT_BOITE;
        auto* champ = dynamic_cast<CDrawField*>(o.get());
        if (champ && pdf_page && pdf) {
            l.champ = true;
            // The margin below is added only to a positive width, so a blank field keeps zero. A
            // text on several lines is capped at its frame: a width of 300 in a frame from 100 to
            // 250 becomes 150.
            l.alignement = champ->GetAlignment();
            // With the point the page's rounding of the frame may take.
            l.largeur_texte = champ->largeur_texte_pdf(page, *pdf_page, *pdf, m_language);
            if (l.largeur_texte > 0)
                l.largeur_texte += 2.0 / RESOLUTION_PDF;
            // Text that wraps onto lines of its own frame keeps it.
            if (champ->plusieurs_lignes_pdf(m_language))
                l.largeur_texte = std::min(l.largeur_texte, l.droite - l.gauche);
        }
        ligne.push_back(l);
        champs.push_back(champ);
    }
    const std::vector<std::optional<PlaceChamp>> places = places_champs(ligne);
    for (size_t i = 0; i < champs.size(); ++i)
        if (champs[i])
            champs[i]->place_pdf(places[i]);
    // A box of blank fields (a review not made) is left out.
    const std::vector<bool> vides = boites_vides(ligne);
    for (size_t i = 0; i < section->objects.size(); ++i)
        if (!vides[i])
            section->objects[i]->DrawPdf(page, pdf_page, pdf, m_language);
    // The fields outlive this page, and a place fitted to its text must not carry over to the next
    // page or to another drawing.
    for (CDrawField* champ : champs)
        if (champ)
            champ->place_pdf(std::nullopt);
}

bool CReportGenerator::Print(CDC* dc)
{
    if (!dc)
        return false;
    // Numbering comes first because the loop below needs the total and DrawPage needs the ranges.
    const int pages = Paginate();
    if (dc->StartDoc(m_doc_name) <= 0)
        return false;
    for (int page = 1; page <= pages; ++page) {
        if (dc->StartPage() <= 0) {
            dc->AbortDoc();
            return false;
        }
        DrawPage(dc, page);
        dc->EndPage();
    }
    dc->EndDoc();
    return true;
}

namespace {

// Unlike FindObject, this passes over an object of the same name that is not a grid and goes on
// looking in the section.
CDrawGrid* grille_de_section(const CContainer& s, const CString& name)
{
    for (const auto& o : s.objects)
        if (o->GetName() == name)
            if (auto* g = dynamic_cast<CDrawGrid*>(o.get()))
                return g;
    return nullptr;
}

}  // namespace

// Shares the rows out between the grids of that name in the first-page, ordinary and last-page
// sections. Rows already in a grid are not cleared, where SetGridArray replaces them.
bool CReportGenerator::SetGridRows(const CString& name, const std::vector<CString>& rows)
{
    m_last_error.Empty();
    if (m_sections.empty())
        return true;
    CDrawGrid* premiere = m_sections.front()->type == SECTION_PREMIERE_PAGE ? grille_de_section(*m_sections.front(), name) : nullptr;
    CDrawGrid* derniere = m_sections.back()->type == SECTION_DERNIERE_PAGE ? grille_de_section(*m_sections.back(), name) : nullptr;
    std::vector<CDrawGrid*> milieux;
    for (const auto& s : m_sections)
        if (s->type == SECTION_ORDINAIRE)
            if (CDrawGrid* g = grille_de_section(*s, name))
                milieux.push_back(g);
    // -1 stands for a grid that does not exist. With `premiere` 10 and `fin_milieu` 25 for 30
    // rows, rows 0 to 9 go to the first grid, 10 to 24 to each middle grid and 25 to 29 to the
    // last.
    const RepartitionRangees r =
        repartit_rangees(static_cast<int>(rows.size()), premiere ? premiere->RowsPerPage() : -1,
                         milieux.empty() ? -1 : milieux.front()->RowsPerPage(), derniere ? derniere->RowsPerPage() : -1);
    // Tested before any row is added, so a refusal leaves the grids as they were.
    if (r.lignes_perdues)
        return false;
    for (int i = 0; i < r.premiere; ++i)
        premiere->AddRow(rows[static_cast<size_t>(i)]);
    for (CDrawGrid* g : milieux)
        for (int i = r.premiere; i < r.fin_milieu; ++i)
            g->AddRow(rows[static_cast<size_t>(i)]);
    for (int i = r.fin_milieu; i < static_cast<int>(rows.size()); ++i)
        derniere->AddRow(rows[static_cast<size_t>(i)]);
    return true;
}

CDrawGrid* CReportGenerator::grille_nommee(const CString& name) const
{
    for (const auto& s : m_sections)
        if (CDrawGrid* g = grille_de_section(*s, name))
            return g;
    return nullptr;
}

// A missing row fails; a column the row does not have changes nothing and still returns true.
bool CReportGenerator::GridCell(const CString& name, int row, int column, const CString& text)
{
    m_last_error.Empty();
    CDrawGrid* grille = grille_nommee(name);
    if (!grille || row < 0 || row >= static_cast<int>(grille->GetRows().size()))
        return false;
    // A reference into the grid: the row is split into cells, one is changed, and the joined text
    // is written back. With "a|b|c", column 1 and text "x" the row becomes "a|x|c", so the text
    // itself must hold no "|".
    CString& rangee = grille->GetRows()[static_cast<size_t>(row)];
    std::vector<CString> cellules = cellules_rangee(rangee);
    if (column < 0 || column >= static_cast<int>(cellules.size()))
        return true;
    cellules[static_cast<size_t>(column)] = text;
    CString jointe;
    for (size_t i = 0; i < cellules.size(); ++i) {
        if (i > 0)
            jointe += u"|";
        jointe += cellules[i];
    }
    rangee = jointe;
    return true;
}

bool CReportGenerator::SetGridArray(const CString& name, int rows, int columns, const std::vector<CString>& cells)
{
    m_last_error.Empty();
    CDrawGrid* grille = grille_nommee(name);
    if (!grille)
        return false;
    grille->GetRows().clear();
    for (int i = 0; i < rows; ++i) {
        CString rangee;
        for (int j = 0; j < columns; ++j) {
            if (j > 0)
                rangee += u"|";
            // Cells lie row by row: with 4 columns, row 2 column 1 is cell 9. When `cells` is too
            // short the remaining cells stay blank but keep their separators, so the row does not
            // lose columns.
            const size_t k = static_cast<size_t>(i) * static_cast<size_t>(std::max(0, columns)) + static_cast<size_t>(j);
            if (k < cells.size())
                rangee += cells[k];
        }
        grille->AddRow(rangee);
    }
    return true;
}
