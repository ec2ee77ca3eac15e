#pragma once
// The window side both parameter-set editors share: the opener's interface
// (create, size, place, bring to the front, destroy), the close box taken
// over by the editor's rules, and the close of Save and Cancel, which
// deletes the window and so runs once the click is over.

#include "model/reglages/notifications_parametres.h"
#include "platform/ui/dialog.h"

#include <QPointer>

#include <functional>
#include <memory>

// `Interface`: the editor interface the mode's opener and views use.
template <class Liste, class Interface = EditeurParametres<Liste>>
class FenetreEditeurParametres : public CDialog, public Interface {
public:
    FenetreEditeurParametres(UINT id_modele, CWnd* parent) : CDialog(id_modele, parent) {}
    ~FenetreEditeurParametres() override;

    // Refused while no set is bound: the opener then gives the editor up.
    bool cree_fenetre(int id_modele) override;
    CSize taille() const override;
    void place(int x, int y) override;
    void premier_plan() override;
    void detruit_fenetre() override;

protected:
    // A set of the list is bound.
    virtual bool parametre_lie() const = 0;
    // The close box runs `action` instead of the plain close.
    void installe_case_fermeture(std::function<void()> action);
    // Hides the window and runs `fermeture` from the event loop, unless the
    // window went another way meanwhile.
    void ferme_apres_clic(std::function<void()> fermeture);

private:
    QPointer<QObject> m_filtre;
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};
