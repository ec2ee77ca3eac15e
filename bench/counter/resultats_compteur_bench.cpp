// A full refill of the counter results list for a session of 250 samples in
// multi-line display: runs of three dilutions of one sample, two colour
// classes each. The table alone (what every refill and export builds), then
// the table shown by the list widget.
// Sessions are filled, stored and read here as the tests do: the
// session's writers are otherwise its document's own.
#define ZENT_TESTS

#include "counter/compteur_doc.h"
#include "bench/counter/hote_bench.h"
#include "counter/rapport_compteur_view.h"
#include "model/rapports/pages_audit_trail.h"
#include "platform/core/paths.h"
#include "model/compteur/table_resultats.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/services.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/fake_services.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int NOMBRE_ECHANTILLONS = 250;

// Sample i of a synthetic session: i / 3 numbers the sample and i % 3 picks the dilution, so three
// successive values of i make one run. For i = 5 that gives S1 at 1e-3 with 200 / 3 = 66 colonies,
// split 33 and 33.
std::unique_ptr<CEchantillon_compteur> echantillon(int i)
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = CString::Formatted(u"S%d", i / 3);
    static const char16_t* const dilutions[] = {u"1e-1", u"1e-2", u"1e-3"};
    e->m_taux_dilution = CTauxDilution(dilutions[i % 3], true);
    e->m_nombre_ufc = 200 / (1 + i % 3);
    e->m_volume = 1.0f;
    e->m_statut_limite_total = i % 3 == 2 ? LIMITE_NON_ATTEINTE : LIMITE_RESPECTEE;
    e->m_parametre.m_nom = u"Set A";
    e->m_nombre_classes = 2;
    e->m_ufc_classe[1] = e->m_nombre_ufc / 2;
    // The second class takes the remainder, so the two classes add up to the total even if it is
    // odd.
    e->m_ufc_classe[2] = e->m_nombre_ufc - e->m_ufc_classe[1];
    e->m_parametre.m_nombre_classes_definies = 2;
    // Definitions are filled from index 0, whereas the counts above use indices 1 and 2.
    e->m_parametre.m_classes[0] = {true, 0x0000FF, u"Red"};
    e->m_parametre.m_classes[1] = {true, 0x00FF00, u"Green"};
    e->m_parametre.m_indices_classes[1] = 1;
    return e;
}

void BM_TableMultilignes(benchmark::State& state)
{
    // Filled ahead of the timed loop, which then measures the table building alone. The 250
    // samples make 83 full runs and a last S83 at 1e-1 only.
    std::vector<std::unique_ptr<CEchantillon_compteur>> v;
    for (int i = 0; i < NOMBRE_ECHANTILLONS; ++i)
        v.push_back(echantillon(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(construit_table_resultats(v, MODE_MULTILIGNES));
}
BENCHMARK(BM_TableMultilignes)->Unit(benchmark::kMillisecond);

void BM_RemplissageListeMultilignes(benchmark::State& state)
{
    colonnes_par_defaut(true);
    HoteBench hote;
    CCompteurDoc doc(hote);
    doc.OnNewDocument();
    for (int i = 0; i < NOMBRE_ECHANTILLONS; ++i)
        doc.ajoute_a_la_liste(echantillon(i));
    QWidget parent;
    auto* vue = new CRapportCompteurView;
    vue->Create(&parent);
    doc.AddView(vue);
    vue->OnInitialUpdate();
    vue->item<CComboBox>(IDC_MODE_AFFICHAGE)->SetCurSel(MODE_MULTILIGNES);
    // Called directly after the selection and before the loop, so that the timed refills run in
    // multi-line mode.
    vue->OnModeAffichage();
    for (auto _ : state)
        vue->OnUpdate(nullptr, 0, nullptr);
    // The view leaves the document before it is deleted, so the document is not left with a dead
    // view.
    doc.RemoveView(vue);
    delete vue;
}
BENCHMARK(BM_RemplissageListeMultilignes)->Unit(benchmark::kMillisecond);

// The export of an audit trail of 8,001 pages: two files, 8,000 pages and 1.
void BM_AuditTrail8001Pages(benchmark::State& state)
{
    namespace fs = std::filesystem;
    // The process id keeps the folders of simultaneous runs apart.
    const fs::path dossier = fs::temp_directory_path() / ("zent_bench_audit_" + std::to_string(::getpid()));
    fs::create_directories(dossier);
    const fs::path trail = dossier / "trail.txt";
    {
        std::u16string texte = u"\uFEFF0123456789abcdef0123456789abcdef\r\n";
        const std::u16string ligne = u"12/13/2026 - 10:11:12 - ana - Sample N\u00B0 12. Record deleted\r\n";
        for (int i = 0; i < 8001 * LIGNES_PAR_PAGE_AUDIT; ++i)
            texte += ligne;
        // Binary mode writes the UTF-16 bytes unchanged, with no newline translation.
        std::ofstream out(trail, std::ios::binary);
        out << to_utf16le(texte);
    }
    RecordingUi ui;
    HoteBench hote;
    // Must not be empty, or choisir_fichier_pdf returns false.
    hote.pdf = from_fs_path(dossier / "report.pdf");
    CCompteurDoc doc(hote);
    doc.OnNewDocument();
    QWidget parent;
    auto* vue = new CRapportCompteurView;
    vue->Create(&parent);
    doc.AddView(vue);
    vue->OnInitialUpdate();
    for (auto _ : state)
        vue->exporte_audit_trail_pdf(from_fs_path(trail));
    // ui.opened is read once after the loop, so the division turns its size into a figure per
    // export.
    state.counters["fichiers"] = static_cast<double>(ui.opened.size()) / static_cast<double>(state.iterations());
    doc.RemoveView(vue);
    delete vue;
    fs::remove_all(dossier);
}
BENCHMARK(BM_AuditTrail8001Pages)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
