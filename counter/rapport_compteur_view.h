#pragma once
// CRapportCompteurView: the report pane of a counter session (form 1131):
// the results list, the display-mode combo, the enlarge/reduce and column
// reset buttons, and the four buttons of the review and signature workflow.
// It refills the list when samples are recorded and opens a dropped session.

#include "counter/resultats_compteur.h"
#include "model/compteur/revision_compteur.h"
#include "model/rapports/pages_audit_trail.h"
#include "platform/ui/doc.h"

#include <functional>
#include <memory>

class CCompteurDoc;
class QObject;

class CRapportCompteurView : public CFormView {
public:
    CRapportCompteurView();
    ~CRapportCompteurView() override;

    void Create(QWidget* parent) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object) override;

    void OnRevision() { revise(BOUTON_REVISER); }
    void OnSignerRevision() { revise(BOUTON_SIGNER_REVISION); }
    void OnSignerApprobation() { revise(BOUTON_SIGNER_APPROBATION); }
    void OnSignerRejet() { revise(BOUTON_SIGNER_REJET); }
    void OnModeAffichage();
    void OnAgrandirReduire();
    void OnReinitialiserColonnes();
    // A file dropped on the view: only a session (".sca") opens.
    void OnDropFiles(const std::vector<CString>& chemins);
    // The wheel zooms the document's picture: its image view's canvas takes
    // it, about the same screen point.
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;

    // The list re-applies the shared layout (not in icon mode).
    void applique_colonnes();
    // Every counter document but the active one re-applies the layout,
    // through the parameter-set notifications.
    void propage_colonnes_resultats();

    // Command ID_EXPORTER_EXCEL: the session to a workbook opened on the desktop, or to
    // a CSV file when the desktop has no spreadsheet application
    // (export_tableur_rapport.cpp).
    void exporte_tableur();
    // An icon display has no cells to export: the details display instead
    // (before either export, and it stays so).
    void passe_en_details();

    // ---- PDF reports (export_pdf_rapport.cpp)
    // Command ID_EXPORTER_AUDIT_TRAIL: the audit-trail file as paginated PDF files of at most
    // `pages_par_fichier` pages, each opened once written.
    void exporte_audit_trail_pdf(const CString& chemin_trail, int pages_par_fichier = PAGES_PAR_FICHIER_AUDIT);
    // Command ID_EXPORTER_PDF: one record page per sample that is not deleted and has
    // a picture, written by the hidden record dialog.
    void exporte_session_pdf();

    CCompteurDoc* document() const;
    // The report view of a document; null when it has none.
    static CRapportCompteurView* de_document(const CDocument* document);

    // The results list as it stands (rows, table, widgets).
    const CResultats_compteur& resultats() const { return m_resultats; }
    // The record dialog the results list opens (none: no record, print or PDF).
    void definit_fabrique_dialogue(FabriqueDialogueEchantillon fabrique);
    // The frame's enlarge/reduce toggle; returns the icon the button then
    // shows (0: unchanged). Set by whoever builds the view.
    void definit_agrandir_reduire(std::function<int(CView&)> agrandir_reduire);

private:
    void revise(int bouton);
    void prepare_boutons();
    void pose_image_bouton(int bouton, int image);

    CResultats_compteur m_resultats;
    std::function<int(CView&)> m_agrandir_reduire;
    std::unique_ptr<QObject> m_filtre_depot;
};
