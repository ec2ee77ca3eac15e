/*
 * Records what a report draws on a fake device context, and reads PDF files back through the
 * poppler command line tools. The drawing overrides append to public vectors in call order, with
 * the pen, brush or font current at that moment, so a test draws first and filters the records
 * afterwards. The PDF readers quote their path with chemin_shell and run the tool through
 * sortie_commande; they drop its error stream, so a tool that fails shows up as empty output, not
 * as an exception.
 */
#include "outils_rapport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

std::vector<SurfaceRapport::Trace> SurfaceRapport::de_forme(Forme f) const
{
    std::vector<Trace> r;
    for (const Trace& t : traces)
        if (t.forme == f)
            r.push_back(t);
    return r;
}

int SurfaceRapport::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_dpi;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return m_decalage;
    // Resolution times inches: at the default 600 dpi the surface is 7200 by 5400 pixels.
    case HORZRES: return m_dpi * 12;
    case VERTRES: return m_dpi * 9;
    default: return 0;
    }
}

int SurfaceRapport::StretchDIBits(int x, int y, int w, int h, int, int, int sw, int sh, const BitmapBits& bits)
{
    // The record keeps opposite corners, hence x + w and y + h.
    images.push_back({CRect(x, y, x + w, y + h), CSize(sw, sh), bits.bits_per_pixel, bits.bottom_up, bits.stride});
    return sh;
}

bool SurfaceRapport::draw_lines(const CPoint* p, int n)
{
    // The points are copied, as the caller's array may be gone when the test looks at them.
    traces.push_back({Forme::lignes, std::vector<CPoint>(p, p + n), {}, GetCurrentPen(), GetCurrentBrush()});
    return true;
}

bool SurfaceRapport::draw_rectangle(const CRect& r)
{
    traces.push_back({Forme::rectangle, {}, r, GetCurrentPen(), GetCurrentBrush()});
    return true;
}

bool SurfaceRapport::draw_ellipse(const CRect& r)
{
    traces.push_back({Forme::ellipse, {}, r, GetCurrentPen(), GetCurrentBrush()});
    return true;
}

int SurfaceRapport::draw_text(const CString& text, CRect& rect, UINT format)
{
    textes.push_back({text, rect, format, GetCurrentFont(), GetTextColor(), GetBkMode()});
    return 1;
}

std::string sortie_commande(const std::string& commande)
{
    std::string sortie;
    // The deleter closes the pipe on leaving; the command's exit status is dropped.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(commande.c_str(), "r"), pclose);
    if (!p)
        return sortie;
    std::array<char, 4096> tampon;
    size_t n;
    while ((n = fread(tampon.data(), 1, tampon.size(), p.get())) > 0)
        sortie.append(tampon.data(), n);
    return sortie;
}

std::string chemin_shell(const std::filesystem::path& p)
{
    std::string s = "'";
    // An apostrophe closes the quotes, adds an escaped one and reopens them: l'un becomes
    // 'l'\''un'.
    for (char c : p.string())
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

int pages_pdf(const std::filesystem::path& pdf)
{
    const std::string info = sortie_commande("pdfinfo " + chemin_shell(pdf) + " 2>/dev/null");
    const size_t pos = info.find("Pages:");
    // stoi skips the padding blanks after the six characters of the label; -1 means that no such
    // line was printed.
    return pos == std::string::npos ? -1 : std::stoi(info.substr(pos + 6));
}

std::string taille_page_pdf(const std::filesystem::path& pdf)
{
    const std::string info = sortie_commande("pdfinfo " + chemin_shell(pdf) + " 2>/dev/null");
    const size_t pos = info.find("Page size:");
    if (pos == std::string::npos)
        return {};
    const size_t fin = info.find('\n', pos);
    std::string ligne = info.substr(pos + 10, fin - pos - 10);
    ligne.erase(0, ligne.find_first_not_of(' '));
    return ligne;
}

std::string texte_pdf(const std::filesystem::path& pdf, int page)
{
    std::string options = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : std::string();
    return sortie_commande("pdftotext -layout" + options + " " + chemin_shell(pdf) + " - 2>/dev/null");
}

void capture_pdf(const std::filesystem::path& pdf, const std::string& nom)
{
#ifdef ZENT_SCREENSHOT_DIR
    const std::filesystem::path dossier = ZENT_SCREENSHOT_DIR;
    std::error_code ec;
    // Errors land in ec, which nobody reads: a failed capture does not fail the test.
    std::filesystem::create_directories(dossier, ec);
    std::filesystem::copy_file(pdf, dossier / (nom + ".pdf"), std::filesystem::copy_options::overwrite_existing, ec);
    sortie_commande("pdftoppm -png -r 60 -singlefile " + chemin_shell(pdf) + " " + chemin_shell(dossier / nom) +
                    " 2>/dev/null");
#else
    (void)pdf;
    (void)nom;
#endif
}

std::filesystem::path donnees_test() { return ZENT_TESTDATA_DIR; }
