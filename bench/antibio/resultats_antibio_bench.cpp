// A full refill of the inhibition-zone results grid for a session of 250
// samples of 16 antibiotics in multi-line display: the table alone (what
// every refill, copy and export builds), then the table shown by the grid.
// The executable's main is in analyse_bench.cpp.
// Sessions are filled here as the tests do: the document's own append is
// otherwise reading a file's and ANALYSE's.
#define ZENT_TESTS

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "model/antibio/table_resultats_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "tests/support/fake_services.h"
#include "tests/support/session_antibio_test.h"

#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Times the results grid of a made-up session at two depths: construit_table_resultats_antibio
// alone on a vector of samples, then the view's OnUpdate on a document that owns such samples. The
// second run needs a host, and HoteBench supplies one from fixed answers and its own settings
// object. That run also works on the global set list, which it empties before and after itself.
constexpr int NOMBRE_ECHANTILLONS = 250;
constexpr int ANTIBIOTIQUES = 16;

// Host and audit sink in one object: audit() hands back the host itself, whose ajoute_audit_trail
// accepts each entry and drops it. Every right is granted, and pictures and automatic numbering
// are off.
class HoteBench final : public HoteAntibio, public AuditSink {
public:
    CReglages_application& reglages() override { return m_reglages; }
    AuditSink& audit() override { return *this; }
    bool droit_edition() const override { return true; }
    bool droit_approbation() const override { return true; }
    bool droit_reglages() const override { return true; }
    bool droit_usine() const override { return true; }
    bool nom_fichier_libre() const override { return true; }
    CString dossier_session() const override { return {}; }
    bool enregistre_images() const override { return false; }
    bool numerotation_automatique() const override { return false; }
    int numero_document_suivant() override { return 1; }
    int niveau_acces() const override { return 0; }
    CString code_langue() const override { return {}; }
    bool heure_utc() const override { return false; }
    CString nom_appareil() const override { return {}; }
    CString numero_serie() const override { return {}; }
    CString dossier_documents() const override { return {}; }
    // False until marque_dossier_documents_propose is called, then true for the life of this host.
    bool dossier_documents_propose() const override { return m_propose; }
    void marque_dossier_documents_propose() override { m_propose = true; }
    void mode_compteur(bool) override {}
    bool document_actif(const CDocument*) const override { return true; }
    void ferme_ecran_accueil() override {}
    bool ajoute_audit_trail(CString, CString) override { return true; }

private:
    CReglages_application m_reglages;
    bool m_propose = false;
};

// Each call builds new samples, S0 to S249, owned by the caller, so one bench can give its samples
// away without touching the other's.
std::vector<std::unique_ptr<CEchantillon_antibio>> session()
{
    std::vector<std::unique_ptr<CEchantillon_antibio>> v;
    for (int i = 0; i < NOMBRE_ECHANTILLONS; ++i)
        v.push_back(echantillon_antibio_test(CString::Formatted(u"S%d", i), ANTIBIOTIQUES));
    return v;
}

void BM_TableAntibioMultilignes(benchmark::State& state)
{
    // Built once before the loop, so that making the samples is not timed; const, as every pass
    // reads the same ones.
    const auto v = session();
    for (auto _ : state)
        benchmark::DoNotOptimize(construit_table_resultats_antibio(v, MODE_MULTILIGNES));
}
BENCHMARK(BM_TableAntibioMultilignes)->Unit(benchmark::kMillisecond);

void BM_RemplissageGrilleAntibioMultilignes(benchmark::State& state)
{
    colonnes_par_defaut_antibio();
    liste_parametres_antibio().vide();
    // The list now holds this one default set, which element(0) hands to the document below.
    liste_parametres_antibio().ajoute(std::make_unique<Cparametre_antibio>());
    RecordingUi ui;
    HoteBench hote;
    CAntibioDoc doc(hote);
    doc.definit_parametre(liste_parametres_antibio().element(0));
    doc.OnNewDocument();
    // The temporary vector lives until the loop ends, so its samples can be moved one by one into
    // the document.
    for (auto& e : session())
        doc.ajoute_echantillon(std::move(e));
    QWidget parent;
    auto* vue = new CRapportAntibioView;
    vue->Create(&parent);
    doc.AddView(vue);
    vue->OnInitialUpdate();
    // Nothing is added between passes, so each update meets the same 250 samples.
    for (auto _ : state)
        vue->OnUpdate(nullptr, MAJ_ECHANTILLON_ENREGISTRE, nullptr);
    state.counters["lignes"] = vue->resultats().nombre_lignes();
    // Detached before the delete, so that the document is not left with a pointer to a destroyed
    // view.
    doc.RemoveView(vue);
    delete vue;
    liste_parametres_antibio().vide();
}
BENCHMARK(BM_RemplissageGrilleAntibioMultilignes)->Unit(benchmark::kMillisecond);

} // namespace
