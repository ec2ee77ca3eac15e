// The program: the application object, its start-up, the event loop and the
// exit sequence. A session file given on the command line opens as the
// desktop's "open" of that file does (in the copy already running, if any).
// The end of the desktop session (SIGTERM, SIGHUP) or Ctrl+C closes the
// program through its normal close path, so the quit entry is written.

#include "app/ressources_demarrage.h"
#include "app/zent_app.h"
#include "analysis/parallelisme/attente_threads.h"
#include "links/liens_reels.h"

#include "platform/core/services.h"
#include "platform/ui/qt_ui_services.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <memory>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signal_fd[2] = {-1, -1};

// Once the end is asked for, every box or dialog that still opens is
// dismissed as soon as it shows.
class FermeModaux final : public QObject {
protected:
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() == QEvent::Show && objet->isWidgetType() && static_cast<QWidget*>(objet)->isModal())
            QMetaObject::invokeMethod(objet, [w = static_cast<QWidget*>(objet)] { w->close(); }, Qt::QueuedConnection);
        return false;
    }
};

void sur_signal(int)
{
    const char c = 1;
    const ssize_t r = ::write(g_signal_fd[0], &c, 1);
    (void)r;
}

} // namespace

int main(int argc, char** argv)
{
    endort_threads_en_attente(argv);
    QApplication qt(argc, argv);
    // The program's name, for the captions of boxes without one. Not as the
    // display name: Qt would append it to every window title, and the main
    // window's title begins with it already.
    QApplication::setApplicationName(QStringLiteral("ZENT"));
    QtUiServices services;
    set_ui_services(&services);
    if (!charge_ressources_demarrage()) {
        set_ui_services(nullptr);
        return 1;
    }

    int code = 0;
    {
        // The links read the application's settings: they exist first and
        // are attached to its settings before the start-up makes them.
        LiensReels liens;
        CZentApp::Services services_app;
        services_app.liens = &liens;
        CZentApp app(std::move(services_app));
        liens.attache(app.reglages());
        if (argc > 1)
            app.definit_session_ligne_commande(CString::FromUtf8(argv[1]));

        bool fin_demandee = false;
        FermeModaux ferme_modaux;
        std::unique_ptr<QSocketNotifier> notification;
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signal_fd) == 0) {
            notification = std::make_unique<QSocketNotifier>(g_signal_fd[1], QSocketNotifier::Read);
            QObject::connect(notification.get(), &QSocketNotifier::activated, [&] {
                char c;
                const ssize_t r = ::read(g_signal_fd[1], &c, 1);
                (void)r;
                if (!fin_demandee)
                    qApp->installEventFilter(&ferme_modaux);
                fin_demandee = true;
                // Open boxes and dialogs are dismissed as by their close button.
                while (QWidget* modal = QApplication::activeModalWidget()) {
                    if (!modal->close())
                        break;
                }
                if (app.cadre_principal())
                    app.ferme_programme();
            });
            struct sigaction action {};
            action.sa_handler = sur_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                sigaction(s, &action, nullptr);
        }

        if (app.InitInstance() && !fin_demandee)
            code = QApplication::exec();
        else if (fin_demandee && !app.echec_initialisation())
            app.ferme_programme();
        const int sortie = app.ExitInstance();
        if (code == 0)
            code = sortie;
    }
    set_ui_services(nullptr);
    return code;
}
