// The record's own parameter set in the counter editor: "Parameters" opens
// the editor on it (Save stays off there and the editor restores the set
// when it closes), and an applied change rebuilds the outline for a new
// plate geometry and recounts every class automatically.

#include "records/compteur/dialog_echantillon_compteur.h"

#include "model/compteur/parametre_echantillon.h"
#include "model/session/hote_session.h"
#include "model/reglages/reglages_application.h"
#include "parameters/compteur/dialog_parametre.h"
#include "resource_ids.h"

#include <QTimer>
#include <QWidget>

void CDialog_echantillon_compteur::OnParametres()
{
    HoteSession* h = hote();
    if (!m_echantillon || !h || !widget())
        return;
    if (m_dialogue_parametre) {
        m_dialogue_parametre->premier_plan();
        return;
    }
    // The copy is taken with the editor: pressing again while it is open
    // must not make its changes the reference they are compared with.
    m_parametre_reference = m_echantillon->m_parametre;
    m_parametre_ferme.reset();
    if (!m_liaison_parametre) {
        LiaisonNotificationsCompteur::Sources sources;
        sources.utilisateur = [this] { return utilisateur(); };
        sources.fermeture_echantillon = [this](bool applique) { sur_fermeture_parametre(applique); };
        m_liaison_parametre = std::make_unique<LiaisonNotificationsCompteur>(nullptr, h->audit(), std::move(sources));
    }
    auto editeur = std::make_unique<CDialog_parametre>(*m_liaison_parametre, h->reglages().modele(), this);
    editeur->set_parametre(&m_echantillon->m_parametre);
    if (!editeur->cree_fenetre(IDD_DIALOG_PARAMETRE))
        return;  // the editor goes, the record is as it was
    // Centred at three quarters of the client width, half its height.
    CRect client;
    GetClientRect(&client);
    const QPoint centre = widget()->mapToGlobal(QPoint(client.Width() * 3 / 4, client.Height() / 2));
    const CSize taille = editeur->taille();
    editeur->place(centre.x() - taille.cx / 2, centre.y() - taille.cy / 2);
    m_dialogue_parametre = std::move(editeur);
}

void CDialog_echantillon_compteur::sur_fermeture_parametre(bool applique)
{
    // The editor calls from its own button's click: its window leaves the
    // screen now and is deleted once that click is over.
    if (m_dialogue_parametre) {
        m_dialogue_parametre->ShowWindow(SW_HIDE);
        m_parametre_ferme = std::move(m_dialogue_parametre);
        if (!m_contexte_parametre)
            m_contexte_parametre = std::make_unique<QObject>();
        QTimer::singleShot(0, m_contexte_parametre.get(), [this] {
            if (m_parametre_ferme)
                m_parametre_ferme->detruit_fenetre();
            m_parametre_ferme.reset();
        });
    }
    if (!applique || !m_echantillon || !applique_parametre_echantillon(*m_echantillon, m_parametre_reference))
        return;
    m_fenetre_image.definit_mire(m_echantillon->m_mire);
    affiche_echantillon();
}

void CDialog_echantillon_compteur::OnDoubleClicImage()
{
    if (!m_dialogue_parametre || !m_comptage)
        return;
    const CPoint p = m_fenetre_image.point_double_clic();
    COLORREF couleur = 0;
    if (m_comptage->couleur_colonie(p.x, p.y, couleur))
        m_dialogue_parametre->sur_couleur_image(couleur);
}
