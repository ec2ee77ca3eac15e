// The minimal document and views each mode has until its own are built (a
// session that holds nothing, and three empty panes), and the counter mode
// with its session document in front of those panes.

#include "app/cadres.h"
#include "app/zent_app.h"
#include "counter/compteur_doc.h"

HoteCompteur& hote_compteur_application();

namespace {

class CDocumentMinimal final : public CDocument {
public:
    CDocumentMinimal()
    {
        // Each document of the run keeps its number.
        if (CZentApp* app = zent_app())
            m_numero_document = ++app->m_compteur_documents;
    }
    int m_numero_document = 0;
};

class CVueVide final : public CView {
public:
    void OnDraw(CDC* dc) override
    {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(r, RGB(255, 255, 255));
    }
};

// The settings pane: its first update runs the start-up login, as the
// settings views of the modes do.
class CVueReglages final : public CView {
public:
    void OnInitialUpdate() override
    {
        if (CZentApp* app = zent_app())
            app->connexion_demarrage();
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC* dc) override
    {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(r, RGB(240, 240, 240));
    }
};

Modele_mode modele_minimal(bool compteur)
{
    Modele_mode m;
    m.document = [] { return std::make_unique<CDocumentMinimal>(); };
    m.image = [] { return std::make_unique<CVueVide>(); };
    m.reglages = [] { return std::make_unique<CVueReglages>(); };
    m.rapport = [] { return std::make_unique<CVueVide>(); };
    // Activating a frame makes its mode the application's.
    m.sur_activation = [compteur](CDocument&, bool active) {
        if (CZentApp* app = zent_app(); app && active)
            app->m_mode_compteur = compteur;
    };
    return m;
}

} // namespace

Modele_mode modele_compteur_minimal() { return modele_minimal(true); }

Modele_mode modele_compteur_session()
{
    Modele_mode m = modele_minimal(true);
    m.document = []() -> std::unique_ptr<CDocument> { return std::make_unique<CCompteurDoc>(hote_compteur_application()); };
    m.sur_activation = [](CDocument& document, bool active) {
        if (auto* doc = dynamic_cast<CCompteurDoc*>(&document))
            doc->sur_activation(active);
    };
    m.nombre_echantillons = [](CDocument& document) {
        auto* doc = dynamic_cast<CCompteurDoc*>(&document);
        return doc ? doc->nombre_echantillons() : 0;
    };
    return m;
}

Modele_mode modele_antibio_minimal() { return modele_minimal(false); }

void importe_image_session(CDocument& document, const CString& chemin)
{
    if (auto* doc = dynamic_cast<CCompteurDoc*>(&document))
        doc->importe_image(&chemin);
}
