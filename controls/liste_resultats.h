#pragma once
// ListeResultats: what the results lists of both modes keep and do alike
// around their display: the tree or icon grid, the fixed pictures, the
// display mode and the sample last acted on, the change of display, the
// selection after a refill and the row menu's commands.

#include "controls/grille_resultats.h"
#include "platform/ui/wnd.h"

#include <QIcon>

#include <functional>
#include <vector>

class CComboBox;
class QListView;
class QPoint;
class QTreeWidget;

class ListeResultats : public CWnd {
public:
    ~ListeResultats() override;

    // Rebuilds every row from the document; keeps the selection.
    virtual void remplit(bool changement_mode) = 0;
    // After a change to a sample: the document is modified and, with
    // automatic saving, saved under its path.
    virtual void apres_modification(bool sauvegarde_remplace) = 0;
    void change_mode_affichage(int mode);
    // An icon display has no cells to export: the details display instead,
    // shown in the view's display-mode combo too (none: the list alone).
    void passe_en_details(CComboBox* combo);
    void selectionne_ligne(int ligne);
    // Rows selected, in order.
    std::vector<int> lignes_selectionnees() const { return m_affichage.lignes_selectionnees(); }
    QTreeWidget* arbre() const;
    // The icon display's grid (over the tree's rows and selection).
    QListView* grille() const { return m_affichage.grille(); }

    int mode_affichage() const { return m_mode_affichage; }

    // Index in the session of the sample last acted on; -1 at first.
    long m_position_courante = -1;

protected:
    explicit ListeResultats(int mode) : m_mode_affichage(mode) {}

    // Once, after the list's window was taken: the display mode, the fixed
    // pictures `image_fixe(0 .. nombre_images - 1)` and the widgets. Null
    // (and nothing done) without the tree.
    QTreeWidget* prepare(int mode, int nombre_images, QIcon (*image_fixe)(int), bool selection_multiple,
                         ActionsListe actions);
    // The end of a refill: the selection as `avant` had it in the same
    // display; after a change of display, the row `cible()` gives (none
    // when out of the rows).
    void reselectionne(const EtatListe& avant, bool changement_mode, const std::function<int()>& cible);

    // What the row menu's commands do on the sample of the row.
    struct SuitesMenuLigne {
        // Prints the record (false) or makes its PDF (true); null without a
        // record dialog.
        std::function<void(bool pdf)> fiche;
        std::function<void()> supprime;
        // True when the sample was restored.
        std::function<bool()> restaure;
        // Null: no "Copy all" item.
        std::function<void()> copie;
    };
    // The row menu of a sample at a screen point, and the command chosen run.
    void menu_ligne_echantillon(bool supprime, bool edition, const CommandesFiche& commandes,
                                const SuitesMenuLigne& suites, const QPoint& point_ecran);

    // After a sample was deleted or restored: the rows rebuilt, the document
    // modified (not saved over its file).
    void suit_suppression();

    // After the record dialog on a row: false when it could not load the
    // sample; a changed record is saved and the rows rebuilt.
    bool suit_fiche(FinFiche fin);

    // The clicks on a row both lists answer alike, over each mode's own list
    // `Liste` (a friend of this class): its document, table and record dialog
    // factory, and the hooks `supprime(e)`, `restaure(e)`, `suite_copie()`,
    // `avant_fiche()` and `numero_propose_modifie()`. Nothing on a row of no
    // sample.

    // Right click: the row's sample becomes the current one and the row
    // menu runs on it.
    template <class Liste>
    void clic_droit_ligne(Liste& liste, int ligne, const CommandesFiche& commandes, const QPoint& point_ecran);
    // The Delete key, with the edit right: the first selected row's sample
    // becomes the current one and is deleted.
    template <class Liste>
    void touche_ligne(Liste& liste, UINT touche);
    // Double click: the record dialog on the row's sample; a change of the
    // last sample's number moves the number proposed next.
    template <class Liste>
    void double_clic_ligne(Liste& liste, int ligne);

    int m_mode_affichage;
    std::vector<QIcon> m_images_fixes;
    AffichageResultats m_affichage;
};

template <class Liste>
void ListeResultats::clic_droit_ligne(Liste& liste, int ligne, const CommandesFiche& commandes,
                                      const QPoint& point_ecran)
{
    auto* e = liste.echantillon_de_ligne(ligne);
    auto* doc = liste.document();
    if (!e || !doc)
        return;
    m_position_courante = liste.table().lignes[ligne].donnee;
    SuitesMenuLigne suites;
    if (liste.m_fabrique_dialogue)
        suites.fiche = [&liste, e](bool pdf) { sortie_fiche(liste.m_fabrique_dialogue(liste), *e, pdf); };
    suites.supprime = [&liste, e] { liste.supprime(*e); };
    suites.restaure = [&liste, e] { return liste.restaure(*e); };
    suites.copie = liste.suite_copie();
    menu_ligne_echantillon(e->m_supprime, doc->hote().droit_edition(), commandes, suites, point_ecran);
}

template <class Liste>
void ListeResultats::touche_ligne(Liste& liste, UINT touche)
{
    auto* doc = liste.document();
    if (touche != VK_DELETE || !doc || !doc->hote().droit_edition())
        return;
    const std::vector<int> selection = lignes_selectionnees();
    auto* e = selection.empty() ? nullptr : liste.echantillon_de_ligne(selection.front());
    if (!e)
        return;
    m_position_courante = liste.table().lignes[selection.front()].donnee;
    liste.supprime(*e);
}

template <class Liste>
void ListeResultats::double_clic_ligne(Liste& liste, int ligne)
{
    auto* e = liste.echantillon_de_ligne(ligne);
    auto* doc = liste.document();
    if (!e || !doc || !liste.m_fabrique_dialogue)
        return;
    m_position_courante = liste.table().lignes[ligne].donnee;
    liste.avant_fiche();
    if (!suit_fiche(ouvre_fiche(liste.m_fabrique_dialogue(liste), *e)))
        return;
    const auto& v = doc->echantillons();
    if (suit_numero_modifie(doc->numero_echantillon(), doc->hote().numerotation_automatique(),
                            !v.empty() && std::to_address(v.back()) == e, e->m_numero))
        liste.numero_propose_modifie();
}
