// What the user waits for after COUNT of a 2048 plate, on screen: the counter
// canvas painting the counted picture with its colony marks and legend, in a
// 900-pixel pane. The count itself is done once, in the set-up, as the
// settings form runs it.
#include "bench/counter/hote_bench.h"
#include "bench/plaques_2048.h"
#include "counter/compteur_doc.h"
#include "counter/vue_reglages_compteur.h"
#include "counter/image_compteur_view.h"
#include "model/compteur/flux_comptage.h"
#include "model/compteur/liens_flux_compteur.h"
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

// What COUNT does to the document's pictures around the engine: nothing
// but the outline already placed.
class PosteBench final : public PosteComptage {
public:
    explicit PosteBench(const CMire& mire) : m_mire(mire) {}
    void enregistre_images_travail(CEchantillon_compteur&) override {}
    void localise_mire() override {}
    const CMire& mire() const override { return m_mire; }
    bool spirale_refusee() const override { return false; }
    void attente(bool) override {}
    void montre_apercu() override {}
    void place_zone_comptage() override {}
    bool prepare_images_travail(bool) override { return true; }

private:
    const CMire& m_mire;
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
    const Cparametre* courant = set.get();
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

    // COUNT through its workflow: the working copy, the engine on it with
    // the dish outline, the count adopted by the working sample, the canvas
    // told.
    doc.copie_parametre(*courant);
    doc.copie_image_travail(*doc.image_travail());
    // The dish outline of the plate tests, as the user's outline.
    const CContour_comptage contour = comptage_test::contour_plaque(*doc.image_travail());
    doc.mire().m_type = contour.m_type;
    doc.mire().m_centre = CPoint(contour.m_centre.x, contour.m_centre.y);
    doc.mire().m_rayon = contour.m_rayon;
    PosteBench poste(doc.mire());
    EntreeComptage entree;
    entree.parametre = courant;
    entree.image = doc.image_travail();
    entree.image_resultat = doc.image_resultat();
    entree.largeur = doc.image_travail()->largeur();
    FluxComptage flux(doc.comptage(), poste, nullptr, nullptr);
    doc.compte(flux, entree, false);
    doc.set_preview(true);
    doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    const CEchantillon_compteur& e = doc.echantillon();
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
