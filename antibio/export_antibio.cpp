// The inhibition-zone session's exports from the report pane: the
// spreadsheet (workbook or CSV) written from the results grid as shown, and
// the session PDF written page by page by the record dialog.

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "model/export_tableur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/locale_info.h"
#include "platform/ui/controls.h"
#include "reports/export_tableur.h"
#include "resource_ids.h"

namespace {

// The grid as the shared spreadsheet export sees it. The CSV is written from
// the details display too, so the grid leaves an icon display first.
class ListeResultatsAntibio final : public ListeExportable {
public:
    explicit ListeResultatsAntibio(CRapportAntibioView& vue) : m_vue(vue) {}
    void passe_en_details() override { m_vue.passe_en_details(); }
    int nombre_lignes() const override { return m_vue.resultats().nombre_lignes(); }
    int nombre_colonnes() const override { return m_vue.resultats().table().nombre_colonnes; }
    void exporte_excel(VARIANT* tableau, int premiere_ligne) override
    {
        // A null variant, or one with no array behind it, is skipped instead of dereferenced.
        if (tableau && tableau->parray)
            m_vue.resultats().exporte_excel(*tableau->parray, premiere_ligne);
    }
    void exporte_csv(CTextFileWrite& fichier) override
    {
        m_vue.passe_en_details();
        const CString separateurs = current_locale().list_separator;
        // One character separates the fields: the first of the locale's list separator, or a comma
        // when the locale gives none. A separator of "; " therefore writes ";".
        m_vue.resultats().exporte_csv(fichier, separateurs.IsEmpty() ? u',' : separateurs[0]);
    }

private:
    CRapportAntibioView& m_vue;
};

} // namespace

void CRapportAntibioView::passe_en_details()
{
    m_resultats.passe_en_details(item<CComboBox>(IDC_MODE_AFFICHAGE_ANTIBIO));
}

ContexteExportTableur CRapportAntibioView::contexte_export()
{
    // exporte_tableur and exporte_csv test the document before they call this; here it is
    // dereferenced without a further test.
    CAntibioDoc* doc = document();
    HoteAntibio& hote = doc->hote();
    ContexteExportTableur c;
    c.titre.versions = texte_versions(hote.reglages().modele(), hote.version_firmware());
    c.titre.operateur = hote.reglages().nom_utilisateur();
    c.titre.session = nom_session_export(doc->GetPathName(), doc->GetTitle());
    c.csv.code_langue = hote.code_langue();
    c.csv.dossier_documents = hote.dossier_documents();
    c.csv.dossier_documents_propose = hote.dossier_documents_propose();
    // This callback and the one for the missing spreadsheet hold the host by reference. The
    // context is passed as a temporary, so it ends with the export call.
    c.csv.marque_dossier_documents_propose = [&hote] { hote.marque_dossier_documents_propose(); };
    c.csv.trace = {&hote.audit(), hote.reglages().nom_utilisateur()};
    c.csv.nom_propose = nom_fichier_export_session(doc->GetPathName(), doc->GetTitle(), u".csv");
    c.avertit_tableur_absent = [&hote] { hote.avertit_tableur_absent(); };
    return c;
}

void CRapportAntibioView::exporte_tableur()
{
    if (!document())
        return;
    // The call below needs its "::": unqualified, the name would find this member, which takes no
    // arguments.
    ListeResultatsAntibio liste(*this);
    ::exporte_tableur(liste, contexte_export());
}

void CRapportAntibioView::exporte_csv()
{
    if (!document())
        return;
    ListeResultatsAntibio liste(*this);
    exporte_csv_tableur(liste, contexte_export());
}

void CRapportAntibioView::exporte_pdf_session()
{
    CAntibioDoc* doc = document();
    // An unset factory tests false, so a view that was given none leaves without asking for a
    // file.
    const FabriqueDialogueEchantillonAntibio& fabrique = m_resultats.m_fabrique_dialogue;
    if (!doc || !fabrique)
        return;
    const auto& echantillons = doc->echantillons();
    int nombre = 0;
    long premier = -1;
    // premier starts at -1 because 0 is a valid index. With samples deleted, pictured, without
    // picture, pictured, it ends at 1 and nombre at 2.
    for (size_t i = 0; i < echantillons.size(); ++i)
        if (!echantillons[i]->m_supprime && !echantillons[i]->m_chemin_image.IsEmpty()) {
            if (premier < 0)
                premier = static_cast<long>(i);
            ++nombre;
        }
    if (nombre == 0)
        return;
    CString nom;
    if (!doc->hote().choisir_fichier_pdf(nom))
        return;
    // Set before the factory runs, so the dialog is built on a list already standing on the first
    // sample to print.
    m_resultats.m_position_courante = premier;
    std::unique_ptr<DialogueEchantillonAntibio> dialogue = fabrique(m_resultats);
    if (!dialogue || !dialogue->charge_echantillon(*echantillons[static_cast<size_t>(premier)]))
        return;
    // Reached only once the dialog has accepted the sample. The grid selects by row, so the
    // document's index is translated first.
    m_resultats.selectionne_ligne(m_resultats.table().ligne_echantillon(premier));
    dialogue->construit_pdf(nom, nombre);
}
