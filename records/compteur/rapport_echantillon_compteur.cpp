// Print and PDF of a counter record: the report of the record dialog.

#include "records/compteur/dialog_echantillon_compteur.h"
#include "model/compteur/edition_fiche_compteur.h"

#include "model/compteur/document_fiche_compteur.h"
#include "counter/resultats_compteur.h"
#include "records/rapports/rapports_echantillons.h"
#include "resource_ids.h"

#include <utility>

bool CDialog_echantillon_compteur::montre_pour_export(const CEchantillon_compteur& prochain)
{
    libere_echantillon();
    // The loader tells the user why a picture cannot be read.
    if (!charge_echantillon(prochain))
        return false;
    affiche_echantillon();
    return true;
}

ServicesRapport CDialog_echantillon_compteur::services_rapport() const
{
    ServicesRapport s;
    if (HoteSession* h = hote()) {
        s.reglages = &h->reglages();
        s.audit = &h->audit();
        s.langue = h->code_langue();
        s.choisir_fichier_pdf = [h](CString& chemin) { return h->choisir_fichier_pdf(chemin); };
    }
    if (const DocumentFicheCompteur* doc = document()) {
        s.chemin_document = doc->chemin_session();
        s.titre_document = doc->titre_session();
    }
    return s;
}

bool CDialog_echantillon_compteur::cree_fenetre_cachee()
{
    if (widget())
        return false;
    // A window nobody sees is not the open record dialog: the navigation
    // keys stay where they were.
    auto sur_ouverture = std::exchange(m_sur_ouverture, nullptr);
    create_window(nullptr);
    OnInitDialog();
    m_ouvert = false;
    m_sur_ouverture = std::move(sur_ouverture);
    return true;
}

void CDialog_echantillon_compteur::detruit_fenetre_cachee()
{
    // What showing the record recounted is not a change of the record.
    if (m_echantillon && m_echantillon_reference)
        m_echantillon->copie(*m_echantillon_reference);
    DestroyWindow();
}

void CDialog_echantillon_compteur::lit_editions()
{
    note_numero_fiche(*m_echantillon, GetDlgItemText(IDC_EC_NUMERO));
    note_commentaire_fiche(*m_echantillon, GetDlgItemText(IDC_EC_COMMENTAIRE));
}

void CDialog_echantillon_compteur::sortie_echantillon(bool pdf)
{
    if (!m_echantillon || !m_image_a || !hote())
        return;
    const bool cachee = cree_fenetre_cachee();
    if (!cachee)
        lit_editions();
    const DessinCanevas dessin = [this](bool avec_resultats) {
        return m_fenetre_image.dessine_bitmap(avec_resultats);
    };
    if (pdf)
        exporte_pdf_echantillon_compteur(*m_echantillon, dessin, services_rapport());
    else
        imprime_echantillon_compteur(*m_echantillon, dessin, services_rapport());
    if (cachee)
        detruit_fenetre_cachee();
}

void CDialog_echantillon_compteur::imprime() { sortie_echantillon(false); }

void CDialog_echantillon_compteur::exporte_pdf() { sortie_echantillon(true); }

void CDialog_echantillon_compteur::construit_pdf(const CString& nom, int nombre_echantillons)
{
    if (!m_echantillon || !m_image_a || !hote())
        return;
    const bool cachee = cree_fenetre_cachee();
    if (!cachee)
        lit_editions();
    NavigationSession<CDialog_echantillon_compteur, CEchantillon_compteur> navigation(*this);
    construit_pdf_compteur(nom, nombre_echantillons, navigation, services_rapport());
    // The walk put back every record it left; the last one too.
    if (m_echantillon && m_echantillon_reference)
        m_echantillon->copie(*m_echantillon_reference);
    if (cachee)
        DestroyWindow();
}
