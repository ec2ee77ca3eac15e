#include "parameters/edition_parametres.h"

#include "model/reglages/liste_parametre.h"
#include "model/reglages/refus_fichier_parametres.h"
#include "platform/core/file_lock.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

#include <algorithm>
#include <cstdint>

template <class Parametre, class Liste>
EditionParametres<Parametre, Liste>::~EditionParametres() = default;

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::set_liste_parametre(JeuxParametres<Liste>& jeux, int indice)
{
    if (indice < 0 || indice >= jeux.liste().GetCount())
        return false;
    m_jeux = &jeux;
    m_liste_parametre = &jeux.liste();
    prend(indice);
    apres_liaison(true);
    return true;
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::prend(int indice)
{
    m_index_parametre = indice;
    m_cible = m_liste_parametre->element(indice);
    m_travail = std::make_unique<Parametre>(*m_cible);
    m_travail->m_persistant = m_cible->m_persistant;
    m_parametre = m_travail.get();
    m_copie_parametre = std::make_unique<Parametre>(*m_cible);
    m_etat_edition = ETAT_EDITION_INCHANGE;
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::lie(Parametre* parametre)
{
    m_parametre = parametre;
    m_cible = nullptr;
    m_travail.reset();
    m_copie_parametre = std::make_unique<Parametre>(*parametre);
    apres_liaison(true);
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::change(int nature)
{
    if (!m_liste_parametre || !m_parametre)
        return;
    debug_output_format(u"OnChangeParametre :code: %d\n", nature);
    if (m_etat_edition != ETAT_EDITION_CREE)
        m_etat_edition = ETAT_EDITION_MODIFIE;
}

template <class Parametre, class Liste>
CString EditionParametres<Parametre, Liste>::renomme(const CString& texte)
{
    if (!m_parametre)
        return texte;
    if (!m_liste_parametre || !m_parametre->m_persistant || texte == m_parametre->m_nom)
        return m_parametre->m_nom;
    CString nom = texte;
    const int propre = m_cible ? m_index_parametre : -1;
    const int trouve = m_liste_parametre->cherche_nom(texte);
    if (trouve >= 0 && trouve != propre) {
        for (int n = 2;; ++n) {
            nom = CString::Formatted(u"%s %d", texte, n);
            if (m_liste_parametre->cherche_nom(nom) < 0)
                break;
        }
    }
    m_parametre->m_nom = nom;
    if (m_etat_edition != ETAT_EDITION_CREE)
        m_etat_edition = ETAT_EDITION_MODIFIE;
    return nom;
}

template <class Parametre, class Liste>
VoiesEdition<Parametre> EditionParametres<Parametre, Liste>::voies()
{
    VoiesEdition<Parametre> v;
    v.enregistre = [this](const ChangementParametre<Parametre>& c) { return m_liaison.enregistre_changement(c); };
    v.actualise = [this](const Parametre* set, Parametre& travail, const Parametre& debut) {
        return m_liaison.actualise_parametre(set, &travail, &debut);
    };
    v.verifie_droit = [this] { return m_liaison.verifie_droit_reglages(); };
    return v;
}

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::garde_travail(const CString& nom)
{
    RefusFichierParametres refus;
    const bool garde = applique_travail(nom);
    m_refus_fichier = refus.prend();
    // Only a file's refusal is told with the editor's note (dit_non_garde);
    // anything else the file said is told as it came.
    if (garde || !m_fichier_refuse) {
        for (const CString& texte : m_refus_fichier)
            message_box(texte, MB_OK);
        m_refus_fichier.clear();
    }
    return garde;
}

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::applique_travail(const CString& nom)
{
    m_fichier_refuse = false;
    m_droit_refuse = false;
    if (!m_jeux || !m_parametre || !m_travail)
        return true;
    // A user who gives up waiting for a lock (the set file's, the trail's)
    // gives up this Save, never the program.
    const CommandLockWait attente_commande;
    AuditSink& trace = m_liaison.trace_parametres();
    const CString utilisateur = m_liaison.utilisateur_parametres();
    EditionGardee<Parametre> issue;
    if (m_etat_edition == ETAT_EDITION_CREE) {
        issue = m_jeux->cree_edition(trace, utilisateur, *m_travail, ligne_creation(), voies());
    } else if (m_cible) {
        // (A set left with what its controls show may differ in state 0.)
        // The lines tell what the list's set was, as it is now traced.
        issue = m_jeux->garde_edition(trace, utilisateur, m_cible, *m_travail, *m_copie_parametre,
                                      [&] { return lignes_modification(nom); }, voies());
        // Nothing to keep: a set deleted meanwhile, or one that ends as it was.
        if (issue.issue == IssueModification::faite && !issue.set)
            return true;
    } else {
        return true;
    }
    m_fichier_refuse = issue.fichier_refuse;
    m_droit_refuse = issue.droit_refuse;
    if (issue.issue != IssueModification::faite)
        return false;
    if (m_etat_edition == ETAT_EDITION_CREE) {
        m_index_parametre = 0;
        m_cible = m_liste_parametre->element(0);
        m_liaison.signale_ajout_parametre();
    } else {
        m_index_parametre = std::max(0, m_liste_parametre->indice(m_cible));
        m_liaison.signale_renommage_parametre(m_index_parametre);
        apres_application(m_index_parametre);
    }
    *m_copie_parametre = *m_cible;
    m_etat_edition = ETAT_EDITION_INCHANGE;
    return true;
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::dit_non_garde() const
{
    // The refused right was told already.
    if (m_droit_refuse)
        return;
    const int texte = m_fichier_refuse ? IDS_PARAMETRE_NON_ENREGISTRE : IDS_PARAMETRE_NON_GARDE;
    CString note =
        format_message(load_string(texte), {m_etat_edition == ETAT_EDITION_CREE ? m_parametre->m_nom
                                                                                : m_copie_parametre->m_nom});
    // One box: the set whose change is lost, then why the file refused it.
    for (const CString& refus : m_refus_fichier)
        note += u"\n\n" + refus;
    ui_services().message_box(note, MB_OK | MB_ICONERROR, texte);
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::ferme_avec(int indice)
{
    m_termine = true;
    m_liaison.ferme_dialogue_parametre(indice);  // destroys the editor: last call
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::enregistre(const CString& texte_nom)
{
    if (!enregistrable())
        return;
    renomme(texte_nom);
    // The heading names the document's set, under its new name when it is
    // the edited one.
    const CString courant = m_liaison.nom_parametre_courant();
    if (!garde_travail(m_cible && courant == m_cible->m_nom ? m_parametre->m_nom : courant)) {
        // Nothing of the set is kept without its lines: it goes back as
        // Cancel would put it.
        dit_non_garde();
        annule();
        return;
    }
    avant_fermeture(true);
    ferme_avec(-1);
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::annule()
{
    if (!m_parametre)
        return;
    if (!m_liste_parametre) {
        m_parametre->copie(*m_copie_parametre);
        m_termine = true;
        m_liaison.sur_fermeture_parametre(false);
        return;
    }
    // The list's set never held the change: only what the editor showed
    // elsewhere goes back.
    const bool change = m_etat_edition != ETAT_EDITION_INCHANGE;
    if (m_cible && m_liste_parametre->indice(m_cible) >= 0) {
        if (m_travail)
            m_travail->copie(*m_cible);
    } else {
        m_cible = nullptr;
        m_index_parametre = m_liste_parametre->cherche_nom(m_copie_parametre->m_nom);
        if (m_index_parametre >= 0) {
            m_cible = m_liste_parametre->element(m_index_parametre);
            if (m_travail)
                m_travail->copie(*m_cible);
        }
    }
    if (change && m_cible)
        apres_restauration();
    avant_fermeture(false);
    ferme_avec(-1);
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::ferme(const CString& texte_nom)
{
    if (!m_parametre)
        return;
    if (!m_liste_parametre || !m_parametre->m_persistant || m_mode_creation)
        annule();
    else
        enregistre(texte_nom);
}

template <class Parametre, class Liste>
CString EditionParametres<Parametre, Liste>::nouveau_parametre(bool duplique, const CString& texte_nom)
{
    if (!m_liste_parametre || !m_parametre)
        return texte_nom;
    // The new set is the editor's own until Save adds it to the list; the
    // set it came from keeps what it last traced.
    std::unique_ptr<Parametre> nouveau =
        duplique ? std::make_unique<Parametre>(*m_parametre) : std::make_unique<Parametre>();
    if (m_cible)
        *m_copie_parametre = *m_cible;
    nouveau->m_persistant = true;
    m_etat_edition = ETAT_EDITION_CREE;

    CString nom = texte_nom;
    if (texte_nom == m_parametre->m_nom || m_liste_parametre->cherche_nom(texte_nom) >= 0) {
        const CString base = load_string(IDS_NOUVEAU_PARAMETRE);
        for (int n = 1;; ++n) {
            nom = CString::Formatted(u"%s %d", base, n);
            if (m_liste_parametre->cherche_nom(nom) < 0)
                break;
        }
    }
    nouveau->m_nom = nom;
    m_travail = std::move(nouveau);
    m_parametre = m_travail.get();
    m_cible = nullptr;
    apres_liaison(false);
    return nom;
}

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::selectionne_parametre(int indice)
{
    if (!m_liste_parametre || indice < 0 || indice >= m_liste_parametre->GetCount())
        return false;
    if (m_parametre && m_parametre->m_persistant)
        lit_controles();
    const Parametre* choisi = m_liste_parametre->element(indice);
    // The left set's change is kept with its lines, or given back (a set
    // the file does not keep gives it back).
    const bool persiste = m_cible ? m_cible->m_persistant : m_parametre && m_parametre->m_persistant;
    if (persiste && !garde_travail(m_parametre->m_nom))
        dit_non_garde();
    indice = m_liste_parametre->indice(choisi);
    if (indice < 0)
        return false;
    prend(indice);
    m_mode_creation = false;
    apres_liaison(false);
    return true;
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::quitte_sans_fermer() noexcept
{
    // Nothing of an unkept change ever left the editor: dropping the copy
    // gives it back, and the file is the set as last traced.
    m_termine = true;
}

template class EditionParametres<Cparametre, Cliste_parametre>;
template class EditionParametres<Cparametre_antibio, Cliste_parametre_antibio>;
