#include "parameters/edition_parametres.h"

#include "model/reglages/liste_parametre.h"
#include "model/reglages/forme_stockee.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

#include <algorithm>
#include <cstdint>

namespace {

template <class Parametre>
bool memes_valeurs(const Parametre& a, const Parametre& b)
{
    return forme_stockee(a) == forme_stockee(b);
}

} // namespace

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
bool EditionParametres<Parametre, Liste>::ecrit_audit_en_attente()
{
    if (m_liste_parametre && m_parametre && m_parametre->m_persistant)
        return ecrit_lignes(m_parametre->m_nom);
    return true;
}

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::ecrit_lignes(const CString& nom)
{
    if (m_etat_edition == ETAT_EDITION_MODIFIE)
        return ecrit_audit_parametre(nom);
    if (m_etat_edition == ETAT_EDITION_CREE)
        return garde({ligne_creation()});
    return true;
}

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::ecrit_audit_parametre(const CString& nom)
{
    // The whole set is compared, not the fields the lines name: a change
    // no line names (a class's name, the countable surface) still has its
    // heading, and a set that ends as it was writes nothing.
    if (m_copie_parametre && memes_valeurs(*m_parametre, *m_copie_parametre))
        return true;
    return garde(lignes_modification(nom));
}

template <class Parametre, class Liste>
bool EditionParametres<Parametre, Liste>::garde(const std::vector<CString>& lignes)
{
    // The file holds the set before its lines are written: a file that
    // cannot be written keeps the change from the trail too.
    m_fichier_refuse = !m_liaison.enregistre_liste();
    return !m_fichier_refuse && m_liaison.ecrit_lignes_audit(lignes);
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::dit_non_garde() const
{
    message_box(m_fichier_refuse ? IDS_PARAMETRE_NON_ENREGISTRE : IDS_PARAMETRE_NON_GARDE, MB_OK | MB_ICONERROR,
                {m_etat_edition == ETAT_EDITION_CREE ? m_parametre->m_nom : m_copie_parametre->m_nom});
}

template <class Parametre, class Liste>
void EditionParametres<Parametre, Liste>::rejette_modification()
{
    dit_non_garde();
    if (m_etat_edition == ETAT_EDITION_CREE) {
        const int indice = m_index_parametre;
        m_retire = m_liste_parametre->retire(indice);
        m_parametre = nullptr;
        m_index_parametre = m_liste_parametre->GetCount() > 0 ? 0 : -1;
        m_liaison.signale_suppression_parametre(indice + 1);
        return;
    }
    m_parametre->copie(*m_copie_parametre);
    apres_restauration();
    m_liaison.signale_renommage_parametre(m_index_parametre);
    m_liaison.signale_modif_parametre(m_index_parametre, nature_restauration());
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
    if (!ecrit_lignes(m_liaison.nom_parametre_courant())) {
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
    if (!ecrit_audit_en_attente()) {
        const int retire = m_etat_edition == ETAT_EDITION_CREE ? m_index_parametre : -1;
        rejette_modification();
        // The set created here left the list: the ones after it moved up.
        if (retire >= 0 && indice > retire)
            --indice;
        indice = std::min(indice, m_liste_parametre->GetCount() - 1);
        if (indice < 0)
            return false;
    }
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
    if (!ecrit_audit_en_attente())
        rejette_modification();
}

template class EditionParametres<Cparametre, Cliste_parametre>;
template class EditionParametres<Cparametre_antibio, Cliste_parametre_antibio>;
