#include "parameters/fenetre_editeur.h"

#include "model/reglages/liste_parametre.h"
#include "parameters/couleurs/filtre_evenements.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

template <class Liste>
FenetreEditeurParametres<Liste>::~FenetreEditeurParametres()
{
    if (m_filtre)
        delete m_filtre.data();
}

template <class Liste>
bool FenetreEditeurParametres<Liste>::cree_fenetre(int)
{
    return parametre_lie() && Create();
}

template <class Liste>
CSize FenetreEditeurParametres<Liste>::taille() const
{
    CRect r;
    GetWindowRect(&r);
    return {r.Width(), r.Height()};
}

template <class Liste>
void FenetreEditeurParametres<Liste>::place(int x, int y)
{
    if (QDialog* d = dialog()) {
        d->move(x, y);
        d->show();
    }
}

template <class Liste>
void FenetreEditeurParametres<Liste>::premier_plan()
{
    if (QDialog* d = dialog()) {
        d->show();
        d->raise();
        d->activateWindow();
    }
}

template <class Liste>
void FenetreEditeurParametres<Liste>::detruit_fenetre()
{
    DestroyWindow();
}

template <class Liste>
void FenetreEditeurParametres<Liste>::installe_case_fermeture(std::function<void()> action)
{
    if (!dialog())
        return;
    m_filtre = new FiltreEvenements(dialog(), [action = std::move(action)](QEvent* e) {
        if (e->type() != QEvent::Close)
            return false;
        e->ignore();
        action();
        return true;
    });
}

template <class Liste>
void FenetreEditeurParametres<Liste>::ferme_apres_clic(std::function<void()> fermeture)
{
    if (QDialog* d = dialog())
        d->hide();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [vivant = std::weak_ptr<bool>(m_vivant), fermeture = std::move(fermeture)] {
                           if (!vivant.expired())
                               fermeture();
                       });
}

template class FenetreEditeurParametres<Cliste_parametre>;
template class FenetreEditeurParametres<Cliste_parametre_antibio>;
