/*
 * Carries out what the results lists share around their display object, leaving the rebuilding of
 * rows (remplit) and the follow-up to a changed document (apres_modification) to derived classes.
 * prepare comes first, since it binds the display to the tree. After that, change_mode_affichage,
 * suit_suppression and suit_fiche are the paths that lead to those two hooks.
 */
#include "controls/liste_resultats.h"

#include "model/compteur/table_resultats.h"
#include "platform/ui/controls.h"

#include <QTreeWidget>

ListeResultats::~ListeResultats() = default;

QTreeWidget* ListeResultats::arbre() const { return qobject_cast<QTreeWidget*>(widget()); }

void ListeResultats::change_mode_affichage(int mode)
{
    if (mode == m_mode_affichage)
        return;
    m_mode_affichage = mode;
    remplit(true);
    m_affichage.donne_focus();
}

void ListeResultats::passe_en_details(CComboBox* combo)
{
    if (m_mode_affichage != MODE_ICONES)
        return;
    change_mode_affichage(MODE_DETAILS);
    if (combo)
        combo->SetCurSel(MODE_DETAILS);
}

void ListeResultats::selectionne_ligne(int ligne) { m_affichage.selectionne_ligne(ligne); }

QTreeWidget* ListeResultats::prepare(int mode, int nombre_images, QIcon (*image_fixe)(int), bool selection_multiple,
                                     ActionsListe actions)
{
    QTreeWidget* t = arbre();
    if (!t)
        return nullptr;
    m_mode_affichage = mode;
    // Pictures are appended, so a second call would add the same ones again.
    for (int i = 0; i < nombre_images; ++i)
        m_images_fixes.push_back(image_fixe(i));
    m_affichage.initialise(*t, selection_multiple, std::move(actions));
    return t;
}

void ListeResultats::reselectionne(const EtatListe& avant, bool changement_mode, const std::function<int()>& cible)
{
    const int n = m_affichage.nombre_lignes();
    if (n == 0)
        return;
    if (!changement_mode) {
        m_affichage.restaure(avant);
        return;
    }
    // The target is asked for only after a change of display with rows present; -1 or an index
    // past the last row leaves the selection alone.
    const int ligne = cible();
    if (ligne >= 0 && ligne < n)
        selectionne_ligne(ligne);
}

void ListeResultats::suit_suppression()
{
    remplit(false);
    apres_modification(false);
}

bool ListeResultats::suit_fiche(FinFiche fin)
{
    if (fin == FinFiche::non_chargee)
        return false;
    // Any other outcome still answers true, but neither saves nor refills.
    if (fin == FinFiche::modifiee) {
        apres_modification(true);
        remplit(false);
    }
    return true;
}

void ListeResultats::menu_ligne_echantillon(bool supprime, bool edition, const CommandesFiche& commandes,
                                            const SuitesMenuLigne& suites, const QPoint& point_ecran)
{
    const UINT choix =
        choix_menu(menu_ligne(supprime, edition, suites.fiche ? &commandes : nullptr, bool(suites.copie)), point_ecran);
    if (choix == 0)
        return;
    // Each branch calls its function untested, so the menu must offer only commands whose function
    // is set; the null and bool arguments above tell it which.
    if (choix == commandes.imprimer || choix == commandes.pdf)
        suites.fiche(choix == commandes.pdf);
    else if (choix == ID_SUPPRIMER_ECHANTILLON)
        suites.supprime();
    else if (choix == ID_RESTAURER_ECHANTILLON) {
        if (suites.restaure())
            suit_suppression();
    } else if (choix == ID_COPIER_TOUT)
        suites.copie();
}
