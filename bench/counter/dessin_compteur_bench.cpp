// What the user waits for after COUNT of a 2048 plate, on screen: the counter
// canvas painting the counted picture with its colony marks and legend, in a
// 900-pixel pane. The count itself is done once, in the set-up, as the
// settings form runs it.
#include "bench/counter/hote_bench.h"
#include "bench/plaques_2048.h"
#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/comptage_compteur.h"
#include "platform/core/paths.h"
#include "tests/analysis/comptage/plaques_reelles.h"
#include "tests/support/files.h"

#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The settings form as the image view sees it: nothing to do here.
class ReglagesBench final : public VueReglagesCompteur {
public:
    void compte_et_affiche() override {}
    void affiche_eclairage() override {}
};

void BM_DessinComptage2048(benchmark::State& state)
{
    TempFolder dossier{"zent_bench_dessin"};
    HoteBench hote;
    auto set = std::make_unique<Cparametre>();
    set->m_nom = u"Plates";
    const CParametres_comptage p = comptage_test::parametres_plaques();
    set->m_type_ensemencement = p.m_type_ensemencement;
    set->m_diametre_boite = p.m_diametre_boite;
    set->m_milieu = p.m_milieu;
    hote.parametres().ajoute(std::move(set));
    CCompteurDoc doc(hote);
    doc.OnNewDocument();
    ReglagesBench reglages;
    QWidget fenetre;
    fenetre.resize(900, 900);
    CImageCompteurView vue;
    doc.AddView(&vue);
    vue.Create(&fenetre);
    vue.widget()->setGeometry(0, 0, 900, 900);
    doc.attache_vue_reglages(&reglages);
    const fs::path plaque = dossier / "plaque_2048.png";
    ecrit_plaque_2048(0, plaque);
    doc.importe_fichier_image(from_fs_path(plaque));
    vue.OnInitialUpdate();
    fenetre.show();

    // COUNT: the working copy, the engine on it with the dish outline, the
    // count adopted by the working sample, the canvas told.
    CEchantillon_compteur& e = doc.echantillon();
    e.m_parametre.m_type_ensemencement = p.m_type_ensemencement;
    e.m_parametre.m_diametre_boite = p.m_diametre_boite;
    e.m_parametre.m_milieu = p.m_milieu;
    e.m_champ_mm = 90.0f;
    doc.copie_image_travail(*doc.image_travail());
    CDemande_comptage demande = demande_comptage(e, nullptr, false);
    demande.source = doc.image_travail();
    // The dish outline of the plate tests, as the user's outline.
    const CContour_comptage contour = comptage_test::contour_plaque(*doc.image_travail());
    doc.mire().m_type = contour.m_type;
    doc.mire().m_centre = CPoint(contour.m_centre.x, contour.m_centre.y);
    doc.mire().m_rayon = contour.m_rayon;
    demande.mire = contour_comptage(doc.mire());
    CResultat_comptage r = doc.comptage().compte(demande);
    adopte_comptage(e, r, e.m_parametre.nombre_classes());
    calcule_resultats_comptage(doc.comptage(), e, doc.image_travail()->largeur(), nullptr, false);
    *doc.image_resultat() = std::move(r.image);
    doc.set_preview(true);
    doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    vue.canvas().definit_totaux(e.m_nombre_ufc, e.m_concentration);

    QWidget* canvas = vue.canvas().widget();
    QImage ecran(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        canvas->render(&ecran);
    state.counters["side_px"] = canvas->width();
    state.counters["cfu"] = e.m_nombre_ufc;
    doc.attache_vue_reglages(nullptr);
    doc.RemoveView(&vue);
}
BENCHMARK(BM_DessinComptage2048)->Unit(benchmark::kMillisecond);

} // namespace
