#include "reports/draw_text.h"

#include "platform/core/clock_time.h"
#include "platform/core/codepage.h"
#include "platform/core/services.h"

#include <chrono>
#include <cmath>

int retire_tag(CString& texte, std::u16string_view tag)
{
    return texte.Replace(CString(tag), CString());
}

void remplace_tags_texte(int page, CString& texte)
{
    if (texte.Find(CString(TAG_PAGE)) >= 0) {
        CString numero;
        numero.Format(u"%d", page);
        texte.Replace(CString(TAG_PAGE), numero);
    }
    const bool date = texte.Find(CString(TAG_DATE)) >= 0;
    const bool heure = texte.Find(CString(TAG_HEURE)) >= 0;
    if (!date && !heure)
        return;
    const auto maintenant = clock_service().now();
    const std::tm calendrier =
        local_calendar(std::chrono::duration_cast<std::chrono::seconds>(maintenant.time_since_epoch()).count());
    if (date)
        texte.Replace(CString(TAG_DATE), format_calendar(u"%x", calendrier));
    if (heure)
        texte.Replace(CString(TAG_HEURE), format_calendar(u"%X", calendrier));
}

namespace {

void dessine_texte_dc(const CDrawObject& objet, CString texte, int page, CDC* dc, int resolution, bool styles)
{
    if (!dc)
        return;
    const CRect rect_pouces = objet.rectangle_dc(dc, resolution);
    CFont police = objet.police_dc(resolution);
    if (styles) {
        if (retire_tag(texte, TAG_GRAS) != 0)
            police.weight = FW_BOLD;
        if (retire_tag(texte, TAG_ITALIQUE) != 0)
            police.italic = true;
    }
    const CFont ancienne_police = dc->SelectObject(police);
    const COLORREF ancienne_couleur = dc->SetTextColor(objet.GetTextColor());
    const int ancien_fond = dc->SetBkMode(TRANSPARENT);
    remplace_tags_texte(page, texte);
    CRect r = rect_pouces;
    const UINT alignement = static_cast<UINT>(objet.GetAlignment()) & (DT_CENTER | DT_RIGHT);
    dc->DrawText(texte, r, alignement | DT_WORDBREAK | DT_NOPREFIX);
    dc->SetBkMode(ancien_fond);
    dc->SetTextColor(ancienne_couleur);
    dc->SelectObject(ancienne_police);
}

bool est_langue(const CString& langue, const char16_t* code) { return langue.view() == code; }

// Only characters up to U+00FF: what Helvetica in ISO 8859-15 can show.
bool texte_latin(const CString& texte)
{
    for (char16_t c : texte.view())
        if (c > 0xFF)
            return false;
    return true;
}

double points(int taille_dixiemes) { return taille_dixiemes / 10.0; }

}  // namespace

PolicePdf choisit_police_pdf(const CString& nom, const CString& texte, const CString& langue, int s)
{
    PolicePdf p;
    const bool jpn = est_langue(langue, u"JPN");
    const bool chs = est_langue(langue, u"CHS");
    const bool rus = est_langue(langue, u"RUS");
    const bool multiligne = nom.view() == u"Multiligne";
    const bool latin = multiligne ? !(jpn || chs || rus) : texte_latin(texte);
    p.taille = points(s);
    if (latin) {
        p.espacement = 0.0;
    } else if (jpn) {
        p.police = "MS-PMincho";
        p.encodage = "90msp-RKSJ-H";
        p.code_page = 932;
    } else if (chs) {
        p.police = "SimSun";
        p.encodage = "GB-EUC-H";
        p.code_page = 936;
    } else if (rus) {
        p.police = "Times-Roman";
        p.encodage = "CP1251";
        p.code_page = 1251;
        p.taille = points(s - 10);
        p.espacement = 4.4;
    }

    const int longueur = texte.GetLength();
    const std::u16string_view n = nom.view();
    if (n == u"Bacterie") {
        if (longueur > 45)
            p.taille = points(s - 60);
        else if (longueur > 35)
            p.taille = points(s - 50);
        else if (longueur > 30)
            p.taille = points(s - 40);
        else if (longueur > 25)
            p.taille = points(s - 15);
    } else if (n == u"Norme") {
        if (longueur > 20)
            p.taille = points(s - 25);
    } else if (n.starts_with(u"Titre Code ")) {
        const std::u16string_view numero = n.substr(11);
        bool chiffres = !numero.empty() && numero.size() <= 2 && numero.front() != u'0';
        for (char16_t c : numero)
            chiffres = chiffres && c >= u'0' && c <= u'9';
        const int k = chiffres ? std::stoi(std::string(numero.begin(), numero.end())) : 0;
        if (k >= 1 && k <= 16) {
            if (longueur > 70)
                p.taille = points(s - 25);
            else if (longueur > 60)
                p.taille = points(s - 15);
        }
    } else if ((n == u"Titre Nom" || n == u"Titre Nom Valideur") && rus) {
        p.taille = points(s - 22);
        p.espacement = 2.8;
    } else if (n == u"Titre Bacterie" && rus) {
        p.espacement = 3.4;
    } else if (multiligne && rus) {
        p.taille = points(s - 35);
        p.espacement = 3.4;
    } else if (n == u"Titre Legende 7") {
        if (rus) {
            p.taille = points(s - 18);
            p.espacement = 2.8;
        } else if (est_langue(langue, u"ALL") || est_langue(langue, u"ESP")) {
            p.taille = points(s - 16);
        }
    }
    return p;
}

std::string coupe_texte_code_page(const std::string& texte, size_t octets, unsigned code_page)
{
    if (octets >= texte.size())
        return texte;
    if (code_page != 932 && code_page != 936)
        return texte.substr(0, octets);
    size_t i = 0;
    while (i < texte.size()) {
        const auto b = static_cast<unsigned char>(texte[i]);
        const bool tete = code_page == 932 ? (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) : b >= 0x81 && b <= 0xFE;
        const size_t taille = tete ? 2 : 1;
        if (i + taille > octets)
            break;
        i += taille;
    }
    return texte.substr(0, i);
}

std::vector<std::string> ecrit_avec_coupes(std::string octets, unsigned code_page,
                                           const std::function<unsigned(const std::string&)>& place)
{
    std::vector<std::string> essais;
    std::string essai = octets;
    size_t n = octets.size();
    while (n > 0) {
        essais.push_back(essai);
        if (place(essai) > 0)
            break;
        // n - ceil(n / 4) bytes, never half a double-byte character.
        octets = coupe_texte_code_page(octets, n - (n + 3) / 4, code_page);
        n = octets.size();
        essai = octets + " ...";
    }
    return essais;
}

void CDrawField::Draw(int page, CDC* dc, int resolution) { dessine_texte_dc(*this, m_text, page, dc, resolution, true); }

void CDrawLabel::Draw(int page, CDC* dc, int resolution) { dessine_texte_dc(*this, m_text, page, dc, resolution, false); }

void CDrawField::DrawPdf(int page_number, HPDF_Page* pdf_page, HPDF_Doc* pdf, CString language)
{
    if (!pdf_page || !*pdf_page || !pdf || !*pdf)
        return;
    HPDF_Page page = *pdf_page;
    const int x1 = x_pdf(m_place_pdf ? m_place_pdf->gauche : m_left);
    const int x2 = x_pdf(m_place_pdf ? m_place_pdf->droite : m_right);
    const int y1 = y_pdf(page, m_top);
    const int y2 = y_pdf(page, m_bottom);

    const PolicePdf choix = choisit_police_pdf(m_name, m_text, language, m_font_size);
    HPDF_Font police = HPDF_GetFont(*pdf, choix.police, choix.encodage);
    if (!police)
        return;
    const double echelle = m_place_pdf ? m_place_pdf->echelle : 1.0;
    HPDF_Page_SetFontAndSize(page, police, static_cast<HPDF_REAL>(choix.taille * echelle));
    if (choix.espacement)
        HPDF_Page_SetCharSpace(page, static_cast<HPDF_REAL>(*choix.espacement));

    CString texte = m_text;
    ReplaceTags(page_number, texte);
    std::string octets = encode_codepage(texte.view(), choix.code_page, nullptr, ' ');
    if (octets.empty())
        return;
    HPDF_Page_BeginText(page);
    HPDF_Page_SetRGBFill(page, GetRValue(m_text_color) / 255.0f, GetGValue(m_text_color) / 255.0f,
                         GetBValue(m_text_color) / 255.0f);
    const HPDF_TextAlignment alignement = m_alignment == 0 ? HPDF_TALIGN_LEFT : HPDF_TALIGN_CENTER;
    ecrit_avec_coupes(std::move(octets), choix.code_page, [&](const std::string& essai) {
        HPDF_UINT places = 0;
        HPDF_Page_TextRect(page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1), static_cast<HPDF_REAL>(x2),
                           static_cast<HPDF_REAL>(y2), essai.c_str(), alignement, &places);
        return static_cast<unsigned>(places);
    });
    HPDF_Page_EndText(page);
}

double CDrawField::largeur_texte_pdf(int page_number, HPDF_Page page, HPDF_Doc pdf, const CString& language)
{
    if (!page || !pdf)
        return 0;
    CString texte = m_text;
    ReplaceTags(page_number, texte);
    if (CString blanc = texte; blanc.Trim().IsEmpty())
        return 0;
    const PolicePdf choix = choisit_police_pdf(m_name, m_text, language, m_font_size);
    const std::string octets = encode_codepage(texte.view(), choix.code_page, nullptr, ' ');
    HPDF_Font police = HPDF_GetFont(pdf, choix.police, choix.encodage);
    if (octets.empty() || !police)
        return 0;
    // Measured with the spacing the text is written with; the page keeps its own.
    const HPDF_REAL espacement = HPDF_Page_GetCharSpace(page);
    HPDF_Page_SetFontAndSize(page, police, static_cast<HPDF_REAL>(choix.taille));
    if (choix.espacement)
        HPDF_Page_SetCharSpace(page, static_cast<HPDF_REAL>(*choix.espacement));
    const double largeur = HPDF_Page_TextWidth(page, octets.c_str()) / RESOLUTION_PDF;
    HPDF_Page_SetCharSpace(page, espacement);
    return largeur;
}

bool CDrawField::plusieurs_lignes_pdf(const CString& language) const
{
    const PolicePdf choix = choisit_police_pdf(m_name, m_text, language, m_font_size);
    return (m_bottom - m_top) * RESOLUTION_PDF >= 2 * choix.taille;
}
