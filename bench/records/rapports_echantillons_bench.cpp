// Counter record pages of a session PDF: the filling, the counter canvas
// drawn twice into 1000 x 1000 pictures (a 1000-pixel plate with 300
// colony marks) and the PDF page; the recount of a record is not part of it.
// One page, and a session of 20 records written to a file.

#include "counter/image_wnd.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "platform/core/services.h"
#include "records/rapports/rapports_echantillons.h"
#include "tests/support/fake_services.h"
#include "tests/support/synthetic_plate.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// The figures agree with one another: three classes of 100 colonies make the 300 of the total, and
// 300 / 1e-2 / 1.0 gives the 30000 concentration, 10000 for each class. Class definitions are
// indexed from 0, but the per-class counts and concentrations from c + 1, so slot 0 of those two
// is not filled here.
CEchantillon_compteur enregistrement(int n)
{
    CEchantillon_compteur e;
    e.m_numero = CString::Formatted(u"S-%d", n);
    e.m_compte_automatique = true;
    e.m_nombre_ufc = 300;
    e.m_taux_dilution = CTauxDilution(u"1e-2", true);
    e.m_concentration = 30000.0f;
    e.m_volume = 1.0f;
    e.m_nombre_classes = 3;
    e.m_parametre.m_nom = u"PCA";
    e.m_parametre.m_nombre_classes_definies = 3;
    for (int c = 0; c < 3; ++c) {
        e.m_parametre.m_indices_classes[c] = c;
        e.m_parametre.m_classes[c].m_nom = CString::Formatted(u"Class %d", c + 1);
        e.m_parametre.m_classes[c].m_presente = true;
        e.m_parametre.m_classes[c].m_couleur = RGB(200, 60 * c, 40);
        e.m_automatique_classe[c] = true;
        e.m_ufc_classe[c + 1] = 100;
        e.m_concentration_classe[c + 1] = 10000.0f;
    }
    return e;
}

// The counter canvas over a synthetic plate with its marks.
struct Canevas {
    Canevas()
    {
        synthetic::PlateSpec spec;
        spec.size = 1000;
        plaque = synthetic::make_plate(spec);
        // Both coordinates stay within 150..849, so a mark of radius 6 lies wholly inside the
        // 1000-pixel plate. For i = 20, x = 150 + 740 % 700 = 190, y = 150 + 1060 % 700 = 510 and
        // the class is 1 + 20 % 3 = 3. The classes take turns, which gives 100 marks to each, as
        // in the record.
        for (int i = 0; i < 300; ++i) {
            CMarque_colonie m;
            m.x = 150 + (i * 37) % 700;
            m.y = 150 + (i * 53) % 700;
            m.classe = 1 + i % 3;
            m.rayon = 6;
            m.compte = 1;
            detectees.AddTail(m);
        }
        parent.resize(400, 400);
        canevas.Create(&cadre, 1, CRect(0, 0, 400, 400));
        const CEchantillon_compteur e = enregistrement(0);
        const COLORREF paire[2] = {RGB(255, 0, 0), RGB(0, 255, 0)};
        canevas.definit_categories(3, e.m_parametre.m_classes, false, paire);
        canevas.definit_listes(&detectees, &ajoutees, &supprimees);
        canevas.definit_image(&plaque.image, 90.0f, true, false, true, &plaque.image, nullptr);
    }
    // The order of these members matters: cadre is built on parent, and the canvas is handed the
    // addresses of the plate picture and the three lists. Declared last, the canvas is destroyed
    // before them.
    QWidget parent;
    CWnd cadre{&parent};
    synthetic::Plate plaque;
    CListe_colonies detectees, ajoutees, supprimees;
    CImageWnd canevas;
};

// Feeds the PDF builder one record at a time, all of them drawn with the one canvas, which is held
// by reference and must outlive the session.
class Session final : public NavigationRapportCompteur {
public:
    Session(Canevas& c, int n) : m_canevas(c)
    {
        for (int i = 0; i < n; ++i)
            m_echantillons.push_back(enregistrement(i + 1));
    }
    CEchantillon_compteur& echantillon() override { return m_echantillons[m_courant]; }
    QImage dessine(bool avec) override { return m_canevas.canevas.dessine_bitmap(avec); }
    // Moves on before testing: with 20 records the twentieth call returns false and leaves the
    // index at 20, past the last record, so echantillon() must not be called after that.
    bool suivant() override { return ++m_courant < m_echantillons.size(); }

private:
    Canevas& m_canevas;
    std::vector<CEchantillon_compteur> m_echantillons;
    size_t m_courant = 0;
};

void BM_SessionPdfCompteur(benchmark::State& state)
{
    RecordingUi ui;
    RecordingAudit audit;
    CReglages_application reglages;
    reglages.definit_nom_utilisateur(u"bench");
    ServicesRapport services;
    services.reglages = &reglages;
    services.audit = &audit;
    Canevas canevas;
    const int pages = static_cast<int>(state.range(0));
    const std::filesystem::path fichier =
        std::filesystem::temp_directory_path() / ("zent-bench-session-" + std::to_string(getpid()) + ".pdf");
    for (auto _ : state) {
        // A session only moves forward, so each pass needs a new one; filling its records is part
        // of the time.
        Session session(canevas, pages);
        if (!construit_pdf_compteur(from_fs_path(fichier), pages, session, services))
            state.SkipWithError("the session PDF was not written");
    }
    std::filesystem::remove(fichier);
    // A rate counter divides by the elapsed time but not by the passes, hence the product;
    // inverted, it gives seconds per page. 20 pages over 5 passes in 10 s are 10 pages per second,
    // shown as 0.1.
    state.counters["page_s"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SessionPdfCompteur)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
