// What the application sees of every event: user activity restarts the
// idle and rest timers, the keypad's decimal key types the locale's decimal
// sign, the cursor keys move the open sample record, and buttons and combo
// boxes show the hand cursor. Then the timers themselves and the rest state.

#include "app/main_window.h"
#include "app/zent_app.h"

#include "platform/core/locale_info.h"
#include "platform/core/profile.h"
#include "platform/ui/qt_convert.h"
#include "accounts/connexion_demarrage.h"
#include "security/comptes/droits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace {

// The idle policy as the settings file holds it now (one look at the file's
// status while it is unchanged): another program may have changed it since
// the login. `code` when the file has none.
int inactivite_actuelle(int code, const CString& ini)
{
    return GetPrivateProfileInt(k_section_politiques, k_cle_temps_inactivite, code, ini);
}

bool est_activite(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

int touche_navigation(int touche)
{
    switch (touche) {
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    default: return 0;
    }
}

bool descendant(QObject* objet, QWidget* fenetre)
{
    for (QObject* o = objet; o; o = o->parent())
        if (o == fenetre)
            return true;
    return false;
}

} // namespace

QChar CZentApp::signe_decimal()
{
    return QChar(current_locale().decimal_char());
}

bool CZentApp::eventFilter(QObject* objet, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::Polish && (qobject_cast<QAbstractButton*>(objet) || qobject_cast<QComboBox*>(objet))) {
        static_cast<QWidget*>(objet)->setCursor(Qt::PointingHandCursor);
        return false;
    }
    if (!est_activite(type))
        return false;
    // Qt hands an input event to the window first, then to the widget:
    // only the widget's counts (the window is not a QWidget).
    if (!objet->isWidgetType())
        return false;

    if (type == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(e);
        // Record navigation: cursor block only (not the keypad), no repeats;
        // with Alt the key is the control's own (Alt+Down opens a list).
        if (m_hwnd_dialogue_echantillon && !touche->isAutoRepeat() &&
            !(touche->modifiers() & (Qt::KeypadModifier | Qt::AltModifier))) {
            const int vk = touche_navigation(touche->key());
            if (vk && descendant(objet, m_hwnd_dialogue_echantillon->fenetre()) &&
                m_hwnd_dialogue_echantillon->navigue(vk)) {
                activite();
                return true;
            }
        }
        // The keypad's decimal key types the decimal sign of the locale.
        if ((touche->modifiers() & Qt::KeypadModifier) &&
            (touche->key() == Qt::Key_Period || touche->key() == Qt::Key_Comma)) {
            const QString signe(signe_decimal());
            if (touche->text() != signe) {
                QKeyEvent remplacee(QEvent::KeyPress, signe == "," ? Qt::Key_Comma : Qt::Key_Period,
                                    touche->modifiers(), signe);
                QApplication::sendEvent(objet, &remplacee);
                activite();
                return true;
            }
        }
    }
    activite();
    return false;
}

void CZentApp::activite()
{
    if (!m_fenetre)
        return;
    if (m_reglages.modele() == u"K40") {
        if (m_reglages.instrument_au_repos())
            mise_en_veille(false);
        demarre_timer(TIMER_REPOS, PERIODE_REPOS_MS);
    }
    // A session expires only once somebody logged in, with accounts to
    // choose from.
    if (m_nombre_comptes < 2 || !m_connexion_faite)
        return;
    m_index_inactivite = inactivite_actuelle(m_index_inactivite, chemin_ini());
    if (const int periode = duree_inactivite_ms(m_index_inactivite))
        demarre_timer(TIMER_INACTIVITE, periode);
    else
        arrete_timer(TIMER_INACTIVITE);
}

void CZentApp::demarre_timer(UINT_PTR id, int periode_ms)
{
    m_fenetre->SetTimer(id, static_cast<UINT>(periode_ms));
    m_reglages.definit_timer(id == TIMER_REPOS, static_cast<int>(id));
}

void CZentApp::arrete_timer(UINT_PTR id)
{
    if (m_fenetre)
        m_fenetre->KillTimer(id);
    m_reglages.definit_timer(id == TIMER_REPOS, 0);
}

void CZentApp::temporisation(UINT_PTR id)
{
    if (id == TIMER_RECUPERATION) {
        ecrit_copies_recuperation(false);
        return;
    }
    if (id == TIMER_REPOS) {
        mise_en_veille(true);
        arrete_timer(TIMER_REPOS);
        return;
    }
    if (id != TIMER_INACTIVITE)
        return;
    arrete_timer(TIMER_INACTIVITE);
    // A period another program made longer since the timer started, or
    // "never", is not over yet.
    const int demarree = duree_inactivite_ms(m_index_inactivite);
    m_index_inactivite = inactivite_actuelle(m_index_inactivite, chemin_ini());
    const int periode = duree_inactivite_ms(m_index_inactivite);
    if (periode == 0)
        return;
    if (demarree > 0 && periode > demarree) {
        demarre_timer(TIMER_INACTIVITE, periode - demarree);
        return;
    }
    // With accounts and after the start-up login: trace, and the login again;
    // a cancelled login quits (quitte_application).
    expiration_session(m_contexte);
}

void CZentApp::mise_en_veille(bool repos)
{
    m_reglages.definit_instrument_au_repos(repos);
    // The null camera has no acquisition to suspend; the instrument link,
    // which would switch the lights, does not exist here.
    if (!repos) {
        CDocument* actif = document_actif();
        const ModeleMode& mode = m_mode_compteur ? m_services.compteur : m_services.antibio;
        if (actif && mode.applique_eclairage)
            mode.applique_eclairage(*actif);
    }
}
