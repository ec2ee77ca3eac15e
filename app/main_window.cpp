#include "app/main_window.h"

#include "app/cadres.h"
#include "app/zent_app.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>

#include <algorithm>

// The main window's close button goes through the application's close path.
class FiltreFenetre final : public QObject {
public:
    FiltreFenetre(CMainWindow* fenetre, QObject* parent) : QObject(parent), m_fenetre(fenetre) {}

protected:
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() == QEvent::Close && !m_fenetre->m_app.ferme_programme()) {
            e->ignore();
            return true;
        }
        return QObject::eventFilter(objet, e);
    }

private:
    CMainWindow* m_fenetre;
};

CMainWindow::CMainWindow(CZentApp& app) : m_app(app)
{
    m_filtre = new FiltreFenetre(this, main_window());
    main_window()->installEventFilter(m_filtre);
    m_activation = QObject::connect(mdi_area(), &QMdiArea::subWindowActivated, main_window(),
                                    [this](QMdiSubWindow*) { activation_changee(); });
}

CMainWindow::~CMainWindow()
{
    QObject::disconnect(m_activation);
    main_window()->removeEventFilter(m_filtre);
    set_command_receiver({});
}

void CMainWindow::recoit_commandes()
{
    set_command_receiver([this](UINT id) {
        // The robot's sample number counts as activity for the timers.
        if (id == WM_ROBOT_NUMERO)
            m_app.activite();
        execute_command(*this, id);
    });
}

bool CMainWindow::ferme() { return m_app.ferme_programme(); }

void CMainWindow::activation_changee()
{
    auto* nouveau = dynamic_cast<CCadreSession*>(MDIGetActive());
    if (nouveau == m_actif)
        return;
    // A frame being destroyed is no longer among the children.
    const auto& enfants = children();
    if (m_actif && std::find(enfants.begin(), enfants.end(), m_actif) != enfants.end())
        m_actif->OnMDIActivate(false);
    // A frame still without its views is told once it has them.
    m_actif = nouveau && nouveau->OnMDIActivate(true) ? nouveau : nullptr;
    // The menu bar and keys of the active session's kind; the main frame's
    // own without one.
    CDocTemplate* modele = nouveau && nouveau->document() ? nouveau->document()->GetDocTemplate() : nullptr;
    m_app.affiche_menu(modele ? modele->resource_id() : UINT(IDR_PRINCIPAL));
    // The toolbar follows what the new active session allows.
    m_app.maj_barre_outils();
}

void CMainWindow::OnTimer(UINT_PTR id) { m_app.temporisation(id); }
