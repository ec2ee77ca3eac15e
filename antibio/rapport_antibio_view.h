#pragma once
// CRapportAntibioView: the report pane of an inhibition-zone session (form
// 151): the sample-number and comment fields of the next analysis, the
// results grid with its display-mode combo and column reset, the hint line
// and the footnotes the breakpoint marks call for. It keeps the grid in step
// with the document's hints (rewriting single cells when one zone of the last
// sample changed), writes the last sample to the LIMS after a change, and
// opens a dropped session.

#include "antibio/resultats_antibio.h"
#include "platform/ui/doc.h"

#include <functional>
#include <memory>

class CAntibioDoc;
struct ResultatZoneRapport;
class QObject;

class CRapportAntibioView : public CFormView {
public:
    CRapportAntibioView();
    ~CRapportAntibioView() override;

    void Create(QWidget* parent) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object) override;

    void OnChangeNumero();
    void OnKillFocusNumero();
    void OnModeAffichage();
    void OnReinitialiserColonnes();
    // Files dropped on the view: only a session (".bio") opens.
    void OnDropFiles(const std::vector<CString>& chemins);

    // ---- session exports (export_antibio.cpp)
    // Command ID_EXPORTER_EXCEL: a workbook opened in the spreadsheet application, or,
    // after the warning, a CSV file the user names.
    void exporte_tableur();
    // The CSV file alone (the fallback of the export above).
    void exporte_csv();
    // An icon display has no cells to export: the details display instead
    // (before either export, and it stays so).
    void passe_en_details();
    // Command ID_EXPORTER_PDF: one record page per sample that is not deleted and has
    // a picture, written by the record dialog; nothing without such a sample.
    void exporte_pdf_session();

    // The footnote lines from every sample's interpreted zones.
    void affiche_notes();
    // Shows exactly the footnote lines of these NOTE_MARQUE flags.
    void montre_notes(unsigned notes);
    // The grid re-applies the shared layout (not in icon mode).
    void applique_colonnes();
    // Every inhibition-zone document but the active one re-applies the
    // layout, through the parameter-set notifications.
    void propage_colonnes_resultats();
    // Field 113.
    void ecrit_numero(const CString& numero);

    CAntibioDoc* document() const;
    static CRapportAntibioView* de_document(const CDocument* document);

    // The results grid as it stands (rows, table, widgets).
    const CResultats_antibio& resultats() const { return m_resultats; }
    CResultats_antibio& resultats() { return m_resultats; }
    // The record dialog the grid opens (none: no record, print or PDF).
    void definit_fabrique_dialogue(FabriqueDialogueEchantillonAntibio fabrique);
    // The settings view's look-up of a sample number in the LIMS; set by
    // whoever builds the frame (none: no look-up).
    void definit_parametre_depuis_lims(std::function<void(CAntibioDoc&, const CString&)> recherche);

private:
    void zone_modifiee(int z);
    void antibiotique_change(int z);
    void regle_perdue(int z);
    void montre_zone(int z, const ResultatZoneRapport& resultat, bool canevas = true);
    void disques_modifies();
    // The last sample's rows: its details row, its multi-line sample row.
    int ligne_dernier() const;
    const CEchantillon_antibio* dernier() const;
    // The standard of the document's current set (none: the sample's own).
    std::optional<int> norme_document() const;
    void recherche_lims(const CString& numero);
    struct ContexteExportTableur contexte_export();

    CResultats_antibio m_resultats;
    std::function<void(CAntibioDoc&, const CString&)> m_parametre_depuis_lims;
    std::unique_ptr<QObject> m_filtre_depot;
};
