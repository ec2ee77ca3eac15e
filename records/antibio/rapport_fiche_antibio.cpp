// Print and PDF of an inhibition-zone record: the report of the record dialog.

#include "records/antibio/dialog_echantillon_antibio.h"

#include "analysis/image/simple_image_dib.h"
#include "model/antibio/document_fiche_antibio.h"
#include "model/antibio/saisie_fiche_antibio.h"
#include "model/echantillons/echantillon_antibio.h"
#include "records/rapports/rapports_echantillons.h"
#include "resource_ids.h"

#include <utility>

bool CDialog_echantillon_antibio::montre_pour_export(const CEchantillon_antibio& prochain)
{
    // The loader tells the user why a picture cannot be read; the record
    // shown stays until then.
    std::unique_ptr<CSimple_image_DIB> image = lit_image(prochain);
    if (!image)
        return false;
    passe_a(prochain, std::move(image));
    return true;
}

ServicesRapport CDialog_echantillon_antibio::services_rapport() const
{
    HoteSession& h = m_document.hote();
    ServicesRapport s;
    s.reglages = &h.reglages();
    s.audit = &h.audit();
    s.langue = h.code_langue();
    s.choisir_fichier_pdf = [&h](CString& chemin) { return h.choisir_fichier_pdf(chemin); };
    s.chemin_document = m_document.chemin_session();
    s.titre_document = m_document.titre_session();
    return s;
}

bool CDialog_echantillon_antibio::cree_fenetre_cachee()
{
    if (widget())
        return false;
    // A window nobody sees is not the open record dialog: the navigation
    // keys stay where they were.
    auto enregistre = std::exchange(m_enregistre_ouvert, nullptr);
    create_window(AfxGetMainWnd() ? AfxGetMainWnd()->widget() : nullptr);
    OnInitDialog();
    m_enregistre_ouvert = std::move(enregistre);
    return true;
}

void CDialog_echantillon_antibio::detruit_fenetre_cachee()
{
    // Showing a record is no change of it: the dialog only ever held a copy.
    DestroyWindow();
}

void CDialog_echantillon_antibio::sortie_echantillon(bool pdf)
{
    if (!m_echantillon || !m_image)
        return;
    const bool cachee = cree_fenetre_cachee();
    // The page shows what the dialog shows: the number and comment as typed,
    // which become the record's only when it is saved.
    const CEchantillon_antibio page =
        cachee ? *m_echantillon : page_fiche(*m_echantillon, numero_saisi(), commentaire_saisi());
    const DessinCanevas dessin = [this](bool avec_resultats) {
        return m_fenetre_image.dessine_bitmap(avec_resultats);
    };
    if (pdf)
        exporte_pdf_echantillon_antibio(page, dessin, services_rapport());
    else
        imprime_echantillon_antibio(page, dessin, services_rapport());
    if (cachee)
        detruit_fenetre_cachee();
}

void CDialog_echantillon_antibio::OnImprime() { sortie_echantillon(false); }

void CDialog_echantillon_antibio::OnExportePdf() { sortie_echantillon(true); }

void CDialog_echantillon_antibio::imprime() { OnImprime(); }

void CDialog_echantillon_antibio::exporte_pdf() { OnExportePdf(); }

void CDialog_echantillon_antibio::construit_pdf(const CString& nom, int nombre_echantillons)
{
    // The walk puts every record back as it was loaded: on a dialog someone
    // is working in, that would undo their corrections.
    if (!m_echantillon || !m_image || !cree_fenetre_cachee())
        return;
    // The results list marks the session modified at every move; the export
    // changes nothing, so the session keeps its saved state.
    const bool modifie_avant = m_document.session_modifiee();
    NavigationSession<CDialog_echantillon_antibio, CEchantillon_antibio> navigation(*this);
    construit_pdf_antibio(nom, nombre_echantillons, navigation, services_rapport());
    // The walk put back every record it left; the last one too.
    detruit_fenetre_cachee();
    m_document.marque_session_modifiee(modifie_avant);
}
