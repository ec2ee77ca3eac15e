// The session spreadsheet export of the counter report view: the results
// list as the shared export sequence takes it.

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "model/reglages/reglages_application.h"
#include "platform/ui/controls.h"
#include "reports/export_tableur.h"
#include "resource_ids.h"

namespace {

// Adapter that lets the shared export sequence drive the results list without knowing the view. It
// keeps no data of its own: row and column counts are read from the table at each call, so they
// follow a change made by the switch to details.
class ListeResultatsExportable final : public ListeExportable {
public:
    explicit ListeResultatsExportable(CRapportCompteurView& vue) : m_vue(vue) {}

    void passe_en_details() override { m_vue.passe_en_details(); }
    int nombre_lignes() const override { return static_cast<int>(m_vue.resultats().table().lignes.size()); }
    int nombre_colonnes() const override { return m_vue.resultats().table().nombre_colonnes; }
    void exporte_excel(VARIANT* tableau, int premiere_ligne) override
    {
        m_vue.resultats().exporte_excel(tableau, premiere_ligne);
    }
    void exporte_csv(CTextFileWrite& fichier) override { m_vue.resultats().exporte_csv(fichier); }

private:
    // Borrowed: the adapter is a local of exporte_tableur() and must not outlive the view.
    CRapportCompteurView& m_vue;
};

} // namespace

void CRapportCompteurView::exporte_tableur()
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    HoteCompteur& h = doc->hote();
    ContexteExportTableur contexte;
    contexte.titre.versions = texte_versions(h.reglages().modele(), h.version_firmware());
    contexte.titre.operateur = h.reglages().nom_utilisateur();
    contexte.titre.session = nom_session_export(doc->GetPathName(), doc->GetTitle());
    // This initialiser is positional, so its order must follow the fields of the CSV context. The
    // callbacks here and below hold the host by reference and are good only while it lives.
    contexte.csv = {h.code_langue(), h.dossier_documents(), h.dossier_documents_propose(),
                    [&h] { h.marque_dossier_documents_propose(); },
                    {&h.audit(), h.reglages().nom_utilisateur()},
                    nom_fichier_export_session(doc->GetPathName(), doc->GetTitle(), u".csv")};
    contexte.avertit_tableur_absent = [&h] { h.avertit_tableur_absent(); };
    ListeResultatsExportable liste(*this);
    ::exporte_tableur(liste, contexte);
}
