// ANALYSE of a 2048-pixel synthetic antibiogram of six paper discs through the
// inhibition-zone document and its views: the disc search, the zone
// measurement and the interpretation, the sample recorded. The result picture
// (a PNG of the working picture in the data folder) is timed apart.
// Goal: 0.3 s for the analysis and the interpretation.
// The run's set list is set up here as the tests do.
#define ZENT_TESTS

#include "analysis/image/regles_fichiers_image.h"
#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/paths.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/antibio/hote_test.h"
#include "tests/antibio/regles_personnelles.h"
#include "tests/support/synthetic_antibiogram.h"

#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// A shown document with the set "Bench" (six 6 mm paper discs, the lab's own
// rules table) and a 2048-pixel plate imported from a PNG file.
struct Banc {
    Banc() : hote(racine)
    {
        hote.r.definit_sauvegarde_automatique(false);
        hote.images = false;
        liste_parametres_antibio().vide();
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = u"Bench";
        p->m_nombre_antibiotiques = 6;
        p->m_type_disque = DISQUE_PAPIER;
        p->m_diametre_disque = DIAMETRE_DISQUE_6_MM;
        p->m_norme = NORME_PERSONNELLE;
        const char16_t* codes[] = {u"AMP", u"CN", u"NOR", u"VA", u"CIP", u"FOX"};
        std::vector<CRegle_antibiotique> regles;
        for (int i = 0; i < 6; ++i) {
            p->m_antibiotiques[i] = codes[i];
            CRegle_antibiotique r;
            r.m_code = codes[i];
            r.m_nom = codes[i];
            r.m_seuil_r = 15;
            r.m_seuil_s = 18;
            regles.push_back(r);
        }
        installe_regles_personnelles(hote.r, regles);
        liste_parametres_antibio().ajoute(std::move(p));
        doc = std::make_unique<CAntibioDoc>(hote);
        doc->OnNewDocument();
        fenetre.resize(900, 900);
        image.Create(&fenetre);
        reglages.Create(&fenetre);
        doc->AddView(&image);
        doc->AddView(&reglages);
        image.OnInitialUpdate();
        reglages.OnInitialUpdate();
        doc->echantillon_travail().m_parametre.copie(*doc->parametre());

        synthetic::AntibiogramSpec spec;
        spec.size = 2048;
        spec.image_mm = 158;
        spec.dish_mm = 90;
        spec.ring_mm = 27;
        spec.zone_mm = {9, 7.5, 11, 12.5, 8.2, 10};
        const synthetic::Antibiogram a = synthetic::make_antibiogram(spec);
        const CString fichier = from_fs_path(racine / "plaque.png");
        a.image.enregistre_image(fichier, FORMAT_IMAGE_PNG);
        doc->importe_fichier_image(fichier);
    }
    ~Banc()
    {
        doc->RemoveView(&reglages);
        doc->RemoveView(&image);
        liste_parametres_antibio().vide();
    }

    TempFolder racine;
    HoteTest hote;
    ScriptedHost ui;
    QWidget fenetre;
    CImageAntibioView image;
    CReglagesAntibioView reglages;
    std::unique_ptr<CAntibioDoc> doc;
};

void BM_Analyse2048(benchmark::State& state)
{
    Banc banc;
    for (auto _ : state) {
        banc.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
        state.PauseTiming();
        // The next plate: the document is no longer busy.
        banc.doc->definit_occupe(false);
        state.ResumeTiming();
    }
    const CEchantillon_antibio& e = *banc.doc->echantillons().back();
    if (e.m_nombre_zones != 6)
        state.SkipWithError("discs missed");
    state.counters["zones"] = e.m_nombre_zones;
}
BENCHMARK(BM_Analyse2048)->Unit(benchmark::kMillisecond);

// The result picture ANALYSE writes when pictures are kept.
void BM_ImageResultat2048(benchmark::State& state)
{
    Banc banc;
    banc.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    const CString chemin = from_fs_path(banc.racine / "data" / "ea_bench.png");
    for (auto _ : state)
        benchmark::DoNotOptimize(banc.doc->image_analysee()->enregistre_image(chemin, FORMAT_IMAGE_PNG));
}
BENCHMARK(BM_ImageResultat2048)->Unit(benchmark::kMillisecond);

// The canvas painting the analysed plate (the picture, the discs, the zone
// circles and their labels) in the 900-pixel pane, as the screen shows it.
void BM_DessinResultat2048(benchmark::State& state)
{
    Banc banc;
    // The picture pane as the frame lays it out.
    banc.image.widget()->setGeometry(0, 0, 900, 900);
    banc.fenetre.show();
    banc.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    QWidget* canvas = banc.image.fenetre().widget();
    QImage ecran(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        canvas->render(&ecran);
    state.counters["side_px"] = canvas->width();
    state.counters["zones"] = banc.doc->echantillons().back()->m_nombre_zones;
}
BENCHMARK(BM_DessinResultat2048)->Unit(benchmark::kMillisecond);

} // namespace
