// Report pages: reading and paginating the shipped templates, and one filled
// colony-counter record page with two plate pictures written as a PDF.

#include "analysis/image/simple_image_dib.h"
#include "model/rapports/modele_rapport.h"
#include "platform/core/resources.h"
#include "reports/draw_picture.h"
#include "reports/pdf_document.h"
#include "reports/report_generator.h"
#include "resource_ids.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

namespace {

// Read in binary mode, so that decode_octets_modele receives the bytes of the file without any
// newline translation.
CString texte_modele(int id)
{
    const auto chemin = resources().template_path("RG_REPORT/" + std::to_string(id) + ".txt");
    std::ifstream in(*chemin, std::ios::binary);
    return decode_octets_modele(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// The template is read and decoded once, before the loop; each pass loads the text into a new
// generator, so nothing is carried over from the pass before.
void BM_LectureEtPagination(benchmark::State& state)
{
    const CString texte = texte_modele(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CReportGenerator g;
        g.LoadFromString(texte, SECTION_ORDINAIRE);
        benchmark::DoNotOptimize(g.Paginate());
    }
}
BENCHMARK(BM_LectureEtPagination)->Arg(144)->Arg(145)->Arg(146)->Arg(147)->Arg(148)->Arg(1309)->Arg(IDR_MODELE_AUDIT_TRAIL)
    ->Unit(benchmark::kMicrosecond);

// Draws a textured disc on a dark, even ground, so the picture is not one flat colour.
CSimple_image_DIB plaque(int cote)
{
    CSimple_image_DIB image(cote, cote, 24);
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x) {
            unsigned char* p = image.ligne(y) + 3 * x;
            const int dx = x - cote / 2, dy = y - cote / 2;
            // The squared radius is a fifth of the squared side: for a side of 1000 the limit is
            // 200000, a radius of about 447 pixels, and the disc stays inside the picture.
            const bool boite = dx * dx + dy * dy < cote * cote / 5;
            // The remainders keep each channel within a byte: 150..189, 170..199 and 151..200
            // inside the disc.
            p[0] = static_cast<unsigned char>(boite ? 150 + (x * 7 + y * 3) % 40 : 30);
            p[1] = static_cast<unsigned char>(boite ? 170 + (x ^ y) % 30 : 30);
            p[2] = static_cast<unsigned char>(boite ? 200 - (x * y) % 50 : 30);
        }
    return image;
}

// One record page as the session export makes it: load, fill, draw, write.
// Argument 1: the pictures are shared with the page; 0: copied into it.
void BM_PageEnregistrementPdf(benchmark::State& state)
{
    const CString texte = texte_modele(1309);
    // The pictures are made before the loop, so the time covers handing them to the page and
    // drawing them, not computing them.
    const auto sans = std::make_shared<const CSimple_image_DIB>(plaque(1000));
    const auto avec = std::make_shared<const CSimple_image_DIB>(plaque(1000));
    const auto logo = std::make_shared<const CSimple_image_DIB>(plaque(128));
    const bool partage = state.range(0) != 0;
    // The name must be that of a picture object in the template, because the result of the cast is
    // used directly.
    auto donne = [&](CReportGenerator& g, const char16_t* nom, const std::shared_ptr<const CSimple_image_DIB>& image) {
        auto* picture = dynamic_cast<CDrawPicture*>(g.FindObject(nom, 0));
        if (partage)
            picture->SetImage(image);
        else
            picture->SetImage(image.get());
    };
    for (auto _ : state) {
        CReportGenerator g;
        g.LoadFromString(texte, SECTION_ORDINAIRE);
        // Every object gets the same text, whatever its kind; the three pictures are set
        // afterwards.
        for (int i = 0; i < g.GetObjectCount(0); ++i)
            g.SetFieldText(g.GetObjectName(i, 0), u"\u00C9chantillon 12");
        donne(g, u"Image sans", sans);
        donne(g, u"Image avec", avec);
        donne(g, u"Logo Velmorantics", logo);
        // Pagination comes after the texts and pictures are in place, so that it works on the
        // filled page, and before page 1 is drawn.
        g.Paginate();
        CDocumentPdf document(u"FRA");
        HPDF_Page page = document.add_page();
        g.SetLanguage(u"FRA");
        g.DrawPagePdf(&page, &document.doc(), 1);
        // Asking for the bytes inside the loop makes the production of the finished PDF count in
        // the time.
        benchmark::DoNotOptimize(document.bytes());
    }
}
BENCHMARK(BM_PageEnregistrementPdf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The steps of that page alone: the pictures' JPEG encoding dominates.
void BM_ImagePdf(benchmark::State& state)
{
    // The picture object and its image are set up once, outside the loop. Each pass times a new
    // document, its page and the drawing, but does not ask for the document's bytes as the
    // whole-page bench does.
    const CSimple_image_DIB image = plaque(1000);
    ObjetModele cadre;
    cadre.type = OBJET_RAPPORT_IMAGE;
    // A frame 4.17 wide and 4.00 high, for a square picture.
    cadre.gauche = 1.83, cadre.haut = 0.34, cadre.droite = 6.0, cadre.bas = 4.34;
    CDrawPicture picture(cadre);
    picture.SetImage(&image);
    for (auto _ : state) {
        CDocumentPdf document(u"FRA");
        HPDF_Page page = document.add_page();
        picture.DrawPdf(1, &page, &document.doc(), u"FRA");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_ImagePdf)->Unit(benchmark::kMillisecond);

// Times only the compact copy of a 1000-pixel picture, with no document involved.
void BM_CopieImprimee(benchmark::State& state)
{
    const CSimple_image_DIB image = plaque(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(copie_dib_compacte(image));
}
BENCHMARK(BM_CopieImprimee)->Unit(benchmark::kMillisecond);

// The base cost of a document with one blank page, serialised. Compare it with the whole-page
// bench to see what the content adds.
void BM_DocumentVide(benchmark::State& state)
{
    for (auto _ : state) {
        CDocumentPdf document(u"FRA");
        benchmark::DoNotOptimize(document.add_page());
        benchmark::DoNotOptimize(document.bytes());
    }
}
BENCHMARK(BM_DocumentVide)->Unit(benchmark::kMillisecond);

}  // namespace
