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
    void selectionne_ligne(int ligne);
    QTreeWidget* arbre() const;
    // The icon display's grid (over the tree's rows and selection).
    QListView* grille() const { return m_affichage.grille(); }

    // Index in the session of the sample last acted on; -1 at first.
    long m_position_courante = -1;
    int m_mode_affichage;

protected:
    explicit ListeResultats(int mode) : m_mode_affichage(mode) {}

    // Once, after the list's window was taken: the display mode, the fixed
    // pictures `image_fixe(0 .. nombre_images - 1)` and the widgets. Null
    // (and nothing done) without the tree.
    QTreeWidget* prepare(int mode, int nombre_images, QIcon (*image_fixe)(int), bool selection_multiple,
                         Actions_liste actions);
    // The end of a refill: the selection as `avant` had it in the same
    // display; after a change of display, the row `cible()` gives (none
    // when out of the rows).
    void reselectionne(const Etat_liste& avant, bool changement_mode, const std::function<int()>& cible);

    // What the row menu's commands do on the sample of the row.
    struct Suites_menu_ligne {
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
    void menu_ligne_echantillon(bool supprime, bool edition, const Commandes_fiche& commandes,
                                const Suites_menu_ligne& suites, const QPoint& point_ecran);

    // After the record dialog on a row: false when it could not load the
    // sample; a changed record is saved and the rows rebuilt.
    bool suit_fiche(Fin_fiche fin);

    std::vector<QIcon> m_images_fixes;
    AffichageResultats m_affichage;
};
