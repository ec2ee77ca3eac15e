#include "parameters/edition_parametres.h"

#include "model/reglages/liste_parametre.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

template <class Parametre, class Liste>
EditionParametres<Parametre, Liste>::~EditionParametres() = default;

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::set_liste_parametre(Liste* liste, int indice)
{
    if (!liste || indice < 0 || indice >= liste->GetCount())
        return false;
    lie(liste->element(indice));
    m_liste_parametre = liste;
    m_index_parametre = indice;
    return true;
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::lie(Parametre* parametre)
{
    m_parametre = parametre;
    m_copie_parametre = std::make_unique<Parametre>(*parametre);
    apres_liaison(true);
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::change(int nature)
{
    if (!m_liste_parametre || !m_parametre)
        return;
    debug_output_format(u"OnChangeParametre :code: %d\n", nature);
    m_liaison.signale_modif_parametre(m_index_parametre, nature);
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
    const int trouve = m_liste_parametre->cherche_nom(texte);
    if (trouve >= 0 && trouve != m_index_parametre) {
        for (int n = 2;; ++n) {
            nom = CString::Formatted(u"%s %d", texte, n);
            if (m_liste_parametre->cherche_nom(nom) < 0)
                break;
        }
    }
    m_parametre->m_nom = nom;
    m_liaison.signale_renommage_parametre(m_index_parametre);
    if (m_etat_edition != ETAT_EDITION_CREE)
        m_etat_edition = ETAT_EDITION_MODIFIE;
    return nom;
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::ecrit_audit_en_attente()
{
    if (m_liste_parametre && m_parametre && m_parametre->m_persistant)
        ecrit_lignes(m_parametre->m_nom);
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::ecrit_lignes(const CString& nom)
{
    if (m_etat_edition == ETAT_EDITION_MODIFIE)
        ecrit_audit_parametre(nom);
    else if (m_etat_edition == ETAT_EDITION_CREE)
        m_liaison.ajoute_audit_trail(ligne_creation());
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::ecrit_audit_parametre(const CString& nom)
{
    // A set that ends as it was writes nothing, not even the heading line
    // (which alone tells a new name).
    const std::vector<CString> lignes = lignes_modification(nom);
    if (lignes.size() <= 1 && (!m_copie_parametre || m_parametre->m_nom == m_copie_parametre->m_nom))
        return;
    for (const CString& ligne : lignes)
        m_liaison.ajoute_audit_trail(ligne);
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
    ecrit_lignes(m_liaison.nom_parametre_courant());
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
    if (m_etat_edition == ETAT_EDITION_CREE) {
        m_retire = m_liste_parametre->retire(m_index_parametre);
        m_parametre = nullptr;
        m_index_parametre = m_liste_parametre->cherche_nom(m_copie_parametre->m_nom);
        // Nothing selected then: the views and the file still hold the set.
        if (m_index_parametre < 0)
            m_liaison.signale_suppression_parametre(0);
    } else {
        m_parametre->copie(*m_copie_parametre);
        if (m_etat_edition == ETAT_EDITION_MODIFIE)
            apres_restauration();
    }
    avant_fermeture(false);
    ferme_avec(m_etat_edition == ETAT_EDITION_INCHANGE ? -1 : m_index_parametre);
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
    std::unique_ptr<Parametre> nouveau;
    if (duplique) {
        nouveau = std::make_unique<Parametre>(*m_parametre);
        m_copie_parametre->m_nom = m_parametre->m_nom;
        m_parametre->copie(*m_copie_parametre);
    } else {
        nouveau = std::make_unique<Parametre>();
        if (m_parametre->m_persistant)
            lit_controles();
        else
            m_parametre->copie(*m_copie_parametre);
    }
    nouveau->m_persistant = true;
    m_etat_edition = ETAT_EDITION_CREE;

    CString nom = texte_nom;
    if (texte_nom == m_parametre->m_nom) {
        const CString base = load_string(IDS_NOUVEAU_PARAMETRE);
        for (int n = 1;; ++n) {
            nom = CString::Formatted(u"%s %d", base, n);
            if (m_liste_parametre->cherche_nom(nom) < 0)
                break;
        }
    }
    nouveau->m_nom = nom;
    Parametre* ajoute = nouveau.get();
    // New sets go to the head of the list.
    m_liste_parametre->ajoute(std::move(nouveau));
    m_liste_parametre->deplace(m_liste_parametre->GetCount() - 1, 0);
    m_index_parametre = 0;
    m_parametre = ajoute;
    apres_liaison(false);
    m_liaison.signale_ajout_parametre();
    return nom;
}

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::selectionne_parametre(int indice)
{
    if (!m_liste_parametre || indice < 0 || indice >= m_liste_parametre->GetCount())
        return false;
    if (m_parametre && m_parametre->m_persistant)
        lit_controles();
    ecrit_audit_en_attente();
    if (m_parametre && !m_parametre->m_persistant)
        m_parametre->copie(*m_copie_parametre);
    m_index_parametre = indice;
    m_parametre = m_liste_parametre->element(indice);
    m_mode_creation = false;
    if (m_copie_parametre)
        *m_copie_parametre = *m_parametre;
    else
        m_copie_parametre = std::make_unique<Parametre>(*m_parametre);
    m_etat_edition = ETAT_EDITION_INCHANGE;
    apres_liaison(false);
    return true;
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::quitte_sans_fermer()
{
    if (m_termine)
        return;
    m_termine = true;
    ecrit_audit_en_attente();
}

template class EditionParametres<Cparametre, Cliste_parametre>;
template class EditionParametres<Cparametre_antibio, Cliste_parametre_antibio>;
