/*
 * Gives both modes' parameter-set editors their window handling: creation, placing, raising and
 * closing. The close box and the closing buttons are turned into callbacks, because closing can
 * destroy the editor while its own event code still runs.
 */
#include "parameters/fenetre_editeur.h"

#include "model/reglages/editeur_antibio.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/liste_parametre.h"
#include "platform/ui/event_filter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

template <class Liste, class Interface>
FenetreEditeurParametres<Liste, Interface>::~FenetreEditeurParametres()
{
    // Once the filter is gone, no late close event can run its action on a destroyed editor.
    if (m_filtre)
        delete m_filtre.data();
}

template <class Liste, class Interface>
bool FenetreEditeurParametres<Liste, Interface>::cree_fenetre(int)
{
    // Without a bound set no window is created, so the set must be bound first.
    return parametre_lie() && Create();
}

template <class Liste, class Interface>
CSize FenetreEditeurParametres<Liste, Interface>::taille() const
{
    CRect r;
    GetWindowRect(&r);
    return {r.Width(), r.Height()};
}

template <class Liste, class Interface>
void FenetreEditeurParametres<Liste, Interface>::place(int x, int y)
{
    if (QDialog* d = dialog()) {
        d->move(x, y);
        d->show();
        keep_on_screen(d);
    }
}

template <class Liste, class Interface>
void FenetreEditeurParametres<Liste, Interface>::premier_plan()
{
    if (QDialog* d = dialog()) {
        d->show();
        d->raise();
        d->activateWindow();
    }
}

template <class Liste, class Interface>
void FenetreEditeurParametres<Liste, Interface>::detruit_fenetre()
{
    DestroyWindow();
}

template <class Liste, class Interface>
void FenetreEditeurParametres<Liste, Interface>::installe_case_fermeture(std::function<void()> action)
{
    if (!dialog())
        return;
    m_filtre = new EventFilter(dialog(), [action = std::move(action)](QEvent* e) {
        if (e->type() != QEvent::Close)
            return false;
        // Ignoring the event keeps Qt from closing the window, and returning true keeps it from
        // the dialog; only the action decides.
        e->ignore();
        action();
        return true;
    });
}

template <class Liste, class Interface>
void FenetreEditeurParametres<Liste, Interface>::ferme_apres_clic(std::function<void()> fermeture)
{
    if (QDialog* d = dialog())
        d->hide();
    // Runs once the click's handler has returned. The application is the context, so only the weak
    // pointer cancels the call if the editor died meanwhile.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [vivant = std::weak_ptr<bool>(m_vivant), fermeture = std::move(fermeture)] {
                           if (!vivant.expired())
                               fermeture();
                       });
}

template class FenetreEditeurParametres<Cliste_parametre, EditeurParametresCompteur>;
template class FenetreEditeurParametres<Cliste_parametre_antibio, EditeurParametresAntibio>;
