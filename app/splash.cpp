/*
 * Builds the start-up picture window, creates and closes it through a factory, and closes it ahead
 * of dialogs. The picture source, opacity and dragging are set before cree_fenetre, which loads,
 * places and paints the window in one call. Closing takes two steps, permission and then close,
 * and ferme does both. BoitesDevantAccueil stands in for the current UI services and modal host,
 * running its callback before forwarding a box, chooser, popup menu or modal dialog.
 */
#include "app/splash.h"
#include "platform/core/regular_file.h"

#include "platform/core/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int ALPHA_ACCUEIL = 224;

} // namespace

CSplashWnd::CSplashWnd()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
}

void CSplashWnd::definit_bitmap_fichier(const CString& nom)
{
    m_depuis_fichier = true;
    m_fichier = nom;
}

void CSplashWnd::definit_bitmap_ressource(int id)
{
    m_depuis_fichier = false;
    m_ressource = id;
}

// False when the bytes cannot be read, are empty, or do not decode as an image.
bool CSplashWnd::charge_bitmap()
{
    if (m_depuis_fichier) {
        std::string octets;
        int erreur = 0;
        return read_regular_file(m_fichier, octets, erreur) &&
               m_image.loadFromData(reinterpret_cast<const uchar*>(octets.data()), static_cast<uint>(octets.size()));
    }
    const std::vector<unsigned char> octets = resources().picture(m_ressource);
    return !octets.empty() && m_image.loadFromData(octets.data(), static_cast<uint>(octets.size()));
}

bool CSplashWnd::cree_fenetre()
{
    if (!charge_bitmap())
        return false;
    setFixedSize(m_image.size());
    // Qt takes opacity from 0.0 to 1.0, so 224 gives about 0.88.
    setWindowOpacity(m_alpha / 255.0);
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        move(ecran->geometry().center() - rect().center());
    show();
    // The start-up keeps the thread busy: paint now.
    repaint();
    // Clicks and keys stay queued here, so no user input is handled in the middle of the start-up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_image);
}

void CSplashWnd::closeEvent(QCloseEvent* e)
{
    if (!m_fermeture_autorisee) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void CSplashWnd::mousePressEvent(QMouseEvent* e)
{
    // Grip offset inside the window, constant during a drag: window at (760, 390), press at (800,
    // 400) gives (40, 10); a pointer at (850, 420) then moves the window to (810, 410).
    m_prise = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CSplashWnd::mouseMoveEvent(QMouseEvent* e)
{
    if (m_deplacable && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - m_prise);
}

CMySplashWnd::CMySplashWnd()
{
    definit_bitmap_ressource(BITMAP_ACCUEIL);
    definit_ombre(true);
    definit_transparence(ALPHA_ACCUEIL);
}

bool CSplashFactory::cree()
{
    auto* fenetre = new CMySplashWnd;
    if (!fenetre->cree_fenetre()) {
        delete fenetre;
        return false;
    }
    m_fenetre = fenetre;
    return true;
}

bool CSplashFactory::ferme(CWnd* fenetre)
{
    if (!m_fenetre)
        return false;
    CWnd* cible = fenetre ? fenetre : AfxGetMainWnd();
    if (cible && cible->widget()) {
        cible->widget()->activateWindow();
        cible->widget()->setFocus();
    }
    // Must precede close(), since closeEvent ignores the request otherwise and the window stays.
    m_fenetre->autorise_fermeture();
    m_fenetre->close(); // deletes it
    // Cleared at once, so a second call, such as the destructor's, returns false.
    m_fenetre = nullptr;
    return true;
}

// The previous services are captured before the body replaces them; they must outlive this object.
BoitesDevantAccueil::BoitesDevantAccueil(std::function<void()> ferme_accueil)
    : m_ferme_accueil(std::move(ferme_accueil)), m_services(ui_services()), m_hote(modal_host())
{
    set_ui_services(this);
    set_modal_host(this);
}

BoitesDevantAccueil::~BoitesDevantAccueil()
{
    set_ui_services(&m_services);
    set_modal_host(&m_hote);
}

int BoitesDevantAccueil::message_box(const CString& text, unsigned style, int string_id, const CString& caption)
{
    m_ferme_accueil();
    return m_services.message_box(text, style, string_id, caption);
}

bool BoitesDevantAccueil::choose_file(FileChoice& choice, std::vector<CString>& chosen)
{
    m_ferme_accueil();
    return m_services.choose_file(choice, chosen);
}

UINT BoitesDevantAccueil::track_popup_menu(const std::vector<MenuItem>& items, CPoint screen)
{
    m_ferme_accueil();
    return m_services.track_popup_menu(items, screen);
}

INT_PTR BoitesDevantAccueil::run_modal(CDialog& dialog)
{
    m_ferme_accueil();
    return m_hote.run_modal(dialog);
}
