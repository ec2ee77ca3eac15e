/*
 * Relays changes of a mode's set list to its open documents and keeps that mode's single editor.
 * The signale functions and the file operations pass through envoie, which walks the window
 * layer's documents; the write and refresh calls also report sets found in the file, as a reorder.
 * One template serves both modes, with the list type choosing the file function, the dialog and a
 * few window details. The free functions at the end reach the two instances through pointers that
 * installe_notifications must set first.
 */
#include "model/reglages/notifications_parametres.h"

#include "model/reglages/editeur_antibio.h"
#include "model/reglages/jeux_parametres.h"
#include "model/reglages/reglages_application.h"

namespace {

NotificationsCompteur* g_compteur = nullptr;
NotificationsAntibio* g_antibio = nullptr;

template <class Liste>
constexpr bool est_compteur = std::is_same_v<Liste, Cliste_parametre>;

} // namespace

// Builds its own commands over the list and owns them. m_editeur is declared after m_jeux, so the
// editor is destroyed before the commands it refers to.
template <class Liste>
NotificationsParametres<Liste>::NotificationsParametres(const CReglages_application& app, Liste& liste,
                                                        FenetresParametres<Liste>& fenetres)
    : m_app(app), m_liste(liste), m_jeux(std::make_shared<JeuxParametres<Liste>>(liste)), m_fenetres(fenetres)
{
}

// The shared_ptr made from an empty owner points at `jeux` without owning it, so the caller must
// keep `jeux` alive as long as this object.
template <class Liste>
NotificationsParametres<Liste>::NotificationsParametres(const CReglages_application& app, JeuxParametres<Liste>& jeux,
                                                        FenetresParametres<Liste>& fenetres)
    : m_app(app), m_liste(jeux.m_liste), m_jeux(std::shared_ptr<void>(), &jeux), m_fenetres(fenetres)
{
}

template <class Liste>
void NotificationsParametres<Liste>::envoie(NotificationParametre notification, bool inactifs_seulement)
{
    for (DocumentParametres* doc : m_fenetres.documents())
        if (!inactifs_seulement || !doc->actif())
            doc->maj_vue_reglages(notification);
}

template <class Liste>
bool NotificationsParametres<Liste>::enregistre()
{
    // Resolved at compile time: each branch accepts only its own list type, so a plain `if` would
    // not compile for either mode.
    if constexpr (est_compteur<Liste>)
        return enregistre_parametres(m_app, m_liste);
    else
        return enregistre_parametres_antibio(m_app, m_liste);
}

template <class Liste>
template <class Parametre>
bool NotificationsParametres<Liste>::enregistre_changement(const ChangementParametre<Parametre>& changement)
{
    int ajoutes = 0;
    // The leading `::` reaches the free function; without it the name would find this member.
    // `ajoutes` is examined even when the write failed, since the list may have grown anyway.
    const bool ecrit = ::enregistre_changement(m_app, m_liste, changement, &ajoutes);
    // Sets another program added: every list shows them, no document takes them.
    if (ajoutes > 0)
        envoie({MAJ_PARAMETRES_REORDONNES});
    return ecrit;
}

template <class Liste>
bool NotificationsParametres<Liste>::enregistre_etat(const CString& nom)
{
    int ajoutes = 0;
    const bool ecrit = enregistre_etat_parametre(m_app, m_liste, nom, &ajoutes);
    if (ajoutes > 0)
        envoie({MAJ_PARAMETRES_REORDONNES});
    return ecrit;
}

template <class Liste>
template <class Parametre>
bool NotificationsParametres<Liste>::actualise(const Parametre* set, Parametre* travail, const Parametre* debut)
{
    // Gives a writable pointer to the caller's read-only set; null ends the call before the file
    // is consulted.
    Parametre* ecrit = m_liste.ecrivable(set);
    if (!ecrit)
        return false;
    int ajoutes = 0;
    const ActualisationParametre issue = actualise_parametre(m_app, m_liste, ecrit, travail, debut, &ajoutes);
    if (ajoutes > 0)
        envoie({MAJ_PARAMETRES_REORDONNES});
    return issue == ActualisationParametre::faite;
}

template <class Liste>
bool NotificationsParametres<Liste>::signale_ajout_parametre()
{
    envoie({MAJ_PARAMETRE_AJOUTE});
    return true;
}

// `indice` is passed on unchanged, so the caller has already added one: removing the set at 2
// means passing 3.
template <class Liste>
bool NotificationsParametres<Liste>::signale_suppression_parametre(int indice)
{
    envoie({MAJ_PARAMETRE_SUPPRIME, indice});
    return true;
}

template <class Liste>
bool NotificationsParametres<Liste>::signale_renommage_parametre(int indice)
{
    envoie({MAJ_PARAMETRE_RENOMME, indice});
    return true;
}

template <class Liste>
bool NotificationsParametres<Liste>::signale_modif_parametre(int indice, int nature)
{
    if (nature != 0)
        envoie({MAJ_PARAMETRE_MODIFIE, indice, nature});
    return true;
}

// The documents are told before the write and stay told if it fails; the result speaks only of the
// file.
template <class Liste>
bool NotificationsParametres<Liste>::signale_ordre_parametres()
{
    envoie({MAJ_PARAMETRES_REORDONNES}, true);
    return enregistre();
}

template <class Liste>
void NotificationsParametres<Liste>::signale_reinitialisation_parametres(int indice)
{
    envoie({MAJ_PARAMETRES_REINITIALISES, indice});
}

// The editor is destroyed and forgotten before the documents are told, so editeur() is already
// null while they react. The instrument refresh runs even when no editor was open.
template <class Liste>
void NotificationsParametres<Liste>::ferme_dialogue_parametre(int indice)
{
    if (m_editeur) {
        m_editeur->detruit_fenetre();
        m_editeur.reset();
    }
    if (indice != -1)
        envoie({MAJ_PARAMETRE_SELECTIONNE, indice});
    m_fenetres.etat_instrument();
}

template <class Liste>
void NotificationsParametres<Liste>::ouvre_dialogue_parametre(unsigned char mode)
{
    if (m_editeur) {
        m_editeur->premier_plan();
        m_editeur->m_mode = mode;
        return;
    }
    // The callers run only with an active document of the mode.
    DocumentParametres* doc = m_fenetres.document_actif();
    if (!doc)
        return;
    auto editeur = m_fenetres.cree_editeur();
    editeur->set_liste_parametre(*m_jeux, doc->indice_parametre());
    // The editor is still held locally here, so a failed creation destroys it and leaves m_editeur
    // null; the next call starts afresh.
    if (!editeur->cree_fenetre(est_compteur<Liste> ? IDD_DIALOG_PARAMETRE : IDD_DIALOG_PARAMETRE_ANTIBIO))
        return;
    const CRect vue = doc->rect_vue_ecran();
    const CSize taille = editeur->taille();
    const CSize ecran = m_fenetres.taille_ecran();
    // Centres on the view, then pulls back from the screen's edge: a view at 1500, 400 wide, with
    // a 600-wide editor gives x = 1400; on a 1920 screen that would end at 2000, so x becomes
    // 1320.
    int x = vue.left + (vue.Width() - taille.cx) / 2;
    int y = vue.top + (vue.Height() - taille.cy) / 2;
    if (est_compteur<Liste> && y < 0)
        y = 0;
    if (x + taille.cx > ecran.cx)
        x = ecran.cx - taille.cx;
    if (y + taille.cy > ecran.cy)
        y = ecran.cy - taille.cy;
    editeur->place(x, y);
    editeur->m_mode = mode;
    m_editeur = std::move(editeur);
    // Runs after m_editeur is set, so the refresh can already find the new editor through
    // editeur().
    if constexpr (!est_compteur<Liste>)
        m_fenetres.etat_instrument();
}

template <class Liste>
void NotificationsParametres<Liste>::propage_colonnes_resultats()
{
    DocumentParametres* actif = m_fenetres.document_actif();
    for (DocumentParametres* doc : m_fenetres.documents())
        if (doc != actif)
            doc->applique_colonnes();
}

// The templates are defined in this source, so both modes are instantiated here; instantiating the
// class does not cover its member templates, which need their own lines.
template class NotificationsParametres<Cliste_parametre>;
template class NotificationsParametres<Cliste_parametre_antibio>;
template bool NotificationsParametres<Cliste_parametre>::enregistre_changement(
    const ChangementParametre<Cparametre>&);
template bool NotificationsParametres<Cliste_parametre_antibio>::enregistre_changement(
    const ChangementParametre<Cparametre_antibio>&);
template bool NotificationsParametres<Cliste_parametre>::actualise(const Cparametre*, Cparametre*, const Cparametre*);
template bool NotificationsParametres<Cliste_parametre_antibio>::actualise(const Cparametre_antibio*, Cparametre_antibio*,
                                                                          const Cparametre_antibio*);

// The pointers are borrowed: install null before destroying an instance.
void installe_notifications(NotificationsCompteur* compteur, NotificationsAntibio* antibio)
{
    g_compteur = compteur;
    g_antibio = antibio;
}

NotificationsCompteur* notifications_compteur() { return g_compteur; }
NotificationsAntibio* notifications_antibio() { return g_antibio; }

void ferme_editeurs_compteur()
{
    if (g_compteur)
        g_compteur->oublie_editeur();
}

void ferme_editeurs_antibio()
{
    if (g_antibio)
        g_antibio->oublie_editeur();
}

// Null when no instance is installed, no editor is open, or the open one is of another type.
EditeurParametresAntibio* editeur_antibio()
{
    return g_antibio ? dynamic_cast<EditeurParametresAntibio*>(g_antibio->editeur()) : nullptr;
}
