// The inhibition-zone session's exports from the report pane: the
// spreadsheet (workbook or CSV) written from the results grid as shown, and
// the session PDF written page by page by the record dialog.

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "model/rapports/titre_tableur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "platform/core/version_info.h"
#include "platform/ui/controls.h"
#include "reports/export_tableur.h"
#include "resource_ids.h"

#include <stdexcept>

Export_tableur CRapportAntibioView::description_export()
{
    CAntibioDoc* doc = document();
    HoteAntibio& hote = doc->hote();
    Export_tableur e;
    // A version resource that cannot be read leaves the version empty.
    CString version;
    try {
        version = CInfo_version().version_produit();
    } catch (const std::exception&) {
    }
    e.titre = texte_titre_tableur(hote.reglages().m_modele, version, hote.version_firmware());
    e.utilisateur = hote.reglages().m_nom_utilisateur;
    const CString chemin = doc->GetPathName();
    e.session = chemin.IsEmpty() ? doc->GetTitle() : from_fs_path(to_fs_path(chemin).filename());
    e.code_langue = hote.code_langue();
    e.dossier_documents = hote.dossier_documents();
    e.dossier_propose = &hote.dossier_documents_propose();
    e.lignes = [this] { return m_resultats.nombre_lignes(); };
    e.colonnes = [this] { return m_resultats.table().nombre_colonnes; };
    // An icon display has no cells to export: the details display instead.
    e.prepare = [this] {
        if (m_mode_affichage != MODE_ICONES)
            return;
        m_mode_affichage = MODE_DETAILS;
        m_resultats.change_mode_affichage(MODE_DETAILS);
        if (CComboBox* combo = item<CComboBox>(IDC_MODE_AFFICHAGE_ANTIBIO))
            combo->SetCurSel(MODE_DETAILS);
    };
    e.remplit_classeur = [this](SAFEARRAY& t, int premiere) { m_resultats.exporte_excel(t, premiere); };
    e.ecrit_csv = [this](CTextFileWrite& f, char16_t s) { m_resultats.exporte_csv(f, s); };
    e.avertit = [&hote] { hote.avertit_tableur_absent(); };
    return e;
}

void CRapportAntibioView::exporte_tableur()
{
    if (document())
        exporte_tableur_session(description_export());
}

void CRapportAntibioView::exporte_csv()
{
    if (!document())
        return;
    const Export_tableur e = description_export();
    e.prepare();
    exporte_csv_session(e);
}

void CRapportAntibioView::exporte_pdf_session()
{
    CAntibioDoc* doc = document();
    const FabriqueDialogueEchantillonAntibio& fabrique = fabrique_dialogue_echantillon_antibio();
    if (!doc || !fabrique)
        return;
    const auto& echantillons = doc->echantillons();
    int nombre = 0;
    long premier = -1;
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
    m_resultats.m_position_courante = premier;
    std::unique_ptr<DialogueEchantillonAntibio> dialogue = fabrique(m_resultats);
    if (!dialogue || !dialogue->charge_echantillon(*echantillons[static_cast<size_t>(premier)]))
        return;
    m_resultats.selectionne_ligne(m_resultats.table().ligne_echantillon(premier));
    dialogue->construit_pdf(nom, nombre);
}
